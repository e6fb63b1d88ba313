/*
 * Runs the main menu from a list of entry names, each of which is at once an atlas file name, an
 * animation prefix and the key to the screen it opens. create builds two cameras, the backdrops
 * and one sprite per name, then calls changeItem to show the remembered highlight. Each update
 * turns input into changeItem, confirm or a direct switch, and moves camFollowPos, which the
 * camera tracks, towards camFollow, which changeItem places. Once selectedSomethin is set, menu
 * input is ignored while the flicker or the switch runs.
 */
#include "source/MainMenuState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "platform/audio/Sound.h"
#include "runtime/Trace.h"
#include "source/AchievementObject.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/CreditsState.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/LoadingState.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "source/WeekData.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/options/OptionsState.h"

#include <algorithm>

std::string MainMenuState::velkinEngineVersion = "0.5.2h";
int32_t MainMenuState::curSelected = 0;

namespace {

void playSound(const char* key, double volume = 1) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(key))), volume);
}

// A picture filling the screen behind the entries, fixed to its camera.
rt::Ref<PxSprite> backdrop(const char* key) {
    auto bg = rt::make<PxSprite>(-80, 0);
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string(key))));
    bg->scrollFactor->set(0, 0);
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    return bg;
}

rt::Ref<PxText> versionLabel(double y, const std::string& text) {
    auto label = rt::make<PxText>(12, y, 0, text, 12);
    label->scrollFactor->set(0, 0);
    label->setFormat(std::string("VCR OSD Mono"), 16, PxColor::WHITE, std::string("left"), PxTextBorderStyle::OUTLINE,
                     PxColor::BLACK);
    return label;
}

} // namespace

// The order here is the order on screen, and the index becomes each sprite's ID, which curSelected
// is compared with. A new name needs its atlas under mainmenu and a branch in targetOf.
MainMenuState::MainMenuState() : optionShit{"freeplay", "credits", "options"} {}

rt::Ref<PxState> MainMenuState::targetOf(const std::string& name) {
    if (name == "story_mode") return rt::make<StoryMenuState>();
    if (name == "freeplay") return rt::make<FreeplayState>();
    if (name == "credits") return rt::make<CreditsState>();
    // getNextState changes the current level library as soon as it is called, so ask for this
    // target only when about to switch to it.
    if (name == "options") return LoadingState::getNextState(rt::make<OptionsState>(), false);
    return nullptr;
}

