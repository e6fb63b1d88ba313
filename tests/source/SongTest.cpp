/*
 * Checks how chart JSON becomes Song and Section records, and how those records go back to text.
 * The file tests write charts into the folders of a test game tree and load them with
 * Song::loadFromJson, which covers lookup, cutting, parsing, upgrading and errors. The others
 * parse text directly or build records in code, then reach them through reflection.
 * Paths::currentModDirectory is shared state that changes which file a load finds, so it is set
 * only after the plain lookups have been checked.
 */
#include "source/Song.h"

#include "ChartFolder.h"

#include "runtime/Json.h"
#include "runtime/Reflect.h"
#include "source/Paths.h"
#include "source/Section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using contenttest::ChartFolderTest;

// validScore is false so that a loader which merely copied it would be noticed. The keys for
// stage, arrow skin, splash skin and the section's bpm are left out for the tests of absent keys.
const std::string kChart = R"({"song": {"song": "My Song", "bpm": 120, "speed": 2.5, "needsVoices": false,
  "player1": "bf", "player2": "dad", "gfVersion": "gf", "events": [], "validScore": false,
  "notes": [{"sectionNotes": [[0, 1, 0]], "lengthInSteps": 16, "mustHitSection": true}]}})";

// The song's name says which file was loaded. It is pasted in as it stands, so it must not need
// JSON escapes.
std::string chartNamed(const std::string& name) {
    return R"({"song": {"song": ")" + name + R"(", "bpm": 100, "events": [], "notes": []}})";
}

// Turns nested lists into one line of JSON, so a whole tree can be compared with a literal at
// once.
std::string rows(const rt::Ref<rt::Array>& list) { return rt::Json::stringify(rt::Dynamic(list)); }

using SongFiles = ChartFolderTest;

// Files are added from the weakest place to the strongest and none is taken away, so each load has
// to prefer the newcomer over the charts already there.
TEST_F(SongFiles, ChartNameAndLookupOrder) {
    // "My Song" at Hard: folder and file name are song keys, the difficulty
    // suffix joined to the chart name by the caller.
    writeText("assets/data/my-song/my-song-hard.json", chartNamed("from assets"));
    // The file's own name comes from the first argument and its folder from the second: "My
    // Song-hard" becomes my-song-hard and "My Song" becomes my-song.
    EXPECT_EQ(Song::loadFromJson("My Song-hard", "My Song")->song, "from assets");

    writeText("mods/data/my-song/my-song-hard.json", chartNamed("from mods"));
    EXPECT_EQ(Song::loadFromJson("My Song-hard", "My Song")->song, "from mods");

    writeText("mods/mymod/data/my-song/my-song-hard.json", chartNamed("from the mod"));
    // With this mod current, its folder wins over mods/data, which still holds a chart of the same
    // name.
    Paths::currentModDirectory = "mymod";
    EXPECT_EQ(Song::loadFromJson("My Song-hard", "My Song")->song, "from the mod");

    // Sub-folders are names like any other.
    writeText("assets/data/pack/tune/tune.json", chartNamed("in a pack"));
    // The slash survives as a folder separator. The mod is still current, and as it has no such
    // chart the lookup goes on to assets.
    EXPECT_EQ(Song::loadFromJson("tune", "pack/tune")->song, "in a pack");
}

