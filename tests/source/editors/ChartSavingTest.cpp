// The chart editor's files and pictures of its tracks: the chart and its
// events saved through the scripted dialog, a saved chart read back by
// song and difficulty, and the waveform drawn from decoded samples.
#include "../MenuKeysFixture.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/ui/PxUICheckBox.h"
#include "platform/assets/Files.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/OggEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/editors/ChartingState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace chart_saving_test {

namespace fsys = std::filesystem;
using platform::FileDialogReply;

rt::Ref<rt::Array> row(std::initializer_list<rt::Dynamic> values) { return rt::make<rt::Array>(values); }

// Three levels deep: the time, then the list of events at that time, each with a name and two
// values. Even a single event needs the middle list.
rt::Ref<rt::Array> event(double time, const char* name) {
    return row({time, rt::Dynamic(row({rt::Dynamic(row({name, "1", ""}))}))});
}

rt::Ref<Song> chart(const std::string& name, int sections = 1) {
    auto song = rt::make<Song>(name, rt::make<rt::Array>(), 150);
    song->events = rt::make<rt::Array>();
    song->player2 = "dad";
    song->stage = "stage";
    song->speed = 2.5;
    for (int i = 0; i < sections; ++i) {
        auto sec = rt::make<Section>(16);
        sec->mustHitSection = true;
        // Each section gets one note 100 ms after its start, so section 1's is at 1700. The notes
        // differ in time, and a section lost or swapped on the way through a file would show.
        sec->sectionNotes->push(rt::Dynamic(row({100.0 + 1600 * i, 1, 0.0})));
        song->notes->push(rt::Dynamic(sec));
    }
    return song;
}

class ChartSavingTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_chartsave_");
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        // Saving must not open a real window during a test, so the scripted back end answers from
        // a queue. The reset then drops replies and requests left by an earlier test.
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
    }
    void TearDown() override {
        // A dialog still open is waited for and its answer delivered while the editor exists to
        // receive it. Only then is the back end taken away and the game torn down.
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        keys.tearDown();
        ChartingState::curSection = 0;
        ChartingState::lastSong.clear();
        PlayState::SONG = nullptr;
    }
    rt::Ref<ChartingState> open(const rt::Ref<Song>& song) {
        PlayState::SONG = song;
        editor = keys.open(rt::make<ChartingState>());
        return editor;
    }
    // Saves into `path` through the dialog; the text written.
    std::string saveInto(const std::string& path, void (ChartingState::*save)()) {
        // The save to run is passed as a member function, so charts and events go through the same
        // steps. The folder is made first so that there is a place to write to.
        fsys::create_directories(fsys::path(path).parent_path());
        // The reply has to be queued before the save asks for it.
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, fsys::absolute(path).string()});
        (editor.get()->*save)();
        // Right after the call the editor still holds the file reference: the answer isn't
        // delivered until the pump below, even if the dialog has already been answered.
        EXPECT_TRUE(editor->files._file);
        EXPECT_FALSE(editor->_file.isNull());
        // The application's loop hands the answer over between frames.
        platform::waitForFileDialogs();
        // Waiting lets the dialog finish, and pumping hands its answer to the editor. Both are
        // needed, in this order, before the reference can be checked as cleared.
        platform::pumpFileDialogs();
        keys.step();
        EXPECT_FALSE(editor->files._file) << "the dialog's end clears it";
        EXPECT_TRUE(editor->_file.isNull());
        // A file that was not written comes back as empty text, which then fails the caller's
        // comparisons.
        return platform::files::readText(path).value_or("");
    }
    // The name offered in the latest dialog, or an empty string if none was asked for. Earlier
    // requests stay in the list, so the last entry is the one to read.
    std::string offeredName() const {
        std::vector<platform::FileDialogRequest> seen = platform::scriptedFileDialogRequests();
        return seen.empty() ? std::string() : seen.back().defaultName;
    }

    menutest::MenuKeys keys;
    rt::Ref<ChartingState> editor;
};

