// Scripts putting screen effects on a running play screen: what each effect
// callback builds with its defaults and where it lands, effect fields
// written by name from scripts, the per-frame update list, odd arguments,
// and one effect read back as pixels through the HUD camera.
#include "EffectValues.h"
#include "PlayPicture.h"
#include "ScriptPlayFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "platform/display/Shader.h"
#include "source/ClientPrefs.h"
#include "source/ShaderEffects.h"
#include "source/WiggleEffect.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace scripteffectstest {

namespace {

using effecttest::one;
using effecttest::valuesOf;
using effecttest::Values;

// Gives null when the camera has no filter list, when i is past its end, or when the filter there
// is not a ShaderFilter. A caller comparing the result with an effect's shader then gets a failed
// expectation, not a crash.
rt::Ref<platform::Shader> filterShader(const PxCamera& camera, size_t i) {
    if (!camera._filters || i >= camera._filters->size()) return nullptr;
    auto* filter = dynamic_cast<platform::ShaderFilter*>((*camera._filters)[i].get());
    return filter ? filter->shader : nullptr;
}
// A camera without a filter list counts as having none, so tests can compare the count without
// checking _filters first.
size_t filterCount(const PxCamera& camera) { return camera._filters ? camera._filters->size() : 0; }

// The effect rows are bound only with the shaders setting on, which the
// screen's set-up sees already.
class ScriptEffects : public playtest::ScriptPlayTest {
protected:
    // The constructor runs before SetUp, so the hook is already in place when the base fixture
    // builds the play screen. Turning the setting on in a test body would be too late for a script
    // that had already bound its callbacks.
    ScriptEffects() {
        beforeSetUp = [](PlayState&) { ClientPrefs::shaders = true; };
    }

