// The screen-effect shaders on Mesa's software GL: a picture drawn by a
// camera whose filters are the shaders, read back with its alpha (the
// camera's background is transparent). Pixels are as stored: premultiplied
// 0xAARRGGBB.
#include "source/Shaders.h"

#include "pixie/CameraFixture.h"
#include "pixie/PixieGLTest.h"
#include "pixie/PxSprite.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/TraceCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace shaderstest {

namespace {

using pixietest::near;

// Each channel must already be in 0..255: nothing is masked, so a larger value would spill into
// the channel above it. The casts come before the shifts because 255 << 24 does not fit a signed
// int. argb(255, 64, 128, 191) gives 0xFF4080BF.
uint32_t argb(int a, int r, int g, int b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}
// Moves the wanted byte to the bottom and masks off the rest: for 0x40FF0000 and shift 16 it
// leaves 0x40FF, then 0xFF, so red is 255.
int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
int alphaOf(uint32_t c) { return channel(c, 24); }
int redOf(uint32_t c) { return channel(c, 16); }
int greenOf(uint32_t c) { return channel(c, 8); }
int blueOf(uint32_t c) { return channel(c, 0); }

// T is taken from the parameter alone, since a braced list takes no part in deduction. That lets
// callers write {0.25} or {true} without naming a type. The given values replace the whole array,
// so one value in the list means one value in the parameter.
template <class T>
void set(const rt::Ref<platform::ShaderParameter<T>>& p, std::vector<T> v) {
    // A null parameter ends only this helper. The failure is recorded and the calling test runs on
    // with the parameter unwritten.
    ASSERT_TRUE(p);
    p->value = std::move(v);
}

// A w × h picture painted pixel by pixel (straight ARGB).
rt::Ref<platform::BitmapData> picture(int w, int h, const std::function<uint32_t(int, int)>& paint) {
    // Starts from a transparent bitmap, and the loop then calls paint exactly once per pixel, row
    // by row.
    auto b = rt::make<platform::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b->setPixel32(x, y, paint(x, y));
    return b;
}

// Opaque colours that change along both axes, blue never 0.
uint32_t varied(int x, int y) { return argb(255, (x * 7) & 0xFF, (y * 5) & 0xFF, 40 + ((x + y) % 200)); }

// Renders one sprite through one camera and hands back the stage's pixels. useCamera has to run
// before draw, because draw and at both rely on the camera and size it stores. SetUp makes a full
// 1280 × 720 one, and tests that need few pixels swap in a smaller one before drawing.
class ShadersTest : public pixietest::StageGLTest<pixietest::CameraWorld> {
protected:
    // The only camera: w × h at the stage's corner, background transparent.
    void useCamera(int w, int h) {
        // The old camera's sprite has to leave the stage before camera_ is overwritten. Afterwards
        // nothing here could reach it, and it would still be drawn along with the new one.
        if (camera_) stage->removeChild(camera_->flashSprite.get());
        camera_ = rt::make<PxCamera>(0, 0, w, h);
        PxG::cameras->reset(camera_);
        camera_->bgColor = 0;
        stage->addChild(camera_->flashSprite);
        // Kept for the readback size in draw and the row length in at, so both always match the
        // current camera.
        w_ = w;
        h_ = h;
    }

