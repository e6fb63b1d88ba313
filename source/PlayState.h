#pragma once
// The play screen. Its statics outlive one song (the chart, the story-mode
// campaign, the rating table, the strum-line anchors); its fields hold one
// play-through. Scripts read and write every field and static by its exact
// name, so names, types and the order of declaration are part of the
// scripting interface: keep them as they are.
//
// Maps and lists are shared script values (rt::Map, rt::Array), edited in
// place by scripts and by gameplay alike. The definitions are split by
// concern: PlayState.cpp holds the data and the small services, the folder
// PlayState/ the set-up (Create.cpp), the stages (Stage.cpp), the HUD
// (Hud.cpp), the notes (Notes.cpp), the frame (Update.cpp), key input
// (Input.cpp), judging and rating (Judging.cpp), what a hit or a miss does
// (Hits.cpp), the services scripts lean on (Services.cpp), achievements
// (Achieve.cpp), the older stages' moments (StageSpecials.cpp), the
// count-in and the song end (Song.cpp), and death, sub-states and focus
// (Death.cpp).
#include "source/MusicBeatState.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AchievementObject;
class AttachedSprite;
class BackgroundDancer;
class BackgroundGirls;
class BGSprite;
class Boyfriend;
class Character;
class DebugLuaText;
class DialogueBox;
class DialogueBoxVelkin;
class TambloLua;
class HealthIcon;
class ModchartSprite;
class Note;
class NoteSplash;
class PxBar;
class PxCamera;
class PxObject;
class PxBasePoint;
using PxPoint = PxBasePoint;
class PxSound;
class PxSprite;
class PxText;
class PxTimer;
class PxTween;
class PxTypedSpriteGroupBase;
class Song;
class StrumNote;
class TrackerPxText;
class WiggleEffect;
template <class T>
class PxTypedGroup;
namespace platform {
class KeyboardEvent;
class Stage;
}

// The play screen's list of notes to come, in time order. Notes going live
// leave from its front on nearly every frame of a dense song, and closing
// the gap each time moved the thousands of entries behind them. The gap is
// left open (its entries let go of at once) and closed the moment anything
// reads the list: through ->, *, list(), or the field read by name; a list
// that something else holds too is closed at once, as it opens. Every
// reader so sees it as if each gap had closed as it opened. Only the note
// spawner looks past an open gap.
class NoteQueue {
public:
    NoteQueue(rt::Ref<rt::Array> list) : list_(std::move(list)) {}
    NoteQueue& operator=(rt::Ref<rt::Array> list) {
        list_ = std::move(list);
        gap_ = 0;
        return *this;
    }
    rt::Array* operator->() const {
        close();
        return list_.get();
    }
    rt::Array& operator*() const {
        close();
        return *list_;
    }
    const rt::Ref<rt::Array>& list() const {
        close();
        return list_;
    }
    rt::Array* get() const {
        close();
        return list_.get();
    }
    explicit operator bool() const noexcept { return static_cast<bool>(list_); }

    // The spawner's view: the list as it lies, the first `gap()` entries
    // already gone (empty values).
    rt::Array* open() const noexcept { return list_.get(); }
    size_t gap() const noexcept { return gap_; }
    // The `count` entries after the gap join it, let go of now. A gap
    // reaching the end leaves the list empty at once (nothing to move).
    void widenGap(size_t count);

private:
    void close() const {
        if (gap_) closeGap();
    }
    void closeGap() const;

    // Mutable: a read closes the gap, which changes nothing any reader sees.
    mutable rt::Ref<rt::Array> list_;
    mutable size_t gap_ = 0;
};

class PlayState : public MusicBeatState {
    PX_CLASS(PlayState, MusicBeatState)
public:
    using Text = std::optional<std::string>;

