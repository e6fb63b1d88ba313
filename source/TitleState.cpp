/*
 * Sets the game up, plays a credits intro over a black layer and waits for the key press that
 * opens the next screen. create loads saved data and the layout, then a one-second timer calls
 * startIntro, which stacks the title's sprites under the credit layers. From there beatHit counts
 * beats into sickBeats to add and clear lines, while update watches for ENTER; both can call
 * skipIntro, which uncovers the title. skippedIntro and transitioning decide what a key press
 * does. Timer and sound callbacks hold weak references, as they may outlast the title.
 */
#include "source/TitleState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxGroup.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/input/PxKeyManager.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimer.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/audio/Sound.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/Achievements.h"
#include "source/ClientPrefs.h"
#include "source/ColorSwap.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/Discord.h"
#include "source/FlashingState.h"
#include "source/Highscore.h"
#include "source/MainMenuState.h"
#include "source/OutdatedState.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"
#include "source/StoryMenuState.h"
#include "source/WeekData.h"

#include <filesystem>

// The key lists are null until staticInit fills them, so it has to run before create hands them to
// the sound front end.
rt::Ref<rt::Array> TitleState::muteKeys;
rt::Ref<rt::Array> TitleState::volumeDownKeys;
rt::Ref<rt::Array> TitleState::volumeUpKeys;
bool TitleState::initialized = false;
bool TitleState::closedState = false;
bool TitleState::playJingle = false;
std::string TitleState::updateVersion;

namespace {

// Also the volume of the confirm sound in leaveTitle, so a change here is heard in both places.
constexpr double kMusicVolume = 0.7;
constexpr double kMusicFadeSeconds = 4;
// At 120 beats a minute a beat lasts 60 / 120 = 0.5 s, so the sixteen beats of the intro span
// about 8 s.
constexpr double kMenuBpm = 120;

// Beat 3 names the engine's developers.
const char* const kDevelopers[] = {"Ilse Marrow", "Tobin Vale", "Suri Kest"};

// The jingle reveal: a word stored under "velkinDevsEasterEgg" picks a
// developer's jingle. One of them is a short sting the reveal does not wait
// for; it is timed instead.
struct Jingle {
    // Compared with the stored word after that is put in upper case, so an entry here must be all
    // upper case to match.
    const char* word;
    const char* sound;
    // True: the title shows at once, and ENTER is held back until the sound ends. False: the
    // credit layers stay up for kStingSeconds, then the title shows and ENTER works.
    bool waited;
};
const Jingle kJingles[] = {
    {"MARROW", "jingleMarrow", true},
    {"VALE", "jingleVale", true},
    {"KEST", "jingleKest", true},
    {"LYNE", "jingleLyne", false},
};
constexpr double kStingSeconds = 3.2;

rt::Ref<rt::Array> strings(std::initializer_list<const char*> texts) {
    auto list = rt::make<rt::Array>();
    for (const char* t : texts) list->push(rt::Dynamic(std::string(t)));
    return list;
}

// A plain list of whole numbers: startIntro also uses it for animation frame numbers.
rt::Ref<rt::Array> keyList(std::initializer_list<int32_t> codes) {
    auto list = rt::make<rt::Array>();
    for (int32_t c : codes) list->push(rt::Dynamic(c));
    return list;
}

// Gives null when there is no save or no data in it, so callers test the value's kind before they
// use it.
rt::Dynamic saved(const char* key) {
    return PxG::save && PxG::save->data ? PxG::save->data->get(key) : rt::Dynamic();
}

// The prompt's picture: the current mod's, the shared mod folder's, then
// the game's own, read from disk with its atlas beside it.
rt::Ref<PxAtlasFrames> titleEnterFrames() {
    const std::string candidates[] = {"mods/" + Paths::currentModDirectory + "/images/titleEnter.png",
                                      "mods/images/titleEnter.png", "assets/images/titleEnter.png"};
    // The first picture that exists decides. If it cannot be loaded or its atlas is missing or
    // broken, the result is null and the later folders are not tried.
    for (const std::string& png : candidates) {
        // With the error code passed in, a path that cannot be looked up counts as not there
        // instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(png, ec)) continue;
        rt::Ref<platform::BitmapData> bitmap = platform::BitmapData::fromFile(png);
        if (!bitmap) return nullptr;
        // Drops the four characters of ".png": "mods/images/titleEnter.png" gives
        // "mods/images/titleEnter.xml".
        const std::string xmlPath = png.substr(0, png.size() - 4) + ".xml";
        std::optional<std::string> xml = platform::files::readText(xmlPath);
        if (!xml) {
            PX_TRACE("No atlas beside " + png);
            return nullptr;
        }
        try {
            return PxAtlasFrames::fromSparrow(rt::Dynamic(PxGraphic::fromBitmapData(bitmap, false, png)), *xml);
        } catch (const std::exception& e) {
            PX_TRACE(xmlPath + ": " + e.what());
            return nullptr;
        }
    }
    PX_TRACE("No titleEnter picture");
    return nullptr;
}

} // namespace

