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
#include <fstream>
#include <string>

#include "PlayFuzz.h"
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

// The game in a folder of its own, on the screen that starts no play
// screen; the script's dialogue files are in its mods folder.
class World {
public:
    World() : game_("script_callbacks", FuzzLobby::staticClass()) {
        // The screen-effect callbacks are bound only with shaders on.
        ClientPrefs::shaders = true;
        playfuzz::writeFile("mods/data/tutorial/fuzz.json", kDialogue, sizeof kDialogue - 1);
        playfuzz::writeFile("mods/data/tutorial/empty.json", kEmpty, sizeof kEmpty - 1);
        playfuzz::writeFile("mods/data/tutorial/broken.json", kBroken, sizeof kBroken - 1);
    }

    void frame() { game_.frame(); }

    // The script that makes the calls, on a play screen that is current and
    // not on its way out.
    TambloLua* runner() {
        auto* screen = dynamic_cast<PlayState*>(game_.screen());
        if (!screen || screen->transitioning || screen != PlayState::instance.get()) {
            runner_ = nullptr;
            PlayState::SONG = nullptr;
            CustomFadeTransition::finishCallback = nullptr;
            PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
            PxG::switchState(rt::make<PlayState>());
            frame();
            screen = dynamic_cast<PlayState*>(game_.screen());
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
    static constexpr char kDialogue[] = R"({"dialogue": [{"portrait": "bf", "text": "hi"}]})";
    static constexpr char kEmpty[] = R"({"dialogue": []})";
    static constexpr char kBroken[] = R"({"dialogue": [)";
    playfuzz::Game game_;
    rt::Ref<TambloLua> runner_;
};

World& world() {
    static World* made = new World();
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
