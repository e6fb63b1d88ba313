// The play screen's set-up and tear-down: from the statics the menus leave
// (the chart, the story-mode state) to a screen ready to count in, and back.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/input/PxKeyManager.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimer.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/PreparedSounds.h"
#include "platform/bitmap/PreparedImages.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/CustomFadeTransition.h"
#include "source/DialogueBox.h"
#include "source/DialogueBoxVelkin.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/PauseSubState.h"
#include "source/PlayState/Pieces.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"
#include "source/WeekData.h"

namespace {

// Looks a bind up by name in the saved key table. The copyKey result, not the table entry itself,
// is what the callers keep.
rt::Ref<rt::Array> keysOf(const std::string& bind) {
    return ClientPrefs::copyKey(rt::Ref<rt::Array>(ClientPrefs::keyBinds->get(rt::Dynamic(bind)).asArray()));
}

// T has to be named at the call, since no argument fixes it; the converted answer is what the
// modifier fields of create store.
template <class T>
T setting(const char* name, const rt::Dynamic& fallback) {
    return rt::fromDynamic<T>(ClientPrefs::getGameplaySetting(name, fallback));
}

// A stage without an offset list, or with something other than a number at that place, counts as
// 0, so the camera sums below need no checks of their own.
double entry(const rt::Ref<rt::Array>& list, int32_t index) {
    return list ? list->get(index).asNumber(0) : 0;
}

// A full-screen rectangle twice the game size, fixed to the screen, for the
// two story openings.
rt::Ref<PxSprite> screenCover(uint32_t color) {
    return playpieces::solidCover(0, 0, PxG::width * 2, PxG::height * 2, color);
}

// A missing sound is traced by its loader and simply not played.
void playSound(const Paths::SoundRef& sound) {
    if (sound && PxG::sound) PxG::sound->play(rt::Dynamic(sound.get()));
}

} // namespace

