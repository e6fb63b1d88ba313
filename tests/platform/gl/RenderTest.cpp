// Rendering through the GL renderer, checked on read-back pixels.
#include "GLTestSupport.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shader.h"
#include "platform/display/Sprite.h"
#include "runtime/TraceCapture.h"

#include <limits>

namespace platform {
namespace {

using testing::GLTest;
using testing::kAlphaQuadFragment;
using testing::kAlphaQuadVertex;
using testing::near;

// Colours are written 0xAARRGGBB, the order that toArgb produces.
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

// The texture is set on the shader's bitmap input, which the fragment texts in these tests sample.
rt::Ref<Shader> textured(const rt::Ref<BitmapData>& texture, const char* fragment = "", const char* vertex = "") {
    auto s = rt::make<Shader>(fragment, vertex);
    s->bitmap()->input = texture;
    return s;
}

// The fixture adds nothing of its own. GLTest opens one context and renderer for the whole suite,
// so a test that changes the renderer's settings has to put them back.
class RenderTest : public GLTest {};

// Checks placement, scale and premultiplied alpha of two quads that take different parts of one
// texture.
TEST_F(RenderTest, DrawQuadsWithPerQuadTransformsAndHalfAlphaArePremultiplied) {
    auto tex = rt::make<BitmapData>(4, 4, true, kRed);
    tex->fillRect(Rectangle(2, 0, 2, 4), kBlue); // right half blue
    auto shader = textured(tex, kAlphaQuadFragment, kAlphaQuadVertex);
    // Four values a quad, one for each corner: the first quad is at half alpha, the second at
    // full.
    shader->floatParameter("alpha")->value = std::vector<double>{0.5, 0.5, 0.5, 0.5, 1, 1, 1, 1};

    auto root = rt::make<Sprite>();
    auto sprite = rt::make<Sprite>();
    root->addChild(sprite);
    Graphics& g = sprite->graphics();
    g.beginShaderFill(shader);
    // Quad 1: the left (red) half at (1, 1); quad 2: the whole texture
    // scaled 2× at (8, 2).
    const std::vector<double> rects{0, 0, 2, 4, 0, 0, 4, 4};
    // Six numbers a quad: the first keeps its size and moves to (1, 1), the second doubles and
    // moves to (8, 2).
    const std::vector<double> transforms{1, 0, 0, 1, 1, 1, 2, 0, 0, 2, 8, 2};
    g.drawQuads(rects, nullptr, &transforms);

    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 20, 12));
    // Turns a position into an index; 20 is the width passed to renderToPixels and must follow it.
    auto at = [&](int x, int y) { return px[y * 20 + x]; };
    // Premultiplied red at half alpha.
    EXPECT_TRUE(near(at(1, 1), 0x80800000));
    // The first quad is 2 × 4 from (1, 1), so this is its last pixel.
    EXPECT_TRUE(near(at(2, 4), 0x80800000));
    EXPECT_EQ(at(3, 1), 0u) << "quad 1 is two pixels wide";
    EXPECT_EQ(at(0, 0), 0u);
    // Quad 2 at full alpha, 8 × 8: red in x 8..11, blue in x 12..15.
    EXPECT_EQ(at(8, 2), kRed);
    EXPECT_EQ(at(11, 9), kRed);
    EXPECT_EQ(at(12, 2), kBlue);
    EXPECT_EQ(at(15, 9), kBlue);
    EXPECT_EQ(at(16, 2), 0u);
    // The second quad runs from y 2 to 9, so row 10 is the first one below it.
    EXPECT_EQ(at(8, 10), 0u);
    EXPECT_EQ(renderer()->drawCalls(), 1) << "both quads share one batch";
}

// Handed-over quads draw like copied ones, each per-quad value feeding its
// quad's four corners (taking the place of the parameter's own values), and
// the caller gets back storage, emptied, rather than its quads.
TEST_F(RenderTest, HandedOverQuadsFeedPerQuadValuesToTheirCorners) {
    auto tex = rt::make<BitmapData>(2, 2, true, kRed);
    auto shader = textured(tex, kAlphaQuadFragment, kAlphaQuadVertex);
    // The pointer is kept because its index names the parameter in the per-quad arrays below.
    ShaderParameter<double>* alpha = shader->floatParameter("alpha");
    alpha->value = std::vector<double>(8, 0.0); // overridden below
    auto root = rt::make<Sprite>();
    Graphics& g = root->graphics();
    Graphics::QuadArrays arrays;
    arrays.rects = {0, 0, 2, 2, 0, 0, 2, 2};
    arrays.transforms = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 4, 0};
    // Two values for two quads, one each: 0.5 must reach the four corners of the first quad and 1
    // those of the second. If the zeros set above were used instead, both quads would vanish.
    arrays.perQuad[0] = {alpha->index, 1, {0.5, 1}};
    // The second round fills the storage handed back by the first, so it shows that the exchanged
    // arrays can be used again.
    for (int frame = 0; frame < 2; ++frame) {
        g.clear();
        g.beginShaderFill(shader);
        // The address is noted before the call, because drawQuads takes the storage and leaves
        // other, empty storage in its place.
        const double* rectsGiven = arrays.rects.data();
        g.drawQuads(arrays);
        EXPECT_TRUE(arrays.rects.empty());
        EXPECT_TRUE(arrays.perQuad[0].values.empty());
        // -1 marks the slot as free, so the parameter index has to be set again along with the
        // values for the next frame.
        EXPECT_EQ(arrays.perQuad[0].parameter, -1);
        // The fill and the quads are one command each. This is an ASSERT because the next line
        // reads the second command.
        ASSERT_EQ(g.commands().size(), 2u);
        EXPECT_EQ(g.quadRects(g.commands()[1]), rectsGiven) << "taken over, not copied";

        auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 8, 2));
        EXPECT_TRUE(near(px[0], 0x80800000)) << GLTest::hex(px[0]);
        // Rows are 8 wide, so 9 is (1, 1) in the first quad and 13 further down is (5, 1) in the
        // second.
        EXPECT_TRUE(near(px[9], 0x80800000)) << GLTest::hex(px[9]);
        EXPECT_EQ(px[4], kRed);
        EXPECT_EQ(px[13], kRed);
        EXPECT_EQ(px[2], 0u);

        // The next frame writes the same quads into what came back.
        arrays.rects.insert(arrays.rects.end(), {0, 0, 2, 2, 0, 0, 2, 2});
        arrays.transforms.insert(arrays.transforms.end(), {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 4, 0});
        // The call reset this to -1; without it the new values would belong to no parameter.
        arrays.perQuad[0].parameter = alpha->index;
        arrays.perQuad[0].values = {0.5, 1};
    }
}

