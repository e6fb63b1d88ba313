/*
 * Builds the volume overlay once, hidden, and then only moves it and changes the bars' opacity.
 * show() puts it at the top, lights the bars and restarts the timer; update() counts the timer
 * down, slides the tray up and saves the settings once it is out of view. Volume and mute are read
 * from the sound manager.
 */
#include "pixie/system/ui/PxSoundTray.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "platform/audio/Sound.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "runtime/Num.h"

PxSoundTray::PxSoundTray() {
    setVisible(false);
    setScaleX(_defaultScale);
    setScaleY(_defaultScale);

    auto box = rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(_width, 30, true, 0x7F000000u));
    screenCenter();
    addChild(box);

    auto label = rt::make<platform::TextField>();
    label->setWidth(box->width());
    label->setHeight(box->height());
    label->multiline = true;
    label->setWordWrap(true);
    label->selectable = false;
    platform::TextFormat format(std::string(PxAssets::FONT_DEFAULT), 10.0, 0xFFFFFFu);
    format.align = platform::TextFormatAlign::CENTER;
    label->setDefaultTextFormat(format);
    addChild(label);
    label->setText("VOLUME");
    label->setY(16);

    // Bar i is i + 1 pixels tall and starts at y 14 - i, so all of them end at y 15, just above
    // the label. The order matters: show() lights them from the shortest.
    for (int i = 0; i < 10; ++i) {
        auto bar = rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(4, i + 1, false, 0xFFFFFFFFu));
        bar->setX(10 + 6 * i);
        bar->setY(14 - i);
        addChild(bar);
        _bars.push_back(bar);
    }

    // Starts just above the top edge, the position update() treats as fully hidden.
    setY(-height());
    setVisible(false);
}

PxSoundTray::~PxSoundTray() = default;

void PxSoundTray::update(double milliseconds) {
    // The frame that uses up the timer still returns here; the slide starts on the next one.
    if (_timer > 0) {
        _timer -= milliseconds / 1000.0;
        return;
    }
    if (y() <= -height()) return;
    // Two game heights per second: with a height of 480, a 16 ms frame moves it 15.36 pixels.
    setY(y() - milliseconds / 1000.0 * PxG::height * 2);
    if (y() > -height()) return;
    setVisible(false);
    active = false;
    // Reached only on the frame the tray leaves view. Each show() resets the position and timer,
    // so a run of quick volume changes is saved once, at the end.
    PxSave* save = PxG::save.get();
    SoundFrontEnd* sound = PxG::sound.get();
    if (save && save->get_isBound() && save->data && sound) {
        save->data->set("mute", sound->muted);
        save->data->set("volume", sound->volume);
        save->flush();
    }
}

void PxSoundTray::show(bool up) {
    SoundFrontEnd* fe = PxG::sound.get();
    if (!silent && fe) {
        if (rt::Ref<platform::Sound> beep = PxAssets::getSound(up ? volumeUpSound : volumeDownSound))
            if (PxSound* s = fe->load(rt::Dynamic(beep))) s->play();
    }
    // The tray appears even when it is silent or the beep is not found.
    _timer = 1;
    setY(0);
    setVisible(true);
    active = true;

    // A volume of 0.25 gives 2.5, which rounds to 3 lit bars. While muted none are lit, whatever
    // the volume.
    int lit = 0;
    if (fe && !fe->muted) lit = static_cast<int>(rt::roundHalfUp(fe->volume * 10));
    for (int i = 0; i < static_cast<int>(_bars.size()); ++i) _bars[size_t(i)]->setAlpha(i < lit ? 1.0 : 0.5);
}

void PxSoundTray::screenCenter() {
    setScaleX(_defaultScale);
    setScaleY(_defaultScale);
    platform::Stage* s = PxG::get_stage();
    if (!s) return;
    const double gameX = PxG::game ? PxG::game->x() : 0.0;
    // Takes off the game's own x to centre on the window: with a stage 800 wide and the game at
    // 100, 0.5 × (800 - 160) - 100 = 220.
    setX(0.5 * (s->stageWidth() - _width * _defaultScale) - gameX);
}

PX_REGISTER(PxSoundTray, "pixie.system.ui.PxSoundTray") {
    r.field("active", &PxSoundTray::active);
    r.field("_timer", &PxSoundTray::_timer);
    r.field("_width", &PxSoundTray::_width);
    r.field("_defaultScale", &PxSoundTray::_defaultScale);
    r.field("volumeUpSound", &PxSoundTray::volumeUpSound);
    r.field("volumeDownSound", &PxSoundTray::volumeDownSound);
    r.field("silent", &PxSoundTray::silent);
    r.method("update", &PxSoundTray::update);
    r.method("show", &PxSoundTray::show, {rt::Dynamic(false)});
    r.method("screenCenter", &PxSoundTray::screenCenter);
}
