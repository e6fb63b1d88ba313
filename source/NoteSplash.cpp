/*
 * Shows a brief coloured burst near a given point and retires the sprite once its clip ends. The
 * constructor builds the colour swap and runs setupNoteSplash, which a reused splash goes through
 * again: it places the sprite, picks a skin, reloads clips if the skin changed, sets the colour
 * shift and starts one of two random variants. update then watches the animation and kills the
 * splash when it has finished.
 */
#include "source/NoteSplash.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/math/PxRandom.h"
#include "source/ClientPrefs.h"
#include "source/ColorSwap.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <array>

namespace {

constexpr const char* kDefaultSkin = "noteSplashes";
// The splash clips by lane, as the splash atlases name them.
constexpr std::array<const char*, 4> kClipWords = {"green", "red", "purple", "blue"};

// The chart's splash skin, when it names one.
std::optional<std::string> chartSplashSkin() {
    if (PlayState::SONG && PlayState::SONG->splashSkin && !PlayState::SONG->splashSkin->empty())
        return PlayState::SONG->splashSkin;
    return std::nullopt;
}

} // namespace

// The colour swap has to exist before setupNoteSplash runs, because that method writes the hue,
// saturation and brightness through it.
NoteSplash::NoteSplash(double x, double y, int32_t note) : PxSprite(x, y) {
    loadAnims(chartSplashSkin().value_or(kDefaultSkin));
    colorSwap = rt::make<ColorSwap>();
    shader = colorSwap->shader;
    setupNoteSplash(x, y, note);
    antialiasing = ClientPrefs::globalAntialiasing;
}

void NoteSplash::loadAnims(const std::string& skin) {
    set_frames(Paths::getSparrowAtlas(skin));
    for (int32_t i = 1; i <= 2; ++i) {
        for (size_t lane = 0; lane < kClipWords.size(); ++lane) {
            animation->addByPrefix("note" + std::to_string(lane) + "-" + std::to_string(i),
                                   std::string("note splash ") + kClipWords[lane] + " " + std::to_string(i), 24,
                                   false);
        }
    }
}

void NoteSplash::setupNoteSplash(double x, double y, int32_t note, const std::optional<std::string>& texture,
                                 double hueShift, double saturationShift, double brightnessShift) {
    // Place and alpha for a caller's own texture. With a lane spacing of 112 this is x - 106.4 and
    // y - 112; the null texture case below replaces it with x - 82 and y - 82 at alpha 0.69.
    setPosition(x - Note::swagWidth * 0.95, y - Note::swagWidth);
    set_alpha(0.6);
    std::optional<std::string> skin = texture;
    if (!skin) {
        skin = std::string(kDefaultSkin);
        set_alpha(0.69);
        setPosition(x - Note::swagWidth + 30, y - Note::swagWidth + 30);
        if (auto chart = chartSplashSkin()) skin = chart;
    }
    // This name gives way to the chart's skin as well, but keeps the place and alpha of a named
    // texture.
    if (skin == "noteSplashes-og") {
        if (auto chart = chartSplashSkin()) skin = chart;
    }
    // Clips are rebuilt only when the skin differs from the loaded one, so a reused splash with
    // the same skin skips the atlas lookup.
    if (skin != textureLoaded) {
        loadAnims(*skin);
        textureLoaded = skin;
    }
    colorSwap->set_hue(hueShift);
    colorSwap->set_saturation(saturationShift);
    colorSwap->set_brightness(brightnessShift);
    offset->set(10, 10);

    const int32_t variant = PxG::random->int_(1, 2);
    animation->play("note" + std::to_string(note) + "-" + std::to_string(variant), true);
    // A rate from 22 to 26 frames per second keeps splashes from looking alike. The current clip
    // is null when the skin lacks it.
    if (PxAnimation* clip = animation->get_curAnim()) clip->set_frameRate(24 + PxG::random->int_(-2, 2));
}

void NoteSplash::update(double elapsed) {
    // A skin without the lane's clip plays nothing: that splash is done at
    // once, or every hit would leave one more behind.
    if (animation->get_finished()) kill();
    PxSprite::update(elapsed);
}

PX_REGISTER(NoteSplash, "NoteSplash") {
    using N = NoteSplash;
    r.field("colorSwap", &N::colorSwap);
    r.field("idleAnim", &N::idleAnim);
    r.field("textureLoaded", &N::textureLoaded);
    r.method("loadAnims", &N::loadAnims);
    // The defaults fill the last five parameters, note to brightnessShift, so a script must give x
    // and y.
    r.method("setupNoteSplash", &N::setupNoteSplash,
             {rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
    r.constructor<double, double, int32_t>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