    // --- statics ---------------------------------------------------------
    // Left anchor of the strum lines and of the time text, and the same with
    // middle scroll on.
    static int32_t STRUM_X;
    static int32_t STRUM_X_MIDDLESCROLL;
    // [name, bound] pairs, lowest bound first.
    static rt::Ref<rt::Array> ratingStuff;
    static std::string curStage;
    // The stage is pixel art; its sprites are scaled by daPixelZoom.
    static bool isPixelStage;
    // The chart being played, or null.
    static rt::Ref<Song> SONG;
    // The running play screen: set when one is created and never cleared,
    // but weak, so a screen that is gone reads as null rather than dangling.
    static rt::Weak<PlayState> instance;
    static bool isStoryMode;
    static int32_t storyWeek;
    static double daPixelZoom;
    static double startOnTime;
    static rt::Ref<rt::Array> storyPlaylist;
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;
    static bool changedDifficulty;
    static bool chartingMode;
    static int32_t campaignScore;
    static int32_t campaignMisses;
    static bool seenCutscene;
    static int32_t deathCounter;
    static std::string curDiscordPortrait;
    // The double-note after-images are on. Copied from the setting at every
    // set-up, so the player's saved choice counts.
    static bool doubleGhostsOn;
    // Camera target and follow object handed from one story song to the next.
    static rt::Ref<PxPoint> prevCamFollow;
    static rt::Ref<PxObject> prevCamFollowPos;

    static void cancelMusicFadeTween();
    // The sounds create loads before the song for later use (folder and
    // key, as Paths::returnSound takes them): the hit sound when it is on,
    // the miss sounds, the pause menu's music.
    static std::vector<std::pair<std::string, std::string>> soundsLoadedAhead();