    // One frame of the sprite drawn by the camera through the filters.
    std::vector<uint32_t> draw(const rt::Ref<PxSprite>& sprite, const std::vector<rt::Ref<platform::Shader>>& filters) {
        // Every shader gets a fresh filter, in the order given, so a chain such as {invert,
        // broken} runs in that order.
        std::vector<rt::Ref<platform::BitmapFilter>> list;
        for (auto& s : filters) list.push_back(rt::make<platform::ShaderFilter>(s));
        // Set on every draw, even when the list is empty: the camera is reused within a test, and
        // filters from the previous draw would otherwise stay on it.
        camera_->setFilters(list);
        camera_->update(0);
        // The sprite is drawn between lock and render, and the stage is read back only once the
        // cameras are unlocked again.
        PxG::cameras->lock();
        sprite->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        return toArgb(renderer()->renderToPixels(*stage, w_, h_));
    }
    // Makes a new sprite for each call, so a shader set on some other sprite cannot reach this
    // picture.
    std::vector<uint32_t> draw(const rt::Ref<platform::BitmapData>& pic,
                               const std::vector<rt::Ref<platform::Shader>>& filters) {
        return draw(sprite(pic), filters);
    }
    // Placed at 0, 0 so that picture pixel (x, y) lands on output pixel (x, y). The tests rely on
    // this when they compare a result with what paint returned for the same coordinates.
    static rt::Ref<PxSprite> sprite(const rt::Ref<platform::BitmapData>& pic) {
        auto s = rt::make<PxSprite>(0, 0);
        s->loadGraphic(rt::Dynamic(pic));
        return s;
    }
    // Pixels lie row after row, w_ to a row: on a 4 wide camera (1, 1) is index 5. The pixels must
    // come from the current camera, as an older, differently sized result would be read with the
    // wrong row length.
    uint32_t at(const std::vector<uint32_t>& px, int x, int y) const { return px[static_cast<size_t>(y) * w_ + x]; }

    // A skip raised in the base SetUp only returns from that function, so it has to be asked for
    // here before anything is built on the missing setup.
    void SetUp() override {
        StageGLTest::SetUp();
        if (IsSkipped()) return;
        useCamera(1280, 720);
    }

    // Null until useCamera has run, which is why that function tests it before removing the old
    // sprite.
    rt::Ref<PxCamera> camera_;
    int w_ = 0, h_ = 0;
};

// ---------------------------------------------------------------------------
// Classes and fields

struct Program {
    // The class name as the runtime's lookup knows it, followed by its own fields in the order of
    // the uniform lines.
    const char* name;
    std::vector<const char*> fields;
};

// The order within each field list matters, because it is compared as a sequence and the parameter
// indexes must rise along it. GlitchShader lists tx although that line sits in a comment of its
// program: the field exists all the same.
const Program kPrograms[] = {
    {"Scanline", {"lockAlpha"}},
    {"InvertShader", {}},
    {"GreyscaleShader", {}},
    {"ChromaticAberrationShader", {"rOffset", "gOffset", "bOffset"}},
    {"BloomShader", {"intensity", "blurSize"}},
    {"Tiltshift", {"bluramount", "center"}},
    {"BuildingShader", {"alphaShit"}},
    {"Grain", {"uTime", "coloramount", "grainsize", "lumamount", "lockAlpha"}},
    {"GlitchShader", {"tx", "uTime", "uSpeed", "uFrequency", "uWaveAmplitude"}},
    {"DistortBGShader", {"tx", "uTime", "uSpeed", "uFrequency", "uWaveAmplitude"}},
    {"PulseShader", {"uampmul", "uTime", "uSpeed", "uFrequency", "uEnabled", "uWaveAmplitude"}},
    {"VCRDistortionShader",
     {"iTime", "vignetteOn", "perspectiveOn", "distortionOn", "scanlinesOn", "vignetteMoving", "noiseTex",
      "glitchModifier", "iResolution"}},
    {"ThreeDShader", {"xrot", "yrot", "zrot", "dept"}},
    {"FuckingTriangle", {"rotX", "rotY"}},
};

// Every class is reachable by name; its own fields are its program's
// uniform lines in order, each holding the parameter the scan made.
TEST(Shaders, EachClassHasOneFieldPerUniformLineInOrder) {
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        const rt::ClassInfo* cls = rt::findClass(p.name);
        // Leaves the whole test, not just this round of the loop, as nothing below can run without
        // the class.
        ASSERT_NE(cls, nullptr);
        EXPECT_TRUE(cls->isSubclassOf(PxGraphicsShader::staticClass()));
        auto made = cls->create();
        ASSERT_TRUE(made);
        // The cast rests on the subclass relation expected above. made keeps the object alive
        // while the raw pointer is in use.
        auto* shader = static_cast<PxGraphicsShader*>(made.get());
        std::vector<std::string> own;
        // Only fields are collected, so methods among the class's own members do not disturb the
        // comparison.
        for (auto& m : cls->ownMembers())
            if (m.kind == rt::MemberKind::Field) own.push_back(m.name);
        EXPECT_EQ(own, std::vector<std::string>(p.fields.begin(), p.fields.end()));
        // Starts at -1 so that index 0 passes for the first parameter. Indexes only have to rise,
        // gaps are fine, and a field that is an input leaves the mark where it was.
        int lastIndex = -1;
        for (const char* f : p.fields) {
            rt::Dynamic v = rt::getField(made.get(), f);
            EXPECT_FALSE(v.isNull()) << f << " is bound to its parameter";
            // A uniform is either a parameter or an input. Whatever has no parameter under its
            // name must be found as an input instead.
            if (auto* param = shader->parameter(f)) {
                EXPECT_GT(param->index, lastIndex) << f;
                lastIndex = param->index;
                EXPECT_FALSE(param->hasValue()) << f << " starts unwritten";
            } else {
                EXPECT_NE(shader->input(f), nullptr) << f;
            }
        }
        EXPECT_EQ(shader->glVertexSource(), PxGraphicsShader::vertexSource());
        // rfind from position 0 can match only at the very start, so a result of 0 means the text
        // begins with the header.
        EXPECT_EQ(shader->glFragmentSource().rfind(PxGraphicsShader::fragmentHeader, 0), 0u)
            << "the program starts with the engine's header";
    }
}