// The interesting quad is the last one, which falls into the second batch. It must still get its
// own position and alpha there.
TEST_F(RenderTest, VeryLargeQuadDrawsSplitIntoBatchesThatKeepTheirAttributes) {
    auto tex = rt::make<BitmapData>(1, 1, true, kRed);
    auto shader = textured(tex, kAlphaQuadFragment, kAlphaQuadVertex);
    const int count = 70000; // more than one batch holds
    // There is a single rectangle, and the index list points all 70000 quads at it, so the
    // rectangles need not be repeated.
    std::vector<double> rects{0, 0, 1, 1};
    std::vector<int> indices(count, 0);
    std::vector<double> transforms;
    // The quads pile up on pixel 0 except for the last, which is moved to pixel 1 and so can be
    // checked alone.
    for (int q = 0; q < count; ++q) transforms.insert(transforms.end(), {1, 0, 0, 1, q == count - 1 ? 1.0 : 0.0, 0});
    // One alpha value for each corner, 280000 in all.
    shader->floatParameter("alpha")->value = std::vector<double>(count * 4, 0.5);
    auto root = rt::make<Sprite>();
    root->graphics().beginShaderFill(shader);
    root->graphics().drawQuads(rects, &indices, &transforms);
    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 2, 1));
    EXPECT_TRUE(near(px[1], 0x80800000)) << GLTest::hex(px[1]);
    // Two calls for 70000 quads mean that a batch holds at least 35000 of them.
    EXPECT_EQ(renderer()->drawCalls(), 2);
}

// Alpha and colour transform are set on the display objects here, with no shader given, so the
// renderer's own shader has to apply them.
TEST_F(RenderTest, ObjectAlphaAndColourTransformReachTheDefaultShader) {
    auto tex = rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF);
    auto root = rt::make<Sprite>();
    auto a = rt::make<Bitmap>(tex);
    a->setAlpha(0.5);
    auto b = rt::make<Bitmap>(tex);
    b->setX(4);
    b->setColorTransform(ColorTransform(1, 0, 0, 1, 0, 0, 255, 0)); // keep red, blue offset 255
    root->addChild(a);
    root->addChild(b);
    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 8, 2));
    // White at alpha 0.5, premultiplied, gives 0x80 in all four channels.
    EXPECT_TRUE(near(px[0], 0x80808080));
    // The multipliers keep red and remove green and blue, and the offset brings blue back to 255:
    // magenta at full alpha.
    EXPECT_TRUE(near(px[4], 0xFFFF00FF));
}

// Objects that differ only in alpha or colour-transform values share one
// batch: the values travel in the vertices. Bitmaps and bitmap-filled
// shapes of one texture mix freely.
TEST_F(RenderTest, AlphaAndColourValuesDoNotSplitBatches) {
    // Objects with an even index take the even values and the others the odd ones, so neighbours
    // differ throughout.
    struct Case {
        const char* name;
        ColorTransform even, odd;
        double evenAlpha, oddAlpha;
        uint32_t evenPixel, oddPixel; // over a black stage
    };
    // Half alpha over black turns 40 80 C0 into 20 40 60. The even multipliers 1, 0.5, 0.25 give
    // 40 40 30, and the odd ones 0.25, 1, 0.5 give 10 80 60.
    const Case cases[] = {
        {"alternating alpha", {}, {}, 1.0, 0.5, 0xFF4080C0, 0xFF204060},
        {"alternating colour multipliers", ColorTransform(1, 0.5, 0.25, 1), ColorTransform(0.25, 1, 0.5, 1), 1.0, 1.0,
         0xFF404030, 0xFF108060},
    };
    const int W = 40, H = 25; // one object per pixel
    auto tex = rt::make<BitmapData>(1, 1, true, 0xFF4080C0);
    for (const Case& c : cases) {
        auto stage = rt::make<Stage>(W, H, kBlack);
        for (int i = 0; i < W * H; ++i) {
            rt::Ref<DisplayObject> o;
            // Two bitmaps, then two shapes, and so on. As the values alternate with every object,
            // both kinds meet both sets of values.
            if (i % 4 < 2) {
                o = rt::make<Bitmap>(tex);
            } else {
                auto shape = rt::make<Shape>();
                shape->graphics().beginBitmapFill(tex, nullptr, false, false);
                shape->graphics().drawRect(0, 0, 1, 1);
                o = shape;
            }
            // Column and row come from i, so object i covers pixel i of the picture and the check
            // below can use the same index.
            o->setX(i % W);
            o->setY(i / W);
            o->setAlpha(i % 2 ? c.oddAlpha : c.evenAlpha);
            o->setColorTransform(i % 2 ? c.odd : c.even);
            stage->addChild(o);
        }
        auto px = renderStage(*stage);
        EXPECT_EQ(renderer()->drawCalls(), 1) << c.name;
        // Counts mismatches so that at most four are printed; a broken batch could otherwise
        // report a thousand pixels.
        int wrong = 0;
        for (int i = 0; i < W * H; ++i)
            if (!near(px[i], i % 2 ? c.oddPixel : c.evenPixel) && wrong++ < 4)
                ADD_FAILURE() << c.name << ": pixel " << i << " is " << GLTest::hex(px[i]);
    }
}

