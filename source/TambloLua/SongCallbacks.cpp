// Scripts steering the song itself: back to the menu, another chart, a
// dialogue file of the current song, a video cut-scene. Everything that can
// fail (a file that is not JSON, a chart that cannot be read, a difficulty
// without a name) raises before the game is touched, so the script function
// ends and the song goes on as it was. File names are script text: a name
// leaving the mods and assets folders counts as missing.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "runtime/Error.h"
#include "source/CoolUtil.h"
#include "source/CustomFadeTransition.h"
#include "source/DialogueBoxVelkin.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MusicBeatState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"

#include <optional>
#include <string>

namespace tamblolua::cb {

namespace {

rt::Ref<PlayState> play() { return PlayState::instance.lock(); }

// Script text as the game joins it into names: nil is written "null".
std::string joined(const rt::Dynamic& value) { return value.isNull() ? std::string("null") : value.toString(); }

std::string currentSongName() { return PlayState::SONG ? PlayState::SONG->song : std::string(); }

// A file under the game folders named by `key`, on disk or in an asset
// library; a key that would leave them is never there.
bool fileThere(const std::string& key, const std::string& path) {
    if (!Paths::keyStaysInside(key, "startDialogue")) return false;
    if (platform::staysInsideGameFolders(path) && platform::files::exists(path)) return true;
    return platform::assets::exists(path, "TEXT");
}

void pauseSilent(PxSound* sound) {
    if (!sound) return;
    sound->pause();
    sound->set_volume(0);
}

} // namespace

rt::Dynamic exitSong(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (!s) return {};
    if (args[0].asBool()) {
        PxTransitionableState::skipNextTransIn = true;
        PxTransitionableState::skipNextTransOut = true;
    }
    PlayState::cancelMusicFadeTween();
    // The fade covers everything, the HUD and the dialogue included.
    CustomFadeTransition::nextCamera = PxTransitionableState::skipNextTransIn ? nullptr : s->camOther;
    if (PlayState::isStoryMode) MusicBeatState::switchState(rt::make<StoryMenuState>());
    else MusicBeatState::switchState(rt::make<FreeplayState>());
    if (PxG::sound)
        if (Paths::SoundRef menu = Paths::music(std::string("freakyMenu")))
            PxG::sound->playMusic(rt::Dynamic(menu.get()), 1, true);
    PlayState::changedDifficulty = false;
    PlayState::chartingMode = false;
    s->transitioning = true;
    return {};
}

rt::Dynamic loadSong(TambloLua&, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (!s) return {};
    std::string name = args[0].isNull() ? std::string() : args[0].toString();
    if (name.empty()) name = currentSongName();
    // Any value may come: a number is cut toward zero, anything else is no index.
    if (!args[1].isNumber()) throw rt::Error("the difficulty is no number: " + args[1].toString());
    int32_t difficulty = args[1].asInt();
    if (difficulty == -1) difficulty = PlayState::storyDifficulty;
    if (difficulty < 0 || static_cast<size_t>(difficulty) >= CoolUtil::difficulties.size())
        throw rt::Error("there is no difficulty " + std::to_string(difficulty));

    // Raises for a missing or broken chart, and for a name leaving the game
    // folders, before anything is changed.
    rt::Ref<Song> chart = Song::loadFromJson(Highscore::formatSong(name, difficulty), name);
    PlayState::SONG = chart;
    PlayState::storyDifficulty = difficulty;
    s->persistentUpdate = false;
    MusicBeatState::switchState(LoadingState::getNextState(rt::make<PlayState>(), false));
    // Silent at once, while the fade runs.
    if (PxG::sound) pauseSilent(PxG::sound->music.get());
    pauseSilent(s->vocals.get());
    return {};
}

rt::Dynamic startDialogue(TambloLua& host, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (!s) return {};
    const std::string key = "data/" + Paths::formatToSongPath(currentSongName()) + "/" + joined(args[0]) + ".json";
    std::string path = Paths::modFolders(key);
    if (!platform::staysInsideGameFolders(path) || !platform::files::exists(path))
        path = Paths::getPath(key, std::string("TEXT"));
    host.luaTrace("Trying to load dialogue: " + path);
    if (!fileThere(key, path)) {
        host.luaTrace("Dialogue file not found");
        s->startAndEnd();
        return {};
    }
    // A file that is not JSON raises here, before the song is touched.
    const rt::Dynamic dialogue = DialogueBoxVelkin::parseDialogue(path);
    const rt::Array* lines = dialogue.field("dialogue").asArray();
    if (!lines || lines->length() == 0) {
        host.luaTrace("Your dialogue file is badly formatted!");
        return {};
    }
    std::optional<std::string> music;
    if (!args[1].isNull()) music = args[1].toString();
    s->startDialogue(dialogue, music);
    host.luaTrace("Successfully loaded dialogue");
    return {};
}

rt::Dynamic startVideo(TambloLua& host, rt::Args args) {
    rt::Ref<PlayState> s = play();
    if (!s) return {};
    const std::string name = joined(args[0]);
    // The same confined lookup the screen plays from: the current mod's
    // videos, the shared mod folder's, then the game's own.
    if (Paths::findScriptFile("videos/" + name + "." + Paths::VIDEO_EXT).empty()) {
        host.luaTrace("Video file not found: " + name);
        return {};
    }
    s->startVideo(name);
    return {};
}

} // namespace tamblolua::cb
