// The screen effects and the wiggle effect: classes and members by name,
// what construction and each method write into the shader, the play
// screen's update list, and pictures drawn through a camera whose filter is
// the effect's shader (read back with alpha; premultiplied 0xAARRGGBB).
#include "EffectValues.h"
#include "PlayFixture.h"

#include "pixie/CameraFixture.h"
#include "pixie/PixieGLTest.h"
#include "pixie/PxSprite.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Enum.h"
#include "runtime/TraceCapture.h"
#include "source/ShaderEffects.h"
#include "source/WiggleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shadereffectstest {

namespace {

using effecttest::one;
using effecttest::valuesOf;
using effecttest::Values;

// Creates an object from its class name, or answers a null value when no such class is registered,
// so callers check asObject before going on. The arguments are taken by value, which keeps their
// storage alive until create returns.
rt::Dynamic make(const char* cls, std::vector<rt::Dynamic> args = {}) {
    const rt::ClassInfo* info = rt::findClass(cls);
    if (!info) return {};
    return rt::Dynamic(info->create(rt::Args(args.data(), args.size())));
}

// Calls a method through its registered name instead of directly in C++, so a method missing from
// the class's member table shows up here.
rt::Dynamic call(const rt::Dynamic& target, const char* method, std::vector<rt::Dynamic> args = {}) {
    return rt::callMethod(target, method, rt::Args(args.data(), args.size()));
}

// --- classes, members and what they write -------------------------------------------------------

struct ClassShape {
    // Looked up with rt::findClass, so it has to match the registered name exactly.
    const char* name;
    // Class name expected of the object in the shader field right after construction.
    const char* shaderClass;
    std::vector<const char*> fields; // own fields and properties, in order
    // Methods that must be found by name. Further methods on the class do not fail the test,
    // whereas the field list has to match exactly.
    std::vector<const char*> methods;
};

// Two tests walk this table: the one that checks names and members, and the one that takes the
// shader away and calls the listed methods. A row added here is covered by both.
const ClassShape kEffects[] = {
    {"ChromaticAberrationEffect", "ChromaticAberrationShader", {"shader"}, {"setChrome", "setValue"}},
    {"ScanlineEffect", "Scanline", {"shader"}, {"setValue"}},
    {"InvertColorsEffect", "InvertShader", {"shader"}, {"setValue"}},
    {"GreyscaleEffect", "GreyscaleShader", {"shader"}, {"setValue"}},
    {"TiltshiftEffect", "Tiltshift", {"shader"}, {"setValue"}},
    {"BloomEffect", "BloomShader", {"shader"}, {"setValue"}},
    {"ThreeDEffect", "ThreeDShader", {"shader"}, {"setValue"}},
    {"GrainEffect", "Grain", {"shader"}, {"update", "setValue"}},
    {"GlitchEffect",
     "GlitchShader",
     {"shader", "waveSpeed", "waveFrequency", "waveAmplitude"},
     {"update", "set_waveSpeed", "set_waveFrequency", "set_waveAmplitude", "setValue"}},
    {"DistortBGEffect",
     "DistortBGShader",
     {"shader", "waveSpeed", "waveFrequency", "waveAmplitude"},
     {"update", "set_waveSpeed", "set_waveFrequency", "set_waveAmplitude", "setValue"}},
    {"PulseEffect",
     "PulseShader",
     {"shader", "waveSpeed", "waveFrequency", "waveAmplitude", "Enabled"},
     {"update", "set_waveSpeed", "set_waveFrequency", "set_waveAmplitude", "set_Enabled", "setValue"}},
    {"VCRDistortionEffect",
     "VCRDistortionShader",
     {"shader"},
     {"update", "setVignette", "setPerspective", "setGlitchModifier", "setDistortion", "setScanlines",
      "setVignetteMoving", "setValue"}},
    {"BuildingEffect", "BuildingShader", {"shader"}, {"addAlpha", "setAlpha"}},
    {"FuckingTriangleEffect", "FuckingTriangle", {"shader"}, {"setValue"}},
    {"WiggleEffect",
     "WiggleShader",
     {"shader", "effectType", "waveSpeed", "waveFrequency", "waveAmplitude"},
     {"update", "setValue", "set_effectType", "set_waveSpeed", "set_waveFrequency", "set_waveAmplitude"}},
};

// Lists the names of fields and properties the class declares itself, in member order. Methods and
// inherited members are left out, so a shared base cannot hide a missing field.
std::vector<std::string> ownFields(const rt::ClassInfo& cls) {
    std::vector<std::string> out;
    for (const rt::MemberInfo& m : cls.ownMembers())
        if (m.kind == rt::MemberKind::Field || m.kind == rt::MemberKind::Property) out.push_back(m.name);
    return out;
}

using ShaderEffects = pixietest::CameraFixture;

TEST_F(ShaderEffects, EveryClassByNameWithItsShaderFieldsAndMethods) {
    const rt::ClassInfo* effect = rt::findClass("Effect");
    // Asserted, not just expected, because the loop below dereferences the class.
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->find("setValue"), nullptr);
    for (const ClassShape& c : kEffects) {
        SCOPED_TRACE(c.name);
        const rt::ClassInfo* cls = rt::findClass(c.name);
        ASSERT_NE(cls, nullptr);
        // Two of the classes stand outside the Effect base: the building effect and the wiggle.
        // The rest have to be subclasses of it.
        const bool wrapper = std::string(c.name) != "BuildingEffect" && std::string(c.name) != "WiggleEffect";
        EXPECT_EQ(cls->isSubclassOf(*effect), wrapper);
        EXPECT_EQ(ownFields(*cls), std::vector<std::string>(c.fields.begin(), c.fields.end()));
        for (const char* m : c.methods) {
            const rt::MemberInfo* member = cls->find(m);
            EXPECT_TRUE(member && member->isMethod()) << m;
        }
        // Built with no arguments, so this also shows that the listed classes can be constructed
        // on defaults alone.
        rt::Dynamic made = make(c.name);
        ASSERT_TRUE(made.asObject());
        rt::Dynamic shader = rt::getField(made, "shader");
        ASSERT_TRUE(shader.asObject());
        EXPECT_EQ(shader.asObject()->getClass().name(), c.shaderClass);
    }
}

