// The play screen's services for scripts inside a running game: screen
// effects on the cameras (lists, filters read back as pixels, one named
// object), the on-screen script diagnostics and their lines, controls read
// by name, and the after-images scripts start.
#include "PlayFixture.h"
#include "PlayPicture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Shader.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/DebugLuaText.h"
#include "source/HealthIcon.h"
#include "source/ModchartSprite.h"
#include "source/PlayerSettings.h"
#include "source/TambloLua.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace playservicestest {

namespace {

using playtest::PlayTest;
using playtest::PlayWorld;

// An effect as scripts make them: an object with a `shader` read by name.
rt::Dynamic effectWith(const rt::Ref<PxGraphicsShader>& shader) {
    // The effect is a plain script object with no class of its own, so the code under test can
    // only find the shader by looking up the field name. Two effects may carry the same shader and
    // still be separate objects.
    auto effect = rt::make<rt::Anon>();
    effect->set("shader", rt::Dynamic(shader));
    return rt::Dynamic(effect);
}
// Each call makes a new object around a new shader, so two results never count as the same list
// entry. The test that removes an unlisted effect relies on this.
rt::Dynamic effect() { return effectWith(rt::make<PxGraphicsShader>()); }

// Gives the shader behind filter i, or null when the camera has no filter list, i is past its end,
// or the filter there is not a shader filter. A wrong list then fails a comparison and does not
// crash the test.
rt::Ref<platform::Shader> filterShader(const PxCamera& camera, size_t i) {
    if (!camera._filters || i >= camera._filters->size()) return nullptr;
    auto* filter = dynamic_cast<platform::ShaderFilter*>((*camera._filters)[i].get());
    return filter ? filter->shader : nullptr;
}

// A camera without a filter list counts as 0, the same as one with an empty list. Where that
// difference matters, a test has to look at _filters itself.
size_t filterCount(const PxCamera& camera) { return camera._filters ? camera._filters->size() : 0; }

// --- screen effects ------------------------------------------------------------------------------

TEST_F(PlayTest, EffectsListPerCameraByLowerCaseNameAndFiltersFollowTheList) {
    rt::Ref<PlayState> s = world.play();
    // Pointers to members let one loop body run against whichever list and camera a row names.
    struct Case {
        const char* name;
        rt::Ref<rt::Array> PlayState::*list;
        rt::Ref<PxCamera> PlayState::*camera;
    };
    // Each camera has two rows, one with the cam prefix and one without, in differing letter case.
    // The second row starts from the list the first one cleared, so the count of 3 below also
    // fails if a clear left anything behind.
    const Case cases[] = {
        {"camGame", &PlayState::camGameShaders, &PlayState::camGame},
        {"GAME", &PlayState::camGameShaders, &PlayState::camGame},
        {"camHUD", &PlayState::camHUDShaders, &PlayState::camHUD},
        {"Hud", &PlayState::camHUDShaders, &PlayState::camHUD},
        {"CAMOTHER", &PlayState::camOtherShaders, &PlayState::camOther},
        {"other", &PlayState::camOtherShaders, &PlayState::camOther},
    };
    for (const Case& c : cases) {
        // The list becomes a, b, a: adding an effect that is already listed makes a second entry,
        // and each entry gets its own filter.
        rt::Dynamic a = effect(), b = effect();
        s->addShaderToCamera(c.name, a);
        s->addShaderToCamera(c.name, b);
        s->addShaderToCamera(c.name, a);
        PxCamera& camera = *((*s).*c.camera);
        rt::Array& list = *((*s).*c.list);
        ASSERT_EQ(list.length(), 3) << c.name;
        ASSERT_EQ(filterCount(camera), 3u) << c.name;
        EXPECT_EQ(filterShader(camera, 0).get(), rt::getProperty(a, "shader").asObject()) << c.name;
        EXPECT_EQ(filterShader(camera, 1).get(), rt::getProperty(b, "shader").asObject()) << c.name;
        // Removing takes the first entry out and rebuilds from the list.
        s->removeShaderFromCamera(c.name, a);
        // From a, b, a the first a goes and b, a stays. Taking the last one would leave a, b, and
        // taking both would leave b alone, so length and order together pin down which entry went.
        ASSERT_EQ(list.length(), 2) << c.name;
        EXPECT_EQ(list.get(0), b) << c.name;
        ASSERT_EQ(filterCount(camera), 2u) << c.name;
        EXPECT_EQ(filterShader(camera, 1).get(), rt::getProperty(a, "shader").asObject()) << c.name;
        s->clearShaderFromCamera(c.name);
        // The field is read from the screen again, so the check looks at the array the screen
        // holds now, even if clearing put a new one in place of the one referenced above.
        EXPECT_EQ((*s.*c.list)->length(), 0) << c.name;
        // filterCount would report 0 for a missing list too, so this asks separately that the list
        // is still there, and only then that it is empty.
        ASSERT_TRUE(camera._filters) << c.name;
        EXPECT_TRUE(camera._filters->empty()) << c.name;
    }
}

TEST_F(PlayTest, RemovingAndClearingAnyOtherNameActOnTheGameCamera) {
    rt::Ref<PlayState> s = world.play();
    // The game list gets a and b and the HUD list gets a as well. A removal that went by the
    // effect alone, and not by the camera name, would show up as a missing HUD entry.
    rt::Dynamic a = effect(), b = effect();
    s->addShaderToCamera("game", a);
    s->addShaderToCamera("game", b);
    s->addShaderToCamera("hud", a);
    s->removeShaderFromCamera("nothing", a);
    // Only b is left on the game camera, and the HUD still has its own a.
    EXPECT_EQ(s->camGameShaders->length(), 1);
    EXPECT_EQ(filterCount(*s->camGame), 1u);
    EXPECT_EQ(s->camHUDShaders->length(), 1);
    // An effect that is not listed leaves the list as it is.
    s->removeShaderFromCamera("game", effect());
    EXPECT_EQ(s->camGameShaders->length(), 1);

    s->clearShaderFromCamera("nothing");
    EXPECT_EQ(s->camGameShaders->length(), 0);
    EXPECT_EQ(filterCount(*s->camGame), 0u);
    // Clearing under an unknown name empties the game list only; the HUD keeps both its entry and
    // its filter.
    EXPECT_EQ(s->camHUDShaders->length(), 1);
    EXPECT_EQ(filterCount(*s->camHUD), 1u);

    // By name, as scripts reach them.
    rt::Dynamic addArgs[] = {rt::Dynamic("camother"), a};
    // The call goes through the name lookup that scripts use, with the arguments as an array and
    // its length, so it also proves that the method can be reached under this name.
    rt::callMethod(s.get(), "addShaderToCamera", rt::Args(addArgs, 2));
    EXPECT_EQ(s->camOtherShaders->length(), 1);
    rt::Dynamic clearArgs[] = {rt::Dynamic("OTHER")};
    rt::callMethod(s.get(), "clearShaderFromCamera", rt::Args(clearArgs, 1));
    EXPECT_EQ(s->camOtherShaders->length(), 0);
}

TEST_F(PlayTest, AnyOtherNameGivesTheShaderToOneObjectOnly) {
    rt::Ref<PlayState> s = world.play();
    // All four objects are registered under their tags before any shader is handed out. The sprite
    // and spriteOverText share the tag "tag" in two different maps, which makes the lookup order
    // visible.
    auto sprite = rt::make<ModchartSprite>();
    auto neighbour = rt::make<ModchartSprite>();
    auto text = rt::make<PxText>();
    auto spriteOverText = rt::make<PxText>();
    s->modchartSprites->set(rt::Dynamic("tag"), rt::Dynamic(sprite));
    s->modchartSprites->set(rt::Dynamic("other one"), rt::Dynamic(neighbour));
    s->modchartTexts->set(rt::Dynamic("words"), rt::Dynamic(text));
    s->modchartTexts->set(rt::Dynamic("tag"), rt::Dynamic(spriteOverText));

    // A null expected object means the name finds nothing; such rows check only that the
    // bystanders and the camera lists stay untouched.
    struct Case {
        const char* name;
        PxSprite* expected;
    };
    const Case cases[] = {
        {"tag", sprite.get()},               // the script sprite before the text of the same tag
        {"words", text.get()},               // a script text
        {"iconP1", s->iconP1.get()},         // a field of the screen
        {"TAG", nullptr},                    // tags are exact
        {"health", nullptr},                 // a field that is no object
        {"nothing at all", nullptr},
    };
    for (const Case& c : cases) {
        // A new shader for each row means a match can only come from this row's call, not from one
        // left by an earlier row.
        auto shader = rt::make<PxGraphicsShader>();
        s->addShaderToCamera(c.name, effectWith(shader));
        if (c.expected) { EXPECT_EQ(c.expected->shader.get(), shader.get()) << c.name; }
        // The neighbour must not pick up a shader meant for another tag, and the text hidden
        // behind the sprite's tag must not get it alongside the sprite.
        EXPECT_NE(neighbour->shader.get(), shader.get()) << c.name;
        EXPECT_NE(spriteOverText->shader.get(), shader.get()) << c.name;
    }
    // No camera list keeps them.
    EXPECT_EQ(s->camGameShaders->length() + s->camHUDShaders->length() + s->camOtherShaders->length(), 0);
    EXPECT_EQ(filterCount(*s->camGame) + filterCount(*s->camHUD), 0u);
}

// Paints every pixel of the camera one opaque colour.
const char* kPaint = R"(
#pragma header
void main(void) {
gl_FragColor = vec4(0.8, 0.2, 0.0, 1.0);
}
)";
// Halves the red of the picture so far.
const char* kHalveRed = R"(
#pragma header
void main(void) {
vec4 c = texture2D(bitmap, openfl_TextureCoordv);
gl_FragColor = vec4(c.r * 0.5, c.g, c.b, c.a);
}
)";

