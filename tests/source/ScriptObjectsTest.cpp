// Scripts reaching objects by name inside a running play screen over the
// generated content: tags before fields, dotted paths, what a write into a
// typed field keeps, class statics, and the script lifecycle rows that go
// with them (debugPrint, a failed script started again, removeLuaScript's
// flag).
#include "ScriptPlayFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxPoint.h"
#include "runtime/EntryGuard.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/DebugLuaText.h"
#include "source/GameOverSubstate.h"
#include "source/ModchartSprite.h"
#include "source/ModchartText.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Note.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"
#include "source/TambloLua/ObjectLookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using playtest::PlayWorld;

class ScriptObjects : public playtest::ScriptPlayTest {};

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

// A path read or written again reaches the object behind it now, not the
// one it reached before: the walk is kept by names, never by objects.
TEST_F(ScriptObjects, APathUsedAgainFollowsTheObjectNowBehindIt) {
    const auto x = [&](const char* path) { return eval(std::string("getProperty('") + path + "')"); };

    // A tag made again: the new sprite answers and takes the writes.
    exec("makeLuaSprite('spr', nil, 10, 0)");
    EXPECT_EQ(x("spr.x"), rt::Dynamic(10));
    rt::Ref<ModchartSprite> first(s->modchartSprites->get(rt::Dynamic("spr")).as<ModchartSprite>());
    exec("makeLuaSprite('spr', nil, 30, 0); setProperty('spr.y', 4)");
    EXPECT_EQ(x("spr.x"), rt::Dynamic(30));
    EXPECT_EQ(s->modchartSprites->get(rt::Dynamic("spr")).as<PxSprite>()->y, 4);
    EXPECT_EQ(first->y, 0);

    // The tag taken away: nothing is reached and a write lands nowhere.
    rt::Ref<ModchartSprite> second(s->modchartSprites->get(rt::Dynamic("spr")).as<ModchartSprite>());
    exec("removeLuaSprite('spr'); setProperty('spr.y', 8)");
    EXPECT_TRUE(x("spr.x").isNull());
    EXPECT_EQ(second->y, 4);

    // A tag of another class under the same name, then a tag shadowing a
    // field and given up again.
    tagText("spr", 6, "now a text");
    EXPECT_EQ(x("spr.x"), rt::Dynamic(6));
    EXPECT_EQ(x("spr.text"), rt::Dynamic("now a text"));
    const rt::Dynamic playerX(s->boyfriend->x);
    tagSprite("boyfriend", 3, 0);
    EXPECT_EQ(x("boyfriend.x"), rt::Dynamic(3));
    s->modchartSprites->remove(rt::Dynamic("boyfriend"));
    EXPECT_EQ(x("boyfriend.x"), playerX);

    // A character changed: the one now in the role answers.
    rt::Ref<Character> before = s->dad;
    exec("setProperty('dad.y', 111)");
    s->triggerEventNote("Change Character", "dad", "gf");
    ASSERT_NE(s->dad.get(), before.get());
    exec("setProperty('dad.y', 222)");
    EXPECT_EQ(s->dad->y, 222);
    EXPECT_EQ(before->y, 111);
    EXPECT_EQ(x("dad.y"), rt::Dynamic(222));

    // The play screen left: its tags are no longer reached.
    tagSprite("gone", 5, 0);
    EXPECT_EQ(x("gone.x"), rt::Dynamic(5));
    PlayState::instance = nullptr;
    EXPECT_TRUE(x("gone.x").isNull());
    PlayState::instance = s;
    EXPECT_EQ(x("gone.x"), rt::Dynamic(5));

    // A path that is no text is read as its text ("null" for nil) and
    // names nothing; the calls still run.
    s->songScore = 12;
    EXPECT_TRUE(eval("getProperty(nil)").isNull());
    EXPECT_TRUE(eval("getProperty(12)").isNull());
    exec("setProperty(nil, 3); setProperty(12, 3)");
    EXPECT_EQ(s->songScore, 12);
}

