// The play screen's data: statics, construction, registration by name, and
// the small services the set-up and the scripts lean on.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/ui/PxBar.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxTimer.h"
#include "platform/display/Stage.h"
#include "runtime/Relocate.h"
#include "runtime/Trace.h"
#include "source/AchievementObject.h"
#include "source/AttachedSprite.h"
#include "source/BGSprite.h"
#include "source/BackgroundDancer.h"
#include "source/BackgroundGirls.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/DebugLuaText.h"
#include "source/DialogueBox.h"
#include "source/DialogueBoxVelkin.h"
#include "source/HealthIcon.h"
#include "source/ModchartSprite.h"
#include "source/Note.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"
#include "source/TrackerPxText.h"
#include "source/WiggleEffect.h"

#include <algorithm>
#include <vector>

namespace {

// Builds a fresh array on each call, so two play screens never share one: a script that edits its
// dialogue or singAnimations in place leaves the next screen's list as written here. Each literal
// is wrapped in a std::string first, so the entry is held as text rather than as a pointer to
// characters.
rt::Ref<rt::Array> textList(std::initializer_list<const char*> items) {
    auto list = rt::make<rt::Array>();
    for (const char* item : items) list->push(rt::Dynamic(std::string(item)));
    return list;
}

// Returns the rows in ascending order of bound, and that order carries meaning: a scan for the
// first bound above 0.65 passes 0.6 and stops at "Meh" with 0.69. A row inserted out of order,
// with a larger bound ahead of smaller ones, would hide the rows after it from such a scan.
rt::Ref<rt::Array> ratingTable() {
    struct Rating {
        const char* name;
        // Held as a dynamic value so that one column can mix fractions, such as 0.9, with the
        // integer 1, and each reaches the script array in the type it was written with.
        rt::Dynamic bound;
    };
    // The two top bounds are the whole number 1: "Perfect!!" is only reached
    // through the rating's own special case.
    const Rating table[] = {{"What the Fuck!", rt::Dynamic(0.2)}, {"Shit", rt::Dynamic(0.4)},
                            {"Bad", rt::Dynamic(0.5)},            {"Bruh", rt::Dynamic(0.6)},
                            {"Meh", rt::Dynamic(0.69)},           {"Nice", rt::Dynamic(0.7)},
                            {"Good", rt::Dynamic(0.8)},           {"Great", rt::Dynamic(0.9)},
                            {"Sick!", rt::Dynamic(1)},            {"Perfect!!", rt::Dynamic(1)}};
    auto list = rt::make<rt::Array>();
    for (const Rating& r : table) {
        // A new pair for every row, because the outer list stores references: one pair reused
        // across the loop would leave ten entries pointing at the same array.
        auto pair = rt::make<rt::Array>();
        pair->push(rt::Dynamic(std::string(r.name)));
        pair->push(r.bound);
        list->push(rt::Dynamic(pair));
    }
    return list;
}

} // namespace

// Starting values for the whole run of the program. The constructor resets none of these statics,
// so what one song or a script leaves in them is what the next screen finds unless other code
// writes them first. The two anchors are independent numbers, 42 and -278, 320 apart; changing one
// does not move the other.
int32_t PlayState::STRUM_X = 42;
int32_t PlayState::STRUM_X_MIDDLESCROLL = -278;
// Built once, during static initialisation, so ratingTable() may only use what works before main
// has begun. The table is shared by reference: an in-place edit by a script stays after the screen
// that ran the script has gone.
rt::Ref<rt::Array> PlayState::ratingStuff = ratingTable();
std::string PlayState::curStage;
bool PlayState::isPixelStage = false;
rt::Ref<Song> PlayState::SONG;
rt::Weak<PlayState> PlayState::instance;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyWeek = 0;
double PlayState::daPixelZoom = 6;
double PlayState::startOnTime = 0;
// Starts as an empty list rather than null, so its length can be asked before any campaign has
// filled it.
rt::Ref<rt::Array> PlayState::storyPlaylist = rt::make<rt::Array>();
int32_t PlayState::storyDifficulty = 1;
bool PlayState::changedDifficulty = false;
bool PlayState::chartingMode = false;
int32_t PlayState::campaignScore = 0;
int32_t PlayState::campaignMisses = 0;
bool PlayState::seenCutscene = false;
int32_t PlayState::deathCounter = 0;
std::string PlayState::curDiscordPortrait;
bool PlayState::doubleGhostsOn = true;
// Unlike instance, these two are owning references: the point and the object stay alive after the
// screen that made them is destroyed, which is what lets a later screen pick them up. They are
// released only when the static is cleared or overwritten.
rt::Ref<PxPoint> PlayState::prevCamFollow;
rt::Ref<PxObject> PlayState::prevCamFollowPos;