// Builds the screen in an order later steps rely on: the stage before the characters put into its
// groups, the characters before the ghosts and camera point measured from them, the dialogue
// before the box that shows it, and the camera target before moveCameraSection. The opening runs
// near the end, because it may start the countdown at once.
void PlayState::create() {
    // Reset and input.
    Paths::clearStoredMemory();
    instance = this;
    // The saved setting counts from the next song on; a script may still turn
    // the after-images off for this one.
    doubleGhostsOn = ClientPrefs::doubleNoteGhostsOn;
    debugKeysChart = keysOf("debug_1");
    debugKeysCharacter = keysOf("debug_2");
    // Cleared before any script starts, so a name found here by soundsLoadedAhead later in create
    // was set during this set-up and wins over the saved pause music.
    PauseSubState::songName.reset();
    keysArray = rt::make<rt::Array>();
    // The position in keysArray is the lane number: 0 left, 1 down, 2 up, 3 right. The loop after
    // it adds one unpressed flag for each lane, so both lists must keep the same order.
    for (const char* lane : {"note_left", "note_down", "note_up", "note_right"})
        keysArray->push(rt::Dynamic(keysOf(lane)));
    for (size_t i = 0; i < keysArray->items.size(); ++i) keysPressed->push(rt::Dynamic(false));
    if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();

    // Modifiers and cameras.
    healthGain = setting<double>("healthgain", rt::Dynamic(1));
    healthLoss = setting<double>("healthloss", rt::Dynamic(1));
    instakillOnMiss = setting<bool>("instakill", rt::Dynamic(false));
    practiceMode = setting<bool>("practice", rt::Dynamic(false));
    cpuControlled = setting<bool>("botplay", rt::Dynamic(false));

    const playpieces::StageCameras cameras = playpieces::useStageCameras();
    camGame = cameras.game;
    camHUD = cameras.hud;
    camOther = cameras.other;
    grpNoteSplashes = rt::make<PxTypedGroup<NoteSplash>>();
    persistentUpdate = true;
    persistentDraw = true;

    // Chart and clock.
    if (!SONG) SONG = Song::loadFromJson("tutorial", "tutorial");
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG->bpm);
    const auto& difficulties = CoolUtil::difficulties;
    // An index outside the list gives an empty text instead of a bad read: with three
    // difficulties, 2 picks the last one, while 3 or -1 gives "". The sign is tested before the
    // cast, which would turn -1 into a huge number.
    storyDifficultyText = storyDifficulty >= 0 && static_cast<size_t>(storyDifficulty) < difficulties.size()
                              ? difficulties[static_cast<size_t>(storyDifficulty)]
                              : std::string();
    rt::Ref<WeekData> week = isStoryMode ? WeekData::getCurrentWeek() : nullptr;
    detailsText = isStoryMode ? "Story Mode: " + (week ? week->weekName : std::string()) : "Freeplay";
    // Derived from detailsText, so it must follow it; a story week "Week 1" gives "Paused - Story
    // Mode: Week 1".
    detailsPausedText = "Paused - " + detailsText;
    // The game-over screen's customisable values are its own: a script that
    // changed them before this song keeps its change.

    // Stage and scripts.
    const std::string songKey = Paths::formatToSongPath(SONG->song);
    chooseStage(songKey);
    buildStageProps();
    layerStage();
    // These scripts and the stage's own start before this method makes the characters, so their
    // opening code cannot count on them. They can still switch doubleGhostsOn off, because it is
    // read only further down.
    startLuasInFolders("scripts/");
    startLuaFile("stages/" + curStage + ".lua");
    placeBlammedLightsBackdrop();

    // Characters.
    const std::string gfVersion = companionName();
    // When the companion is hidden gf is not created here, which is why later code tests it before
    // each use, unlike dad and boyfriend in the openings.
    if (!hideGirlfriend_) {
        gf = rt::make<Character>(0, 0, gfVersion);
        startCharacterPos(gf.get());
        gf->scrollFactor->set(0.95, 0.95);
        gfGroup->add(gf.get());
        startCharacterLua(gf->curCharacter);
    }
    dad = rt::make<Character>(0, 0, SONG->player2);
    startCharacterPos(dad.get(), true);
    dadGroup->add(dad.get());
    startCharacterLua(dad->curCharacter);
    boyfriend = rt::make<Boyfriend>(0, 0, SONG->player1);
    startCharacterPos(boyfriend.get());
    boyfriendGroup->add(boyfriend.get());
    startCharacterLua(boyfriend->curCharacter);
    // Tests the name the loaded character carries, so it has to wait for dad, and it must be
    // settled before playOpening can start the countdown.
    if (dad->curCharacter == "2011") introSoundsSuffix = "-2011";

    if (doubleGhostsOn && dadGhost && bfGhost) {
        // Each ghost takes its singer's scale, so both singers must exist by now. The hitbox is
        // recomputed after the scale, since it depends on it. The alpha is set while the ghost is
        // still hidden, ready for when it is shown.
        auto ghostOf = [](PxSprite* ghost, const Character* singer, double alpha) {
            ghost->set_visible(false);
            ghost->antialiasing = true;
            ghost->set_alpha(alpha);
            ghost->scale.set(singer->scale.x(), singer->scale.y());
            ghost->updateHitbox();
        };
        ghostOf(dadGhost.get(), dad.get(), 0.6);
        ghostOf(bfGhost.get(), boyfriend.get(), 0.45);
    }

    // Starting camera point: the stage's offset plus the companion's middle and its own camera
    // shift. An offset of 20, a middle at 700 and a shift of -10 give x = 710. Without a companion
    // the offset alone remains.
    double camX = entry(girlfriendCameraOffset, 0);
    double camY = entry(girlfriendCameraOffset, 1);
    if (gf) {
        rt::Ref<PxPoint> mid = gf->getGraphicMidpoint();
        const std::vector<double>& at = gf->cameraPosition;
        camX += mid->x() + (at.size() > 0 ? at[0] : 0);
        camY += mid->y() + (at.size() > 1 ? at[1] : 0);
        // Handed back after its last read; the point must not be used past this line.
        mid->put();
    }
    // An opponent whose name begins with "gf" takes the companion's place on stage. The companion
    // is only hidden, not dropped, so gf stays set and sections marked gfSection still aim the
    // camera at it.
    if (dad->curCharacter.starts_with("gf")) {
        dad->setPosition(GF_X, GF_Y);
        if (gf) gf->set_visible(false);
    }
    afterCharacters();

    // Dialogue.
    readDialogue(songKey);
    doof = rt::make<DialogueBox>(false, dialogue);
    doof->scrollFactor->set(0, 0);
    // The box belongs to this screen, so its callbacks hold the screen weakly; strong ones would
    // keep both alive in a circle. The box is not added here: schoolIntro does that when its
    // opening reaches the text.
    doof->finishThing = rt::weakMethod(this, &PlayState::startCountdown);
    doof->nextDialogueThing = rt::weakMethod(this, &PlayState::startNextDialogue);
    doof->skipDialogueThing = rt::weakMethod(this, &PlayState::skipDialogue);

    // HUD, notes and camera.
    Conductor::songPosition = -5000;
    buildHudTop();
    opponentStrums = rt::make<PxTypedGroup<StrumNote>>();
    playerStrums = rt::make<PxTypedGroup<StrumNote>>();
    generateSong(SONG->song);
    startNoteTypeAndEventLuas();
    // Dropped only after the note-type and event scripts have started. Clearing first also empties
    // a map for anyone else still holding it; from here on both fields are null.
    if (noteTypeMap) noteTypeMap->clear();
    noteTypeMap = nullptr;
    if (eventPushedMap) eventPushedMap->clear();
    eventPushedMap = nullptr;

    camFollow = rt::make<PxPoint>(0, 0);
    camFollowPos = rt::make<PxObject>(0, 0, 1, 1);
    snapCamFollowToPos(camX, camY);
    // A target left over from before replaces the one just placed, and clearing the field makes
    // the hand-over happen once. The following object below is taken over in the same way.
    if (prevCamFollow) {
        camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    if (prevCamFollowPos) {
        camFollowPos = prevCamFollowPos;
        prevCamFollowPos = nullptr;
    }
    add(camFollowPos.get());
    // The camera is tied to camFollowPos, while camFollow is the point being aimed for; focusOn
    // then puts the view on that point at once.
    PxG::camera->follow(camFollowPos, PxCameraFollowStyle::LOCKON, 1);
    PxG::camera->set_zoom(defaultCamZoom);
    PxG::camera->focusOn(camFollow);
    PxG::worldBounds->set(0, 0, PxG::width, PxG::height);
    PxG::fixedTimestep = false;
    // Needs camFollow, without which moveCamera returns early. It shifts only the target, not
    // camFollowPos, and calls onMoveCamera in the scripts running so far; the song's own scripts
    // start later and do not get this first call.
    moveCameraSection(0);

    buildHudBottom();
    startingSong = true;
    startLuasInFolders("data/" + songKey + "/");

    // Opening.
    playOpening(Paths::formatToSongPath(curSong));

    // Finish.
    RecalculateRating();
    // The returned sounds are ignored: the calls are made only to have them loaded before play.
    for (const auto& [folder, key] : soundsLoadedAhead()) Paths::returnSound(folder, key);
    DiscordClient::changePresence(detailsText, SONG->song + " (" + storyDifficultyText + ")",
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt,
                                  std::nullopt, std::nullopt, curDiscordPortrait);
    if (!ClientPrefs::controllerMode) listenToKeys();
    // Converts frames at 60 a second to milliseconds: 9 frames make 150.
    Conductor::safeZoneOffset = ClientPrefs::safeFrames / 60 * 1000;
    // The opening has already been launched here, so a script may find the countdown begun or a
    // cut-scene running.
    callOnLuas("onCreatePost", rt::make<rt::Array>());
    MusicBeatState::create();
    Paths::clearUnusedMemory();
    // Images and sounds read ahead during the fade that create did not ask
    // for.
    platform::images::dropPrepared();
    platform::sounds::dropPrepared();
    CustomFadeTransition::nextCamera = camOther;
}

