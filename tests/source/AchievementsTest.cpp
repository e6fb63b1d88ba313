// The achievement table, unlocking, and the unlocks read back from the main
// save slot (also when a save holds values of the wrong kind).
#include "PlayFixture.h"

#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/audio/Sound.h"
#include "runtime/Serializer.h"
#include "source/Achievements.h"
#include "source/Paths.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace achievementstest {

namespace {

using rt::Dynamic;

// These statics are shared by the whole test program, so the tests here start from the built-in
// table, an empty map and a zero counter, and leave them that way.
void resetAchievements() {
    Achievements::achievementsStuff = Achievements::builtInTable();
    Achievements::achievementsMap = rt::make<rt::Map>();
    Achievements::henchmenDeath = 0;
}

TEST(AchievementTable, RowsKeepTheirOrderAndTheirTagsFindThem) {
    resetAchievements();
    const rt::Array& table = *Achievements::achievementsStuff;
    ASSERT_EQ(table.length(), 16);
    for (int32_t i = 0; i < table.length(); ++i) {
        const rt::Array* row = table.get(i).asArray();
        ASSERT_TRUE(row && row->length() == 4) << i;
        // The tag is the third item of a row, and looking it up must lead back to the same row.
        // This also fails if two rows share a tag, since the later one would find the earlier.
        EXPECT_EQ(Achievements::getAchievementIndex(row->get(2).asString()), i);
    }
    EXPECT_EQ(table.get(15).toString(),
              "[Debugger,Beat the \"Test\" Stage from the Chart Editor.,debugger,true]");
    EXPECT_EQ(table.get(8).toString(),
              "[What a Tamblo' Disaster!,Complete a Song with a rating lower than 20%.,ur_bad,false]");
    EXPECT_EQ(Achievements::getAchievementIndex("week7_nomiss"), 7);
    EXPECT_EQ(Achievements::getAchievementIndex(""), -1);
    // "Debugger" is the name shown to the player; the look-up compares tags only.
    EXPECT_EQ(Achievements::getAchievementIndex("Debugger"), -1);
    // A script may put anything in the table; look-ups pass over it.
    Achievements::achievementsStuff->items[0] = Dynamic(3);
    Achievements::achievementsStuff->get(1).asArray()->items[2] = Dynamic();
    // Row 0 is now a number and row 1 has lost its tag. Both are passed over but still counted, so
    // the next row keeps index 2.
    EXPECT_EQ(Achievements::getAchievementIndex("week2_nomiss"), 2);
    EXPECT_EQ(Achievements::getAchievementIndex("week1_nomiss"), -1);
    // A missing table behaves like an empty one.
    Achievements::achievementsStuff = nullptr;
    EXPECT_EQ(Achievements::getAchievementIndex("week2_nomiss"), -1);
    // The rows were changed in place above, so a newly built table is needed for whatever runs
    // next.
    resetAchievements();
}

TEST(AchievementTable, OnlyATagHeldAsTrueIsUnlocked) {
    resetAchievements();
    Achievements::achievementsMap->set(Dynamic("ur_good"), Dynamic(false));
    // A 1 counts as true in many places, but only the boolean itself marks a tag as unlocked.
    Achievements::achievementsMap->set(Dynamic("hype"), Dynamic(1));
    Achievements::achievementsMap->set(Dynamic("toastie"), Dynamic(true));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("ur_good"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("hype"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("never_set"));
    EXPECT_TRUE(Achievements::isAchievementUnlocked("toastie"));
    resetAchievements();
}

class AchievementUnlocks : public playtest::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        resetAchievements();
    }
    void TearDown() override {
        resetAchievements();
        PlayTest::TearDown();
    }
    // Counts the sounds in the global list that are playing the confirm sound, and checks the
    // volume of each on the way. A wrong volume is reported without leaving the sound out of the
    // count.
    static int confirmsPlaying() {
        int count = 0;
        rt::Ref<platform::Sound> confirm = Paths::sound(std::string("confirmMenu"));
        for (int i = 0; i < PxG::sound->list->length; ++i) {
            PxSound* s = PxG::sound->list->member(i);
            // List entries can be null or no longer in use. The last test compares sound objects,
            // so it depends on Paths giving back the same one for the same name.
            if (s && s->exists && s->get_playing() && s->_sound == confirm) {
                EXPECT_DOUBLE_EQ(s->get_volume(), 0.7);
                ++count;
            }
        }
        return count;
    }
};

