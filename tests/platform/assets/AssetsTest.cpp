/*
 * Exercises the path of an asset from its bytes to the caller: pictures encoded to PNG and
 * embedded by name, manifests that list assets, and the registry that answers reads by id. An
 * independent decoder, stb_image, checks the encoder's output, so the encoder is not judged by the
 * project's own reader. The registry tests share a fixture that writes a small asset tree to a
 * temporary folder; libraries, listeners and the bitmap hook are process-wide, so each test has to
 * leave none of its own behind.
 */
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/EngineImages.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/PngEncoder.h"
#include "platform/assets/Resources.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/TraceCapture.h"

#include <gtest/gtest.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#undef STB_IMAGE_IMPLEMENTATION
#undef STB_IMAGE_STATIC

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A resource generated at compile time by this test, embedded like the
// engine's own images.
constexpr uint32_t checker(uint32_t x, uint32_t y) { return ((x + y) & 1) ? 0xFFFF0000u : 0x8000FF00u; }
// Being constexpr, the whole PNG is worked out by the compiler. Pixel (0,0) has an even sum and is
// half-transparent green, (1,0) is opaque red, and the second row starts with red.
constexpr auto kCheckerPng = platform::png::encode<3, 2>(checker);
PX_EMBED_RESOURCE(g_checker, "tamblo:test/checker.png", kCheckerPng);

struct Decoded {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;
};

// Asks stb_image for four channels whatever the file holds, then repacks its R, G, B, A bytes into
// one ARGB word: 00 FF 00 80 becomes 0x8000FF00. Bytes that do not decode give a 0 by 0 result
// with no pixels, which the callers' size checks then catch.
Decoded decode(const std::vector<uint8_t>& bytes) {
    Decoded d;
    int channels = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &d.w, &d.h, &channels, 4);
    if (!px) return {};
    for (int i = 0; i < d.w * d.h; ++i) {
        const unsigned char* p = px + i * 4;
        // The casts come before the shifts because a byte promotes to signed int, and an alpha of
        // 0x80 or more would not fit there once shifted by 24.
        d.argb.push_back(uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
    stbi_image_free(px);
    return d;
}

TEST(EmbeddedResources, GeneratedPicturesAreFoundByNameAndDecode) {
    std::vector<uint8_t> bytes = platform::resourceBytes("tamblo:test/checker.png");
    Decoded d = decode(bytes);
    ASSERT_EQ(d.w, 3);
    ASSERT_EQ(d.h, 2);
    EXPECT_EQ(d.argb, (std::vector<uint32_t>{0x8000FF00u, 0xFFFF0000u, 0x8000FF00u, 0xFFFF0000u, 0x8000FF00u, 0xFFFF0000u}));

    // The engine's built-in images, at their stated sizes.
    Decoded button = decode(platform::resourceBytes(platform::engine_images::kButtonResource));
    EXPECT_EQ(button.w, 80);
    EXPECT_EQ(button.h, 60);
    Decoded logo = decode(platform::resourceBytes(platform::engine_images::kLogoResource));
    EXPECT_EQ(logo.w, 16);
    EXPECT_EQ(logo.h, 16);

    // An unknown name is an ordinary answer, not an error: a null resource from one call, an empty
    // byte list from the other.
    EXPECT_EQ(platform::findResource("no such resource"), nullptr);
    EXPECT_TRUE(platform::resourceBytes("no such resource").empty());
    auto names = platform::resourceNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "tamblo:test/checker.png"), names.end());
}

TEST(PngEncoder, LargePicturesSpanSeveralStoredBlocks) {
    // 200 × 100 RGBA is 80100 raw bytes: two deflate blocks.
    std::vector<uint32_t> px(200 * 100);
    // Multiplying by a large odd constant scatters the colours, so a lost or shifted byte at the
    // block border would show. Pixel 1 is 0x9E3779B1 >> 8 = 0x9E3779, made opaque as 0xFF9E3779. A
    // stored block holds at most 65535 bytes, so the second one starts in the middle of a row.
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    Decoded d = decode(platform::png::encode(200, 100, px.data()));
    ASSERT_EQ(d.w, 200);
    EXPECT_EQ(d.argb, px);
}

