#pragma once
// A running game over the generated content, on a headless stage with a
// clock moved by hand, into which a test brings a play screen: settings,
// key bindings and the play screen's statics start from their defaults and
// are put back afterwards. Stage files a test needs are written under
// mods/stages/ of the test's own game root (a copy of the build's bin/).
#include "GeneratedContent.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "platform/display/Stage.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/CustomFadeTransition.h"
#include "source/MusicBeatState.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

// The screen the game shows before the play screen comes.
class PlayLobby : public MusicBeatState {
    PX_CLASS(PlayLobby, MusicBeatState)
};

namespace playtest {

inline std::vector<std::string>& traces() {
    static std::vector<std::string> lines;
    return lines;
}

class PlayWorld {
public:
    void setUp() {
        PxG::staticInit();
        PxG::signals = rt::make<SignalFrontEnd>();
        PxG::inputs = rt::make<InputFrontEnd>();
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxG::save = rt::make<PxSave>();
        PxG::mouse = nullptr;
        savedFixed_ = PxG::fixedTimestep;
        for (const char* name : contenttest::kLibraries) saved_.emplace_back(name, platform::assets::getLibrary(name));
        for (const char* name : contenttest::kLibraries) platform::assets::loadLibrary(name, "./");
        contenttest::ContentWorld::resetPaths();
        resetStatics();
        traces().clear();
        rt::setTraceSink([](std::string_view line) { traces().emplace_back(line); });

        stage = rt::make<platform::Stage>(1280, 720, 0xFF000000);
        PxTransitionableState::skipNextTransOut = true;
        game = rt::make<PxGame>(1280, 720, &PlayLobby::staticClass(), 60, 60, true);
        game->getTimer = [this]() { return now; };
        stage->addChild(game);
        frame(17);
    }

    void tearDown() {
        if (game && game->_state) game->_state->destroy();
        stage->removeChildren();
        game = nullptr;
        PxG::game = nullptr;
        stage = nullptr;
        rt::setTraceSink(nullptr);
        for (const std::filesystem::path& file : written_) std::filesystem::remove(file);
        resetStatics();
        PxCamera::_defaultCameras = nullptr;
        contenttest::ContentWorld::resetPaths();
        for (auto& [name, library] : saved_) {
            if (library) platform::assets::registerLibrary(name, library);
            else platform::assets::unregisterLibrary(name);
        }
        saved_.clear();
        PxG::fixedTimestep = savedFixed_;
    }

    void frame(int ms) {
        now += ms;
        stage->enterFrame();
    }

    // The play screen made current by the game, its set-up run; `before`
    // sees the screen ahead of its set-up (to attach a script host that
    // hears set-up's hooks).
    rt::Ref<PlayState> play(const std::function<void(PlayState&)>& before = nullptr) {
        auto screen = rt::make<PlayState>();
        if (before) before(*screen);
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(screen);
        frame(17);
        return screen;
    }

    // A chart made in code for `song` on `stage` (none: the song's own).
    static rt::Ref<Song> chart(const std::string& song, const std::optional<std::string>& stage = std::nullopt) {
        auto made = rt::make<Song>(song, rt::make<rt::Array>(), 120);
        made->stage = stage;
        return made;
    }

    // mods/stages/<name>.json with `text`, removed after the test.
    void writeStage(const std::string& name, const std::string& text) {
        const std::filesystem::path path = "mods/stages/" + name + ".json";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        written_.push_back(path);
    }

    static bool traced(const std::string& part) {
        for (const std::string& line : traces())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    int now = 1000;
    rt::Ref<platform::Stage> stage;
    rt::Ref<PxGame> game;

private:
    static void resetStatics() {
        ClientPrefs::staticInit();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        PlayState::SONG = nullptr;
        CoolUtil::difficulties = CoolUtil::defaultDifficulties;
        PlayState::STRUM_X = 42;
        PlayState::STRUM_X_MIDDLESCROLL = -278;
        PlayState::isStoryMode = false;
        PlayState::seenCutscene = false;
        PlayState::storyDifficulty = 1;
        PlayState::doubleGhostsOn = true;
        PlayState::prevCamFollow = nullptr;
        PlayState::prevCamFollowPos = nullptr;
        PlayState::curStage.clear();
        PlayState::isPixelStage = false;
        CustomFadeTransition::nextCamera = nullptr;
        CustomFadeTransition::finishCallback = nullptr;
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = false;
        Conductor::songPosition = 0;
    }

    bool savedFixed_ = true;
    std::vector<std::pair<std::string, std::shared_ptr<platform::AssetLibrary>>> saved_;
    std::vector<std::filesystem::path> written_;
};

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override { world.setUp(); }
    void TearDown() override { world.tearDown(); }

    PlayWorld world;
};

} // namespace playtest
