/*
 * Runs the start logo as a chain of callbacks. create saves and changes global settings, puts a
 * sprite and a text field on the stage and starts five timers; each timer draws the next shape and
 * recolours the name. The fifth also starts the fade, whose end restores the settings and asks for
 * the next state. _curPart carries the progress between timers, and giveBack is the shared way out
 * for a finished and an interrupted splash.
 */
#include "pixie/system/PxSplash.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxSound.h"
#include "pixie/PxCamera.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/util/PxTimer.h"
#include "platform/audio/Sound.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorPicture.h"
#include "platform/text/TextField.h"

namespace {
constexpr const char* kName = "Vantorhelm";

// Null while there is no game; create then still builds the sprite and text but attaches them to
// nothing.
platform::Stage* mainStage() { return PxG::game ? PxG::game->stage() : nullptr; }

} // namespace

// A class rather than an instance: the state is only created once the fade has ended.
const rt::ClassInfo* PxSplash::nextState = nullptr;
bool PxSplash::muted = false;

PxSplash::PxSplash() = default;
PxSplash::~PxSplash() = default;

void PxSplash::create() {
    _cachedBgColor = PxG::cameras->get_bgColor();
    PxG::cameras->set_bgColor(0xFF000000u);
    // A variable step keeps the shapes in time with the jingle.
    _cachedTimestep = PxG::fixedTimestep;
    PxG::fixedTimestep = false;
    _cachedAutoPause = PxG::autoPause;
    PxG::autoPause = false;
    if (PxG::keys) PxG::keys->enabled = false;
    // Tells giveBack that the cached values are filled in and need restoring.
    changedSettings_ = true;

    // Seconds from now, not gaps, since all the timers start together: the second shape follows
    // the first after 0.184 - 0.041 = 0.143 s. There must be one time for each entry of
    // _functions, or the fade never starts.
    _times = {0.041, 0.184, 0.334, 0.495, 0.636};
    _colors.clear();
    for (int shape = 0; shape < PxAssets::LOGO_SHAPES; ++shape) _colors.push_back(PxAssets::logoColor(shape));
    _functions = {rt::bindMethod(this, &PxSplash::drawGreen), rt::bindMethod(this, &PxSplash::drawYellow),
                  rt::bindMethod(this, &PxSplash::drawRed), rt::bindMethod(this, &PxSplash::drawBlue),
                  rt::bindMethod(this, &PxSplash::drawLightBlue)};
    for (double time : _times) rt::make<PxTimer>()->start(time, rt::bindMethod(this, &PxSplash::timerCallback));

    platform::Stage* stage = mainStage();
    _sprite = rt::make<platform::Sprite>();
    if (stage) stage->addChild(_sprite);
    _gfx = _sprite->graphicsRef();

    _text = rt::make<platform::TextField>();
    _text->selectable = false;
    _text->embedFonts = true;
    platform::TextFormat format(std::string(PxAssets::FONT_DEFAULT), 16.0, 0xFFFFFFu);
    format.align = platform::TextFormatAlign::CENTER;
    _text->setDefaultTextFormat(format);
    _text->setText(kName);
    if (stage) stage->addChild(_text);

    // Sets the first position and scale; both objects must exist by now, as onResize returns early
    // without them.
    if (stage) onResize(stage->stageWidth(), stage->stageHeight());

    if (!muted && PxG::sound)
        if (rt::Ref<platform::Sound> jingle = PxAssets::getSound("pixie/sounds/pixie"))
            if (PxSound* sound = PxG::sound->load(rt::Dynamic(jingle))) sound->play();
}

// Shared by all five timers: _curPart, not the timer that fired, picks the shape, so two timers
// ending in one frame still draw two different shapes. Once destroy has cleared _text, a late
// timer does nothing.
void PxSplash::timerCallback(PxTimer*) {
    if (!_text || _curPart >= int(_functions.size())) return;
    _functions[_curPart]();
    platform::TextFormat format = _text->defaultTextFormat();
    format.color = _colors[_curPart];
    _text->setDefaultTextFormat(format);
    // The same name is set again after the format so that it takes the new colour.
    _text->setText(kName);
    ++_curPart;
    if (_curPart == 5) {
        auto fade = [](platform::DisplayObject* target, bool last, PxSplash* splash) {
            // The tween's callback holds its own reference, so the target outlives destroy
            // clearing the members.
            rt::Ref<platform::DisplayObject> held(target);
            rt::Ref<NumTween> tween =
                PxTween::num(1, 0, 3.0, {}, [held](double alpha) { held->setAlpha(alpha); });
            tween->ease = PxTween::EaseFunction(&PxEase::quadOut);
            // Both fades last equally long, but just the sprite's reports its end, so the state
            // switch is asked for once.
            if (last) tween->onComplete = rt::bindMethod(splash, &PxSplash::onComplete);
        };
        fade(_sprite.get(), true, this);
        fade(_text.get(), false, this);
    }
}