void TitleState::staticInit() {
    muteKeys = keyList({PxKey::ZERO});
    volumeDownKeys = keyList({PxKey::NUMPADMINUS, PxKey::MINUS});
    volumeUpKeys = keyList({PxKey::NUMPADPLUS, PxKey::PLUS});
    initialized = closedState = playJingle = false;
    updateVersion.clear();
}

// --- start-up ---------------------------------------------------------------------------

void TitleState::create() {
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    // Sets Paths::currentModDirectory, which titleEnterFrames builds its first candidate from, so
    // it comes before the title's pictures are looked up.
    WeekData::loadTheFirstEnabledMod();
    if (PxG::game) PxG::game->focusLostFramerate = 60;
    if (PxG::sound) {
        PxG::sound->muteKeys = muteKeys;
        PxG::sound->volumeDownKeys = volumeDownKeys;
        PxG::sound->volumeUpKeys = volumeUpKeys;
    }
    if (PxG::keys) PxG::keys->preventDefaultKeys = keyList({PxKey::TAB});
    // A gamepad in an unexpected slot must not keep the title from showing.
    PlayerSettings::initAtStartup();

    rt::Ref<rt::Array> pairs = getIntroTextShit();
    // Picks one pair for the whole visit. beatHit shows its first text on beat 9 and its second on
    // beat 11, and copes with curWacky being null.
    if (rt::Dynamic* picked = PxG::random->getObject(pairs->items)) curWacky = picked->asArray();
    swagShader = rt::make<ColorSwap>();

    MusicBeatState::create();

    // The saved() reads further down come after this, so that they look into the store bound here.
    PxG::save->bind("tamblo", rt::Dynamic("mosswick99"));
    ClientPrefs::loadPrefs();
    // Read back once a run: otherwise the next settings save would write
    // this run's unlocks alone over the stored ones.
    if (!initialized) Achievements::loadAchievements();
    Highscore::load();

    titleJSON = parseTitleJSON(Paths::getTextFromFile(std::string("images/gfDanceTitle.json")));

    DiscordClient::changePresence("Title Screen", std::nullopt);

    // Only the first run applies the stored full-screen choice; coming back from the menu leaves
    // the window as it is. Anything stored that is not a true flag is ignored.
    if (!initialized && PxG::save->data) {
        const rt::Dynamic fullscreen = saved("fullscreen");
        if (fullscreen.isBool() && fullscreen.asBool()) PxG::set_fullscreen(true);
    }

    if (const rt::Dynamic week = saved("weekCompleted"); !week.isNull())
        StoryMenuState::weekCompleted = week.asMap();

    if (PxG::mouse) PxG::mouse->set_visible(false);

    // Returns before the timer below is started, so this visit never reaches startIntro and
    // initialized stays false: the next visit still plays the whole intro. leftState keeps the
    // warning from coming up again when no choice is stored.
    if (saved("flashing").isNull() && !FlashingState::leftState) {
        PxTransitionableState::skipNextTransIn = true;
        PxTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(rt::make<FlashingState>());
        return;
    }

    // Once the client counts as initialized, later visits skip this block and add no second exit
    // listener.
    if (!DiscordClient::isInitialized) {
        DiscordClient::initialize();
        if (auto* app = platform::Application::current())
            app->addExitListener([](int) { DiscordClient::shutdown(); });
    }
    // The timer may fire after the title has been left; the weak reference then gives null and no
    // intro is built.
    rt::make<PxTimer>()->start(1, rt::Callback<void(PxTimer*)>([self = rt::Weak<TitleState>(this)](PxTimer*) {
                                   if (rt::Ref<TitleState> title = self.lock()) title->startIntro();
                               }));
}

