// What a mod does wrong must not stop the game: a script's huge text border,
// health set to not-a-number, charts whose tempo can never move the clock,
// and broken mod files, each named in a trace while play goes on.
#include "ScriptPlayFixture.h"
#include "SongScreen.h"
#include "WeekFolder.h"

#include "runtime/Json.h"
#include "runtime/Num.h"
#include "source/Character.h"
#include "source/Conductor.h"
#include "source/ModchartText.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/WeekData.h"
#include "source/WiggleEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ModFaults = playtest::ScriptPlayTest;

TEST_F(ModFaults, AHugeTextBorderIsBakedAtOnceAndPlayGoesOn) {
    exec("makeLuaText('t', 'A border past the screen', 0, 10, 10); addLuaText('t')");
    // Holding a reference lets the loop look at the same text object after each script call.
    rt::Ref<ModchartText> text(s->modchartTexts->get(rt::Dynamic("t")).as<ModchartText>());
    ASSERT_TRUE(text);
    // These are Lua expressions, worked out by the script. 2^31 is 2147483648, one more than a
    // signed 32-bit integer holds, and -2^31 is the lowest value that fits; 1e9 fits but is far
    // larger than the screen.
    for (const char* size : {"1e9", "2^31", "-2^31"}) {
        SCOPED_TRACE(size);
        const double before = Conductor::songPosition;
        exec(std::string("setTextBorder('t', ") + size + ", 'FF0000'); setTextColor('t', 'FFFFFF')");
        frames(3);
        // Asks for the picture directly, so the check below does not depend on whether the frames
        // above already drew the text with its new border.
        text->regenGraphic();
        // The position is taken anew for each size, so every border has to let the song clock move
        // on by itself.
        EXPECT_GT(Conductor::songPosition, before);
        ASSERT_TRUE(text->graphic && text->graphic->bitmap);
    }
}

TEST_F(ModFaults, NotANumberLeavesHealthAsItWasWithATrace) {
    // Four routes to the same field: the two health functions, the property by name, and the
    // property through the class's instance. In Lua 0/0 gives not-a-number without raising an
    // error.
    const char* writes[] = {"setHealth(0/0)", "addHealth(0/0)", "setProperty('health', 0/0)",
                            "setPropertyFromClass('PlayState', 'instance.health', 0/0)"};
    for (const char* code : writes) {
        SCOPED_TRACE(code);
        s->set_health(1.25);
        // Cleared on each round, so a trace left by an earlier route cannot satisfy the check for
        // this one.
        playtest::traces().clear();
        exec(code);
        EXPECT_EQ(s->health, 1.25);
        EXPECT_TRUE(playtest::PlayWorld::traced("Health not changed to NaN; it stays 1.25"));
        // Frames run after the refused write as well, because the frame is where health is
        // clamped; the value and the player have to come through that unharmed.
        frames(2);
        EXPECT_EQ(s->health, 1.25);
        EXPECT_FALSE(s->isDead);
    }
    // Numbers still go in as written, unclamped until the frame.
    exec("setProperty('health', 5)");
    // Read before another frame runs, while the 5 is still as the script wrote it.
    EXPECT_EQ(s->health, 5);
}