TEST_F(ChartSavingTest, ASavedChartIsTrimmedTabbedJsonWithItsEventsSorted) {
    auto song = chart("Tea Time");
    // The events go in as 900, 300, 600, so neither keeping nor reversing the order would give the
    // sorted 300, 600, 900.
    song->events->push(rt::Dynamic(event(900, "b")));
    song->events->push(rt::Dynamic(event(300, "a")));
    song->events->push(rt::Dynamic(event(600, "c")));
    open(song);
    const std::string text = saveInto("out/tea-time.json", &ChartingState::saveLevel);
    EXPECT_EQ(offeredName(), "tea-time.json");
    EXPECT_EQ(text, rt::trim(text));
    // rfind with position 0 can match only at the very start, so this checks the head of the file:
    // tab indentation and the song's name as first key.
    EXPECT_EQ(text.rfind("{\n\t\"song\": {\n\t\t\"song\": \"Tea Time\"", 0), 0u) << text.substr(0, 60);
    std::vector<double> times;
    for (const rt::Dynamic& e : editor->_song->events->items) times.push_back(e.at(0).asFloat());
    EXPECT_EQ(times, (std::vector<double>{300, 600, 900})) << "the editor's events are sorted too";
    rt::Dynamic written = rt::Json::parse(text).field("song").field("events");
    ASSERT_TRUE(written.isArray());
    EXPECT_EQ(written.at(0).at(1).at(0).at(0).toString(), "a");
    EXPECT_EQ(written.at(2).at(0).asFloat(), 900);

    // The offered name is always a plain one.
    editor->_song->song = "A'b $(x)/..";
    // The name is lowercased and both the space and the slash turn into dashes, so no folder part
    // is left. The two dots stay and meet the one of ".json", which makes three in a row.
    saveInto("out/other.json", &ChartingState::saveLevel);
    EXPECT_EQ(offeredName(), "a'b-$(x)-...json");
}

TEST_F(ChartSavingTest, AnEventsFileHoldsTheFourteenKeysAndNoNotes) {
    auto song = chart("Tea Time");
    // These two are set to values the events file must not carry over: validScore is written as
    // false and player3 as null, whatever the song holds. Its speed is kept.
    song->validScore = true;
    song->player3 = "gf";
    song->events->push(rt::Dynamic(event(300, "a")));
    open(song);
    const std::string text = saveInto("out/events.json", &ChartingState::saveEvents);
    EXPECT_EQ(offeredName(), "events.json");
    rt::Dynamic doc = rt::Json::parse(text).field("song");
    ASSERT_TRUE(doc.isAnon());
    // The list is compared in order, so a key that moved fails as much as one added or lost.
    EXPECT_EQ(doc.asAnon()->keys(),
              (std::vector<std::string>{"song", "needsVoices", "arrowSkin", "bpm", "gfVersion", "validScore",
                                        "splashSkin", "notes", "events", "player3", "player2", "player1", "stage",
                                        "speed"}));
    EXPECT_EQ(rt::Json::stringify(doc.field("notes")), "[]");
    EXPECT_FALSE(doc.field("validScore").asBool());
    EXPECT_TRUE(doc.field("player3").isNull());
    EXPECT_EQ(doc.field("speed").asFloat(), 2.5);
    EXPECT_EQ(doc.field("events").at(0).at(0).asFloat(), 300);
}

TEST_F(ChartSavingTest, ASavedChartComesBackByItsSongAndDifficulty) {
    auto song = chart("Tea Time", 2);
    open(song);
    // The file as the game's data folder holds it, saved by the editor.
    const std::string before = rt::Json::stringify(rt::Dynamic(editor->_song->notes));
    // Saved to the place where loadJson() will look for it: a folder and a file both named after
    // the song in lower case with dashes.
    saveInto("mods/data/tea-time/tea-time.json", &ChartingState::saveLevel);
    CoolUtil::difficulties = {"Easy", "Normal", "Hard"};
    // Index 1 is "Normal", whose file has no suffix. The other difficulty used below, "Hard" at
    // index 2, adds "-hard" to the name.
    PlayState::storyDifficulty = 1;
    // Without transitions the change of state is done within the two frames run below. The flags
    // are set again before the next load that changes state.
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    editor->loadJson("Tea Time");
    keys.frames(2);
    auto* again = dynamic_cast<ChartingState*>(keys.world.game->_state.get());
    ASSERT_TRUE(again);
    ASSERT_NE(again, editor.get()) << "the editor starts again";
    ASSERT_NE(PlayState::SONG.get(), song.get());
    EXPECT_EQ(again->_song->song, "Tea Time");
    // A copy of the list, so taking off the appended section leaves the editor's own chart as it
    // is. The loaded chart has four sections, and three remain to compare.
    rt::Ref<rt::Array> sections = again->_song->notes->copy();
    ASSERT_EQ(sections->length(), song->notes->length() + 1) << "plus the section each visit appends";
    sections->pop();
    EXPECT_EQ(rt::Json::stringify(rt::Dynamic(sections)), before);

    // Another difficulty reads its own file; a missing one keeps the chart.
    fsys::create_directories("mods/data/tea-time");
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before loadJson() reads it.
    std::ofstream("mods/data/tea-time/tea-time-hard.json") << R"({"song": {"song": "Tea Time Hard", "bpm": 100,
        "notes": [], "events": [], "player1": "bf", "player2": "dad"}})";
    PlayState::storyDifficulty = 2;
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    again->loadJson("Tea Time");
    keys.frames(2);
    auto* hard = dynamic_cast<ChartingState*>(keys.world.game->_state.get());
    ASSERT_TRUE(hard);
    EXPECT_EQ(hard->_song->song, "Tea Time Hard");

    // Older messages are dropped so that the path searched for below can come only from this load.
    // It ends in "-hard" because the difficulty is still index 2.
    playtest::traces().clear();
    rt::Ref<Song> kept = PlayState::SONG;
    hard->loadJson("No Such Song");
    keys.frames(2);
    EXPECT_EQ(keys.world.game->_state.get(), hard);
    // A failed load must leave both the state and the song in place, so work in the editor isn't
    // lost to a mistyped name.
    EXPECT_EQ(PlayState::SONG.get(), kept.get());
    bool named = false;
    for (const std::string& line : playtest::traces()) named |= line.find("data/no-such-song/no-such-song-hard.json") != std::string::npos;
    EXPECT_TRUE(named) << "the missing file is named";
}