// Three separate areas of one stage are checked in a single frame: overlap at the top left,
// rotation at the top right and clipping at the bottom left.
TEST_F(RenderTest, ScrollRectRotationAndChildOrderShowInThePixels) {
    auto stage = rt::make<Stage>(32, 32, kBlack);
    auto red = rt::make<BitmapData>(8, 8, true, kRed);
    auto green = rt::make<BitmapData>(8, 8, true, kGreen);

    // Child order: green added after red over the same place lies on top.
    auto under = rt::make<Bitmap>(red);
    auto over = rt::make<Bitmap>(green);
    // Red covers x 0..7 and green x 4..11, so x 5 is where the two overlap.
    over->setX(4);
    stage->addChild(under);
    stage->addChild(over);

    // Rotation about the parent: a parent at (24, 8) with a child 8×8 at
    // its origin, turned 90° clockwise, covers x 16..23, y 8..15.
    auto parent = rt::make<Sprite>();
    parent->setX(24);
    parent->setY(8);
    auto turned = rt::make<Bitmap>(red);
    // With y pointing down, a quarter turn clockwise sends the child's x axis down and its y axis
    // to the left, so the square ends up left of x 24.
    turned->setRotation(90);
    parent->addChild(turned);
    stage->addChild(parent);

    // Scroll rect: a 16×16 blue bitmap inside a container at (0, 16) that
    // shows only its part (4, 4, 6, 6).
    auto blue = rt::make<BitmapData>(16, 16, true, kBlue);
    auto clipper = rt::make<Sprite>();
    clipper->setY(16);
    // The part starting at (4, 4) is shown at the container's own origin, so the visible area is x
    // 0..5, y 16..21 on the stage.
    clipper->setScrollRect(Rectangle(4, 4, 6, 6));
    clipper->addChild(rt::make<Bitmap>(blue));
    stage->addChild(clipper);

    auto px = renderStage(*stage);
    auto at = [&](int x, int y) { return px[y * 32 + x]; };
    EXPECT_EQ(at(2, 2), kRed);
    EXPECT_EQ(at(5, 2), kGreen) << "later child on top";
    EXPECT_EQ(at(11, 2), kGreen);
    EXPECT_EQ(at(12, 2), kBlack);

    EXPECT_EQ(at(16, 8), kRed);
    EXPECT_EQ(at(23, 15), kRed);
    EXPECT_EQ(at(24, 8), kBlack) << "turned clockwise to the left of the parent's origin";
    // One row below the turned square, whose last row is y 15.
    EXPECT_EQ(at(16, 16), kBlack);

    EXPECT_EQ(at(0, 16), kBlue) << "clip shows the scrolled area at the origin";
    // The last pixel of the clipped area; the two checks after it lie one step outside on either
    // axis.
    EXPECT_EQ(at(5, 21), kBlue);
    EXPECT_EQ(at(6, 16), kBlack) << "clipped right of 6 px";
    EXPECT_EQ(at(0, 22), kBlack) << "clipped below 6 px";
}

// A filter on the turned view: its picture is drawn into a texture first,
// and the clip must keep its shape there too (a turned camera with shaders).
const char* kSwapRG = R"(
#pragma header
void main(void) {
vec4 c = texture2D(bitmap, openfl_TextureCoordv);
gl_FragColor = vec4(c.g, c.r, c.b, c.a);
}
)";

