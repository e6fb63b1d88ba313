#include "platform/display/Shader.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::vector<std::string> names(const Shader& s) {
    std::vector<std::string> out;
    for (auto& p : s.parameters()) out.push_back(p->name);
    return out;
}

TEST(Shader, ParametersComeFromEveryUniformAndAttributeLineInOrder) {
    Shader s(R"(
#pragma header
uniform float uTime;
// uniform float tx;
/* uniform sampler2D noiseTex; */
uniform   highp vec2 offsets[4];
uniform bool lockAlpha; uniform int second;
uniform int effectType;
uniform mat4 proj;
void main(void) { gl_FragColor = texture2D(bitmap, openfl_TextureCoordv); }
)",
             R"(
#pragma header
attribute float alpha;
attribute vec4 colorMultiplier;
uniform bool hasColorTransform;
void main(void) {
#pragma body
}
)");
    const auto n = names(s);
    // Vertex program first (kit declarations from the header), then the
    // fragment program's own.
    const std::vector<std::string> expected{
        "openfl_Alpha",   "openfl_ColorMultiplier",   "openfl_ColorOffset", "openfl_Position",
        "openfl_TextureCoord", "openfl_Matrix", "openfl_HasColorTransform", "openfl_TextureSize",
        "alpha",          "colorMultiplier", "hasColorTransform", "uTime", "tx", "offsets",
        "lockAlpha",      "effectType", "proj"};
    EXPECT_EQ(n, expected);
    ASSERT_NE(s.floatParameter("tx"), nullptr) << "found inside a comment";
    EXPECT_EQ(s.intParameter("effectType")->type, ShaderParameterType::INT);
    EXPECT_EQ(s.boolParameter("lockAlpha")->type, ShaderParameterType::BOOL);
    EXPECT_EQ(s.floatParameter("offsets")->type, ShaderParameterType::FLOAT2);
    EXPECT_EQ(s.floatParameter("proj")->type, ShaderParameterType::MATRIX4X4);
    EXPECT_TRUE(s.floatParameter("alpha")->isAttribute);
    EXPECT_FALSE(s.floatParameter("uTime")->isAttribute);
    EXPECT_EQ(s.floatParameter("lockAlpha"), nullptr) << "wrong kind";
    EXPECT_EQ(s.parameter("second"), nullptr) << "one declaration per line";
    // Samplers are inputs, also from a comment.
    ASSERT_EQ(s.inputs().size(), 2u);
    EXPECT_EQ(s.inputs()[0]->name, "bitmap");
    EXPECT_EQ(s.inputs()[1]->name, "noiseTex");
    EXPECT_NE(s.bitmap(), nullptr);
}

TEST(Shader, DefaultProgramsAndPragmaExpansion) {
    Shader s;
    const std::string fs = s.expandedFragmentSource();
    EXPECT_EQ(fs.find("#pragma"), std::string::npos);
    EXPECT_NE(fs.find("uniform sampler2D bitmap;"), std::string::npos);
    EXPECT_NE(s.expandedVertexSource().find("gl_Position = openfl_Matrix * openfl_Position;"), std::string::npos);
    ASSERT_NE(s.bitmap(), nullptr);
    EXPECT_EQ(s.bitmap()->filter, ShaderFilterMode::NEAREST);
    // A full program without pragmas is taken as written.
    Shader full("void main(void) { gl_FragColor = vec4(1.0); }\n");
    EXPECT_EQ(full.expandedFragmentSource(), "void main(void) { gl_FragColor = vec4(1.0); }\n");
    EXPECT_EQ(full.bitmap(), nullptr);
}

TEST(Shader, ValuesStartNullAndSurviveARescan) {
    Shader s("#pragma header\nuniform float uTime;\nvoid main(void) {}\n");
    auto* t = s.floatParameter("uTime");
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->value.has_value());
    t->value = std::vector<double>{2.5};
    s.bitmap()->filter = ShaderFilterMode::LINEAR;
    const auto version = s.sourceVersion();
    s.setGlFragmentSource("#pragma header\nuniform float uTime;\nuniform float other;\nvoid main(void) {}\n");
    // The first look-up after the change already sees the new sources: an
    // input of the old list would be gone once they are scanned.
    ShaderInput* in = s.bitmap();
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in, s.inputs()[0].get());
    EXPECT_EQ(in->filter, ShaderFilterMode::LINEAR);
    EXPECT_GT(s.sourceVersion(), version);
    ASSERT_NE(s.floatParameter("other"), nullptr);
    EXPECT_EQ(s.floatParameter("uTime")->value, std::vector<double>{2.5});
}