struct Construction {
    // One constructor call and the shader parameters to look at after it.
    const char* cls;
    std::vector<rt::Dynamic> args;
    // Parameter names with the values expected. Parameters not listed in a row are not looked at.
    std::vector<std::pair<const char*, Values>> params;
};

TEST_F(ShaderEffects, ConstructorsWriteTheirArgumentsAndNothingElse) {
    using D = rt::Dynamic;
    // An empty Values means that nothing was ever written to the parameter, which is different
    // from a written zero, one(0).
    const Values unset;
    // Some rows pin down how arguments map to parameters. The chromatic offset is mirrored, so
    // 0.02 gives red 0.02 and blue -0.02. The second distortion row passes 2 and three times
    // false: perspective, distortion and the moving vignette go off, while the vignette and the
    // scanlines, which have no argument here, stay at 1.
    const Construction cases[] = {
        {"ChromaticAberrationEffect", {}, {{"rOffset", one(0)}, {"gOffset", one(0)}, {"bOffset", one(0)}}},
        {"ChromaticAberrationEffect", {D(0.02)}, {{"rOffset", one(0.02)}, {"gOffset", one(0)}, {"bOffset", one(-0.02)}}},
        {"ScanlineEffect", {D(true)}, {{"lockAlpha", one(1)}}},
        {"ScanlineEffect", {D(false)}, {{"lockAlpha", one(0)}}},
        {"TiltshiftEffect", {D(0.5), D(0.25)}, {{"bluramount", one(0.5)}, {"center", one(0.25)}}},
        {"BloomEffect", {D(0.004), D(0.5)}, {{"blurSize", one(0.004)}, {"intensity", one(0.5)}}},
        {"ThreeDEffect", {D(1), D(2), D(3), D(4)}, {{"xrot", one(1)}, {"yrot", one(2)}, {"zrot", one(3)}, {"dept", one(4)}}},
        {"ThreeDEffect", {}, {{"xrot", one(0)}, {"yrot", one(0)}, {"zrot", one(0)}, {"dept", one(0)}}},
        {"GrainEffect",
         {D(1.5), D(0.5), D(true)},
         {{"grainsize", one(1.5)}, {"lumamount", one(0.5)}, {"lockAlpha", one(1)}, {"coloramount", unset}}},
        {"GlitchEffect",
         {D(1), D(2), D(3)},
         {{"tx", unset}, {"uTime", one(0)}, {"uSpeed", one(1)}, {"uFrequency", one(2)}, {"uWaveAmplitude", one(3)}}},
        {"DistortBGEffect",
         {D(1), D(2), D(3)},
         {{"tx", unset}, {"uTime", one(0)}, {"uSpeed", one(1)}, {"uFrequency", one(2)}, {"uWaveAmplitude", one(3)}}},
        {"PulseEffect",
         {D(1), D(2), D(3)},
         {{"uampmul", one(0)},
          {"uTime", one(0)},
          {"uSpeed", one(1)},
          {"uFrequency", one(2)},
          {"uEnabled", one(0)},
          {"uWaveAmplitude", one(3)}}},
        {"VCRDistortionEffect",
         {D(0.5)},
         {{"iTime", one(0)},
          {"vignetteOn", one(1)},
          {"perspectiveOn", one(1)},
          {"distortionOn", one(1)},
          {"scanlinesOn", one(1)},
          {"vignetteMoving", one(1)},
          {"glitchModifier", one(0.5)}}},
        {"VCRDistortionEffect",
         {D(2), D(false), D(false), D(false)},
         {{"vignetteOn", one(1)},
          {"perspectiveOn", one(0)},
          {"distortionOn", one(0)},
          {"scanlinesOn", one(1)},
          {"vignetteMoving", one(0)},
          {"glitchModifier", one(2)}}},
        {"BuildingEffect", {}, {{"alphaShit", one(0)}}},
        {"FuckingTriangleEffect", {D(10), D(20)}, {{"rotX", one(10)}, {"rotY", one(20)}}},
        {"WiggleEffect",
         {},
         {{"tx", unset},
          {"uTime", one(0)},
          {"effectType", unset},
          {"uSpeed", unset},
          {"uFrequency", unset},
          {"uWaveAmplitude", unset}}},
    };
    for (const Construction& c : cases) {
        // The argument count is part of the label because some classes appear in more than one
        // row.
        SCOPED_TRACE(std::string(c.cls) + " with " + std::to_string(c.args.size()) + " arguments");
        rt::Dynamic made = make(c.cls, c.args);
        ASSERT_TRUE(made.asObject());
        for (const auto& [name, want] : c.params) EXPECT_EQ(valuesOf(made, name), want) << name;
    }

    // The grain's time starts somewhere in [0, 8) seconds.
    std::vector<double> starts;
    for (int i = 0; i < 20; ++i) {
        Values t = valuesOf(make("GrainEffect"), "uTime");
        // Checked before the value is read: an unset parameter would have nothing to dereference.
        ASSERT_TRUE(t && t->size() == 1);
        EXPECT_GE((*t)[0], 0);
        EXPECT_LT((*t)[0], 8);
        starts.push_back((*t)[0]);
    }
    // Sorting puts the smallest and largest start at the two ends, so their difference is the
    // spread of all twenty.
    std::sort(starts.begin(), starts.end());
    // For evenly spread draws, the chance that all twenty fall within 1 of each other is about 20
    // * (1/8)^19, far too small to fail by luck.
    EXPECT_GT(starts.back() - starts.front(), 1) << "drawn, not fixed";
}