// Many paths of one length, more than the recent slots, made anew each
// round (so their texts may come back at addresses another path had): each
// reaches its own sprite.
TEST_F(ScriptObjects, PathsOfOneLengthReachTheirOwnObjects) {
    exec("for i = 10, 99 do makeLuaSprite('s' .. i, nil, 0, 0) end");
    exec("for round = 1, 3 do for i = 10, 99 do setProperty('s' .. i .. '.x', i * round) end "
         "collectgarbage() end");
    for (int i = 10; i <= 99; ++i) {
        const std::string tag = "s" + std::to_string(i);
        SCOPED_TRACE(tag);
        EXPECT_EQ(s->modchartSprites->get(rt::Dynamic(tag)).as<PxSprite>()->x, 3 * i);
        EXPECT_EQ(eval("getProperty('" + tag + ".x')"), rt::Dynamic(3 * i));
    }
}

// The kept-path comparison, at every length up to past four words and a
// difference at every place.
TEST(ScriptPaths, SameTextFindsADifferenceAnywhere) {
    for (size_t n = 0; n <= 40; ++n) {
        const std::string a(n, 'p');
        EXPECT_TRUE(tamblolua::detail::sameText(a.data(), std::string(a).data(), n)) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = 'q';
            EXPECT_FALSE(tamblolua::detail::sameText(a.data(), b.data(), n)) << n << " at " << at;
        }
    }
}

// Once the player dies, the game object is the game-over screen: its own
// player, not the play screen's, answers "boyfriend".
TEST_F(ScriptObjects, DuringGameOverTheGameObjectIsTheGameOverScreen) {
    s->health = 0;
    ASSERT_TRUE(s->doDeathCheck());
    world.frame(17); // the sub-state opens on the next frame
    auto* over = dynamic_cast<GameOverSubstate*>(s->subState.get());
    ASSERT_TRUE(over && over->boyfriend);
    over->boyfriend->set_x(s->boyfriend->x + 321);
    EXPECT_EQ(eval("getProperty('boyfriend.x')"), rt::Dynamic(over->boyfriend->x));
    exec("setProperty('boyfriend.y', 77)");
    EXPECT_EQ(over->boyfriend->y, 77);
    EXPECT_NE(s->boyfriend->y, 77);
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

    // Object fields: a table is an object of the wrong class and leaves the
    // field, as a number does (a sprite's scale set to a table would end
    // the game at its next use); nil stores null in a field the game
    // checks before use.
    rt::Ref<PxText> timeTxt = s->timeTxt;
    ASSERT_TRUE(timeTxt);
    exec("setProperty('timeTxt', 5)");
    EXPECT_EQ(s->timeTxt, timeTxt);
    playtest::traces().clear();
    exec("setProperty('timeTxt', {})");
    EXPECT_EQ(s->timeTxt, timeTxt);
    EXPECT_TRUE(PlayWorld::traced("\"timeTxt\""));
    exec("setProperty('boyfriend.scale', {x = 2})");
    ASSERT_TRUE(s->boyfriend->scale);
    exec("scaleObject('boyfriend', 1, 1)");
    exec("setProperty('timeTxt', nil)");
    EXPECT_FALSE(s->timeTxt);
    s->timeTxt = timeTxt;

    // A write runs the property's setter: alpha is clamped by set_alpha.
    exec("setProperty('boyfriend.alpha', 3)");
    EXPECT_EQ(s->boyfriend->alpha, 1);
}

