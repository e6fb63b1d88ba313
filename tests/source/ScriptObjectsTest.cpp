// Scripts reaching objects by name inside a running play screen over the
// generated content: tags before fields, dotted paths, what a write into a
// typed field keeps, class statics, and the script lifecycle rows that go
// with them (debugPrint, a failed script started again, removeLuaScript's
// flag).
#include "PlayFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/math/PxPoint.h"
#include "runtime/EntryGuard.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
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

namespace {

using playtest::PlayWorld;

void ignoreAlert(const std::string&, const std::string&) {}

class ScriptObjects : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        rt::setMessageBoxHandler(&ignoreAlert);
        s = world.play();
        host = start("probe", R"(
            function eval(code) return assert(loadstring('return ' .. code))() end
            function exec(code) assert(loadstring(code))() end
        )");
        ASSERT_TRUE(host->lua);
    }
    void TearDown() override {
        for (const std::filesystem::path& file : written_) std::filesystem::remove(file);
        Paths::currentModDirectory.clear();
        rt::setMessageBoxHandler(nullptr);
        host = nullptr;
        s = nullptr;
        PlayTest::TearDown();
    }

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
    std::vector<std::filesystem::path> written_;
};

// --- lookup and paths --------------------------------------------------------------------------

TEST_F(ScriptObjects, OnePartReadsTheGameObjectAndLongerPathsStartAtTagsThenFields) {
    tagSprite("spr", 12, 5);
    tagText("txt", 7, "hello");
    tagSprite("both", 1, 0);
    tagText("both", 2, "shadowed");
    s->boyfriend->scale->set_x(1.5);
    s->songScore = 420;

    struct Case {
        const char* path;
        rt::Dynamic want;
    };
    const Case cases[] = {
        {"spr", rt::Dynamic()},             // a bare tag reads the game object's field of that name
        {"spr.x", rt::Dynamic(12)},
        {"txt.x", rt::Dynamic(7)},
        {"txt.text", rt::Dynamic("hello")},
        {"both.x", rt::Dynamic(1)},          // the sprite wins over the text
        {"boyfriend.scale.x", rt::Dynamic(1.5)},
        {"boyfriend.x", rt::Dynamic(s->boyfriend->x)},
        {"songScore", rt::Dynamic(420)},
        {"boyfriend.x ", rt::Dynamic()},     // parts are not trimmed
        {"boyfriend..x", rt::Dynamic()},
        {"nope.x", rt::Dynamic()},
        {"boyfriend.nope.x", rt::Dynamic()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval(std::string("getProperty('") + c.path + "')"), c.want) << c.path;
        // The holder the walk stops at is the one read.
        if (std::string(c.path).find('.') == std::string::npos) continue;
        std::vector<std::string> parts;
        std::string rest = c.path;
        for (size_t dot; (dot = rest.find('.')) != std::string::npos; rest = rest.substr(dot + 1))
            parts.push_back(rest.substr(0, dot));
        parts.push_back(rest);
        EXPECT_EQ(rt::getProperty(TambloLua::getPropertyLoopThingWhatever(parts), parts.back()), c.want) << c.path;
    }

    // Without texts the direct lookup goes on to the game object's fields.
    EXPECT_TRUE(TambloLua::getObjectDirectly("txt", false).isNull());
    EXPECT_EQ(TambloLua::getObjectDirectly("both", false).asObject(), s->modchartSprites->get(rt::Dynamic("both")).asObject());

    // Writes resolve the same way.
    exec("setProperty('spr.x', 40); setProperty('both.y', 9); setProperty('boyfriend.scale.y', 2)");
    EXPECT_EQ(s->modchartSprites->get(rt::Dynamic("spr")).as<PxSprite>()->x, 40);
    EXPECT_EQ(s->modchartSprites->get(rt::Dynamic("both")).as<PxSprite>()->y, 9);
    EXPECT_EQ(s->modchartTexts->get(rt::Dynamic("both")).as<PxText>()->y, 0);
    EXPECT_EQ(s->boyfriend->scale->y(), 2);
}