// Compares two ways of writing by name. setProperty goes through the setter and reaches the
// shader, while setField stores the value and leaves the shader as it was.
TEST_F(ShaderEffects, WavePropertiesAndSwitchesWriteTheShaderAlsoByName) {
    // Pairs the property a script writes with the shader parameter it has to end up in.
    struct Wave {
        const char* property;
        const char* param;
    };
    const Wave waves[] = {{"waveSpeed", "uSpeed"}, {"waveFrequency", "uFrequency"}, {"waveAmplitude", "uWaveAmplitude"}};
    // These four classes share the same three wave properties and parameter names, so one loop
    // covers them.
    for (const char* cls : {"GlitchEffect", "DistortBGEffect", "PulseEffect", "WiggleEffect"}) {
        rt::Dynamic e = make(cls);
        for (const Wave& w : waves) {
            SCOPED_TRACE(std::string(cls) + "." + w.property);
            EXPECT_TRUE(rt::setProperty(e, w.property, rt::Dynamic(0.25)));
            EXPECT_EQ(valuesOf(e, w.param), one(0.25));
            // Reading back shows that the setter also keeps the value on the effect, besides
            // passing it to the shader.
            EXPECT_EQ(rt::getProperty(e, w.property), rt::Dynamic(0.25));
            // The setter answers the value it was given.
            EXPECT_EQ(call(e, (std::string("set_") + w.property).c_str(), {rt::Dynamic(-3)}), rt::Dynamic(-3));
            // Negative values go through as they are; the setter does not clamp them.
            EXPECT_EQ(valuesOf(e, w.param), one(-3));
        }
    }
    rt::Dynamic pulse = make("PulseEffect");
    EXPECT_TRUE(rt::setProperty(pulse, "Enabled", rt::Dynamic(true)));
    EXPECT_EQ(valuesOf(pulse, "uEnabled"), one(1));
    EXPECT_EQ(rt::getField(pulse, "Enabled"), rt::Dynamic(true));
    // A plain field write stores without the setter.
    EXPECT_TRUE(rt::setField(pulse, "Enabled", rt::Dynamic(false)));
    // Still 1 from the setProperty call above, although the field now holds false. Code that wants
    // the shader to follow has to use the property.
    EXPECT_EQ(valuesOf(pulse, "uEnabled"), one(1));

    // Its switches start at 1, so writing false to each one gives a visible change to 0.
    rt::Dynamic vcr = make("VCRDistortionEffect");
    const std::pair<const char*, const char*> switches[] = {{"setVignette", "vignetteOn"},
                                                            {"setPerspective", "perspectiveOn"},
                                                            {"setDistortion", "distortionOn"},
                                                            {"setScanlines", "scanlinesOn"},
                                                            {"setVignetteMoving", "vignetteMoving"}};
    for (const auto& [method, param] : switches) {
        call(vcr, method, {rt::Dynamic(false)});
        EXPECT_EQ(valuesOf(vcr, param), one(0)) << method;
    }
    call(vcr, "setGlitchModifier", {rt::Dynamic(0.75)});
    EXPECT_EQ(valuesOf(vcr, "glitchModifier"), one(0.75));

    rt::Dynamic chrome = make("ChromaticAberrationEffect");
    // Follows the constructor's rule: red takes the value, blue its negative, and green stays at
    // 0.
    call(chrome, "setChrome", {rt::Dynamic(0.01)});
    EXPECT_EQ(valuesOf(chrome, "rOffset"), one(0.01));
    EXPECT_EQ(valuesOf(chrome, "gOffset"), one(0));
    EXPECT_EQ(valuesOf(chrome, "bOffset"), one(-0.01));
}