TEST(Shaders, ProgramTextsChangedByNameRebindTheFields) {
    auto s = rt::make<Scanline>();
    // Holding the old parameter keeps it alive, so the new one cannot be given the same address
    // and the comparison below tells them apart.
    auto before = s->lockAlpha;
    // A line break changes the text but not the uniforms, so the field must be bound again, to a
    // new parameter of the same name.
    s->set_glFragmentSource(s->glFragmentSource() + "\n");
    ASSERT_TRUE(s->lockAlpha);
    EXPECT_NE(s->lockAlpha, before);
    s->set_glFragmentSource(std::string(PxGraphicsShader::fragmentHeader) + "void main() { gl_FragColor = vec4(1.0); }");
    EXPECT_FALSE(s->lockAlpha) << "a text without the uniform leaves the field null";
}

// Every program is drawn twice, first as a camera filter and then as the sprite's own shader, with
// its parameters unwritten. A clean build shows as an empty trace.
TEST_F(ShadersTest, AllFourteenCompileAndLink) {
    useCamera(64, 36);
    auto pic = picture(64, 36, varied);
    for (const Program& p : kPrograms) {
        // Made anew for each program, so a line traced by one is not blamed on the next.
        rt::testing::TraceCapture traces;
        auto shader = rt::cast<PxGraphicsShader>(rt::findClass(p.name)->create());
        draw(pic, {shader});
        auto s = sprite(pic);
        s->shader = shader;
        draw(s, {});
        // The message reads lines()[0] only when the expectation fails, and then there is at least
        // one line.
        EXPECT_TRUE(traces.lines().empty()) << p.name << ": " << traces.lines()[0];
    }
}

// ---------------------------------------------------------------------------
// Parameters as the program sees them