    // Takes the short lower-case names only. Every other text, including a script alias such as
    // 'camGame', falls through to the third list, so a mistyped name in a case row checks the
    // wrong list instead of failing here.
    rt::Array& list(const char* camera) {
        const std::string c = camera;
        return *(c == "game" ? s->camGameShaders : c == "hud" ? s->camHUDShaders : s->camOtherShaders);
    }
    // Same name rule as list(), so one camera name picks a matching pair: the list that keeps the
    // effects and the camera that carries their filters.
    PxCamera& cameraOf(const char* camera) {
        const std::string c = camera;
        return *(c == "game" ? s->camGame : c == "hud" ? s->camHUD : s->camOther);
    }
};

// One row of the table test: the Lua call to run, and the effect it has to leave behind.
struct Built {
    const char* code;
    const char* camera; // lower-case list name
    const char* cls;
    // Only the parameters named here are compared. An empty list, as in the invert and greyscale
    // rows, still checks the class, the filter and the placement.
    std::vector<std::pair<const char*, Values>> params;
};

// The rows mix the spellings scripts may use for a camera ('game', 'camGame', 'HUD', 'camOther')
// with the one short name the helpers understand. Calls with arguments left out pin the defaults.
// A nil in the middle must also give the default: addDistortionEffect('game', nil, 4) keeps the
// speed at 0.1 and sets the frequency to 4.
TEST_F(ScriptEffects, EachCallbackBuildsItsEffectWithItsDefaultsOnTheNamedCamera) {
    // The blur size reaches the shader divided by 512: an argument of 2 is expected as 2/512 =
    // 0.00390625, and a call without one as 1/512. Both are powers of two, so exact comparison
    // works.
    const double blur = 1.0 / 512;
    const Built cases[] = {
        {"addChromaticAbberationEffect('game')", "game", "ChromaticAberrationEffect",
         {{"rOffset", one(0.005)}, {"gOffset", one(0)}, {"bOffset", one(-0.005)}}},
        {"addChromaticAbberationEffect('game', 0.02)", "game", "ChromaticAberrationEffect",
         {{"rOffset", one(0.02)}, {"gOffset", one(0)}, {"bOffset", one(-0.02)}}},
        {"addScanlineEffect('hud')", "hud", "ScanlineEffect", {{"lockAlpha", one(0)}}},
        {"addScanlineEffect('hud', true)", "hud", "ScanlineEffect", {{"lockAlpha", one(1)}}},
        {"addGrainEffect('game')", "game", "GrainEffect",
         {{"grainsize", one(0)}, {"lumamount", one(0)}, {"lockAlpha", one(0)}}},
        {"addGrainEffect('game', 2, 0.5, true)", "game", "GrainEffect",
         {{"grainsize", one(2)}, {"lumamount", one(0.5)}, {"lockAlpha", one(1)}}},
        {"addTiltshiftEffect('other', 0.5, 0.25)", "other", "TiltshiftEffect",
         {{"bluramount", one(0.5)}, {"center", one(0.25)}}},
        {"addTiltshiftEffect('other')", "other", "TiltshiftEffect", {{"bluramount", one(0)}, {"center", one(0)}}},
        {"addVCREffect('other')", "other", "VCRDistortionEffect",
         {{"glitchModifier", one(0)},
          {"distortionOn", one(1)},
          {"perspectiveOn", one(1)},
          {"vignetteMoving", one(1)},
          {"vignetteOn", one(1)},
          {"scanlinesOn", one(1)},
          {"iResolution", std::vector<double>{1280, 720}}}},
        {"addVCREffect('other', 0.5, false, false, false)", "other", "VCRDistortionEffect",
         {{"glitchModifier", one(0.5)}, {"distortionOn", one(0)}, {"perspectiveOn", one(0)}, {"vignetteMoving", one(0)}}},
        {"addGlitchEffect('game')", "game", "GlitchEffect",
         {{"uSpeed", one(0.1)}, {"uFrequency", one(0.1)}, {"uWaveAmplitude", one(0.1)}, {"uTime", one(0)}}},
        {"addPulseEffect('camGame', 1, 2, 3)", "game", "PulseEffect",
         {{"uSpeed", one(1)}, {"uFrequency", one(2)}, {"uWaveAmplitude", one(3)}, {"uampmul", one(0)}}},
        {"addDistortionEffect('game', nil, 4)", "game", "DistortBGEffect",
         {{"uSpeed", one(0.1)}, {"uFrequency", one(4)}, {"uWaveAmplitude", one(0.1)}}},
        {"addInvertEffect('hud', true)", "hud", "InvertColorsEffect", {}},
        {"addGreyscaleEffect('HUD')", "hud", "GreyscaleEffect", {}},
        {"addGrayscaleEffect('camOther')", "other", "GreyscaleEffect", {}},
        {"add3DEffect('game', 0.1, 0.2, 0.3, 0.4)", "game", "ThreeDEffect",
         {{"xrot", one(0.1)}, {"yrot", one(0.2)}, {"zrot", one(0.3)}, {"dept", one(0.4)}}},
        {"add3DEffect('game')", "game", "ThreeDEffect",
         {{"xrot", one(0)}, {"yrot", one(0)}, {"zrot", one(0)}, {"dept", one(0)}}},
        {"addBloomEffect('hud', 0.5, 2)", "hud", "BloomEffect", {{"blurSize", one(2 * blur)}, {"intensity", one(0.5)}}},
        {"addBloomEffect('hud')", "hud", "BloomEffect", {{"blurSize", one(blur)}, {"intensity", one(0.35)}}},
    };
    for (const Built& c : cases) {
        SCOPED_TRACE(c.code);
        // Effects pile up on a camera, and all rows share one play screen. Without emptying all
        // three cameras, the counts of one below would fail from the second row on.
        for (const char* cam : {"game", "hud", "other"}) s->clearShaderFromCamera(cam);
        exec(c.code);
        rt::Array& effects = list(c.camera);
        // An assertion, since get(0) on the next line relies on there being an element. It also
        // ends the whole test at the first row that built nothing, and the trace above names that
        // row.
        ASSERT_EQ(effects.length(), 1);
        const rt::Dynamic effect = effects.get(0);
        ASSERT_TRUE(effect.asObject());
        EXPECT_EQ(effect.asObject()->getClass().name(), c.cls);
        // Compares the values held under the parameter's name. For the chromatic row with 0.02
        // that means red 0.02, green 0 and blue -0.02, so one argument feeds two opposite offsets.
        for (const auto& [name, want] : c.params) EXPECT_EQ(valuesOf(effect, name), want) << name;
        ASSERT_EQ(filterCount(cameraOf(c.camera)), 1u);
        // Compares object identity: the filter on the camera has to hold the very shader the
        // listed effect owns, otherwise later writes to the effect would not show on screen.
        EXPECT_EQ(filterShader(cameraOf(c.camera), 0).get(), rt::getField(effect, "shader").asObject());
        // The sum over the three lists shows that the effect landed on the named camera and
        // nowhere else.
        EXPECT_EQ(s->camGameShaders->length() + s->camHUDShaders->length() + s->camOtherShaders->length(), 1);
    }
}

// Covers both targets an effect name can have: a camera, which collects effects in a list and as
// filters, and a single tagged object, which holds one shader directly.
TEST_F(ScriptEffects, EffectsAccumulateInCallOrderOrGoToOneNamedObject) {
    exec("addInvertEffect('hud'); addInvertEffect('hud')");
    ASSERT_EQ(s->camHUDShaders->length(), 2);
    EXPECT_NE(s->camHUDShaders->get(0), s->camHUDShaders->get(1)) << "a new effect each call";
    ASSERT_EQ(filterCount(*s->camHUD), 2u);
    // The list and the camera's filters have to run in step: entry i of one belongs to entry i of
    // the other.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(filterShader(*s->camHUD, i).get(),
                  rt::getField(s->camHUDShaders->get(static_cast<int32_t>(i)), "shader").asObject());

