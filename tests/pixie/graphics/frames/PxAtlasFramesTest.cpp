/*
 * Feeds atlas descriptions in the Sparrow, sprite sheet packer, TexturePacker JSON and XML, and
 * LibGDX formats to their readers and compares the resulting frames. A test pairs an image with a
 * description, either inline or from the data directory, and checks names and geometry through
 * names() and expectFrame(). An atlas is filed with its image's graphic, and a later read on that
 * graphic returns it without parsing, so most tests call image() anew for a fresh read. The rest
 * covers errors, borders and calls by name from scripts.
 */
#include "../GraphicsFixture.h"

#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "platform/assets/AssetLibrary.h"
#include "runtime/Json.h"
#include "runtime/Xml.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace graphicstest;

namespace {

// The fallback path is relative, so without the environment variable the tests must be started
// from the directory that holds tests/.
std::string dataDir() {
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/atlas/";
}

// Opened as binary so that line ends arrive as stored; the tests that add carriage returns depend
// on it. A missing file is reported by name and gives an empty text.
std::string fixture(const std::string& name) {
    std::ifstream in(dataDir() + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Expects text with bare line feeds: "a\nb" becomes "a\r\nb", but a line already ending in a
// carriage return would get a second one.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// What a frame should hold, in the order used by the braces below: region in the image, size of
// the untrimmed picture, offset of the region within it, and angle in degrees.
struct Expected {
    double x, y, w, h;
    double sourceW, sourceH;
    double offsetX, offsetY;
    int32_t angle;
};

void expectFrame(const PxFrame* f, const Expected& e) {
    // In a helper, a failed assertion only leaves the helper. The calling test goes on with its
    // next frame, and the trace tells which frame failed.
    ASSERT_TRUE(f);
    SCOPED_TRACE(f->name.value_or("(none)"));
    EXPECT_DOUBLE_EQ(f->frame->x, e.x);
    EXPECT_DOUBLE_EQ(f->frame->y, e.y);
    EXPECT_DOUBLE_EQ(f->frame->width, e.w);
    EXPECT_DOUBLE_EQ(f->frame->height, e.h);
    EXPECT_DOUBLE_EQ(f->sourceSize->x(), e.sourceW);
    EXPECT_DOUBLE_EQ(f->sourceSize->y(), e.sourceH);
    EXPECT_DOUBLE_EQ(f->offset->x(), e.offsetX);
    EXPECT_DOUBLE_EQ(f->offset->y(), e.offsetY);
    EXPECT_EQ(f->angle, e.angle);
}

// Unnamed frames show as "(none)".
std::vector<std::string> names(const PxFramesCollection& atlas) {
    std::vector<std::string> out;
    for (const auto& f : atlas.frames->items) out.push_back(f->name.value_or("(none)"));
    return out;
}

// The error text a call throws, or "" when it does not throw an rt::Error.
template <class F>
std::string errorOf(F&& call) {
    // Exceptions of other types pass through to the test runner, so they are not mistaken for a
    // call that did not throw.
    try {
        call();
    } catch (const rt::Error& e) {
        return e.what();
    }
    return {};
}

class AtlasTest : public GraphicsTest {
protected:
    // Each call makes a new bitmap and so a graphic without an atlas. Reusing one would return the
    // first atlas read for it. The 256 x 256 size is what out-of-range regions are clamped to.
    rt::Dynamic image(int w = 256, int h = 256) { return rt::Dynamic(rt::make<platform::BitmapData>(w, h, true, 0)); }
};

} // namespace

TEST_F(AtlasTest, SparrowFramesCarryTrimRotationAndFlips) {
    auto atlas = PxAtlasFrames::fromSparrow(image(), fixture("sparrow.xml"));
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(PxFrameCollectionType::equals(atlas->type.get(), PxFrameCollectionType::ATLAS()));
    // The second idle0000 is dropped, the nested element is not read.
    EXPECT_EQ(names(*atlas),
              (std::vector<std::string>{"idle0000", "turned", "notTurned", "mirrored", "fraction", "outside"}));

    // A trimmed frame: 60 x 100 pixels are stored for a picture of 64 x 110, placed 2 from its
    // left and 4 from its top.
    expectFrame(atlas->getByName("idle0000"), {10, 20, 60, 100, 64, 110, 2, 4, 0});
    // An untrimmed turned region holds the picture on its side.
    expectFrame(atlas->getByName("turned"), {80, 0, 40, 90, 90, 40, 0, 0, -90});
    // The region has the same size as the turned one, but with angle 0 the source size is not
    // swapped.
    expectFrame(atlas->getByName("notTurned"), {130, 0, 40, 90, 40, 90, 0, 0, 0});
    // frameX -3.7 reads as -3, frameY 0x2 as 2, frameHeight "zz" as 0.
    expectFrame(atlas->getByName("fraction"), {20.5, 130, 16, 16, 20, 0, 3, -2, 0});
    // Clamped into the 256 × 256 image.
    expectFrame(atlas->getByName("outside"), {250, 250, 6, 6, 20, 20, 0, 0, 0});

    const PxFrame* mirrored = atlas->getByName("mirrored");
    EXPECT_TRUE(mirrored->flipX);
    EXPECT_FALSE(mirrored->flipY); // only the exact text "true" counts
}

TEST_F(AtlasTest, OneImageCarriesOneAtlas) {
    // One graphic is passed to the readers below, because the atlas is remembered per graphic.
    auto graphic = cache().add(image());
    auto first = PxAtlasFrames::fromSparrow(rt::Dynamic(graphic), fixture("sparrow.xml"));
    ASSERT_TRUE(first);
    EXPECT_EQ(graphic->get_atlasFrames(), first.get());

    // Neither a different description nor another format is read again,
    // and a null description still finds the atlas.
    EXPECT_EQ(PxAtlasFrames::fromSpriteSheetPacker(rt::Dynamic(graphic), "other = 0 0 1 1"), first);
    EXPECT_EQ(PxAtlasFrames::fromLibGdx(rt::Dynamic(graphic), "not even an atlas"), first);
    EXPECT_EQ(PxAtlasFrames::fromSparrow(rt::Dynamic(graphic), std::nullopt), first);
    // The packer text that named this frame was never parsed, so nothing was added to the first
    // atlas.
    EXPECT_EQ(first->getByName("other"), nullptr);
    EXPECT_EQ(graphic->getFramesCollections(PxFrameCollectionType::ATLAS())->length(), 1);

    // Without an atlas: null for a null description or an unknown image.
    EXPECT_EQ(PxAtlasFrames::fromSparrow(image(), std::nullopt), nullptr);
    EXPECT_EQ(PxAtlasFrames::fromTexturePackerJson(image(), rt::Dynamic()), nullptr);
    // The description is valid here; the image that cannot be found is enough for null.
    EXPECT_EQ(PxAtlasFrames::fromSparrow(rt::Dynamic("no:such/image.png"), fixture("sparrow.xml")), nullptr);

    // A graphic without an atlas is given an empty list to look in.
    auto bare = cache().add(image(8, 8));
    EXPECT_EQ(PxAtlasFrames::findFrame(bare.get()), nullptr);
    EXPECT_EQ(bare->getFramesCollections(PxFrameCollectionType::ATLAS())->length(), 0);
}

TEST_F(AtlasTest, ADescriptionMayBeAnAssetId) {
    platform::Manifest manifest;
    manifest.name = "atlastest";
    manifest.assets.push_back({"sparrow.xml", "TEXT", "sparrow.xml", ""});
    manifest.assets.push_back({"packer.txt", "TEXT", "packer.txt", ""});
    // The ids below resolve only while the library is registered, and the readers fetch the text
    // during the call.
    platform::assets::registerLibrary("atlastest", std::make_shared<platform::AssetLibrary>(manifest, dataDir()));
    auto sparrow = PxAtlasFrames::fromSparrow(image(), std::string("atlastest:sparrow.xml"));
    auto packer = PxAtlasFrames::fromSpriteSheetPacker(image(), std::string("atlastest:packer.txt"));
    // Unregistered before the assertions, so a failure cannot leave the library behind for later
    // tests.
    platform::assets::unregisterLibrary("atlastest");
    ASSERT_TRUE(sparrow && packer);
    EXPECT_EQ(sparrow->get_numFrames(), 6);
    EXPECT_TRUE(packer->getByName("idle0001"));
}

TEST_F(AtlasTest, SparrowErrorsNameTheMissingAttribute) {
    struct Case {
        const char* attributes;
        const char* missing;
    };
    // Reported in reading order: name, x, y, width, height, then the trim box.
    const Case cases[] = {
        {R"(x="0" y="0" width="1" height="1")", "name"},
        {R"(name="a" y="0" height="1")", "x"},
        {R"(name="a" x="0" y="0" height="1")", "width"},
        {R"(name="a" x="0" y="0" width="1" height="1" frameX="0" frameWidth="1" frameHeight="1")", "frameY"},
        {R"(name="a" x="0" y="0" width="1" height="1" frameX="0" frameY="0")", "frameWidth"},
    };
    // Several rows lack more than one attribute, and the first in reading order is named: without
    // x and width the error says x. A frameX makes the rest of the trim box required, so the last
    // row fails on frameWidth.
    for (const Case& c : cases) {
        const std::string xml = std::string("<atlas><SubTexture ") + c.attributes + "/></atlas>";
        EXPECT_EQ(errorOf([&] { PxAtlasFrames::fromSparrow(image(), xml); }),
                  std::string("SubTexture is missing attribute ") + c.missing)
            << xml;
    }
}

TEST_F(AtlasTest, MalformedDescriptionsRaiseCatchableErrors) {
    // Broken XML, text without an element, broken JSON.
    EXPECT_THROW(PxAtlasFrames::fromSparrow(image(), "<atlas><SubTexture name='a'"), rt::XmlError);
    // An empty text is a description that fails to parse; only a missing one gives null.
    EXPECT_THROW(PxAtlasFrames::fromSparrow(image(), ""), rt::XmlError);
    EXPECT_THROW(PxAtlasFrames::fromTexturePackerXml(image(), "<!-- nothing -->"), rt::XmlError);
    EXPECT_THROW(PxAtlasFrames::fromTexturePackerJson(image(), "{\"frames\": ["), rt::JsonError);

    // The frame lacks y, w and h as well, but those read as 0. A missing sourceSize object is an
    // error.
    EXPECT_EQ(errorOf([&] {
                  PxAtlasFrames::fromTexturePackerJson(
                      image(), R"({"frames": {"a": {"frame": {"x": 0}, "spriteSourceSize": {}}}})");
              }),
              "TexturePacker JSON: frame \"a\" is missing \"sourceSize\"");
    EXPECT_EQ(errorOf([&] { PxAtlasFrames::fromTexturePackerJson(image(), R"({"frames": 3})"); }),
              "TexturePacker JSON: \"frames\" is neither an array nor an object");
    // The text has three lines, one short of the smallest header.
    EXPECT_EQ(errorOf([&] { PxAtlasFrames::fromLibGdx(image(), "sheet.png\nsize: 4,4\nformat: RGBA8888"); }),
              "LibGDX atlas is too short: the header needs at least four lines");

    // What was read before the failure stays filed with the image.
    auto graphic = cache().add(image());
    // The first element is complete and is added before the second one, which has no name, throws.
    const std::string broken = R"(<a><SubTexture name="ok" x="0" y="0" width="4" height="4"/><SubTexture/></a>)";
    EXPECT_THROW(PxAtlasFrames::fromSparrow(rt::Dynamic(graphic), broken), rt::Error);
    // With no description this can only find an atlas already filed, which shows the failed read
    // left its one frame there. Reading a corrected text on the same graphic would return this
    // atlas too.
    auto kept = PxAtlasFrames::fromSparrow(rt::Dynamic(graphic), std::nullopt);
    ASSERT_TRUE(kept);
    EXPECT_EQ(names(*kept), std::vector<std::string>{"ok"});
}

TEST_F(AtlasTest, PackerLinesSplitAtEqualsAndSingleSpaces) {
    const std::string text = fixture("packer.txt");
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(image(), text);
    ASSERT_TRUE(atlas);
    // The first blank line gives a frame named "", the second adds nothing.
    EXPECT_EQ(names(*atlas),
              (std::vector<std::string>{"idle0001", "walk", "", "nameOnly", "gap", "spaced", "tail"}));
    // This format has no trim, so the source size equals the region and the offset is 0.
    expectFrame(atlas->getByName("idle0001"), {0, 0, 64, 128, 64, 128, 0, 0, 0});
    // A line with a name and no numbers still makes a frame, with 0 in every place.
    expectFrame(atlas->getByName("nameOnly"), {0, 0, 0, 0, 0, 0, 0, 0, 0});
    // "0  0 64 128": the empty field between the two spaces is y.
    expectFrame(atlas->getByName("gap"), {0, 0, 0, 64, 0, 64, 0, 0, 0});
    expectFrame(atlas->getByName("spaced"), {10, 20, 30, 40, 30, 40, 0, 0, 0});
    expectFrame(atlas->getByName("tail"), {1, 2, 3, 4, 3, 4, 0, 0, 0});

    auto windows = PxAtlasFrames::fromSpriteSheetPacker(image(), withCrlf(text));
    ASSERT_TRUE(windows);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(names(*windows), names(*atlas));
    for (int32_t i = 0; i < atlas->get_numFrames(); ++i)
        EXPECT_TRUE(windows->getByIndex(i)->frame->equals(atlas->getByIndex(i)->frame)) << i;
}

TEST_F(AtlasTest, TexturePackerJsonSwapsARotatedRegion) {
    auto hash = PxAtlasFrames::fromTexturePackerJson(image(), fixture("texturepacker-hash.json"));
    ASSERT_TRUE(hash);
    EXPECT_EQ(names(*hash), (std::vector<std::string>{"walk0.png", "walk1.png"}));
    // The stored region is 50 wide and 30 high while the untrimmed picture is upright, 34 x 56;
    // the angle of -90 connects the two.
    expectFrame(hash->getByName("walk0.png"), {0, 0, 50, 30, 34, 56, 2, 3, -90});
    expectFrame(hash->getByName("walk1.png"), {60, 0, 30, 50, 30, 50, 0, 0, 0});

    // The array form, and a document parsed beforehand: a doubled name keeps
    // its first frame, a frame without "filename" has no name, missing
    // numbers read 0 and a numeric rotation counts.
    const rt::Dynamic parsed = rt::Json::parse(fixture("texturepacker-array.json"));
    auto array = PxAtlasFrames::fromTexturePackerJson(image(), parsed);
    ASSERT_TRUE(array);
    EXPECT_EQ(names(*array), (std::vector<std::string>{"a", "(none)", "7"}));
    expectFrame(array->getByIndex(0), {0, 0, 50, 30, 30, 50, 0, 0, -90});
    expectFrame(array->getByIndex(1), {100, 0, 8, 0, 8, 8, 0, 0, 0});
    expectFrame(array->getByIndex(2), {110, 0, 8, 8, 10, 10, 1, 1, 0});

    // No "frames": an empty atlas, found again by later reads.
    auto graphic = cache().add(image());
    auto empty = PxAtlasFrames::fromTexturePackerJson(rt::Dynamic(graphic), R"({"meta": {}})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->get_numFrames(), 0);
    // Even an atlas with no frames counts as the image's atlas, so the valid description is not
    // read.
    EXPECT_EQ(PxAtlasFrames::fromTexturePackerJson(rt::Dynamic(graphic), fixture("texturepacker-hash.json")), empty);
}

TEST_F(AtlasTest, TexturePackerXmlKeepsRegionsAsGiven) {
    auto atlas = PxAtlasFrames::fromTexturePackerXml(image(), fixture("texturepacker.xml"));
    ASSERT_TRUE(atlas);
    EXPECT_EQ(names(*atlas), (std::vector<std::string>{"plain", "turned", "upper", "trimmed", "onlyOX", "(none)"}));
    expectFrame(atlas->getByName("plain"), {0, 0, 30, 50, 30, 50, 0, 0, 0});
    // Unlike the JSON reader, this one does not swap the sides: the region stays 30 x 50 and only
    // the angle tells that it is turned.
    expectFrame(atlas->getByName("turned"), {40, 0, 30, 50, 30, 50, 0, 0, -90});
    expectFrame(atlas->getByName("upper"), {80, 0, 30, 50, 30, 50, 0, 0, 0}); // "Y" is not "y"
    expectFrame(atlas->getByName("trimmed"), {120, 0, 20, 20, 26, 28, 3, 4, 0});
    // The source size is 0 x 0 here and does not fall back to the 20 x 20 region.
    expectFrame(atlas->getByName("onlyOX"), {150, 0, 20, 20, 0, 0, 5, 0, 0});
    // Fetched by its position, since a frame without a name cannot be looked up by one.
    expectFrame(atlas->getByIndex(5), {0, 100, 8, 8, 8, 8, 0, 0, 0});
}

// "" is a name like any other in every reader: its first frame is kept and
// found by name; frames without a name are all kept and found by none. An
// untrimmed frame's offset is +0, so it never prints as "-0".
TEST_F(AtlasTest, EmptyNamesAreNamesAndUntrimmedOffsetsArePositiveZero) {
    struct Case {
        const char* reader;
        PxAtlasFrames::AtlasRef atlas;
        std::vector<std::string> names;
    };
    // Two frames named "" and two with no name at all. The second "" is dropped as a duplicate,
    // while both unnamed frames stay, which leaves three.
    const rt::Dynamic json = rt::Json::parse(R"({"frames": [
        {"filename": "", "frame": {"x": 0, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0},
         "sourceSize": {"w": 8, "h": 8}},
        {"filename": "", "frame": {"x": 8, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0},
         "sourceSize": {"w": 8, "h": 8}},
        {"frame": {"x": 16, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0},
         "sourceSize": {"w": 8, "h": 8}},
        {"frame": {"x": 24, "y": 0, "w": 8, "h": 8}, "spriteSourceSize": {"x": 0, "y": 0},
         "sourceSize": {"w": 8, "h": 8}}]})");
    // The atlases are read while the table is being built, each on its own image, so no reader
    // finds another's atlas.
    const Case cases[] = {
        {"sparrow",
         PxAtlasFrames::fromSparrow(image(), R"(<TextureAtlas>
            <SubTexture name="" x="0" y="0" width="8" height="8"/>
            <SubTexture name="" x="8" y="0" width="8" height="8"/>
            <SubTexture name="b" x="16" y="0" width="8" height="8"/></TextureAtlas>)"),
         {"", "b"}},
        {"packer", PxAtlasFrames::fromSpriteSheetPacker(image(), "a = 0 0 8 8\n = 8 0 8 8\n = 16 0 8 8"), {"a", ""}},
        {"texturepacker json", PxAtlasFrames::fromTexturePackerJson(image(), json), {"", "(none)", "(none)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        ASSERT_TRUE(c.atlas);
        EXPECT_EQ(names(*c.atlas), c.names);
        const PxFrame* empty = c.atlas->getByName("");
        ASSERT_TRUE(empty);
        EXPECT_EQ(c.atlas->getIndexByName(""), c.atlas->getFrameIndex(empty));
        // In the packer text the first "" frame is the second line, at x 8; in the other two it is
        // the first entry, at x 0.
        EXPECT_EQ(empty->frame->x, c.reader == std::string("packer") ? 8 : 0) << "the first \"\" frame wins";
        // The JSON atlas does hold unnamed frames, but asking for no name must not return one of
        // them.
        EXPECT_EQ(c.atlas->getByName(std::nullopt), nullptr);
        for (const auto& f : c.atlas->frames->items) {
            // Comparing with 0 would not notice a negative zero, because -0.0 == 0.0; only the
            // sign bit and the printed text show it.
            EXPECT_FALSE(std::signbit(f->offset->x()));
            EXPECT_FALSE(std::signbit(f->offset->y()));
            EXPECT_EQ(f->offset->toString().find("-0"), std::string::npos) << f->offset->toString();
        }
    }
}

TEST_F(AtlasTest, LibGdxReadsBothHeadersAndBottomBasedOffsets) {
    const std::string fiveLines = fixture("libgdx.atlas");
    std::string fourLines = fiveLines;
    // Makes the header without a size line. The fixture must contain exactly this line with a bare
    // line feed, or erase would throw for a position that was not found.
    fourLines.erase(fourLines.find("size: 256,256\n"), std::string("size: 256,256\n").size());

    for (const std::string& text : {fiveLines, fourLines}) {
        auto atlas = PxAtlasFrames::fromLibGdx(image(), text);
        ASSERT_TRUE(atlas);
        // index 5 and 0 are appended, -1 is not; the cut-off record is ignored.
        EXPECT_EQ(names(*atlas), (std::vector<std::string>{"idle_5", "run", "jump_0"}));
        // The format measures the offset from the bottom, the frame from the top: source height
        // minus region height minus bottom offset, here 40 - 32 - 4 = 4.
        expectFrame(atlas->getByName("idle_5"), {2, 2, 64, 32, 70, 40, 3, 4, 0});
        // Turned the other way and not swapped.
        expectFrame(atlas->getByName("run"), {100, 2, 20, 30, 30, 20, 0, -10, 90});
    }

    // Windows line ends stay in the names but not in the numbers.
    auto windows = PxAtlasFrames::fromLibGdx(image(), withCrlf(fiveLines));
    ASSERT_TRUE(windows);
    // The index is added after the name as read, so the carriage return ends up between "idle" and
    // "_5".
    expectFrame(windows->getByName("idle\r_5"), {2, 2, 64, 32, 70, 40, 3, 4, 0});

    // The label and the blanks around the numbers are skipped, and hexadecimal is understood: 0x10
    // is 16.
    const rt::Dynamic pair = PxAtlasFrames::getDimensions("  xy: 0x10, -7");
    EXPECT_EQ(pair.field("x"), rt::Dynamic(16));
    EXPECT_EQ(pair.field("y"), rt::Dynamic(-7));
}

TEST_F(AtlasTest, AddBorderShrinksEveryFrameOnce) {
    auto atlas = PxAtlasFrames::fromSpriteSheetPacker(image(), "a = 0 0 16 16\nb = 16 0 8 8");
    ASSERT_TRUE(atlas);
    // A border of 0 changes nothing, so the atlas itself comes back and no copy is made.
    EXPECT_EQ(atlas->addBorder(PxPoint::get(0, 0)), atlas);

    auto bordered = rt::cast<PxAtlasFrames>(atlas->addBorder(PxPoint::get(1, 2)));
    ASSERT_TRUE(bordered);
    EXPECT_NE(bordered, atlas);
    EXPECT_TRUE(bordered->border->equals(PxPoint::weak(1, 2)));
    // The border is taken off both sides: a starts at 1,2 and measures 16 - 2 = 14 by 16 - 4 = 12.
    // In the same way b goes from 16,0 and 8 x 8 to 17,2 and 6 x 4.
    EXPECT_TRUE(bordered->getByName("a")->frame->equals(PxRect::weak(1, 2, 14, 12)));
    EXPECT_TRUE(bordered->getByName("b")->frame->equals(PxRect::weak(17, 2, 6, 4)));
    // The same border asked for again gives the collection made before, so frames are not shrunk
    // twice.
    EXPECT_EQ(atlas->addBorder(PxPoint::weak(1, 2)), bordered);
    // A border on a bordered atlas adds to the one it has.
    auto twice = rt::cast<PxAtlasFrames>(bordered->addBorder(PxPoint::get(1, 0)));
    // (1, 2) and (1, 0) add up to (2, 2), and a shrinks from the full 16 x 16 to 12 x 12.
    EXPECT_TRUE(twice->border->equals(PxPoint::weak(2, 2)));
    EXPECT_TRUE(twice->getByName("a")->frame->equals(PxRect::weak(2, 2, 12, 12)));
    // Bordered atlases are filed with the same graphic under their total border, so this one is
    // found without going through the atlas it was made from.
    EXPECT_EQ(PxAtlasFrames::findFrame(atlas->get_parent(), PxPoint::weak(2, 2)), twice);
}

TEST_F(AtlasTest, ScriptsReachTheReadersByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.graphics.frames.PxAtlasFrames");
    ASSERT_TRUE(cls);
    const rt::Dynamic args[] = {image(), rt::Dynamic("a = 0 0 4 4")};
    // Calls the static reader on the class value by its name, so the method has to be registered
    // for reflection and has to accept dynamic arguments.
    rt::Dynamic result = rt::callMethod(rt::Dynamic::fromClass(cls), "fromSpriteSheetPacker", rt::Args(args, 2));
    // The result comes back as a dynamic value; its object is taken out and cast, which gives null
    // if it is not an atlas.
    auto atlas = rt::cast<PxAtlasFrames>(rt::Ref<rt::Object>(result.asObject()));
    ASSERT_TRUE(atlas);
    EXPECT_TRUE(atlas->getByName("a"));
}
