#pragma once
// Fuzz targets that run the game itself: a game folder of their own in the
// temporary directory (the build's generated content linked in, mods/ and
// the save folder private), the game on a manual clock, and screens
// switched to directly. Nothing is traced and no message box opens.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "FuzzDataFolder.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "platform/app/Clock.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/Audio.h"
#include "platform/display/Stage.h"
#include "runtime/EntryGuard.h"
#include "source/ClientPrefs.h"
#include "source/CustomFadeTransition.h"
#include "source/MusicBeatState.h"
#include "source/PlayState.h"
#include "source/Song.h"

namespace playfuzz {

inline void ignoreAlert(const std::string&, const std::string&) {}

// Writes bytes as `file` under the game folder (the current folder).
inline void writeFile(const std::filesystem::path& file, const void* data, size_t size) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

class Game {
public:
    // `first` is the screen the game starts on.
    explicit Game(const char* name, const rt::ClassInfo& first = MusicBeatState::staticClass()) {
        fuzz::useOwnDataFolder(name, [&] { makeFolder(name); });
        rt::setMessageBoxHandler(&ignoreAlert);
        PxG::signals = rt::make<SignalFrontEnd>();
        PxG::inputs = rt::make<InputFrontEnd>();
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxG::save = rt::make<PxSave>();
        for (const char* library : {"default", "shared", "songs", "videos"})
            platform::assets::loadLibrary(library, "./");
        ClientPrefs::staticInit();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        clock_ = std::make_shared<platform::ManualClock>();
        platform::setClock(clock_);
        platform::audio::openSilent();
        stage_ = rt::make<platform::Stage>(1280, 720, 0xFF000000);
        PxTransitionableState::skipNextTransOut = true;
        game_ = rt::make<PxGame>(1280, 720, &first, 60, 60, true);
        game_->getTimer = [this]() { return now_; };
        stage_->addChild(game_);
        frame();
    }

    // One frame `ms` milliseconds after the last.
    void frame(int ms = 17) {
        advance(ms);
        platform::audio::pump();
        stage_->enterFrame();
    }
    // The game's and the platform's clocks `ms` later, as a frame starts.
    void advance(int ms) {
        now_ += ms;
        clock_->advance(ms);
    }

    // Switches to `screen` at once (no fades) and runs one frame.
    void show(const rt::Ref<PxState>& screen) {
        CustomFadeTransition::finishCallback = nullptr;
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(screen);
        frame();
    }

    // A new play screen on `chart`, played by the bot; null when the chart
    // did not make one current.
    PlayState* play(const rt::Ref<Song>& chart) {
        PlayState::SONG = chart;
        PlayState::isStoryMode = false;
        ClientPrefs::gameplaySettings->set(rt::Dynamic("botplay"), rt::Dynamic(true));
        show(rt::make<PlayState>());
        auto* screen = dynamic_cast<PlayState*>(game_->_state.get());
        return screen && screen == PlayState::instance.get() ? screen : nullptr;
    }

    // A blank chart of one section, the play screen's usual companions.
    static rt::Ref<Song> blankChart() {
        return Song::parseJSONshit(R"({"song": {"song": "Fuzz", "bpm": 120, "speed": 1, "needsVoices": false,
            "player1": "bf", "player2": "dad", "gfVersion": "gf", "events": [],
            "notes": [{"sectionNotes": [[1500, 0, 0], [1800, 5, 400]], "mustHitSection": true}]}})");
    }

    PxState* screen() const { return game_->_state.get(); }
    const platform::Stage& stage() const { return *stage_; }
    // For events dispatched as the window would (keys).
    platform::Stage& stage() { return *stage_; }

private:
    static void makeFolder(const char* name) {
        const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("tamblo_" + std::string(name) + "_game_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "mods");
        for (const char* linked : {"assets", "manifest"})
            std::filesystem::create_directory_symlink(bin / linked, dir / linked);
        std::filesystem::current_path(dir);
        static const std::filesystem::path* folder = new std::filesystem::path(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::current_path(folder->parent_path(), ec);
            std::filesystem::remove_all(*folder, ec);
        });
    }

    int now_ = 1000;
    std::shared_ptr<platform::ManualClock> clock_;
    rt::Ref<platform::Stage> stage_;
    rt::Ref<PxGame> game_;
};

} // namespace playfuzz