// The parameter says whether the view goes through a filter; the same pixels are checked both
// ways.
class TurnedClipTest : public RenderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TurnedClipTest, TurnedScrollRectClipsToItsShape) {
    const bool filtered = GetParam();
    // The filter swaps red and green, so green inside also proves that the filter ran.
    const uint32_t inside = filtered ? kGreen : kRed;
    // A view turned 45° about its centre, as a camera with an angle: its
    // clip is a diamond, not the diamond's bounding box.
    auto stage = rt::make<Stage>(32, 32, kBlack);
    // The view turns about (16, 16), and the clip below is a 16 × 16 square centred on that point.
    // Its half diagonal is 8 times the root of 2, about 11.3, so the tips of the diamond lie near
    // 4.7 and 27.3 on both axes.
    auto root = rt::make<Sprite>();
    root->setX(16);
    root->setY(16);
    root->setRotation(45);
    auto clip = rt::make<Sprite>();
    clip->setX(-8);
    clip->setY(-8);
    clip->setScrollRect(Rectangle(0, 0, 16, 16));
    // The content reaches far beyond the clip on all sides, so the edges seen in the picture are
    // those of the clip.
    auto content = rt::make<Bitmap>(rt::make<BitmapData>(64, 64, true, kRed));
    content->setX(-24);
    content->setY(-24);
    clip->addChild(content);
    root->addChild(clip);
    // The filter sits on the turned parent, not on the clipped sprite, so the clip has to be
    // applied while the filter's texture is being filled.
    if (filtered) root->setFilters({rt::make<ShaderFilter>(rt::make<Shader>(kSwapRG))});
    stage->addChild(root);
    auto px = renderStage(*stage);
    auto at = [&](int x, int y) { return px[y * 32 + x]; };
    EXPECT_EQ(at(16, 16), inside);
    EXPECT_EQ(at(16, 6), inside) << "inside the diamond's top point";
    // A pixel is inside when its distances from the centre along x and y add up to less than about
    // 11.3. Here they add up to about 19, while (16, 6) above has about 10.
    EXPECT_EQ(at(6, 6), kBlack) << "inside the bounding box, outside the diamond";
    EXPECT_EQ(at(26, 26), kBlack);
    EXPECT_EQ(at(16, 2), kBlack) << "beyond the diamond";
    // Drawing after the clip is unclipped again.
    auto after = rt::make<Bitmap>(rt::make<BitmapData>(2, 2, true, kGreen));
    // The new bitmap lies at (0, 0), well outside the diamond, and would vanish if the clip stayed
    // in force.
    stage->addChild(after);
    px = renderStage(*stage);
    EXPECT_EQ(px[0], kGreen);
}

// Bool() runs the test with false and true; the function turns these into readable name endings,
// which gtest requires to be plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(RenderTest, TurnedClipTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ThroughAFilter" : "Direct"; });

// uTime becomes the red channel, so its value can be read straight off a pixel. The factor from
// the texture's alpha keeps the sampler in use.
const char* kTimeFragment = R"(
#pragma header
uniform float uTime;
void main(void) {
gl_FragColor = vec4(uTime, 0.0, 0.0, 1.0) * texture2D(bitmap, openfl_TextureCoordv).a;
}
)";
// The declaration is commented out and uTime is not used; the blue output tells this program from
// the one above.
const char* kCommentedTimeFragment = R"(
#pragma header
// uniform float uTime;
void main(void) {
gl_FragColor = vec4(0.0, 0.0, 1.0, 1.0) * texture2D(bitmap, openfl_TextureCoordv).a;
}
)";

// Returns the top left pixel alone, which is enough because the callers' textures are uniform. The
// fill begins anew in every call, so it picks up the parameter values set just before.
uint32_t renderWithShader(GLTest& t, Renderer& r, const rt::Ref<Shader>& shader) {
    auto root = rt::make<Sprite>();
    root->graphics().beginShaderFill(shader);
    root->graphics().drawQuads(std::vector<double>{0, 0, 2, 2});
    return GLTest::toArgb(r.renderToPixels(*root, 2, 2))[0];
}

// The parameter is found from its declaration in the source, and changing its value between
// renders must show without rebuilding the shader.
TEST_F(RenderTest, UniformParameterFromTheSourceChangesThePixels) {
    auto tex = rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF);
    auto shader = textured(tex, kTimeFragment);
    auto* uTime = shader->floatParameter("uTime");
    ASSERT_NE(uTime, nullptr);
    // A parameter starts with no value at all, which is different from holding zero.
    EXPECT_FALSE(uTime->value.has_value());
    EXPECT_EQ(renderWithShader(*this, *renderer(), shader), kBlack) << "unset reads 0";
    uTime->value = std::vector<double>{1.0};
    EXPECT_EQ(renderWithShader(*this, *renderer(), shader), kRed);
    uTime->value = std::vector<double>{0.5};
    // 0.5 of 255 falls between 0x7F and 0x80, hence the tolerance.
    EXPECT_TRUE(near(renderWithShader(*this, *renderer(), shader), 0xFF800000));
}

// Scripts write whatever numbers they like: NaN, infinities and values far
// beyond an int reach float, int and array uniforms without harm.
TEST_F(RenderTest, OutOfRangeParameterValuesAreHarmless) {
    // Green comes from mode == 0 and blue from weights[2], both held at values that give 1. The
    // odd numbers go to uTime and to the first two weights, so damage to a neighbouring value
    // would show in green or blue.
    const char* src = R"(
#pragma header
uniform float uTime;
uniform int mode;
uniform float weights[3];
void main(void) {
gl_FragColor = vec4(clamp(uTime, 0.0, 1.0), float(mode == 0), weights[2], 1.0) * texture2D(bitmap, openfl_TextureCoordv).a;
}
)";
    auto shader = textured(rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF), src);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (double v : {nan, inf, -inf, 1e30, -1e30, 3e9}) {
        shader->floatParameter("uTime")->value = std::vector<double>{v};
        shader->floatParameter("weights")->value = std::vector<double>{v, v, 1.0};
        shader->intParameter("mode")->value = std::vector<int>{0};
        // The mask leaves red out, because GLSL does not define what clamp gives for NaN.
        EXPECT_EQ(renderWithShader(*this, *renderer(), shader) & 0xFF00FFFFu, 0xFF00FFFFu) << v;
    }
}

