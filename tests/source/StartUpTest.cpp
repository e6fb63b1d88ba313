// Start-up: the ordered initialisers inside the entry guard, the asset
// libraries from the manifests and the window attributes.
#include "platform/app/Preloader.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/text/Font.h"
#include "runtime/Error.h"
#include "source/ApplicationMain.h"
#include "source/ManifestResources.h"
#include "source/ProgramEntry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The initialisers capture nothing, so they record their order in this shared list. It outlives a
// single test, so a test clears it before use.
std::vector<std::string>& ran() {
    static std::vector<std::string> list;
    return list;
}

// An exception from an initialiser must be caught by runProgram, shown as text and turned into an
// exit code. The code is -1, but a process status keeps only the low eight bits, so the parent
// sees 255.
TEST(ProgramEntryDeathTest, AThrowingInitialiserShowsItsTextAndExitsWithMinusOne) {
    // Later initialisers and the application never run.
    const std::vector<StaticInitializer> list = {
        [] { std::fputs("first ran\n", stderr); },
        [] { throw rt::Error("the settings could not start"); },
        [] { std::fputs("third ran\n", stderr); },
    };
    // The block runs in a child process, so anything it stored in ran() would be lost to this one;
    // that is why the initialisers write to stderr, which the pattern is matched against. The
    // environment variable is likewise set only in the child. The (.|\n)* parts let other output
    // stand between the expected pieces.
    EXPECT_EXIT(
        {
            setenv("TAMBLO_NO_DIALOGS", "1", 1);
            std::exit(runProgram(list, [] {
                std::fputs("application ran\n", stderr);
                return 0;
            }));
        },
        ::testing::ExitedWithCode(255), "first ran\n(.|\n)*Error(.|\n)*the settings could not start");
}

TEST(ProgramEntry, InitialisersRunInOrderBeforeTheBody) {
    ran().clear();
    const std::vector<StaticInitializer> list = {[] { ran().push_back("a"); }, [] { ran().push_back("b"); }};
    // The body's result becomes the result of runProgram; 7 is used because it cannot be mistaken
    // for a plain success of 0.
    EXPECT_EQ(runProgram(list, [] {
                  ran().push_back("body");
                  return 7;
              }),
              7);
    EXPECT_EQ(ran(), (std::vector<std::string>{"a", "b", "body"}));
}

// The library paths and the loaded libraries are global to the process, so each test here must
// leave both empty. A library left registered would make a later init hand it over as an object
// instead of listing its name.
class Manifests : public ::testing::Test {
protected:
    void TearDown() override {
        platform::assets::libraryPaths().clear();
        platform::assets::clearLibraries();
    }
    // Builds the smallest configuration that init reads: an object with only a root path.
    static rt::Dynamic config(const char* rootPath) { return rt::newAnon({{"rootPath", rootPath}}); }
};

// A null configuration gives the root "./". Nothing is registered beforehand, so all four
// libraries are listed by name and none is handed over as an object.
TEST_F(Manifests, FourLibrariesKnownByTheirManifestPaths) {
    ManifestResources::init(rt::Dynamic());
    // The list is compared in order, whereas the path map below is sorted by key.
    EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"videos", "songs", "shared", "default"}));
    EXPECT_TRUE(ManifestResources::preloadLibraries.empty());
    EXPECT_EQ(ManifestResources::rootPath, "./");
    EXPECT_EQ(platform::assets::libraryPaths(),
              (std::map<std::string, std::string>{{"default", "./manifest/default.json"},
                                                  {"shared", "./manifest/shared.json"},
                                                  {"songs", "./manifest/songs.json"},
                                                  {"videos", "./manifest/videos.json"}}));
}

// No separator is put in: "data" gives "datamanifest/videos.json", so a caller has to end the root
// with a slash.
TEST_F(Manifests, RootPathIsJoinedAsGiven) {
    struct Case {
        const char* root;
        const char* videos;
    };
    for (const Case& c : {Case{"data/", "data/manifest/videos.json"}, Case{"data", "datamanifest/videos.json"}}) {
        // The second round runs over the paths left by the first, so init must replace existing
        // entries as well as add new ones.
        ManifestResources::init(config(c.root));
        EXPECT_EQ(platform::assets::libraryPaths()["videos"], c.videos) << c.root;
        EXPECT_EQ(ManifestResources::rootPath, c.root);
    }
}

TEST_F(Manifests, ALibraryAlreadyRegisteredIsHandedOverWhole) {
    // An empty library is enough, since only its identity is checked.
    auto shared = std::make_shared<platform::AssetLibrary>(platform::Manifest{"shared", {}}, "./");
    platform::assets::registerLibrary("shared", shared);
    ManifestResources::init(rt::Dynamic());
    // Asserted first because the next line indexes the list.
    ASSERT_EQ(ManifestResources::preloadLibraries.size(), 1u);
    EXPECT_EQ(ManifestResources::preloadLibraries[0], shared);
    // "shared" is gone from the names: a library is passed on either as an object or by name, not
    // both. The order of the others is unchanged.
    EXPECT_EQ(ManifestResources::preloadLibraryNames, (std::vector<std::string>{"videos", "songs", "default"}));
}

