// Weeks and the mods list on a game folder of their own; the generated
// default week in the build's folder.
#include "source/WeekData.h"

#include "ChartFolder.h"

#include "source/Paths.h"
#include "source/PlayState.h"
#include "tools/content/DefaultSongs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fixture for tests that search and load weeks. The week list, the loaded weeks and the story-mode
// fields are statics that outlive a test, so they are emptied on both sides of each one; otherwise
// a week from one test could show up in the next.
class Weeks : public contenttest::ChartFolderTest {
protected:
    void SetUp() override {
        ChartFolderTest::SetUp();
        reset();
    }
    // Runs in the reverse order of SetUp: the statics are emptied first, then the base takes down
    // what it set up.
    void TearDown() override {
        reset();
        ChartFolderTest::TearDown();
    }
    static void reset() {
        WeekData::weeksList.clear();
        WeekData::weeksLoaded->clear();
        PlayState::isStoryMode = false;
        PlayState::storyWeek = 0;
    }
    // Paths are relative to the current folder. Nested names such as "a/inner" create their
    // parents too, and a folder that already exists is left as it is.
    static void folders(std::initializer_list<const char*> names) {
        for (const char* name : names) std::filesystem::create_directories(std::string("mods/") + name);
    }
    // Builds a week with one song. `extra` goes in right after the week's name, so it has to bring
    // its own leading comma: week("Both") ends after "weekName": "Both", while `, "hideFreeplay":
    // true` adds one more key. Names are pasted in unescaped, so they must hold no quotes or
    // backslashes.
    static std::string week(const std::string& weekName, const std::string& extra = "") {
        return R"({"songs": [["Song Of )" + weekName + R"(", "dad", [1, 2, 3]]], "weekName": ")" + weekName + "\"" +
               extra + "}";
    }
    // The cast gives null for anything that is not a WeekData, so tests can check for a week that
    // was not loaded with a plain EXPECT_FALSE.
    static rt::Ref<WeekData> loaded(const std::string& name) {
        return rt::Ref<WeekData>(dynamic_cast<WeekData*>(WeekData::weeksLoaded->get(rt::Dynamic(name)).asObject()));
    }
    // Counts rather than finds, so a week listed twice fails as well as one that is absent.
    static bool listed(const std::string& name) {
        return std::count(WeekData::weeksList.begin(), WeekData::weeksList.end(), name) == 1;
    }
};

using Dirs = std::vector<std::string>;

TEST_F(Weeks, TheModsListOrdersAndDisablesFolders) {
    // Without a list every mod folder is searched; reserved names never are.
    folders({"a", "b", "c", "weeks", "songs"});
    Dirs none = WeekData::weekDirectories();
    // The two fixed roots plus a, b and c make five. The mod folders are then looked up one by
    // one, so this test does not depend on the order in which a folder scan returns them.
    ASSERT_EQ(none.size(), 5u);
    EXPECT_EQ(Dirs(none.begin(), none.begin() + 2), (Dirs{"mods/", "assets/"}));
    for (const char* f : {"mods/a/", "mods/b/", "mods/c/"}) EXPECT_NE(std::find(none.begin(), none.end(), f), none.end());

    // The blank line and the spaces around a|1 must not matter. Putting b before a shows that the
    // order comes from the list and not from the alphabet.
    writeText("modsList.txt", "b|1\n\n  a|1  \nc|0\n");
    EXPECT_EQ(WeekData::weekDirectories(), (Dirs{"mods/", "assets/", "mods/b/", "mods/a/"}));
    // A folder the list does not mention is still searched, after the listed ones.
    folders({"d"});
    EXPECT_EQ(WeekData::weekDirectories(), (Dirs{"mods/", "assets/", "mods/b/", "mods/a/", "mods/d/"}));

    // Enabled first, disabled later: still searched. Disabled first: never.
    // Anything but "0" enables; a listed folder that is missing is passed over.
    writeText("modsList.txt", "a|1\nc|0\na|0\nc|1\nb|yes\ngone|1\ndata|1");
    // For a and c the first entry decides, "yes" enables b, and d comes last because this list
    // does not name it.
    EXPECT_EQ(WeekData::weekDirectories(), (Dirs{"mods/", "assets/", "mods/a/", "mods/b/", "mods/d/"}));
}

