/*
 * Runs the screen where the player moves the combo graphics and sets the note delay against a
 * looping song. create() builds the stage and the widgets of both modes, and updateMode() shows
 * one set and hides the other. Each frame update() sends input to updateComboMode() or
 * updateDelayMode(), which write to ClientPrefs at once, and then passes the music's time to
 * Conductor; beatHit() moves the dancers and the beat text. In ClientPrefs::comboOffset, entries 0
 * and 1 are the rating's x and y and 2 and 3 the numbers', with y counted upwards.
 */
#include "source/options/NoteOffsetState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/ui/PxBar.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "pixie/math/PxRandom.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Alphabet.h"
#include "source/BGSprite.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/CustomFadeTransition.h"
#include "source/Paths.h"
#include "source/PlayState/Pieces.h"
#include "source/options/OptionsState.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kBpm = 128;

using playpieces::tweenOptions;
using playpieces::onlyCamera;

// Takes a null reference too, and leaves the reference itself as it was.
void cancel(rt::Ref<PxTween>& tween) {
    if (tween) tween->cancel();
}

// One of the four saved combo offsets; a missing or non-number entry
// counts 0.
double offsetAt(int32_t index) {
    const rt::Dynamic v = ClientPrefs::comboOffset ? ClientPrefs::comboOffset->get(index) : rt::Dynamic();
    return v.isNumber() ? v.asFloat() : 0;
}

// Whole values are kept as Int, as the save and the texts expect.
void setOffset(int32_t index, double value) {
    // Without a list there is nowhere to store the value, so the change is dropped.
    if (!ClientPrefs::comboOffset) return;
    // The size limit keeps the cast within the range of int32_t, outside which its result is
    // undefined. So 3.0 is stored as the Int 3, and 2.5 stays a Float.
    if (value == std::floor(value) && std::abs(value) < 2147483648.0)
        ClientPrefs::comboOffset->set(index, rt::Dynamic(static_cast<int32_t>(value)));
    else
        ClientPrefs::comboOffset->set(index, rt::Dynamic(value));
}

// Widened or narrowed to `factor` of its width, the ratio kept.
void widen(PxSprite* sprite, double factor) {
    // Works from the current width, which updateHitbox then sets to the new size, so a second call
    // multiplies again: 100 at a factor of 0.5 becomes 50, then 25.
    sprite->setGraphicSize(rt::toInt(sprite->width * factor));
    sprite->updateHitbox();
}

PxText* styled(PxText* text, int32_t size, const std::string& alignment, bool outlined) {
    text->setFormat(Paths::font("vcr.ttf"), size, PxColor::WHITE, alignment,
                    outlined ? PxTextBorderStyle::OUTLINE : PxTextBorderStyle::NONE, PxColor::BLACK);
    if (outlined) text->set_borderSize(2);
    text->scrollFactor->set(0, 0);
    return text;
}

// A group's size is worked out from its members: read it through the getters.
bool inside(double x, double y, PxObject& box) {
    // The edges count as inside.
    return x >= box.x && x <= box.x + box.get_width() && y >= box.y && y <= box.y + box.get_height();
}

} // namespace

NoteOffsetState::NoteOffsetState()
    : startMousePos(rt::make<PxBasePoint>()), startComboOffset(rt::make<PxBasePoint>()) {}

NoteOffsetState::~NoteOffsetState() = default;