    // A script sprite's tag: the shader goes on the sprite, no list keeps it.
    rt::Ref<ModchartSprite> sprite = tagSprite("wavy", 0, 0);
    exec("addGlitchEffect('wavy')");
    ASSERT_TRUE(sprite->shader);
    EXPECT_EQ(sprite->shader->getClass().name(), "GlitchShader");
    // With the HUD list still at two, these counts show that the sprite's effect was not also
    // stored under a camera.
    EXPECT_EQ(s->camGameShaders->length() + s->camOtherShaders->length(), 0);
    EXPECT_EQ(s->camHUDShaders->length(), 2);
    // A name nothing answers to changes nothing.
    exec("addGreyscaleEffect('nobody')");
    EXPECT_EQ(sprite->shader->getClass().name(), "GlitchShader");
}

// Scripts write the public property name, while the checks read the shader parameter behind it,
// such as waveAmplitude against uWaveAmplitude. A write that bypassed the setter would leave the
// parameter at its old value and fail here.
TEST_F(ScriptEffects, ScriptsWriteEffectPropertiesByNameThroughTheirSetters) {
    exec("addGlitchEffect('game'); addPulseEffect('game')");
    exec("setPropertyFromGroup('camGameShaders', 0, 'waveAmplitude', 0.5)");
    // The boolean has to arrive in the shader as the number 1. Index 1 is the pulse effect,
    // because it was added second.
    exec("setPropertyFromGroup('camGameShaders', 1, 'Enabled', true)");
    exec("setPropertyFromGroup('camGameShaders', 1, 'waveSpeed', 7)");
    EXPECT_EQ(valuesOf(s->camGameShaders->get(0), "uWaveAmplitude"), one(0.5));
    EXPECT_EQ(valuesOf(s->camGameShaders->get(1), "uEnabled"), one(1));
    EXPECT_EQ(valuesOf(s->camGameShaders->get(1), "uSpeed"), one(7));
    // Reading back through the script gives the property itself, so the getter and the shader
    // parameter are both held to 0.5.
    EXPECT_EQ(eval("getPropertyFromGroup('camGameShaders', 0, 'waveAmplitude')"), rt::Dynamic(0.5));

    // The play screen's wiggle effect: the pattern by its name's text.
    const rt::Dynamic wiggle(s->wiggleShit);
    // The known name FLAG gives pattern number 4. SIDEWAYS, used next, names no pattern and has to
    // give -1, not leave the 4 in place.
    exec("setProperty('wiggleShit.effectType', 'FLAG')");
    EXPECT_EQ(valuesOf(wiggle, "effectType"), one(4));
    exec("setProperty('wiggleShit.effectType', 'SIDEWAYS')");
    EXPECT_EQ(valuesOf(wiggle, "effectType"), one(-1));
    exec("setProperty('wiggleShit.waveAmplitude', 0.01)");
    EXPECT_EQ(valuesOf(wiggle, "uWaveAmplitude"), one(0.01));
    // A typing slip on a number still keeps the number.
    exec("setProperty('wiggleShit.waveAmplitude', 'lots')");
    // The text cannot be read as a number, so the 0.01 written just before has to survive.
    EXPECT_EQ(s->wiggleShit->waveAmplitude, 0.01);
}

