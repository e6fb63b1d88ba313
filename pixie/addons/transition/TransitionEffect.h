#pragma once
// The base of the effects a transition shows: the finish protocol. When the
// effect's motion ends it waits _finalDelayTime on a timer (0: the next
// timer update), then sets `finished` and calls finishCallback once.
#include "pixie/addons/transition/TransitionData.h"
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

class PxTimer;

class TransitionEffect : public PxSpriteGroup {
    PX_CLASS(TransitionEffect, PxSpriteGroup)
public:
    explicit TransitionEffect(const rt::Ref<TransitionData>& data);

    rt::Callback<void()> finishCallback;
    bool finished = false;
    bool _started = false;
    int32_t _endStatus = 0;
    double _finalDelayTime = 0;
    rt::Ref<TransitionData> _data;

    void destroy() override;
    virtual void start(int32_t status);
    virtual void setStatus(int32_t status);
    void delayThenFinish();
    void onFinish(PxTimer* timer);
};