TEST_F(AchievementUnlocks, UnlockingTwicePlaysTheSoundTwiceAndKeepsOneEntry) {
    // The counting helper reads the sound list without a check of its own.
    ASSERT_TRUE(PxG::sound);
    Achievements::unlockAchievement("debugger");
    Achievements::unlockAchievement("debugger");
    // No time passes between the two unlocks, so both sounds are still playing; the second must
    // not cut off or reuse the first.
    EXPECT_EQ(confirmsPlaying(), 2);
    EXPECT_EQ(Achievements::achievementsMap->size(), 1u);
    EXPECT_TRUE(Achievements::isAchievementUnlocked("debugger"));
    // Any tag is taken, also one no row holds.
    Achievements::unlockAchievement("not_in_the_table");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("not_in_the_table"));
}

// A main save slot in a fresh per-user folder; `slot` writes its data as a
// save file would have it, `restart` reads it back the way a new run does.
class AchievementLoading : public ::testing::Test {
protected:
    // The folder is a member and so exists before this runs. The cache is emptied before binding,
    // so the slot is read from that folder and not from an earlier test.
    void SetUp() override {
        resetAchievements();
        PxSharedObject::resetCache();
        oldSave_ = PxG::save;
        PxG::save = rt::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("tamblo", Dynamic("mosswick99")));
        // The lambda captures nothing, so the lines go to a static list, which has to be cleared
        // for each test.
        rt::setTraceSink([](std::string_view line) { traced().emplace_back(line); });
        traced().clear();
    }
    void TearDown() override {
        rt::setTraceSink(nullptr);
        resetAchievements();
        // The cached slot belongs to this test's folder and must not be found by the next test
        // that binds the same name.
        PxSharedObject::resetCache();
        PxG::save = oldSave_;
    }
    // The slot's data as decoded from a save file's text.
    void slot(const std::string& savedText) {
        const Dynamic data = rt::unserialize(savedText);
        // A failed assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(data.asAnon());
        // The slot is emptied first, so fields of an earlier case cannot linger. Each name is
        // copied into its own string because remove drops the field that holds it.
        rt::Anon& into = *PxG::save->data;
        while (into.size() > 0) into.remove(std::string(into.fields().front().first));
        for (const auto& [name, value] : data.asAnon()->fields()) PxG::save->data->set(name, value);
    }
    void restart() {
        // Writing comes first, while the old slot is still held. After that the cache and the
        // statics are dropped, so the new slot can get its data only from the file.
        PxG::save->flush();
        PxSharedObject::resetCache();
        resetAchievements();
        PxG::save = rt::make<PxSave>();
        ASSERT_TRUE(PxG::save->bind("tamblo", Dynamic("mosswick99")));
    }
    static std::vector<std::string>& traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Looks for a part of a line, because a trace line also carries the file name and line number
    // of its origin.
    static bool tracedPart(const std::string& part) {
        for (const std::string& line : traced())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    UserDataFolder folder{"tamblo_achievements_"};

private:
    rt::Ref<PxSave> oldSave_;
};