void NoteOffsetState::create() {
    const playpieces::StageCameras cameras = playpieces::useStageCameras();
    camGame = cameras.game;
    camHUD = cameras.hud;
    camOther = cameras.other;
    camGame->scroll->set(120, 130);

    persistentUpdate = true;
    // Silences the earlier music while the screen is built; the song for this screen starts at the
    // end of create().
    if (PxG::sound) PxG::sound->pause();

    // The stage.
    auto prop = [this](const char* image, double x, double y, double scroll) {
        auto sprite = rt::make<BGSprite>(std::string(image), x, y, scroll, scroll);
        return sprite;
    };
    add(prop("stageback", -600, -200, 0.9).get());
    auto front = prop("stagefront", -650, 600, 0.9);
    widen(front.get(), 1.1);
    add(front.get());
    // The lights and the curtains are decoration, and nothing later refers to them, so they can be
    // left out.
    if (!ClientPrefs::lowQuality) {
        auto left = prop("stage_light", -125, -100, 0.9);
        widen(left.get(), 1.1);
        add(left.get());
        auto right = prop("stage_light", 1225, -100, 0.9);
        widen(right.get(), 1.1);
        right->set_flipX(true);
        add(right.get());
        auto curtains = prop("stagecurtains", -500, -300, 1.3);
        widen(curtains.get(), 0.9);
        add(curtains.get());
    }

    // The dancers.
    gf = rt::make<Character>(400, 130, std::string("gf"));
    // Each character brings its own shift from the stage position, added here to the place given
    // above.
    gf->set_x(gf->x + gf->positionArray[0]);
    gf->set_y(gf->y + gf->positionArray[1]);
    gf->scrollFactor->set(0.95, 0.95);
    boyfriend = rt::make<Character>(770, 100, std::string("bf"), true);
    boyfriend->set_x(boyfriend->x + boyfriend->positionArray[0]);
    boyfriend->set_y(boyfriend->y + boyfriend->positionArray[1]);
    add(gf.get());
    add(boyfriend.get());

    // The reference the combo positions are measured from; never drawn.
    coolText = rt::make<PxText>(0, 0, 0, std::string(), 32);
    coolText->screenCenter();
    // Only x is read later, by repositionCombo(): on a screen 1280 wide it is 448.
    coolText->set_x(PxG::width * 0.35);

    rating = rt::make<PxSprite>();
    rating->loadGraphic(rt::Dynamic(Paths::image(std::string("sick"))));
    rating->set_cameras(onlyCamera(camHUD));
    widen(rating.get(), 0.7);
    rating->antialiasing = ClientPrefs::globalAntialiasing;
    add(rating.get());

    comboNums = rt::make<PxTypedSpriteGroup<PxSprite>>();
    comboNums->set_cameras(onlyCamera(camHUD));
    add(comboNums.get());
    // Three random digits stand in for a combo count, 43 pixels apart at 0, 43 and 86.
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t digit = PxG::random->int_(0, 9);
        auto number = rt::make<PxSprite>(43 * k);
        number->loadGraphic(rt::Dynamic(Paths::image("num" + std::to_string(digit))));
        number->set_cameras(onlyCamera(camHUD));
        widen(number.get(), 0.5);
        number->antialiasing = ClientPrefs::globalAntialiasing;
        comboNums->add(number.get());
    }

    dumbTexts = rt::make<PxTypedGroup<PxText>>();
    dumbTexts->set_cameras(onlyCamera(camHUD));
    add(dumbTexts.get());
    createTexts();
    // Needs coolText, the rating, the numbers and the four texts to exist: it places the graphics
    // by the saved offsets and fills in the texts.
    repositionCombo();

    beatText = rt::make<Alphabet>(0, 0, std::string("Beat Hit!"), true, false, 0.05, 0.6);
    beatText->set_x(beatText->x + 260);
    beatText->set_alpha(0);
    beatText->acceleration->set_y(250);
    beatText->set_visible(false);
    add(beatText.get());

    // Made ahead of the bar, which is placed from its y, but added after it, so the text is drawn
    // on top.
    timeTxt = rt::make<PxText>(0, 600, PxG::width, std::string(), 32);
    styled(timeTxt.get(), 32, "center", true);
    timeTxt->set_visible(false);
    timeTxt->set_cameras(onlyCamera(camHUD));

    // Loaded before updateNoteDelay(), which writes barPercent back to the setting; the other way
    // round, the saved delay would be overwritten. That call also needs timeTxt.
    barPercent = ClientPrefs::noteOffset;
    updateNoteDelay();

    timeBarBG = rt::make<PxSprite>(0, timeTxt->y + 8);
    timeBarBG->loadGraphic(rt::Dynamic(Paths::image(std::string("timeBar"))));
    widen(timeBarBG.get(), 1.2);
    timeBarBG->set_cameras(onlyCamera(camHUD));
    timeBarBG->screenCenter(PxAxes::X);
    timeBarBG->set_visible(false);

    // Starting 4 pixels lower and measuring 8 less each way leaves a frame of 4 pixels around the
    // bar. The size is taken after widen(), so it already includes the factor of 1.2. The bar gets
    // this state and a field name, not a number, so that it can follow barPercent.
    timeBar = rt::make<PxBar>(0, timeBarBG->y + 4, PxBarFillDirection::LEFT_TO_RIGHT,
                              rt::toInt(timeBarBG->width - 8), rt::toInt(timeBarBG->height - 8), rt::Dynamic(this),
                              "barPercent", delayMin, delayMax);
    timeBar->scrollFactor->set(0, 0);
    timeBar->screenCenter(PxAxes::X);
    timeBar->createFilledBar(0xFF000000, 0xFFFFFFFF);
    timeBar->set_numDivisions(800);
    timeBar->set_visible(false);
    timeBar->set_cameras(onlyCamera(camHUD));
    add(timeBarBG.get());
    add(timeBar.get());
    add(timeTxt.get());

    auto banner = rt::make<PxSprite>();
    banner->makeGraphic(PxG::width, 40, 0xFF000000);
    banner->scrollFactor->set(0, 0);
    banner->set_alpha(0.6);
    banner->set_cameras(onlyCamera(camHUD));
    add(banner.get());
    changeModeText = rt::make<PxText>(0, 4, PxG::width, std::string(), 32);
    styled(changeModeText.get(), 32, "center", false);
    changeModeText->set_cameras(onlyCamera(camHUD));
    add(changeModeText.get());

    // Uses the widgets of both modes without null tests, so it can't be called before all of them
    // are made.
    updateMode();
    Conductor::changeBPM(kBpm);
    if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("offsetSong"))), 1, true);
    MusicBeatState::create();
}

