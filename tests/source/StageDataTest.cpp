/*
 * Checks how a stage's JSON file is found and read, and what loading a song leaves behind for the
 * next level folder. The tests write small charts and stage files through the ChartFolderTest
 * fixture, then call Song::loadFromJson or StageData directly. Song loading reports through the
 * static StageData::forceNextDirectory, which lives on from one load to the next, so the order of
 * steps inside a test matters. The later tests cover the search order over the asset and mod
 * folders, the values of an untouched record, and names that must be refused.
 */
#include "source/StageData.h"

#include "ChartFolder.h"

#include "runtime/Json.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/StageDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stagedatatest {

namespace {

using StageFiles = contenttest::ChartFolderTest;

// The folder and the file share one key made by formatToSongPath, so "Philly Nice" is written to
// assets/data/philly-nice/philly-nice.json. stageField is spliced in between two members, so it
// must be empty or a whole member with its trailing comma.
void writeChart(const std::string& song, const std::string& stageField) {
    const std::string key = Paths::formatToSongPath(song);
    StageFiles::writeText("assets/data/" + key + "/" + key + ".json",
                          R"({"song": {"song": ")" + song + "\", " + stageField + R"( "bpm": 100, "notes": []}})");
}

// The loads build on each other: each expected value differs from the one left by the step before,
// so a load that wrote nothing would be noticed.
TEST_F(StageFiles, ChartsChooseTheStageFolder) {
    writeText("assets/stages/school.json", R"({"directory": "week6", "isPixelStage": true})");
    writeChart("Lunch Break", R"("stage": "school",)");
    Song::loadFromJson("lunch break", "lunch break");
    EXPECT_EQ(StageData::forceNextDirectory, "week6");

    // Without "stage" the song's name picks one.
    writeText("assets/stages/philly.json", R"({"directory": "week3"})");
    writeChart("Philly Nice", "");
    Song::loadFromJson("Philly Nice", "Philly Nice");
    EXPECT_EQ(StageData::forceNextDirectory, "week3");

    // An events file never changes the choice.
    writeText("assets/data/philly-nice/events.json", R"({"song": {"stage": "school", "notes": [], "events": []}})");
    // A marker that no stage file holds. The events file names "school", which would give "week6",
    // so a write by this load could not go unseen.
    StageData::forceNextDirectory = "kept";
    Song::loadFromJson("events", "Philly Nice");
    EXPECT_EQ(StageData::forceNextDirectory, "kept");

    // No stage file: ""; a file without "directory": null.
    writeChart("Nowhere", R"("stage": "empty-lot",)");
    Song::loadFromJson("nowhere", "nowhere");
    // An empty string here is a present value, unlike the null expected for the "bare" stage
    // below.
    EXPECT_EQ(StageData::forceNextDirectory, "");
    writeText("assets/stages/bare.json", R"({"defaultZoom": 1.1})");
    writeChart("Bare", R"("stage": "bare",)");
    Song::loadFromJson("bare", "bare");
    EXPECT_EQ(StageData::forceNextDirectory, std::nullopt);
}

// Keys are matched exactly, case included: "thorns" gives "schoolEvil", while "Thorns" and the
// empty name fall through to "stage".
TEST_F(StageFiles, BuiltInSongStages) {
    const std::pair<const char*, const char*> cases[] = {
        {"south", "spooky"},     {"philly-nice", "philly"}, {"satin-panties", "limo"}, {"eggnog", "mall"},
        {"winter-horrorland", "mallEvil"}, {"roses", "school"}, {"thorns", "schoolEvil"}, {"tutorial", "stage"},
        {"Thorns", "stage"}, {"", "stage"},
    };
    for (const auto& [song, stage] : cases) EXPECT_EQ(StageData::builtInStage(song), stage) << song;
}