TEST_F(SongFiles, TextAfterTheRootObjectIsCutOff) {
    // The bare chart, trailing blanks, trailing junk, and blanks before with a word after: all
    // must load as the same song.
    const std::string cases[] = {kChart, kChart + "\n\n  \n", kChart + "\r\nxyz junk", "\n  " + kChart + "\tend"};
    for (const std::string& text : cases) {
        writeText("assets/data/s/s.json", text);
        rt::Ref<Song> song = Song::loadFromJson("s", "s");
        ASSERT_TRUE(song) << text;
        EXPECT_EQ(song->song, "My Song");
        EXPECT_EQ(song->speed, 2.5);
    }
    // A stray brace is kept, and makes bad JSON.
    writeText("assets/data/s/s.json", kChart + "}");
    // The extra brace counts as part of the text, so the cut cannot remove it and the parser meets
    // it after the root object.
    EXPECT_THROW(Song::loadFromJson("s", "s"), rt::JsonError);
    // A fault is placed in the text as cut: blank lines before the root
    // are not counted, and escapes before the fault do not move it.
    const std::pair<std::string, std::string> faults[] = {
        {"\n\n  {\"song\": {\"notes\": [}}\n junk", "line 1, column 21"},
        {"\n{\"song\": {\"song\": \"a\\nb\\u00e9\",\n\"notes\": [}}", "line 2, column 11"},
        {"{\"song\": {\"song\": \"ab\",\n\n\"bpm\": 1x}}", "line 3, column 9"},
    };
    for (const auto& [text, where] : faults) {
        writeText("assets/data/s/s.json", text);
        try {
            Song::loadFromJson("s", "s");
            ADD_FAILURE() << text << " loaded";
        } catch (const rt::JsonError& e) {
            // rfind at position 0 demands that the message begins with the file and the place. The
            // file is named without its assets or mods folder.
            EXPECT_EQ(std::string(e.what()).rfind("data/s/s.json: Invalid JSON at " + where + ":", 0), 0u) << e.what();
        }
    }
}

TEST_F(SongFiles, ValidScoreIsAlwaysTrue) {
    writeText("assets/data/s/s.json", kChart);
    // The chart's text says false. Both ways in, from a file and from text, must overrule it.
    EXPECT_TRUE(Song::loadFromJson("s", "s")->validScore);
    EXPECT_TRUE(Song::parseJSONshit(kChart)->validScore);
}

TEST_F(SongFiles, RecordFieldsAndAbsentKeys) {
    writeText("assets/data/s/s.json", kChart);
    rt::Ref<Song> song = Song::loadFromJson("s", "s");
    EXPECT_EQ(song->bpm, 120);
    EXPECT_FALSE(song->needsVoices);
    EXPECT_EQ(song->player1, "bf");
    EXPECT_EQ(song->gfVersion, "gf");
    // An absent key stays distinct from an empty string: here there is no value, while the second
    // chart below has "" and keeps it.
    EXPECT_EQ(song->arrowSkin, std::nullopt);
    EXPECT_EQ(song->splashSkin, std::nullopt);
    EXPECT_EQ(song->stage, std::nullopt);
    ASSERT_EQ(song->notes->length(), 1);
    rt::Ref<Section> section = song->section(0);
    ASSERT_TRUE(section);
    EXPECT_EQ(section->lengthInSteps, 16);
    EXPECT_TRUE(section->mustHitSection);
    // The song's own 120 is not copied down: a section without a tempo has none.
    EXPECT_EQ(section->bpm, std::nullopt);
    EXPECT_EQ(rows(section->sectionNotes), "[[0,1,0]]");
    // An index past the last section gives null and does not throw.
    EXPECT_FALSE(song->section(1));

    // Present keys, null counted as absent, missing section keys.
    rt::Ref<Song> other = Song::parseJSONshit(
        R"({"song": {"arrowSkin": "", "splashSkin": "splashy", "stage": null, "notes": [{}, 7]}})");
    EXPECT_EQ(other->arrowSkin, "");
    EXPECT_EQ(other->splashSkin, "splashy");
    EXPECT_EQ(other->stage, std::nullopt);
    ASSERT_EQ(other->notes->length(), 2);
    // The second entry is the number 7, not an object, and still yields a section, with the same
    // empty fields as {}.
    for (int32_t i : {0, 1}) {
        rt::Ref<Section> s = other->section(i);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->lengthInSteps, std::nullopt);
        EXPECT_FALSE(s->mustHitSection);
        // The list is there but empty, so callers can walk the rows without testing for null.
        EXPECT_EQ(s->sectionNotes->length(), 0);
    }
}

