// Scores through the main save slot, on a fresh per-user data folder: every
// change must already be in the slot's file when the call returns.
#include "source/Highscore.h"

#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/assets/Files.h"
#include "runtime/Serializer.h"
#include "source/CoolUtil.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Highscore keeps its maps in static members and writes through the global PxG::save, so the tests
// share that state. Each test therefore starts with empty maps, the default difficulty list and a
// slot bound in a new folder, and puts the old save and list back afterwards.
class Scores : public ::testing::Test {
protected:
    void SetUp() override {
        folder.emplace("tamblo_scores_");
        oldSave = PxG::save;
        // The list the menus start from.
        oldDifficulties = CoolUtil::difficulties;
        CoolUtil::difficulties = CoolUtil::defaultDifficulties;
        // Binding needs the new folder in place, because the slot's file is looked up under it.
        bindSlot();
        clearMaps();
    }
    void TearDown() override {
        clearMaps();
        // The cached slot is let go while its folder still exists; the folder goes last.
        PxSharedObject::resetCache();
        PxG::save = oldSave;
        CoolUtil::difficulties = oldDifficulties;
        folder.reset();
    }
    static void clearMaps() {
        Highscore::weekScores = rt::make<rt::Map>();
        Highscore::songScores = rt::make<rt::Map>();
        Highscore::songRating = rt::make<rt::Map>();
    }
    static void bindSlot() {
        // Without emptying the cache, a second bind in the same test could be handed the object
        // still in memory, and LoadTakesTheSavedMaps would prove nothing about the file.
        PxSharedObject::resetCache();
        PxG::save = rt::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("tamblo", rt::Dynamic("mosswick99")));
    }
    // What the slot's file holds under a save key, key by key.
    std::string onDisk(const char* saveKey, const std::string& key) const {
        // Reads the file directly and not through PxG::save, so a change that was made only in
        // memory shows up as missing. The three markers tell a missing file, map and key apart,
        // and a stored zero comes back as "0".
        auto text = platform::files::readText((folder->root / "mosswick99/tamblo.sol").string());
        if (!text) return "<no file>";
        const rt::Dynamic data = rt::unserialize(*text);
        const rt::Map* map = data.asAnon() ? data.asAnon()->get(saveKey).asMap() : nullptr;
        if (!map) return "<no map>";
        return map->exists(rt::Dynamic(key)) ? map->get(rt::Dynamic(key)).toString() : "<no key>";
    }

    std::optional<UserDataFolder> folder;
    rt::Ref<PxSave> oldSave;
    std::vector<std::string> oldDifficulties;
};

TEST_F(Scores, OnlyABetterScoreIsKeptAndEveryChangeIsWritten) {
    Highscore::saveScore("Dad Battle", 1200, 2, 0.9);
    EXPECT_EQ(onDisk("songScores", "dad-battle-hard"), "1200");
    EXPECT_EQ(onDisk("songRating", "dad-battle-hard"), "0.9");

    // Both calls bring a better rating than 0.9, to show that a rating is replaced only together
    // with a beaten score.
    Highscore::saveScore("Dad Battle", 1000, 2, 0.99); // worse
    Highscore::saveScore("Dad Battle", 1200, 2, 0.99); // equal
    EXPECT_EQ(Highscore::getScore("Dad Battle", 2), 1200);
    EXPECT_EQ(Highscore::getRating("Dad Battle", 2), 0.9);

    Highscore::saveScore("Dad Battle", 1300, 2, 0.95);
    EXPECT_EQ(onDisk("songScores", "dad-battle-hard"), "1300");
    EXPECT_EQ(onDisk("songRating", "dad-battle-hard"), "0.95");

    // No rating given: the score alone changes.
    Highscore::saveScore("Dad Battle", 1400, 2);
    EXPECT_EQ(onDisk("songScores", "dad-battle-hard"), "1400");
    EXPECT_EQ(onDisk("songRating", "dad-battle-hard"), "0.95");

    // Weeks the same way.
    Highscore::saveWeekScore("week1", 500, 1);
    Highscore::saveWeekScore("week1", 400, 1);
    Highscore::saveWeekScore("week1", 500, 1);
    EXPECT_EQ(onDisk("weekScores", "week1"), "500");
    // One point more is enough to replace the 500 that 400 and a second 500 left alone.
    Highscore::saveWeekScore("week1", 501, 1);
    EXPECT_EQ(onDisk("weekScores", "week1"), "501");

    // A first score of 0 is still stored.
    Highscore::saveScore("Fresh", 0, 1);
    EXPECT_EQ(onDisk("songScores", "fresh"), "0");

    // Resetting keeps the keys and writes zeros under them, so the file shows "0" and not "<no
    // key>".
    Highscore::resetSong("Dad Battle", 2);
    Highscore::resetWeek("week1", 1);
    EXPECT_EQ(onDisk("songScores", "dad-battle-hard"), "0");
    EXPECT_EQ(onDisk("songRating", "dad-battle-hard"), "0");
    EXPECT_EQ(onDisk("weekScores", "week1"), "0");
}