// ---------------------------------------------------------------- waveform

class ChartWaveformTest : public ChartSavingTest {
protected:
    // A buffer of `frames` stereo frames of silence at `rate`.
    static rt::Ref<platform::audio::AudioBuffer> silence(size_t frames, int rate = 44100) {
        auto buffer = rt::make<platform::audio::AudioBuffer>();
        buffer->sampleRate = rate;
        buffer->channels = 2;
        // Four bytes a frame: two channels of 16-bit samples.
        buffer->data.assign(frames * 4, 0);
        return buffer;
    }
    // Writes the first channel's sample, low byte first, and leaves the second silent. The value
    // is given as raw bits, so 0x8000 stands for the lowest negative sample.
    static void put(platform::audio::AudioBuffer& buffer, size_t frame, uint16_t value) {
        buffer.data[frame * 4] = value & 0xFF;
        buffer.data[frame * 4 + 1] = value >> 8;
    }
    void show(const rt::Ref<platform::audio::AudioBuffer>& buffer) {
        editor->waveformEnabled = rt::make<PxUICheckBox>();
        editor->waveformEnabled->set_checked(true);
        editor->waveformUseInstrumental = rt::make<PxUICheckBox>();
        editor->waveformUseInstrumental->set_checked(true);
        // Slot 0 holds the instrumental and slot 1 the vocals. The box set above selects slot 0,
        // so the prepared buffer is the one that gets drawn.
        editor->audioBuffers->set(0, rt::Dynamic(buffer));
        editor->updateWaveform();
    }
    uint32_t at(int x, int y) const { return editor->waveformSprite->get_pixels()->getPixel32(x, y); }
    static constexpr uint32_t kBlue = 0xFF0000FF;
};

TEST_F(ChartWaveformTest, RowsStartAtTheSectionsSampleAndSpanTheSamplesOfTheRow) {
    open(chart("Test", 2));
    editor->changeSection(1);
    // The first sample of section 1: 1600 ms times 44.0875 samples a ms is 70540, scaled to 48000
    // Hz is 76778.2, and cut down to 76778.
    const size_t start = size_t(std::trunc(1600 * 44.0875 * 48000 / 44100.0));
    struct Case {
        size_t frame;
        bool shows;
    } cases[] = {{start, true}, {start - 1, false}};
    // A single peak sits on the first sample and then just before it. A start that is off by one
    // sample fails one of the two cases.
    for (const Case& c : cases) {
        auto buffer = silence(start + 200000, 48000);
        put(*buffer, c.frame, 0x7FFF);
        show(buffer);
        EXPECT_EQ(at(200, 0) == kBlue, c.shows) << c.frame - start;
        EXPECT_NE(at(150, 0), kBlue) << "nothing left of the centre for a positive peak";
    }
    auto buffer = silence(start + 200000, 48000);
    // Times the 320 pixels of the picture, this gives a bar 159.998 wide going left from the
    // centre at 160. It covers the pixels 0 to 158.
    put(*buffer, start, 0x8000);  // (32768 - 65535) / 65535: just short of half scale
    show(buffer);
    EXPECT_EQ(at(0, 0), kBlue) << "full scale reaches the left edge";
    EXPECT_EQ(at(158, 0), kBlue);
    EXPECT_NE(at(159, 0), kBlue) << "159.998 pixels wide, not 160";
    EXPECT_EQ(editor->waveformSprite->get_pixels()->width(), 320);
    EXPECT_EQ(editor->waveformSprite->get_pixels()->height(), 1280);

    editor->waveformEnabled->set_checked(false);
    editor->updateWaveform();
    EXPECT_EQ(at(0, 0), 0x00FFFFFFu) << "unchecked clears the picture";
}