// Makes four empty lines, a label and its values for the rating and then for the numbers;
// reloadTexts() writes them in the same order.
void NoteOffsetState::createTexts() {
    for (int32_t i = 0; i < 4; ++i) {
        auto text = rt::make<PxText>(10, 48 + i * 30, 0, std::string(), 24);
        styled(text.get(), 24, "left", true);
        dumbTexts->add(text.get());
        text->set_cameras(onlyCamera(camHUD));
        // Opens a gap of 24 pixels between the two pairs: the lines are at 48, 78, 132 and 162.
        if (i > 1) text->set_y(text->y + 24);
    }
}

void NoteOffsetState::reloadTexts() {
    // Turns two neighbouring entries into text, such as "[10, -5]". Without a list it gives
    // "[null, null]".
    auto pair = [](int32_t a) {
        const rt::Array* list = ClientPrefs::comboOffset.get();
        auto entry = [&](int32_t i) { return list ? list->get(i).toString() : std::string("null"); };
        return "[" + entry(a) + ", " + entry(a + 1) + "]";
    };
    const std::string texts[4] = {"Rating Offset:", pair(0), "Numbers Offset:", pair(2)};
    // The limit of 4 matches the texts array, should the group ever hold more.
    for (int32_t i = 0; dumbTexts && i < dumbTexts->length && i < 4; ++i)
        if (PxText* text = dumbTexts->member(i)) text->set_text(texts[i]);
}