TEST_F(Weeks, ModsListNamesStayDirectlyUnderMods) {
    // A folder beside the game and one nested in a mod: neither may become
    // a searched or current mod folder.
    std::filesystem::create_directories(outside() / "x" / "weeks");
    writeText(outside() / "x" / "weeks" / "evil.json", week("Evil"));
    folders({"a/inner", "y"});
    writeText("mods/a/inner/weeks/nested.json", week("Nested"));
    // Each entry is enabled, so only its name can rule it out: a parent path, a nested path, the
    // parent itself, an empty name and backslashes. The plain y at the end shows that reading goes
    // on past the refused ones.
    writeText("modsList.txt", "../x|1\na/inner|1\n..|1\n|1\nmods\\..\\..\\x|1\ny|1");
    // y comes from the list. The folder a follows as an unlisted one, since only "a/inner" was
    // named and that entry was refused.
    EXPECT_EQ(WeekData::weekDirectories(), (Dirs{"mods/", "assets/", "mods/y/", "mods/a/"}));
    // The trace puts the refused name in quotes, which is how even the empty name can be looked
    // for.
    for (const char* name : {"\"../x\"", "\"a/inner\"", "\"..\"", "\"\""}) EXPECT_TRUE(traced(name)) << name;

    // The refused entries are marked enabled and stand before y, so taking the first enabled line
    // without checking its name would pick "../x".
    WeekData::loadTheFirstEnabledMod();
    EXPECT_EQ(Paths::currentModDirectory, "y");
    // Neither evil.json nor nested.json may be found, even with y as the current mod.
    WeekData::reloadWeekFiles(false);
    EXPECT_EQ(WeekData::weeksList, Dirs{});
}

TEST_F(Weeks, TheFirstEnabledModNeedsExactlyOne) {
    // Pairs of list text and expected mod. Here only a flag of exactly "1" counts, unlike in the
    // folder search, where anything but "0" enables: in the third case x has no flag and y has 2,
    // so z is chosen once its trailing space is trimmed. In "w|1|0" the second field decides and
    // the third is ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"x|0\ny|1\nz|1", "y"}, {"x|0\nz|0", ""}, {"x\ny|2\nz|1 ", "z"}, {"w|1|0\nz|1", "w"}, {"", ""},
    };
    for (const auto& [list, chosen] : cases) {
        writeText("modsList.txt", list);
        // A leftover value makes a call that changes nothing fail, above all in the cases that
        // expect an empty name.
        Paths::currentModDirectory = "before";
        WeekData::loadTheFirstEnabledMod();
        EXPECT_EQ(Paths::currentModDirectory, chosen) << list;
    }
    // No list at all must clear the current mod just as an empty list does.
    std::filesystem::remove("modsList.txt");
    Paths::currentModDirectory = "before";
    WeekData::loadTheFirstEnabledMod();
    EXPECT_EQ(Paths::currentModDirectory, "");
}

TEST_F(Weeks, FirstFoundWinsInSearchOrder) {
    folders({"a", "b"});
    writeText("modsList.txt", "a|1\nb|1");
    // "nowhere" has no file in any folder and has to drop out without disturbing the names around
    // it.
    writeText("assets/weeks/weekList.txt", "week1\nnowhere\nlater\n");
    writeText("assets/weeks/week1.json", week("From Assets"));
    writeText("mods/weeks/week1.json", week("From Mods"));
    writeText("assets/weeks/empty.json", "");
    writeText("mods/b/weeks/later.json", week("Later In B"));
    writeText("mods/a/weeks/weekList.txt", "second\nfirst\nmissing");
    writeText("mods/a/weeks/first.json", week("First"));
    writeText("mods/a/weeks/second.json", week("Second"));
    writeText("mods/a/weeks/later.json", week("Later In A"));
    writeText("mods/b/weeks/own.json", week("Own"));
    writeText("mods/b/weeks/notes.txt", "not a week");

    // week1 is found in mods/ before assets/, and later in a before b. Next a's own list gives
    // second and first, in its order and not the alphabet's, and b adds own from its remaining
    // files. The text file in b is no week, and the empty JSON file gives none.
    WeekData::reloadWeekFiles(false);
    // The assets' list through every folder, then each folder's own list,
    // then its other files.
    EXPECT_EQ(WeekData::weeksList, (Dirs{"week1", "later", "second", "first", "own"}));
    EXPECT_EQ(loaded("week1")->weekName, "From Mods");
    // mods/ itself is a search root and not a mod, so a week found directly in it carries no
    // folder name.
    EXPECT_EQ(loaded("week1")->folder, "");
    EXPECT_EQ(loaded("later")->weekName, "Later In A");
    EXPECT_EQ(loaded("later")->folder, "a");
    EXPECT_EQ(loaded("own")->folder, "b");
    EXPECT_FALSE(loaded("empty"));

    // Choosing a week picks the mod folder assets come from.
    PlayState::storyWeek = 4;
    // storyWeek is an index into weeksList: 4 is the fifth name, "own", which came from b.
    EXPECT_EQ(WeekData::getWeekFileName(), "own");
    WeekData::setDirectoryFromWeek(WeekData::getCurrentWeek());
    EXPECT_EQ(Paths::currentModDirectory, "b");
    WeekData::setDirectoryFromWeek(loaded("week1"));
    EXPECT_EQ(Paths::currentModDirectory, "");
    // Set again first, so that the null week has something to clear.
    Paths::currentModDirectory = "b";
    WeekData::setDirectoryFromWeek(nullptr);
    EXPECT_EQ(Paths::currentModDirectory, "");
    // One past the last of the five weeks: the name is empty and the week null, with no read
    // beyond the list.
    PlayState::storyWeek = 5;
    EXPECT_EQ(WeekData::getWeekFileName(), "");
    EXPECT_FALSE(WeekData::getCurrentWeek());

    // A reload starts afresh.
    std::filesystem::remove_all("mods/b");
    // With b gone, own must leave the list, while later stays because its file came from a.
    WeekData::reloadWeekFiles(false);
    EXPECT_EQ(WeekData::weeksList, (Dirs{"week1", "later", "second", "first"}));
}