// The same stage name is written in three places from the lowest priority to the highest, so each
// new file has to hide the one before it: assets, then mods, then the current mod's own folder.
TEST_F(StageFiles, LookupOrderAndRecord) {
    EXPECT_FALSE(StageData::getStageFile("hall"));
    writeText("assets/stages/hall.json", R"({"directory": "assets-dir"})");
    EXPECT_EQ(StageData::getStageFile("hall")->directory, "assets-dir");
    writeText("mods/stages/hall.json", R"({"directory": "mods-dir"})");
    EXPECT_EQ(StageData::getStageFile("hall")->directory, "mods-dir");
    // This file leaves out camera_boyfriend and camera_girlfriend on purpose, and adds a member
    // the record does not know, which must not stop the read.
    writeText("mods/mymod/stages/hall.json", R"({"directory": "mod-dir", "defaultZoom": 0.7, "isPixelStage": true,
        "boyfriend": [1, 2], "girlfriend": [3, 4], "opponent": [5, 6], "hide_girlfriend": true,
        "camera_opponent": [7, 8], "camera_speed": 1.5, "unknown": 1})");
    // The mod's folder is searched by way of this static, so it is set before the lookup that must
    // return "mod-dir".
    Paths::currentModDirectory = "mymod";
    rt::Ref<StageDescriptor> stage = StageData::getStageFile("hall");
    ASSERT_TRUE(stage);
    EXPECT_EQ(stage->directory, "mod-dir");
    EXPECT_EQ(stage->defaultZoom, 0.7);
    EXPECT_TRUE(stage->isPixelStage);
    EXPECT_EQ(stage->boyfriend, (std::vector<double>{1, 2}));
    EXPECT_EQ(stage->opponent, (std::vector<double>{5, 6}));
    EXPECT_TRUE(stage->hide_girlfriend);
    EXPECT_EQ(stage->camera_opponent, (std::vector<double>{7, 8}));
    // A member absent from the file reads as null and does not take the record's default:
    // camera_girlfriend is {0, 0} in a fresh StageDescriptor, but null here.
    EXPECT_EQ(stage->camera_boyfriend, std::nullopt);
    EXPECT_EQ(stage->camera_girlfriend, std::nullopt);
    EXPECT_EQ(stage->camera_speed, 1.5);

    // Sub-folders work.
    writeText("assets/stages/pack/roof.json", R"({"directory": "roofs"})");
    EXPECT_EQ(StageData::getStageFile("pack/roof")->directory, "roofs");

    // The record a stage without a file gets.
    auto defaults = rt::make<StageDescriptor>();
    EXPECT_EQ(defaults->directory, "");
    EXPECT_EQ(defaults->defaultZoom, 0.9);
    EXPECT_EQ(defaults->boyfriend, (std::vector<double>{770, 100}));
    EXPECT_EQ(defaults->girlfriend, (std::vector<double>{400, 130}));
    EXPECT_EQ(defaults->opponent, (std::vector<double>{100, 100}));
    EXPECT_EQ(defaults->camera_girlfriend, (std::vector<double>{0, 0}));
    EXPECT_EQ(defaults->camera_speed, 1);
}

// Broken content throws, while a name that climbs out of the game folders counts as a missing
// stage and leaves a trace.
TEST_F(StageFiles, BadFilesAndNamesOutside) {
    writeText("assets/stages/broken.json", R"({"directory": )");
    try {
        StageData::getStageFile("broken");
        ADD_FAILURE() << "bad JSON read";
    } catch (const rt::JsonError& e) {
        // rfind with start position 0 can match only at the very beginning, so this asks that the
        // message opens with the file's path.
        EXPECT_EQ(std::string(e.what()).rfind("assets/stages/broken.json: ", 0), 0u) << e.what();
    }
    writeText("assets/stages/list.json", "[1, 2]");
    // Well-formed JSON is not enough: the top level here is an array, not an object.
    EXPECT_THROW(StageData::getStageFile("list"), rt::Error);

    // A name leaving the game folders is missing, with a trace.
    writeText("secret.json", R"({"directory": "x"})");
    writeText(outside() / "far.json", R"({"directory": "x"})");
    // A NUL would cut the name short after the check.
    for (const std::string& name : {std::string("../../secret"), std::string("../../../far"),
                                    std::string("../stages/../../secret"), std::string("..\0", 3)}) {
        // Emptied for each name, so that the trace found below belongs to this lookup and not to
        // the previous one. The files written above really exist, so a null result does not merely
        // mean that nothing was there.
        contenttest::chartTraces().clear();
        EXPECT_FALSE(StageData::getStageFile(name)) << name;
        EXPECT_TRUE(traced("refused")) << name;
    }
}

} // namespace

} // namespace stagedatatest