    // --- instance fields, in their order of declaration --------------------
    rt::Ref<rt::Map> modchartTweens;
    rt::Ref<rt::Map> modchartSprites;
    rt::Ref<rt::Map> modchartTimers;
    rt::Ref<rt::Map> modchartSounds;
    rt::Ref<rt::Map> modchartTexts;
    rt::Ref<rt::Map> modchartSaves;
    bool isCameraOnForcedPos = false;
    rt::Ref<rt::Map> boyfriendMap;
    rt::Ref<rt::Map> dadMap;
    rt::Ref<rt::Map> gfMap;
    double BF_X = 770;
    double BF_Y = 100;
    double DAD_X = 100;
    double DAD_Y = 100;
    double GF_X = 400;
    double GF_Y = 130;
    rt::Ref<PxTween> songSpeedTween;
    double songSpeed = 1;
    std::string songSpeedType = "multiplicative";
    double noteKillOffset = 350;
    rt::Ref<PxTypedSpriteGroupBase> boyfriendGroup;
    rt::Ref<PxTypedSpriteGroupBase> dadGroup;
    rt::Ref<PxTypedSpriteGroupBase> gfGroup;
    rt::Ref<PxSound> vocals;
    rt::Ref<Character> dad;
    rt::Ref<Character> gf;
    rt::Ref<Boyfriend> boyfriend;
    rt::Ref<PxTypedGroup<Note>> notes;
    NoteQueue unspawnNotes;
    rt::Ref<rt::Array> eventNotes;
    rt::Ref<PxSprite> strumLine;
    rt::Ref<PxPoint> camFollow;
    rt::Ref<PxObject> camFollowPos;
    rt::Ref<PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<PxTypedGroup<StrumNote>> opponentStrums;
    rt::Ref<PxTypedGroup<StrumNote>> playerStrums;
    rt::Ref<PxTypedGroup<NoteSplash>> grpNoteSplashes;
    bool camZooming = false;
    std::string curSong;
    int32_t gfSpeed = 1;
    double health = 1;
    int32_t combo = 0;
    rt::Ref<AttachedSprite> healthBarBG;
    rt::Ref<PxBar> healthBar;
    double songPercent = 0;
    rt::Ref<AttachedSprite> timeBarBG;
    rt::Ref<PxBar> timeBar;
    int32_t sicks = 0;
    int32_t goods = 0;
    int32_t bads = 0;
    int32_t shits = 0;
    bool generatedMusic = false;
    bool endingSong = false;
    bool startingSong = false;
    bool updateTime = true;
    rt::Ref<rt::Array> shaderUpdates;
    rt::Ref<rt::Array> camGameShaders;
    rt::Ref<rt::Array> camHUDShaders;
    rt::Ref<rt::Array> camOtherShaders;
    double healthGain = 1;
    double healthLoss = 1;
    bool instakillOnMiss = false;
    bool cpuControlled = false;
    bool practiceMode = false;
    double botplaySine = 0;
    rt::Ref<PxText> botplayTxt;
    rt::Ref<HealthIcon> iconP1;
    rt::Ref<HealthIcon> iconP2;
    rt::Ref<PxCamera> camHUD;
    rt::Ref<PxCamera> camGame;
    rt::Ref<PxCamera> camOther;
    double cameraSpeed = 1;
    rt::Ref<rt::Array> dialogue;
    rt::Dynamic dialogueJson;
    rt::Ref<BGSprite> halloweenBG;
    rt::Ref<BGSprite> halloweenWhite;
    rt::Ref<PxTypedGroup<BGSprite>> phillyCityLights;
    rt::Ref<BGSprite> phillyTrain;
    rt::Ref<ModchartSprite> blammedLightsBlack;
    rt::Ref<PxTween> blammedLightsBlackTween;
    rt::Ref<PxTypedGroup<BGSprite>> phillyCityLightsEvent;
    rt::Ref<PxTween> phillyCityLightsEventTween;
    rt::Ref<PxSound> trainSound;
    int32_t limoKillingState = 0;
    rt::Ref<BGSprite> limo;
    rt::Ref<BGSprite> limoMetalPole;
    rt::Ref<BGSprite> limoLight;
    rt::Ref<BGSprite> limoCorpse;
    rt::Ref<BGSprite> limoCorpseTwo;
    rt::Ref<BGSprite> bgLimo;
    rt::Ref<PxTypedGroup<BGSprite>> grpLimoParticles;
    rt::Ref<PxTypedGroup<BackgroundDancer>> grpLimoDancers;
    rt::Ref<BGSprite> fastCar;
    rt::Ref<BGSprite> upperBoppers;
    rt::Ref<BGSprite> bottomBoppers;
    rt::Ref<BGSprite> santa;
    double heyTimer = 0;
    rt::Ref<BackgroundGirls> bgGirls;
    rt::Ref<WiggleEffect> wiggleShit;
    rt::Ref<BGSprite> bgGhouls;
    int32_t songScore = 0;
    int32_t songHits = 0;
    int32_t songMisses = 0;
    rt::Ref<PxText> scoreTxt;
    rt::Ref<PxText> timeTxt;
    rt::Ref<PxTween> scoreTxtTween;
    double defaultCamZoom = 1.05;
    rt::Ref<rt::Array> singAnimations;
    bool inCutscene = false;
    bool skipCountdown = false;
    double songLength = 0;
    rt::Ref<rt::Array> boyfriendCameraOffset;
    rt::Ref<rt::Array> opponentCameraOffset;
    rt::Ref<rt::Array> girlfriendCameraOffset;
    std::string storyDifficultyText;
    std::string detailsText;
    std::string detailsPausedText;
    rt::Ref<rt::Array> keysPressed;
    double boyfriendIdleTime = 0;
    bool boyfriendIdled = false;
    rt::Ref<rt::Array> luaArray;
    rt::Ref<PxTypedGroup<DebugLuaText>> luaDebugGroup;
    std::string introSoundsSuffix;
    rt::Ref<rt::Array> debugKeysChart;
    rt::Ref<rt::Array> debugKeysCharacter;
    rt::Ref<rt::Array> keysArray;
    bool useDirectionalCamera = false;
    rt::Ref<Character> focusedCharacter;
    rt::Ref<PxTween> dadGhostTween;
    rt::Ref<PxTween> bfGhostTween;
    rt::Ref<PxSprite> dadGhost;
    rt::Ref<PxSprite> bfGhost;
    rt::Ref<rt::Array> noteRows;
    rt::Ref<PxTween> creditTween;
    rt::Ref<PxSprite> start_credit;
    rt::Ref<TrackerPxText> creditTitle;
    rt::Ref<TrackerPxText> descriptionText;
    rt::Ref<BGSprite> zenloftyBG;
    rt::Ref<BGSprite> zenloftyBT;
    rt::Ref<BGSprite> zenloftyGround;
    rt::Ref<BGSprite> zenloftyFG;
    rt::Ref<BGSprite> zenloftyRetroBG;
    rt::Ref<BGSprite> zenloftyBGevil;
    rt::Ref<BGSprite> zenloftyCave;
    rt::Ref<BGSprite> zenloftyTop1;
    rt::Ref<BGSprite> zenloftyTop2;
    rt::Ref<BGSprite> zenloftyGroundEvil;
    int32_t dialogueCount = 0;
    rt::Ref<DialogueBoxVelkin> velkinDialogue;
    rt::Ref<PxTimer> startTimer;
    rt::Ref<PxTimer> finishTimer;
    rt::Ref<PxSprite> countdownReady;
    rt::Ref<PxSprite> countdownSet;
    rt::Ref<PxSprite> countdownGo;
    int32_t previousFrameTime = 0;
    int32_t lastReportedPlayheadPosition = 0;
    double songTime = 0;
    int32_t debugNum = 0;
    rt::Ref<rt::Map> noteTypeMap;
    rt::Ref<rt::Map> eventPushedMap;
    bool skipArrowStartTween = false;
    bool paused = false;
    bool startedCountdown = false;
    bool canPause = true;
    double limoSpeed = 0;
    bool isDead = false;
    rt::Ref<PxTween> cameraTwn;
    bool transitioning = false;
    rt::Ref<AchievementObject> achievementObj;
    int32_t totalPlayed = 0;
    double totalNotesHit = 0;
    bool showCombo = true;
    bool showRating = true;
    bool fastCarCanDrive = true;
    rt::Ref<PxTimer> carTimer;
    bool trainMoving = false;
    double trainFrameTiming = 0;
    int32_t trainCars = 8;
    bool trainFinishing = false;
    int32_t trainCooldown = 0;
    bool startedMoving = false;
    bool preventLuaRemove = false;
    int32_t lastStepHit = -1;
    int32_t lightningStrikeBeat = 0;
    int32_t lightningOffset = 8;
    int32_t lastBeatHit = -1;
    rt::Ref<rt::Array> closeLuas;
    std::string ratingName = "?";
    double ratingPercent = 0;
    Text ratingFC;
    int32_t curLight = 0;
    int32_t curLightEvent = 0;