rt::Dynamic TitleState::parseTitleJSON(const std::optional<std::string>& text) {
    if (!text) {
        PX_TRACE("No title layout file: the title uses its default places");
        return rt::Dynamic(rt::make<rt::Anon>());
    }
    try {
        rt::Dynamic parsed = rt::Json::parse(*text);
        // Text such as "[1, 2]" is valid JSON but no object, so it falls through to the empty
        // layout at the end, just as a parse error does.
        if (parsed.isAnon()) return parsed;
        PX_TRACE("The title layout file holds no object: the title uses its default places");
    } catch (const std::exception& e) {
        PX_TRACE(std::string("The title layout file is not JSON (") + e.what() + "): the title uses its default places");
    }
    return rt::Dynamic(rt::make<rt::Anon>());
}

// A layout that is not an object gives 0 as well, so callers may pass whatever titleJSON holds
// without checking it.
double TitleState::layoutNumber(const rt::Dynamic& layout, const char* key) {
    const rt::Anon* fields = layout.asAnon();
    return fields ? fields->get(key).asNumber(0) : 0;
}

std::string TitleState::backgroundKey(const rt::Dynamic& layout) {
    const rt::Anon* fields = layout.asAnon();
    const rt::Dynamic value = fields ? fields->get("backgroundSprite") : rt::Dynamic();
    if (!value.isString()) return {};
    const std::string& key = value.asString();
    if (key.empty() || key == "none") return {};
    if (!Paths::keyStaysInside(key, "The title's background")) return {};
    return key;
}

rt::Ref<rt::Array> TitleState::getIntroTextShit() {
    // The intro text ships with the game's own libraries; mods do not
    // replace it. Without it the intro shows one empty pair.
    const std::string id = Paths::getPath(std::string("data/introText.txt"), std::string("TEXT"));
    std::optional<std::string> text = platform::assets::getText(id);
    if (!text) PX_TRACE("No intro text at " + id);
    auto pairs = rt::make<rt::Array>();
    for (const std::string& line : rt::split(text.value_or(""), "\n")) {
        auto halves = rt::make<rt::Array>();
        // "one--two" becomes two texts, and a line without "--" becomes one. Texts after the
        // second are kept in the pair, but beatHit reads only the first two.
        for (const std::string& half : rt::split(line, "--")) halves->push(rt::Dynamic(half));
        pairs->push(rt::Dynamic(halves));
    }
    return pairs;
}

// --- the intro -------------------------------------------------------------------------

void TitleState::startMenuMusic() {
    PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))), 0);
    if (PxG::sound->music) PxG::sound->music->fadeIn(kMusicFadeSeconds, 0, kMusicVolume);
}

