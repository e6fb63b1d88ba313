/*
 * Draws a full-screen notice with both version numbers and waits for one answer. create resets the
 * answer flag and builds the black backdrop and the text; update polls the controls until accept
 * or back is pressed, then fades the text and switches to the main menu from the tween's
 * completion callback. The static leftState flag joins the two: once set, it stops update from
 * starting a second fade.
 */
#include "source/OutdatedState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "platform/audio/Sound.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/MainMenuState.h"
#include "source/Paths.h"
#include "source/TitleState.h"

bool OutdatedState::leftState = false;
const char* const OutdatedState::downloadPage = TAMBLO_DOWNLOAD_URL;

void OutdatedState::create() {
    // Each visit answers once: a flag kept from an earlier visit would leave
    // this one deaf to every key.
    leftState = false;
    MusicBeatState::create();

    auto bg = rt::make<PxSprite>();
    bg->makeGraphic(PxG::width, PxG::height, PxColor::BLACK);
    add(bg.get());

    warnText = rt::make<PxText>(0, 0, PxG::width,
                                "Sup bro, looks like you're running an   \n\n\t\t\toutdated version of Velkin Engine (" +
                                    MainMenuState::velkinEngineVersion + "),\n\n\t\t\tplease update to " +
                                    TitleState::updateVersion +
                                    "!\n\n\t\t\tPress ESCAPE to proceed anyway.\n\n\t\t\t\n\n\t\t\tThank you for using "
                                    "the Engine!",
                                32);
    warnText->setFormat(std::string("VCR OSD Mono"), 32, PxColor::WHITE, std::string("center"));
    // Only the vertical axis needs centring: the text field is as wide as the screen and its
    // format centres the lines.
    warnText->screenCenter(PxAxes::Y);
    add(warnText.get());
}

void OutdatedState::update(double elapsed) {
    rt::Ref<Controls> controls = get_controls();
    // Controls may be null, in which case this frame takes no answer. If both keys are pressed in
    // one frame, accept wins and the page opens.
    if (!leftState && controls) {
        if (controls->get_ACCEPT()) {
            leftState = true;
            CoolUtil::browserLoad(downloadPage);
        } else if (controls->get_BACK()) {
            leftState = true;
        }
        // Reached only in the frame that gave the answer, since the outer test bars later frames;
        // the sound and the tween therefore start once per visit.
        if (leftState) {
            if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("cancelMenu"))));
            auto values = rt::make<rt::Anon>();
            values->set("alpha", rt::Dynamic(0));
            auto options = rt::make<rt::Anon>();
            // The callback captures nothing, so it does not rely on this state when it runs.
            rt::Callback<void(PxTween*)> faded = [](PxTween*) {
                MusicBeatState::switchState(rt::make<MainMenuState>());
            };
            options->set("onComplete", rt::Dynamic(faded.function()));
            PxTween::tween(rt::Dynamic(warnText.get()), rt::Dynamic(values), 1.0, rt::Dynamic(options));
        }
    }
    MusicBeatState::update(elapsed);
}

PX_REGISTER(OutdatedState, "OutdatedState") {
    r.field("warnText", &OutdatedState::warnText);
    r.staticField("leftState", &OutdatedState::leftState);
    r.constructor<>();
}
