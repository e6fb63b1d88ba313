/*
 * Shows a warning text on black and waits for one answer. update takes the first BACK or ACCEPT
 * press, plays its sound and starts an effect on the text; the callback at the end of that effect
 * goes to the title. The static leftState closes the input as soon as an answer is taken, so the
 * effect and the switch are started once.
 */
#include "source/FlashingState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "platform/audio/Sound.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxTimer.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/Paths.h"
#include "source/TitleState.h"

// Static, so the answer outlasts this screen; it is not saved and starts as false in each run.
bool FlashingState::leftState = false;

const char* const FlashingState::kWarning =
    "Hey, watch out!\n\n\t\t\tThis Mod contains some flashing lights!\n\n\t\t\tPress ENTER to disable them now or go "
    "to Options Menu.\n\n\t\t\tPress ESCAPE to ignore this message.\n\n\t\t\tYou've been warned!";

void FlashingState::create() {
    MusicBeatState::create();

    auto bg = rt::make<PxSprite>();
    bg->makeGraphic(PxG::width, PxG::height, PxColor::BLACK);
    add(bg.get());

    warnText = rt::make<PxText>(0, 0, PxG::width, std::string(kWarning), 32);
    warnText->setFormat(std::string("VCR OSD Mono"), 32, PxColor::WHITE, std::string("center"));
    // Centred on the vertical axis only; the text field already spans the full width and centres
    // its lines.
    warnText->screenCenter(PxAxes::Y);
    add(warnText.get());
}

void FlashingState::toTitle() { MusicBeatState::switchState(rt::make<TitleState>()); }

void FlashingState::update(double elapsed) {
    rt::Ref<Controls> controls = get_controls();
    if (!leftState && controls) {
        // Both read every frame, so a frame with both counts as ESCAPE.
        const bool back = controls->get_BACK();
        const bool accept = controls->get_ACCEPT();
        if (back || accept) {
            // Set before the effects start, so a second press during the fade or flicker is
            // ignored.
            leftState = true;
            PxTransitionableState::skipNextTransIn = true;
            PxTransitionableState::skipNextTransOut = true;
            if (back) {
                PxG::sound->play(rt::Dynamic(Paths::sound(std::string("cancelMenu"))));
                auto values = rt::make<rt::Anon>();
                values->set("alpha", rt::Dynamic(0));
                auto options = rt::make<rt::Anon>();
                // Captures nothing and calls a static method, so it does not depend on this state
                // still being alive.
                rt::Callback<void(PxTween*)> faded = [](PxTween*) { toTitle(); };
                options->set("onComplete", rt::Dynamic(faded.function()));
                PxTween::tween(rt::Dynamic(warnText.get()), rt::Dynamic(values), 1.0, rt::Dynamic(options));
            } else {
                // Changed before saveSettings, so the saved settings include it.
                ClientPrefs::flashing = false;
                ClientPrefs::saveSettings();
                PxG::sound->play(rt::Dynamic(Paths::sound(std::string("confirmMenu"))));
                PxFlicker::flicker(warnText, 1, 0.1, false, true,
                                   PxFlicker::FlickerCallback([](PxFlicker*) {
                                       // The title follows half a second after the flicker reports
                                       // its end, which leaves the confirmed text on screen for a
                                       // moment.
                                       rt::make<PxTimer>()->start(
                                           0.5, rt::Callback<void(PxTimer*)>([](PxTimer*) { toTitle(); }));
                                   }));
            }
        }
    }
    // Runs on every frame, also after the answer.
    MusicBeatState::update(elapsed);
}

PX_REGISTER(FlashingState, "FlashingState") {
    r.field("warnText", &FlashingState::warnText);
    r.staticField("leftState", &FlashingState::leftState);
}