// Objects the engine reads without a check: a script's nil or a value of
// another kind leaves them, and the frames that follow (with the calls
// that reach those parts) run. Where nil means "none" it is still taken.
TEST_F(ScriptObjects, NilOrAnotherKindIntoAPartTheEngineNeedsLeavesItAndTheFramesRun) {
    exec("makeLuaSprite('spr', nil, 10, 10); makeGraphic('spr', 50, 50, 'FF0000'); addLuaSprite('spr', true)");
    exec("makeLuaText('txt', 'hello', 200, 10, 10); addLuaText('txt')");
    frames(2);
    // What reaches the parts: sizes, hitboxes, text regeneration, a
    // character's animations and the game camera's effects.
    const std::string exercise =
        "scaleObject('spr', 2, 2); updateHitbox('spr'); screenCenter('spr'); setScrollFactor('spr', 0.5, 0.5);"
        "setTextString('txt', 'abcdef'); setTextSize('txt', 30); setTextBorder('txt', 2, 'FF0000');"
        "characterPlayAnim('dad', 'singLEFT', true); characterPlayAnim('boyfriend', 'singUP', true);"
        "characterDance('gf'); cameraShake('game', 0.05, 0.2); setProperty('camGame.zoom', 1.2)";

    struct Case {
        const char* path;
        const char* write; // as Lua
    };
    const Case kept[] = {
        {"boyfriend.scale", "nil"},      {"dad.animation", "nil"},      {"gf.animOffsets", "nil"},
        {"spr.offset", "nil"},           {"spr.origin", "nil"},         {"spr.scrollFactor", "nil"},
        {"spr.velocity", "nil"},         {"spr.maxVelocity", "nil"},    {"spr.scale", "5"},
        {"spr.scale", "'big'"},          {"spr.scale", "{x = 2}"},      {"spr.offset", "true"},
        {"txt.scrollFactor", "nil"},     {"txt._matrix", "nil"},        {"txt.origin", "{}"},
        {"iconP1.scale", "nil"},         {"healthBar.drag", "nil"},     {"camGame.scroll", "nil"},
        {"camGame.targetOffset", "nil"}, {"notes", "nil"},              {"unspawnNotes", "nil"},
        {"shaderUpdates", "nil"},        {"boyfriend.animOffsets", "{x = 1}"},
        {"unspawnNotes", "{x = 1}"},     {"dad.doubleGhosts", "{1, 2}"}, {"dad.doubleGhosts", "nil"},
    };
    for (const Case& c : kept) {
        const std::string path = c.path;
        SCOPED_TRACE(path + " = " + c.write);
        const tamblolua::PathHead head = tamblolua::splitHead(path);
        const rt::Dynamic holder = head.more ? TambloLua::getObjectDirectly(std::string(head.first))
                                             : rt::Dynamic(TambloLua::getInstance());
        const std::string field(head.more ? head.rest : head.first);
        const rt::Dynamic before = rt::getField(holder, field);
        ASSERT_FALSE(before.isNull());
        playtest::traces().clear();
        exec("setProperty('" + path + "', " + c.write + ")");
        // A list held as a C++ vector reads as a new array each time.
        const rt::Dynamic after = rt::getField(holder, field);
        if (const rt::Array* list = before.asArray(); list && after.asArray() != list) {
            ASSERT_TRUE(after.asArray());
            EXPECT_EQ(after.asArray()->items, list->items);
        } else {
            EXPECT_EQ(after.asObject(), before.asObject());
        }
        EXPECT_TRUE(PlayWorld::traced("\"" + field + "\"")) << "the refusal names the field";
        exec(exercise);
        frames(3);
    }

    // The engine's front ends, written as statics.
    for (const char* name : {"camera", "cameras", "sound", "inputs", "signals", "game"}) {
        SCOPED_TRACE(name);
        const rt::Dynamic before = rt::getStatic(PxG::staticClass(), name);
        ASSERT_FALSE(before.isNull());
        exec(std::string("setPropertyFromClass('pixie.PxG', '") + name + "', nil)");
        EXPECT_EQ(rt::getStatic(PxG::staticClass(), name).asObject(), before.asObject());
        frames(3);
    }

    // A group's members are read-only: the write has nowhere to go.
    const int32_t strums = s->strumLineNotes->length;
    exec("setProperty('strumLineNotes.members', nil)");
    EXPECT_EQ(s->strumLineNotes->length, strums);
    EXPECT_TRUE(s->strumLineNotes->members);
    frames(3);

    // Nil as "none": a sprite's own cameras give way to the default ones,
    // its frames are cleared, the camera stops following.
    rt::Ref<ModchartSprite> spr(TambloLua::getObjectDirectly("spr").as<ModchartSprite>());
    ASSERT_TRUE(spr);
    exec("setObjectCamera('spr', 'hud')");
    exec("setProperty('spr.cameras', nil); setProperty('spr.frames', nil); setProperty('camGame.target', nil)");
    EXPECT_FALSE(spr->_cameras);
    EXPECT_FALSE(spr->frames);
    EXPECT_FALSE(s->camGame->get_target());
    exec(exercise);
    frames(3);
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

// --- groups and arrays ---------------------------------------------------------------------------

class ScriptGroups : public ScriptObjects {
protected:
    void SetUp() override {
        ScriptObjects::SetUp();
        ASSERT_GE(s->unspawnNotes->length(), 6);
        // Three notes taken into play the way the frame spawns them.
        for (int i = 0; i < 3; ++i) {
            s->notes->insert(0, s->unspawnNotes->items.front().as<Note>());
            s->unspawnNotes->items.erase(s->unspawnNotes->items.begin());
        }
        host->set("luaDebugMode", rt::Dynamic(true));
    }
    Note* note(int32_t i) const { return s->notes->member(i); }
    Note* queued(int32_t i) const { return s->unspawnNotes->get(i).as<Note>(); }
};

TEST_F(ScriptGroups, MembersOfTypedGroupsAndEntriesOfArrays) {
    EXPECT_EQ(eval("getPropertyFromGroup('notes', 0, 'strumTime')"), rt::Dynamic(note(0)->strumTime));
    EXPECT_EQ(eval("getPropertyFromGroup('notes', 2, 'scale.x')"), rt::Dynamic(note(2)->scale->x()));
    EXPECT_EQ(eval("getPropertyFromGroup('unspawnNotes', 1, 'strumTime')"), rt::Dynamic(queued(1)->strumTime));
    // Arrays of arrays take a whole number as the inner index.
    EXPECT_EQ(eval("getPropertyFromGroup('keysArray', 0, 1)"), rt::Dynamic(37));
    EXPECT_EQ(eval("getPropertyFromGroup('keysArray', 3, 1)"), s->keysArray->get(3).at(1));

    exec("setPropertyFromGroup('notes', 1, 'strumTime', 1234.5)");
    EXPECT_EQ(note(1)->strumTime, 1234.5);
    exec("setPropertyFromGroup('notes', 1, 'scale.y', 3)");
    EXPECT_EQ(note(1)->scale->y(), 3);
    exec("setPropertyFromGroup('unspawnNotes', 0, 'noteData', 2.7)");
    EXPECT_EQ(queued(0)->noteData, 2);
    exec("setPropertyFromGroup('keysArray', 0, 1, 99)");
    EXPECT_EQ(s->keysArray->get(0).at(1), rt::Dynamic(99));
    EXPECT_TRUE(shown().empty());

    // A member outside a typed group reads nil and takes nothing, silently.
    EXPECT_TRUE(eval("getPropertyFromGroup('notes', 50, 'strumTime')").isNull());
    exec("setPropertyFromGroup('notes', 50, 'strumTime', 1)");
    // An element that is not an array, under a whole-number path.
    const rt::Dynamic before = rt::Dynamic(queued(0));
    EXPECT_TRUE(eval("getPropertyFromGroup('unspawnNotes', 0, 1)").isNull());
    exec("setPropertyFromGroup('unspawnNotes', 0, 1, 5)");
    EXPECT_EQ(s->unspawnNotes->get(0), before);
    EXPECT_TRUE(shown().empty());
}

// A note's texts read and written by a script and by code: unset types
// and skins read nil and stay apart from a set empty text; event names and
// values read "" when unset or given nil; a script's number is kept as its
// text.
TEST_F(ScriptGroups, NoteTextsKeepNilEmptyAndTextAcrossScriptAndCode) {
    struct Step {
        const char* lua;   // the value the script writes
        rt::Dynamic want;  // what the script reads back
    };
    struct Case {
        const char* field;
        bool nullable;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"noteType", true, {{"'Lifted'", rt::Dynamic("Lifted")}, {"''", rt::Dynamic("")}, {"nil", rt::Dynamic()}}},
        {"noteSplashTexture", true,
         {{"'mySplashes'", rt::Dynamic("mySplashes")}, {"''", rt::Dynamic("")}, {"7", rt::Dynamic("7")},
          {"nil", rt::Dynamic()}}},
        {"texture", true, {{"'NOTE_assets'", rt::Dynamic("NOTE_assets")}, {"''", rt::Dynamic("")}}},
        {"eventName", false, {{"'Hey!'", rt::Dynamic("Hey!")}, {"nil", rt::Dynamic("")}, {"''", rt::Dynamic("")}}},
        {"eventVal1", false, {{"'1.5'", rt::Dynamic("1.5")}, {"3", rt::Dynamic("3")}, {"nil", rt::Dynamic("")}}},
        {"eventVal2", false, {{"'x'", rt::Dynamic("x")}, {"''", rt::Dynamic("")}}},
        {"rating", false, {{"'sick'", rt::Dynamic("sick")}, {"''", rt::Dynamic("")}}},
    };
    Note* n = queued(1);
    // What code sees of each field, as the script would read it.
    auto fromCode = [&](const std::string& field) -> rt::Dynamic {
        auto text = [](const auto& t) { return t ? rt::Dynamic(*t) : rt::Dynamic(); };
        if (field == "noteType") return text(n->noteType);
        if (field == "noteSplashTexture") return text(n->noteSplashTexture);
        if (field == "texture") return text(n->texture);
        if (field == "eventName") return rt::Dynamic(n->hitValues().eventName.str());
        if (field == "eventVal1") return rt::Dynamic(n->hitValues().eventVal1.str());
        if (field == "eventVal2") return rt::Dynamic(n->hitValues().eventVal2.str());
        return rt::Dynamic(n->hitValues().rating);
    };
    for (const Case& c : cases) {
        const std::string read = std::string("getPropertyFromGroup('unspawnNotes', 1, '") + c.field + "')";
        const rt::Dynamic before = eval(read);
        EXPECT_EQ(before, fromCode(c.field)) << c.field;
        if (!c.nullable) {
            EXPECT_TRUE(before.isString()) << c.field;
        }
        for (const Step& step : c.steps) {
            exec(std::string("setPropertyFromGroup('unspawnNotes', 1, '") + c.field + "', " + step.lua + ")");
            const rt::Dynamic got = eval(read);
            EXPECT_EQ(got, step.want) << c.field << " = " << step.lua;
            EXPECT_EQ(got.isNull(), step.want.isNull()) << c.field << " = " << step.lua;
            EXPECT_EQ(fromCode(c.field), step.want) << c.field << " = " << step.lua;
        }
        // Set back by code, read by the script.
        rt::setField(n, c.field, before);
        EXPECT_EQ(eval(read), before) << c.field;
        EXPECT_EQ(fromCode(c.field), before) << c.field;
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(ScriptGroups, AMissingElementIsReportedByReadersAndByTheUnguardedCases) {
    const std::string missing = "Object #5000 from group: unspawnNotes doesn't exist!";
    const int32_t notesBefore = s->notes->length;
    const int32_t queuedBefore = s->unspawnNotes->length();
    EXPECT_TRUE(eval("getPropertyFromGroup('unspawnNotes', 5000, 'strumTime')").isNull());
    EXPECT_EQ(shown(), std::vector<std::string>{missing});
    exec("setPropertyFromGroup('unspawnNotes', 5000, 'strumTime', 1)");
    EXPECT_EQ(shown().size(), 1u) << "the setter stays silent";
    EXPECT_EQ(s->unspawnNotes->length(), queuedBefore);

    // Cases the rows expect never to meet: a name naming no field or no
    // array, and a member outside the list for the rows that act on it.
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"getPropertyFromGroup('nope', 0, 'x')", "Object #0 from group: nope doesn't exist!"},
        {"setPropertyFromGroup('nope', 1, 'x', 2)", "Object #1 from group: nope doesn't exist!"},
        {"getPropertyFromGroup('boyfriend', 0, 'x')", "Object #0 from group: boyfriend doesn't exist!"},
        {"removeFromGroup('notes', 70)", "Object #70 from group: notes doesn't exist!"},
        {"removeFromGroup('unspawnNotes', -1)", "Object #-1 from group: unspawnNotes doesn't exist!"},
        {"removeFromGroup('nope', 0)", "Object #0 from group: nope doesn't exist!"},
        {"updateHitboxFromGroup('notes', 50)", "Object #50 from group: notes doesn't exist!"},
        {"updateHitboxFromGroup('keysArray', 40)", "Object #40 from group: keysArray doesn't exist!"},
        {"updateHitboxFromGroup('nope', 0)", "Object #0 from group: nope doesn't exist!"},
    };
    for (const Case& c : cases) {
        exec(c.code);
        ASSERT_FALSE(shown().empty()) << c.code;
        EXPECT_EQ(shown().front(), c.message) << c.code;
    }
    EXPECT_EQ(s->notes->length, notesBefore);
    EXPECT_EQ(s->unspawnNotes->length(), queuedBefore);
}