// Gives folder and key pairs for Paths::returnSound. With hit sounds at volume 0, no script-chosen
// pause song and pause music "None", only the three miss sounds remain.
std::vector<std::pair<std::string, std::string>> PlayState::soundsLoadedAhead() {
    std::vector<std::pair<std::string, std::string>> sounds;
    if (ClientPrefs::hitsoundVolume > 0) sounds.emplace_back("sounds", "hitsound");
    for (const char* miss : {"missnote1", "missnote2", "missnote3"}) sounds.emplace_back("sounds", miss);
    // A script's choice is used as it stands; only the saved setting is turned into a path form.
    if (PauseSubState::songName) sounds.emplace_back("music", *PauseSubState::songName);
    else if (ClientPrefs::pauseMusic != "None")
        sounds.emplace_back("music", Paths::formatToSongPath(ClientPrefs::pauseMusic));
    return sounds;
}

// Each branch leads to startCountdown, either directly or through the callback that ends its
// opening. Outside story mode, or once seenCutscene is set, the opening is skipped.
void PlayState::playOpening(const std::string& key) {
    if (!isStoryMode || seenCutscene) {
        startCountdown();
        return;
    }
    if (key == "monster") {
        rt::Ref<PxSprite> white = screenCover(0xFFFFFFFF);
        add(white.get());
        // Added to the picture, full white washes everything out, and as its alpha falls the scene
        // comes back like the end of a flash.
        white->set_blend(platform::BlendMode::ADD);
        camHUD->set_visible(false);
        // Aims 150 right of the opponent's centre and 100 above it: x 100 and width 400 give 450.
        // Target and following object move together, so the view does not glide there.
        snapCamFollowToPos(dad->x + dad->width / 2 + 150, dad->y + dad->height / 2 - 100);
        inCutscene = true;
        auto options = rt::make<rt::Anon>();
        options->set("startDelay", rt::Dynamic(0.1));
        options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::linear).function()));
        rt::Weak<PlayState> self(this);
        // The tween can outlast the screen, so the screen is held weakly and checked, while the
        // cover is held strongly until it is removed. With the 0.1 s delay the countdown starts
        // about 1.1 s in.
        rt::Callback<void(PxTween*)> done = [self, white](PxTween*) {
            rt::Ref<PlayState> state = self.lock();
            if (!state) return;
            state->camHUD->set_visible(true);
            state->remove(white.get());
            state->startCountdown();
        };
        options->set("onComplete", rt::Dynamic(done.function()));
        auto values = rt::make<rt::Anon>();
        values->set("alpha", rt::Dynamic(0));
        PxTween::tween(rt::Dynamic(white.get()), rt::Dynamic(values), 1, rt::Dynamic(options));
        playSound(Paths::soundRandom("thunder_", 1, 2));
        if (gf) gf->playAnim("scared", true);
        boyfriend->playAnim("scared", true);
    } else if (key == "winter-horrorland") {
        rt::Ref<PxSprite> black = screenCover(0xFF000000);
        add(black.get());
        camHUD->set_visible(false);
        inCutscene = true;
        rt::Weak<PlayState> self(this);
        auto fade = rt::make<rt::Anon>();
        fade->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::linear).function()));
        rt::Callback<void(PxTween*)> gone = [self, black](PxTween*) {
            if (rt::Ref<PlayState> state = self.lock()) state->remove(black.get());
        };
        fade->set("onComplete", rt::Dynamic(gone.function()));
        auto clear = rt::make<rt::Anon>();
        clear->set("alpha", rt::Dynamic(0));
        PxTween::tween(rt::Dynamic(black.get()), rt::Dynamic(clear), 0.7, rt::Dynamic(fade));
        playSound(Paths::sound("Lights_Turn_On"));
        snapCamFollowToPos(400, -2050);
        PxG::camera->focusOn(camFollow);
        PxG::camera->set_zoom(1.5);
        // Fires at 0.8 s, just after the 0.7 s fade, then zooms out for 2.5 s; the countdown
        // therefore comes about 3.3 s after the opening starts.
        rt::Callback<void(PxTimer*)> lightsOn = [self, black](PxTimer*) {
            rt::Ref<PlayState> state = self.lock();
            if (!state) return;
            state->camHUD->set_visible(true);
            state->remove(black.get());
            auto zoom = rt::make<rt::Anon>();
            // Read when the timer fires, so a default zoom changed during the dark moment still
            // counts.
            zoom->set("zoom", rt::Dynamic(state->defaultCamZoom));
            auto options = rt::make<rt::Anon>();
            options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::quadInOut).function()));
            rt::Weak<PlayState> again(state.get());
            rt::Callback<void(PxTween*)> counted = [again](PxTween*) {
                if (rt::Ref<PlayState> s = again.lock()) s->startCountdown();
            };
            options->set("onComplete", rt::Dynamic(counted.function()));
            PxTween::tween(rt::Dynamic(PxG::camera.get()), rt::Dynamic(zoom), 2.5, rt::Dynamic(options));
        };
        rt::make<PxTimer>()->start(0.8, lightsOn);
    } else if (key == "senpai" || key == "roses" || key == "thorns") {
        if (key == "roses") playSound(Paths::sound("ANGRY"));
        // The countdown comes from the box's finishThing, or straight from schoolIntro if there is
        // no box.
        schoolIntro(doof);
    } else {
        startCountdown();
    }
    // Set while a timed opening may still be playing: it records that the opening was launched,
    // not that it ended.
    seenCutscene = true;
}