TEST_F(ShadersTest, UnwrittenParametersReadZeroAndShortArraysArePadded) {
    useCamera(4, 4);
    auto shader = rt::make<PxGraphicsShader>(std::string(PxGraphicsShader::fragmentHeader) +
                                             "uniform vec3 v;\nuniform float k;\nuniform bool on;\n"
                                             "void main() { gl_FragColor = vec4(v.x, v.y, v.z + k, on ? 1.0 : 0.5); }\n");
    auto v = shader->floatParameter("v");
    auto k = shader->floatParameter("k");
    auto on = shader->boolParameter("on");
    ASSERT_TRUE(v && k && on);
    auto pic = picture(4, 4, [](int, int) { return 0xFFFFFFFFu; });
    // Two values for a vec3: the missing third must read 0, so blue comes from k alone.
    v->value = std::vector<double>{0.25, 0.5};
    k->value = std::vector<double>{0.75};
    on->value = std::vector<bool>{true};
    // Each channel is its value times 255, rounded: 0.25 gives 64, 0.5 gives 128, 0 + 0.75 gives
    // 191, and on gives alpha 255.
    EXPECT_TRUE(near(at(draw(pic, {shader}), 1, 1), argb(255, 64, 128, 191)));
    // Cleared again, they read 0 and false, not what the last draw set.
    k->value.reset();
    on->value.reset();
    // v is still set, so red and green stay. Blue falls to 0 with k, and the false branch's 0.5
    // gives alpha 128.
    EXPECT_TRUE(near(at(draw(pic, {shader}), 1, 1), argb(128, 64, 128, 0)));
}

// ---------------------------------------------------------------------------
// Colour and blur

TEST_F(ShadersTest, ScanlineBlackensEvenRows) {
    // Column 3 is transparent: black there is opaque unless lockAlpha.
    auto pic = picture(1280, 720, [](int x, int y) { return x == 3 ? 0u : varied(x, y); });
    auto shader = rt::make<Scanline>();
    // The unfiltered drawing is the reference for odd rows, so the comparison is exact and does
    // not depend on how the renderer stores a pixel.
    auto plain = draw(pic, {});
    auto px = draw(pic, {shader});
    for (int y = 0; y < 720; ++y) {
        // Both edge columns, the transparent one and one in the middle stand for the row.
        for (int x : {0, 3, 640, 1279}) {
            const uint32_t expected = y % 2 == 0 ? 0xFF000000u : at(plain, x, y);
            ASSERT_EQ(at(px, x, y), expected) << x << ", " << y;
        }
    }
    set(shader->lockAlpha, {true});
    px = draw(pic, {shader});
    // Column 3 was opaque black here without lockAlpha. Its neighbour in column 4 is opaque in the
    // picture and is blackened either way.
    EXPECT_EQ(at(px, 3, 0), 0u) << "a transparent pixel on an even row stays transparent";
    EXPECT_EQ(at(px, 4, 0), 0xFF000000u);
    EXPECT_EQ(at(px, 4, 1), at(plain, 4, 1));
}

// Flat pictures make position irrelevant, so one pixel from each half is enough: (1, 1) lies in
// the white half and (6, 6) in the transparent one.
TEST_F(ShadersTest, PointColourProgramsOnWhiteAndTransparentPixels) {
    useCamera(8, 8);
    auto pic = picture(8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0u; });
    auto building = rt::make<BuildingShader>();
    set(building->alphaShit, {0.25});
    auto grey = picture(8, 8, [](int, int) { return 0xFF336699u; });
    // For 51, 102, 153 the weighted sum is 15.249 + 59.874 + 17.442 = 92.565, which rounds to 93.
    const int g = static_cast<int>(std::lround(0.299 * 0x33 + 0.587 * 0x66 + 0.114 * 0x99));
    struct Case {
        const char* what;
        rt::Ref<platform::Shader> shader;
        rt::Ref<platform::BitmapData> pic;
        uint32_t left, right;
    };
    // Invert turns alpha over too, so white becomes fully clear and clear becomes opaque white.
    // Building at 0.25 leaves three quarters of each channel, 191 or 0xBF, alpha included, and
    // what is 0 stays 0.
    const Case cases[] = {
        {"invert", rt::make<InvertShader>(), pic, 0x00000000, 0xFFFFFFFF},
        {"building", building, pic, 0xBFBFBFBF, 0x00000000},
        {"greyscale", rt::make<GreyscaleShader>(), grey, argb(255, g, g, g), argb(255, g, g, g)},
    };
    for (const Case& c : cases) {
        auto px = draw(c.pic, {c.shader});
        EXPECT_TRUE(near(at(px, 1, 1), c.left)) << c.what << ": " << hex(at(px, 1, 1));
        EXPECT_TRUE(near(at(px, 6, 6), c.right)) << c.what << ": " << hex(at(px, 6, 6));
    }
}