// The parameters are read from the source text, comments included, while the compiled program has
// no uTime. Setting the value must then simply have no effect.
TEST_F(RenderTest, CommentedOutUniformStillGivesASettableParameter) {
    auto tex = rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF);
    auto shader = textured(tex, kCommentedTimeFragment);
    auto* uTime = shader->floatParameter("uTime");
    // An ASSERT, since the next line writes through the pointer.
    ASSERT_NE(uTime, nullptr);
    uTime->value = std::vector<double>{1.0};
    EXPECT_EQ(renderWithShader(*this, *renderer(), shader), kBlue) << "the program has no such uniform";
}

TEST_F(RenderTest, ParameterValuesAreTakenWhenTheFillBegins) {
    // One shader drawn twice in a frame with two values: each batch keeps
    // its own.
    auto tex = rt::make<BitmapData>(2, 2, true, 0xFFFFFFFF);
    auto shader = textured(tex, kTimeFragment);
    auto root = rt::make<Sprite>();
    Graphics& g = root->graphics();
    shader->floatParameter("uTime")->value = std::vector<double>{1.0};
    g.beginShaderFill(shader);
    g.drawQuads(std::vector<double>{0, 0, 2, 2});
    // Changed after the first fill began and before the second. If values were read at render
    // time, both quads would come out black.
    shader->floatParameter("uTime")->value = std::vector<double>{0.0};
    g.beginShaderFill(shader);
    // Two numbers for the one quad are a plain move, where six would be a full matrix.
    const std::vector<double> move{2, 0};
    g.drawQuads(std::vector<double>{0, 0, 2, 2}, nullptr, &move);
    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 4, 2));
    EXPECT_EQ(px[0], kRed);
    EXPECT_EQ(px[2], kBlack);
    // The two fills differ in a uniform, and a uniform holds for a whole draw call, so they cannot
    // share one.
    EXPECT_EQ(renderer()->drawCalls(), 2);
}

// Two samplers are read in one program, and each must see its own texture.
TEST_F(RenderTest, ExtraSamplerInputsAreBoundToTheirOwnUnits) {
    const char* twoTextures = R"(
#pragma header
uniform sampler2D tint;
void main(void) {
vec4 base = texture2D(bitmap, openfl_TextureCoordv);
vec4 t = texture2D(tint, openfl_TextureCoordv);
gl_FragColor = vec4(t.r, base.g, t.b, 1.0);
}
)";
    auto shader = textured(rt::make<BitmapData>(2, 2, true, kGreen), twoTextures);
    ASSERT_NE(shader->input("tint"), nullptr);
    // Red and blue come from this magenta texture and green from the base, which adds up to white.
    // If both samplers read the same texture, the result would be plain green or plain magenta.
    shader->input("tint")->input = rt::make<BitmapData>(2, 2, true, 0xFFFF00FF);
    EXPECT_EQ(renderWithShader(*this, *renderer(), shader), 0xFFFFFFFFu);
}

// Filter passes: the first swaps red and green (kSwapRG above), the second
// keeps only the green channel, so only the order swap-then-keep turns red
// into green.
const char* kKeepGreen = R"(
#pragma header
void main(void) {
vec4 c = texture2D(bitmap, openfl_TextureCoordv);
gl_FragColor = vec4(0.0, c.g, 0.0, c.a);
}
)";

// The bitmap lies at x 6..9, y 3..6 once the holder's offset of 4 is added, and the filters must
// keep it there. The first two checks are its opposite corners, the next two lie just outside.
TEST_F(RenderTest, TwoShaderFiltersRunInOrderOverTheSubtree) {
    auto stage = rt::make<Stage>(16, 16, kBlack);
    auto holder = rt::make<Sprite>();
    auto child = rt::make<Bitmap>(rt::make<BitmapData>(4, 4, true, kRed));
    child->setX(2);
    child->setY(3);
    holder->addChild(child);
    holder->setX(4);
    stage->addChild(holder);
    holder->setFilters({rt::make<ShaderFilter>(rt::make<Shader>(kSwapRG)), rt::make<ShaderFilter>(rt::make<Shader>(kKeepGreen))});
    auto px = renderStage(*stage);
    EXPECT_EQ(px[3 * 16 + 6], kGreen);
    EXPECT_EQ(px[6 * 16 + 9], kGreen);
    EXPECT_EQ(px[3 * 16 + 5], kBlack);
    EXPECT_EQ(px[7 * 16 + 6], kBlack);

    // In this order red loses its only channel in the first pass, and the second has just opaque
    // black to swap.
    holder->setFilters({rt::make<ShaderFilter>(rt::make<Shader>(kKeepGreen)), rt::make<ShaderFilter>(rt::make<Shader>(kSwapRG))});
    px = renderStage(*stage);
    EXPECT_EQ(px[3 * 16 + 6], kBlack) << "keep-green first leaves nothing to swap";
}

