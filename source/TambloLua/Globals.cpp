// The globals every script finds from its onCreate on, in the order they are
// set (a script watching its globals table sees this order).
#include "source/TambloLua.h"
#include "source/TambloLua/LuaValues.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "runtime/Text.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/MainMenuState.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/WeekData.h"

#include <optional>
#include <utility>

namespace {

// An index outside the list, negative ones included, gives null instead of reading past the end:
// with three entries, 2 gives the last one and 3 or -1 gives null.
template <class T>
rt::Dynamic entryOf(const std::vector<T>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
    return rt::Dynamic(list[static_cast<size_t>(index)]);
}

// An absent text stays null, so a script can tell it from an empty one.
rt::Dynamic optionalText(const std::optional<std::string>& text) { return text ? rt::Dynamic(*text) : rt::Dynamic(); }

} // namespace

// 0 while there is no sound front end or no music on it, so songLength can be asked for before the
// music exists.
double tamblolua::musicLength() {
    if (!PxG::sound || !PxG::sound->music) return 0;
    return PxG::sound->music->get_length();
}

// Only builds the list; publishGlobals hands it on. Each value is read at the moment of the call,
// so a later change to a preference, the chart or the play screen does not reach a list already
// built. The order of the entries is the order scripts see, so a new entry's place matters.
std::vector<std::pair<std::string, rt::Dynamic>> TambloLua::startGlobals() {
    const Song* song = PlayState::SONG.get();
    rt::Ref<PlayState> play = PlayState::instance.lock();
    // Chart fields and play fields read as nil when there is no chart or no
    // play screen (a script host made outside gameplay).
    auto chart = [&](auto member) -> rt::Dynamic { return song ? rt::Dynamic(song->*member) : rt::Dynamic(); };
    // Taking a pointer to member lets one lambda serve number and flag fields alike. The field is
    // read only when there is a play screen, and `play` holds that screen until the list is done.
    auto field = [&](auto member) -> rt::Dynamic { return play ? rt::Dynamic(play.get()->*member) : rt::Dynamic(); };

    // Entries given as a plain 0, false or "" are starting values, not readings of the game.
    // `require` and `os` are set to false, which replaces whatever the state held under those
    // names, so a script that then calls os.time() gets a Lua error. An out-of-range
    // storyDifficulty still shows in `difficulty` while `difficultyName` is nil; `weekRaw` and
    // `week` pair up the same way.
    std::vector<std::pair<std::string, rt::Dynamic>> globals = {
        {"Function_Stop", rt::Dynamic(Function_Stop)},
        {"Function_Continue", rt::Dynamic(Function_Continue)},
        {"luaDebugMode", rt::Dynamic(false)},
        {"luaDeprecatedWarnings", rt::Dynamic(true)},
        {"inChartEditor", rt::Dynamic(false)},
        {"curBpm", rt::Dynamic(Conductor::bpm)},
        {"bpm", chart(&Song::bpm)},
        {"scrollSpeed", chart(&Song::speed)},
        {"crochet", rt::Dynamic(Conductor::crochet)},
        {"stepCrochet", rt::Dynamic(Conductor::stepCrochet)},
        {"songLength", rt::Dynamic(tamblolua::musicLength())},
        {"songName", chart(&Song::song)},
        {"startedCountdown", rt::Dynamic(false)},
        {"isStoryMode", rt::Dynamic(PlayState::isStoryMode)},
        {"difficulty", rt::Dynamic(PlayState::storyDifficulty)},
        {"difficultyName", entryOf(CoolUtil::difficulties, PlayState::storyDifficulty)},
        {"weekRaw", rt::Dynamic(PlayState::storyWeek)},
        {"week", entryOf(WeekData::weeksList, PlayState::storyWeek)},
        {"seenCutscene", rt::Dynamic(PlayState::seenCutscene)},
        {"require", rt::Dynamic(false)},
        {"os", rt::Dynamic(false)},
        {"cameraX", rt::Dynamic(0)},
        {"cameraY", rt::Dynamic(0)},
        {"screenWidth", rt::Dynamic(PxG::width)},
        {"screenHeight", rt::Dynamic(PxG::height)},
        {"curBeat", rt::Dynamic(0)},
        {"curStep", rt::Dynamic(0)},
        {"score", rt::Dynamic(0)},
        {"misses", rt::Dynamic(0)},
        {"hits", rt::Dynamic(0)},
        {"rating", rt::Dynamic(0)},
        {"ratingName", rt::Dynamic("")},
        {"ratingFC", rt::Dynamic("")},
        {"version", rt::Dynamic(rt::trim(MainMenuState::velkinEngineVersion))},
        {"inGameOver", rt::Dynamic(false)},
        {"mustHitSection", rt::Dynamic(false)},
        {"altAnim", rt::Dynamic(false)},
        {"gfSection", rt::Dynamic(false)},
        {"healthGainMult", field(&PlayState::healthGain)},
        {"healthLossMult", field(&PlayState::healthLoss)},
        {"instakillOnMiss", field(&PlayState::instakillOnMiss)},
        {"botPlay", field(&PlayState::cpuControlled)},
        {"practice", field(&PlayState::practiceMode)},
    };
    // Sixteen entries, grouped by number and not by name: defaultPlayerStrumX0,
    // defaultPlayerStrumY0, defaultOpponentStrumX0, defaultOpponentStrumY0, then the same four
    // ending in 1, up to 3.
    for (int i = 0; i < 4; ++i)
        for (const char* strum :
             {"defaultPlayerStrumX", "defaultPlayerStrumY", "defaultOpponentStrumX", "defaultOpponentStrumY"})
            globals.emplace_back(strum + std::to_string(i), rt::Dynamic(0));
    // Kept apart from the first list because these come after the strum entries. gfName needs its
    // own test: player3 is optional, so it is nil both without a chart and with a chart that names
    // no third character.
    const std::pair<std::string, rt::Dynamic> rest[] = {
        {"defaultBoyfriendX", field(&PlayState::BF_X)},
        {"defaultBoyfriendY", field(&PlayState::BF_Y)},
        {"defaultOpponentX", field(&PlayState::DAD_X)},
        {"defaultOpponentY", field(&PlayState::DAD_Y)},
        {"defaultGirlfriendX", field(&PlayState::GF_X)},
        {"defaultGirlfriendY", field(&PlayState::GF_Y)},
        {"boyfriendName", chart(&Song::player1)},
        {"dadName", chart(&Song::player2)},
        {"gfName", song ? optionalText(song->player3) : rt::Dynamic()},
        {"downscroll", rt::Dynamic(ClientPrefs::downScroll)},
        {"middlescroll", rt::Dynamic(ClientPrefs::middleScroll)},
        {"framerate", rt::Dynamic(ClientPrefs::framerate)},
        {"ghostTapping", rt::Dynamic(ClientPrefs::ghostTapping)},
        {"hideHud", rt::Dynamic(ClientPrefs::hideHud)},
        {"timeBarType", rt::Dynamic(ClientPrefs::timeBarType)},
        {"scoreZoom", rt::Dynamic(ClientPrefs::scoreZoom)},
        {"cameraZoomOnBeat", rt::Dynamic(ClientPrefs::camZooms)},
        {"flashingLights", rt::Dynamic(ClientPrefs::flashing)},
        {"noteOffset", rt::Dynamic(ClientPrefs::noteOffset)},
        {"healthBarAlpha", rt::Dynamic(ClientPrefs::healthBarAlpha)},
        {"noResetButton", rt::Dynamic(ClientPrefs::noReset)},
        {"lowQuality", rt::Dynamic(ClientPrefs::lowQuality)},
        {"buildTarget", rt::Dynamic("windows")},
    };
    // Appended one at a time from the front, which keeps the order written above.
    for (const auto& g : rest) globals.push_back(g);
    return globals;
}

// Builds the list afresh at each call, so a second call on a running script would put score,
// misses, curBeat and the other starting values back over newer ones.
void TambloLua::publishGlobals() {
    publish(startGlobals());
}
