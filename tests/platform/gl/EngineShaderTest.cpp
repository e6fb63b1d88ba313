// The engine's quad shader as the engine writes it: complete program texts
// (no pragmas) with a per-vertex alpha, colour multiplier and colour offset
// fed four values (or four groups of four) per quad, two bool uniforms
// switching the work, and a sampling function other shaders call.
#include "GLTestSupport.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Shader.h"
#include "platform/display/Sprite.h"

namespace platform {
namespace {

using testing::GLTest;
using testing::near;

// openfl_Alphav is written twice, and the second write, the product with the shader's own alpha,
// is the one that counts. Likewise hasColorTransform comes last, so the shader's own colour values
// replace those of the object. Offsets arrive on a 0 to 255 scale and are divided down to 0 to 1.
const char* kQuadVertex = R"(attribute float openfl_Alpha;
attribute vec4 openfl_ColorMultiplier;
attribute vec4 openfl_ColorOffset;
attribute vec4 openfl_Position;
attribute vec2 openfl_TextureCoord;
varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;
uniform mat4 openfl_Matrix;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
void main(void) {
	openfl_Alphav = openfl_Alpha;
	openfl_TextureCoordv = openfl_TextureCoord;
	if (openfl_HasColorTransform) {
		openfl_ColorMultiplierv = openfl_ColorMultiplier;
		openfl_ColorOffsetv = openfl_ColorOffset / 255.0;
	}
	gl_Position = openfl_Matrix * openfl_Position;
	openfl_Alphav = openfl_Alpha * alpha;
	if (hasColorTransform) {
		openfl_ColorOffsetv = colorOffset / 255.0;
		openfl_ColorMultiplierv = colorMultiplier;
	}
}
)";

// The texel is premultiplied, so its colour is divided by alpha before the multiplier and offset
// apply, then clamped and multiplied by alpha again. Alpha 0 returns early, which avoids a
// division by zero and keeps an offset from colouring an empty texel. Without hasTransform the raw
// texel is returned, even the vertex alpha being ignored.
const char* kQuadFragment = R"(varying float openfl_Alphav;
varying vec4 openfl_ColorMultiplierv;
varying vec4 openfl_ColorOffsetv;
varying vec2 openfl_TextureCoordv;
uniform bool openfl_HasColorTransform;
uniform vec2 openfl_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;
vec4 pixie_texture2D(sampler2D bitmap, vec2 coord) {
	vec4 color = texture2D(bitmap, coord);
	if (!hasTransform) {
		return color;
	}
	if (color.a == 0.0) {
		return vec4(0.0, 0.0, 0.0, 0.0);
	}
	if (!hasColorTransform) {
		return color * openfl_Alphav;
	}
	color = vec4(color.rgb / color.a, color.a);
	mat4 colorMultiplier = mat4(0);
	colorMultiplier[0][0] = openfl_ColorMultiplierv.x;
	colorMultiplier[1][1] = openfl_ColorMultiplierv.y;
	colorMultiplier[2][2] = openfl_ColorMultiplierv.z;
	colorMultiplier[3][3] = openfl_ColorMultiplierv.w;
	color = clamp(openfl_ColorOffsetv + (color * colorMultiplier), 0.0, 1.0);
	if (color.a > 0.0) {
		return vec4(color.rgb * color.a * openfl_Alphav, color.a * openfl_Alphav);
	}
	return vec4(0.0, 0.0, 0.0, 0.0);
}
void main(void) {
	gl_FragColor = pixie_texture2D(bitmap, openfl_TextureCoordv);
}
)";

class EngineShaderTest : public GLTest {
protected:
    // The fragment text goes first and the vertex text second. The texture is bound to the input
    // named bitmap, which the fragment program samples.
    rt::Ref<Shader> quadShader(const rt::Ref<BitmapData>& texture) {
        auto s = rt::make<Shader>(kQuadFragment, kQuadVertex);
        s->bitmap()->input = texture;
        return s;
    }
    // A missing name fails the test, but the ASSERT leaves just this helper: the calling test runs
    // on.
    static void setBool(Shader& s, const char* name, bool v) {
        ShaderParameter<bool>* p = s.boolParameter(name);
        ASSERT_NE(p, nullptr) << name;
        p->value = std::vector<bool>{v};
    }
};