// Reads the effect chain back as a number: a frame runs first so that the screen is up to date,
// then the stage is rendered and the red byte, bits 16 to 23, is taken from the pixel in the
// middle.
class PlayEffectsPicture : public playtest::PlayPictureTest {
protected:
    // Red of the middle of the screen after one frame.
    int redAtMiddle() {
        world.frame(17);
        std::vector<uint32_t> px = renderStage(*world.stage);
        return static_cast<int>((at(px, 640, 360) >> 16) & 0xFF);
    }
};

TEST_F(PlayEffectsPicture, TheSameEffectTwiceOnTheHudRunsTwiceInOrder) {
    PlayState::SONG = PlayWorld::chart("Morning Lane", "stage");
    rt::Ref<PlayState> s = world.play();
    // Something on the HUD camera across the middle of the screen.
    auto cover = rt::make<PxSprite>(440, 160);
    // The cover spans 440 to 840 across and 160 to 560 down, so the pixel at 640, 360 lies inside
    // it. It is opaque blue with no red, so the red values expected below come from the effects
    // and not from the cover.
    cover->makeGraphic(400, 400, 0xFF0000FF);
    // A camera list of its own puts the sprite on the HUD camera alone; the effects below are
    // added to that camera and would not touch it elsewhere.
    auto hud = rt::make<PxCameraList>();
    hud->push(s->camHUD);
    cover->set_cameras(hud);
    s->add(cover.get());
    rt::Dynamic paint = effectWith(rt::make<PxGraphicsShader>(kPaint));
    rt::Dynamic halve = effectWith(rt::make<PxGraphicsShader>(kHalveRed));

    s->addShaderToCamera("HUD", paint);
    // 0.8 of 255 is 204; the tolerance of 2 leaves room for rounding in the render.
    EXPECT_NEAR(redAtMiddle(), 204, 2);
    s->addShaderToCamera("HUD", halve);
    s->addShaderToCamera("HUD", halve);
    // 204 halves to 102 and then to 51. If an effect listed twice ran only once, this would read
    // 102.
    EXPECT_NEAR(redAtMiddle(), 51, 2) << "halved twice after the paint";
    s->removeShaderFromCamera("HUD", halve);
    // Removing takes one of the two equal entries, so paint and a single halving remain: 204 to
    // 102.
    EXPECT_NEAR(redAtMiddle(), 102, 2) << "one halving left";

    // Order counts: halving before the paint leaves nothing of it.
    s->clearShaderFromCamera("hud");
    s->addShaderToCamera("hud", halve);
    s->addShaderToCamera("hud", paint);
    // The paint ignores the picture it is given, so whatever the halving did before it is lost and
    // the full 204 comes back.
    EXPECT_NEAR(redAtMiddle(), 204, 2);
    s->clearShaderFromCamera("hud");
    EXPECT_NE(redAtMiddle(), 204) << "the stage shows again";
}