    // The older text dialogue box made during set-up; shown only by the
    // school intro. Not a script field.
    rt::Ref<DialogueBox> doof;

    PlayState();
    ~PlayState() override;

    // --- life cycle --------------------------------------------------------
    void create() override;
    void destroy() override;

    // --- health (PlayState/Hits.cpp) ----------------------------------------
    // Every write to health: scripts (setHealth, addHealth, setProperty),
    // events and hits. Not a number leaves health as it was, with a trace:
    // NaN health could never reach 0, so the player could not die and the
    // icons would lose their place. No clamp and no death check: the frame
    // does both.
    double set_health(double value);

    // --- scroll speed --------------------------------------------------------
    // Rescales the held sustain pieces (not the tails) once notes exist,
    // then stores the speed and the kill offset that goes with it. The
    // stored speed is what scripts wrote, even 0 or below; divisions take
    // speedDivisor() so nothing divides by zero.
    double set_songSpeed(double value);
    // At least 0.01; not a number counts as 1.
    static double speedDivisor(double speed);

    // --- notes (PlayState/Notes.cpp) -----------------------------------------
    // `noteRows` holds three maps (player, opponent, companion) from a row
    // number to the list of head notes on it: a map, so notes before the
    // song's start (negative rows) group like any other.
    void generateStaticArrows(int32_t player);
    // The most notes (sustain pieces included) one chart may queue: a
    // corrupt or hostile chart would otherwise take gigabytes. Real charts
    // stay far below it; the rest of a longer one is left out with a trace.
    static inline int64_t maxChartNotes = 100000;
    // Drops queued and live notes whose time is before `time` + 500 ms.
    void clearNotesBefore(double time);
    void KillNotes();
    static int32_t sortByShit(Note* a, Note* b);
    // Event records are read by name ("strumTime").
    static int32_t sortByTime(const rt::Dynamic& a, const rt::Dynamic& b);
    // One frame's pass over one live note; `beatLength` is one beat of the
    // chart's base tempo in ms.
    void updateNote(Note* note, double beatLength);

    // --- the frame (PlayState/Update.cpp) ------------------------------------
    void update(double elapsed) override;

