#pragma once
// One tile of a tile transition: waits its delay after start(), then plays
// "in" (towards "full") or "out" (towards "empty").
#include "pixie/PxSprite.h"

#include <string>

class PxTransitionSprite : public PxSprite {
    PX_CLASS(PxTransitionSprite, PxSprite)
public:
    // A null graphic: the diamond sheet at 32 x 32 whatever sizes are given.
    PxTransitionSprite(double x, double y, double delay, const rt::Dynamic& graphic = {}, int32_t graphicWidth = 32,
                       int32_t graphicHeight = 32, int32_t frameRate = 40);

    double _delay = 0;
    double _count = 0;
    bool _starting = true;
    bool _finished = false;
    int32_t status;
    int32_t _newStatus;

    void start(int32_t status);
    void setStatus(int32_t status);
    void startStatus(int32_t status) { setStatus(status); }
    void update(double elapsed) override;
    void onTime();
    void onFinishAnim(const std::string& name);
};
