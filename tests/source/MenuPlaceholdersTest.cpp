// The lock rule the free-play and story menus share, over the week map and
// the saved completion map.
#include "source/FreeplayState.h"
#include "source/StoryMenuState.h"
#include "source/WeekData.h"

#include "runtime/Json.h"

#include <gtest/gtest.h>

namespace {

class WeekLock : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        WeekData::weeksLoaded->clear();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
    }
    static void week(const std::string& name, bool startUnlocked, const std::string& before) {
        auto file = WeekData::createWeekFile();
        rt::Anon* o = static_cast<rt::Anon*>(file.asObject());
        o->set("startUnlocked", rt::Dynamic(startUnlocked));
        o->set("weekBefore", rt::Dynamic(before));
        WeekData::weeksLoaded->set(rt::Dynamic(name), rt::Dynamic(rt::make<WeekData>(file, name)));
    }
};

TEST_F(WeekLock, LockedOnlyWhileTheWeekBeforeIsNotCompleted) {
    week("open", true, "tutorial");
    week("first", false, "");
    week("second", false, "week1");
    EXPECT_FALSE(StoryMenuState::weekIsLocked("open"));
    EXPECT_FALSE(StoryMenuState::weekIsLocked("first"));
    EXPECT_FALSE(StoryMenuState::weekIsLocked("unknown"));
    EXPECT_TRUE(StoryMenuState::weekIsLocked("second"));

    // Only a true Bool counts as completed.
    for (rt::Dynamic v : {rt::Dynamic(false), rt::Dynamic(1), rt::Dynamic("true")}) {
        StoryMenuState::weekCompleted->set(rt::Dynamic("week1"), v);
        EXPECT_TRUE(FreeplayState::weekIsLocked("second")) << v.toString();
    }
    StoryMenuState::weekCompleted->set(rt::Dynamic("week1"), rt::Dynamic(true));
    EXPECT_FALSE(FreeplayState::weekIsLocked("second"));

    // A save that held something other than a map leaves the map null.
    StoryMenuState::weekCompleted = nullptr;
    EXPECT_TRUE(StoryMenuState::weekIsLocked("second"));
}

} // namespace
