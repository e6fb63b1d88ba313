/*
 * Turns a character name into a two-frame icon and keeps it placed beside an optional tracked
 * sprite. changeIcon resolves the name to a picture, cuts it in half, centres the frames and
 * builds an animation named after the character. The offsets it computes are kept in iconOffsets,
 * which updateHitbox puts back whenever the hitbox is recalculated.
 */
#include "source/HealthIcon.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Text.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

#include <cmath>

namespace {
// Faces are drawn for 150-pixel frames; wider ones are centred on that.
constexpr double kFaceSize = 150;
constexpr const char* kFaceKey = "icons/icon-face";
constexpr const char* kBlankKey = "healthicon-blank";
constexpr double kTrackGapX = 10;
constexpr double kTrackRiseY = 30;
} // namespace

HealthIcon::HealthIcon(const std::string& character, bool player) : PxSprite(0, 0) {
    isOldIcon = character == "bf-old";
    // Must be set before changeIcon, which passes it on as the animation's horizontal flip.
    isPlayer = player;
    changeIcon(character);
    scrollFactor->set(0, 0);
}

std::string HealthIcon::iconKey(const std::string& character) {
    if (!Paths::keyStaysInside("images/icons/" + character, "HealthIcon")) return kFaceKey;
    for (const std::string& key : {"icons/" + character, "icons/icon-" + character})
        if (Paths::fileExists("images/" + key + ".png", std::string("IMAGE"))) return key;
    // The face key is returned unchecked; changeIcon copes if that picture is missing too.
    return kFaceKey;
}

void HealthIcon::changeIcon(const std::string& character) {
    // Asking for the current name does nothing, so changing isPlayer alone does not rebuild the
    // icon.
    if (character == char_) return;
    Paths::GraphicRef graphic = Paths::image(iconKey(character));
    // Not even the face icon: two transparent faces keep the layout.
    if (!graphic) graphic = PxG::bitmap->create(int32_t(kFaceSize * 2), int32_t(kFaceSize), 0, false, kBlankKey);

    // Loaded whole first, because the frame width is half of the full width, which is not known
    // until then.
    loadGraphic(rt::Dynamic(graphic));
    loadGraphic(rt::Dynamic(graphic), true, int32_t(std::floor(get_width() / 2)), int32_t(std::floor(get_height())));
    // A 400x200 picture gives 200-wide frames and an offset of (200 - 150) / 2 = 25 on both axes;
    // a 300x150 one gives 0. The width decides the vertical offset too.
    const double centring = (get_width() - kFaceSize) / 2;
    iconOffsets = {centring, centring};
    updateHitbox();

    auto faces = rt::make<rt::Array>(std::vector<rt::Dynamic>{0, 1});
    animation->add(character, faces, 0, false, isPlayer);
    animation->play(character);
    char_ = character;
    antialiasing = ClientPrefs::globalAntialiasing && !rt::endsWith(character, "-pixel");
}

void HealthIcon::swapOldIcon() {
    isOldIcon = !isOldIcon;
    // The names are fixed: switching back gives "bf", whichever character was shown before.
    changeIcon(isOldIcon ? "bf-old" : "bf");
}

void HealthIcon::update(double elapsed) {
    PxSprite::update(elapsed);
    if (sprTracker) setPosition(sprTracker->x + sprTracker->get_width() + kTrackGapX, sprTracker->y - kTrackRiseY);
}

void HealthIcon::updateHitbox() {
    PxSprite::updateHitbox();
    // The base call sets its own offset, so this must come after it. Missing entries count as 0.
    offset->set(iconOffsets.size() > 0 ? iconOffsets[0] : 0, iconOffsets.size() > 1 ? iconOffsets[1] : 0);
}

PX_REGISTER(HealthIcon, "HealthIcon") {
    using H = HealthIcon;
    r.field("sprTracker", &H::sprTracker);
    r.field("isOldIcon", &H::isOldIcon);
    r.field("isPlayer", &H::isPlayer);
    r.field("char", &H::char_);
    r.field("iconOffsets", &H::iconOffsets);
    r.method("changeIcon", &H::changeIcon);
    r.method("swapOldIcon", &H::swapOldIcon);
    r.method("getCharacter", &H::getCharacter);
    r.constructor<std::string, bool>({rt::Dynamic(std::string("bf")), rt::Dynamic(false)});
}