TEST(Manifest, RoundTripKeepsEveryEntry) {
    platform::Manifest m;
    m.name = "shared";
    m.assets = {
        {"assets/shared/images/a.png", "IMAGE", "assets/shared/images/a.png", ""},
        {"assets/shared/data/\"quoted\" name\t.txt", "TEXT", "assets/shared/data/\"quoted\" name\t.txt", ""},
        {"pixie/images/ui/button.png", "IMAGE", "", platform::engine_images::kButtonResource},
        {"assets/shared/music/ü.ogg", "MUSIC", "assets/shared/music/ü.ogg", ""},
    };
    // Compares whole manifests, so order counts too. The entries carry what JSON writing can
    // spoil: quotes, a tab, a non-ASCII letter, and an embedded asset with a resource name in
    // place of a path.
    EXPECT_EQ(platform::Manifest::parse(m.toJson()), m);
}

TEST(Manifest, RejectsMalformedTextAndDropsEntriesThatLeaveTheFolder) {
    EXPECT_THROW(platform::Manifest::parse("{\"name\": "), rt::Error);
    EXPECT_THROW(platform::Manifest::parse("[]"), rt::Error);
    EXPECT_THROW(platform::Manifest::parse("{\"assets\": 3}"), rt::Error);
    // Malformed structure throws, but a single unusable entry is only skipped. Here the six after
    // the first go: a parent step, an absolute path, backslashes, no path, no id, and a number
    // where an object belongs.
    platform::Manifest m = platform::Manifest::parse(R"({"name": "default", "assets": [
        {"id": "ok", "path": "assets/data/ok.txt"},
        {"id": "up", "type": "TEXT", "path": "assets/../../etc/passwd"},
        {"id": "abs", "type": "TEXT", "path": "/etc/passwd"},
        {"id": "back", "type": "TEXT", "path": "assets\\..\\x"},
        {"id": "nowhere", "type": "TEXT"},
        {"type": "TEXT", "path": "assets/x.txt"},
        7
    ]})");
    ASSERT_EQ(m.assets.size(), 1u);
    EXPECT_EQ(m.assets[0].id, "ok");
    EXPECT_EQ(m.assets[0].type, "TEXT");  // missing type taken from the extension
}

// The extension decides first, in any letter case (.TTF), so an .xml among images is still TEXT.
// The folder matters for .ogg: SOUND under sounds, MUSIC under music and songs. What has no known
// extension falls back to BINARY.
TEST(Manifest, TypesFollowExtensionAndFolder) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"assets/images/menuBG.png", "IMAGE"}, {"assets/images/menuBG.xml", "TEXT"},
        {"assets/sounds/scroll.ogg", "SOUND"}, {"assets/music/freakyMenu.ogg", "MUSIC"},
        {"assets/songs/x/Inst.ogg", "MUSIC"},  {"assets/fonts/NiseSegaSonic.TTF", "FONT"},
        {"assets/data/introText.txt", "TEXT"}, {"assets/videos/intro.mp4", "BINARY"},
        {"assets/shaders/a.frag", "TEXT"},     {"noextension", "BINARY"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::assetTypeForPath(c.path), c.type) << c.path;
}

class AssetRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders,
        // and remove_all clears what an aborted run with the same id may have left.
        root = fs::temp_directory_path() / ("tamblo_assets_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "manifest");
        fs::create_directories(root / "assets" / "data");
        fs::create_directories(root / "assets" / "shared" / "data");
        platform::files::writeAtomic((root / "assets/data/introText.txt").string(), "hello--world\n");
        platform::files::writeAtomic((root / "assets/shared/data/x.txt").string(), "shared text");

        // One entry for each situation the tests need: a file that exists, a file that is listed
        // but never written, and a picture embedded in the executable.
        platform::Manifest def{"default",
                               {{"assets/data/introText.txt", "TEXT", "assets/data/introText.txt", ""},
                                {"assets/data/gone.txt", "TEXT", "assets/data/gone.txt", ""},
                                {"pixie/images/logo/default.png", "IMAGE", "", platform::engine_images::kLogoResource}}};
        platform::Manifest shared{"shared", {{"assets/shared/data/x.txt", "TEXT", "assets/shared/data/x.txt", ""}}};
        platform::files::writeAtomic((root / "manifest/default.json").string(), def.toJson());
        platform::files::writeAtomic((root / "manifest/shared.json").string(), shared.toJson());
        rootPath = root.string() + "/";
    }
    // Runs after the test body has ended, so a hook that captured the body's locals must not stay
    // installed for the next test.
    void TearDown() override {
        platform::assets::clearLibraries();
        platform::assets::setBitmapLoader(nullptr);
        fs::remove_all(root);
    }
    fs::path root;
    std::string rootPath;
};

TEST_F(AssetRegistryTest, QueriesByIdAcrossLibraries) {
    namespace assets = platform::assets;
    assets::loadLibrary("default", rootPath);
    assets::loadLibrary("shared", rootPath);

    EXPECT_TRUE(assets::exists("assets/data/introText.txt"));
    EXPECT_TRUE(assets::exists("assets/data/introText.txt", "TEXT"));
    // BINARY matches a TEXT asset as well, since any content can be read as bytes; IMAGE does not.
    EXPECT_TRUE(assets::exists("assets/data/introText.txt", "BINARY"));
    EXPECT_FALSE(assets::exists("assets/data/introText.txt", "IMAGE"));
    EXPECT_EQ(assets::getText("assets/data/introText.txt"), "hello--world\n");
    EXPECT_EQ(assets::getPath("assets/data/introText.txt"), rootPath + "assets/data/introText.txt");

    // Library prefix: "shared:" asks the shared library; the default one does not have it.
    EXPECT_TRUE(assets::exists("shared:assets/shared/data/x.txt", "TEXT"));
    EXPECT_EQ(assets::getText("shared:assets/shared/data/x.txt"), "shared text");
    EXPECT_FALSE(assets::exists("assets/shared/data/x.txt"));
    // An unknown prefix is part of a default-library id.
    EXPECT_FALSE(assets::exists("songs:assets/songs/x.ogg"));

    // Listed but missing on disk: known, yet no content.
    EXPECT_TRUE(assets::exists("assets/data/gone.txt"));
    EXPECT_FALSE(assets::getText("assets/data/gone.txt").has_value());
    EXPECT_FALSE(assets::getText("unknown").has_value());

    // An embedded asset comes from the executable.
    auto logo = assets::getBytes("pixie/images/logo/default.png");
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(*logo, platform::resourceBytes(platform::engine_images::kLogoResource));
    EXPECT_EQ(assets::getPath("pixie/images/logo/default.png"), "");
}