// Lets go of the next `count` notes without moving the ones behind them, so the cost depends on
// the notes leaving and not on the length of the queue. The list must not be null here. The call
// may empty or compact the list before it returns, which shifts every index, so a caller walking
// the open list has to read gap() again afterwards instead of keeping its old position.
void NoteQueue::widenGap(size_t count) {
    std::vector<rt::Dynamic>& items = list_->items;
    // Clamps the request to what is left after the gap. With 10 entries, a gap of 3 and a count of
    // 4, 7 remain and the new end is 7; with a count of 20 the end is 10. The inner min keeps the
    // unsigned subtraction from wrapping round to a huge number should the list have become
    // shorter than the gap.
    const size_t end = gap_ + std::min(count, items.size() - std::min(gap_, items.size()));
    // Overwriting with an empty value drops the queue's reference to each note now, although its
    // slot stays until the gap is closed.
    for (size_t i = gap_; i < end; ++i) items[i] = rt::Dynamic();
    gap_ = end;
    // Nothing is waiting behind the gap, so clearing replaces the compaction. The gap has to go
    // back to 0 with it: a leftover 10 on an emptied list would swallow the first ten entries
    // pushed later.
    if (gap_ >= items.size()) {
        items.clear();
        gap_ = 0;
    } else if (list_->refCount() > 1) {
        // Someone else holds the list itself and reads it past this queue:
        // it must never see the gap.
        closeGap();
    }
}

// Erases the entries from 0 up to the gap, so the first waiting note lands at index 0: with a gap
// of 7 in a list of 10, the old entries 7 to 9 become 0 to 2. It is const because readers call it
// through const accessors, and it tolerates a null list, which the queue can hold after an
// assignment.
void NoteQueue::closeGap() const {
    if (list_) rt::eraseRelocating(list_->items, 0, gap_);
    // Reset only after the erase, which still needs the old value. Left standing, it would make
    // the next read erase that many live notes from the front.
    gap_ = 0;
}

// Creates the maps and lists that scripts and gameplay edit in place, so they exist before
// create() runs. Reference fields not named here start out null, among them the characters, the
// groups, the cameras and the health bar, and code that can run before set-up has to check them.
// useDirectionalCamera is a copy of the setting taken at this moment; changing the setting later
// does not change the field by itself. Members are initialised in their order of declaration,
// whatever order this list has.
PlayState::PlayState()
    : modchartTweens(rt::make<rt::Map>()), modchartSprites(rt::make<rt::Map>()), modchartTimers(rt::make<rt::Map>()),
      modchartSounds(rt::make<rt::Map>()), modchartTexts(rt::make<rt::Map>()), modchartSaves(rt::make<rt::Map>()),
      boyfriendMap(rt::make<rt::Map>()), dadMap(rt::make<rt::Map>()), gfMap(rt::make<rt::Map>()),
      unspawnNotes(rt::make<rt::Array>()), eventNotes(rt::make<rt::Array>()), shaderUpdates(rt::make<rt::Array>()),
      camGameShaders(rt::make<rt::Array>()), camHUDShaders(rt::make<rt::Array>()),
      camOtherShaders(rt::make<rt::Array>()), dialogue(textList({"blah blah blah", "coolswag"})),
      wiggleShit(rt::make<WiggleEffect>()),
      singAnimations(textList({"singLEFT", "singDOWN", "singUP", "singRIGHT"})),
      keysPressed(rt::make<rt::Array>()), luaArray(rt::make<rt::Array>()),
      useDirectionalCamera(ClientPrefs::directionalCam), noteRows(rt::make<rt::Array>()),
      noteTypeMap(rt::make<rt::Map>()), eventPushedMap(rt::make<rt::Map>()), closeLuas(rt::make<rt::Array>()) {
    // Each pass makes its own map, so equal row numbers on different sides stay apart. The maps
    // are keyed by integers because a row is a number, and the list needs exactly these three
    // entries before any note is grouped.
    for (int i = 0; i < 3; ++i) noteRows->push(rt::Dynamic(rt::make<rt::Map>(rt::Map::KeyKind::Int)));
}