void TitleState::startIntro() {
    // Music that is already playing goes on untouched, so returning from the menu does not start
    // it over.
    if (!initialized && PxG::sound && !PxG::sound->music) startMenuMusic();
    Conductor::changeBPM(kMenuBpm);
    persistentUpdate = true;

    auto bg = rt::make<PxSprite>();
    const std::string bgKey = backgroundKey(titleJSON);
    // A key that yields no picture falls back to black, the same as no key at all.
    Paths::GraphicRef bgGraphic = bgKey.empty() ? nullptr : Paths::image(bgKey);
    if (bgGraphic) bg->loadGraphic(rt::Dynamic(bgGraphic));
    else bg->makeGraphic(PxG::width, PxG::height, PxColor::BLACK);
    add(bg.get());

    const bool smooth = ClientPrefs::globalAntialiasing;
    // The layout's logo numbers are shifts from (600, 160): an empty layout puts the logo there,
    // and a titlex of -150 moves it to x 450. The girl's x is likewise a shift, from -400.
    logoBl = rt::make<PxSprite>(layoutNumber(titleJSON, "titlex") + 600, layoutNumber(titleJSON, "titley") + 160);
    logoBl->set_frames(Paths::getSparrowAtlas(std::string("logoBumpin")));
    logoBl->set_antialiasing(smooth);
    logoBl->animation->addByPrefix("bump", "logo bumpin", 24, false);
    logoBl->animation->play(std::string("bump"));
    logoBl->updateHitbox();

    // Replaces the one made in create. Both the girl and the logo draw with this one, so the hue
    // that update changes tints them together.
    swagShader = rt::make<ColorSwap>();
    gfDance = rt::make<PxSprite>(layoutNumber(titleJSON, "gfx") - 400, layoutNumber(titleJSON, "gfy"));
    gfDance->set_frames(Paths::getSparrowAtlas(std::string("gfDanceTitle")));
    // danceLeft runs through frame 30 and then 0 to 14, danceRight through 15 to 29; together they
    // use each of the frames 0 to 30 once.
    auto left = keyList({30});
    for (int32_t i = 0; i <= 14; ++i) left->push(rt::Dynamic(i));
    auto right = rt::make<rt::Array>();
    for (int32_t i = 15; i <= 29; ++i) right->push(rt::Dynamic(i));
    gfDance->animation->addByIndices("danceLeft", "gfDance", left, "", 24, false);
    gfDance->animation->addByIndices("danceRight", "gfDance", right, "", 24, false);
    gfDance->set_antialiasing(smooth);
    add(gfDance.get());
    gfDance->shader = swagShader->shader;
    add(logoBl.get());
    logoBl->shader = swagShader->shader;

    titleText = rt::make<PxSprite>(layoutNumber(titleJSON, "startx"), layoutNumber(titleJSON, "starty"));
    titleText->set_frames(titleEnterFrames());
    titleText->animation->addByPrefix("idle", "Press Enter to Begin", 24);
    titleText->animation->addByPrefix("press", "ENTER PRESSED", 24);
    titleText->set_antialiasing(smooth);
    titleText->animation->play(std::string("idle"));
    titleText->updateHitbox();
    add(titleText.get());

    // Added after the background, girl, logo and prompt, so its black sprite covers them while the
    // intro runs. Anything the title itself should show has to be added before this point.
    credGroup = rt::make<PxGroup>();
    add(credGroup.get());
    textGroup = rt::make<PxGroup>();
    blackScreen = rt::make<PxSprite>();
    blackScreen->makeGraphic(PxG::width, PxG::height, PxColor::BLACK);
    credGroup->add(blackScreen.get());

    // Added to the screen itself and not to credGroup, which is why revealTitle removes it
    // separately.
    ngSpr = rt::make<PxSprite>(0, PxG::height * 0.52);
    ngSpr->loadGraphic(rt::Dynamic(Paths::image(std::string("starfall_logo"))));
    add(ngSpr.get());
    ngSpr->set_visible(false);
    // Scales the picture to 0.8 of its width, cut to a whole number: 501 wide gives 400. The
    // hitbox is updated before centring so that the centring works with the scaled width.
    ngSpr->setGraphicSize(int32_t(ngSpr->width * 0.8));
    ngSpr->updateHitbox();
    ngSpr->screenCenter(PxAxes::X);
    ngSpr->set_antialiasing(smooth);

    // Must stay last: skipIntro removes the layers built above. On the first visit the flag is set
    // instead, and from then on update lets ENTER act.
    if (initialized) skipIntro();
    else initialized = true;
}

rt::Ref<Alphabet> TitleState::introLine(const std::string& text, double y) {
    auto line = rt::make<Alphabet>(0, 0, text, true, false);
    line->screenCenter(PxAxes::X);
    // Shifts the line from the y it was made with, as the centring above is for x only.
    line->set_y(line->y + y);
    return line;
}

// Rows are counted from the top each time: two texts with offset -40 land at 160 and 220. Lines
// already shown are not taken into account, so it is called when the text has been cleared.
void TitleState::createCoolText(const rt::Ref<rt::Array>& textArray, double offset) {
    if (!textArray) return;
    for (size_t i = 0; i < textArray->items.size(); ++i) {
        rt::Ref<Alphabet> line = introLine(textArray->items[i].asString(), 200 + 60.0 * double(i) + offset);
        if (credGroup && textGroup) {
            credGroup->add(line.get());
            textGroup->add(line.get());
        }
    }
}

// Continues below the lines already shown, counted by textGroup. With beat 1's line at 215, the
// names on beat 3 land at 200 + 60 + 15 = 275, then 335 and 395. The offset must equal that of the
// lines above or the spacing breaks.
void TitleState::addMoreText(const std::string& text, double offset) {
    // A beat can arrive before startIntro has made the groups; the line is then dropped.
    if (!credGroup || !textGroup) return;
    rt::Ref<Alphabet> line = introLine(text, 200 + 60.0 * textGroup->length + offset);
    credGroup->add(line.get());
    textGroup->add(line.get());
}