// Works out both positions afresh from the screen centre and coolText, so repeated calls don't add
// up. The y offsets are subtracted, which makes a positive one move the graphic up. On a screen
// 1280 wide, rating offsets of 10 and 5 give an x of 448 - 40 + 10 = 418 and a y 65 above the
// centred one.
void NoteOffsetState::repositionCombo() {
    rating->screenCenter();
    rating->set_x(coolText->x - 40 + offsetAt(0));
    rating->set_y(rating->y - (60 + offsetAt(1)));
    comboNums->screenCenter();
    comboNums->set_x(coolText->x - 90 + offsetAt(2));
    comboNums->set_y(comboNums->y + 80 - offsetAt(3));
    reloadTexts();
}

void NoteOffsetState::updateMode() {
    rating->set_visible(onComboMenu);
    comboNums->set_visible(onComboMenu);
    dumbTexts->set_visible(onComboMenu);
    timeBarBG->set_visible(!onComboMenu);
    timeBar->set_visible(!onComboMenu);
    timeTxt->set_visible(!onComboMenu);
    beatText->set_visible(!onComboMenu);
    changeModeText->set_text(onComboMenu ? "< Combo Offset (Press Accept to Switch) >"
                                         : "< Note/Beat Delay (Press Accept to Switch) >");
    changeModeText->set_text(rt::toUpper(changeModeText->text));
    // The pointer is wanted only in the combo mode, where the graphics can be dragged.
    if (PxG::mouse) PxG::mouse->set_visible(onComboMenu);
}

void NoteOffsetState::updateNoteDelay() {
    // barPercent can hold a fraction after a key is held down, while the setting is whole. It goes
    // to the nearest number with halves upwards: 12.4 gives 12 and 12.5 gives 13.
    ClientPrefs::noteOffset = rt::toInt(std::floor(barPercent + 0.5));
    timeTxt->set_text("Current offset: " + rt::numberToString(std::floor(barPercent)) + " ms");
}

void NoteOffsetState::beatHit() {
    MusicBeatState::beatHit();
    // A beat already handled does nothing more, so a repeated call can't restart the dances and
    // tweens.
    if (lastBeatHit == curBeat) return;
    if (curBeat % 2 == 0) {
        boyfriend->dance();
        gf->dance();
    }
    // True on beats 2, 6, 10 and so on. At 128 beats a minute that is every 1.875 seconds, so the
    // tweens of one second have time to end before the next pulse.
    if (curBeat % 4 == 2) {
        camGame->set_zoom(1.15);
        // An unfinished tween is stopped first, or two of them would set the same zoom.
        cancel(zoomTween);
        auto zoom = rt::make<rt::Anon>();
        zoom->set("zoom", rt::Dynamic(1));
        // The callbacks hold the state weakly, so a running tween doesn't keep it alive, and they
        // do nothing once it is gone.
        const rt::Weak<NoteOffsetState> self(this);
        zoomTween = PxTween::tween(rt::Dynamic(camGame.get()), rt::Dynamic(zoom), 1,
                                   tweenOptions(&PxEase::circOut, [self] {
                                       if (rt::Ref<NoteOffsetState> s = self.lock()) s->zoomTween = nullptr;
                                   }));

        beatText->set_alpha(1);
        beatText->set_y(320);
        // Launched upwards against the downward acceleration of 250 set in create(): it climbs for
        // 0.6 seconds, to about 45 pixels above 320, and then sinks while it fades. The y is set
        // again on each pulse because the last flight moved it.
        beatText->velocity->set_y(-150);
        cancel(beatTween);
        auto fade = rt::make<rt::Anon>();
        fade->set("alpha", rt::Dynamic(0));
        beatTween = PxTween::tween(rt::Dynamic(beatText.get()), rt::Dynamic(fade), 1,
                                   tweenOptions(&PxEase::sineIn, [self] {
                                       if (rt::Ref<NoteOffsetState> s = self.lock()) s->beatTween = nullptr;
                                   }));
    }
    lastBeatHit = curBeat;
}