// The shader writes the size it is told into the red and green channels, so the pixel can be read
// as a number.
TEST_F(RenderTest, FilterSeesTheTextureSize) {
    const char* sizeShader = R"(
#pragma header
void main(void) {
gl_FragColor = vec4(openfl_TextureSize.x / 255.0, openfl_TextureSize.y / 255.0, 0.0, 1.0);
}
)";
    auto stage = rt::make<Stage>(16, 16, kBlack);
    auto holder = rt::make<Sprite>();
    holder->graphics().beginFill(0xFFFFFF);
    holder->graphics().drawRect(1, 1, 10, 5);
    holder->setFilters({rt::make<ShaderFilter>(rt::make<Shader>(sizeShader))});
    stage->addChild(holder);
    auto px = renderStage(*stage);
    // The drawn rectangle is 10 × 5, which gives 0x0A and 0x05. The filter therefore works on a
    // texture of the content's size; the full stage would give 0x10 twice.
    EXPECT_EQ(px[2 * 16 + 2], 0xFF0A0500u);
}

// Covers overlapping fills, a half-transparent fill and a change of blend mode within one
// Graphics.
TEST_F(RenderTest, SolidFillsBlendModesAndBatching) {
    auto stage = rt::make<Stage>(8, 8, kBlack);
    auto s = rt::make<Sprite>();
    Graphics& g = s->graphics();
    g.beginFill(0xFF0000, 1);
    g.drawRect(0, 0, 4, 4);
    // Covers x 2..5, so x 2 and 3 lie over red, and x 4 and 5 over the black stage.
    g.beginFill(0x0000FF, 0.5);
    g.drawRect(2, 0, 4, 4);
    g.endFill();
    // Applies to what is drawn afterwards. Adding green to the black stage gives plain green.
    g.overrideBlendMode(BlendMode::ADD);
    g.beginFill(0x00FF00, 1);
    g.drawRect(0, 4, 2, 2);
    stage->addChild(s);
    auto px = renderStage(*stage);
    EXPECT_EQ(px[0], kRed);
    // Half of the red below remains and half of the blue is added. On black, in the next check,
    // the red part is missing.
    EXPECT_TRUE(near(px[2], 0xFF80007F)) << GLTest::hex(px[2]);
    EXPECT_TRUE(near(px[4], 0xFF00007F));
    EXPECT_EQ(px[4 * 8], kGreen);
    EXPECT_EQ(renderer()->drawCalls(), 2) << "normal fills batch; the blend change splits";
}

// Two triangles form an 8 × 4 rectangle with the texture stretched over it.
TEST_F(RenderTest, TrianglesUnderABitmapFill) {
    auto tex = rt::make<BitmapData>(2, 1, true, kRed);
    tex->setPixel32(1, 0, kGreen);
    auto root = rt::make<Sprite>();
    Graphics& g = root->graphics();
    g.beginBitmapFill(tex, nullptr, true, false);
    // Corners in x, y pairs, clockwise from the top left.
    const std::vector<double> v{0, 0, 8, 0, 8, 4, 0, 4};
    // The triangles share corners 0 and 2, so four corners serve for six indices.
    const std::vector<int> idx{0, 1, 2, 2, 3, 0};
    // One pair for each corner, in the same order. The two texels are stretched over 8 pixels, so
    // x 0..3 is red and x 4..7 green, with a hard edge because smoothing is off.
    const std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1};
    g.drawTriangles(v, &idx, &uv);
    g.endFill();
    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 8, 4));
    EXPECT_EQ(px[0], kRed);
    EXPECT_EQ(px[3 * 8 + 3], kRed);
    EXPECT_EQ(px[4], kGreen);
    EXPECT_EQ(px[3 * 8 + 7], kGreen);
}

// Quads index their corners from a kept pattern while their batch holds
// only quads; triangles joining the batch (and quads after them) must
// still find every shape's indices.
TEST_F(RenderTest, QuadsAndTrianglesShareABatchInEitherOrder) {
    // Two quads, two triangles and another quad lie side by side, each shape 4 pixels wide, and
    // together fill the stage. A shape drawn with the wrong indices leaves a black gap.
    auto stage = rt::make<Stage>(16, 4, kBlack);
    auto s = rt::make<Sprite>();
    Graphics& g = s->graphics();
    g.beginBitmapFill(rt::make<BitmapData>(1, 1, true, kRed), nullptr, true, false);
    const std::vector<double> rect{0, 0, 1, 1, 0, 0, 1, 1};
    // A 1 × 1 source scaled by 4, placed at x 0 and at x 4.
    const std::vector<double> twoQuads{4, 0, 0, 4, 0, 0, 4, 0, 0, 4, 4, 0};
    g.drawQuads(rect, nullptr, &twoQuads);
    const std::vector<double> v{8, 0, 12, 0, 12, 4, 8, 4};
    const std::vector<int> idx{0, 1, 2, 2, 3, 0};
    const std::vector<double> uv{0, 0, 1, 0, 1, 1, 0, 1};
    g.drawTriangles(v, &idx, &uv);
    const std::vector<double> lastQuad{4, 0, 0, 4, 12, 0};
    g.drawQuads(std::vector<double>{0, 0, 1, 1}, nullptr, &lastQuad);
    g.endFill();
    stage->addChild(s);
    // The second frame starts after a batch that mixed both kinds, so indices left over from it
    // would show up here.
    for (int frame = 0; frame < 2; ++frame) {
        auto px = renderStage(*stage);
        // One column from each of the four shapes, in their order.
        for (int x : {1, 6, 10, 14}) EXPECT_EQ(px[2 * 16 + x], kRed) << "x " << x << ", frame " << frame;
        EXPECT_EQ(renderer()->drawCalls(), 1);
    }
}