    // --- death, sub-states and focus (PlayState/Death.cpp) ------------------
    // Opens the game-over screen when health is at or below 0 (or a miss
    // with instant kill, `fromMiss`), outside practice mode, once; a veto
    // from "onGameOver" leaves it to the next frame's check.
    bool doDeathCheck(bool fromMiss = false);
    // While `paused`, the song's timed objects freeze around a sub-state
    // (pause menu, game over) and thaw when it closes, with "onResume".
    // The game-over screen leaves the scripts' tweens and timers running.
    void openSubState(const rt::Ref<PxSubState>& subState) override;
    void closeSubState() override;
    // Presence only; gameplay itself pauses nothing on focus loss.
    void onFocusLost() override;
    void onFocus() override;
    void openChartEditor();
    // Leaves gameplay for the menu it came from (the story menu or free
    // play) with the menu music, forgetting the deaths and the cutscene.
    static void exitToMenu();

    // --- achievements (PlayState/Achieve.cpp) ------------------------------------
    // The first tag of the list the player has just earned, unlocked; none
    // in charting mode or bot play, nor for a tag already unlocked.
    Text checkForAchievement(const rt::Ref<rt::Array>& achievesToCheck);
    // The toast on camOther; its end runs achievementEnd.
    void startAchievement(const std::string& achieve);
    // A song end that waited for the toast goes on.
    void achievementEnd();

    // --- the older stages' moments (PlayState/StageSpecials.cpp) -----------------
    void fastCarDrive();
    void resetFastCar();
    void trainStart();
    // Every 1/24 s of frame time while the train moves.
    void updateTrainPos();
    void trainReset();
    void killHenchmen();
    void resetLimoKill();
    void lightningStrikeShit();

    // --- scripts ---------------------------------------------------------------
    // Every running script's hook `event` with `args`, to the hosts present
    // when it began; a result other than Function_Continue replaces the
    // running one, the last one wins. Scripts that asked to close stop at
    // the end. Nested deeper than kMaxLuaDispatchDepth (a hook calling back
    // into its own dispatch) it raises a Lua error in the calling script.
    rt::Dynamic callOnLuas(const std::string& event, const rt::Ref<rt::Array>& args);
    void setOnLuas(const std::string& variable, const rt::Dynamic& arg);
    void removeLua(const rt::Ref<TambloLua>& lua);
    void startCharacterLua(const std::string& name);
    static constexpr int kMaxLuaDispatchDepth = 100;
    // Set-up's discovery: the script a key names, started when it exists;
    // every ".lua" of the folder `key` in the current mod, "mods/" and
    // "assets/" (a name once, the first folder's); one script per note type
    // and per event the chart uses.
    void startLuaFile(const std::string& key);
    void startLuasInFolders(const std::string& key);
    void startNoteTypeAndEventLuas();

    // --- services for scripts (PlayState/Services.cpp) -----------------------
    // Camera names compare in lower case: "camgame"/"game", "camhud"/"hud",
    // "camother"/"other". Adding to a camera lists the effect and rebuilds
    // its filters, one per listed effect's `shader`, in order; any other
    // name gives the shader to the script sprite, else the script text,
    // else the screen's field of that name. Removing and clearing act on
    // the game camera for any other name.
    void addShaderToCamera(const std::string& cam, const rt::Dynamic& effect);
    void removeShaderFromCamera(const std::string& cam, const rt::Dynamic& effect);
    void clearShaderFromCamera(const std::string& cam);
    // A new line at the top of the script diagnostics, the older ones 20 px
    // lower; at most 35 lines stay. Nothing on a screen already destroyed.
    void addTextToDebug(const std::string& text);
    // True only for a true Bool property of that name of player 1's controls.
    bool getControl(const std::string& key);
    // An after-image of the player ("bf", "boyfriend", "0") or the opponent
    // ("dad", "opponent", "1"; any other name too, untinted and untracked)
    // playing `animation` and drifting along it and the source's current
    // animation while it fades. Nothing without the after-image sprites.
    void doGhostAnim(const std::string& character, const std::string& animation);

    // --- characters ------------------------------------------------------------
    void startCharacterPos(Character* character, bool gfCheck = false);
    void reloadHealthBarColors();
    // A character's health colour, opaque, each component clamped to
    // 0..255 and a missing one read as 0.
    static uint32_t healthColorOf(const Character* character);