TEST_F(ScriptGroups, RemovingKillsSplicesAndDestroysUnlessKeptAndArraysOnlySplice) {
    rt::Ref<Note> first(note(0)), second(note(1));
    const int32_t before = s->notes->length;
    exec("removeFromGroup('notes', 0)");
    EXPECT_EQ(s->notes->length, before - 1);
    EXPECT_EQ(note(0), second.get()) << "the list closes up";
    EXPECT_FALSE(first->alive);
    EXPECT_FALSE(first->exists);
    EXPECT_FALSE(first->graphic) << "destroyed";

    exec("removeFromGroup('notes', 0, true)");
    EXPECT_EQ(s->notes->length, before - 2);
    EXPECT_TRUE(second->alive);
    EXPECT_TRUE(second->exists);
    EXPECT_TRUE(second->graphic);

    rt::Ref<Note> head(queued(0)), next(queued(1));
    const int32_t queuedBefore = s->unspawnNotes->length();
    exec("removeFromGroup('unspawnNotes', 0)");
    EXPECT_EQ(s->unspawnNotes->length(), queuedBefore - 1);
    EXPECT_EQ(queued(0), next.get());
    EXPECT_TRUE(head->alive);
    EXPECT_TRUE(head->graphic);
}

TEST_F(ScriptGroups, HitboxesFollowTheScaleOfAMemberOrAnEntry) {
    note(0)->scale->set(2, 2);
    exec("updateHitboxFromGroup('notes', 0)");
    EXPECT_EQ(note(0)->get_width(), note(0)->frameWidth * 2);
    queued(0)->scale->set(3, 3);
    exec("updateHitboxFromGroup('unspawnNotes', 0)");
    EXPECT_EQ(queued(0)->get_height(), queued(0)->frameHeight * 3);
}