// The vertex program's names come first in order of declaration. openfl_HasColorTransform,
// openfl_TextureSize and hasColorTransform are declared in both programs and keep their first
// place, so hasTransform is the one name the fragment program adds. The sampler is listed among
// the inputs instead.
TEST_F(EngineShaderTest, ParametersOfBothProgramsInOrderWithoutDuplicates) {
    auto s = quadShader(rt::make<BitmapData>(1, 1));
    std::vector<std::string> names;
    for (auto& p : s->parameters()) names.push_back(p->name);
    const std::vector<std::string> expected{
        "openfl_Alpha", "openfl_ColorMultiplier", "openfl_ColorOffset", "openfl_Position",
        "openfl_TextureCoord", "openfl_Matrix", "openfl_HasColorTransform", "openfl_TextureSize",
        "alpha", "colorMultiplier", "colorOffset", "hasColorTransform", "hasTransform"};
    EXPECT_EQ(names, expected);
    ASSERT_EQ(s->inputs().size(), 1u);
    EXPECT_EQ(s->inputs()[0]->name, "bitmap");
    EXPECT_TRUE(s->parameter("alpha")->isAttribute);
    EXPECT_FALSE(s->parameter("hasTransform")->isAttribute);
}

// Two quads with different alpha, multiplier and offset values must come out right from one draw
// call, which works because those values are vertex attributes and not uniforms.
TEST_F(EngineShaderTest, BatchWithPerQuadAlphaColourMultipliersAndOffsets) {
    // A white texture with one fully transparent texel at (1, 0).
    auto tex = rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF);
    tex->setPixel32(1, 0, 0x00000000);
    auto shader = quadShader(tex);
    // Quad 1 at (0, 0): alpha 0.5, red only. Quad 2 at (4, 0): alpha 1, red
    // halved, green and blue removed and blue brought back by an offset.
    shader->floatParameter("alpha")->value = std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};
    std::vector<double> mult, off;
    // Four values for each of four corners make 16 numbers a quad, 32 in each list. The comma
    // joins both inserts into one loop body.
    for (int v = 0; v < 4; ++v) mult.insert(mult.end(), {1, 0, 0, 1}), off.insert(off.end(), {0, 0, 0, 0});
    for (int v = 0; v < 4; ++v) mult.insert(mult.end(), {0.5, 0, 0, 1}), off.insert(off.end(), {0, 0, 255, 0});
    shader->floatParameter("colorMultiplier")->value = mult;
    shader->floatParameter("colorOffset")->value = off;
    // Both switches are needed: with hasTransform off the texel comes back unchanged, and with
    // hasColorTransform off only the alpha would apply.
    setBool(*shader, "hasTransform", true);
    setBool(*shader, "hasColorTransform", true);

    auto root = rt::make<Sprite>();
    root->graphics().beginShaderFill(shader);
    // Six numbers a quad, a 2 × 2 matrix and then a move: both quads keep their size, and the
    // second is shifted to x 4.
    const std::vector<double> transforms{1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 4, 0};
    root->graphics().drawQuads(std::vector<double>{0, 0, 2, 2, 0, 0, 2, 2}, nullptr, &transforms);
    // The picture is 6 pixels wide, so index 6 is the start of the second row. Quad 1 covers x 0
    // and 1, quad 2 x 4 and 5.
    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 6, 2));
    EXPECT_TRUE(near(px[0], 0x80800000)) << GLTest::hex(px[0]); // red at half alpha, premultiplied
    EXPECT_EQ(px[1], 0u) << "a transparent texel stays transparent";
    EXPECT_TRUE(near(px[6 + 0], 0x80800000)) << GLTest::hex(px[6]);
    // White times (0.5, 0, 0) plus a blue offset of 255 / 255 gives (0.5, 0, 1) at full alpha.
    EXPECT_TRUE(near(px[4], 0xFF8000FF)) << GLTest::hex(px[4]);
    EXPECT_EQ(px[5], 0u) << "also with a positive offset";
    EXPECT_EQ(renderer()->drawCalls(), 1);
}
} // namespace
} // namespace platform
