// Scripts are outside text too: whatever a script hands a callback, the
// callback traces, answers, or raises a Lua error in the script; it never
// ends the game. The calls run in one script on a running play screen over
// the generated content (a private mods/ folder beside it); a screen a call
// left (a switch to the menus or to a new chart) is replaced by a new one.
//
// Input, read byte by byte until it runs out (at most 16 calls):
//   call  := row argc value*      row: index into the callback table (mod
//                                 its size); argc: count mod 7
//   value := tag (mod 9) then  0 nil | 1 flag byte | 2 int8 | 3 special
//            number (NaN, ±inf, ±1e300, ...) | 4 eight bytes of a double |
//            5 a word of the game (index byte) | 6 length (mod 24) and
//            bytes | 7 count (mod 4) and values, every second one under a
//            word key | 8 a function
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/CustomFadeTransition.h"
#include "source/MusicBeatState.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/TambloLua.h"

// The screen before the first play screen.
class FuzzLobby : public MusicBeatState {
    PX_CLASS(FuzzLobby, MusicBeatState)
};
PX_REGISTER(FuzzLobby, "fuzz.FuzzLobby") {}

namespace {

const char* const kWords[] = {
    "", "spr", "txt", "snd", "sv", "tm", "tw", "tutorial", "Tutorial", "fuzz", "broken", "empty", "dad", "bf", "gf",
    "girlfriend", "opponent", "boyfriend", "hud", "camHUD", "camGame", "other", "game", "playerStrums",
    "opponentStrums", "notes", "unspawnNotes", "strumLineNotes", "x", "y", "alpha", "scale.x", "boyfriend.x",
    "camHUD.zoom", "Conductor", "songPosition", "PlayState", "SONG.song", "ClientPrefs", "downScroll", "menuBG",
    "NOTE_assets", "purple", "left", "right", "space", "accept", "FF0000", "0x", "0xFF00FF00", "linear", "quadOut",
    "elasticInOut", "cancelMenu", "freakyMenu", "tea-time", "../", "../../outside", "/etc/passwd", "a/../../b",
    "data/introText.txt", "scripts/none", "Hey!", "Change Character", "Camera Follow Pos", "1,2,3", "0x10, x",
    "texture", "packer", "sparrow", "pixel.otf", "vcr.ttf", "fuzz_save", "a.b.c", "members", "length", "1e300",
    "add", "multiply", "xy", "true", "nil", "\xff\xfe", "%s%n", "spr.scale", "velkinenginemods"};

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

// Lua text for bytes: every byte escaped, so anything the input holds is a
// plain string.
std::string luaString(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%u", c);
        out += escape;
    }
    return out + "\"";
}

std::string number(double v) {
    if (v != v) return "(0/0)";
    if (v == 1.0 / 0.0) return "(1/0)";
    if (v == -1.0 / 0.0) return "(-1/0)";
    char text[40];
    std::snprintf(text, sizeof text, "(%.17g)", v);
    return text;
}

std::string value(Input& in, int depth) {
    switch (in.byte() % 9) {
    case 0: return "nil";
    case 1: return in.byte() & 1 ? "true" : "false";
    case 2: return number(static_cast<int8_t>(in.byte()));
    case 3: {
        const double specials[] = {0.0 / 0.0, 1.0 / 0.0, -1.0 / 0.0, 1e300, -1e300, 0.5, -1, 2147483648.0,
                                   -2147483649.0, 9007199254740993.0, 4294967296.0, 1e-300};
        return number(specials[in.byte() % (sizeof specials / sizeof specials[0])]);
    }
    case 4: {
        uint8_t bytes[8] = {};
        for (uint8_t& b : bytes) b = in.byte();
        double v;
        std::memcpy(&v, bytes, sizeof v);
        return number(v);
    }
    case 5: return luaString(kWords[in.byte() % (sizeof kWords / sizeof kWords[0])]);
    case 6: {
        std::string bytes;
        for (int n = in.byte() % 24; n > 0 && in.more(); --n) bytes += static_cast<char>(in.byte());
        return luaString(bytes);
    }
    case 7: {
        if (depth > 2) return "{}";
        std::string table = "{";
        for (int n = in.byte() % 4, i = 0; i < n; ++i) {
            if (i % 2) table += "[" + luaString(kWords[in.byte() % (sizeof kWords / sizeof kWords[0])]) + "] = ";
            table += value(in, depth + 1) + ", ";
        }
        return table + "}";
    }
    default: return "function() return 1 end";
    }
}