// A parameter asked for alone is the one the whole list shows later, at
// its declared place; a rescan carries values only to the same name and
// type.
TEST(Shader, AParameterAskedForAloneKeepsItsPlace) {
    Shader s("#pragma header\nuniform float a;\nuniform bool b;\nuniform int c;\nvoid main(void) {}\n");
    ShaderParameter<int>* c = s.intParameter("c");
    ASSERT_NE(c, nullptr);
    c->value = std::vector<int>{7};
    s.boolParameter("b")->value = std::vector<bool>{true};
    const auto& all = s.parameters();
    ASSERT_EQ(all.back().get(), c);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->index, static_cast<int>(i)) << all[i]->name;

    s.setGlFragmentSource("#pragma header\nuniform int c;\nuniform float b;\nuniform float a;\nvoid main(void) {}\n");
    ASSERT_NE(s.intParameter("c"), nullptr);
    EXPECT_EQ(s.intParameter("c")->value, std::vector<int>{7});
    ASSERT_NE(s.floatParameter("b"), nullptr);
    EXPECT_FALSE(s.floatParameter("b")->value.has_value()) << "another type starts empty";
    const auto& after = s.parameters();
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i]->index, static_cast<int>(i)) << after[i]->name;
    EXPECT_EQ(after[after.size() - 3].get(), s.parameter("c"));
}

// Shaders of the same texts share one record of them and one scan; each
// keeps its own values, and any change of text (source or pragma
// expansion) moves only that shader to another record, scanned afresh.
TEST(Shader, OneScanPerTextButValuesPerShader) {
    const std::string src = "#pragma header\nuniform vec3 uTime;\nvoid main(void) {}\n";
    Shader a(src), b(src);
    EXPECT_EQ(a.programTexts(), b.programTexts());
    EXPECT_EQ(names(a), names(b));
    ASSERT_NE(a.floatParameter("uTime"), nullptr);
    EXPECT_NE(a.floatParameter("uTime"), b.floatParameter("uTime"));
    EXPECT_NE(a.bitmap(), b.bitmap());
    a.floatParameter("uTime")->value = std::vector<double>{0.5, 0, 0};
    a.bitmap()->filter = ShaderFilterMode::LINEAR;
    EXPECT_FALSE(b.floatParameter("uTime")->value.has_value());
    EXPECT_EQ(b.bitmap()->filter, ShaderFilterMode::NEAREST);

    a.setGlFragmentSource(src + "uniform float other;\n");
    EXPECT_NE(a.programTexts(), b.programTexts());
    EXPECT_EQ(b.glFragmentSource(), src);
    EXPECT_NE(a.floatParameter("other"), nullptr);
    EXPECT_EQ(b.floatParameter("other"), nullptr);
    EXPECT_EQ(a.floatParameter("uTime")->value, (std::vector<double>{0.5, 0, 0}));
    EXPECT_FALSE(b.floatParameter("uTime")->value.has_value());

    // Back to the first text after another one: still its own scan.
    Shader c(src);
    EXPECT_EQ(names(c), names(b));

    // The same source with another header declares other names.
    Shader d(src);
    d.setGlFragmentHeader("uniform float fromHeader;\n");
    EXPECT_NE(d.floatParameter("fromHeader"), nullptr);
    EXPECT_EQ(d.bitmap(), nullptr);
    Shader e(src);
    EXPECT_EQ(e.parameter("fromHeader"), nullptr);
    EXPECT_NE(e.bitmap(), nullptr);

    // A pragma text changed after the first scan is a new program too:
    // scanned again and compiled again, values kept by name.
    e.floatParameter("uTime")->value = std::vector<double>{1, 2, 3};
    const auto version = e.sourceVersion();
    e.setGlFragmentBody("gl_FragColor = vec4(1.0);\n");
    e.setGlVertexHeader(std::string(Shader::defaultVertexHeader) + "attribute float extra;\n");
    EXPECT_GT(e.sourceVersion(), version);
    EXPECT_NE(e.floatParameter("extra"), nullptr);
    EXPECT_EQ(e.floatParameter("uTime")->value, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(e.glFragmentBody(), "gl_FragColor = vec4(1.0);\n");
    EXPECT_EQ(b.glFragmentBody(), Shader::defaultFragmentBody);
    EXPECT_EQ(b.parameter("extra"), nullptr);
}

// More distinct texts than the shared scans keep, then earlier ones again:
// letting scans go never mixes texts up.
TEST(Shader, ScansOfManyTextsStayApart) {
    std::vector<rt::Ref<Shader>> kept;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "u" + std::to_string(i);
        auto s = rt::make<Shader>("uniform float " + name + ";\nvoid main(void) {}\n");
        ASSERT_EQ(s->parameters().back()->name, name);
        if (i % 50 == 0) kept.push_back(s);
    }
    for (size_t k = 0; k < kept.size(); ++k) {
        const std::string name = "u" + std::to_string(k * 50);
        Shader again("uniform float " + name + ";\nvoid main(void) {}\n");
        EXPECT_NE(again.floatParameter(name), nullptr) << name;
        // A shader made before its record was let go keeps its texts.
        EXPECT_EQ(kept[k]->glFragmentSource(), again.glFragmentSource());
        EXPECT_EQ(kept[k]->expandedFragmentSource(), again.expandedFragmentSource());
        EXPECT_EQ(again.parameters().back()->name, name);
    }
}

} // namespace
} // namespace platform
