/*
 * Exercises the song clock: how a chart's sections become a list of tempo changes, and how times
 * turn into steps, beats and rows through that list or the current tempo. The clock and the
 * settings are static state, so the fixture puts them back before and after each test. Charts are
 * built in memory from short section records, mapped, then queried with times in milliseconds.
 * Further tests cover hit judgement, the start-up order of settings and clock, and access by name.
 */
#include "source/Conductor.h"

#include "runtime/Reflect.h"
#include "source/ClientPrefs.h"
#include "source/ProgramEntry.h"
#include "source/Section.h"
#include "source/Song.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

class ConductorTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        ClientPrefs::staticInit();
        // At 100 BPM a beat lasts 60000 / 100 = 600 ms and a step a quarter of that, 150 ms.
        Conductor::changeBPM(100);
        Conductor::bpmChangeMap.clear();
    }

    struct Sec {
        std::optional<double> bpm;
        bool change = false;
        std::optional<int32_t> steps = 16;
    };
    static rt::Ref<Song> chart(double bpm, const std::vector<Sec>& sections) {
        auto song = rt::make<Song>("Clock", nullptr, bpm);
        for (const Sec& s : sections) {
            auto section = rt::make<Section>();
            section->bpm = s.bpm;
            section->changeBPM = s.change;
            section->lengthInSteps = s.steps;
            song->notes->push(rt::Dynamic(section));
        }
        return song;
    }
};

TEST_F(ConductorTest, TempoMapFromSections) {
    struct Case {
        const char* what;
        std::vector<Sec> sections;
        // Entries read step, time in ms, BPM, step length. In the last case 120 BPM starts at step
        // 0; its 16 steps of 125 ms put 60 BPM at 2000, and 8 steps of 250 ms put 90 BPM at 4000.
        std::vector<TempoChange> map;
    } cases[] = {
        {"second section at 200", {{100}, {200, true}, {200}}, {{16, 2400, 200, 75}}},
        {"change in the first section", {{150, true}, {150}}, {{0, 0, 150, 100}}},
        {"a change to the running tempo adds nothing", {{100, true}, {100, true}}, {}},
        {"changes without a usable tempo add nothing",
         {{std::nullopt, true}, {0, true}, {-5, true}, {std::nullopt}}, {}},
        {"an absent length counts 0 steps",
         {{100, false, std::nullopt}, {120, true}, {60, true, 8}, {90, true}},
         {{0, 0, 120, 125}, {16, 2000, 60, 250}, {24, 4000, 90, 60.0 / 90 * 1000 / 4}}},
    };
    for (const Case& c : cases) {
        // Mapping replaces the previous map, so a case that expects no entries passes even after
        // one that left some.
        Conductor::mapBPMChanges(chart(100, c.sections));
        EXPECT_EQ(Conductor::bpmChangeMap, c.map) << c.what;
    }

    Conductor::mapBPMChanges(chart(100, {{100}, {200, true}}));
    // 3000 is 600 ms past the change at step 16; at 75 ms a step that adds 8, giving 24 steps or 6
    // beats.
    EXPECT_DOUBLE_EQ(Conductor::getStep(3000), 24);
    EXPECT_DOUBLE_EQ(Conductor::getBeat(3000), 6);
    // A time equal to an entry's start already belongs to that entry.
    EXPECT_EQ(Conductor::getBPMFromSeconds(2400).bpm, 200);
    // Before the first entry: from 0 at the clock's current step length,
    // not the chart's first tempo.
    Conductor::changeBPM(120);
    EXPECT_DOUBLE_EQ(Conductor::getStep(1000), 8);
    EXPECT_EQ(Conductor::getBPMFromSeconds(1000), (TempoChange{0, 0, 120, 125}));
}

TEST_F(ConductorTest, ClockArithmetic) {
    EXPECT_DOUBLE_EQ(Conductor::getStep(900), 6);
    EXPECT_DOUBLE_EQ(Conductor::getBeat(900), 1.5);
    EXPECT_DOUBLE_EQ(Conductor::getStepRounded(1000), 1000.0 / 150);
    // The fraction of a millisecond is dropped before dividing, so 1000.9 answers like 1000.
    EXPECT_DOUBLE_EQ(Conductor::getStepRounded(1000.9), 1000.0 / 150);
    EXPECT_EQ(Conductor::getBeatRounded(1000), 1);
    // Rounds down rather than toward zero: -1 / 600 lies just below 0 and gives -1.
    EXPECT_EQ(Conductor::getBeatRounded(-1), -1);
    // 600 ms is one beat, and a beat holds 48 rows.
    EXPECT_EQ(Conductor::secsToRow(600), 48);
    EXPECT_EQ(Conductor::beatToRow(0.5), 24);
    EXPECT_EQ(Conductor::beatToRow(1.0 / 3), 16);
    EXPECT_DOUBLE_EQ(Conductor::rowToBeat(24), 0.5);

    Conductor::changeBPM(120);
    EXPECT_EQ(Conductor::bpm, 120);
    EXPECT_EQ(Conductor::crochet, 500);
    EXPECT_EQ(Conductor::stepCrochet, 125);
}

TEST_F(ConductorTest, JudgeNoteWindows) {
    const std::pair<double, const char*> cases[] = {
        {0, "sick"}, {45, "sick"}, {-200, "sick"}, {45.5, "good"}, {90, "good"}, {135, "bad"}, {135.01, "shit"},
    };
    // A window includes its upper limit, and the difference keeps its sign, so -200 falls under
    // the first one.
    for (const auto& [diff, name] : cases) EXPECT_EQ(Conductor::judgeNote(nullptr, diff), name) << diff;
    ClientPrefs::sickWindow = 20;
    EXPECT_EQ(Conductor::judgeNote(nullptr, 30), "good");
}

TEST_F(ConductorTest, SafeZoneComesFromTheSettingsAtStartUp) {
    const auto& list = staticInitializers();
    auto prefs = std::find(list.begin(), list.end(), &ClientPrefs::staticInit);
    auto clock = std::find(list.begin(), list.end(), &Conductor::staticInit);
    ASSERT_NE(clock, list.end());
    // Also fails if the settings initializer is not listed, because its iterator would then be the
    // end.
    EXPECT_LT(prefs, clock);

    for (StaticInitializer init : {&ClientPrefs::staticInit, &Conductor::staticInit}) init();
    EXPECT_DOUBLE_EQ(Conductor::safeZoneOffset, 10.0 / 60 * 1000);
}

TEST_F(ConductorTest, ScriptsReadTheMapByName) {
    Conductor::mapBPMChanges(chart(100, {{100}, {200, true}}));
    const rt::ClassInfo& cls = *rt::findClass("Conductor");
    rt::Dynamic map = rt::getStatic(cls, "bpmChangeMap");
    ASSERT_EQ(map.asArray()->length(), 1);
    EXPECT_EQ(rt::getProperty(map.asArray()->get(0), "songTime").asFloat(), 2400);
    EXPECT_EQ(rt::getStatic(cls, "ROWS_PER_MEASURE").asInt(), 192);
    EXPECT_EQ(rt::getStatic(cls, "MAX_NOTE_ROW").asInt(), 1 << 30);
    const rt::Dynamic args[] = {rt::Dynamic(3000)};
    EXPECT_EQ(rt::callMethod(rt::Dynamic::fromClass(&cls), "getStep", args).asFloat(), 24);
}

} // namespace