// A listener left on the platform stage would call into a destroyed screen, so the listeners come
// off here even if destroy() never ran. This also runs for a screen that never added any, so
// stopListeningToKeys has to cope with having nothing to remove.
PlayState::~PlayState() { stopListeningToKeys(); }

// Static, so it needs no play screen and scripts can call it at any time. It does nothing while
// there is no sound front end or no music. The tween is cancelled through the very reference that
// is then cleared, so the two steps cannot be swapped; clearing it keeps later code from finding a
// finished fade and taking it for a running one.
void PlayState::cancelMusicFadeTween() {
    if (!PxG::sound || !PxG::sound->music) return;
    if (PxG::sound->music->fadeTween) PxG::sound->music->fadeTween->cancel();
    PxG::sound->music->fadeTween = nullptr;
}

// --- characters --------------------------------------------------------------------------------

void PlayState::startCharacterPos(Character* character, bool gfCheck) {
    // Moves the character by its own offset, added to where it already stands. Repeating the call
    // therefore adds the offset again: at y 100 with an offset of 350 the first call gives 450 and
    // a second 800. Only the companion branch starts from a fixed place and so gives the same
    // result each time.
    if (!character) return;
    // A case-sensitive prefix test, so every name beginning with "gf" qualifies, not just "gf"
    // itself. The position is set before the offsets are added below, since setting it afterwards
    // would discard them. GF_X and GF_Y are read at the time of the call: with 400 and 130 and
    // offsets of 10 and -20 the companion ends at 410, 110.
    if (gfCheck && character->curCharacter.starts_with("gf")) {
        character->setPosition(GF_X, GF_Y);
        character->scrollFactor->set(0.95, 0.95);
        character->danceEveryNumBeats = 2;
    }
    const std::vector<double>& at = character->positionArray;
    // An offset list that is empty or has one entry is accepted; the missing part counts as 0 and
    // leaves that axis alone.
    character->set_x(character->x + (at.size() > 0 ? at[0] : 0));
    character->set_y(character->y + (at.size() > 1 ? at[1] : 0));
}

uint32_t PlayState::healthColorOf(const Character* character) {
    // Gives the reference below something to bind to when there is no character, so it must be
    // declared first and live as long. A null character then takes the same path as an empty
    // colour list and comes out black.
    const std::vector<int32_t> none;
    const std::vector<int32_t>& c = character ? character->healthColorArray : none;
    // Guards each index by itself, so a short list is filled up with zeros: {300, -5} gives 300,
    // -5 and 0, which the clamp turns into 255, 0, 0.
    auto at = [&](size_t i) { return i < c.size() ? c[i] : 0; };
    return PxColor::fromRGB(at(0), at(1), at(2)); // clamps each component
}