    // --- camera ------------------------------------------------------------------
    void snapCamFollowToPos(double x, double y);
    void moveCameraSection(int32_t id = 0);
    void moveCamera(bool isDad);
    // The tutorial song's zoom-in on the opponent.
    void tweenCamIn();

    // --- steps and beats -----------------------------------------------------------
    void stepHit() override;
    void beatHit() override;
    // The music is the master: the clock jumps to it and the vocals follow.
    void resyncVocals();

    // --- chart events ----------------------------------------------------------------
    void checkEventNote();
    // A null value (a script's nil) reads as "" in the built-in events and
    // reaches the scripts' onEvent as nil.
    void triggerEventNote(const std::string& eventName, const Text& value1, const Text& value2);
    void eventPushed(const rt::Dynamic& event);
    // Milliseconds by which the event fires before its chart time.
    double eventNoteEarlyTrigger(const rt::Dynamic& event);
    void addCharacterToList(const std::string& newCharacter, int32_t type);

    // --- song flow (bodies land with the notes, input and dialogue)
    void generateSong(const std::string& dataPath);

    // --- count-in, song start and song end (PlayState/Song.cpp) ---------------
    // Vetoed by "onStartCountdown"; once started, a further call only
    // repeats that hook. With skipCountdown or startOnTime there is no count:
    // the song starts on the next frame.
    void startCountdown();
    // The frame loop calls it when the clock reaches 0.
    void startSong();
    // Seeks both tracks and the clock; below 0 counts as 0.
    void setSongTime(double time);
    // The instrumental's completion.
    void onSongComplete();
    // Silences the tracks, then ends the song after the player's audio
    // offset (at once when it is 0 or below, or when `endNow`).
    void finishSong(bool endNow = false);
    // Unreached notes cost health, achievements come first, "onEndSong" may
    // veto; then the score is saved and the screen leaves for the chart
    // editor, the next story song, the story menu or free play. Once
    // `transitioning` is set it goes no further than the veto.
    void endSong();

    // --- cut-scenes before and after the song (PlayState/Cutscenes.cpp) ---------
    // Each marks the screen as in a cut-scene and, once over, goes on with
    // startAndEnd: the count-in, or the song end when `endingSong` was set.
    // A record with no lines (or none readable) goes on at once; ignored
    // while a box is open.
    void startDialogue(const rt::Dynamic& dialogueData, const std::optional<std::string>& music = std::nullopt);
    void startNextDialogue();
    void skipDialogue();
    // "videos/<name>.mp4" of the mods, else of the assets; a name that is
    // not there (or would leave those folders) goes on at once.
    void startVideo(const std::string& videoName);
    void startAndEnd();
    // The pixel stage's opening around the older box (null: none).
    void schoolIntro(const rt::Ref<DialogueBox>& textBox);

    // --- key input (PlayState/Input.cpp) -----------------------------------------
    // The lane whose keys hold the code; -1 for none (and for the code -1).
    int32_t getKeyFromEvent(int32_t key) const;
    // Presses are judged as they arrive, against the music's position at
    // the event's stamp, not at the next frame.
    void onKeyPress(platform::KeyboardEvent& event);
    void onKeyRelease(platform::KeyboardEvent& event);
    // Once a frame: held sustain pieces, controller presses, the player's
    // return to idle.
    void keyShit();
    // The music's position when something stamped `stamp` (platform clock,
    // ms) happened: the live position less the time since, at the music's
    // pitch. Without playing music, the music's last time (or the song
    // clock when there is no music).
    static double songPositionAt(double stamp);

    // --- judging, score and rating (PlayState/Judging.cpp) ------------------------
    // Judged against the song clock; a press judges at its own position.
    void popUpScore(Note* note);
    void popUpScoreAt(Note* note, double position);
    void RecalculateRating();

