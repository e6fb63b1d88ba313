/*
 * Builds a receptor's skin and animations, and keeps its tint and position in step with what it
 * shows. The constructor picks a skin and hands it to set_texture, which calls reloadNote to load
 * the frames and name the animations for the pixel or the atlas look. Every animation change made
 * here then goes through playAnim, which re-centres the sprite and sets the tint. postAddedToGroup
 * starts the idle look and moves the sprite into its lane, and update counts resetAnim down to
 * bring "static" back.
 */
#include "source/StrumNote.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "runtime/Num.h"
#include "source/ClientPrefs.h"
#include "source/ColorSwap.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <array>

namespace {

// Indexed by lane number, so the order of kLanes must stay left, down, up, right.
struct Lane {
    const char* arrow;  // the atlas prefix of the idle arrow
    const char* word;   // "left" in "left press" and "left confirm"
};
constexpr std::array<Lane, 4> kLanes = {{{"arrowLEFT", "left"},
                                         {"arrowDOWN", "down"},
                                         {"arrowUP", "up"},
                                         {"arrowRIGHT", "right"}}};

rt::Ref<rt::Array> frameList(std::initializer_list<rt::Dynamic> list) { return rt::make<rt::Array>(list); }

} // namespace

StrumNote::StrumNote(double x, double y, int32_t lane, int32_t player) : PxSprite(x, y) {
    colorSwap = rt::make<ColorSwap>();
    // Each receptor draws with the shader of its own ColorSwap, so playAnim can tint one arrow
    // without touching the others.
    shader = colorSwap->shader;
    this->player = player;
    noteData = lane;

    // A one-character skin name is no skin here (notes take it as one).
    std::string skin = "NOTE_assets";
    if (PlayState::SONG && PlayState::SONG->arrowSkin && PlayState::SONG->arrowSkin->size() > 1)
        skin = *PlayState::SONG->arrowSkin;
    // Comes after noteData is set, because the reload picks its frames by lane.
    set_texture(skin);
    scrollFactor->set(0, 0);
}

std::optional<std::string> StrumNote::set_texture(const std::optional<std::string>& value) {
    // Setting the skin already in use does nothing; a forced rebuild has to call reloadNote
    // directly.
    if (texture != value) {
        texture = value;
        reloadNote();
    }
    return value;
}

void StrumNote::reloadNote() {
    std::optional<std::string> playing;
    // Read before the frames are replaced, so the same animation can be restarted on the new skin
    // at the end.
    if (animation && animation->get_curAnim()) playing = animation->get_name();
    const std::string name = texture.value_or(std::string());

    if (PlayState::isPixelStage) {
        // The sheet is a grid of 4 columns, one per lane, and 5 rows.
        if (const Paths::GraphicRef sheet = Paths::image("pixelUI/" + name))
            loadGraphic(rt::Dynamic(sheet), true, sheet->width / 4, sheet->height / 5);
        antialiasing = false;
        setGraphicSize(static_cast<int32_t>(get_width() * PlayState::daPixelZoom));
        animation->add("green", frameList({6}));
        animation->add("red", frameList({7}));
        animation->add("blue", frameList({5}));
        animation->add("purple", frameList({4}));
        if (noteData >= 0 && noteData < 4) {
            const int32_t i = noteData;
            animation->add("static", frameList({i}));
            // Each row down adds 4 to the frame number: lane 2 idles on frame 2, is pressed on 6
            // and 10, and confirms on 14 and 18.
            animation->add("pressed", frameList({4 + i, 8 + i}), 12, false);
            animation->add("confirm", frameList({12 + i, 16 + i}), 24, false);
        }
    } else {
        set_frames(Paths::getSparrowAtlas(name));
        animation->addByPrefix("green", "arrowUP");
        animation->addByPrefix("blue", "arrowDOWN");
        animation->addByPrefix("purple", "arrowLEFT");
        animation->addByPrefix("red", "arrowRIGHT");
        antialiasing = ClientPrefs::globalAntialiasing;
        // The scaled width is cut to a whole number: 157 * 0.7 = 109.9 becomes 109.
        setGraphicSize(static_cast<int32_t>(get_width() * 0.7));
        const int32_t lane = noteData < 0 ? -noteData : noteData;
        if (lane < 4) {
            const Lane& l = kLanes[static_cast<size_t>(lane)];
            animation->addByPrefix("static", l.arrow);
            animation->addByPrefix("pressed", std::string(l.word) + " press", 24, false);
            animation->addByPrefix("confirm", std::string(l.word) + " confirm", 24, false);
        }
    }
    updateHitbox();
    if (playing) playAnim(*playing, true);
}

void StrumNote::playAnim(const std::string& anim, bool force) {
    animation->play(anim, force);
    centerOffsets();
    centerOrigin();
    // The tint follows the animation really showing, not the name asked for; with none showing the
    // colours are reset as for "static".
    const std::optional<std::string> current =
        animation->get_curAnim() ? animation->get_name() : std::optional<std::string>();
    if (!current || *current == "static") {
        colorSwap->set_hue(0);
        colorSwap->set_saturation(0);
        colorSwap->set_brightness(0);
    } else {
        applyLaneColor(*colorSwap, noteData);
    }
}

void StrumNote::postAddedToGroup() {
    playAnim("static");
    // Adds to the current x, so a second call would shift the arrow again. In a game 1280 wide,
    // lane 0 of player 1 moves by 50 + 640 = 690.
    set_x(x + Note::swagWidth * noteData + 50 + (PxG::width / 2.0) * player);
    ID = noteData;
}

void StrumNote::update(double elapsed) {
    if (resetAnim > 0) {
        resetAnim -= elapsed;
        // With 0.15 left and steps of 0.1, the second step reaches -0.05, plays "static" and
        // clears the timer to 0.
        if (resetAnim <= 0) {
            playAnim("static");
            resetAnim = 0;
        }
    }
    // Hit frames differ in size: keep the arrow turning about its middle.
    if (!PlayState::isPixelStage && animation->get_curAnim() && animation->get_name() == "confirm") centerOrigin();
    PxSprite::update(elapsed);
}

PX_REGISTER(StrumNote, "StrumNote") {
    using S = StrumNote;
    r.field("colorSwap", &S::colorSwap);
    r.field("resetAnim", &S::resetAnim);
    r.field("noteData", &S::noteData);
    r.field("direction", &S::direction);
    r.field("downScroll", &S::downScroll);
    r.field("sustainReduce", &S::sustainReduce);
    r.field("player", &S::player);
    // Bound with set_texture as its setter, so a write by reflection also reloads the skin.
    r.property("texture", &S::texture, nullptr, &S::set_texture);
    r.method("reloadNote", &S::reloadNote);
    r.method("playAnim", &S::playAnim, {rt::Dynamic(false)});
    r.method("postAddedToGroup", &S::postAddedToGroup);
    r.constructor<double, double, int32_t, int32_t>();
}