// The method writes to the shader passed to it, not to the one its own effect holds. A greyscale
// effect can therefore change a distortion effect's parameters.
TEST_F(ShaderEffects, SetValueWritesAnyShadersParameterByName) {
    rt::Dynamic effect = make("GreyscaleEffect");
    rt::Dynamic vcr = make("VCRDistortionEffect");
    rt::Dynamic shader = rt::getField(vcr, "shader");
    call(effect, "setValue", {shader, rt::Dynamic("glitchModifier"), rt::Dynamic(3.5)});
    EXPECT_EQ(valuesOf(vcr, "glitchModifier"), one(3.5));
    call(effect, "setValue", {shader, rt::Dynamic("vignetteOn"), rt::Dynamic(0)});
    EXPECT_EQ(valuesOf(vcr, "vignetteOn"), one(0));
    // A name the shader lacks, or no shader at all, changes nothing.
    call(effect, "setValue", {shader, rt::Dynamic("nothing"), rt::Dynamic(1)});
    call(effect, "setValue", {rt::Dynamic(), rt::Dynamic("iTime"), rt::Dynamic(1)});
    call(effect, "setValue", {rt::Dynamic("text"), rt::Dynamic("iTime"), rt::Dynamic(1)});
    // Still the 0 written at construction, so the calls with a null or a text as shader neither
    // threw nor reached this one.
    EXPECT_EQ(valuesOf(vcr, "iTime"), one(0));
}

TEST_F(ShaderEffects, BuildingAlphaTracesTheValueBeforeEachAdd) {
    // Created before the effect is used, so that both traces are captured.
    rt::testing::TraceCapture traces;
    rt::Dynamic building = make("BuildingEffect");
    call(building, "addAlpha", {rt::Dynamic(0.1)});
    EXPECT_EQ(valuesOf(building, "alphaShit"), one(0.1));
    call(building, "addAlpha", {rt::Dynamic(0.1)});
    EXPECT_EQ(valuesOf(building, "alphaShit"), one(0.2));
    call(building, "setAlpha", {rt::Dynamic(0)});
    EXPECT_EQ(valuesOf(building, "alphaShit"), one(0));
    // Two adds give two lines, so setAlpha traces nothing. The count is asserted because the
    // checks below index the lines.
    ASSERT_EQ(traces.lines().size(), 2u);
    EXPECT_TRUE(traces.lines()[0].starts_with("ShaderEffects.cpp:")) << traces.lines()[0];
    // The trace shows the value from before the add: 0 on the first call although the parameter
    // ends at 0.1, then 0.1 on the second, which ends at 0.2.
    EXPECT_TRUE(traces.lines()[0].ends_with(": 0")) << traces.lines()[0];
    EXPECT_TRUE(traces.lines()[1].ends_with(": 0.1")) << traces.lines()[1];
}

// A script may put another shader, or none, where the effect's was.
TEST_F(ShaderEffects, MethodsOnAnEffectWhoseShaderWasTakenDoNothing) {
    for (const ClassShape& c : kEffects) {
        SCOPED_TRACE(c.name);
        rt::Dynamic e = make(c.name);
        // A plain field write, which leaves the effect holding no shader while its other fields
        // keep their values.
        ASSERT_TRUE(rt::setField(e, "shader", rt::Dynamic()));
        for (const char* m : c.methods) {
            const rt::MemberInfo* member = e.asObject()->getClass().find(m);
            // As many arguments as the method declares, all 1, which is enough for the methods
            // that take numbers or switches.
            std::vector<rt::Dynamic> args(static_cast<size_t>(member->arity), rt::Dynamic(1));
            // With three parameters setValue expects a shader, a name and a value, so it gets
            // arguments of those kinds. The wiggle's setValue takes a single number and keeps the
            // general list.
            if (std::string(m) == "setValue" && member->arity == 3) args = {rt::Dynamic(), rt::Dynamic("x"), rt::Dynamic(1)};
            EXPECT_NO_THROW(call(e, m, args)) << m;
        }
    }
}

// --- the wiggle effect --------------------------------------------------------------------------