void MainMenuState::create() {
    WeekData::loadTheFirstEnabledMod();
    DiscordClient::changePresence("On Menus", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                  std::string("icon"));
    debugKeys = ClientPrefs::copyKey(
        ClientPrefs::keyBinds ? rt::Ref<rt::Array>(ClientPrefs::keyBinds->get(rt::Dynamic("debug_1")).asArray())
                              : nullptr);

    camGame = rt::make<PxCamera>();
    camAchievement = rt::make<PxCamera>();
    // Clearing the top byte makes this camera's background transparent. It is added after camGame
    // and would otherwise cover the menu.
    camAchievement->bgColor &= 0x00FFFFFF;
    PxG::cameras->reset(camGame);
    PxG::cameras->add(camAchievement);
    auto onlyGame = rt::make<PxCameraList>();
    onlyGame->push(camGame);
    // Sprites without cameras of their own are drawn by the default ones, so the list holds
    // camGame alone and the menu is not drawn a second time on camAchievement.
    PxCamera::set_defaultCameras(onlyGame);

    persistentUpdate = persistentDraw = true;

    add(backdrop("menuBG").get());
    camFollow = rt::make<PxObject>(0, 0, 1, 1);
    camFollowPos = rt::make<PxObject>(0, 0, 1, 1);
    add(camFollow.get());
    add(camFollowPos.get());
    magenta = backdrop("menuBGMagenta");
    magenta->visible = false;
    add(magenta.get());

    menuItems = rt::make<PxTypedGroup<PxSprite>>();
    add(menuItems.get());
    const int32_t count = int32_t(optionShit.size());
    // Up to four entries start at 108, so three sit at 108, 308 and 508. Each entry beyond four
    // raises the start by 80: six would begin at -52, with a scroll factor of 0.27.
    const double offset = 108 - (std::max(count, 4) - 4) * 80;
    // More than five entries would run off the screen: they scroll a little
    // with the camera as it follows the highlight.
    const double scroll = count < 6 ? 0 : (count - 4) * 0.135;
    for (int32_t i = 0; i < count; ++i) {
        const std::string& name = optionShit[size_t(i)];
        auto item = rt::make<PxSprite>(0, offset + i * 200);
        item->scale->set(1, 1);
        item->set_frames(Paths::getSparrowAtlas("mainmenu/menu_" + name));
        // The trailing 0 keeps the idle animation to its own numbered frames. The bare name is
        // also the beginning of the "yes" frames, which would then be mixed in.
        item->animation->addByPrefix("idle", name + "0", 24);
        item->animation->addByPrefix("selected", name + " yes", 24);
        item->animation->play(std::string("idle"));
        item->ID = i;
        item->screenCenter(PxAxes::X);
        menuItems->add(item);
        item->scrollFactor->set(0, scroll);
        item->antialiasing = ClientPrefs::globalAntialiasing;
        item->updateHitbox();
    }

    // A lerp of 1 keeps the camera right on camFollowPos. The smoothing is done in update, which
    // moves that object.
    PxG::camera->follow(camFollowPos, std::nullopt, 1);

    add(versionLabel(PxG::height - 44, "Velkin Engine v" + velkinEngineVersion).get());
    add(versionLabel(PxG::height - 24, "QXT Orbelune v0.1.0 (eermmm ermm this is just a one shot!)").get());

    // A step of 0 applies the highlight kept from the last visit. It needs menuItems filled and
    // camFollow created, so it comes after both.
    changeItem();
    MusicBeatState::create();
}

void MainMenuState::update(double elapsed) {
    // Raises quiet music by 0.5 per second until it reaches 0.8, about 1.6 seconds from silence.
    if (PxG::sound && PxG::sound->music && PxG::sound->music->get_volume() < 0.8)
        PxG::sound->music->set_volume(PxG::sound->music->get_volume() + 0.5 * PxG::elapsed);

    // The share of the remaining distance covered in this frame: 0.125 at 60 frames per second.
    // The clamp makes a frame longer than about 0.13 seconds land on the target instead of
    // shooting past it.
    const double t = std::clamp(elapsed * 7.5, 0.0, 1.0);
    camFollowPos->setPosition(camFollowPos->x + (camFollow->x - camFollowPos->x) * t,
                              camFollowPos->y + (camFollow->y - camFollowPos->y) * t);

    rt::Ref<Controls> controls = get_controls();
    if (!selectedSomethin && controls) {
        if (controls->get_UI_UP_P()) {
            playSound("scrollMenu", 0.7);
            changeItem(-1);
        }
        if (controls->get_UI_DOWN_P()) {
            playSound("scrollMenu", 0.7);
            changeItem(1);
        }
        // A frame with BACK leaves for the title and nothing else: a
        // confirmation or the editor chooser would be a second switch
        // racing the first, with the entry flickering on a screen being left.
        const bool back = controls->get_BACK();
        if (back) {
            selectedSomethin = true;
            playSound("cancelMenu");
            MusicBeatState::switchState(rt::make<TitleState>());
        }
        const bool accept = !back && controls->get_ACCEPT();
        if (accept) confirm();
        // The editor keys count only in a frame without BACK or ACCEPT, so one frame starts at
        // most one way out of the menu.
        if (!back && !accept && PxG::keys && debugKeys && PxG::keys->anyJustPressed(debugKeys)) {
            selectedSomethin = true;
            MusicBeatState::switchState(rt::make<MasterEditorMenu>());
        }
    }

    MusicBeatState::update(elapsed);

    // changeItem recomputes hitboxes, which can change an entry's width, so the entries are
    // centred again after input has been handled.
    for (int32_t i = 0; menuItems && i < menuItems->length; ++i)
        if (PxSprite* item = menuItems->member(i)) item->screenCenter(PxAxes::X);
}

