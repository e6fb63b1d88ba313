/*
 * Checks how an exported animation folder is baked into named frames with a bitmap each. A test
 * writes a timeline, a sprite map and a small two-coloured picture under mods/images, calls
 * AtlasFrameMaker::construct with the folder's key, and then reads names, sizes and pixels from
 * the collection it returns. Refused folders are recognised by a null result together with a
 * traced message. The fixture gives each test a folder of its own and sends trace lines to a
 * shared list, so the files have to be written after SetUp and before construct.
 */
#include "source/animateatlas/AtlasFrameMaker.h"

#include "AtlasJson.h"
#include "source/GameFolder.h"
#include "source/GeneratedContent.h"

#include "pixie/PxSprite.h"
#include "pixie/SpriteFixture.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace atlasframemakertest {

using namespace atlasjson;
namespace fs = std::filesystem;

namespace {

// Filled by the sink that SetUp installs. It is global because that sink captures nothing.
std::vector<std::string> g_traces;

// The stream is a temporary that closes at the end of its statement, so the file is complete
// before the caller goes on to read it.
void writeText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The sprite map: 16 × 8, the left half red, the right half green.
void writeSpritemapImage(const std::string& key) {
    // Stored row by row, 16 pixels to a row, as opaque 0xAARRGGBB values: x from 0 to 7 is red and
    // x from 8 to 15 is green.
    std::vector<uint32_t> pixels(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels[y * 16 + x] = x < 8 ? 0xFFFF0000u : 0xFF00FF00u;
    const std::vector<uint8_t> png = platform::png::encode(16, 8, pixels.data());
    const std::string path = "mods/images/" + key + "/spritemap.png";
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
}

// The two 8 × 8 regions match the halves of the picture, so a pixel's colour tells which sprite
// was drawn.
const std::string kSprites = spritemap({{"red", 0, 0, 8, 8}, {"green", 8, 0, 8, 8}});

// Writes the three files a folder needs. The sprite map can be replaced; the picture is the same
// for every folder.
void writeFolder(const std::string& key, const std::string& animationJson, const std::string& spritemapJson = kSprites) {
    writeText("mods/images/" + key + "/Animation.json", animationJson);
    writeText("mods/images/" + key + "/spritemap.json", spritemapJson);
    writeSpritemapImage(key);
}

// "idle" on frames 0-9 and "singLEFT" on 10-14; frame i shows the red
// sprite i pixels to the right, so every frame is one pixel wider.
std::string idleAndSing() {
    // The labels sit on a layer of their own, apart from the art. A sprite 8 wide moved i to the
    // right reaches 8 + i: 8 pixels at frame 0, 18 at frame 10.
    std::vector<std::string> art;
    for (int i = 0; i < 15; ++i) art.push_back(keyframe(i, 1, {atlasSprite("red", i, 0)}));
    return animation(symbol("character", {layer("labels", {keyframe(0, 10, {}, "idle"), keyframe(10, 5, {}, "singLEFT")}),
                                          layer("art", art)}));
}

// A frame without a name becomes an empty string, so it shows up in a comparison instead of being
// dropped.
std::vector<std::string> names(const PxFramesCollection& frames) {
    std::vector<std::string> out;
    for (const auto& f : frames.frames->items) out.push_back(f->name.value_or(""));
    return out;
}

// numbered("idle", 3) gives idle0, idle1, idle2: counting starts at 0 for each label, whatever its
// place on the timeline.
std::vector<std::string> numbered(const std::string& label, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(label + std::to_string(i));
    return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class AtlasFrameMakerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.setUp();
        contenttest::ContentWorld::resetPaths();
        // Named after the running test, so that no two tests of this fixture share a folder.
        folder_.emplace(std::string("tamblo_atlas_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        g_traces.clear();
        rt::setTraceSink([](std::string_view line) { g_traces.emplace_back(line); });
    }
    void TearDown() override {
        // The sink goes first, so nothing traced during the rest of the teardown reaches the list.
        // The folder is then destroyed explicitly, before the world is torn down, and not left to
        // the fixture's destructor.
        rt::setTraceSink(nullptr);
        contenttest::ContentWorld::resetPaths();
        folder_.reset();
        world_.tearDown();
    }
    // Looks for part of a line, so a test need not know the full wording of a message.
    bool traced(const std::string& text) const {
        for (const auto& line : g_traces)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

private:
    pixietest::SpriteWorld world_;
    std::optional<contenttest::GameFolder> folder_;
};

} // namespace

TEST_F(AtlasFrameMakerTest, EveryLabelBakesItsFramesInTimelineOrder) {
    writeFolder("bf", idleAndSing());
    rt::Ref<PxFramesCollection> frames = AtlasFrameMaker::construct("bf");
    ASSERT_TRUE(frames);
    EXPECT_EQ(names(*frames), numbered("idle", 10) + numbered("singLEFT", 5));
    EXPECT_TRUE(traced("Creating: [idle,singLEFT]"));
    // Each frame is its own texture, as wide as its content reaches.
    PxFrame* idle3 = frames->getByName("idle3");
    ASSERT_TRUE(idle3 && idle3->get_parent());
    // Frame 3 draws the 8-pixel sprite 3 to the right, and 3 + 8 = 11. The empty columns on the
    // left belong to the bitmap; they are not trimmed.
    EXPECT_EQ(idle3->frame->width, 11);
    EXPECT_EQ(idle3->frame->height, 8);
    EXPECT_EQ(idle3->sourceSize->x(), 8);  // the label's first frame
    EXPECT_NE(idle3->get_parent(), frames->getByName("idle4")->get_parent());
    // Columns 0 to 2 are transparent and 3 to 10 red, so the pixels on both sides of the left edge
    // and the last one at the right pin the sprite's place exactly.
    const platform::BitmapData& pixels = *idle3->get_parent()->bitmap;
    EXPECT_EQ(pixels.getPixel32(2, 4) >> 24, 0u);
    EXPECT_EQ(pixels.getPixel32(3, 4), 0xFFFF0000u);
    EXPECT_EQ(pixels.getPixel32(10, 7), 0xFFFF0000u);
    // singLEFT0 is timeline frame 10, hence 10 + 8 = 18: the numbering restarts with the label,
    // the artwork does not.
    EXPECT_EQ(frames->getByName("singLEFT0")->frame->width, 18);

    // A character's "idle" animation, by prefix, plays ten frames.
    auto sprite = rt::make<PxSprite>();
    // The frames have to be set before addByPrefix, which picks its animation from the names the
    // sprite holds. The five singLEFT frames do not match the prefix.
    sprite->set_frames(frames);
    sprite->animation->addByPrefix("idle", "idle", 24, false);
    sprite->animation->play("idle");
    EXPECT_EQ(sprite->animation->getByName("idle")->get_numFrames(), 10);
}

TEST_F(AtlasFrameMakerTest, GivenLabelsBakeOnlyThoseInTheirOrder) {
    writeFolder("bf", idleAndSing());
    // The reverse of the timeline's order, with an unknown label between: that one adds no frames
    // and does not stop the label after it.
    auto labels = rt::make<rt::Array>();
    labels->push(rt::Dynamic("singLEFT"));
    labels->push(rt::Dynamic("missing"));
    labels->push(rt::Dynamic("idle"));
    rt::Ref<PxFramesCollection> frames = AtlasFrameMaker::construct("bf", labels, true);
    ASSERT_TRUE(frames);
    EXPECT_EQ(names(*frames), numbered("singLEFT", 5) + numbered("idle", 10));
}

TEST_F(AtlasFrameMakerTest, CollidingNamesKeepTheFirstPushed) {
    // "a1" frame 0 and "a" frame 10 are both named a10.
    std::vector<std::string> frames = {keyframe(0, 1, {atlasSprite("red")}, "a1"),
                                       keyframe(1, 11, {atlasSprite("green")}, "a")};
    writeFolder("clash", animation(symbol("m", {layer("l", frames)})));
    rt::Ref<PxFramesCollection> baked = AtlasFrameMaker::construct("clash");
    ASSERT_TRUE(baked);
    // One frame from "a1" and eleven from "a" make twelve, less the name they share.
    EXPECT_EQ(baked->get_numFrames(), 11);  // 12 baked, one name twice
    EXPECT_EQ(baked->getIndexByName("a10"), 0);
    // Red belongs to "a1"; green here would mean that the later frame had taken over the name.
    EXPECT_EQ(baked->getByName("a10")->get_parent()->bitmap->getPixel32(0, 0), 0xFFFF0000u);
}

TEST_F(AtlasFrameMakerTest, EmptyFramesAndFramesAboveTheOriginBakeOnePixel) {
    // Frame 1 is empty, frame 2 lies wholly left of and above the origin.
    std::vector<std::string> frames = {keyframe(0, 1, {atlasSprite("red", 2, 0)}, "x"), keyframe(1, 1),
                                       keyframe(2, 1, {atlasSprite("red", -20, -20)})};
    writeFolder("gaps", animation(symbol("m", {layer("l", frames)})));
    rt::Ref<PxFramesCollection> baked = AtlasFrameMaker::construct("gaps");
    ASSERT_TRUE(baked);
    // Only frame 0 carries the label, yet it runs on over the next two, and the empty frame keeps
    // its number.
    EXPECT_EQ(names(*baked), numbered("x", 3));
    for (const char* name : {"x1", "x2"}) {
        SCOPED_TRACE(name);
        // A bitmap starts at the origin, so artwork from -20 to -12 leaves nothing to cover. The
        // frame still gets a bitmap, a single transparent pixel.
        const platform::BitmapData& b = *baked->getByName(name)->get_parent()->bitmap;
        EXPECT_EQ(b.width(), 1);
        EXPECT_EQ(b.height(), 1);
        EXPECT_EQ(b.getPixel32(0, 0), 0u);
    }
}

TEST_F(AtlasFrameMakerTest, ByteOrderMarksInTheSpriteMapAreDropped) {
    // The three bytes are the UTF-8 byte order mark, put before the opening of the JSON, where a
    // strict parser would stop.
    writeFolder("bom", idleAndSing(), "\xEF\xBB\xBF" + kSprites);
    rt::Ref<PxFramesCollection> frames = AtlasFrameMaker::construct("bom");
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->get_numFrames(), 15);
    EXPECT_EQ(frames->getByName("idle0")->get_parent()->bitmap->getPixel32(0, 0), 0xFFFF0000u);
}

TEST_F(AtlasFrameMakerTest, FoldersThatCannotBeBakedAreRefusedWithATrace) {
    // Each case spoils one thing in an otherwise good folder and names a piece of the message
    // expected for it. The damage is a plain function pointer, so its lambdas can capture nothing
    // and get the folder as an argument.
    struct Case {
        const char* what;
        void (*damage)(const std::string& dir);
        const char* trace;
    } cases[] = {
        {"a second sprite map", [](const std::string& d) { writeText(d + "/spritemap1.json", "{}"); },
         "Only Spritemaps made with Adobe Animate 2018 are supported"},
        {"no Animation.json", [](const std::string& d) { fs::remove(d + "/Animation.json"); }, "Animation.json"},
        {"broken Animation.json", [](const std::string& d) { writeText(d + "/Animation.json", "{\"ANIM"); },
         "Animation.json"},
        {"no spritemap.json", [](const std::string& d) { fs::remove(d + "/spritemap.json"); }, "spritemap.json"},
        {"broken spritemap.json", [](const std::string& d) { writeText(d + "/spritemap.json", "[1,"); },
         "spritemap.json"},
        {"no image", [](const std::string& d) { fs::remove(d + "/spritemap.png"); }, "spritemap.png"},
        {"no symbol dictionary", [](const std::string& d) { writeText(d + "/Animation.json", "{\"ANIMATION\":{}}"); },
         "SYMBOL_DICTIONARY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts over for each case: a leftover spritemap1.json would get every later folder
        // refused for the wrong reason, and old trace lines could satisfy a later check, as
        // several cases expect the same file name.
        fs::remove_all("mods");
        contenttest::ContentWorld::resetPaths();
        g_traces.clear();
        writeFolder("bad", idleAndSing());
        c.damage("mods/images/bad");
        EXPECT_FALSE(AtlasFrameMaker::construct("bad"));
        EXPECT_TRUE(traced(c.trace));
    }
}

TEST_F(AtlasFrameMakerTest, BitmapsPastThePixelBudgetRefuseTheFolder) {
    // Scaled far beyond any export: the frame would be 16000 × 16000.
    const std::string piece = symbol("piece", {layer("l", {keyframe(0, 1, {atlasSprite("red")})})});
    // The matrix scales the 8 × 8 sprite by 2000 each way: 8 × 2000 = 16000 a side, or 256 million
    // pixels for one frame.
    const std::string main = symbol(
        "m", {layer("l", {keyframe(0, 1, {instance("piece", 0, "loop", "graphic", matrix(2000, 0, 0, 2000))}, "big")})});
    // The piece goes in beside the main symbol, because the instance refers to it by name.
    writeFolder("huge", animation(main, {piece}));
    EXPECT_FALSE(AtlasFrameMaker::construct("huge"));
    // The refusal has to come from the size check, so its message is looked for as well as the
    // null result.
    EXPECT_TRUE(traced("pixels"));
}

} // namespace atlasframemakertest
