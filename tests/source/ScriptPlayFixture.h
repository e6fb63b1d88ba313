#pragma once
// Lua against a running play screen over the generated content: a probe
// script whose eval and exec run any Lua text, scripts written under
// mods/scripts/ (removed afterwards), script sprites and texts put under
// tags by hand, and the diagnostics lines the screen shows.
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
#include <string>
#include <vector>

namespace playtest {

class ScriptPlayTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        rt::setMessageBoxHandler(&ignoreAlert);
        s = world.play();
        // Named for the test: tests running side by side share mods/scripts/.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        host = start(std::string("probe_") + test->test_suite_name() + "_" + test->name(), R"(
            function eval(code) return assert(loadstring('return ' .. code))() end
            function exec(code) assert(loadstring(code))() end
        )");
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
        PlayTest::TearDown();
    }

    // A file the test writes, removed afterwards.
    std::string write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        written_.emplace_back(path);
        return path;
    }
    // A script at mods/scripts/<name>.lua, started and listed on the screen.
    rt::Ref<TambloLua> start(const std::string& name, const std::string& text) {
        auto made = rt::make<TambloLua>(write("mods/scripts/" + name + ".lua", text));
        s->luaArray->push(rt::Dynamic(made));
        return made;
    }

    static rt::Ref<rt::Array> codeArg(const std::string& code) {
        return rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(code)});
    }
    rt::Dynamic eval(const std::string& code) { return host->call("eval", codeArg(code)); }
    void exec(const std::string& code) { host->call("exec", codeArg(code)); }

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

    rt::Ref<PlayState> s;
    rt::Ref<TambloLua> host;

private:
    static void ignoreAlert(const std::string&, const std::string&) {}

    std::vector<std::filesystem::path> written_;
};

} // namespace playtest