TEST_F(ShadersTest, BloomAtIntensityZeroChangesNothing) {
    // Half-transparent orange blocks among the opaque colours make the comparison cover alpha and
    // premultiplied values too.
    auto pic = picture(1280, 720, [](int x, int y) { return (x / 16 + y / 16) % 3 == 0 ? 0x80FF8000u : varied(x, y); });
    auto bloom = rt::make<BloomShader>();
    set(bloom->intensity, {0.0});
    set(bloom->blurSize, {1.0 / 512});
    // blurSize is not zero here, so it is the intensity alone that must cancel the glow, down to
    // the exact pixel.
    EXPECT_EQ(draw(pic, {bloom}), draw(pic, {}));
    set(bloom->intensity, {0.35});
    EXPECT_NE(draw(pic, {bloom}), draw(pic, {}));
}

TEST_F(ShadersTest, ChromaticAberrationTakesRedFromTheLeftAndBlueFromTheRight) {
    auto pic = picture(1280, 720, varied);
    auto shader = rt::make<ChromaticAberrationShader>();
    set(shader->rOffset, {0.01});
    set(shader->gOffset, {0.0});
    set(shader->bOffset, {-0.01});
    auto px = draw(pic, {shader});
    // 0.01 of 1280 pixels is 12.8: the sample lands in the 13th texel over.
    for (int x : {20, 100, 640, 1000, 1250}) {
        // The columns keep 13 pixels clear of both sides, so x - 13 and x + 13 stay inside the
        // picture. For x = 20 the red sample is at 20.5 - 12.8 = 7.7, texel 7, and the blue one at
        // 33.3, texel 33.
        for (int y : {0, 300, 719}) {
            const uint32_t got = at(px, x, y), here = varied(x, y);
            EXPECT_EQ(redOf(got), redOf(varied(x - 13, y))) << x << ", " << y;
            EXPECT_EQ(greenOf(got), greenOf(here)) << x << ", " << y;
            EXPECT_EQ(blueOf(got), blueOf(varied(x + 13, y))) << x << ", " << y;
            EXPECT_EQ(alphaOf(got), 255);
        }
    }
}

TEST_F(ShadersTest, TiltshiftBlursTowardsTheTopAndBottomOnly) {
    // One white column on black: how far it spreads along a row is the blur.
    auto pic = picture(1280, 720, [](int x, int) { return x == 640 ? 0xFFFFFFFFu : 0xFF000000u; });
    auto shader = rt::make<Tiltshift>();
    set(shader->bluramount, {1.0});
    set(shader->center, {1.0});
    auto px = draw(pic, {shader});
    // The distance from column 640 to the farthest pixel in the row that is not black, or 0 when
    // the line has not spread. Only columns 600 to 679 are searched.
    auto spread = [&](int y) {
        int far = 0;
        for (int x = 600; x < 680; ++x)
            if (redOf(at(px, x, y)) > 0) far = std::max(far, std::abs(x - 640));
        return far;
    };
    EXPECT_EQ(spread(360), 0);
    EXPECT_EQ(at(px, 640, 360), 0xFFFFFFFFu) << "no blur at the middle";
    // Halfway between the middle and the top the line reaches just one column, against five at the
    // edge rows.
    EXPECT_EQ(spread(180), 1);
    EXPECT_EQ(spread(0), 5);
    EXPECT_EQ(spread(719), 5);
    // 255 / 3 = 85 in each colour, while alpha stays full because the black around the line is
    // opaque.
    EXPECT_TRUE(near(at(px, 640, 0), argb(255, 85, 85, 85))) << "a third of the row samples hit the line";

    auto clear = picture(1280, 720, [](int, int) { return 0u; });
    px = draw(clear, {shader});
    // 255 / 9 = 28.3, so even a picture with nothing in it comes out with alpha 28.
    EXPECT_TRUE(near(at(px, 10, 10), argb(28, 0, 0, 0))) << "alpha never below 1/9: " << hex(at(px, 10, 10));
}

