#pragma once
// A sprite that follows another at an offset (the pictures behind the
// song-time and health bars): after its own update it takes the tracked
// sprite's position plus (xAdd, yAdd) and its scroll factor, and, when
// asked, its angle (plus angleAdd), alpha (times alphaMult) and
// visibility. A tracked sprite updated later in the frame is followed one
// frame behind.
#include "pixie/PxSprite.h"

#include <optional>
#include <string>

class AttachedSprite : public PxSprite {
    PX_CLASS(AttachedSprite, PxSprite)
public:
    // With `anim`: the Sparrow atlas `file` and its animation "idle" from
    // the prefix `anim`; with only `file`: the still image `file`.
    explicit AttachedSprite(const std::optional<std::string>& file = std::nullopt,
                            const std::optional<std::string>& anim = std::nullopt,
                            const std::optional<std::string>& library = std::nullopt, bool loop = false);

    rt::Ref<PxSprite> sprTracker;
    double xAdd = 0;
    double yAdd = 0;
    double angleAdd = 0;
    double alphaMult = 1;
    bool copyAngle = true;
    bool copyAlpha = true;
    bool copyVisible = false;

    void update(double elapsed) override;
};