// Reads two independent sources: for "senpai", the JSON "senpai/dialogue" and the text
// "senpai/senpaiDialogue". A missing file leaves its field untouched, and a JSON file that fails
// to parse does not stop the text from being read.
void PlayState::readDialogue(const std::string& songKey) {
    std::string file = Paths::json(songKey + "/dialogue");
    if (platform::assets::exists(file)) {
        // A broken dialogue file (from a mod) costs the song its dialogue,
        // not the game.
        try {
            dialogueJson = DialogueBoxVelkin::parseDialogue(file);
        } catch (const rt::Error& e) {
            PX_TRACE(e.what());
        }
    }
    file = Paths::txt(songKey + "/" + songKey + "Dialogue");
    if (platform::assets::exists(file)) {
        auto lines = rt::make<rt::Array>();
        for (const std::string& line : CoolUtil::coolTextFile(file)) lines->push(rt::Dynamic(line));
        dialogue = lines;
    }
}

void PlayState::destroy() {
    preventLuaRemove = true;
    const size_t count = luaArray ? luaArray->items.size() : 0;
    // A script's onDestroy may change the list, so its size is checked again on each pass, while
    // the count taken beforehand keeps scripts added meanwhile from being visited.
    for (size_t i = 0; i < count && i < luaArray->items.size(); ++i) {
        // This reference keeps the script alive through its own onDestroy and stop, even if the
        // list lets go of it.
        rt::Ref<TambloLua> script(dynamic_cast<TambloLua*>(luaArray->items[i].asObject()));
        if (!script) continue;
        script->call("onDestroy", rt::make<rt::Array>());
        script->stop();
    }
    // An empty list rather than null, so code reached during the rest of the tear-down finds no
    // scripts to call.
    luaArray = rt::make<rt::Array>();
    stopListeningToKeys();
    // The speed tween targets the screen itself: left running it would keep
    // the screen, and the screen it, alive after the screen is gone.
    if (songSpeedTween) {
        songSpeedTween->cancel();
        songSpeedTween = nullptr;
    }
    MusicBeatState::destroy();
}

