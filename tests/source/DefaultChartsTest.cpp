// The generated charts: every default song has a chart per difficulty that
// loads, keeps to the song's length and puts its notes on the song's steps.
#include "GeneratedContent.h"

#include "source/Conductor.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StageData.h"
#include "tools/content/DefaultSongs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Loads each default song at each difficulty through the game's own loader and measures its notes
// with Conductor. The tempo and the change map are static there, so changeBPM and mapBPMChanges
// have to run for a song before getStep can place its notes. TearDown puts the tempo back to 100,
// empties the map and drops the forced stage directory, so nothing of the last song reaches a
// later test.
class DefaultChartsTest : public contenttest::ContentTest {
protected:
    void TearDown() override {
        Conductor::changeBPM(100);
        Conductor::bpmChangeMap.clear();
        StageData::forceNextDirectory.reset();
        ContentTest::TearDown();
    }
};

TEST_F(DefaultChartsTest, EverySongAndDifficultyFitsItsMusic) {
    for (const content::DefaultSong& def : content::kDefaultSongs) {
        // Sections count from 0, so the start of section number `sections`, one past the last, is
        // the end of the song.
        const double songEnd = content::sectionStartMs(def, def.sections);
        for (const content::ChartDifficulty& diff : content::kChartDifficulties) {
            SCOPED_TRACE(std::string(def.name) + " " + diff.name);
            rt::Ref<Song> song = Song::loadFromJson(def.key + std::string(diff.suffix), def.name);
            ASSERT_TRUE(song);
            EXPECT_EQ(song->song, def.name);
            EXPECT_EQ(song->bpm, def.bpm);
            ASSERT_EQ(song->notes->length(), def.sections);

            Conductor::changeBPM(song->bpm);
            Conductor::mapBPMChanges(song);
            // A negative changeSection marks a song with one tempo. Otherwise one change is
            // expected, at 16 steps a section: a change in section 4 would sit at step 64.
            if (def.changeSection < 0) {
                EXPECT_TRUE(Conductor::bpmChangeMap.empty());
            } else {
                ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
                EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 16 * def.changeSection);
                EXPECT_EQ(Conductor::bpmChangeMap[0].bpm, def.changedBpm);
            }
            int notes = 0;
            for (int32_t i = 0; i < song->notes->length(); ++i) {
                for (const rt::Dynamic& r : song->section(i)->sectionNotes->items) {
                    const double time = r.asArray()->get(0).asFloat();
                    const double step = Conductor::getStep(time);
                    EXPECT_NEAR(step, std::round(step), 1e-6) << time;
                    // Item 0 of a note is its time and item 2 its length, so a held note must also
                    // end before the song does.
                    EXPECT_LT(time + r.asArray()->get(2).asFloat(), songEnd);
                    ++notes;
                }
            }
            EXPECT_GT(notes, 0);
        }
    }
    // The chart gameplay falls back on.
    EXPECT_EQ(Song::loadFromJson("tutorial", "tutorial")->song, "Tutorial");
}

} // namespace