TEST_F(ShadersTest, GrainSparesBlackAndWhiteAndMarksDarkGrey) {
    auto pic = picture(1280, 720, [](int x, int) {
        return x < 400 ? 0xFF000000u : x < 800 ? 0xFFFFFFFFu : 0xFF333333u;
    });
    // The values are fixed, time included, so the same grain is expected on each run.
    auto shader = rt::make<Grain>();
    set(shader->uTime, {3.0});
    set(shader->grainsize, {1.6});
    set(shader->lumamount, {1.0});
    set(shader->coloramount, {0.6});
    auto px = draw(pic, {shader});
    int changed = 0, grey = 0;
    for (int y = 0; y < 720; y += 7) {
        for (int x = 0; x < 1280; x += 3) {
            // The picture's straight colours can be compared with the premultiplied output
            // directly because all of it is opaque.
            const uint32_t in = pic->getPixel32(x, y), out = at(px, x, y);
            if (x < 800) {
                ASSERT_EQ(out, in) << x << ", " << y;
            } else {
                ++grey;
                if (out != in) ++changed;
            }
        }
    }
    // The steps of 7 rows and 3 columns visit 103 × 160 = 16480 grey pixels, so more than 8240
    // must differ. Grain leaves some alone, hence a share and not all.
    EXPECT_GT(changed, grey / 2) << changed << " of " << grey;
}

// ---------------------------------------------------------------------------
// Distortion and projection

TEST_F(ShadersTest, WavesAtZeroLeaveThePictureAlone) {
    auto pic = picture(1280, 720, [](int x, int y) { return (x + y) % 5 == 0 ? 0x40FF0000u : varied(x, y); });
    // One unfiltered drawing serves as the reference for both shaders below.
    auto plain = draw(pic, {});

    auto glitch = rt::make<GlitchShader>();
    set(glitch->tx, {5.0}); // declared in a comment: reaches no program
    set(glitch->uTime, {1.5});
    set(glitch->uSpeed, {2.0});
    set(glitch->uFrequency, {10.0});
    set(glitch->uWaveAmplitude, {0.0});
    // Time, speed and frequency are all set, so only the zero amplitude keeps the wave from moving
    // the picture.
    EXPECT_EQ(draw(pic, {glitch}), plain);
    set(glitch->uWaveAmplitude, {0.1});
    EXPECT_NE(draw(pic, {glitch}), plain);

    auto pulse = rt::make<PulseShader>();
    set(pulse->uTime, {1.5});
    set(pulse->uSpeed, {2.0});
    set(pulse->uFrequency, {10.0});
    set(pulse->uWaveAmplitude, {1.0});
    // An unwritten uampmul reads 0 and cancels the wave even at full amplitude. The checks below
    // show that both factors must be non-zero before anything moves.
    EXPECT_EQ(draw(pic, {pulse}), plain) << "uampmul never written";
    set(pulse->uampmul, {1.0});
    EXPECT_NE(draw(pic, {pulse}), plain);
    set(pulse->uWaveAmplitude, {0.0});
    EXPECT_EQ(draw(pic, {pulse}), plain);
}

TEST_F(ShadersTest, DistortBGAtZeroDoublesAlphaAndKeepsColour) {
    useCamera(8, 8);
    const uint32_t quarterRed = 0x40FF0000; // premultiplied (64, 0, 0, 64)
    auto pic = picture(8, 8, [&](int x, int) { return x < 3 ? quarterRed : x < 6 ? 0xFF3366CCu : 0u; });
    auto shader = rt::make<DistortBGShader>();
    set(shader->uFrequency, {10.0});
    set(shader->uWaveAmplitude, {0.0});
    auto px = draw(pic, {shader});
    // Alpha doubles from 64 to 128 while the stored red stays 64.
    EXPECT_TRUE(near(at(px, 1, 1), argb(128, 64, 0, 0))) << hex(at(px, 1, 1));
    // Opaque alpha cannot grow past 255, so this pixel comes back unchanged.
    EXPECT_EQ(at(px, 4, 4), 0xFF3366CCu);
    EXPECT_EQ(at(px, 7, 7), 0u);
}

