#pragma once
// The options' animated check box. It follows a menu row (130 pixels left
// of it, 30 below) and animates between its two states: assigning daValue
// plays "checking" or "unchecking", whose end shows "checked" or
// "unchecked". Each animation is drawn at an offset of its own.
#include "pixie/PxSprite.h"

#include <string>

class CheckboxThingie : public PxSprite {
    PX_CLASS(CheckboxThingie, PxSprite)
public:
    // Starts in its final state: a box made checked shows "checked" at once.
    explicit CheckboxThingie(double x = 0, double y = 0, bool checked = false);

    rt::Ref<PxSprite> sprTracker;
    bool daValue = false;
    bool copyAlpha = true;
    double offsetX = 0;
    double offsetY = 0;

    // Assigning the state the box shows or heads for changes nothing; the
    // other state starts its animation from the beginning.
    bool set_daValue(bool value);
    void animationFinished(std::string name);

    void update(double elapsed) override;

private:
    bool showing(const char* shown, const char* heading) const;
    void playAt(const char* animationName, double offsetX, double offsetY);
};