// Takes the path from init to a loaded library: init registers where each manifest lies, the
// loader is given a name, and load reads the manifest found there.
TEST_F(Manifests, TheLoaderReadsEachNamedLibraryAndAMissingManifestIsAnError) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("tamblo_manifests_" + std::to_string(getpid()));
    fs::create_directories(root / "manifest");
    // The stream is a temporary, so it is closed at the end of this statement and the manifest is
    // fully on disk before load reads it.
    std::ofstream(root / "manifest" / "default.json")
        << platform::Manifest{"default", {{"assets/data/a.txt", "TEXT", "assets/data/a.txt", ""}}}.toJson();
    // The slash is added here because the root is joined as given.
    ManifestResources::init(config((root.string() + "/").c_str()));

    platform::LibraryPreloader loader;
    std::vector<std::string> seen;
    // Progress is reported once before the first library and once after it, so one library gives
    // "0/1" and "1/1", and completion comes last.
    loader.onProgress = [&](int loaded, int total) { seen.push_back(std::to_string(loaded) + "/" + std::to_string(total)); };
    loader.onComplete = [&] { seen.push_back("complete"); };
    loader.addLibraryName("default");
    loader.load();
    EXPECT_EQ(seen, (std::vector<std::string>{"0/1", "1/1", "complete"}));
    ASSERT_TRUE(platform::assets::getLibrary("default"));
    // The path in the manifest is resolved against the root. The text file itself is never
    // written, so neither loading nor this lookup needs it to exist.
    EXPECT_EQ(platform::assets::getPath("assets/data/a.txt"), root.string() + "/assets/data/a.txt");

    // "videos" has no manifest file: the game cannot start without it.
    platform::LibraryPreloader failing;
    failing.onComplete = [&] { seen.push_back("wrongly complete"); };
    failing.addLibraryName("videos");
    // init did register a path for "videos", so the failure comes from the absent file and not
    // from an unknown name. The exception leaves load itself, and the loader does not count as
    // complete.
    EXPECT_THROW(failing.load(), rt::Error);
    EXPECT_FALSE(failing.complete());
    EXPECT_THROW(platform::assets::loadLibraryFromPath("unknown"), rt::Error);
    fs::remove_all(root);
}

// Attributes start from built-in values, and the configuration replaces only those it names.
TEST(WindowAttributes, TheGamesWindowAndConfigurationOverrides) {
    platform::WindowAttributes plain = ApplicationMain::windowAttributes(rt::Dynamic());
    EXPECT_EQ(plain.title, "QXT Orbelune");
    EXPECT_EQ(plain.width, 1280);
    EXPECT_EQ(plain.height, 720);
    EXPECT_TRUE(plain.resizable);
    EXPECT_FALSE(plain.fullscreen);
    EXPECT_FALSE(plain.alwaysOnTop);
    EXPECT_FALSE(plain.frameRate.has_value());
    EXPECT_FALSE(plain.vsync);
    EXPECT_EQ(plain.background, 0u);

    // "rootPath" and "colour" are not window attributes and must be passed over without an error,
    // while the height, which is not given, stays 720.
    platform::WindowAttributes changed =
        ApplicationMain::windowAttributes(rt::newAnon({{"width", 800}, {"vsync", true}, {"rootPath", "x/"}, {"colour", 3}}));
    EXPECT_EQ(changed.width, 800);
    EXPECT_TRUE(changed.vsync);
    EXPECT_EQ(changed.height, 720);
    // A value that does not fit its attribute is refused like the command line's.
    EXPECT_THROW(ApplicationMain::windowAttributes(rt::newAnon({{"width", "wide"}})), rt::Error);
}

// The whole map is compared, so an added entry fails the test just as a changed one does. The
// values are strings, the build number included.
TEST(ApplicationMetadata, SixEntries) {
    EXPECT_EQ(ApplicationMain::metadata(),
              (std::map<std::string, std::string>{{"build", "6"},
                                                  {"company", "Dorn"},
                                                  {"file", "Orbelune"},
                                                  {"name", "QXT Orbelune"},
                                                  {"packageName", "com.dorn.orbelune2"},
                                                  {"version", "0.2.7"}}));
}

} // namespace

namespace {

// Registers the game's fonts from the default library, then opens each file again on its own to
// compare names.
TEST(GameFonts, EveryFontFileIsRegisteredByItsFamily) {
    // The default library beside the tests carries the fonts.
    platform::assets::loadLibrary("default", "./");
    // Comes after the default library is loaded, because the font files are found through it.
    ManifestResources::registerFonts();
    // No two files share family and style, so none replaces another.
    std::set<std::string> faces;
    for (const std::string& file : ManifestResources::fontFiles()) {
        std::optional<std::string> family = platform::fonts::familyForAsset("assets/fonts/" + file);
        ASSERT_TRUE(family) << file;
        EXPECT_TRUE(platform::fonts::hasFamily(*family)) << file;
        // Read straight from the file, since the style name is needed as well as the family.
        rt::Ref<platform::Font> font = platform::Font::fromFile(platform::assets::getPath("assets/fonts/" + file));
        ASSERT_TRUE(font) << file;
        faces.insert(font->familyName() + "/" + font->styleName());
    }
    // The set drops repeats, so two files sharing both family and style would leave it one short
    // of the file count.
    EXPECT_EQ(faces.size(), ManifestResources::fontFiles().size());
    // Screens that name the menu font by family find the "vcr.ttf" face.
    EXPECT_TRUE(platform::fonts::hasFamily("VCR OSD Mono"));
    rt::Ref<platform::Font> menuFont = platform::fonts::resolve("VCR OSD Mono", false, false).font;
    ASSERT_TRUE(menuFont);
    // The family looked up by name must be the one recorded for the asset file, which ties the two
    // ways of naming the font together.
    EXPECT_EQ(menuFont->familyName(), *platform::fonts::familyForAsset("assets/fonts/vcr.ttf"));
    // There is no fixture here to tidy up, so the global libraries and fonts are emptied by hand
    // for the tests that follow.
    platform::assets::clearLibraries();
    platform::fonts::reset();
}

} // namespace
