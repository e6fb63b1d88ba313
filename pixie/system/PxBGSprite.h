#pragma once
// The background a sub-state draws behind itself on the tile renderer: one
// white pixel of its own (cached under a unique "bg_graphic_" key) stretched
// over the whole view of each visible camera, tinted by the sprite's colour
// transform. The sub-state writes its background colour into that pixel.
// Position, scale, angle and visibility play no part.
#include "pixie/PxSprite.h"

class PxBGSprite : public PxSprite {
    PX_CLASS(PxBGSprite, PxSprite)
public:
    PxBGSprite();
    explicit PxBGSprite(rt::EmptyInit e) : PxSprite(e) {}
    ~PxBGSprite() override;

    void draw() override;
};