TEST_F(SongFiles, OlderLayoutIsUpgraded) {
    // Two things mark the older layout: "player3" stands where "gfVersion" is expected, and events
    // are rows in lane -1 because there is no "events" list.
    writeText("assets/data/old/old.json", R"({"song": {"song": "Old", "bpm": 100, "player3": "gf", "notes": [
        {"sectionNotes": [[10, 0, 0]]},
        {"sectionNotes": [[900, 2, 0], [1000, -1, "Hey!", "BF", "0.6"], [1100, -1, "Flash", "", ""], [1200, 3, 0]]}]}})");
    rt::Ref<Song> song = Song::loadFromJson("old", "old");
    EXPECT_EQ(song->gfVersion, "gf");
    EXPECT_EQ(song->player3, std::nullopt);
    // The row [1000, -1, "Hey!", "BF", "0.6"] becomes its time followed by a list holding the name
    // and two values.
    EXPECT_EQ(rows(song->events), R"([[1000,[["Hey!","BF","0.6"]]],[1100,[["Flash","",""]]]])");
    EXPECT_EQ(rows(song->section(0)->sectionNotes), "[[10,0,0]]");
    // The two event rows were neighbours, so a loop that stepped on after removing one would have
    // left the second behind.
    EXPECT_EQ(rows(song->section(1)->sectionNotes), "[[900,2,0],[1200,3,0]]");

    // With "events" present, lane -1 rows stay, and a chart naming its
    // companion keeps "player3".
    rt::Ref<Song> current = Song::parseJSONshit(R"({"song": {"player3": "gf-old", "gfVersion": "gf", "events": [],
        "notes": [{"sectionNotes": [[1000, -1, "Hey!", "BF", "0.6"]]}]}})");
    // The upgrade is called by hand on a parsed record, to show that it leaves a chart in the
    // current layout as it was.
    Song::onLoadJson(current);
    EXPECT_EQ(current->player3, "gf-old");
    EXPECT_EQ(current->events->length(), 0);
    EXPECT_EQ(current->section(0)->sectionNotes->length(), 1);
}

TEST_F(SongFiles, FailuresNameTheFile) {
    // Missing, without a chart record, or named outside the game folders:
    // one error, naming the file.
    writeText("assets/data/nosong/nosong.json", R"({"notes": []})");
    writeText("assets/data/array/array.json", R"({"song": [{"notes": []}]})");
    // This chart is valid and really exists, so the load below must fail because of its path and
    // not its content.
    writeText("secret/x.json", kChart);
    writeText(outside() / "x.json", kChart);
    struct Case {
        std::string chart, folder, file;
    } cases[] = {
        {"missing", "missing", "data/missing/missing.json"},
        {"nosong", "nosong", "data/nosong/nosong.json"},
        {"array", "array", "data/array/array.json"},
        {"x", "../../secret", "data/../../secret/x.json"},
        {"../../../x", "..", "data/../../../../x.json"},
    };
    for (const Case& c : cases) {
        try {
            Song::loadFromJson(c.chart, c.folder);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const rt::JsonError& e) {
            // None of these charts has a syntax fault, so a JSON error here is the wrong kind.
            // What is wanted is the general error that names the file.
            ADD_FAILURE() << e.what();
        } catch (const rt::Error& e) {
            EXPECT_NE(std::string(e.what()).find("Could not load the chart \"" + c.file + "\""), std::string::npos)
                << e.what();
        }
    }
    EXPECT_TRUE(traced("refused \"data/../../secret/x.json\""));

    writeText("assets/data/bad/bad.json", "{\"song\": {\"notes\": [}}");
    try {
        Song::loadFromJson("bad", "bad");
        ADD_FAILURE() << "bad JSON loaded";
    } catch (const rt::JsonError& e) {
        // Broken syntax, in contrast, keeps its own error type and its position, with the file put
        // in front.
        EXPECT_EQ(std::string(e.what()).rfind("data/bad/bad.json: Invalid JSON at line 1", 0), 0u) << e.what();
    }
    // Well-formed JSON without a "song" key is refused in the plain parse as well, where there is
    // no file to name.
    EXPECT_THROW(Song::parseJSONshit("{}"), rt::Error);
}

