#pragma once
// The sub-state that shows one transition effect over its state. The
// effect is a member and is also updated once more per frame, so its
// delays and animations run at twice their nominal rate.
#include "pixie/PxSubState.h"
#include "pixie/addons/transition/TransitionData.h"
#include "pixie/addons/transition/TransitionEffect.h"

class Transition : public PxSubState {
    PX_CLASS(Transition, PxSubState)
public:
    explicit Transition(const rt::Ref<TransitionData>& data);

    rt::Ref<TransitionEffect> _effect;

    rt::Callback<void()> get_finishCallback() const;
    rt::Callback<void()> set_finishCallback(const rt::Callback<void()>& callback);

    static rt::Ref<TransitionEffect> createEffect(const rt::Ref<TransitionData>& data);
    void start(int32_t status);
    void setStatus(int32_t status);
    void update(double elapsed) override;
    void destroy() override;
};