TEST_F(AssetRegistryTest, BitmapsGoThroughTheLoaderHookAndItsCache) {
    namespace assets = platform::assets;
    assets::loadLibrary("default", rootPath);
    // By default images decode into bitmap data.
    auto decoded = rt::cast<platform::BitmapData>(assets::getBitmap("pixie/images/logo/default.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 16);
    EXPECT_EQ(decoded->height(), 16);
    // Empties the cache so that the bitmap decoded above cannot answer the first read below, which
    // has to reach the hook for the count to hold.
    assets::getLibrary("default")->clearCache();

    int loads = 0;
    // Returns a new object on each call, so comparing references tells a cached answer from a
    // fresh load.
    assets::setBitmapLoader([&](const std::vector<uint8_t>& bytes, const std::string& id) -> rt::Ref<rt::Object> {
        ++loads;
        return bytes.empty() ? nullptr : rt::make<rt::Object>();
    });
    rt::Ref<rt::Object> a = assets::getBitmap("pixie/images/logo/default.png");
    rt::Ref<rt::Object> b = assets::getBitmap("pixie/images/logo/default.png");
    // Passing false goes round the cache: a and b share the first load, c causes the second, hence
    // two loads for three reads.
    rt::Ref<rt::Object> c = assets::getBitmap("pixie/images/logo/default.png", false);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(assets::getBitmap("assets/data/introText.txt"), nullptr);  // not an image

    // Forgetting one id makes the next cached read decode afresh.
    EXPECT_TRUE(assets::removeBitmap("pixie/images/logo/default.png"));
    // The return value says whether a cached bitmap was dropped, so repeating the removal gives
    // false, as does an unknown id.
    EXPECT_FALSE(assets::removeBitmap("pixie/images/logo/default.png"));
    EXPECT_FALSE(assets::removeBitmap("no/such/id.png"));
    rt::Ref<rt::Object> d = assets::getBitmap("pixie/images/logo/default.png");
    EXPECT_FALSE(d == a);
    // Going from 2 to 3 also shows that the read of the text asset never called the hook.
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(assets::getBitmap("pixie/images/logo/default.png"), d);
}

TEST_F(AssetRegistryTest, ImagesThatDoNotDecodeTraceTheirIdAndTheReason) {
    namespace assets = platform::assets;
    platform::files::writeAtomic((root / "assets/data/broken.png").string(), "not a picture");
    platform::Manifest def{"default", {{"assets/data/broken.png", "IMAGE", "assets/data/broken.png", ""}}};
    // Replaces the fixture's manifest, which must happen before loadLibrary reads it. The capture
    // starts after the load, so the single line expected comes from the bitmap read.
    platform::files::writeAtomic((root / "manifest/default.json").string(), def.toJson());
    assets::loadLibrary("default", rootPath);
    rt::testing::TraceCapture traces;
    EXPECT_EQ(assets::getBitmap("assets/data/broken.png"), nullptr);
    ASSERT_EQ(traces.lines().size(), 1u);
    EXPECT_NE(traces.lines()[0].find("\"assets/data/broken.png\": not a PNG image"), std::string::npos)
        << traces.lines()[0];
}

TEST_F(AssetRegistryTest, ChangeEventFollowsLibraryRegistration) {
    namespace assets = platform::assets;
    std::vector<std::string> log;
    // Declared before the first listener because that one captures it by reference; the real id is
    // filled in afterwards and read only when the event runs.
    int second = 0;
    const int first = assets::addChangeListener([&] {
        log.push_back("first");
        // Removing a later listener while the event runs: it is not called.
        assets::removeChangeListener(second);
    });
    second = assets::addChangeListener([&] { log.push_back("second"); });
    assets::loadLibrary("default", rootPath);
    EXPECT_EQ(log, std::vector<std::string>{"first"});

    log.clear();
    assets::removeChangeListener(first);
    const int third = assets::addChangeListener([&] { log.push_back("third"); });
    assets::unregisterLibrary("no such library");  // nothing changed
    EXPECT_TRUE(log.empty());
    assets::unregisterLibrary("default");
    EXPECT_EQ(log, std::vector<std::string>{"third"});
    // Besides proving that a removed listener stays silent (the log still has its one line), this
    // drops the reference to the local log before TearDown clears the libraries.
    assets::removeChangeListener(third);
    assets::loadLibrary("default", rootPath);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(AssetRegistryTest, MissingOrBrokenManifestIsAnError) {
    EXPECT_THROW(platform::assets::loadLibrary("videos", rootPath), rt::Error);
    platform::files::writeAtomic((root / "manifest/songs.json").string(), "{ not json");
    EXPECT_THROW(platform::assets::loadLibrary("songs", rootPath), rt::Error);
    // A load that fails on its manifest registers nothing, so the name stays unknown.
    EXPECT_EQ(platform::assets::getLibrary("songs"), nullptr);
}

} // namespace