// --- draw order ----------------------------------------------------------------------------------

TEST_F(ScriptObjects, DrawOrderOfTagsAndFields) {
    host->set("luaDebugMode", rt::Dynamic(true));
    rt::Ref<ModchartSprite> never = tagSprite("never", 0, 0);
    EXPECT_EQ(eval("getObjectOrder('never')"), rt::Dynamic(-1));
    EXPECT_TRUE(shown().empty()) << "a tag not in the list is not reported";
    EXPECT_EQ(eval("getObjectOrder('nope')"), rt::Dynamic(-1));
    EXPECT_EQ(shown(), std::vector<std::string>{"Object nope doesn't exist!"});
    EXPECT_EQ(eval("getObjectOrder('songScore')"), rt::Dynamic(-1)) << "not an object of the tree";
    EXPECT_EQ(shown().front(), "Object songScore doesn't exist!");
    // The characters sit inside their groups, which are in the list.
    EXPECT_EQ(eval("getObjectOrder('boyfriend')"), rt::Dynamic(-1));
    const int32_t bf = s->members->indexOf(s->boyfriendGroup.get());
    ASSERT_GE(bf, 0);
    EXPECT_EQ(eval("getObjectOrder('boyfriendGroup')"), rt::Dynamic(bf));

    // Ordering a tag never added shows it without marking it added.
    exec("setObjectOrder('never', 2)");
    EXPECT_EQ(s->members->indexOf(never.get()), 2);
    EXPECT_FALSE(never->wasAdded);
    EXPECT_EQ(eval("getObjectOrder('never')"), rt::Dynamic(2));

    // An added one moves; so does a field.
    rt::Ref<ModchartText> text = tagText("label", 0, "hi");
    s->add(text.get());
    text->wasAdded = true;
    exec("setObjectOrder('label', 1)");
    EXPECT_EQ(s->members->indexOf(text.get()), 1);
    const int32_t length = s->length;
    exec("setObjectOrder('boyfriendGroup', 0)");
    EXPECT_EQ(s->members->indexOf(s->boyfriendGroup.get()), 0);
    EXPECT_EQ(s->length, length);
    exec("setObjectOrder('nothing', 0)");
    EXPECT_EQ(shown().front(), "Object nothing doesn't exist!");
}