TEST_F(RenderTest, BitmapPixelsChangedAfterAFrameAreUploadedAgain) {
    auto stage = rt::make<Stage>(4, 4, kBlack);
    auto bmp = rt::make<BitmapData>(4, 4, true, kRed);
    stage->addChild(rt::make<Bitmap>(bmp));
    // Drawing once makes the renderer take the pixels over, so the change that follows has to be
    // noticed for the next frame.
    EXPECT_EQ(renderStage(*stage)[0], kRed);
    bmp->setPixel32(0, 0, kBlue);
    auto px = renderStage(*stage);
    EXPECT_EQ(px[0], kBlue);
    // The pixels that were not changed must survive the second upload.
    EXPECT_EQ(px[1], kRed);
}

TEST_F(RenderTest, DrawingADisplayObjectIntoABitmap) {
    auto target = rt::make<BitmapData>(8, 8, true, 0x00000000);
    // A marker outside the clip, half hidden by low alpha, to show that drawing leaves the rest of
    // the bitmap alone.
    target->setPixel32(7, 7, 0x40102030);
    auto s = rt::make<Sprite>();
    s->graphics().beginFill(0x00FF00);
    s->graphics().drawRect(0, 0, 8, 8);
    // Moves the drawing by (2, 2). The clip is in the target's coordinates, so of the 8 × 8 square
    // only x and y 2..3 remain.
    const Matrix m(1, 0, 0, 1, 2, 2);
    const Rectangle clip(0, 0, 4, 4);
    target->draw(*s, &m, nullptr, BlendMode::NORMAL, &clip);
    EXPECT_EQ(target->getPixel32(2, 2), kGreen);
    EXPECT_EQ(target->getPixel32(3, 3), kGreen);
    EXPECT_EQ(target->getPixel32(4, 4), 0u) << "outside the clip";
    EXPECT_EQ(target->getPixel32(1, 1), 0u) << "outside the drawing";
    EXPECT_EQ(target->getPixel32(7, 7), 0x40102030u) << "untouched pixels keep exact values";
}

// BitmapData.draw of a bitmap works on the CPU; of a display object,
// through GL. Every blend mode must give the same pixels both ways.
TEST_F(RenderTest, BlendModesGiveTheSamePixelsOnTheCpuAndTheGpu) {
    // An opaque and a partly transparent source meet an empty, a half-transparent and an opaque
    // target, since the blend formulas treat alpha differently in each case.
    const uint32_t sources[] = {0xFFC08040, 0xC0806040};
    const uint32_t targets[] = {0x00000000, 0x80204080, 0xFF40C020};
    // Runs over the numeric values up to SUBTRACT, so a mode placed after it in the enumeration
    // would not be covered.
    for (int m = 0; m <= static_cast<int>(BlendMode::SUBTRACT); ++m) {
        const auto mode = static_cast<BlendMode>(m);
        for (uint32_t src : sources) {
            auto source = rt::make<BitmapData>(1, 1, true, src);
            for (uint32_t dst : targets) {
                // Both targets start from the same colour, so a difference afterwards comes from
                // the way of drawing.
                BitmapData cpu(1, 1, true, dst), gpu(1, 1, true, dst);
                cpu.draw(*source, nullptr, nullptr, mode);
                // Wrapping the same pixels in a Bitmap makes the source a display object, which
                // selects the GL path.
                gpu.draw(*rt::make<Bitmap>(source), nullptr, nullptr, mode);
                // A tolerance of 2 leaves room for rounding on both sides.
                EXPECT_TRUE(near(cpu.getPixel32(0, 0), gpu.getPixel32(0, 0), 2))
                    << blendModeName(mode) << " of " << GLTest::hex(src) << " over " << GLTest::hex(dst) << ": cpu "
                    << GLTest::hex(cpu.getPixel32(0, 0)) << ", gpu " << GLTest::hex(gpu.getPixel32(0, 0));
            }
        }
    }
    // Multiply keeps the target's alpha: over nothing it draws nothing.
    BitmapData cpu(1, 1, true, 0), gpu(1, 1, true, 0);
    auto red = rt::make<BitmapData>(1, 1, true, kRed);
    cpu.draw(*red, nullptr, nullptr, BlendMode::MULTIPLY);
    gpu.draw(*rt::make<Bitmap>(red), nullptr, nullptr, BlendMode::MULTIPLY);
    EXPECT_EQ(cpu.getPixel32(0, 0), 0u);
    EXPECT_EQ(gpu.getPixel32(0, 0), 0u);
}

