// The base shader as game and mod shaders see it: its parameter names, the
// header a derived shader builds on, and what pixie_texture2D gives.
#include "pixie/PixieGLTest.h"

#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"

namespace {

using pixietest::near;
using pixietest::PixieGLTest;

TEST(PxGraphicsShader, DeclaresTheEngineParametersAndBindsThem) {
    auto s = rt::make<PxGraphicsShader>();
    std::vector<std::string> names;
    for (auto& p : s->parameters()) names.push_back(p->name);
    for (const char* n : {"openfl_Alpha", "openfl_ColorMultiplier", "openfl_ColorOffset", "openfl_Position",
                          "openfl_TextureCoord", "openfl_Matrix", "openfl_HasColorTransform", "openfl_TextureSize",
                          "alpha", "colorMultiplier", "colorOffset", "hasColorTransform", "hasTransform"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    // alpha and the two colour parameters must be attributes because their values differ from quad
    // to quad within a batch; hasTransform holds one value for the whole draw.
    EXPECT_TRUE(s->alpha && s->alpha->isAttribute);
    EXPECT_TRUE(s->colorMultiplier && s->colorMultiplier->isAttribute);
    EXPECT_TRUE(s->colorOffset && s->colorOffset->isAttribute);
    EXPECT_TRUE(s->hasTransform && !s->hasTransform->isAttribute);
    EXPECT_TRUE(s->hasColorTransform);
    ASSERT_TRUE(s->bitmap);
    EXPECT_EQ(s->bitmap->name, "bitmap");
    EXPECT_NE(s->glFragmentSource().find("vec4 pixie_texture2D(sampler2D bitmap, vec2 coord)"), std::string::npos);
}

TEST(PxGraphicsShader, ASubclassKeepsItsOwnProgramAndGetsTheEngineHeader) {
    auto s = rt::make<PxGraphicsShader>("#pragma header\nuniform float amount;\nvoid main(void) {\n"
                                        "gl_FragColor = pixie_texture2D(bitmap, openfl_TextureCoordv) * amount;\n}\n");
    EXPECT_NE(s->glFragmentSource().find("amount"), std::string::npos);
    // The searched text includes the parameter type, so it matches the function's definition in
    // the header and not the call in the program above.
    EXPECT_NE(s->expandedFragmentSource().find("pixie_texture2D(sampler2D bitmap"), std::string::npos);
    EXPECT_NE(s->floatParameter("amount"), nullptr);
    EXPECT_TRUE(s->hasTransform) << "the header's uniforms are parameters too";
    EXPECT_EQ(s->glVertexSource(), PxGraphicsShader::vertexSource());
}

class PxGraphicsShaderGL : public PixieGLTest {};

// One quad of a 3 × 1 texture (opaque white, half-transparent white, fully
// transparent) drawn through the shader with the given per-quad values.
// Pixels come back as stored: premultiplied.
std::vector<uint32_t> drawTexels(PxGraphicsShaderGL& t, const rt::Ref<PxGraphicsShader>& s, double alpha,
                                 bool hasColorTransform, std::vector<double> mult, std::vector<double> off) {
    auto tex = rt::make<platform::BitmapData>(3, 1, true, 0xFFFFFFFF);
    // setPixel32 takes straight colour: alpha is 0x80 here while white stays at full strength.
    tex->setPixel32(1, 0, 0x80FFFFFF);
    tex->setPixel32(2, 0, 0x00000000);
    s->bitmap->input = tex;
    // Attributes are read at each corner, so one quad needs its values four times: 4 alphas, and
    // 16 numbers for each colour array.
    s->alpha->value = std::vector<double>(4, alpha);
    std::vector<double> m, o;
    for (int corner = 0; corner < 4; ++corner) m.insert(m.end(), mult.begin(), mult.end()), o.insert(o.end(), off.begin(), off.end());
    s->colorMultiplier->value = m;
    s->colorOffset->value = o;
    s->hasTransform->value = std::vector<bool>{true};
    s->hasColorTransform->value = std::vector<bool>{hasColorTransform};
    auto root = rt::make<platform::Sprite>();
    // The shader's values are set before this call because the fill takes a snapshot of them.
    root->graphics().beginShaderFill(s);
    const std::vector<double> transforms{1, 0, 0, 1, 0, 0};
    // The quad is 3 by 1, the transform is the identity and the target has the same size, so each
    // texel lands on one pixel and the result lists the three texels in order.
    root->graphics().drawQuads(std::vector<double>{0, 0, 3, 1}, nullptr, &transforms);
    return platform::testing::GLTest::toArgb(t.renderer()->renderToPixels(*root, 3, 1));
}

TEST_F(PxGraphicsShaderGL, AppliesAlphaAndColourTransformAndKeepsTransparentTexelsTransparent) {
    struct Case {
        const char* what;
        double alpha;
        bool colour;
        std::vector<double> mult, off;
        uint32_t opaqueTexel, halfTexel;
    };
    // The half texel shows the transform works on straight colour: red of a
    // half-transparent white is full red at half alpha, not a quarter.
    const Case cases[] = {
        {"alpha alone", 0.5, false, {1, 1, 1, 1}, {0, 0, 0, 0}, 0x80808080, 0x40404040},
        {"red only", 1, true, {1, 0, 0, 1}, {0, 0, 0, 0}, 0xFFFF0000, 0x80800000},
        {"offset adds blue", 1, true, {0, 0, 0, 1}, {0, 0, 255, 0}, 0xFF0000FF, 0x80000080},
        {"colour and alpha", 0.5, true, {1, 0, 0, 1}, {0, 0, 0, 0}, 0x80800000, 0x40400000},
        {"alpha offset", 1, true, {1, 1, 1, 1}, {0, 0, 0, 64}, 0xFFFFFFFF, 0xC0C0C0C0},
    };
    for (const Case& c : cases) {
        // A new shader for each case keeps the previous values out. In the last case the half
        // texel's alpha of 128 plus 64 gives 192, or C0, and white multiplied by that is C0 in
        // each channel; the opaque texel's 255 plus 64 is capped at 255.
        auto px = drawTexels(*this, rt::make<PxGraphicsShader>(), c.alpha, c.colour, c.mult, c.off);
        EXPECT_TRUE(near(px[0], c.opaqueTexel)) << c.what;
        EXPECT_TRUE(near(px[1], c.halfTexel)) << c.what << ": " << hex(px[1]);
        // Exact, unlike the two checks above: an offset applied to a texel with zero alpha would
        // make it visible, as the blue and alpha offset cases would show.
        EXPECT_EQ(px[2], 0u) << c.what << ": a transparent texel stays transparent, offsets or not";
    }
}

} // namespace
