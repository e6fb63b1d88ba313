#pragma once
// A character's icon on the health bar (and beside song names in free
// play): one picture holding two faces side by side, the normal one (frame
// 0) and the losing one (frame 1). The owner picks the frame; the icon's
// animation never advances. Player icons are drawn mirrored.
//
// Pictures are "images/icons/<name>.png", else "images/icons/icon-<name>.png",
// else the face icon "icons/icon-face". Names that would leave the mods and
// assets folders count as missing. Without the face icon either, the icon
// shows a transparent picture of the usual size.
#include "pixie/PxSprite.h"

#include <string>
#include <vector>

class HealthIcon : public PxSprite {
    PX_CLASS(HealthIcon, PxSprite)
public:
    explicit HealthIcon(const std::string& character = "bf", bool isPlayer = false);

    // When set, the icon follows this sprite each frame, 10 pixels right of
    // it and 30 above its top.
    rt::Ref<PxSprite> sprTracker;
    bool isOldIcon = false;
    bool isPlayer = false;
    // Registered as "char": the name last given to changeIcon.
    std::string char_;
    std::vector<double> iconOffsets{0, 0};

    void update(double elapsed) override;
    void updateHitbox() override;

    void changeIcon(const std::string& character);
    void swapOldIcon();
    std::string getCharacter() const { return char_; }

private:
    static std::string iconKey(const std::string& character);
};