// The update list is separate from the camera lists: it holds functions to call each frame, and an
// entry there outlives the effect's removal from its camera.
TEST_F(ScriptEffects, AnimatedEffectsAdvanceEveryFrameInCreationOrderUntilTheScreenEnds) {
    exec("addGlitchEffect('game'); addGlitchEffect('game')");
    ASSERT_EQ(s->shaderUpdates->length(), 2);
    const rt::Dynamic first = s->camGameShaders->get(0), second = s->camGameShaders->get(1);
    // The stored entry has to equal the effect's own update function, which ties position 0 to the
    // first effect created and position 1 to the second.
    EXPECT_EQ(s->shaderUpdates->get(0), rt::getProperty(first, "update"));
    EXPECT_EQ(s->shaderUpdates->get(1), rt::getProperty(second, "update"));

    frames(3);
    // Kept as the reference for the later check. Both effects were created in the same script call
    // and have seen the same three frames, so their clocks must agree exactly, without a
    // tolerance.
    const double t = (*valuesOf(first, "uTime"))[0];
    EXPECT_GT(t, 0);
    EXPECT_EQ(valuesOf(second, "uTime"), one(t));

    // Taken off the camera, they keep advancing.
    exec("clearEffects('game')");
    EXPECT_EQ(s->camGameShaders->length(), 0);
    frames(2);
    EXPECT_GT((*valuesOf(first, "uTime"))[0], t);
    EXPECT_EQ(valuesOf(second, "uTime"), valuesOf(first, "uTime"));

    // This looks at the screen that world.play() returns, not at s, whose list still held both
    // entries.
    EXPECT_EQ(world.play()->shaderUpdates->length(), 0) << "the next screen starts afresh";
}

// The effect starts with 1280 by 720, so the new numbers can only come from the resize. One frame
// runs in between because the test asks for the right value by the next frame, not inside resize
// itself.
TEST_F(ScriptEffects, TheVCRResolutionFollowsAWindowResize) {
    exec("addVCREffect('other')");
    const rt::Dynamic vcr = s->camOtherShaders->get(0);
    world.stage->resize(1024, 600);
    frames(1);
    EXPECT_EQ(valuesOf(vcr, "iResolution"), (std::vector<double>{1024, 600}));
}