// Locks the menu, flickers the chosen entry and fades the others. The switch comes from the
// flicker's callback after 1 second, by which time the 0.4 second fades are over.
void MainMenuState::confirm() {
    selectedSomethin = true;
    playSound("confirmMenu");
    // The flashing preference governs only the background. The entry's own flicker must run
    // regardless, because its callback performs the switch.
    if (ClientPrefs::flashing) PxFlicker::flicker(magenta, 1.1, 0.15, false);

    for (int32_t i = 0; i < menuItems->length; ++i) {
        rt::Ref<PxSprite> item(menuItems->member(i));
        if (!item) continue;
        if (item->ID == curSelected) {
            // The name is copied into the callback, and the target is built only when the flicker
            // ends. An index outside the list gives an empty name, for which targetOf returns null
            // and no switch happens.
            const std::string name = size_t(curSelected) < optionShit.size() ? optionShit[size_t(curSelected)] : "";
            PxFlicker::flicker(item, 1, 0.06, false, false, PxFlicker::FlickerCallback([name](PxFlicker*) {
                                   if (rt::Ref<PxState> target = targetOf(name)) MusicBeatState::switchState(target);
                               }));
            continue;
        }
        auto values = rt::make<rt::Anon>();
        values->set("alpha", rt::Dynamic(0));
        auto options = rt::make<rt::Anon>();
        options->set("ease", rt::Dynamic(PxTween::EaseFunction(&PxEase::quadOut).function()));
        // The captured reference keeps the sprite alive until its tween has finished.
        rt::Callback<void(PxTween*)> faded = [item](PxTween*) { item->kill(); };
        options->set("onComplete", rt::Dynamic(faded.function()));
        PxTween::tween(rt::Dynamic(item.get()), rt::Dynamic(values), 0.4, rt::Dynamic(options));
    }
}

void MainMenuState::changeItem(int32_t step) {
    const int32_t count = menuItems ? menuItems->length : 0;
    // With three entries, a step down from the last makes this 3, and a step up from the first
    // makes it -1, so it must go through wrapSelection before it is used as an index.
    curSelected += step;
    curSelected = wrapSelection(curSelected, count);

    for (int32_t i = 0; i < count; ++i) {
        PxSprite* item = menuItems->member(i);
        if (!item) continue;
        item->animation->play(std::string("idle"));
        // The hitbox is taken from the idle frame. The highlighted entry keeps that box when it
        // changes to "selected", and centerOffsets below centres the differently sized frame on
        // it.
        item->updateHitbox();
        if (item->ID != curSelected) continue;
        item->animation->play(std::string("selected"));
        // Long lists aim the camera higher: five entries give 40 pixels, while three or four give
        // none.
        const double lift = count > 4 ? count * 8 : 0;
        rt::Ref<PxPoint> mid = item->getGraphicMidpoint();
        camFollow->setPosition(mid->x(), mid->y() - lift);
        // Gives the point back to its pool, so mid must not be read after this.
        mid->put();
        item->centerOffsets();
    }
}

void MainMenuState::giveAchievement() {
    add(rt::make<AchievementObject>("vesperline_play", camAchievement.get()).get());
    playSound("confirmMenu", 0.5);
    PX_TRACE("Giving achievement \"vesperline_play\"");
}

PX_REGISTER(MainMenuState, "MainMenuState") {
    using M = MainMenuState;
    r.staticField("velkinEngineVersion", &M::velkinEngineVersion);
    r.staticField("curSelected", &M::curSelected);
    r.field("optionShit", &M::optionShit);
    r.field("menuItems", &M::menuItems);
    r.field("camGame", &M::camGame);
    r.field("camAchievement", &M::camAchievement);
    r.field("magenta", &M::magenta);
    r.field("camFollow", &M::camFollow);
    r.field("camFollowPos", &M::camFollowPos);
    r.field("debugKeys", &M::debugKeys);
    r.field("selectedSomethin", &M::selectedSomethin);
    r.method("changeItem", &M::changeItem, {rt::Dynamic(0)});
    r.method("giveAchievement", &M::giveAchievement);
    r.constructor<>();
}