TEST(Song, MadeInCodeAndReachedByName) {
    auto song = rt::make<Song>("Test", nullptr, 150);
    // Null notes are replaced by an empty list, whereas events, checked below, stay null.
    EXPECT_EQ(song->notes->length(), 0);
    EXPECT_TRUE(song->needsVoices);
    EXPECT_EQ(song->speed, 1);
    EXPECT_EQ(song->player1, "bf");
    EXPECT_EQ(song->player2, "dad");
    EXPECT_EQ(song->player3, "gf");
    EXPECT_EQ(song->gfVersion, "gf");
    EXPECT_EQ(song->events, nullptr);
    EXPECT_FALSE(song->validScore);

    const rt::ClassInfo* sectionClass = rt::findClass("Section");
    ASSERT_NE(sectionClass, nullptr);
    // The constructor's argument goes in through the class lookup, as a script would pass it.
    // Without one the length is 16.
    const rt::Dynamic length[] = {rt::Dynamic(32)};
    rt::Ref<rt::Object> made = sectionClass->create(length);
    auto* section = dynamic_cast<Section*>(made.get());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->lengthInSteps, 32);
    // A section made in code starts with mustHitSection true, unlike one read from a chart that
    // lacks the key.
    EXPECT_TRUE(section->mustHitSection);
    EXPECT_FALSE(section->gfSection);
    EXPECT_EQ(rt::make<Section>()->lengthInSteps, 16);

    // Scripts and the editor work by name: absent reads null, writes land.
    song->notes->push(rt::Dynamic(made));
    // Wraps the same song, so a write made by name shows up in the typed field straight away.
    rt::Dynamic value(song);
    EXPECT_TRUE(rt::getProperty(value, "stage").isNull());
    EXPECT_TRUE(rt::setProperty(value, "stage", rt::Dynamic(std::string("school"))));
    EXPECT_EQ(song->stage, "school");
    rt::Dynamic first = rt::getProperty(value, "notes").asArray()->get(0);
    EXPECT_EQ(rt::getProperty(first, "lengthInSteps").asInt(), 32);
    EXPECT_TRUE(rt::setProperty(first, "lengthInSteps", rt::Dynamic()));
    // Writing null to an optional field empties it. section still points at the object in the
    // song's list, so the change is visible here.
    EXPECT_EQ(section->lengthInSteps, std::nullopt);
    EXPECT_EQ(rt::findClass("Song")->find("loadFromJson")->kind, rt::MemberKind::StaticMethod);
}

TEST(Song, WrittenRecordsReadBack) {
    // What the chart editor writes ({"song": record} through the JSON
    // writer) reads back the same, absent keys included.
    rt::Ref<Song> song = Song::parseJSONshit(R"({"song": {"song": "Round", "bpm": 150, "speed": 1.5,
        "splashSkin": "s", "events": [[500, [["Hey!", "", ""]]]],
        "notes": [{"sectionNotes": [[0, 4, 100, "Alt Animation"]], "lengthInSteps": 12, "bpm": 180, "changeBPM": true}]}})");
    // The typed record goes straight into the writer under "song", with tabs for indentation, and
    // the result is fed to the same parser that made it.
    const std::string text = rt::Json::stringify(rt::newAnon({{"song", rt::Dynamic(song)}}), "\t");
    rt::Ref<Song> back = Song::parseJSONshit(text);
    // Comparing the written text covers every key in one go, nested sections and events included.
    EXPECT_EQ(rt::Json::stringify(rt::Dynamic(back)), rt::Json::stringify(rt::Dynamic(song)));
    EXPECT_EQ(back->arrowSkin, std::nullopt);
    EXPECT_EQ(back->splashSkin, "s");
    EXPECT_EQ(back->section(0)->bpm, 180);
    EXPECT_EQ(back->section(0)->lengthInSteps, 12);
}