TEST_F(ShaderEffects, WiggleTypesByNameAndTheShadersFields) {
    const rt::EnumInfo* type = rt::findEnum("WiggleEffectType");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> names;
    for (const auto& c : type->constructors()) names.push_back(c.name);
    // Order matters here: a name's position is the number the shader knows it by, so FLAG, the
    // fifth, is 4.
    EXPECT_EQ(names, (std::vector<std::string>{"DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL", "HEAT_WAVE_VERTICAL", "FLAG"}));
    EXPECT_EQ(type->createByName("FLAG")->toString(), "FLAG");

    const rt::ClassInfo* shader = rt::findClass("WiggleShader");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(ownFields(*shader),
              (std::vector<std::string>{"tx", "uTime", "effectType", "uSpeed", "uFrequency", "uWaveAmplitude"}));
    auto s = rt::make<WiggleShader>();
    ASSERT_TRUE(s->effectType);
    // The pattern is an integer parameter, unlike the wave settings, which take fractions such as
    // 0.25.
    EXPECT_EQ(s->effectType->kind(), platform::ShaderParameterBase::Kind::INT);
    // The numbers in the fragment source have to agree with those the effect writes for each name.
    // Changing one side alone would make a name draw another pattern.
    for (const char* constant : {"EFFECT_TYPE_DREAMY = 0", "EFFECT_TYPE_WAVY = 1", "EFFECT_TYPE_HEAT_WAVE_HORIZONTAL = 2",
                                 "EFFECT_TYPE_HEAT_WAVE_VERTICAL = 3", "EFFECT_TYPE_FLAG = 4"})
        EXPECT_NE(s->glFragmentSource().find(std::string("const int ") + constant), std::string::npos) << constant;
}

TEST_F(ShaderEffects, WiggleTypeByTheTextFormOfWhateverIsWritten) {
    auto wiggle = rt::make<WiggleEffect>();
    // The field starts as DREAMY although construction leaves the shader's effectType unset. The
    // number is written when the property is set.
    EXPECT_EQ(wiggle->effectType.toString(), "DREAMY");
    const rt::EnumInfo* type = rt::findEnum("WiggleEffectType");
    struct Case {
        rt::Dynamic value;
        int written;
    };
    // The match is on the exact text. The enum value FLAG and a plain text naming a pattern both
    // work, while lower-case "flag" gives -1. So does the number 2, because its text "2" names no
    // pattern, even though 2 is a valid pattern number.
    const Case cases[] = {
        {rt::Dynamic(type->createByName("FLAG")), 4},
        {rt::Dynamic("WAVY"), 1},
        {rt::Dynamic("HEAT_WAVE_VERTICAL"), 3},
        {rt::Dynamic("flag"), -1},
        {rt::Dynamic("NOPE"), -1},
        {rt::Dynamic(2), -1},
        {rt::Dynamic(), -1},
        {rt::Dynamic(type->createByName("HEAT_WAVE_HORIZONTAL")), 2},
    };
    // One wiggle goes through all the cases, so each write replaces the one before. The last case
    // shows that a valid type works again after several that gave -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString());
        EXPECT_TRUE(rt::setProperty(rt::Dynamic(wiggle), "effectType", c.value));
        EXPECT_EQ(valuesOf(rt::Dynamic(wiggle), "effectType"), one(c.written));
        // The field keeps even a value that names no pattern; just the number sent to the shader
        // falls back to -1.
        EXPECT_EQ(wiggle->effectType, c.value) << "kept as given";
    }
}

TEST_F(ShaderEffects, WiggleTimeIsSetAndAdvanced) {
    rt::Dynamic wiggle(rt::make<WiggleEffect>());
    // Here setValue sets the time itself, and update adds the elapsed seconds to it: 3 + 0.5 =
    // 3.5.
    call(wiggle, "setValue", {rt::Dynamic(3)});
    call(wiggle, "update", {rt::Dynamic(0.5)});
    EXPECT_EQ(valuesOf(wiggle, "uTime"), one(3.5));
}

// --- the play screen's update list -----------------------------------------------------------------

using playtest::PlayTest;

// The five animated effects, by class name.
const char* const kAnimated[] = {"GlitchEffect", "DistortBGEffect", "PulseEffect", "VCRDistortionEffect", "GrainEffect"};