// Scripts drive a shader's uniforms by name, as they reach any field.
TEST_F(ModFaults, AShaderParametersValueIsReadAndWrittenByName) {
    // The value is a list even for a single number, so its Lua length is 1 and its element is at
    // index 1, not 0.
    EXPECT_EQ(eval("#getProperty('wiggleShit.shader.uTime.value')"), rt::Dynamic(1));
    EXPECT_EQ(eval("getProperty('wiggleShit.shader.uTime.value')[1]"), rt::Dynamic(0.0));
    exec("setProperty('wiggleShit.shader.uTime.value', {2.5})");
    // The value may be null, so this has to hold before it is dereferenced.
    ASSERT_TRUE(s->wiggleShit->shader->uTime->value);
    EXPECT_EQ(*s->wiggleShit->shader->uTime->value, std::vector<double>{2.5});
    // The effect adds the elapsed time to what the script wrote, 2.5 + 0.5 = 3.0, so the script's
    // value is the one the shader goes on from.
    s->wiggleShit->update(0.5);
    EXPECT_EQ(eval("getProperty('wiggleShit.shader.uTime.value')[1]"), rt::Dynamic(3.0));
    // The integer pattern number, and a parameter never written (nil).
    exec("setProperty('wiggleShit.shader.effectType.value', {2})");
    // This parameter holds integers, so the Lua number 2 has to arrive as an int and not as a
    // double.
    EXPECT_EQ(*s->wiggleShit->shader->effectType->value, std::vector<int>{2});
    EXPECT_EQ(eval("getProperty('wiggleShit.shader.uSpeed.value') == nil"), rt::Dynamic(true));
}

// A section's change to a tempo the clock cannot run at is passed over, once
// traced when the tempo map is read, and the song goes on at its tempo.
using TempoChanges = playtest::SongScreenTest;

TEST_F(TempoChanges, AChangeToNoUsableTempoIsIgnoredWithATrace) {
    // Zero, a negative number, and a positive one too small to time a beat by: a test for above
    // zero alone would let the last one through.
    for (double bpm : {0.0, -120.0, 1e-300}) {
        SCOPED_TRACE(bpm);
        playtest::traces().clear();
        play({{}, {.changeBPMTo = 180}});
        // The chart starts with a usable change to 180, and only the number is replaced
        // afterwards. The map is then read again, so the section still asks for a change but has
        // no usable tempo for it.
        s->SONG->section(1)->bpm = bpm;
        Conductor::mapBPMChanges(PlayState::SONG);
        // The number is formatted with the runtime's own function so that the expected text
        // matches the trace for values such as 1e-300.
        EXPECT_TRUE(playtest::PlayWorld::traced("The section at index 1 changes the tempo to " + rt::numberToString(bpm) +
                                                "; the change is ignored"));
        EXPECT_TRUE(Conductor::bpmChangeMap.empty());
        // Four beats of four steps bring the song to the section at index 1. Calling beatHit there
        // checks the second place where the tempo could change, apart from the tempo map.
        s->curBeat = 4;
        s->curStep = 16;
        s->beatHit();
        // The tempo from before the section is kept, neither the refused number nor the 180 the
        // chart was built with.
        EXPECT_EQ(Conductor::bpm, 120);
        const double before = Conductor::songPosition;
        world.frame(17);
        world.frame(17);
        EXPECT_GT(Conductor::songPosition, before);
    }
}