TEST_F(ScriptObjects, ObjectsReachScriptsAsNilWithANotice) {
    playtest::traces().clear();
    EXPECT_EQ(eval("type(getProperty('boyfriend'))"), rt::Dynamic("nil"));
    EXPECT_TRUE(PlayWorld::traced("not supported"));
    playtest::traces().clear();
    EXPECT_EQ(eval("type(getProperty('modchartSprites'))"), rt::Dynamic("nil"));
    EXPECT_TRUE(PlayWorld::traced("not supported"));
}

TEST_F(ScriptObjects, AWriteKeepsTheKindOfTheFieldItLandsIn) {
    struct Case {
        const char* write;       // the value, as Lua
        const char* field;
        rt::Dynamic before;
        rt::Dynamic after;
        bool traced;
    };
    const Case cases[] = {
        {"2.9", "songScore", rt::Dynamic(7), rt::Dynamic(2), false},
        {"-2.9", "songScore", rt::Dynamic(7), rt::Dynamic(-2), false},
        {"'abc'", "songScore", rt::Dynamic(7), rt::Dynamic(7), true},
        {"true", "songScore", rt::Dynamic(7), rt::Dynamic(7), true},
        {"nil", "songScore", rt::Dynamic(7), rt::Dynamic(7), true},
        {"{1, 2}", "songScore", rt::Dynamic(7), rt::Dynamic(7), true},
        {"3", "health", rt::Dynamic(1.0), rt::Dynamic(3.0), false},
        {"'3'", "health", rt::Dynamic(1.0), rt::Dynamic(1.0), true},
        {"5", "ratingName", rt::Dynamic("?"), rt::Dynamic("5"), false},
        {"2.5", "ratingName", rt::Dynamic("?"), rt::Dynamic("2.5"), false},
        {"true", "ratingName", rt::Dynamic("?"), rt::Dynamic("true"), false},
        {"{}", "ratingName", rt::Dynamic("?"), rt::Dynamic("?"), true},
        {"true", "cpuControlled", rt::Dynamic(false), rt::Dynamic(true), false},
        {"1", "cpuControlled", rt::Dynamic(false), rt::Dynamic(false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.write);
        ASSERT_TRUE(rt::setProperty(s.get(), c.field, c.before));
        playtest::traces().clear();
        exec(std::string("setProperty('") + c.field + "', " + c.write + ")");
        EXPECT_EQ(rt::getProperty(s.get(), c.field), c.after);
        EXPECT_EQ(PlayWorld::traced(std::string("\"") + c.field + "\""), c.traced);
    }

    // Object fields: a table is an object of the wrong class and stores
    // null; nil stores null too, unguarded; a number leaves the field.
    rt::Ref<PxText> timeTxt = s->timeTxt;
    ASSERT_TRUE(timeTxt);
    exec("setProperty('timeTxt', 5)");
    EXPECT_EQ(s->timeTxt, timeTxt);
    exec("setProperty('timeTxt', {})");
    EXPECT_FALSE(s->timeTxt);
    s->timeTxt = timeTxt;
    exec("setProperty('timeTxt', nil)");
    EXPECT_FALSE(s->timeTxt);
    s->timeTxt = timeTxt;

    // A write runs the property's setter: alpha is clamped by set_alpha.
    exec("setProperty('boyfriend.alpha', 3)");
    EXPECT_EQ(s->boyfriend->alpha, 1);
}

TEST_F(ScriptObjects, ClassStaticsByFullNameThroughPaths) {
    exec("setPropertyFromClass('pixie.PxG', 'camera.zoom', 2)");
    ASSERT_TRUE(PxG::camera);
    EXPECT_EQ(PxG::camera->zoom, 2);
    EXPECT_EQ(eval("getPropertyFromClass('pixie.PxG', 'camera.zoom')"), rt::Dynamic(2));
    EXPECT_EQ(eval("getPropertyFromClass('PlayState', 'STRUM_X')"), rt::Dynamic(42));
    exec("setPropertyFromClass('PlayState', 'STRUM_X', 50.7)");
    EXPECT_EQ(PlayState::STRUM_X, 50);
    PlayState::STRUM_X = 42;

    // Nothing to reach: nil, and writes do nothing.
    for (const char* code : {"getPropertyFromClass('PxG', 'camera')", "getPropertyFromClass('pixie.PxG', 'nope')",
                             "getPropertyFromClass('pixie.PxG', 'camera.nope')",
                             "getPropertyFromClass('pixie.text.PxTextBorderStyle', 'OUTLINE')",
                             "getPropertyFromClass('nope.Nope', 'x')"})
        EXPECT_TRUE(eval(code).isNull()) << code;
    exec("setPropertyFromClass('nope.Nope', 'x', 1); setPropertyFromClass('pixie.PxG', 'nope', 1)");
    EXPECT_TRUE(rt::getStatic(PxG::staticClass(), "nope").isNull());
}

TEST_F(ScriptObjects, AModFolderNamedByAScriptLeadsNoLookupOutOfTheGameFolders) {
    // mods/../.. from the game folder is the folder above it.
    write("../scripts/escape_probe.lua", "escaped = true\n");
    write("mods/scripts/escape_probe.lua", "stayed = true\n");
    exec("setPropertyFromClass('Paths', 'currentModDirectory', '../..')");
    EXPECT_EQ(Paths::currentModDirectory, "../..");

    const int32_t before = s->luaArray->length();
    exec("addLuaScript('scripts/escape_probe')");
    ASSERT_EQ(s->luaArray->length(), before + 1);
    auto* added = dynamic_cast<TambloLua*>(s->luaArray->items.back().asObject());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->scriptName, "mods/scripts/escape_probe.lua");
    EXPECT_EQ(Paths::modFolders(std::string("scripts/escape_probe.lua")), "mods/scripts/escape_probe.lua");
    EXPECT_EQ(Paths::findScriptFile("scripts/escape_probe.lua"), "mods/scripts/escape_probe.lua");
    EXPECT_EQ(Paths::getTextFromFile(std::string("scripts/escape_probe.lua")), std::optional<std::string>("stayed = true\n"));
}