TEST_F(PlayTest, AnimatedEffectsJoinTheScreensUpdateListAsTheyAreMade) {
    rt::Ref<PlayState> s = world.play();
    // The effects find the screen through this weak reference, so it has to point at the screen
    // just started before any effect is made.
    ASSERT_EQ(PlayState::instance.lock().get(), s.get());
    ASSERT_EQ(s->shaderUpdates->length(), 0);
    for (const char* still : {"ChromaticAberrationEffect", "ScanlineEffect", "InvertColorsEffect", "GreyscaleEffect",
                              "TiltshiftEffect", "BloomEffect", "ThreeDEffect", "BuildingEffect",
                              "FuckingTriangleEffect", "WiggleEffect"})
        make(still);
    EXPECT_EQ(s->shaderUpdates->length(), 0) << "still effects have nothing to advance";

    // Kept in a vector so that the entries can be compared with the objects that made them, and
    // dropped together later.
    std::vector<rt::Dynamic> made;
    for (const char* cls : kAnimated) made.push_back(make(cls));
    // Checked before the loop, which indexes the list up to the number of effects made.
    ASSERT_EQ(s->shaderUpdates->length(), 5);
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(s->shaderUpdates->items[i], rt::getProperty(made[i], "update")) << kAnimated[i];

    // The list alone keeps them alive and moving.
    const std::vector<double> before = *valuesOf(made[0], "uTime");
    // A weak reference, so watching the object does not itself keep it alive.
    rt::Weak<rt::Object> glitch(made[0].asObject());
    // Drops the test's own references. From here on the glitch effect survives through its update
    // entry in the screen's list.
    made.clear();
    world.frame(17);
    ASSERT_TRUE(glitch.lock());
    // The frame ran the update entry: the effect's time is now above the value saved before.
    EXPECT_GT((*valuesOf(rt::Dynamic(glitch.lock()), "uTime"))[0], before[0]);

    // The next screen starts with an empty list.
    rt::Ref<PlayState> next = world.play();
    // Effects made for the earlier screen do not carry over, so a script has to make them again on
    // each new screen.
    EXPECT_EQ(next->shaderUpdates->length(), 0);
}

TEST_F(PlayTest, AnimatedEffectsMadeWithNoScreenRunningRegisterNothing) {
    // The lobby is no play screen; nothing else is running.
    ASSERT_FALSE(PlayState::instance.lock());
    // Without a screen there is no list to join, but construction still has to succeed.
    for (const char* cls : kAnimated) {
        rt::Dynamic made = make(cls);
        ASSERT_TRUE(made.asObject()) << cls;
        // The one reference is the local variable. A second would mean that the constructor had
        // registered the effect somewhere.
        EXPECT_EQ(made.asObject()->refCount(), 1) << cls << " is held by nothing else";
    }
}

TEST_F(PlayTest, TheVCRResolutionFollowsTheStageFromTheNextFrame) {
    rt::Ref<PlayState> s = world.play();
    // Made after the screen has started; otherwise it would not join the update list and its
    // resolution would never follow the stage.
    auto vcr = rt::make<VCRDistortionEffect>();
    const rt::Dynamic effect(vcr);
    // The size is already written at construction, before any frame has run.
    EXPECT_EQ(valuesOf(effect, "iResolution"), (std::vector<double>{1280, 720}));
    world.frame(17);
    EXPECT_GT((*valuesOf(effect, "iTime"))[0], 0) << "updated each frame";
    world.stage->resize(1600, 900);
    // Resizing alone does not reach the shader. The new size arrives with the next update, which
    // the following frame runs.
    EXPECT_EQ(valuesOf(effect, "iResolution"), (std::vector<double>{1280, 720}));
    world.frame(17);
    EXPECT_EQ(valuesOf(effect, "iResolution"), (std::vector<double>{1600, 900}));
}

// --- pictures ---------------------------------------------------------------------------------------

uint32_t argb(int a, int r, int g, int b) {
    // The parts are made unsigned before shifting, since 255 << 24 does not fit a signed int. They
    // are not masked, so a value above 255 would spill into the neighbouring channel.
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
int redOf(uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); }
int greenOf(uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); }
int blueOf(uint32_t c) { return static_cast<int>(c & 0xFF); }

// Opaque, and every column tells its x: red the low byte, green the rest
// (times 40), blue from the row so a row's pixels differ only by x.
uint32_t columns(int x, int y) { return argb(255, x & 0xFF, (x >> 8) * 40, 30 + (y % 200)); }
// Undoes the packing of columns. For x = 1250 red is 226 and green is 4 * 40 = 160, so 226 + 256 *
// (160 / 40) gives 1250 again.
int columnOf(uint32_t c) { return redOf(c) + 256 * (greenOf(c) / 40); }