void NoteOffsetState::update(double elapsed) {
    // The mode is read before ACCEPT is, so after a switch the new mode gets its first input on
    // the next frame.
    if (onComboMenu) updateComboMode();
    else updateDelayMode(elapsed);

    rt::Ref<Controls> controls = get_controls();
    if (controls && controls->get_ACCEPT()) {
        onComboMenu = !onComboMenu;
        updateMode();
    }
    if (controls && controls->get_BACK()) {
        // Both tweens work on parts of the state being left, so they are stopped before the
        // switch.
        cancel(zoomTween);
        cancel(beatTween);
        persistentUpdate = false;
        CustomFadeTransition::nextCamera = camOther;
        MusicBeatState::switchState(rt::make<OptionsState>());
        if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))), 1, true);
        if (PxG::mouse) PxG::mouse->set_visible(false);
    }

    // Comes before the base update, so that update runs with this frame's music time.
    if (PxG::sound && PxG::sound->music) Conductor::songPosition = PxG::sound->music->get_time();
    MusicBeatState::update(elapsed);
}

void NoteOffsetState::updateComboMode() {
    const bool keys = PxG::keys != nullptr;
    // Holding SHIFT makes each key press count for 10 pixels.
    const double step = keys && PxG::keys->pressed->check(PxKey::SHIFT) ? 10 : 1;
    if (keys) {
        struct Move {
            int32_t key, index;
            double sign;
        };
        // The arrows move the rating and A, D, W and S the numbers. Up is +1 because the stored y
        // offsets grow upwards.
        static constexpr Move kMoves[] = {{PxKey::LEFT, 0, -1}, {PxKey::RIGHT, 0, 1}, {PxKey::UP, 1, 1},
                                          {PxKey::DOWN, 1, -1}, {PxKey::A, 2, -1},    {PxKey::D, 2, 1},
                                          {PxKey::W, 3, 1},     {PxKey::S, 3, -1}};
        bool moved = false;
        for (const Move& m : kMoves) {
            // One press is one step; holding the key doesn't repeat it.
            if (!PxG::keys->justPressed->check(m.key)) continue;
            setOffset(m.index, offsetAt(m.index) + m.sign * step);
            moved = true;
        }
        // Done once after all the keys, so two pressed in the same frame cost one new layout.
        if (moved) repositionCombo();
    }

    if (PxG::mouse) {
        if (PxG::mouse->get_justPressed()) {
            // A press outside both graphics leaves this empty, so the drag code below does
            // nothing.
            holdingObjectType.reset();
            // Measured through the HUD camera, which draws both graphics.
            PxG::mouse->getScreenPosition(camHUD.get(), startMousePos);
            const double x = startMousePos->x(), y = startMousePos->y();
            // The numbers are tested first, so they win where the two graphics overlap. The value
            // is true for the numbers, false for the rating and empty when nothing is held.
            if (inside(x, y, *comboNums)) {
                holdingObjectType = true;
                // The offset at the moment of the grab is kept, so the graphic moves by the
                // pointer's travel and doesn't jump to the pointer.
                startComboOffset->set(offsetAt(2), offsetAt(3));
            } else if (inside(x, y, *rating)) {
                holdingObjectType = false;
                startComboOffset->set(offsetAt(0), offsetAt(1));
            }
        }
        if (PxG::mouse->get_justReleased()) holdingObjectType.reset();
        if (holdingObjectType && PxG::mouse->get_justMoved()) {
            rt::Ref<PxBasePoint> p = PxG::mouse->getScreenPosition(camHUD.get());
            const int32_t a = *holdingObjectType ? 2 : 0;
            // The new offset is the old one plus the distance dragged, to the nearest whole
            // number: grabbed at x 400 with an offset of 10, a pointer at 425 gives 35.
            setOffset(a, std::floor(p->x() - startMousePos->x() + startComboOffset->x() + 0.5));
            // Screen y grows downwards and the offset upwards, hence the two changes of sign:
            // grabbed at y 300 with an offset of 5, a pointer at 280 gives 25.
            setOffset(a + 1, -std::floor(p->y() - startMousePos->y() - startComboOffset->y() + 0.5));
            // This point goes back to its pool once it has been read; startMousePos is kept for
            // the whole drag and isn't returned.
            p->put();
            repositionCombo();
        }
    }

    rt::Ref<Controls> controls = get_controls();
    if (controls && controls->get_RESET()) {
        // Sets all four offsets to 0, whichever graphic was moved last.
        for (int32_t i = 0; i < 4; ++i) setOffset(i, 0);
        repositionCombo();
    }
}