void PxSplash::giveBack() {
    // Clearing the flag makes a second call, from destroy after onComplete, leave the settings
    // alone; otherwise it would overwrite what the next state may have changed. The parent checks
    // below make the removal repeatable too.
    if (changedSettings_) {
        changedSettings_ = false;
        if (PxG::cameras) PxG::cameras->set_bgColor(_cachedBgColor);
        PxG::fixedTimestep = _cachedTimestep;
        PxG::autoPause = _cachedAutoPause;
        if (PxG::keys) PxG::keys->enabled = true;
    }
    if (_sprite && _sprite->parent()) _sprite->parent()->removeChild(_sprite.get());
    if (_text && _text->parent()) _text->parent()->removeChild(_text.get());
}

void PxSplash::onComplete(PxTween*) {
    giveBack();
    // Without a next state the splash only gives its settings back and no switch is asked for.
    if (nextState) PxG::switchState(rt::cast<PxState>(nextState->create()));
    if (PxG::game) PxG::game->_gameJustStarted = true;
}

void PxSplash::onResize(int width, int height) {
    if (!_sprite || !_text) return;
    const double sx = PxCamera::scaleModeX(), sy = PxCamera::scaleModeY();
    _sprite->setX(width / 2.0);
    _sprite->setY(height / 2.0 - 20 * sy);
    // The width is divided by the scale that is applied below, so the field spans the window and
    // the name stays centred: at width 1280 and scale 2 it is 640 wide, drawn as 1280. With height
    // 720 and scale 2, the sprite sits at y 360 - 40 = 320 and the text at 320 + 160 = 480.
    _text->setWidth(width / sx);
    _text->setX(0);
    _text->setY(_sprite->y() + 80 * sy);
    _sprite->setScaleX(sx);
    _sprite->setScaleY(sy);
    _text->setScaleX(sx);
    _text->setScaleY(sy);
}

// giveBack must come before the members are cleared, since it reaches the stage through _sprite
// and _text.
void PxSplash::destroy() {
    // A reset or switch before the fade ended would leave the keyboard off
    // and the logo above the game for good.
    giveBack();
    _sprite = nullptr;
    _gfx = nullptr;
    _text = nullptr;
    picture_ = nullptr;
    _times.clear();
    _colors.clear();
    _functions.clear();
    PxState::destroy();
}

void PxSplash::refreshPicture() {
    if (!_sprite || !_gfx) return;
    // _gfx gathers every shape so far, so the new picture replaces the old one instead of lying on
    // top of it. As a child of the sprite it moves, scales and fades with it.
    if (picture_) _sprite->removeChild(picture_.get());
    picture_ = platform::pictureOfVectorGraphics(*_gfx);
    if (picture_) _sprite->addChild(picture_);
}

void PxSplash::drawShape(int shape) {
    if (!_gfx) return;
    // The logo centred on the sprite.
    PxAssets::drawLogoShape(*_gfx, shape, -50, -50);
    refreshPicture();
}

// Shape numbers follow the order of _functions in create, which pairs each shape with the colour
// of the same index.
void PxSplash::drawGreen() { drawShape(0); }
void PxSplash::drawYellow() { drawShape(1); }
void PxSplash::drawRed() { drawShape(2); }
void PxSplash::drawBlue() { drawShape(3); }
void PxSplash::drawLightBlue() { drawShape(4); }

PX_REGISTER(PxSplash, "pixie.system.PxSplash") {
    r.staticField("muted", &PxSplash::muted);
    // A property, because the raw class pointer has to be wrapped in a Dynamic on reading and
    // unwrapped on writing.
    r.staticProperty("nextState", +[] { return rt::Dynamic::fromClass(PxSplash::nextState); },
                     +[](const rt::Dynamic& cls) {
                         PxSplash::nextState = cls.asClass();
                         return rt::Dynamic::fromClass(PxSplash::nextState);
                     });
    r.field("_curPart", &PxSplash::_curPart);
    r.field("_cachedBgColor", &PxSplash::_cachedBgColor);
    r.field("_cachedTimestep", &PxSplash::_cachedTimestep);
    r.field("_cachedAutoPause", &PxSplash::_cachedAutoPause);
    r.method("timerCallback", &PxSplash::timerCallback);
    r.method("onComplete", &PxSplash::onComplete);
    r.method("drawGreen", &PxSplash::drawGreen);
    r.method("drawYellow", &PxSplash::drawYellow);
    r.method("drawRed", &PxSplash::drawRed);
    r.method("drawBlue", &PxSplash::drawBlue);
    r.method("drawLightBlue", &PxSplash::drawLightBlue);
}