TEST_F(ShadersTest, VCRCurvesTheScreenAndAlwaysMarksThePicture) {
    auto pic = picture(1280, 720, [](int, int) { return 0xFF808080u; });
    // The switches not set here are left unwritten and read false, and iTime reads 0.
    auto shader = rt::make<VCRDistortionShader>();
    set(shader->perspectiveOn, {true});
    set(shader->iResolution, {1280.0, 720.0}); // shorter than its vec3
    auto px = draw(pic, {shader});
    // Corners and the middles of edges: with the perspective on, the curved picture no longer
    // reaches them, and they are left fully clear.
    for (auto [x, y] : {std::pair{0, 0}, {0, 360}, {640, 0}, {1279, 719}, {1279, 360}})
        EXPECT_EQ(at(px, x, y), 0u) << "border at " << x << ", " << y;
    EXPECT_NE(at(px, 640, 360), 0u);

    // Every switch off, time 0: brightened, curved, 5 % towards noise that
    // is 0 at time 0, no border.
    set(shader->perspectiveOn, {false});
    px = draw(pic, {shader});
    const double c = 128 / 255.0;
    // Capped at 1: an input of 1 gives 0.6 + 0.4 = 1, so opaque alpha passes through it unchanged.
    auto curve = [](double v) { return std::min(1.0, v * 0.6 + 0.4 * v * v); };
    const double r = curve(c + 0.05 + 0.08 * c), g = curve(c + 0.05 + 0.05 * c), a = curve(1.0);
    // The 5 % mix with zero noise leaves 0.95 of each value. With c = 0.502, r is 0.4955 and g is
    // 0.4794, which makes argb(242, 120, 116, 120). Blue is brightened like red and so shares its
    // value.
    const uint32_t expected = argb(static_cast<int>(std::lround(a * 0.95 * 255)), static_cast<int>(std::lround(r * 0.95 * 255)),
                                   static_cast<int>(std::lround(g * 0.95 * 255)), static_cast<int>(std::lround(r * 0.95 * 255)));
    for (auto [x, y] : {std::pair{0, 0}, {640, 360}, {1279, 719}})
        EXPECT_TRUE(near(at(px, x, y), expected, 2)) << hex(at(px, x, y)) << " vs " << hex(expected);
}

TEST_F(ShadersTest, ThreeDFlatMirrorsOrFillsAndDropsBluelessPixels) {
    // A red block (blue exactly 0) at the left; the centre 2 × 2 is green.
    auto pic = picture(1280, 720, [](int x, int y) {
        // The centre's blue is 0x10 and not 0, since a pixel without blue would be dropped and the
        // fill check at the end would see nothing.
        if (x >= 639 && x <= 640 && y >= 359 && y <= 360) return 0xFF00FF10u;
        if (x < 100 && y < 100) return 0xFFFF0000u;
        return varied(x, y);
    });
    auto shader = rt::make<ThreeDShader>();
    set(shader->dept, {0.5});
    auto px = draw(pic, {shader});
    // These columns mirror to 1129, 879, 579 and 179, clear of both the red block and the green
    // centre, so plain varied colours are expected.
    for (int x : {150, 400, 700, 1100}) {
        for (int y : {0, 200, 719}) EXPECT_EQ(at(px, x, y), varied(1279 - x, y)) << x << ", " << y;
    }
    // Output column 1229 shows source column 50, inside the red block. It is dropped to fully
    // clear, not drawn as red.
    EXPECT_EQ(at(px, 1279 - 50, 50), 0u) << "the mirrored red block has no blue";

    set(shader->dept, {0.0});
    px = draw(pic, {shader});
    // At depth 0 every output pixel shows the centre of the picture, so opposite corners get the
    // same green.
    for (auto [x, y] : {std::pair{0, 0}, {640, 360}, {1279, 719}}) EXPECT_EQ(at(px, x, y), 0xFF00FF10u);
}