// Arguments of every kind in every position: each call either builds its
// effect or fails as a script error; the game goes on and draws.
TEST_F(ScriptEffects, OddArgumentsNeverEndTheGame) {
    // Each name is called once bare and then with each odd value in each of five positions, the
    // others staying nil except for 'game' in the first. The five arguments are passed one by one
    // because a table with nil gaps has no dependable length to unpack. The counter rises after
    // pcall, so a call that raised an error is counted too.
    exec(R"(
        odd = {{}, function() end, 0/0, 1e300, -1e300, 'text', true}
        names = {'addChromaticAbberationEffect', 'addScanlineEffect', 'addGrainEffect', 'addTiltshiftEffect',
                 'addVCREffect', 'addGlitchEffect', 'addPulseEffect', 'addDistortionEffect', 'addInvertEffect',
                 'addGreyscaleEffect', 'addGrayscaleEffect', 'add3DEffect', 'addBloomEffect'}
        calls = 0
        for _, name in ipairs(names) do
            pcall(_G[name])
            calls = calls + 1
            for position = 1, 5 do
                for _, value in ipairs(odd) do
                    local args = {'game', nil, nil, nil, nil}
                    args[position] = value
                    pcall(_G[name], args[1], args[2], args[3], args[4], args[5])
                    calls = calls + 1
                end
            end
        end
    )");
    // Thirteen names with one bare call and 5 x 7 odd ones make 13 x 36 = 468. A lower count would
    // mean the loop stopped early.
    EXPECT_EQ(eval("calls"), rt::Dynamic(13 * (1 + 5 * 7)));
    // pcall would also hide a callback that was never bound, so this makes sure that some of the
    // calls really built an effect.
    EXPECT_GT(s->camGameShaders->length(), 0);
    frames(2);
    EXPECT_EQ(eval("1 + 1"), rt::Dynamic(2)) << "the script still runs";
}

// Looks the function up by class and name and calls it without a play screen. The offset stays at
// 0 here, unlike the 0.005 that addChromaticAbberationEffect uses when no offset is given.
TEST(ScriptHost, ShaderFromStringIsAChromaticAberrationWhateverTheName) {
    const rt::Dynamic fn = rt::getStatic(*rt::findClass("TambloLua"), "shaderFromString");
    ASSERT_TRUE(fn.asFunction());
    const rt::Dynamic made = (*fn.asFunction())(rt::Dynamic("anything"));
    ASSERT_TRUE(made.asObject());
    EXPECT_EQ(made.asObject()->getClass().name(), "ChromaticAberrationEffect");
    EXPECT_EQ(valuesOf(made, "rOffset"), one(0));
}

// --- pictures --------------------------------------------------------------------------------------

class ScriptEffectsPicture : public playtest::ScriptPlay<playtest::PlayPictureTest> {
protected:
    // This fixture has a different base from ScriptEffects, so it has to set the same hook itself.
    ScriptEffectsPicture() {
        beforeSetUp = [](PlayState&) { ClientPrefs::shaders = true; };
    }
    void SetUp() override {
        // The skip returns from SetUp before any play screen is built, and the test body does not
        // run afterwards.
        if (!renderer()) GTEST_SKIP() << "no GL";
        ScriptPlay::SetUp();
    }
};

TEST_F(ScriptEffectsPicture, GreyscaleOnTheHudTurnsARedSpriteGrey) {
    // Opaque red across the middle of the screen, drawn by the HUD camera.
    auto cover = rt::make<PxSprite>(440, 160);
    // From 440, 160 the square reaches 840, 560, so its centre is 640, 360, the pixel sampled
    // below.
    cover->makeGraphic(400, 400, 0xFFFF0000);
    auto hud = rt::make<PxCameraList>();
    hud->push(s->camHUD);
    cover->set_cameras(hud);
    s->add(cover.get());
    frames(1);
    // The picture before the effect is the control: it proves that red really reaches this pixel.
    // The mask drops the top byte, so only the three colour channels are compared.
    uint32_t before = at(renderStage(*world.stage), 640, 360);
    EXPECT_EQ(before & 0xFFFFFF, 0xFF0000u);

    exec("addGreyscaleEffect('hud')");
    frames(1);
    const uint32_t grey = at(renderStage(*world.stage), 640, 360);
    const int expected = 76; // 0.299 of 255
    // 0.299 x 255 is 76.2, so one step either way allows for rounding. All three channels must
    // meet the same value, which is what makes the pixel grey and not just darker red.
    for (int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<int>((grey >> shift) & 0xFF), expected, 1) << hex(grey);
}

} // namespace

} // namespace scripteffectstest