void TitleState::deleteCoolText() {
    if (!textGroup) return;
    // Walks textGroup, which holds only the lines, so the black sprite in credGroup stays. Each
    // pass must shorten the group or the loop would not end, hence the true in the second remove.
    while (textGroup->length > 0) {
        PxBasic* first = textGroup->member(0);
        if (credGroup) credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    if (logoBl) logoBl->animation->play(std::string("bump"), true);
    if (gfDance) {
        // Flipped before use, so the first beat sets it to true and plays "danceRight": true goes
        // with the right-hand animation.
        danceLeft = !danceLeft;
        gfDance->animation->play(std::string(danceLeft ? "danceRight" : "danceLeft"));
    }
    // The logo and the girl keep moving to the beat on later visits; only the credits stop here.
    if (closedState) return;
    const rt::Dynamic first = curWacky ? curWacky->get(0) : rt::Dynamic();
    const rt::Dynamic second = curWacky ? curWacky->get(1) : rt::Dynamic();
    // The first beat counts as 1. Beats 2, 6 and 10 change nothing and leave the text up to be
    // read. After an early ENTER the count goes on, but its lines go into a group that is no
    // longer on the screen.
    switch (++sickBeats) {
    case 1: createCoolText(strings({"Velkin Engine by"}), 15); break;
    case 3:
        for (const char* name : kDevelopers) addMoreText(name, 15);
        break;
    case 4: deleteCoolText(); break;
    case 5: createCoolText(strings({"Not associated", "with"}), -40); break;
    case 7:
        // Two lines are up from beat 5, so this one lands at 200 + 120 - 40 = 280, and the picture
        // appears with it until beat 8.
        addMoreText("starfall", -40);
        if (ngSpr) ngSpr->set_visible(true);
        break;
    case 8:
        deleteCoolText();
        if (ngSpr) ngSpr->set_visible(false);
        break;
    case 9: {
        auto line = rt::make<rt::Array>();
        line->push(rt::Dynamic(first.asString()));
        createCoolText(line);
        break;
    }
    case 11: addMoreText(second.asString()); break;
    case 12: deleteCoolText(); break;
    case 13: addMoreText("Vesper"); break;
    case 14: addMoreText("Lyne"); break;
    case 15: addMoreText("Tamblo"); break;
    case 16: skipIntro(); break;
    default: break;
    }
}

// Takes the layers off the screen but keeps the references, so credGroup stays non-null and update
// still sees the layers as built.
void TitleState::revealTitle(double flashSeconds) {
    if (ngSpr) remove(ngSpr.get());
    if (credGroup) remove(credGroup.get());
    if (PxG::camera) PxG::camera->flash(PxColor::WHITE, flashSeconds);
}

void TitleState::skipIntro() {
    // ENTER and beat 16 can both ask for the reveal in one visit; only the first has any effect.
    if (skippedIntro) return;
    if (!playJingle) {
        revealTitle(4);
        skippedIntro = true;
        return;
    }

    // Upper case makes the stored word's case irrelevant: "vale" finds VALE.
    std::string word = rt::toUpper(saved("velkinDevsEasterEgg").asString());
    const Jingle* jingle = nullptr;
    for (const Jingle& j : kJingles)
        if (word == j.word) jingle = &j;
    // No word or an unknown one: the title shows without a jingle. playJingle is cleared here as
    // at the end, so the next visit takes the plain path.
    if (!jingle) {
        revealTitle(2);
        skippedIntro = true;
        playJingle = false;
        startMenuMusic();
        return;
    }

    rt::Callback<void()> done;
    if (jingle->waited) {
        // Runs when the sound ends. The menu music starts even if the title has gone by then; only
        // the flag needs the title alive.
        done = [self = rt::Weak<TitleState>(this)] {
            startMenuMusic();
            if (rt::Ref<TitleState> title = self.lock()) title->transitioning = false;
        };
    }
    PxG::sound->play(rt::Dynamic(Paths::sound(std::string(jingle->sound))), 1, false, nullptr, true, done);
    // Keeps ENTER from leaving the title until the callback or the timer clears it.
    transitioning = true;
    if (jingle->waited) {
        revealTitle(3);
    } else {
        rt::make<PxTimer>()->start(kStingSeconds,
                                   rt::Callback<void(PxTimer*)>([self = rt::Weak<TitleState>(this)](PxTimer*) {
                                       rt::Ref<TitleState> title = self.lock();
                                       if (!title) return;
                                       title->revealTitle(0.6);
                                       title->transitioning = false;
                                   }));
    }
    playJingle = false;
    // Set at once even when the reveal itself comes 3.2 s later, so beat 16 cannot uncover the
    // title in the meantime.
    skippedIntro = true;
}

// --- each frame --------------------------------------------------------------------------

void TitleState::leaveTitle() {
    if (titleText) titleText->animation->play(std::string("press"));
    if (PxG::camera) PxG::camera->flash(PxColor::WHITE, 1);
    PxG::sound->play(rt::Dynamic(Paths::sound(std::string("confirmMenu"))), kMusicVolume);
    // Stops a second ENTER during the next second from starting another timer and switching twice.
    transitioning = true;
    rt::make<PxTimer>()->start(1, rt::Callback<void(PxTimer*)>([self = rt::Weak<TitleState>(this)](PxTimer*) {
                                   rt::Ref<TitleState> title = self.lock();
                                   // If the title is gone by now, mustUpdate cannot be read and
                                   // the main menu is chosen.
                                   if (title && title->mustUpdate) MusicBeatState::switchState(rt::make<OutdatedState>());
                                   else MusicBeatState::switchState(rt::make<MainMenuState>());
                                   closedState = true;
                               }));
}

void TitleState::update(double elapsed) {
    // Taken from the music itself and set before the base class's update at the end, which then
    // works with this frame's position.
    if (PxG::sound && PxG::sound->music) Conductor::songPosition = PxG::sound->music->get_time();

    rt::Ref<Controls> controls = get_controls();
    bool pressedEnter = PxG::keys && PxG::keys->justPressed->check(PxKey::ENTER);
    if (controls && controls->get_ACCEPT()) pressedEnter = true;
    if (PxG::gamepads && PxG::gamepads->lastActive &&
        PxG::gamepads->lastActive->justPressed->check(PxGamepadInputID::START))
        pressedEnter = true;

    // ENTER waits for this visit's intro layers: on a later visit a skip
    // before them would leave the black layer built after it over the title.
    const bool built = credGroup != nullptr;
    // Tested before the skip below: skipIntro sets skippedIntro, so in the other order a single
    // press would uncover the title and leave it in the same frame.
    if (initialized && built && !transitioning && skippedIntro && pressedEnter) leaveTitle();
    if (initialized && built && pressedEnter && !skippedIntro) skipIntro();

    if (swagShader && controls) {
        // Scaled by elapsed, so the hue moves 0.1 a second at any frame rate: two seconds of
        // holding shift it by 0.2.
        if (controls->get_UI_LEFT()) swagShader->set_hue(swagShader->hue - 0.1 * elapsed);
        if (controls->get_UI_RIGHT()) swagShader->set_hue(swagShader->hue + 0.1 * elapsed);
    }

    MusicBeatState::update(elapsed);
}

PX_REGISTER(TitleState, "TitleState") {
    using T = TitleState;
    // Scripts list the fields in this order, so it has to match the order in the header.
    r.field("blackScreen", &T::blackScreen);
    r.field("credGroup", &T::credGroup);
    r.field("textGroup", &T::textGroup);
    r.field("ngSpr", &T::ngSpr);
    r.field("curWacky", &T::curWacky);
    r.field("titleJSON", &T::titleJSON);
    r.field("logoBl", &T::logoBl);
    r.field("gfDance", &T::gfDance);
    r.field("danceLeft", &T::danceLeft);
    r.field("titleText", &T::titleText);
    r.field("swagShader", &T::swagShader);
    r.field("mustUpdate", &T::mustUpdate);
    r.field("transitioning", &T::transitioning);
    r.field("sickBeats", &T::sickBeats);
    r.field("skippedIntro", &T::skippedIntro);
    r.staticField("muteKeys", &T::muteKeys);
    r.staticField("volumeDownKeys", &T::volumeDownKeys);
    r.staticField("volumeUpKeys", &T::volumeUpKeys);
    r.staticField("initialized", &T::initialized);
    r.staticField("closedState", &T::closedState);
    r.staticField("playJingle", &T::playJingle);
    r.staticField("updateVersion", &T::updateVersion);
    r.method("startIntro", &T::startIntro);
    r.method("skipIntro", &T::skipIntro);
    r.method("getIntroTextShit", &T::getIntroTextShit);
    // The list at the end gives the default for offset and must agree with the one in the header.
    r.method("createCoolText", &T::createCoolText, {rt::Dynamic(0)});
    r.method("addMoreText", &T::addMoreText, {rt::Dynamic(0)});
    r.method("deleteCoolText", &T::deleteCoolText);
}