// Draws one picture that encodes its own coordinates through an effect's shader and reads the
// screen back. Where a pixel was sampled from can then be told from its colour.
class EffectPictures : public pixietest::StageGLTest<pixietest::CameraWorld> {
protected:
    void SetUp() override {
        StageGLTest::SetUp();
        // The base may skip the test. What it sets up cannot be relied on then, so nothing further
        // is built.
        if (IsSkipped()) return;
        camera_ = rt::make<PxCamera>(0, 0, 1280, 720);
        PxG::cameras->reset(camera_);
        // A transparent background, so that nothing but the picture adds colour to what is read
        // back.
        camera_->bgColor = 0;
        // The stage is what gets rendered, so the camera's sprite has to be on it for the picture
        // to appear.
        stage->addChild(camera_->flashSprite);
        // The same size as the camera and the stage, so one texel covers one pixel and shifts can
        // be counted in whole texels.
        auto pic = rt::make<platform::BitmapData>(1280, 720, true, 0);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) pic->setPixel32(x, y, columns(x, y));
        sprite_ = rt::make<PxSprite>(0, 0);
        sprite_->loadGraphic(rt::Dynamic(pic));
        // Drawn last, when camera and sprite are ready. This unfiltered frame is what the tests
        // compare with when they expect no change.
        plain_ = draw(rt::Dynamic());
    }

    // One frame of the picture through the shader (none: no filter).
    std::vector<uint32_t> draw(const rt::Dynamic& effect) {
        std::vector<rt::Ref<platform::BitmapFilter>> filters;
        // A null effect has no shader object, so the cast gives null and the filter list stays
        // empty.
        if (auto* shader = dynamic_cast<platform::Shader*>(rt::getField(effect, "shader").asObject()))
            filters.push_back(rt::make<platform::ShaderFilter>(rt::Ref<platform::Shader>(shader)));
        // Replaces the whole list, so a filter from an earlier draw does not carry over into this
        // one.
        camera_->setFilters(filters);
        // No time passes, and the effect's own update is not called either. The picture changes
        // between draws when a test changes the effect.
        camera_->update(0);
        // The order matters: lock opens the camera's frame, the sprite draws into it, render
        // carries it out and unlock ends it. The pixels are read after that.
        PxG::cameras->lock();
        sprite_->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        return toArgb(renderer()->renderToPixels(*stage, 1280, 720));
    }
    template <class T>
    std::vector<uint32_t> draw(const rt::Ref<T>& effect) {
        // Lets tests pass a typed reference directly; the work is done by the overload above.
        return draw(rt::Dynamic(effect));
    }

    rt::Ref<PxCamera> camera_;
    rt::Ref<PxSprite> sprite_;
    std::vector<uint32_t> plain_;
};

TEST_F(EffectPictures, ChromaticAberrationShiftsRedAndBlueOnlyOnceSet) {
    auto chrome = rt::make<ChromaticAberrationEffect>(0);
    // A zero offset samples each pixel at its own place, so the picture has to be identical, not
    // merely close.
    EXPECT_EQ(draw(chrome), plain_);
    chrome->setChrome(0.01);
    auto px = draw(chrome);
    // 0.01 of 1280 pixels is 12.8: the sample lands in the 13th texel over.
    for (int x : {20, 640, 1250}) {
        for (int y : {0, 400}) {
            const uint32_t got = at(px, x, y);
            // Traced for x = 640: the pixel centre 640.5 minus 12.8 is 627.7, which lies in texel
            // 627 = 640 - 13. The columns tested are far enough from the edges for a shift of 13
            // to stay inside the picture.
            EXPECT_EQ(redOf(got), redOf(columns(x - 13, y))) << x << ", " << y;
            EXPECT_EQ(greenOf(got), greenOf(columns(x, y))) << x << ", " << y;
            EXPECT_EQ(blueOf(got), blueOf(columns(x + 13, y))) << x << ", " << y;
        }
    }
}

TEST_F(EffectPictures, StillUntilSomethingMovesThem) {
    // A pulse starts at uampmul 0, whatever its waves.
    EXPECT_EQ(draw(rt::make<PulseEffect>(2, 5, 1)), plain_);
    // The invert effect's flag changes nothing.
    const auto inverted = draw(rt::make<InvertColorsEffect>(true));
    // Makes sure that the inversion does something; otherwise the equality below would hold for
    // two untouched pictures.
    EXPECT_NE(inverted, plain_);
    EXPECT_EQ(draw(rt::make<InvertColorsEffect>(false)), inverted);
    // A fresh wiggle writes only its time.
    EXPECT_EQ(draw(rt::make<WiggleEffect>()), plain_);
}