// --- script diagnostics ----------------------------------------------------------------------------

class PlayDiagnostics : public PlayTest {
protected:
    // Removing a file that does not exist is no error, so tests that write no script can share
    // this step.
    void TearDown() override {
        std::filesystem::remove(kScript);
        PlayTest::TearDown();
    }

    // The lines on screen, newest first, as "text@y".
    static std::vector<std::string> lines(PlayState& s) {
        // Slot 0 holds the newest line. Empty slots and dead lines are skipped, so an index in the
        // result is a place among the living lines and not always the slot number. The y goes
        // through the script value's text form, which gives "10" where std::to_string would give
        // "10.000000".
        std::vector<std::string> out;
        for (int32_t i = 0; i < s.luaDebugGroup->length; ++i)
            if (DebugLuaText* line = s.luaDebugGroup->member(i); line && line->alive)
                out.push_back(line->text + "@" + rt::Dynamic(line->y).toString());
        return out;
    }
    static int living(PlayState& s) { return static_cast<int>(lines(s).size()); }

    // At the default 100 ms a frame, ten frames are one second, so a line's six seconds take 60
    // frames.
    void frames(int count, int ms = 100) {
        for (int i = 0; i < count; ++i) world.frame(ms);
    }

    static constexpr const char* kScript = "mods/scripts/diagnostics_probe.lua";
};