TEST_F(ChartWaveformTest, RowSpacingFollowsTheSectionLengthAndTheZoom) {
    open(chart("Test"));
    // A peak every 1000 frames: which rows light shows how many frames a
    // row spans.
    auto buffer = silence(200000);
    for (size_t f = 0; f < 200000; f += 1000) put(*buffer, f, 0x4000);
    auto picture = [&] {
        show(buffer);
        std::vector<uint32_t> column;
        for (int y = 0; y < editor->waveformSprite->get_pixels()->height(); ++y) column.push_back(at(200, y));
        return column;
    };
    const std::vector<uint32_t> sixteen = picture();
    // Zero and no value at all are separate cases in the section, and both must draw the same
    // picture as 16.
    for (std::optional<int32_t> length : {std::optional<int32_t>(0), std::optional<int32_t>()}) {
        editor->_song->section(0)->lengthInSteps = length;
        EXPECT_EQ(picture(), sixteen) << "an absent or empty length counts as 16 steps";
    }
    editor->_song->section(0)->lengthInSteps = 8;
    EXPECT_NE(picture(), sixteen);

    editor->_song->section(0)->lengthInSteps = 16;
    editor->curZoom = 7;
    // Index 7 is the factor 24. The grid is 1280 pixels high at factor 1, so it grows to 24 * 1280
    // = 30720.
    editor->updateZoom();
    ASSERT_EQ(editor->gridBG->height, 30720);
    // At this zoom a row spans only a few samples, so peaks 1000 apart would leave most rows dark.
    // With one in each frame, a dark last row can only mean that drawing stopped early.
    for (size_t f = 0; f < 200000; ++f) put(*buffer, f, 0x4000);
    show(buffer);
    EXPECT_EQ(at(200, 30719), kBlue) << "zoom 24 fills the grid to its last row";
}

TEST_F(ChartWaveformTest, TracksAreDecodedFromTheModsFolderAndMonoStaysMono) {
    fsys::create_directories("mods/songs/wave");
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t(12000 * std::sin(double(i) * 0.05));
    const std::vector<uint8_t> ogg = platform::ogg::encode(tone.data(), tone.size(), 1, 22050);
    // The track must be on disk before the editor opens, because it is decoded then. The folder is
    // the song's name in lower case.
    platform::files::writeAtomic("mods/songs/wave/Voices.ogg", ogg.data(), ogg.size());
    open(chart("Wave"));
    EXPECT_TRUE(editor->audioBuffers->get(0).isNull()) << "no instrumental anywhere";
    auto* voices = dynamic_cast<platform::audio::AudioBuffer*>(editor->audioBuffers->get(1).asObject());
    ASSERT_TRUE(voices) << "the vocals load without an instrumental";
    EXPECT_EQ(voices->sampleRate, 22050);
    EXPECT_EQ(voices->channels, 1);
    // One channel of 16-bit samples: the decoder adds no second channel to a mono track.
    EXPECT_EQ(voices->data.size(), tone.size() * 2) << "2 bytes a frame";

    // Read with the 4-byte stride all the same: the picture is squeezed.
    editor->waveformEnabled = rt::make<PxUICheckBox>();
    editor->waveformEnabled->set_checked(true);
    editor->updateWaveform();
    int lit = 0;
    for (int y = 0; y < 1280; ++y) lit += at(200, y) == kBlue;
    // The track lasts one second and the stride skips every other sample, so the data runs out
    // before the picture does: some rows light, but not all.
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, 1280);

    // The vocals decoded earlier are still in slot 1. The load has to empty it, or the old track
    // would go on being shown under the new name.
    editor->currentSongName = "../../escape";
    editor->loadAudioBuffer();
    EXPECT_TRUE(editor->audioBuffers->get(1).isNull()) << "a song key leaving the game folders reads no track";
}

} // namespace chart_saving_test