// Reads the colours of the current dad and boyfriend once, at the call; nothing here keeps the bar
// tied to them, so it has to be called again after either is replaced. Before the bar exists it
// does nothing, and a missing character gives black. The opponent's colour goes first and the
// player's second; swapping them would exchange the two sides of the bar.
void PlayState::reloadHealthBarColors() {
    if (!healthBar) return;
    healthBar->createFilledBar(healthColorOf(dad.get()), healthColorOf(boyfriend.get()));
    healthBar->updateBar();
}

// --- registration ------------------------------------------------------------------------------

namespace {
// The static holds a weak reference, so reading it by name needs this step: lock() yields an
// owning reference, or null once the screen is gone. The caller's reference keeps the screen alive
// for as long as it is held.
rt::Ref<PlayState> readInstance() { return PlayState::instance.lock(); }
// Stores the value weakly, so a script that assigns it does not keep that screen alive. The value
// is handed back as the result of the assignment.
rt::Ref<PlayState> writeInstance(const rt::Ref<PlayState>& value) {
    PlayState::instance = value;
    return value;
}
} // namespace

// Ties each script-visible name to its member. The strings are what scripts look up, so renaming a
// C++ member must leave its string alone, however odd the spelling. A member added to the class
// stays out of this table until it gets a line here.
PX_REGISTER(PlayState, "PlayState") {
    using P = PlayState;
    r.staticField("STRUM_X", &P::STRUM_X);
    r.staticField("STRUM_X_MIDDLESCROLL", &P::STRUM_X_MIDDLESCROLL);
    r.staticField("ratingStuff", &P::ratingStuff);
    r.staticField("curStage", &P::curStage);
    r.staticField("isPixelStage", &P::isPixelStage);
    r.staticField("SONG", &P::SONG);
    // A property with accessors where its neighbours are plain fields, because the weak reference
    // has to be turned into an owning one on each read.
    r.staticProperty("instance", &readInstance, &writeInstance);
    r.staticField("isStoryMode", &P::isStoryMode);
    r.staticField("storyWeek", &P::storyWeek);
    r.staticField("daPixelZoom", &P::daPixelZoom);
    r.staticField("startOnTime", &P::startOnTime);
    r.staticField("storyPlaylist", &P::storyPlaylist);
    r.staticField("storyDifficulty", &P::storyDifficulty);
    r.staticField("changedDifficulty", &P::changedDifficulty);
    r.staticField("chartingMode", &P::chartingMode);
    r.staticField("campaignScore", &P::campaignScore);
    r.staticField("campaignMisses", &P::campaignMisses);
    r.staticField("seenCutscene", &P::seenCutscene);
    r.staticField("deathCounter", &P::deathCounter);
    r.staticField("curDiscordPortrait", &P::curDiscordPortrait);
    r.staticField("doubleGhostsOn", &P::doubleGhostsOn);
    r.staticField("prevCamFollow", &P::prevCamFollow);
    r.staticField("prevCamFollowPos", &P::prevCamFollowPos);
    r.staticMethod("cancelMusicFadeTween", &P::cancelMusicFadeTween);

    r.field("modchartTweens", &P::modchartTweens);
    r.field("modchartSprites", &P::modchartSprites);
    r.field("modchartTimers", &P::modchartTimers);
    r.field("modchartSounds", &P::modchartSounds);
    r.field("modchartTexts", &P::modchartTexts);
    r.field("modchartSaves", &P::modchartSaves);
    r.field("isCameraOnForcedPos", &P::isCameraOnForcedPos);
    r.field("boyfriendMap", &P::boyfriendMap);
    r.field("dadMap", &P::dadMap);
    r.field("gfMap", &P::gfMap);
    r.field("BF_X", &P::BF_X);
    r.field("BF_Y", &P::BF_Y);
    r.field("DAD_X", &P::DAD_X);
    r.field("DAD_Y", &P::DAD_Y);
    r.field("GF_X", &P::GF_X);
    r.field("GF_Y", &P::GF_Y);
    r.field("songSpeedTween", &P::songSpeedTween);
    // Reads take the field directly, hence the null getter, while writes go through set_songSpeed.
    // Registered as a plain field, a script's write would change the number and skip the work the
    // setter does on notes already made.
    r.property("songSpeed", &P::songSpeed, nullptr, &P::set_songSpeed);
    r.field("songSpeedType", &P::songSpeedType);
    r.field("noteKillOffset", &P::noteKillOffset);
    r.field("boyfriendGroup", &P::boyfriendGroup);
    r.field("dadGroup", &P::dadGroup);
    r.field("gfGroup", &P::gfGroup);
    r.field("vocals", &P::vocals);
    // These three are plain references: assigning one swaps the character and runs no setter. For
    // the health bar to take the new character's colour, reloadHealthBarColors has to be called as
    // well.
    r.field("dad", &P::dad);
    r.field("gf", &P::gf);
    r.field("boyfriend", &P::boyfriend);
    r.field("notes", &P::notes);
    // The member is a NoteQueue, not an array reference, so it goes through a pair of accessors.
    // Reading closes any open gap, so a script finds the first waiting note at index 0. Writing
    // replaces the list and sets the gap to 0; an old gap of 5 carried over would drop the first
    // five notes of the new list. While a script keeps the array it read, widenGap closes each gap
    // as it opens.
    r.storedProperty("unspawnNotes", &P::read_unspawnNotes, &P::write_unspawnNotes);
    r.field("eventNotes", &P::eventNotes);
    r.field("strumLine", &P::strumLine);
    r.field("camFollow", &P::camFollow);
    r.field("camFollowPos", &P::camFollowPos);
    r.field("strumLineNotes", &P::strumLineNotes);
    r.field("opponentStrums", &P::opponentStrums);
    r.field("playerStrums", &P::playerStrums);
    r.field("grpNoteSplashes", &P::grpNoteSplashes);
    r.field("camZooming", &P::camZooming);
    r.field("curSong", &P::curSong);
    r.field("gfSpeed", &P::gfSpeed);
    // Shaped like songSpeed: read directly, written through set_health, so a value from a script
    // passes the same check as one from gameplay.
    r.property("health", &P::health, nullptr, &P::set_health);
    r.field("combo", &P::combo);
    r.field("healthBarBG", &P::healthBarBG);
    r.field("healthBar", &P::healthBar);
    r.field("songPercent", &P::songPercent);
    r.field("timeBarBG", &P::timeBarBG);
    r.field("timeBar", &P::timeBar);
    r.field("sicks", &P::sicks);
    r.field("goods", &P::goods);
    r.field("bads", &P::bads);
    r.field("shits", &P::shits);
    r.field("generatedMusic", &P::generatedMusic);
    r.field("endingSong", &P::endingSong);
    r.field("startingSong", &P::startingSong);
    r.field("updateTime", &P::updateTime);
    r.field("shaderUpdates", &P::shaderUpdates);
    r.field("camGameShaders", &P::camGameShaders);
    r.field("camHUDShaders", &P::camHUDShaders);
    r.field("camOtherShaders", &P::camOtherShaders);
    r.field("healthGain", &P::healthGain);
    r.field("healthLoss", &P::healthLoss);
    r.field("instakillOnMiss", &P::instakillOnMiss);
    r.field("cpuControlled", &P::cpuControlled);
    r.field("practiceMode", &P::practiceMode);
    r.field("botplaySine", &P::botplaySine);
    r.field("botplayTxt", &P::botplayTxt);
    r.field("iconP1", &P::iconP1);
    r.field("iconP2", &P::iconP2);
    r.field("camHUD", &P::camHUD);
    r.field("camGame", &P::camGame);
    r.field("camOther", &P::camOther);
    r.field("cameraSpeed", &P::cameraSpeed);
    r.field("dialogue", &P::dialogue);
    r.field("dialogueJson", &P::dialogueJson);
    r.field("halloweenBG", &P::halloweenBG);
    r.field("halloweenWhite", &P::halloweenWhite);
    r.field("phillyCityLights", &P::phillyCityLights);
    r.field("phillyTrain", &P::phillyTrain);
    r.field("blammedLightsBlack", &P::blammedLightsBlack);
    r.field("blammedLightsBlackTween", &P::blammedLightsBlackTween);
    r.field("phillyCityLightsEvent", &P::phillyCityLightsEvent);
    r.field("phillyCityLightsEventTween", &P::phillyCityLightsEventTween);
    r.field("trainSound", &P::trainSound);
    r.field("limoKillingState", &P::limoKillingState);
    r.field("limo", &P::limo);
    r.field("limoMetalPole", &P::limoMetalPole);
    r.field("limoLight", &P::limoLight);
    r.field("limoCorpse", &P::limoCorpse);
    r.field("limoCorpseTwo", &P::limoCorpseTwo);
    r.field("bgLimo", &P::bgLimo);
    r.field("grpLimoParticles", &P::grpLimoParticles);
    r.field("grpLimoDancers", &P::grpLimoDancers);
    r.field("fastCar", &P::fastCar);
    r.field("upperBoppers", &P::upperBoppers);
    r.field("bottomBoppers", &P::bottomBoppers);
    r.field("santa", &P::santa);
    r.field("heyTimer", &P::heyTimer);
    r.field("bgGirls", &P::bgGirls);
    r.field("wiggleShit", &P::wiggleShit);
    r.field("bgGhouls", &P::bgGhouls);
    r.field("songScore", &P::songScore);
    r.field("songHits", &P::songHits);
    r.field("songMisses", &P::songMisses);
    r.field("scoreTxt", &P::scoreTxt);
    r.field("timeTxt", &P::timeTxt);
    r.field("scoreTxtTween", &P::scoreTxtTween);
    r.field("defaultCamZoom", &P::defaultCamZoom);
    r.field("singAnimations", &P::singAnimations);
    r.field("inCutscene", &P::inCutscene);
    r.field("skipCountdown", &P::skipCountdown);
    r.field("songLength", &P::songLength);
    r.field("boyfriendCameraOffset", &P::boyfriendCameraOffset);
    r.field("opponentCameraOffset", &P::opponentCameraOffset);
    r.field("girlfriendCameraOffset", &P::girlfriendCameraOffset);
    r.field("storyDifficultyText", &P::storyDifficultyText);
    r.field("detailsText", &P::detailsText);
    r.field("detailsPausedText", &P::detailsPausedText);
    r.field("keysPressed", &P::keysPressed);
    r.field("boyfriendIdleTime", &P::boyfriendIdleTime);
    r.field("boyfriendIdled", &P::boyfriendIdled);
    r.field("luaArray", &P::luaArray);
    r.field("luaDebugGroup", &P::luaDebugGroup);
    r.field("introSoundsSuffix", &P::introSoundsSuffix);
    r.field("debugKeysChart", &P::debugKeysChart);
    r.field("debugKeysCharacter", &P::debugKeysCharacter);
    // Unlike keysPressed, this list and the two debug key lists above are not made by the
    // constructor, so they read as null until something fills them.
    r.field("keysArray", &P::keysArray);
    r.field("useDirectionalCamera", &P::useDirectionalCamera);
    r.field("focusedCharacter", &P::focusedCharacter);
    r.field("dadGhostTween", &P::dadGhostTween);
    r.field("bfGhostTween", &P::bfGhostTween);
    r.field("dadGhost", &P::dadGhost);
    r.field("bfGhost", &P::bfGhost);
    r.field("noteRows", &P::noteRows);
    r.field("creditTween", &P::creditTween);
    r.field("start_credit", &P::start_credit);
    r.field("creditTitle", &P::creditTitle);
    r.field("descriptionText", &P::descriptionText);
    r.field("zenloftyBG", &P::zenloftyBG);
    r.field("zenloftyBT", &P::zenloftyBT);
    r.field("zenloftyGround", &P::zenloftyGround);
    r.field("zenloftyFG", &P::zenloftyFG);
    r.field("zenloftyRetroBG", &P::zenloftyRetroBG);
    r.field("zenloftyBGevil", &P::zenloftyBGevil);
    r.field("zenloftyCave", &P::zenloftyCave);
    r.field("zenloftyTop1", &P::zenloftyTop1);
    r.field("zenloftyTop2", &P::zenloftyTop2);
    r.field("zenloftyGroundEvil", &P::zenloftyGroundEvil);
    r.field("dialogueCount", &P::dialogueCount);
    r.field("velkinDialogue", &P::velkinDialogue);
    r.field("startTimer", &P::startTimer);
    r.field("finishTimer", &P::finishTimer);
    r.field("countdownReady", &P::countdownReady);
    r.field("countdownSet", &P::countdownSet);
    r.field("countdownGo", &P::countdownGo);
    r.field("previousFrameTime", &P::previousFrameTime);
    r.field("lastReportedPlayheadPosition", &P::lastReportedPlayheadPosition);
    r.field("songTime", &P::songTime);
    r.field("debugNum", &P::debugNum);
    r.field("noteTypeMap", &P::noteTypeMap);
    r.field("eventPushedMap", &P::eventPushedMap);
    r.field("skipArrowStartTween", &P::skipArrowStartTween);
    r.field("paused", &P::paused);
    r.field("startedCountdown", &P::startedCountdown);
    r.field("canPause", &P::canPause);
    r.field("limoSpeed", &P::limoSpeed);
    r.field("isDead", &P::isDead);
    r.field("cameraTwn", &P::cameraTwn);
    r.field("transitioning", &P::transitioning);
    r.field("achievementObj", &P::achievementObj);
    r.field("totalPlayed", &P::totalPlayed);
    r.field("totalNotesHit", &P::totalNotesHit);
    r.field("showCombo", &P::showCombo);
    r.field("showRating", &P::showRating);
    r.field("fastCarCanDrive", &P::fastCarCanDrive);
    r.field("carTimer", &P::carTimer);
    r.field("trainMoving", &P::trainMoving);
    r.field("trainFrameTiming", &P::trainFrameTiming);
    r.field("trainCars", &P::trainCars);
    r.field("trainFinishing", &P::trainFinishing);
    r.field("trainCooldown", &P::trainCooldown);
    r.field("startedMoving", &P::startedMoving);
    r.field("preventLuaRemove", &P::preventLuaRemove);
    r.field("lastStepHit", &P::lastStepHit);
    r.field("lightningStrikeBeat", &P::lightningStrikeBeat);
    r.field("lightningOffset", &P::lightningOffset);
    r.field("lastBeatHit", &P::lastBeatHit);
    r.field("closeLuas", &P::closeLuas);
    r.field("ratingName", &P::ratingName);
    r.field("ratingPercent", &P::ratingPercent);
    // An optional string, where ratingName is a plain one: it starts with no value at all rather
    // than an empty text, so readers have to allow for null.
    r.field("ratingFC", &P::ratingFC);
    r.field("curLight", &P::curLight);
    r.field("curLightEvent", &P::curLightEvent);

    r.method("create", &P::create);
    r.method("destroy", &P::destroy);
    r.method("callOnLuas", &P::callOnLuas);
    r.method("setOnLuas", &P::setOnLuas);
    r.method("removeLua", &P::removeLua);
    r.method("startCharacterLua", &P::startCharacterLua);
    r.method("addTextToDebug", &P::addTextToDebug);
    r.method("addShaderToCamera", &P::addShaderToCamera);
    r.method("removeShaderFromCamera", &P::removeShaderFromCamera);
    r.method("clearShaderFromCamera", &P::clearShaderFromCamera);
    r.method("getControl", &P::getControl);
    r.method("doGhostAnim", &P::doGhostAnim);
    // The braces supply the trailing arguments a script leaves out. C++ default arguments are not
    // part of a member pointer, so they are repeated here and must be kept equal to those in the
    // class declaration: changing only one side would make scripts and C++ callers behave
    // differently.
    r.method("startCharacterPos", &P::startCharacterPos, {rt::Dynamic(false)});
    r.method("reloadHealthBarColors", &P::reloadHealthBarColors);
    r.method("snapCamFollowToPos", &P::snapCamFollowToPos);
    r.method("moveCameraSection", &P::moveCameraSection, {rt::Dynamic(0)});
    r.method("moveCamera", &P::moveCamera);
    r.method("tweenCamIn", &P::tweenCamIn);
    r.method("resyncVocals", &P::resyncVocals);
    r.method("checkEventNote", &P::checkEventNote);
    r.method("triggerEventNote", &P::triggerEventNote);
    r.method("eventPushed", &P::eventPushed);
    r.method("eventNoteEarlyTrigger", &P::eventNoteEarlyTrigger);
    r.method("addCharacterToList", &P::addCharacterToList);
    r.method("fastCarDrive", &P::fastCarDrive);
    r.method("resetFastCar", &P::resetFastCar);
    r.method("trainStart", &P::trainStart);
    r.method("updateTrainPos", &P::updateTrainPos);
    r.method("trainReset", &P::trainReset);
    r.method("lightningStrikeShit", &P::lightningStrikeShit);
    r.method("killHenchmen", &P::killHenchmen);
    r.method("resetLimoKill", &P::resetLimoKill);
    r.method("generateSong", &P::generateSong);
    r.method("generateStaticArrows", &P::generateStaticArrows);
    r.method("clearNotesBefore", &P::clearNotesBefore);
    r.method("KillNotes", &P::KillNotes);
    // Registered as static because the comparison uses only its two arguments, so it can be called
    // without a play screen.
    r.staticMethod("sortByShit", &P::sortByShit);
    r.staticMethod("sortByTime", &P::sortByTime);
    r.method("startCountdown", &P::startCountdown);
    r.method("startSong", &P::startSong);
    r.method("setSongTime", &P::setSongTime);
    r.method("onSongComplete", &P::onSongComplete);
    r.method("finishSong", &P::finishSong, {rt::Dynamic(false)});
    r.method("endSong", &P::endSong);
    // The empty value stands for the missing music name, matching the std::nullopt default of the
    // C++ declaration. spawnNoteSplash below does the same for its null note.
    r.method("startDialogue", &P::startDialogue, {rt::Dynamic()});
    r.method("startNextDialogue", &P::startNextDialogue);
    r.method("skipDialogue", &P::skipDialogue);
    r.method("startVideo", &P::startVideo);
    r.method("startAndEnd", &P::startAndEnd);
    r.method("schoolIntro", &P::schoolIntro);
    r.method("getKeyFromEvent", &P::getKeyFromEvent);
    r.method("keyShit", &P::keyShit);
    r.method("popUpScore", &P::popUpScore);
    r.method("RecalculateRating", &P::RecalculateRating);
    r.method("goodNoteHit", &P::goodNoteHit);
    r.method("opponentNoteHit", &P::opponentNoteHit);
    r.method("noteMiss", &P::noteMiss);
    r.method("noteMissPress", &P::noteMissPress, {rt::Dynamic(1)});
    r.method("StrumPlayAnim", &P::StrumPlayAnim);
    r.method("spawnNoteSplashOnNote", &P::spawnNoteSplashOnNote);
    r.method("spawnNoteSplash", &P::spawnNoteSplash, {rt::Dynamic()});
    r.method("doDeathCheck", &P::doDeathCheck, {rt::Dynamic(false)});
    r.method("openChartEditor", &P::openChartEditor);
    r.method("checkForAchievement", &P::checkForAchievement);
    r.method("startAchievement", &P::startAchievement);
    r.method("achievementEnd", &P::achievementEnd);
}