// Broken files a mod may hold, each read the way the game reads it: the
// trace (or the error the caller traces) names the file and the fault, and
// what can still be used is.
class BrokenModFiles : public ::testing::Test {
protected:
    // The week lists are static and outlive a test, so they are emptied here and again in
    // TearDown; weeks from another test would otherwise still be loaded.
    void SetUp() override {
        world.setUp();
        game.emplace("tamblo_broken_mod_files");
        WeekData::weeksList.clear();
        WeekData::weeksLoaded->clear();
    }
    void TearDown() override {
        WeekData::weeksList.clear();
        WeekData::weeksLoaded->clear();
        // The world goes before the folder, so the game's files are still there while the play
        // screen is taken down.
        world.tearDown();
        game.reset();
    }
    static void write(const std::string& path, const std::string& text) {
        contenttest::WeekFolder::writeText(path, text);
    }
    // The error a chart read raises, or "" when it loads.
    static std::string chartError(const std::string& song) {
        // The song name serves as both folder and file, so "prose" reads data/prose/prose.json. A
        // chart that loads gives an empty text, which contains none of the expected messages, so a
        // missing error fails the case.
        try {
            Song::loadFromJson(song, song);
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    playtest::PlayWorld world;
    std::optional<contenttest::WeekFolder> game;
};

TEST_F(BrokenModFiles, EachIsNamedWithItsFaultAndPlayGoesOn) {
    const std::string chartOf = R"({"song": {"song": "S", "needsVoices": false, "notes": []}})";
    // Puts further keys after the notes, so the text passed in has to begin with a comma: `,
    // "bpm": 0` gives a song object ending in `"notes": [], "bpm": 0`.
    auto chart = [&](const std::string& extra) {
        return R"({"song": {"song": "S", "needsVoices": false, "notes": [])" + extra + "}}";
    };
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files; // path, text
        // Reads the files as the game does; what it returns (an error the
        // caller traces, a count) is checked with the traces.
        std::function<std::string()> read;
        // Each entry has to occur inside a trace or inside the text `read` returned, so a part of
        // the message is enough.
        std::vector<std::string> expected;
    };
    const std::string noRow = R"(; left out)";
    const Case cases[] = {
        {"a week whose keys have the wrong kinds",
         {{"mods/weeks/kinds.json",
           R"({"songs": "Tutorial", "weekName": 5, "hideFreeplay": "no", "startUnlocked": true})"}},
         [] {
             WeekData::reloadWeekFiles(false);
             // A week with wrong kinds is still loaded: the bad keys are dropped one by one, which
             // leaves the name empty rather than 5.
             auto* week = WeekData::weeksLoaded->get(rt::Dynamic("kinds")).as<WeekData>();
             return week ? "name \"" + week->weekName + "\"" : std::string("no week");
         },
         {R"(The week file mods/weeks/kinds.json: "songs" should be a list, not a text; left out)",
          R"(The week file mods/weeks/kinds.json: "weekName" should be a text, not a number; left out)",
          R"(The week file mods/weeks/kinds.json: "hideFreeplay" should be true or false, not a text; left out)",
          R"(name "")"}},
        {"a week with song rows that name no song",
         {{"mods/weeks/rows.json",
           R"({"songs": [[-42, "dad", [1, 2, 3]], ["Tutorial", "dad", [1, 2, 3]], 7, [""]],
               "startUnlocked": true})"}},
         [] {
             // Messages count songs from 1. Song 1 has a number for its name, song 3 is no list
             // and song 4 has an empty name, so only the second row, "Tutorial", remains.
             WeekData::reloadWeekFiles(false);
             auto* week = WeekData::weeksLoaded->get(rt::Dynamic("rows")).as<WeekData>();
             return week && week->songs ? std::to_string(week->songs->length()) + " song left"
                                        : std::string("no week");
         },
         {"The week file mods/weeks/rows.json: song 1 is no [name, icon, colour] row with a song name" + noRow,
          "The week file mods/weeks/rows.json: song 3 is no [name, icon, colour] row with a song name" + noRow,
          "The week file mods/weeks/rows.json: song 4 is no [name, icon, colour] row with a song name" + noRow,
          "1 song left"}},
        {"a chart without notes",
         {{"mods/data/no-notes/no-notes.json", R"({"song": {"song": "No Notes", "bpm": 100}})"}},
         [] {
             // The missing list becomes an empty one, so the length can be read and is 0.
             rt::Ref<Song> song = Song::loadFromJson("no-notes", "no-notes");
             return std::to_string(song->notes->length()) + " sections";
         },
         {R"(data/no-notes/no-notes.json: the chart has no "notes" list; it plays without notes)", "0 sections"}},
        {"a chart that is not JSON",
         {{"mods/data/prose/prose.json", "These are not the notes you are looking for."}},
         [] { return chartError("prose"); },
         {"data/prose/prose.json: Invalid JSON at line 1, column 1: Invalid value"}},
        {"a chart at tempo 0",
         {{"mods/data/still/still.json", chart(R"(, "bpm": 0)")}},
         [] { return chartError("still"); },
         {R"(Could not load the chart "data/still/still.json": its tempo 0 is no tempo a song can play at)"}},
        {"a chart at a vanishing tempo",
         {{"mods/data/crawl/crawl.json", chart(R"(, "bpm": 1e-300)")}},
         [] { return chartError("crawl"); },
         {R"(Could not load the chart "data/crawl/crawl.json": its tempo 1e-300 is no tempo)"}},
        {"a chart at a negative tempo",
         {{"mods/data/back/back.json", chart(R"(, "bpm": -120)")}},
         [] { return chartError("back"); },
         {R"(Could not load the chart "data/back/back.json": its tempo -120 is no tempo)"}},
        {"a chart without a tempo",
         {{"mods/data/untimed/untimed.json", chartOf}},
         [] { return chartError("untimed"); },
         {R"(Could not load the chart "data/untimed/untimed.json": its tempo 0 is no tempo)"}},
        {"a character whose image is missing",
         {{"mods/characters/faceless.json", R"({"image": "characters/nowhere", "animations": []})"}},
         [] {
             // The character keeps the name it was asked for although its picture was not found.
             auto c = rt::make<Character>(0, 0, "faceless");
             return c->curCharacter;
         },
         {R"(Character "faceless": no picture "images/characters/nowhere.png" with its atlas)", "faceless"}},
        {"a mods list naming a folder that is not there",
         {{"modsList.txt", "ghost|1\n"}},
         [] { return std::to_string(WeekData::weekDirectories().size()) + " folders"; },
         {R"(modsList.txt: "ghost|1" names no folder "mods/ghost"; passed over)", "2 folders"}},
        {"a mods list line without \"|\"",
         {{"mods/real/pack.json", "{}"}, {"modsList.txt", "\nreal\n"}},
         [] { return std::to_string(WeekData::weekDirectories().size()) + " folders"; },
         {R"(modsList.txt: "real" has no "|1" or "|0" after the folder)", "3 folders"}},
    };
    // All cases share one game folder and their files stay there, so the week and chart names
    // differ from case to case. The two mods list cases write the same modsList.txt, one after the
    // other.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [path, text] : c.files) write(path, text);
        // Cleared just before the read, so that a match comes from this case's files.
        playtest::traces().clear();
        const std::string result = c.read();
        for (const std::string& line : c.expected) {
            const bool said = playtest::PlayWorld::traced(line) || result.find(line) != std::string::npos;
            EXPECT_TRUE(said) << "expected: " << line << "\nread: " << result << "\ntraces:\n"
                              << [] {
                                     // Gathers every trace into the failure message; it runs only
                                     // when the expectation fails.
                                     std::string all;
                                     for (const std::string& t : playtest::traces()) all += t + "\n";
                                     return all;
                                 }();
        }
    }
    // The last case's list would otherwise still be in force for the stage checks below.
    std::filesystem::remove("modsList.txt");

    // A stage the game does not build and no file describes: the play screen
    // opens on the defaults, and says why it is bare.
    playtest::traces().clear();
    // The play screen takes its chart from this static, so it has to be set before the screen is
    // opened.
    PlayState::SONG = playtest::PlayWorld::chart("Tutorial", std::string("nowhere"));
    rt::Ref<PlayState> s = world.play();
    // The game has to be showing the very screen that was opened, not one it switched to because
    // of the missing stage.
    EXPECT_EQ(world.game->_state.get(), s.get());
    EXPECT_TRUE(playtest::PlayWorld::traced(
        R"(Stage "nowhere": there is no stage file "stages/nowhere.json" in the mods or the assets)"));
    // The built-in stages need no file and say nothing.
    playtest::traces().clear();
    PlayState::SONG = playtest::PlayWorld::chart("Tutorial", std::string("stage"));
    world.play();
    // The earlier stage's trace was cleared above, so this speaks for the built-in stage alone.
    EXPECT_FALSE(playtest::PlayWorld::traced("there is no stage file"));
}

} // namespace