TEST_F(PlayDiagnostics, ScriptTracesShowByTheScriptsSwitches) {
    rt::Ref<PlayState> s = world.play();
    std::filesystem::create_directories("mods/scripts");
    // The script holds nothing but a comment; both switches are set from outside through the host,
    // so one script serves all rows.
    std::ofstream(kScript) << "-- switched from the test\n";
    auto host = rt::make<TambloLua>(kScript);
    ASSERT_TRUE(host->lua);

    struct Case {
        rt::Dynamic debugMode;
        rt::Dynamic deprecatedWarnings;
        bool forced;
        bool deprecated;
        bool shown;
    };
    // A trace shows when it is forced or debug mode is on, and, if it is marked deprecated, only
    // while the deprecation switch is on too. Forcing does not override that second condition, as
    // the last row shows. Debug mode counts as on for true and for the text "true", but not for
    // the number 1.
    const Case cases[] = {
        {rt::Dynamic(false), rt::Dynamic(true), false, false, false},
        {rt::Dynamic(false), rt::Dynamic(true), true, false, true},
        {rt::Dynamic(true), rt::Dynamic(true), false, false, true},
        {rt::Dynamic("true"), rt::Dynamic(true), false, false, true},
        {rt::Dynamic(1), rt::Dynamic(true), false, false, false},
        {rt::Dynamic(true), rt::Dynamic(true), false, true, true},
        {rt::Dynamic(true), rt::Dynamic(false), false, true, false},
        {rt::Dynamic(false), rt::Dynamic(false), true, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        host->set("luaDebugMode", c.debugMode);
        host->set("luaDeprecatedWarnings", c.deprecatedWarnings);
        // Every row has its own text, so a line still on screen from an earlier row cannot pass
        // for this one.
        const std::string text = "line " + std::to_string(n++);
        host->luaTrace(text, c.forced, c.deprecated);
        const std::vector<std::string> now = lines(*s);
        // A new line enters at the top, at y 10. When nothing was added, the top line is an older
        // text and the comparison is false.
        const bool shown = !now.empty() && now[0] == text + "@10";
        EXPECT_EQ(shown, c.shown) << text;
        // The trace output must follow the same rule as the screen.
        EXPECT_EQ(PlayWorld::traced(text), c.shown) << text;
    }
    host->stop();
}

TEST_F(PlayDiagnostics, ALineIsStyledFixedOnTheTopCameraAndFadesInItsLastSecond) {
    rt::Ref<PlayState> s = world.play();
    s->addTextToDebug("hello");
    // This reference keeps the line readable after the group has dropped and destroyed it, which
    // the checks at the end need.
    rt::Ref<DebugLuaText> line(s->luaDebugGroup->member(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "hello");
    EXPECT_EQ(line->x, 10);
    EXPECT_EQ(line->y, 10);
    EXPECT_EQ(line->get_size(), 20);
    EXPECT_EQ(line->color & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(line->get_alignment(), "left");
    EXPECT_EQ(line->borderStyle, PxTextBorderStyle::OUTLINE);
    EXPECT_EQ(line->borderColor, 0xFF000000u);
    EXPECT_EQ(line->borderSize, 1);
    EXPECT_EQ(line->get_font(), s->scoreTxt->get_font()) << "the HUD's font";
    EXPECT_EQ(line->scrollFactor->x(), 0);
    EXPECT_EQ(line->scrollFactor->y(), 0);
    EXPECT_EQ(line->disableTime, 6);
    EXPECT_EQ(rt::getProperty(line.get(), "parentGroup").asObject(), s->luaDebugGroup.get());
    ASSERT_TRUE(s->luaDebugGroup->_cameras);
    EXPECT_EQ(s->luaDebugGroup->_cameras->at(0), s->camOther.get());

    // 49 frames are 4.9 s, so 1.1 s remain and the fade has not begun. Stopping a frame short of
    // five seconds keeps rounding of the summed frame times from deciding the result.
    frames(49);
    EXPECT_EQ(line->alpha, 1) << "opaque for five seconds";
    // 5.5 s have passed and alpha equals the half second left; four frames later, at 5.9 s, it is
    // 0.1. The tolerance is about a hundredth of a second of fade.
    frames(6);
    EXPECT_NEAR(line->alpha, 0.5, 0.011);
    frames(4);
    EXPECT_NEAR(line->alpha, 0.1, 0.011);
    EXPECT_TRUE(line->alive);
    // The total is now 6.1 s, just past the line's lifetime.
    frames(2);
    EXPECT_FALSE(line->alive) << "gone after six";
    EXPECT_EQ(s->luaDebugGroup->member(0), nullptr) << "its slot empties";
    // The slot stays in the group as an empty one, so the length does not shrink and code walking
    // the group has to expect null members.
    EXPECT_EQ(s->luaDebugGroup->length, 1);
    EXPECT_FALSE(line->textField) << "destroyed";

    // The emptied front slot takes the next line.
    s->addTextToDebug("again");
    EXPECT_EQ(s->luaDebugGroup->length, 1);
    EXPECT_EQ(lines(*s), std::vector<std::string>{"again@10"});
}

TEST_F(PlayDiagnostics, FortyLinesInOneFrameLeaveThirtyFiveEachPushingTheOlderDown) {
    rt::Ref<PlayState> s = world.play();
    for (int i = 0; i < 40; ++i) s->addTextToDebug("line " + std::to_string(i));
    const std::vector<std::string> shown = lines(*s);
    ASSERT_EQ(shown.size(), 35u);
    for (int k = 0; k < 35; ++k) EXPECT_EQ(shown[size_t(k)], "line " + std::to_string(39 - k) + "@" + std::to_string(10 + 20 * k));
    // The dropped lines are destroyed, their slots left empty behind the kept ones.
    for (int32_t i = 35; i < s->luaDebugGroup->length; ++i) EXPECT_EQ(s->luaDebugGroup->member(i), nullptr) << i;
}

TEST_F(PlayDiagnostics, AnEmptySlotPastTheKeptLinesIsSkipped) {
    rt::Ref<PlayState> s = world.play();
    s->addTextToDebug("oldest");
    // Three seconds of head start let the oldest line run out while the 34 added after it are
    // still alive.
    frames(30);
    for (int i = 0; i < 34; ++i) s->addTextToDebug("line " + std::to_string(i));
    // 34 newer lines in front push the oldest from slot 0 to slot 34, the last place that is kept.
    ASSERT_EQ(s->luaDebugGroup->member(34)->text, "oldest");
    // The oldest is now 6.1 s old and the others 3.1 s, so just the one slot at the end is empty.
    frames(31); // the oldest has faded: slot 34 is empty
    ASSERT_EQ(s->luaDebugGroup->member(34), nullptr);
    ASSERT_EQ(living(*s), 34);
    s->addTextToDebug("newest");
    EXPECT_EQ(living(*s), 35) << "nothing more was taken away";
    EXPECT_EQ(lines(*s).back(), "line 0@" + std::to_string(10 + 20 * 34));
}

TEST_F(PlayDiagnostics, AScreenAlreadyLeftShowsNothing) {
    rt::Ref<PlayState> s = world.play();
    s->addTextToDebug("before");
    // With both transitions skipped, the single frame below is enough to complete the switch.
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    PxG::switchState(rt::make<PlayLobby>());
    world.frame(17);
    // The static instance still points at the screen that was left, so a caller going through it
    // reaches an object whose debug group has already lost its members. Adding a line has to cope
    // with that and do nothing.
    ASSERT_EQ(PlayState::instance.get(), s.get());
    PlayState::instance->addTextToDebug("after"); // as the atlas loader reaches it
    EXPECT_FALSE(s->luaDebugGroup->members);
}

// --- controls by name ------------------------------------------------------------------------------

class PlayControls : public PlayTest {
protected:
    // The player and the key bindings are set up afresh before the screen opens, so bindings from
    // an earlier test cannot leak into this one.
    void SetUp() override {
        PlayTest::SetUp();
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        s = world.play();
    }
    void TearDown() override {
        // The fixture's own reference goes first, so it does not keep the screen alive while the
        // world is taken down.
        s = nullptr;
        PlayerSettings::reset();
        PlayTest::TearDown();
    }
    // The left-note key, a letter carrying its character as the platform's do.
    void key(const char* type) {
        // Takes the first key bound to lane 0, so the test follows the bindings and names no key.
        // For a letter, adding 32 turns the upper-case code into the lower-case character, 65 (A)
        // into 97 (a); other keys carry 0.
        const int code = s->keysArray->items[0].asArray()->items[0].asInt();
        platform::KeyboardEvent e(type, code, code >= 'A' && code <= 'Z' ? code + 32 : 0);
        world.stage->dispatchEvent(e);
    }
    rt::Ref<PlayState> s;
};

TEST_F(PlayControls, AControlReadsTrueOnlyWhenItsBoolPropertyIsTrue) {
    // The event is sent before the frame runs, and that frame is the one in which the press reads
    // as new.
    key(platform::KeyboardEvent::KEY_DOWN);
    world.frame(17);
    EXPECT_TRUE(s->getControl("NOTE_LEFT_P")) << "in the frame the key went down";
    EXPECT_TRUE(s->getControl("NOTE_LEFT"));
    EXPECT_FALSE(s->getControl("NOTE_RIGHT_P"));
    EXPECT_FALSE(s->getControl("nope"));
    EXPECT_FALSE(s->getControl("note_left_p")) << "names are exact";
    // This shows that the property exists and holds a value, so the false below comes from its
    // type and not from a missing name.
    EXPECT_FALSE(rt::getProperty(PlayerSettings::player1->controls.get(), "name").isNull());
    EXPECT_FALSE(s->getControl("name")) << "a property that is not a Bool";
    rt::Dynamic name[] = {rt::Dynamic("NOTE_LEFT")};
    EXPECT_TRUE(rt::callMethod(s.get(), "getControl", rt::Args(name, 1)).asBool());

    // One frame later the press is no longer new, but the key still reads as held, since no key-up
    // has been sent.
    world.frame(17);
    EXPECT_FALSE(s->getControl("NOTE_LEFT_P"));
    EXPECT_TRUE(s->getControl("NOTE_LEFT"));
    key(platform::KeyboardEvent::KEY_UP);
    world.frame(17);
    EXPECT_TRUE(s->getControl("NOTE_LEFT_R"));

    // With the player gone there are no controls to ask, and the read must answer false instead of
    // failing.
    PlayerSettings::reset();
    EXPECT_FALSE(s->getControl("NOTE_LEFT")) << "no player";
}

// --- after-images ------------------------------------------------------------------------------------

class PlayGhosts : public PlayTest {
protected:
    // The chart and its tempo are put in place before the screen opens. The tempo matters because
    // the length of an after-image's fade is worked out from it.
    rt::Ref<PlayState> play(double bpm = 150) {
        PlayState::SONG = PlayWorld::chart("Morning Lane", "stage");
        PlayState::SONG->bpm = bpm;
        return world.play();
    }
    // Enough frames for any fade of these tests to end.
    void settle() {
        // 30 frames of 17 ms are 510 ms, more than twice the 225 ms a fade takes at 150 bpm.
        for (int i = 0; i < 30; ++i) world.frame(17);
    }
    // Gives an empty string when the sprite has no animation controller, no current animation or
    // no name for it, so a comparison fails cleanly in those cases.
    static std::string playing(const PxSprite& sprite) {
        return sprite.animation && sprite.animation->get_curAnim() ? sprite.animation->get_name().value_or("") : "";
    }
};

TEST_F(PlayGhosts, TheOpponentsAfterImageDriftsAlongBothDirectionsAndFades) {
    rt::Ref<PlayState> s = play(150);
    ClientPrefs::doubleNoteGhostsOn = true;
    // An offset unlike any default shows that the after-image takes the one registered for the
    // animation it is given, not the one its source is playing.
    s->dad->addOffset("singLEFT", 12, -7);
    // The source sings up while the after-image is asked for left, so each direction adds its own
    // 30 pixels: up moves y, left moves x.
    s->dad->playAnim("singUP", true);
    const double x = s->dad->x, y = s->dad->y;
    // The capital letter and the trailing space check that the name is trimmed and compared
    // without regard to case.
    s->doGhostAnim("Dad ", "singLEFT");

    PxSprite& ghost = *s->dadGhost;
    ASSERT_TRUE(s->dadGhostTween);
    EXPECT_DOUBLE_EQ(s->dadGhostTween->duration, 0.225) << "150 bpm × 0.0015 s";
    EXPECT_EQ(playing(ghost), "singLEFT");
    EXPECT_EQ(ghost.frames.get(), s->dad->frames.get());
    EXPECT_EQ(ghost.offset->x(), 12);
    EXPECT_EQ(ghost.offset->y(), -7);
    EXPECT_EQ(ghost.blend, platform::BlendMode::HARDLIGHT);
    EXPECT_TRUE(ghost.visible);
    EXPECT_EQ(ghost.alpha, 0.45);
    // The after-image starts exactly on its source; the shift comes only from the tween.
    EXPECT_EQ(ghost.x, x);
    EXPECT_EQ(ghost.y, y);
    EXPECT_FALSE(s->bfGhostTween);

    settle();
    EXPECT_DOUBLE_EQ(ghost.x, x - 30);
    EXPECT_DOUBLE_EQ(ghost.y, y - 30);
    EXPECT_EQ(ghost.alpha, 0);
    EXPECT_FALSE(s->dadGhostTween) << "cleared when it completes";
}

TEST_F(PlayGhosts, AnIdleSourceAddsNoShiftAndTheNamesPickTheSide) {
    rt::Ref<PlayState> s = play();
    // dx and dy are the whole drift from the source's position once the tween has ended.
    struct Case {
        const char* who;
        const char* animation;
        bool player;
        double dx, dy;
    };
    // Left and right move x by 30, up and down move y by 30, and a suffix such as "-alt" changes
    // nothing. "singup" gives no drift because animation names, unlike the side names, are matched
    // by case. "0" stands for the player and "1" for the opponent.
    const Case cases[] = {
        {"bf", "singUP", true, 0, -30},          {"BOYFRIEND", "singDOWN-alt", true, 0, 30},
        {" 0 ", "singRIGHT", true, 30, 0},       {"opponent", "singLEFT-alt", false, -30, 0},
        {"1", "singDOWN", false, 0, 30},         {"bf", "idle", true, 0, 0},
        {"bf", "singup", true, 0, 0},            {"bf", "", true, 0, 0},
    };
    for (const Case& c : cases) {
        Character& source = c.player ? static_cast<Character&>(*s->boyfriend) : *s->dad;
        // An idle source adds no direction of its own, so the drift measured is that of the named
        // animation alone.
        source.playAnim("idle", true);
        const double x = source.x, y = source.y;
        s->doGhostAnim(c.who, c.animation);
        settle();
        PxSprite& ghost = c.player ? *s->bfGhost : *s->dadGhost;
        EXPECT_DOUBLE_EQ(ghost.x, x + c.dx) << c.who << " " << c.animation;
        EXPECT_DOUBLE_EQ(ghost.y, y + c.dy) << c.who << " " << c.animation;
    }
    // A source showing no animation at all adds nothing either.
    s->boyfriend->animation->set_curAnim(nullptr);
    const double x = s->boyfriend->x;
    s->doGhostAnim("bf", "singLEFT");
    settle();
    EXPECT_DOUBLE_EQ(s->bfGhost->x, x - 30);
}

TEST_F(PlayGhosts, TheTintLiftsTheHealthColourAndOnlyTheNamedSidesTakeIt) {
    rt::Ref<PlayState> s = play();
    struct Case {
        std::vector<int32_t> health;
        uint32_t tint;
    };
    // Each channel is the health colour plus 50, held between 0 and 255, and a missing channel
    // counts as 0. So 220, 10, 40 becomes 270 cut to 255, 60 and 90, which is FF3C5A; in the last
    // row -80 gives -30, raised to 0, and 300 is cut to 255.
    const Case cases[] = {
        {{220, 10, 40}, 0xFF3C5A},
        {{100}, 0x963232},
        {{}, 0x323232},
        {{-80, 300, 205}, 0x00FFFF},
    };
    for (const Case& c : cases) {
        s->dad->healthColorArray = c.health;
        s->boyfriend->healthColorArray = c.health;
        s->doGhostAnim("dad", "singUP");
        EXPECT_EQ(s->dadGhost->color & 0xFFFFFF, c.tint);
        s->doGhostAnim("bf", "singUP");
        EXPECT_EQ(s->bfGhost->color & 0xFFFFFF, c.tint);
    }
    // Another name shows the opponent's after-image untinted and untracked.
    s->dadGhost->set_color(0x123456);
    // The colour set above and this kept tween act as markers: both must be unchanged after the
    // call, although the sprite itself takes on the new animation.
    rt::Ref<PxTween> tracked = s->dadGhostTween;
    s->doGhostAnim("gf", "singDOWN");
    EXPECT_EQ(s->dadGhost->color & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(s->dadGhostTween.get(), tracked.get());
    EXPECT_EQ(playing(*s->dadGhost), "singDOWN");
}

TEST_F(PlayGhosts, ASecondCallCancelsTheFirstAndStartsAgainFromTheSource) {
    rt::Ref<PlayState> s = play();
    s->boyfriend->playAnim("idle", true);
    s->doGhostAnim("bf", "singLEFT");
    // The reference keeps the first tween at hand for inspection after the screen has replaced it.
    rt::Ref<PxTween> first = s->bfGhostTween;
    // Two frames are 34 ms of a 225 ms fade, so the first tween is caught while it is still moving
    // the sprite.
    world.frame(17);
    world.frame(17);
    ASSERT_LT(s->bfGhost->x, s->boyfriend->x);
    s->doGhostAnim("bf", "singRIGHT");
    EXPECT_FALSE(first->active) << "cancelled";
    EXPECT_NE(s->bfGhostTween.get(), first.get());
    // The new run starts at the source, not where the first had got to, so the drift ends at a
    // full 30 and does not carry over what the first had moved.
    EXPECT_EQ(s->bfGhost->x, s->boyfriend->x);
    settle();
    EXPECT_DOUBLE_EQ(s->bfGhost->x, s->boyfriend->x + 30);
    EXPECT_FALSE(s->bfGhostTween);
}

TEST_F(PlayGhosts, WithAfterImagesOffTheyStayInvisibleOrDoNotExist) {
    rt::Ref<PlayState> s = play();
    // The switch is turned off with the screen already up, so the sprites exist and the call has
    // to hide them.
    PlayState::doubleGhostsOn = false;
    s->doGhostAnim("dad", "singUP");
    EXPECT_FALSE(s->dadGhost->visible);
    EXPECT_EQ(s->dadGhost->alpha, 0);
    // Checked again after the time a fade would take, so a tween started despite the switch would
    // show itself.
    settle();
    EXPECT_FALSE(s->dadGhost->visible);
    EXPECT_EQ(s->dadGhost->alpha, 0);

    // Off at set-up: no after-image sprites, and nothing happens.
    ClientPrefs::doubleNoteGhostsOn = false;
    // This screen is built with the preference off, so the calls below find no sprites to work on
    // and must not start a tween.
    rt::Ref<PlayState> bare = play();
    ASSERT_FALSE(bare->dadGhost);
    bare->doGhostAnim("dad", "singUP");
    bare->doGhostAnim("bf", "singUP");
    EXPECT_FALSE(bare->dadGhostTween || bare->bfGhostTween);
}

} // namespace

} // namespace playservicestest