// --- overlap, pixels and positions ---------------------------------------------------------------

TEST_F(ScriptObjects, OverlapNeedsBothObjects) {
    tagSprite("a", 0, 0)->makeGraphic(20, 20, 0xFFFFFFFF);
    tagSprite("b", 10, 10)->makeGraphic(20, 20, 0xFFFFFFFF);
    tagSprite("far", 500, 500)->makeGraphic(20, 20, 0xFFFFFFFF);
    EXPECT_EQ(eval("objectsOverlap('a', 'b')"), rt::Dynamic(true));
    EXPECT_EQ(eval("objectsOverlap('a', 'far')"), rt::Dynamic(false));
    EXPECT_EQ(eval("objectsOverlap('a', 'nope')"), rt::Dynamic(false));
    EXPECT_EQ(eval("objectsOverlap('songScore', 'a')"), rt::Dynamic(false));
}

TEST_F(ScriptObjects, PixelColoursComeFromTheWholeGraphic) {
    tagSprite("box", 0, 0)->makeGraphic(8, 8, 0xFF102030);
    EXPECT_EQ(eval("getPixelColor('box', 3, 4)"), rt::Dynamic(static_cast<int32_t>(0xFF102030u)));
    EXPECT_LT(eval("getPixelColor('box', 0, 0)").asInt(), 0) << "opaque colours are negative";
    EXPECT_EQ(eval("getPixelColor('box', 8, 0)"), rt::Dynamic(0)) << "outside the bitmap";

    // An atlas sprite answers in atlas coordinates, past its current frame.
    Boyfriend& bf = *s->boyfriend;
    ASSERT_TRUE(bf.get_pixels());
    ASSERT_GT(bf.get_pixels()->width(), bf.frameWidth);
    int32_t found = 0;
    for (int x = bf.frameWidth; x < bf.get_pixels()->width() && !found; ++x)
        for (int y = 0; y < bf.get_pixels()->height() && !found; ++y)
            if (bf.get_pixels()->getPixel32(x, y)) {
                found = 1;
                EXPECT_EQ(eval("getPixelColor('boyfriend', " + std::to_string(x) + ", " + std::to_string(y) + ")"),
                          rt::Dynamic(static_cast<int32_t>(bf.get_pixels()->getPixel32(x, y))));
            }
    EXPECT_TRUE(found);

    // A text is a sprite; its picture is the current text's.
    rt::Ref<ModchartText> text = tagText("label", 0, "MMMM");
    int32_t ink = 0;
    for (int y = 0; y < 30 && !ink; ++y)
        for (int x = 0; x < 60 && !ink; ++x)
            ink = eval("getPixelColor('label', " + std::to_string(x) + ", " + std::to_string(y) + ")").asInt();
    EXPECT_NE(ink, 0);

    EXPECT_EQ(eval("getPixelColor('camHUD', 0, 0)"), rt::Dynamic(0));
    tagSprite("blank", 0, 0);
    EXPECT_EQ(eval("getPixelColor('blank', 0, 0)"), rt::Dynamic(0)) << "no graphic yet";
    EXPECT_EQ(eval("getPixelColor('nope', 0, 0)"), rt::Dynamic(0));
}

