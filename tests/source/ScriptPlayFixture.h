#pragma once
// Lua against a running play screen over the generated content: a probe
// script whose eval and exec run any Lua text and which logs, in order, the
// completion hooks every script receives (tween, timer and sound ends);
// scripts written under mods/scripts/ (removed afterwards); script sprites
// and texts put under tags by hand; and the diagnostics lines the screen
// shows. The base is the play world with or without sound.
#include "AudiblePlayFixture.h"
#include "PlayFixture.h"

#include "runtime/EntryGuard.h"
#include "source/DebugLuaText.h"
#include "source/ModchartSprite.h"
#include "source/ModchartText.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TambloLua.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace playtest {

inline void ignoreScriptAlert(const std::string&, const std::string&) {}

template <class Base>
class ScriptPlay : public Base {
protected:
    // The probe's hooks note "tween <tag>", "timer <tag> <loops> <left>" and
    // "sound <tag>"; logged() hands the notes over, joined by ",", and clears them.
    static constexpr const char* kProbe = R"(
        heard = {}
        function note(text) heard[#heard + 1] = text end
        function logged() local all = table.concat(heard, ','); heard = {}; return all end
        function eval(code) return assert(loadstring('return ' .. code))() end
        function exec(code) assert(loadstring(code))() end
        function onTweenCompleted(tag) note('tween ' .. tag) end
        function onTimerCompleted(tag, loops, left) note('timer ' .. tag .. ' ' .. loops .. ' ' .. left) end
        function onSoundFinished(tag) note('sound ' .. tag) end
    )";

    void SetUp() override {
        Base::SetUp();
        rt::setMessageBoxHandler(&ignoreScriptAlert);
        s = this->world.play(beforeSetUp);
        host = start("probe", kProbe);
        ASSERT_TRUE(host->lua);
    }
    void TearDown() override {
        for (const std::filesystem::path& file : written_) std::filesystem::remove(file);
        // The folder made above the game folder goes too, when nothing else is in it.
        std::error_code ignored;
        std::filesystem::remove("../scripts", ignored);
        Paths::currentModDirectory.clear();
        rt::setMessageBoxHandler(nullptr);
        host = nullptr;
        s = nullptr;
        Base::TearDown();
    }

    // A file the test writes, removed afterwards.
    std::string write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        written_.emplace_back(path);
        return path;
    }
    // A script at mods/scripts/<name>_<test>.lua of the test's own game
    // root, started and listed on the screen.
    rt::Ref<TambloLua> start(const std::string& name, const std::string& text) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string file = "mods/scripts/" + name + "_" + test->test_suite_name() + "_" + test->name() + ".lua";
        auto made = rt::make<TambloLua>(write(file, text));
        s->luaArray->push(rt::Dynamic(made));
        return made;
    }

    static rt::Ref<rt::Array> codeArg(const std::string& code) {
        return rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(code)});
    }
    rt::Dynamic eval(const std::string& code) { return host->call("eval", codeArg(code)); }
    void exec(const std::string& code) { host->call("exec", codeArg(code)); }
    std::string logged() { return host->call("logged", rt::make<rt::Array>()).toString(); }

    // n frames of ms each (with sound, the audio is mixed up to each frame first).
    void frames(int n, int ms = 17) {
        for (int i = 0; i < n; ++i) {
            if constexpr (std::is_base_of_v<AudiblePlayTest, Base>) Base::frame(ms);
            else this->world.frame(ms);
        }
    }

    rt::Ref<ModchartSprite> tagSprite(const std::string& tag, double x, double y) {
        auto sprite = rt::make<ModchartSprite>(x, y);
        s->modchartSprites->set(rt::Dynamic(tag), rt::Dynamic(sprite));
        return sprite;
    }
    rt::Ref<ModchartText> tagText(const std::string& tag, double x, const std::string& text) {
        auto made = rt::make<ModchartText>(x, 0, text, 0);
        s->modchartTexts->set(rt::Dynamic(tag), rt::Dynamic(made));
        return made;
    }

    // The texts on screen in the script diagnostics, newest first.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < s->luaDebugGroup->length; ++i)
            if (DebugLuaText* line = s->luaDebugGroup->member(i); line && line->alive) out.push_back(line->text);
        return out;
    }
    bool showing(const std::string& text) const {
        for (const std::string& line : shown())
            if (line == text) return true;
        return false;
    }

    // Set before SetUp runs, it sees the screen ahead of its set-up.
    std::function<void(PlayState&)> beforeSetUp;
    rt::Ref<PlayState> s;
    rt::Ref<TambloLua> host;

private:
    std::vector<std::filesystem::path> written_;
};

// Classes rather than aliases, so tests can name them to reach set-up and
// tear-down. The silent play screen most script tests use:
class ScriptPlayTest : public ScriptPlay<PlayTest> {};
// The same with sound mixed, for tests that listen to what scripts play.
class AudibleScriptPlayTest : public ScriptPlay<AudiblePlayTest> {};

} // namespace playtest