    // --- note hits and misses (PlayState/Hits.cpp) --------------------------------
    void goodNoteHit(Note* note);
    // A hit whose head is rated at `position` rather than the song clock.
    void goodNoteHitAt(Note* note, double position);
    void opponentNoteHit(Note* note);
    void noteMiss(Note* daNote);
    void noteMissPress(int32_t direction = 1);
    void StrumPlayAnim(bool isDad, int32_t id, double time);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);

    // Whether the platform stage's key listeners of this screen are on.
    bool listensToKeys() const noexcept { return keyDownListener_ != 0; }

    // The queue of notes to come as its field is read and written by name.
    rt::Ref<rt::Array> read_unspawnNotes() const { return unspawnNotes.list(); }
    void write_unspawnNotes(rt::Ref<rt::Array> list) { unspawnNotes = std::move(list); }

private:
    // Set-up, split as the stage and HUD code runs it.
    void chooseStage(const std::string& songKey);
    void buildStageProps();
    void layerStage();
    void placeBlammedLightsBackdrop();
    std::string companionName();
    void afterCharacters();
    void buildHudTop();
    void buildHudBottom();
    void buildCreditsCard();
    void readDialogue(const std::string& songKey);
    // The story-mode opening of the song, or the countdown at once.
    void playOpening(const std::string& key);

    // The frame's built-in stage step for "limo", and the mod song's
    // scripted changes (each acts on every frame of its step).
    void updateLimoHenchmen(double elapsed);

    // Presence pieces shared by the death, the pause and the focus changes.
    std::optional<std::string> presenceSmallImage() const;
    std::string presenceState() const;
    void reportPlaying(bool timeLeft);
    // Freezes (false) or thaws (true) the song's timed objects; the
    // scripts' tweens and timers only with `scriptsToo`.
    void setSongTimersActive(bool on, bool scriptsToo);

    // The count-in's pieces and the ways out of a finished song.
    void countdownTick(PxTimer* timer);
    rt::Ref<PxSprite> countdownPicture(const std::string& key, bool smooth, bool hitboxFirst, bool hitboxLast);
    void slideCredits();
    void leaveFor(const rt::Ref<PxState>& menu);
    void finishWeek();
    void nextStorySong();
    // The countdown's tick number, 0 to 4.
    int32_t countdownCounter_ = 0;
    void zenloftyTimeline();

    // Hook dispatches now running inside each other.
    int luaDispatchDepth_ = 0;

    // A camera's effect list (0 game, 1 HUD, 2 other) and the rebuild of its
    // filters from it.
    rt::Ref<rt::Array>& shadersOf(int32_t camera);
    void refreshCameraFilters(int32_t camera);

    // The stage file hides the companion.
    bool hideGirlfriend_ = false;

    // Camera, beats and events, split as they run.
    void zoomTutorialTo(double zoom);
    void stageBeat();
    void pickCityLight();
    Character* animationTarget(const std::string& value, bool trimmed);
    static int32_t changeCharacterRole(const std::string& value);
    void shakeFromEvent(PxCamera* camera, const std::string& value);
    void hey(const std::string& who, const std::string& seconds);
    void blammedLights(const std::string& value);
    void colourTween(Character* character, uint32_t from, uint32_t to);
    void changeCharacter(int32_t role, const std::string& name);

    // A note's index among the members of `notes` (-1: not there).
    int32_t indexInNotes(Note* note) const;
    // Kills a note, splices it out of `notes` and destroys it.
    void removeNote(Note* note);

    void listenToKeys();
    void stopListeningToKeys();

    // Where a lane's keys were held, in music positions, since the last
    // frame: the held pieces are decided from these, not from the frame's
    // view of the keys, so a release between two frames counts where it was
    // made. `downAt` starts the span still open while `keysDown` (the
    // lane's keys down: a lane may have two) is above 0.
    struct LaneHold {
        double downAt = 0;
        int32_t keysDown = 0;
        std::vector<std::pair<double, double>> spans;
    };
    std::array<LaneHold, 4> laneHolds_{};
    void holdDown(int32_t lane, double position);
    void holdUp(int32_t lane, double position);
    void judgeHeldPieces(const bool held[4]);
    // The frame's song time taken from the playing music (PlayState/Update.cpp).
    void followMusic();

    // The platform stage's listeners while the screen is up (0: none). They
    // are taken off by what was added, not by the setting, so a listener can
    // never outlive the screen.
    uint64_t keyDownListener_ = 0;
    uint64_t keyUpListener_ = 0;
    rt::Weak<platform::Stage> listenStage_;
};