TEST_F(ScriptObjects, MidpointsAndScreenPositions) {
    rt::Ref<ModchartSprite> box = tagSprite("box", 10, 20);
    box->makeGraphic(30, 40, 0xFFFFFFFF);
    box->scale->set(2, 2);
    box->updateHitbox();
    box->setPosition(10, 20);
    box->scrollFactor->set(0.5, 1);
    PxG::camera->scroll->set(100, 50);

    struct Case {
        const char* code;
        double want;
    };
    const Case cases[] = {
        {"getMidpointX('box')", 10 + 60 / 2.0},
        {"getMidpointY('box')", 20 + 80 / 2.0},
        {"getGraphicMidpointX('box')", 10 + 30 / 2.0},
        {"getGraphicMidpointY('box')", 20 + 40 / 2.0},
        {"getScreenPositionX('box')", 10 - 100 * 0.5},
        {"getScreenPositionY('box')", 20 - 50 * 1.0},
        {"getMidpointX('nope')", 0},
        {"getGraphicMidpointY('camGame')", 0},
        {"getScreenPositionX('songScore')", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.code), rt::Dynamic(c.want)) << c.code;
    PxG::camera->scroll->set(0, 0);
}

// An object's scratch box is made when first reached: by name it reads as
// the zeroed box it always was, and a script's write through it before
// anything else read it is kept.
TEST_F(ScriptObjects, AnObjectsScratchBoxIsThereWhenAScriptReachesIt) {
    tagSprite("read", 10, 20);
    rt::Ref<ModchartSprite> written = tagSprite("written", 10, 20);
    EXPECT_EQ(eval("getProperty('read._rect.width')"), rt::Dynamic(0));
    EXPECT_EQ(eval("type(getProperty('read._rect'))"), rt::Dynamic("nil")); // objects do not cross as values
    exec("setProperty('written._rect.x', 5)");
    EXPECT_EQ(eval("getProperty('written._rect.x')"), rt::Dynamic(5));
    ASSERT_TRUE(written->read__rect());
    EXPECT_EQ(written->read__rect()->x, 5);
}

// The same for a sprite's scratch matrix: the identity when a script first
// reads it, and what a script writes through it before that is kept.
TEST_F(ScriptObjects, ASpritesScratchMatrixIsThereWhenAScriptReachesIt) {
    tagSprite("read", 10, 20);
    rt::Ref<ModchartSprite> written = tagSprite("written", 10, 20);
    EXPECT_EQ(eval("getProperty('read._matrix.a')"), rt::Dynamic(1));
    EXPECT_EQ(eval("getProperty('read._matrix.tx')"), rt::Dynamic(0));
    exec("setProperty('written._matrix.tx', 5)");
    EXPECT_EQ(eval("getProperty('written._matrix.tx')"), rt::Dynamic(5));
    ASSERT_TRUE(written->read__matrix());
    EXPECT_EQ(written->read__matrix()->tx, 5);
    EXPECT_EQ(written->read__matrix()->a, 1);
}