TEST_F(Scores, UnplayedKeysAreStoredAsZero) {
    // Nothing has been written yet; the getter on the next line is what creates the file, since
    // asking for an unknown key stores a 0 for it.
    EXPECT_EQ(onDisk("songScores", "never"), "<no file>");
    EXPECT_EQ(Highscore::getScore("Never", 1), 0);
    EXPECT_EQ(onDisk("songScores", "never"), "0");
    EXPECT_EQ(Highscore::getRating("Never", 0), 0);
    EXPECT_EQ(onDisk("songRating", "never-easy"), "0");
    EXPECT_EQ(Highscore::getWeekScore("Week Two", 2), 0);
    EXPECT_EQ(onDisk("weekScores", "week-two-hard"), "0");
}

TEST_F(Scores, LoadTakesTheSavedMaps) {
    Highscore::saveScore("Fresh", 900, 1, 0.5);
    Highscore::saveWeekScore("week1", 2000, 0);

    // A new run: empty maps, the slot read back from its file.
    clearMaps();
    bindSlot();
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("Fresh", 1), 900);
    EXPECT_EQ(Highscore::getRating("Fresh", 1), 0.5);
    EXPECT_EQ(Highscore::getWeekScore("week1", 0), 2000);

    // A save without a key, or with something else under it, keeps the map.
    PxG::save->data->set("songScores", rt::Dynamic("damaged"));
    PxG::save->data->remove("weekScores");
    Highscore::load();
    EXPECT_EQ(Highscore::getScore("Fresh", 1), 900);
    EXPECT_EQ(Highscore::getWeekScore("week1", 0), 2000);
}

TEST_F(Scores, KeysAndFloors) {
    // The suffix comes from this list by index: 0 gives "-easy" and 2 gives "-hard", while 1, the
    // normal difficulty, adds none.
    ASSERT_EQ(CoolUtil::difficulties, (std::vector<std::string>{"Easy", "Normal", "Hard"}));
    EXPECT_EQ(Highscore::formatSong("Dad Battle", 1), "dad-battle");
    EXPECT_EQ(Highscore::formatSong("Dad Battle", 2), "dad-battle-hard");
    EXPECT_EQ(Highscore::formatSong("Dad Battle", 0), "dad-battle-easy");

    // Rounding goes down, not towards zero: -1.25 with one decimal becomes -12.5, then -13, then
    // -1.3. A negative count of decimals acts like 0, so 3.7 gives 3.
    const struct {
        double value;
        int decimals;
        double floored;
    } cases[] = {{0.98765, 2, 0.98}, {3.7, 0, 3}, {3.7, -1, 3}, {-1.25, 1, -1.3}, {1, 2, 1}, {0.5, 3, 0.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Highscore::floorDecimal(c.value, c.decimals), c.floored) << c.value;
}

} // namespace