TEST_F(Weeks, VisibilityByMode) {
    folders({"a"});
    writeText("assets/weeks/weekList.txt", "story\nboth");
    writeText("assets/weeks/story.json", week("Story", R"(, "hideFreeplay": true)"));
    writeText("assets/weeks/both.json", week("Both"));
    writeText("assets/weeks/free.json", week("Free", R"(, "hideStoryMode": true)"));
    // Hidden in one folder, the same name visible in a later one.
    writeText("mods/weeks/free.json", week("Free Too", R"(, "hideFreeplay": true)"));
    writeText("mods/a/weeks/story.json", week("Story In A"));

    PlayState::isStoryMode = false;
    // In free play the assets' story is hidden, so the search goes on to the one in a; the free in
    // mods/ is hidden too, which leaves the one in assets. A hidden file does not claim its name.
    WeekData::reloadWeekFiles(false);
    EXPECT_EQ(loaded("story")->weekName, "Story In A");
    EXPECT_TRUE(listed("both"));
    EXPECT_EQ(loaded("free")->weekName, "Free");

    // The mode is given both as the static and as the argument, and the two are kept in step. Now
    // story comes from assets, ahead of a, and free from mods/, ahead of assets.
    PlayState::isStoryMode = true;
    WeekData::reloadWeekFiles(true);
    EXPECT_EQ(loaded("story")->weekName, "Story");
    EXPECT_TRUE(listed("both"));
    EXPECT_EQ(loaded("free")->weekName, "Free Too");
}

TEST_F(Weeks, BrokenWeekFilesAreSkipped) {
    // From assets/weeks the third name leads to secret.json in the game folder. That file is
    // written below, so it cannot be passed over merely for being absent.
    writeText("assets/weeks/weekList.txt", "broken\ngood\n../../secret\n");
    writeText("assets/weeks/broken.json", R"({"songs": [)");
    // Balanced brackets, but 2000 levels deep: the reload has to give no week for it and must not
    // throw.
    writeText("mods/weeks/deep.json", std::string(2000, '[') + std::string(2000, ']'));
    writeText("mods/weeks/odd.json", R"({"songs": "none", "weekCharacters": 3, "startUnlocked": "yes"})");
    writeText("mods/weeks/list.json", "[1, 2]");
    writeText("assets/weeks/good.json", week("Good"));
    writeText("secret.json", week("Secret"));
    EXPECT_NO_THROW(WeekData::reloadWeekFiles(false));
    EXPECT_TRUE(listed("good"));
    EXPECT_FALSE(loaded("broken"));
    EXPECT_FALSE(loaded("deep"));
    EXPECT_FALSE(loaded("../../secret"));
    EXPECT_TRUE(traced("assets/weeks/broken.json"));
    EXPECT_TRUE(traced("refused"));
    // Wrong types read as missing keys; a file that is no object gives an
    // empty week, as the menus would see it.
    ASSERT_TRUE(loaded("odd"));
    EXPECT_FALSE(loaded("odd")->songs);
    EXPECT_FALSE(loaded("odd")->weekCharacters);
    ASSERT_TRUE(loaded("list"));
    EXPECT_EQ(loaded("list")->weekName, "");
    // A file that does not parse and one that does not exist look the same to the caller: both
    // give null.
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/broken.json").isNull());
    EXPECT_TRUE(WeekData::getWeekFile("assets/weeks/nothing.json").isNull());
}