TEST_F(AchievementLoading, StoredMapOlderListAndCounterComeBack) {
    // Texts in the saved data carry their length: in "oy13:henchmenDeathi57g" the field name is 13
    // characters long and the value is the integer 57. Renaming a field means changing the number
    // too.
    struct Case {
        const char* what;
        std::string saved;     // the slot's data, as a save file holds it
        int32_t counterBefore; // the counter in memory when loading
        const char* map;       // the map after loading
        int32_t counter;
    } cases[] = {
        {"the map replaces the one in memory", "oy15:achievementsMapby4:hypethg", 0, "{hype => true}", 0},
        {"the older list alone", "oy20:achievementsUnlockeday7:ur_goody4:hypehg", 0,
         "{ur_good => true, hype => true}", 0},
        {"the list adds to the map", "oy15:achievementsMapby4:hypefy6:ur_badthy20:achievementsUnlockeday4:hypehg", 0,
         "{hype => true, ur_bad => true}", 0},
        {"a counter of 57 into a counter of 0", "oy13:henchmenDeathi57g", 0, "{}", 57},
        {"never over a counter already counting", "oy13:henchmenDeathi57g", 3, "{}", 3},
        {"nothing stored", "og", 0, "{}", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        slot(c.saved);
        // When the slot holds a map, this entry must vanish, which shows that loading replaces the
        // map and does not merge into it. The other cases start from an empty map, so only loaded
        // entries appear.
        Achievements::achievementsMap->set(Dynamic("earned_before"), Dynamic(true));
        if (std::string(c.saved).find("achievementsMap") == std::string::npos)
            Achievements::achievementsMap = rt::make<rt::Map>();
        // Has to follow restart, which sets the counter to 0.
        Achievements::henchmenDeath = c.counterBefore;
        Achievements::loadAchievements();
        // Entries print in the order they were added. In the third case the stored map has hype as
        // false; the older list turns it to true, and it keeps its place before ur_bad.
        EXPECT_EQ(Achievements::achievementsMap->toString(), c.map);
        EXPECT_EQ(Achievements::henchmenDeath, c.counter);
    }
}

TEST_F(AchievementLoading, StoredValuesOfTheWrongKindAreSkippedWithATrace) {
    // A value of the wrong kind is passed over on its own and the rest is kept: from the mixed
    // list only the text "hype" is taken. The counter stored as the text "57" is not converted, so
    // it stays 0.
    struct Case {
        const char* what;
        std::string saved;
        const char* map;
        int32_t counter;
        const char* trace;
    } cases[] = {
        {"a map stored as an object", "oy15:achievementsMapoy4:hypetgg", "{kept => true}", 0, "\"achievementsMap\" is not a map"},
        {"a map stored as a list", "oy15:achievementsMapay4:hypehg", "{kept => true}", 0, "\"achievementsMap\" is not a map"},
        {"a list of mixed entries", "oy20:achievementsUnlockedai3ny4:hypetahhg", "{kept => true, hype => true}", 0,
         "entry that is not a text"},
        {"a list stored as a text", "oy20:achievementsUnlockedy4:hypeg", "{kept => true}", 0, "\"achievementsUnlocked\" is not a list"},
        {"a counter stored as a text", "oy13:henchmenDeathy2:57g", "{kept => true}", 0, "\"henchmenDeath\" is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Two cases expect the same trace, so a line left over from the first could make the
        // second pass.
        traced().clear();
        slot(c.saved);
        // This entry must survive: a stored map of the wrong kind may not clear the one in memory.
        Achievements::achievementsMap->set(Dynamic("kept"), Dynamic(true));
        Achievements::loadAchievements();
        EXPECT_EQ(Achievements::achievementsMap->toString(), c.map);
        EXPECT_EQ(Achievements::henchmenDeath, c.counter);
        EXPECT_TRUE(tracedPart(c.trace));
    }
}

TEST_F(AchievementLoading, ASlotWithoutDataLoadsNothing) {
    // A save that was never bound has no data to read. Loading must then leave the map in memory
    // alone, and the same holds below when there is no save at all.
    PxG::save = rt::make<PxSave>();
    Achievements::achievementsMap->set(Dynamic("kept"), Dynamic(true));
    Achievements::loadAchievements();
    EXPECT_EQ(Achievements::achievementsMap->toString(), "{kept => true}");
    PxG::save = nullptr;
    Achievements::loadAchievements();
    EXPECT_EQ(Achievements::achievementsMap->toString(), "{kept => true}");
}

TEST_F(AchievementLoading, LoadedMapIsNotTheSlotsOwnObject) {
    slot("oy15:achievementsMapby4:hypethg");
    Achievements::loadAchievements();
    Achievements::unlockAchievement("ur_good");
    // The unlock goes into the map in memory. Had loading kept the slot's own map, ur_good would
    // show up here before anything was saved.
    EXPECT_EQ(PxG::save->data->get("achievementsMap").toString(), "{hype => true}");
}

} // namespace

} // namespace achievementstest