TEST_F(EffectPictures, WiggleShiftsWholeRowsByAtMostItsAmplitudeAndMovesWithTime) {
    auto wiggle = rt::make<WiggleEffect>();
    // Constructing a wiggle writes none of the wave settings to the shader, so all three are set
    // here before the first draw.
    wiggle->set_waveAmplitude(0.01);
    wiggle->set_waveFrequency(10);
    wiggle->set_waveSpeed(2);
    // The shift of each row, the same for every pixel of it away from the edges.
    auto shifts = [&](const std::vector<uint32_t>& px) {
        std::vector<int> out;
        for (int y = 0; y < 720; y += 9) {
            // The column read back minus the column looked at is how far the row was moved. Three
            // more columns then have to give the same shift.
            const int shift = columnOf(at(px, 100, y)) - 100;
            for (int x : {300, 640, 1100}) EXPECT_EQ(columnOf(at(px, x, y)) - x, shift) << x << ", " << y;
            out.push_back(shift);
        }
        return out;
    };
    const std::vector<int> first = shifts(draw(wiggle));
    int widest = 0;
    for (int s : first) widest = std::max(widest, std::abs(s));
    // The largest possible shift is 12.8 pixels, which may show as 13 whole texels.
    EXPECT_LE(widest, 13) << "0.01 of 1280 pixels";
    // Guards the upper limit, which a wiggle that moved nothing would also meet.
    EXPECT_GE(widest, 10) << "the wave reaches nearly its amplitude somewhere";
    // Advances the time the pattern depends on. The speed of 2 set above makes the change large
    // enough to show in the sampled rows.
    wiggle->update(0.5);
    EXPECT_NE(shifts(draw(wiggle)), first) << "the pattern moves with time";

    // A text naming no pattern writes -1: nothing moves.
    rt::setProperty(rt::Dynamic(wiggle), "effectType", rt::Dynamic("SIDEWAYS"));
    EXPECT_EQ(draw(wiggle), plain_);
    rt::setProperty(rt::Dynamic(wiggle), "effectType", rt::Dynamic("FLAG"));
    // Setting a known pattern again brings the movement back, so -1 did not disable the effect for
    // good.
    EXPECT_NE(draw(wiggle), plain_);
}

// Which way each pattern moves pixels, and along which coordinate its wave
// runs: the shift of a pixel read back from the colour it shows.
TEST_F(EffectPictures, EachWigglePatternMovesPixelsItsOwnWay) {
    struct Pattern {
        // Passed to createByName, so it has to be one of the enum's constructor names.
        const char* name;
        // Whether any sampled pixel moves along x, and whether any moves along y.
        bool sideways, upDown;
        char runsAlong; // the one coordinate the shifts depend on, or 0
    };
    // Direction and wave are separate matters. DREAMY and HEAT_WAVE_HORIZONTAL both move pixels
    // sideways, but the shift changes from row to row in the first and from column to column in
    // the second. FLAG moves both ways and depends on both coordinates, hence the 0.
    const Pattern patterns[] = {
        {"DREAMY", true, false, 'y'},
        {"WAVY", false, true, 'x'},
        {"HEAT_WAVE_HORIZONTAL", true, false, 'x'},
        {"HEAT_WAVE_VERTICAL", false, true, 'y'},
        {"FLAG", true, true, 0},
    };
    // Rows whose y % 200 stays clear of the blue channel's wrap.
    const int xs[] = {100, 300, 500, 700, 900, 1100};
    // Modulo 200 these rows lie between 40 and 160, while 0.01 of 720 rows is 7.2, so a vertical
    // shift of that size cannot cross the wrap.
    const int ys[] = {40, 90, 140, 250, 300, 350, 460, 510, 560};
    const rt::EnumInfo* type = rt::findEnum("WiggleEffectType");
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        // A new wiggle for each pattern, so all are drawn at time 0 and with no setting left from
        // the one before.
        auto wiggle = rt::make<WiggleEffect>();
        wiggle->set_effectType(rt::Dynamic(type->createByName(p.name)));
        wiggle->set_waveAmplitude(0.01);
        wiggle->set_waveFrequency(10);
        const auto px = draw(wiggle);
        std::vector<std::vector<std::pair<int, int>>> shift; // [row][column] = (dx, dy)
        bool sideways = false, upDown = false;
        for (int y : ys) {
            // The reference is used up before the next row is added, as growing the outer vector
            // could invalidate it.
            auto& row = shift.emplace_back();
            for (int x : xs) {
                const uint32_t c = at(px, x, y);
                // Red and green give the column sampled. Blue is 30 plus the row modulo 200, so
                // its difference from the expected blue is the vertical shift in rows.
                row.emplace_back(columnOf(c) - x, blueOf(c) - blueOf(columns(x, y)));
                sideways |= row.back().first != 0;
                upDown |= row.back().second != 0;
            }
        }
        EXPECT_EQ(sideways, p.sideways);
        EXPECT_EQ(upDown, p.upDown);
        // Both start true and are cleared by the first shift that contradicts them.
        bool alongY = true, alongX = true;
        for (size_t r = 0; r < shift.size(); ++r)
            for (size_t k = 0; k < shift[r].size(); ++k) {
                // Equal shifts across a row mean that the wave depends on y alone.
                alongY &= shift[r][k] == shift[r][0];
                // Shifts equal to those of the top row, column by column, mean that the wave
                // depends on x alone.
                alongX &= shift[r][k] == shift[0][k];
            }
        // Checked in both directions: a pattern that runs along y must also fail the test for x.
        // One that did not move at all would pass both loops and be caught here.
        EXPECT_EQ(alongY, p.runsAlong == 'y');
        EXPECT_EQ(alongX, p.runsAlong == 'x');
    }
}

} // namespace

} // namespace shadereffectstest