TEST_F(Weeks, TheDefaultWeekAndItsFields) {
    rt::Dynamic file = WeekData::createWeekFile();
    ASSERT_TRUE(file.asAnon());
    // The constructor must not take the folder from the file, so a value is planted here to show
    // that the week's own stays empty.
    file.asAnon()->set("folder", rt::Dynamic("ignored"));
    auto week = rt::make<WeekData>(file, "week9");
    EXPECT_EQ(week->folder, "");
    EXPECT_EQ(week->fileName, "week9");
    ASSERT_TRUE(week->songs);
    ASSERT_EQ(week->songs->length(), 3);
    // A song row holds the song's name, its character and its colour, in that order.
    EXPECT_EQ(week->songs->get(2).toString(), "[Dad Battle,dad,[146,113,253]]");
    EXPECT_EQ(week->weekCharacters->toString(), "[dad,bf,gf]");
    EXPECT_EQ(week->freeplayColor->toString(), "[146,113,253]");
    EXPECT_EQ(week->weekBackground, "stage");
    EXPECT_EQ(week->weekBefore, "tutorial");
    EXPECT_EQ(week->storyName, "Your New Week");
    EXPECT_EQ(week->weekName, "Custom Week");
    EXPECT_TRUE(week->startUnlocked);
    EXPECT_FALSE(week->hiddenUntilUnlocked || week->hideStoryMode || week->hideFreeplay);
    EXPECT_EQ(week->difficulties, "");
    // The week shares the file's lists.
    EXPECT_EQ(week->songs.get(), file.asAnon()->get("songs").asArray());

    // Each call gives a fresh object.
    EXPECT_NE(WeekData::createWeekFile().asAnon(), file.asAnon());
}

// A plain TEST without the fixture, so it works in the folder the tests run from and loads weeks
// through the same statics.
TEST(DefaultWeek, ListsTheFirstWeeksSongs) {
    // The build's own folder, as the game starts on a fresh checkout.
    WeekData::reloadWeekFiles(false);
    ASSERT_FALSE(WeekData::weeksList.empty());
    EXPECT_EQ(WeekData::weeksList[0], "week1");
    auto week = rt::Ref<WeekData>(dynamic_cast<WeekData*>(WeekData::weeksLoaded->get(rt::Dynamic("week1")).asObject()));
    ASSERT_TRUE(week && week->songs);
    std::vector<std::string> firstWeek, listed;
    // The expected names come from the content generator's own table, so the week file and the
    // table must agree in both content and order.
    for (const content::DefaultSong& song : content::kDefaultSongs)
        if (std::string(song.week) == "week1") firstWeek.push_back(song.name);
    for (int32_t i = 0; i < week->songs->length(); ++i) listed.push_back(week->songs->get(i).asArray()->get(0).asString());
    EXPECT_EQ(listed, firstWeek);
    EXPECT_EQ(week->difficulties, "");
    EXPECT_EQ(week->folder, "");
    EXPECT_TRUE(week->startUnlocked);

    // The second default week, with a short song of its own, is open from the
    // start: free play is the only way to its song.
    ASSERT_EQ(WeekData::weeksList.size(), 2u);
    EXPECT_EQ(WeekData::weeksList[1], "week2");
    auto second =
        rt::Ref<WeekData>(dynamic_cast<WeekData*>(WeekData::weeksLoaded->get(rt::Dynamic("week2")).asObject()));
    ASSERT_TRUE(second && second->songs);
    EXPECT_TRUE(second->startUnlocked);
    EXPECT_FALSE(second->hiddenUntilUnlocked);
    EXPECT_EQ(second->weekBefore, "");
    ASSERT_EQ(second->songs->length(), 1);
    EXPECT_EQ(second->songs->get(0).asArray()->get(0).asString(), "Ember Road");
    // No fixture tears this test down, so it empties the statics itself for the tests that follow.
    WeekData::weeksList.clear();
    WeekData::weeksLoaded->clear();
}

} // namespace