// A bitmap taller or wider than the largest texture is cut into tiles:
// every pixel still lands where one texture would have put it, through a
// plain bitmap and through quads whose source area crosses tile edges.
// Draws that cannot be cut (a rectangle filled with it) draw nothing and
// say so once.
TEST_F(RenderTest, BitmapsBeyondTheLargestTextureDrawInTiles) {
    // The real limit is kept so it can be put back; the renderer is shared with the other tests of
    // the suite.
    const int limit = renderer()->maxTextureSize();
    auto source = rt::make<BitmapData>(10, 7, true, 0);
    // Gives each pixel its own colour, so a tile drawn in the wrong place is noticed. The largest
    // values, 9 × 20 and 6 × 30, are both 180 and fit into a byte.
    auto colour = [](int x, int y) { return 0xFF000000u | uint32_t(x * 20) << 16 | uint32_t(y * 30) << 8 | 0x40u; };
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x) source->setPixel32(x, y, colour(x, y));
    auto plain = rt::make<Bitmap>(source);
    plain->setX(1);
    plain->setY(1);
    auto quads = rt::make<Sprite>();
    quads->graphics().beginShaderFill(textured(source));
    // Source x 3..8, y 2..6, drawn twice as large at (12, 0).
    const std::vector<double> twiceAt12{2, 0, 0, 2, 12, 0};
    // The 6 × 5 area becomes 12 × 10 and fills the right half of the stage exactly.
    quads->graphics().drawQuads(std::vector<double>{3, 2, 6, 5}, nullptr, &twiceAt12);
    auto stage = rt::make<Stage>(24, 10, 0xFF123456);
    stage->addChild(plain);
    stage->addChild(quads);
    // Sides of 4 and 3 force the 10 × 7 bitmap into tiles with edges in different places. The real
    // limit comes last and must give the same picture.
    for (int side : {4, 3, limit}) {
        SCOPED_TRACE("largest texture " + std::to_string(side));
        renderer()->setMaxTextureSize(side);
        auto px = renderStage(*stage);
        auto at = [&](int x, int y) { return px[y * 24 + x]; };
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x) ASSERT_EQ(at(x + 1, y + 1), colour(x, y)) << x << "," << y;
        // The first pixel past the plain bitmap's lower right corner: the tiles must not spill
        // over its edge.
        EXPECT_EQ(at(11, 8), 0xFF123456u);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) ASSERT_EQ(at(12 + x, y), colour(3 + x / 2, 2 + y / 2)) << x << "," << y;
    }

    renderer()->setMaxTextureSize(4);
    // Started after the tiled renders, so the lines it holds belong to the rectangle fill below.
    rt::testing::TraceCapture traces;
    // Five pixels against a limit of four, just one too wide.
    auto wide = rt::make<BitmapData>(5, 1, true, kRed);
    auto filled = rt::make<Shape>();
    filled->graphics().beginBitmapFill(wide);
    filled->graphics().drawRect(0, 0, 5, 1);
    auto small = rt::make<Stage>(5, 1, 0xFF123456);
    small->addChild(filled);
    // Rendered twice on purpose: the message must still appear a single time.
    renderStage(*small);
    auto px = renderStage(*small);
    // Put back ahead of the checks, because the ASSERT below can leave the test early.
    renderer()->setMaxTextureSize(limit);
    // The stage colour shows through, as the fill drew nothing.
    EXPECT_EQ(px[0], 0xFF123456u);
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("5x1 bitmap is larger than the largest texture (4 pixels"), std::string::npos)
        << traces.lines()[0];
}

TEST_F(RenderTest, ReadFramebufferGivesTheStageAsABitmap) {
    auto stage = rt::make<Stage>(6, 3, 0xFF123456);
    stage->render(*renderer());
    // Reads what the render above left in the framebuffer, so the order of the two calls matters.
    auto shot = renderer()->readFramebuffer();
    ASSERT_EQ(shot->width(), 6);
    ASSERT_EQ(shot->height(), 3);
    // The last pixel of the last row, which would be wrong if rows were read with the wrong width.
    EXPECT_EQ(shot->getPixel32(5, 2), 0xFF123456u);
}

// Mod shaders are often written with GLSL ES precision statements, which
// desktop GLSL 1.20 reserves: they must still compile, with or without a
// version line of their own.
TEST_F(RenderTest, ShadersWithGlslEsPrecisionQualifiersCompile) {
    // The first text has a precision statement and qualifiers on a uniform and a local; the second
    // has a version line, which GLSL wants ahead of other statements, with the precision statement
    // after it.
    const char* sources[] = {
        "precision mediump float;\n#pragma header\nuniform lowp float k;\n"
        "void main(void) { highp vec4 c = texture2D(bitmap, openfl_TextureCoordv); gl_FragColor = vec4(c.g, c.r, k, 1.0); }\n",
        "#version 120\nprecision highp float;\n#pragma header\n"
        "void main(void) { gl_FragColor = vec4(texture2D(bitmap, openfl_TextureCoordv).g, 0.0, 0.0, 1.0); }\n",
    };
    for (const char* src : sources) {
        auto shader = textured(rt::make<BitmapData>(2, 2, true, kGreen), src);
        // The green texture's full green is written to red. In the first text blue is k, which is
        // not set and reads 0, so both give plain red.
        EXPECT_EQ(renderWithShader(*this, *renderer(), shader), kRed) << src;
    }
}

TEST_F(RenderTest, ShaderThatFailsToCompileDrawsNothingAndDoesNotThrow) {
    auto tex = rt::make<BitmapData>(2, 2, true, kRed);
    // The text is broken inside main, so the parameters can still be set up and the error comes
    // from the GLSL compiler.
    auto bad = rt::make<Shader>("#pragma header\nvoid main(void) { this is not glsl }\n");
    bad->bitmap()->input = tex;
    auto root = rt::make<Sprite>();
    root->graphics().beginShaderFill(bad);
    root->graphics().drawQuads(std::vector<double>{0, 0, 2, 2});
    auto px = GLTest::toArgb(renderer()->renderToPixels(*root, 2, 2));
    // The red texture would show if another program had been used in place of the broken one. An
    // exception from the render would fail the test before this line.
    EXPECT_EQ(px[0], 0u);
}

} // namespace
} // namespace platform