// --- lifecycle and diagnostics ------------------------------------------------------------------

TEST_F(ScriptObjects, DebugPrintJoinsItsValuesAndShowsWithoutDebugMode) {
    host->set("luaDebugMode", rt::Dynamic(false));
    exec("debugPrint(1, nil, true)");
    exec("debugPrint('a', 2.5, false, 'b', -3)");
    exec("debugPrint()");
    const std::vector<std::string> lines = shown();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "1true");
    EXPECT_EQ(lines[1], "a2.5falseb-3");
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(PlayWorld::traced("1true"));
}

TEST_F(ScriptObjects, AFailedScriptIsTriedAgainAndRemovingWithTheFlagOnlyResolves) {
    write("mods/scripts/later.lua", "this is not lua");
    const int32_t before = s->luaArray->length();
    exec("addLuaScript('scripts/later')");
    ASSERT_EQ(s->luaArray->length(), before + 1);
    EXPECT_FALSE(s->luaArray->items.back().as<TambloLua>()->lua);

    write("mods/scripts/later.lua", "started = true\n");
    exec("addLuaScript('scripts/later')");
    ASSERT_EQ(s->luaArray->length(), before + 2);
    rt::Ref<TambloLua> later(s->luaArray->items.back().as<TambloLua>());
    EXPECT_TRUE(later->lua);
    EXPECT_EQ(later->scriptName, "mods/scripts/later.lua");

    // With the flag the path is only resolved: the script stays listed.
    host->set("luaDebugMode", rt::Dynamic(true));
    exec("removeLuaScript('scripts/later', true)");
    EXPECT_EQ(s->luaArray->length(), before + 2);
    EXPECT_FALSE(showing("Script doesn't exist!"));
    exec("removeLuaScript('scripts/missing', true)");
    EXPECT_TRUE(showing("Script doesn't exist!"));
    exec("removeLuaScript('scripts/later')");
    EXPECT_EQ(s->luaArray->length(), before + 1);
}

} // namespace