std::string dataPath(const std::string& name) {
    // The environment variable wins. Without it the path is relative to the directory the tests
    // are run from.
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/shaders/" + name;
}

// Golden pixels of an opaque picture: the same within 2 per channel but
// for a few edge pixels. A mismatch writes what was drawn beside the test
// program.
void expectGolden(const std::vector<uint32_t>& px, int w, int h, const std::string& name) {
    std::ifstream in(dataPath(name), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that is absent or empty gives no golden picture, which leads to the failure below and
    // not to a decoding attempt.
    auto golden = bytes.empty() ? nullptr : platform::BitmapData::fromBytes(bytes.data(), bytes.size());
    int off = 0;
    if (golden && golden->width() == w && golden->height() == h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (!near(px[static_cast<size_t>(y) * w + x], golden->getPixel32(x, y), 2)) ++off;
    }
    // One pixel in 500 may differ: for 320 × 180 the limit is 115. The pixels are written out only
    // when this is passed, so a passing run leaves no screenshot.
    if (golden && off <= w * h / 500) return;
    pixietest::saveScreenshot(px, name, w, h);
    ADD_FAILURE() << name << ": " << (golden ? std::to_string(off) + " pixels differ" : "no golden picture")
                  << "; drawn picture in screenshots/" << name;
}

TEST_F(ShadersTest, FuckingTriangleDrawsThePictureOnAPyramid) {
    useCamera(320, 180);
    // Quarters: red, green / blue, yellow.
    auto pic = picture(320, 180, [](int x, int y) {
        const bool right = x >= 160, bottom = y >= 90;
        return bottom ? (right ? 0xFFFFFF00u : 0xFF0000FFu) : (right ? 0xFF00FF00u : 0xFFFF0000u);
    });
    auto shader = rt::make<FuckingTriangle>();
    set(shader->rotX, {-25.0});
    set(shader->rotY, {45.0});
    auto px = draw(pic, {shader});
    // Alpha must be full everywhere because the sky fills whatever the pyramid leaves free,
    // although the camera's background is transparent.
    for (uint32_t c : px) ASSERT_EQ(alphaOf(c), 255);
    const uint32_t sky = argb(255, 102, 153, 230);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}}) EXPECT_TRUE(near(at(px, x, y), sky));
    // A wide tolerance of 10 makes sure the middle is clearly another colour and not sky with a
    // slight rounding difference.
    EXPECT_FALSE(near(at(px, 160, 90), sky, 10)) << "the pyramid covers the middle";
    expectGolden(px, 320, 180, "pyramid.png");
}

// ---------------------------------------------------------------------------
// A program that does not build

TEST_F(ShadersTest, AProgramThatFailsTracesOnceAndIsPassedOver) {
    useCamera(8, 8);
    // Opened before the first draw so that it spans all the uses of the broken program below.
    rt::testing::TraceCapture traces;
    auto broken = rt::make<InvertShader>(std::string(PxGraphicsShader::fragmentHeader) +
                                         "void main() { gl_FragColor = this is not glsl; }\n");
    auto pic = picture(8, 8, [](int x, int y) { return varied(x, y); });

    auto s = sprite(pic);
    s->shader = broken;
    auto px = draw(s, {});
    // The picture is opaque and its blue is never 0, so a fully clear result can only mean that
    // nothing was drawn.
    for (uint32_t c : px) ASSERT_EQ(c, 0u) << "its sprite is not drawn";

    auto invert = rt::make<InvertShader>();
    const auto inverted = draw(pic, {invert});
    // As a filter the broken program is skipped while its neighbour still works. Alone in the
    // list, it leaves the picture as if there were no filter.
    EXPECT_EQ(draw(pic, {invert, broken}), inverted);
    EXPECT_EQ(draw(pic, {broken}), draw(pic, {}));
    // Three draws used the broken program, once on a sprite and twice as a filter, yet it may be
    // reported only once.
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("shader failed to compile"), std::string::npos) << traces.lines()[0];
}

} // namespace

} // namespace shaderstest
