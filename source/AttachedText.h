#pragma once
// A glyph text that sits beside a sprite (an options row) and shows its
// value: each frame it moves to the tracked sprite's position plus its
// offsets and takes the sprite's visibility (and, when asked, its alpha).
#include "source/Alphabet.h"

class AttachedText : public Alphabet {
    PX_CLASS(AttachedText, Alphabet)
public:
    explicit AttachedText(const std::string& text = "", double offsetX = 0, double offsetY = 0, bool bold = false,
                          double scale = 1);

    double offsetX = 0;
    double offsetY = 0;
    rt::Ref<PxSprite> sprTracker;
    bool copyVisible = true;
    bool copyAlpha = false;

    void update(double elapsed) override;
};