void ignoreAlert(const std::string&, const std::string&) {}

// A game folder of its own: the build's content linked in, mods/ private.
void makeGameFolder() {
    const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tamblo_script_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "mods/data/tutorial");
    for (const char* linked : {"assets", "manifest"})
        std::filesystem::create_directory_symlink(bin / linked, dir / linked);
    std::ofstream(dir / "mods/data/tutorial/fuzz.json") << R"({"dialogue": [{"portrait": "bf", "text": "hi"}]})";
    std::ofstream(dir / "mods/data/tutorial/empty.json") << R"({"dialogue": []})";
    std::ofstream(dir / "mods/data/tutorial/broken.json") << R"({"dialogue": [)";
    std::filesystem::current_path(dir);
    static const std::filesystem::path* folder = new std::filesystem::path(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path(folder->parent_path(), ec);
        std::filesystem::remove_all(*folder, ec);
    });
}

class World {
public:
    World() {
        makeGameFolder();
        rt::setMessageBoxHandler(&ignoreAlert);
        PxG::staticInit();
        PxG::signals = rt::make<SignalFrontEnd>();
        PxG::inputs = rt::make<InputFrontEnd>();
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxG::save = rt::make<PxSave>();
        for (const char* name : {"default", "shared", "songs", "videos"}) platform::assets::loadLibrary(name, "./");
        ClientPrefs::staticInit();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        // The screen-effect callbacks are bound only with shaders on.
        ClientPrefs::shaders = true;
        clock_ = std::make_shared<platform::ManualClock>();
        platform::setClock(clock_);
        platform::audio::openSilent();
        stage_ = rt::make<platform::Stage>(1280, 720, 0xFF000000);
        PxTransitionableState::skipNextTransOut = true;
        game_ = rt::make<PxGame>(1280, 720, &FuzzLobby::staticClass(), 60, 60, true);
        game_->getTimer = [this]() { return now_; };
        stage_->addChild(game_);
        frame();
    }

    void frame() {
        now_ += 17;
        clock_->advance(17);
        platform::audio::pump();
        stage_->enterFrame();
    }

    // The script that makes the calls, on a play screen that is current and
    // not on its way out.
    TambloLua* runner() {
        auto* screen = dynamic_cast<PlayState*>(game_->_state.get());
        if (!screen || screen->transitioning || screen != PlayState::instance.get()) {
            runner_ = nullptr;
            PlayState::SONG = nullptr;
            CustomFadeTransition::finishCallback = nullptr;
            PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
            PxG::switchState(rt::make<PlayState>());
            frame();
            screen = dynamic_cast<PlayState*>(game_->_state.get());
            if (!screen) return nullptr;
        }
        if (!runner_ || !runner_->lua || runner_->gonnaClose) {
            std::ofstream("mods/runner.lua") << "luaDebugMode = true\n"
                                                "function run(code) assert(loadstring(code))() end\n";
            runner_ = rt::make<TambloLua>("mods/runner.lua");
            screen->luaArray->push(rt::Dynamic(runner_));
        }
        return runner_.get();
    }

private:
    int now_ = 1000;
    std::shared_ptr<platform::ManualClock> clock_;
    rt::Ref<platform::Stage> stage_;
    rt::Ref<PxGame> game_;
    rt::Ref<TambloLua> runner_;
};

World& world() {
    static World* made = [] {
        World* w = nullptr;
        fuzz::useOwnDataFolder("script_callbacks", [&] { w = new World(); });
        return w;
    }();
    return *made;
}

} // namespace

// The game and its first play screen take seconds to make: that is done
// before the first input, so it is not charged to that input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    world().runner();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    const auto& rows = TambloLua::callbacks();
    Input in{data, size};
    for (int calls = 0; calls < 16 && in.more(); ++calls) {
        const char* name = rows[in.byte() % rows.size()].name;
        std::string code = std::string("pcall(") + name;
        for (int n = in.byte() % 7; n > 0; --n) code += ", " + value(in, 0);
        code += ")";
        TambloLua* runner = w.runner();
        if (!runner) break;
        auto args = rt::make<rt::Array>();
        args->push(rt::Dynamic(code));
        runner->call("run", args);
        w.frame();
    }
    w.frame();
    return 0;
}