void NoteOffsetState::updateDelayMode(double elapsed) {
    rt::Ref<Controls> controls = get_controls();
    if (!controls) return;
    auto stepFromStored = [this](int32_t by) {
        // A tap starts from the stored whole number and not from barPercent, so a fraction left by
        // holding is dropped: with barPercent at 12.4 and 12 stored, a tap to the right gives 13.
        barPercent = std::clamp(double(ClientPrefs::noteOffset + by), double(delayMin), double(delayMax));
        updateNoteDelay();
    };
    if (controls->get_UI_LEFT_P()) stepFromStored(-1);
    else if (controls->get_UI_RIGHT_P()) stepFromStored(1);

    double direction = 1;
    if (controls->get_UI_LEFT() || controls->get_UI_RIGHT()) {
        holdTime += elapsed;
        // With both directions held, left wins.
        if (controls->get_UI_LEFT()) direction = -1;
    }
    // Letting go of either key starts the half second over. It is tested before the fast change
    // below, so the frame of the release doesn't move the value.
    if (controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R()) holdTime = 0;
    if (holdTime > 0.5) {
        // After half a second the value runs at 100 ms a second, scaled by the frame's length: a
        // frame of 0.01 seconds moves it by 1. It works on barPercent because steps smaller than 1
        // would be lost in the whole-number setting.
        barPercent = std::clamp(barPercent + 100 * elapsed * direction, double(delayMin), double(delayMax));
        updateNoteDelay();
    }
    if (controls->get_RESET()) {
        holdTime = 0;
        // Without a new call to updateNoteDelay() the bar would show 0 while the setting and the
        // text kept the old delay.
        barPercent = 0;
        updateNoteDelay();
    }
}

PX_REGISTER(NoteOffsetState, "options.NoteOffsetState") {
    using S = NoteOffsetState;
    r.field("boyfriend", &S::boyfriend);
    r.field("gf", &S::gf);
    r.field("camHUD", &S::camHUD);
    r.field("camGame", &S::camGame);
    r.field("camOther", &S::camOther);
    r.field("coolText", &S::coolText);
    r.field("rating", &S::rating);
    r.field("comboNums", &S::comboNums);
    r.field("dumbTexts", &S::dumbTexts);
    // The time bar is given this name as text in create(), so the two have to stay the same.
    r.field("barPercent", &S::barPercent);
    r.field("delayMin", &S::delayMin);
    r.field("delayMax", &S::delayMax);
    r.field("timeBarBG", &S::timeBarBG);
    r.field("timeBar", &S::timeBar);
    r.field("timeTxt", &S::timeTxt);
    r.field("beatText", &S::beatText);
    r.field("beatTween", &S::beatTween);
    r.field("changeModeText", &S::changeModeText);
    r.field("holdTime", &S::holdTime);
    r.field("onComboMenu", &S::onComboMenu);
    r.field("holdingObjectType", &S::holdingObjectType);
    r.field("startMousePos", &S::startMousePos);
    r.field("startComboOffset", &S::startComboOffset);
    r.field("zoomTween", &S::zoomTween);
    r.field("lastBeatHit", &S::lastBeatHit);
    r.method("createTexts", &S::createTexts);
    r.method("reloadTexts", &S::reloadTexts);
    r.method("repositionCombo", &S::repositionCombo);
    r.method("updateMode", &S::updateMode);
    r.method("updateNoteDelay", &S::updateNoteDelay);
    r.constructor<>();
}