// A section read from a chart is the record the reflected write of its
// fields makes, whether its values are of the fields' own kinds or need
// converting, with keys the section lacks and with nulls; its rows are the
// parsed list itself.
TEST(Song, SectionsReadAsTheReflectedWriteMakesThem) {
    // One value out of the ordinary in each, after fields of their own kinds.
    const char* const cases[] = {
        R"({"sectionNotes": [[0, 1, 0]], "lengthInSteps": 16, "typeOfSection": 0, "mustHitSection": true,
            "gfSection": false, "bpm": 155, "changeBPM": false, "altAnim": true})",
        R"({"mustHitSection": true, "bpm": 150.5})",
        R"({"mustHitSection": true, "bpm": -0.0})",
        R"({"mustHitSection": true, "bpm": null})",
        R"({"mustHitSection": true, "bpm": "120"})",
        R"({"mustHitSection": true, "lengthInSteps": 12.7})",
        R"({"mustHitSection": true, "lengthInSteps": null})",
        R"({"mustHitSection": true, "typeOfSection": true})",
        R"({"bpm": 120, "mustHitSection": 1})",
        R"({"bpm": 120, "altAnim": "yes"})",
        R"({"bpm": 120, "gfSection": null})",
        R"({"bpm": 120, "sectionNotes": {"a": 1}})",
        R"({"bpm": 120, "sectionNotes": null})",
        R"({"bpm": 120, "sectionBeats": 4, "sectionNotes": [[1, 2, 3]]})",
        R"({})",
    };
    for (const char* text : cases) {
        const rt::Dynamic parsed = rt::Json::parse(text);
        rt::Ref<Section> read = Section::fromJson(parsed);
        // Starts from an empty record, so a default such as the length of 16 cannot hide a field
        // that the write left alone.
        auto reflected = rt::make<Section>(rt::EmptyInit{});
        // Both records are filled from the one parsed value. No results are spelled out for odd
        // input such as "120" or 12.7; the two ways only have to agree.
        rt::setFields(reflected.get(), *parsed.asAnon());
        ASSERT_TRUE(read->sectionNotes) << text;
        // Compares addresses, not contents: the section must hold the parsed list itself. For a
        // missing key, a null or an object in its place, an empty list is expected.
        if (const rt::Dynamic* rows = parsed.asAnon()->getPtr("sectionNotes"); rows && rows->isArray())
            EXPECT_EQ(read->sectionNotes.get(), reflected->sectionNotes.get()) << text;
        else EXPECT_EQ(read->sectionNotes->length(), 0) << text;
        EXPECT_EQ(read->lengthInSteps, reflected->lengthInSteps) << text;
        EXPECT_EQ(read->typeOfSection, reflected->typeOfSection) << text;
        EXPECT_EQ(read->mustHitSection, reflected->mustHitSection) << text;
        EXPECT_EQ(read->gfSection, reflected->gfSection) << text;
        EXPECT_EQ(read->bpm, reflected->bpm) << text;
        // -0.0 and 0.0 compare equal, so the sign is checked separately, and only when there is a
        // value to read.
        EXPECT_EQ(read->bpm && std::signbit(*read->bpm), reflected->bpm && std::signbit(*reflected->bpm)) << text;
        EXPECT_EQ(read->changeBPM, reflected->changeBPM) << text;
        EXPECT_EQ(read->altAnim, reflected->altAnim) << text;
    }
}

} // namespace