// Does nothing without a stage or when already listening; an id of 0 means no listener, so a
// second call cannot register the handlers twice.
void PlayState::listenToKeys() {
    platform::Stage* stage = PxG::get_stage();
    if (!stage || keyDownListener_) return;
    rt::Weak<PlayState> self(this);
    // At the default priority, below the engine keyboard's listeners: the
    // press handler tells a fresh press from an auto-repeat by the
    // keyboard's state, which must already hold this event's press.
    static_assert(PxKeyManager::kListenerPriority > 0);
    keyDownListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, [self](platform::Event& e) {
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (rt::Ref<PlayState> state = self.lock(); state && key) state->onKeyPress(*key);
    });
    keyUpListener_ = stage->addEventListener(platform::KeyboardEvent::KEY_UP, [self](platform::Event& e) {
        auto* key = dynamic_cast<platform::KeyboardEvent*>(&e);
        if (rt::Ref<PlayState> state = self.lock(); state && key) state->onKeyRelease(*key);
    });
    // Remembered so that the listeners are removed from the very stage they were added to.
    listenStage_ = stage;
}

// Also fits a screen that never listened, as in controller mode: with no stage remembered it only
// resets the fields, after which listenToKeys may register again.
void PlayState::stopListeningToKeys() {
    if (platform::Stage* stage = listenStage_.get()) {
        if (keyDownListener_) stage->removeEventListener(keyDownListener_);
        if (keyUpListener_) stage->removeEventListener(keyUpListener_);
    }
    keyDownListener_ = keyUpListener_ = 0;
    listenStage_ = nullptr;
}
