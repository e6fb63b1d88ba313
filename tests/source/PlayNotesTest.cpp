// The play screen's notes over the generated content: a chart turned into
// queued notes, row lists, event records and receptors; scroll-speed
// changes and bulk removal; broken chart rows; and the per-frame note pass
// (placement, down-scroll sustain corrections, clipping, automatic hits,
// removal and misses).
#include "PlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRect.h"
#include "source/Note.h"
#include "source/Section.h"
#include "source/StrumNote.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

using playtest::PlayTest;
using playtest::PlayWorld;
using playtest::ScriptTestHost;

// A chart record from the text of its "notes" list, at `bpm` and `speed`.
rt::Ref<Song> chartOf(const std::string& sections, double bpm = 120, double speed = 1,
                      const std::string& events = "[]") {
    return Song::parseJSONshit(R"({"song": {"song": "Test", "bpm": )" + std::to_string(bpm) +
                               R"(, "speed": )" + std::to_string(speed) +
                               R"(, "needsVoices": false, "player1": "bf", "player2": "dad", "events": )" + events +
                               R"(, "notes": )" + sections + "}}");
}

std::vector<Note*> queued(PlayState& s) {
    std::vector<Note*> out;
    for (const rt::Dynamic& v : s.unspawnNotes->items) out.push_back(dynamic_cast<Note*>(v.asObject()));
    return out;
}

rt::Ref<rt::Array> rowList(PlayState& s, int side, int32_t row) {
    auto* rows = dynamic_cast<rt::Map*>(s.noteRows->get(side).asObject());
    return rt::Ref<rt::Array>(rows ? dynamic_cast<rt::Array*>(rows->get(rt::Dynamic(row)).asObject()) : nullptr);
}

std::string anim(const Note* n) {
    return n->animation && n->animation->get_curAnim() ? n->animation->get_curAnim()->name : "";
}

class PlayNotes : public PlayTest {
protected:
    rt::Ref<PlayState> playChart(const rt::Ref<Song>& chart) {
        PlayState::SONG = chart;
        rt::Ref<PlayState> s = world.play(ScriptTestHost::holdCountdown);
        s->skipArrowStartTween = true;
        s->generateStaticArrows(0);
        s->generateStaticArrows(1);
        return s;
    }
    // Takes every queued note onto the screen, as spawning does.
    static void spawnAll(PlayState& s) {
        while (!s.unspawnNotes->items.empty()) {
            s.notes->insert(0, dynamic_cast<Note*>(s.unspawnNotes->items.front().asObject()));
            s.unspawnNotes->items.erase(s.unspawnNotes->items.begin());
        }
    }
};

TEST_F(PlayNotes, ChartRowsBecomeQueuedNotesSidesAndRows) {
    // Section 1 is the player's: lane 6 there is the opponent's lane 2.
    rt::Ref<PlayState> s = playChart(chartOf(R"([
        {"sectionNotes": [[2000, 1, 0], [1000, 0, 0], [1000, 5, 0]], "mustHitSection": false},
        {"sectionNotes": [[3000, 6, 0], [3000, 1, 0], [3000, 2, 0, "Hurt Note"]], "mustHitSection": true},
        {"sectionNotes": [[4000, 0, 0], [4000, 3, 0, 3], [4000, 4, 0]], "mustHitSection": false, "gfSection": true}])"));
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 9u);
    // Sorted by time; equal times keep chart order.
    EXPECT_EQ(q[0]->strumTime, 1000);
    EXPECT_EQ(q[2]->strumTime, 2000);
    Note* lane6 = q[3];
    EXPECT_EQ(lane6->strumTime, 3000);
    EXPECT_EQ(lane6->noteData, 2);
    EXPECT_FALSE(lane6->mustPress);
    EXPECT_TRUE(q[4]->mustPress && q[5]->mustPress);
    EXPECT_EQ(q[5]->noteType, "Hurt Note");
    EXPECT_TRUE(q[5]->ignoreNote);

    // Row lists: one side's notes on one row share a list in chart order.
    const int32_t row3000 = Conductor::secsToRow(3000);
    rt::Ref<rt::Array> player = rowList(*s, 0, row3000);
    ASSERT_TRUE(player);
    ASSERT_EQ(player->length(), 2);
    EXPECT_EQ(player->get(0).asObject(), q[4]);
    EXPECT_EQ(player->get(1).asObject(), q[5]);
    rt::Ref<rt::Array> opponent = rowList(*s, 1, row3000);
    ASSERT_TRUE(opponent);
    EXPECT_EQ(opponent->length(), 1);
    // Companion notes (the section's own lanes) keep a list of their own;
    // the other side's lanes of that section are the player's.
    const int32_t row4000 = Conductor::secsToRow(4000);
    ASSERT_TRUE(rowList(*s, 2, row4000));
    EXPECT_EQ(rowList(*s, 2, row4000)->length(), 2);
    EXPECT_TRUE(q[6]->gfNote && q[7]->gfNote);
    EXPECT_FALSE(q[8]->gfNote);
    EXPECT_EQ(rowList(*s, 0, row4000)->length(), 1);
    // A numeric type is a place in the editor's list.
    EXPECT_EQ(q[7]->noteType, "Hurt Note");
    EXPECT_TRUE(s->generatedMusic);
    EXPECT_EQ(s->curSong, "Test");
    ASSERT_TRUE(s->vocals);
}

// Rows of one side out of time order, the sides taking turns, types that
// come back after another: every note still lands in its row's one list
// and every type in the type map. A second chart onto the same screen adds
// to the lists already there.
TEST_F(PlayNotes, RowListsAndTypesHoldForChartsInAnyOrder) {
    rt::Ref<PlayState> s = playChart(chartOf(R"([
        {"sectionNotes": [[2000, 4, 0], [1000, 0, 0, "Hey!"], [2000, 5, 0], [1000, 4, 0],
                          [3000, 1, 0, "No Animation"], [1000, 1, 0, "Hey!"], [2000, 6, 0]],
         "mustHitSection": false}])"));
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 7u);
    const int32_t r1 = Conductor::secsToRow(1000), r2 = Conductor::secsToRow(2000), r3 = Conductor::secsToRow(3000);
    struct Expect {
        int side;
        int32_t row;
        int length;
    };
    for (const Expect e : {Expect{0, r2, 3}, Expect{0, r1, 1}, Expect{1, r1, 2}, Expect{1, r3, 1}}) {
        SCOPED_TRACE(std::to_string(e.side) + " " + std::to_string(e.row));
        rt::Ref<rt::Array> list = rowList(*s, e.side, e.row);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->length(), e.length);
        for (int32_t i = 0; i < list->length(); ++i) {
            auto* note = dynamic_cast<Note*>(list->get(i).asObject());
            ASSERT_TRUE(note);
            EXPECT_EQ(note->row, e.row);
            EXPECT_EQ(note->mustPress, e.side == 0);
        }
    }
    EXPECT_FALSE(rowList(*s, 0, r3));
    // Each side's map lists its rows in the order the chart first reached them.
    auto keysOf = [&](int side) {
        std::vector<int32_t> rows;
        for (const rt::Dynamic& key : dynamic_cast<rt::Map*>(s->noteRows->get(side).asObject())->keys())
            rows.push_back(key.asInt());
        return rows;
    };
    EXPECT_EQ(keysOf(0), (std::vector<int32_t>{r2, r1}));
    EXPECT_EQ(keysOf(1), (std::vector<int32_t>{r1, r3}));

    // The screen lets go of its type map once made; a map given here hears
    // of every type met.
    s->noteTypeMap = rt::make<rt::Map>();
    PlayState::SONG = chartOf(R"([{"sectionNotes": [[2000, 4, 0, "Hey!"], [500, 4, 0, "No Animation"],
                                                    [600, 4, 0, "Hey!"], [700, 4, 0]], "mustHitSection": false}])");
    s->generateSong("Test");
    EXPECT_EQ(rowList(*s, 0, r2)->length(), 4);
    ASSERT_TRUE(rowList(*s, 0, Conductor::secsToRow(500)));
    EXPECT_EQ(rowList(*s, 0, Conductor::secsToRow(500))->length(), 1);
    EXPECT_EQ(keysOf(0), (std::vector<int32_t>{r2, r1, Conductor::secsToRow(500), Conductor::secsToRow(600),
                                               Conductor::secsToRow(700)}));
    EXPECT_EQ(s->noteTypeMap->size(), 3u);
    for (const char* type : {"", "Hey!", "No Animation"})
        EXPECT_TRUE(s->noteTypeMap->exists(rt::Dynamic(std::string(type)))) << type;
}

// A script asked about the chart's events may change a queued note; the
// queue is still sorted by the times the notes have once the events are in.
TEST_F(PlayNotes, TheQueueSortsByTheTimesScriptsLeaveDuringTheEvents) {
    rt::Ref<PlayState> s = playChart(chartOf("[]"));
    rt::Ref<ScriptTestHost> host = ScriptTestHost::attach(*s);
    host->reply["eventEarlyTrigger"] = [&s](const rt::Ref<rt::Array>&) {
        for (const rt::Dynamic& item : s->unspawnNotes->items)
            if (auto* note = dynamic_cast<Note*>(item.asObject()); note && note->strumTime < 1500)
                rt::setField(note, "strumTime", rt::Dynamic(9000));
        return rt::Dynamic(0);
    };
    s->unspawnNotes = rt::make<rt::Array>();
    PlayState::SONG = chartOf(R"([{"sectionNotes": [[1000, 0, 0], [2000, 1, 0], [3000, 2, 0]]}])", 120, 1,
                              R"([[500, [["Custom", "", ""]]]])");
    s->generateSong("Test");
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0]->noteData, 1);
    EXPECT_EQ(q[1]->noteData, 2);
    EXPECT_EQ(q[2]->noteData, 0);
    EXPECT_EQ(q[2]->strumTime, 9000);
}

// A chart written back to front, each time on two lanes: the queue comes
// out in time order all the same, the two notes of one time in chart order.
TEST_F(PlayNotes, AChartFarOutOfOrderQueuesInTimeOrder) {
    std::string rows;
    for (int i = 60; i > 0; --i) {
        const std::string time = std::to_string(i * 100);
        rows += (rows.empty() ? "" : ", ") + ("[" + time + ", 3, 0], [" + time + ", 1, 0]");
    }
    rt::Ref<PlayState> s = playChart(chartOf("[{\"sectionNotes\": [" + rows + "]}]"));
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 120u);
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i]->strumTime, static_cast<double>(i / 2 + 1) * 100) << i;
        EXPECT_EQ(q[i]->noteData, i % 2 ? 1 : 3) << i;
    }
}

TEST_F(PlayNotes, HoldsBecomePiecesOneStepApart) {
    struct Case {
        double speed, sustainSteps;
        size_t pieces;
    };
    // 120 bpm: one step is 125 ms.
    for (const Case c : {Case{1, 3, 4}, Case{2, 3, 4}, Case{1, 0.9, 0}, Case{1.234, 1, 2}}) {
        SCOPED_TRACE(c.speed);
        rt::Ref<PlayState> s = playChart(chartOf(
            R"([{"sectionNotes": [[1000, 4, )" + std::to_string(c.sustainSteps * 125) + R"(]]}])", 120, c.speed));
        std::vector<Note*> q = queued(*s);
        ASSERT_EQ(q.size(), 1 + c.pieces);
        const double lead = 125 / PxMath::roundDecimal(c.speed, 2);
        for (size_t i = 1; i < q.size(); ++i) {
            EXPECT_TRUE(q[i]->isSustainNote);
            EXPECT_DOUBLE_EQ(q[i]->strumTime, 1000 + 125.0 * static_cast<double>(i - 1) + lead);
            EXPECT_TRUE(q[i]->mustPress);
            EXPECT_EQ(q[i]->get_prevNote(), q[i - 1]);
        }
        if (c.pieces) {
            EXPECT_TRUE(anim(q.back()).ends_with("end"));
        }
        // Pieces join no row list.
        EXPECT_EQ(rowList(*s, 0, Conductor::secsToRow(1000))->length(), 1);
    }
}

// A chart's pieces are shaped as the constructor shapes a hold's, piece
// after piece: middle pieces stretched to a step, the last an end, a type
// that changes the skin taken before the next piece reshapes its piece.
TEST_F(PlayNotes, AChartsHoldPiecesAreShapedAsTheConstructorShapesThem) {
    for (const char* type : {"", "Hurt Note", "No Animation"}) {
        SCOPED_TRACE(type);
        const std::string cell = *type ? std::string(", \"") + type + "\"" : "";
        rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[1000, 1, 500)" + cell +
                                                 R"(], [3000, 6, 250)" + cell + R"(]]}])"));
        const std::vector<Note*> q = queued(*s);
        ASSERT_EQ(q.size(), 2u + 5 + 3);
        // Copies of patterns owe their controllers until first reached, the
        // middle pieces too: only the first head and piece of each lane,
        // made afresh as its patterns' models, have theirs. A hurt note's
        // skin gives it one of its own.
        size_t own = 0;
        for (Note* n : q) own += n->animation.owed() ? 0 : 1;
        EXPECT_EQ(own, std::string(type) == "Hurt Note" ? q.size() : 4u);
        rt::Ref<Note> prev;
        std::vector<rt::Ref<Note>> made;
        for (Note* n : q) {
            prev = rt::make<Note>(n->strumTime, n->noteData, n->isSustainNote ? prev : nullptr, n->isSustainNote);
            prev->mustPress = n->mustPress;
            prev->applyNoteType(n->noteType);
            made.push_back(prev);
        }
        for (size_t i = 0; i < q.size(); ++i) {
            SCOPED_TRACE(i);
            Note& want = *made[i];
            EXPECT_EQ(anim(q[i]), anim(&want));
            EXPECT_EQ(std::bit_cast<uint64_t>(q[i]->scale.y()), std::bit_cast<uint64_t>(want.scale.y()));
            EXPECT_EQ(q[i]->get_width(), want.get_width());
            EXPECT_EQ(q[i]->get_height(), want.get_height());
            EXPECT_EQ(q[i]->offset.x(), want.offset.x());
            EXPECT_EQ(q[i]->offset.y(), want.offset.y());
            EXPECT_EQ(q[i]->frames.get(), want.frames.get());
        }
    }
}

TEST_F(PlayNotes, MiddleScrollMovesOnlyTheOpponentsSide) {
    ClientPrefs::middleScroll = true;
    rt::Ref<PlayState> s = playChart(chartOf(
        R"([{"sectionNotes": [[1000, 0, 0], [1000, 1, 0], [1000, 2, 0], [1000, 3, 0], [1000, 4, 0], [1000, 7, 0]]}])"));
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 6u);
    auto column = [](int lane) { return PlayState::STRUM_X_MIDDLESCROLL + 50 + Note::swagWidth * lane; };
    EXPECT_DOUBLE_EQ(q[0]->x, column(0) + 310);
    EXPECT_DOUBLE_EQ(q[1]->x, column(1) + 310);
    EXPECT_DOUBLE_EQ(q[2]->x, column(2) + 310 + 665);
    EXPECT_DOUBLE_EQ(q[3]->x, column(3) + 310 + 665);
    EXPECT_DOUBLE_EQ(q[4]->x, column(0) + 640);
    EXPECT_DOUBLE_EQ(q[5]->x, column(3) + 640);
    // The receptors move the same way.
    EXPECT_DOUBLE_EQ(s->opponentStrums->member(3)->x - s->opponentStrums->member(1)->x, 2 * Note::swagWidth + 665);
    EXPECT_DOUBLE_EQ(s->opponentStrums->member(0)->alpha, 0.35);
    EXPECT_DOUBLE_EQ(s->playerStrums->member(0)->alpha, 1);
}

TEST_F(PlayNotes, SpeedChangesRescaleHeldPiecesButNotTails) {
    rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[1000, 4, 375]]}])"));
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 5u);
    std::vector<double> before;
    for (Note* n : q) before.push_back(n->scale.y());
    s->notes->insert(0, q[1]); // one piece already on screen
    s->unspawnNotes->items.erase(s->unspawnNotes->items.begin() + 1);
    EXPECT_TRUE(rt::setProperty(s.get(), "songSpeed", rt::Dynamic(2)));
    EXPECT_EQ(s->songSpeed, 2);
    EXPECT_EQ(s->noteKillOffset, 175);
    EXPECT_DOUBLE_EQ(q[0]->scale.y(), before[0]);
    for (size_t i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(q[i]->scale.y(), before[i] * 2) << i;
    EXPECT_DOUBLE_EQ(q[4]->scale.y(), before[4]);

    // A speed of 0 or below stays stored, but divides as 0.01.
    s->set_songSpeed(0);
    EXPECT_EQ(s->songSpeed, 0);
    EXPECT_DOUBLE_EQ(s->noteKillOffset, 35000);
    s->set_songSpeed(std::nan(""));
    EXPECT_DOUBLE_EQ(s->noteKillOffset, 350);
    s->set_songSpeed(1);
    EXPECT_TRUE(std::isfinite(q[1]->scale.y()));
}

TEST_F(PlayNotes, ClearingAndKillingNotes) {
    rt::Ref<PlayState> s =
        playChart(chartOf(R"([{"sectionNotes": [[10499, 0, 0], [10500, 1, 0], [9000, 2, 0], [12000, 3, 0]]}])"));
    std::vector<Note*> q = queued(*s);
    ASSERT_EQ(q.size(), 4u);
    rt::Ref<Note> early(q[0]); // 9000
    s->notes->insert(0, early.get());
    s->unspawnNotes->items.erase(s->unspawnNotes->items.begin());
    rt::Ref<Note> at10499(q[1]);
    s->clearNotesBefore(10000);
    ASSERT_EQ(s->unspawnNotes->length(), 2);
    EXPECT_EQ(queued(*s)[0]->strumTime, 10500);
    EXPECT_EQ(s->notes->length, 0);
    EXPECT_TRUE(at10499->ignoreNote);
    EXPECT_FALSE(at10499->alive || at10499->visible || early->alive);

    s->notes->insert(0, queued(*s)[0]);
    s->eventNotes->push(rt::Dynamic(rt::make<rt::Anon>()));
    s->KillNotes();
    EXPECT_EQ(s->notes->length, 0);
    EXPECT_EQ(s->unspawnNotes->length(), 0);
    EXPECT_EQ(s->eventNotes->length(), 0);
}

TEST_F(PlayNotes, BrokenChartRowsAreSkippedWithATrace) {
    rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [
        ["soon", 0, 0], [1000, "left", 0], [1000, -1, 0], 7, [1100, 1, 0, 99], [1200, 2, 1e300],
        [-500, 0, 0], [-480, 1, 0]]}])"));
    EXPECT_TRUE(PlayWorld::traced("chart row skipped"));
    std::vector<Note*> q = queued(*s);
    // -500, -480, 1100, and the capped hold at 1200.
    ASSERT_GE(q.size(), 4u);
    EXPECT_EQ(q[0]->strumTime, -500);
    EXPECT_EQ(q[2]->strumTime, 1100);
    EXPECT_FALSE(q[2]->noteType.has_value());
    EXPECT_EQ(q.size(), 4u + 4097u);
    EXPECT_TRUE(PlayWorld::traced("cut to 4096 steps"));
    // Notes before the start group by their (negative) row like any other.
    const int32_t row = Conductor::secsToRow(-500);
    ASSERT_LT(row, 0);
    ASSERT_TRUE(rowList(*s, 1, row));
    EXPECT_EQ(rowList(*s, 1, row)->get(0).asObject(), q[0]);
}

// A chart may queue only so many notes, sustain pieces included; the rest
// is left out with a trace naming the chart. The bound is lowered here so
// the charts stay small: 250 holds of 10^12 ms (each cut to 4,097 pieces)
// and 10^6 plain notes (one row shared by every place of the list).
TEST_F(PlayNotes, AChartQueuesAtMostTheBoundOfNotes) {
    struct Restore {
        int64_t bound = PlayState::maxChartNotes;
        ~Restore() { PlayState::maxChartNotes = bound; }
    } restore;
    PlayState::maxChartNotes = 10000;

    std::string holds;
    for (int i = 0; i < 250; ++i) holds += std::string(i ? "," : "") + "[" + std::to_string(i * 10) + ", 0, 1e12]";
    rt::Ref<Song> long_holds = chartOf(R"([{"sectionNotes": [)" + holds + "]}]");
    long_holds->song = "Long Holds";
    rt::Ref<PlayState> s = playChart(long_holds);
    EXPECT_EQ(s->unspawnNotes->length(), 10000);
    EXPECT_TRUE(PlayWorld::traced("chart Long Holds stops at 10000 notes"));
    // Two whole holds and the first pieces of a third.
    int heads = 0;
    for (Note* n : queued(*s)) heads += n->isSustainNote ? 0 : 1;
    EXPECT_EQ(heads, 3);
    // The third hold's last piece queued is an end piece, as each whole
    // hold's is: no piece came after it to make it a middle one.
    int ends = 0;
    for (Note* n : queued(*s)) ends += anim(n).ends_with("end") ? 1 : 0;
    EXPECT_EQ(ends, 3);

    rt::Ref<Song> many = chartOf(R"([{"sectionNotes": [[1000, 1, 0]]}, {"sectionNotes": [[5, 2, 0]]}])");
    many->song = "Many";
    rt::Ref<rt::Array> rows = many->section(0)->sectionNotes;
    const rt::Dynamic row = rows->get(0);
    rows->items.reserve(1000000);
    while (rows->items.size() < 1000000) rows->push(row);
    s = playChart(many);
    EXPECT_EQ(s->unspawnNotes->length(), 10000);
    EXPECT_TRUE(PlayWorld::traced("chart Many stops at 10000 notes"));
    // Nothing after the bound is read: the later section's note is not there.
    EXPECT_EQ(queued(*s).front()->strumTime, 1000);

    // Under the bound a chart is whole.
    PlayState::maxChartNotes = 3;
    s = playChart(chartOf(R"([{"sectionNotes": [[0, 0, 0], [10, 1, 0], [20, 2, 0]]}])"));
    EXPECT_EQ(s->unspawnNotes->length(), 3);
    EXPECT_FALSE(PlayWorld::traced("stops at 3 notes"));
}

TEST_F(PlayNotes, EventsFromTheFileComeFirstAndABrokenFileIsSkipped) {
    const std::filesystem::path file = "mods/data/test/events.json";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"song": {"song": "events", "bpm": 100, "notes": [], "events": [[5000, [["Hey!", "BF", "1"]]]]}})";
    const std::string chartEvents = R"([[100, [["Flash", 1, null], ["Other", "a", "b"]]], ["bad"], [50, "nope"]])";
    rt::Ref<PlayState> s = playChart(chartOf("[]", 120, 1, chartEvents));
    ASSERT_EQ(s->eventNotes->length(), 3);
    auto field = [&](int i, const char* name) { return rt::getProperty(s->eventNotes->get(i), name).toString(); };
    // Sorted by time: the chart's at 100, then the file's at 5000.
    EXPECT_EQ(field(0, "event"), "Flash");
    EXPECT_EQ(field(0, "value1"), "1");
    EXPECT_EQ(field(1, "event"), "Other");
    EXPECT_EQ(field(2, "event"), "Hey!");
    EXPECT_EQ(field(2, "strumTime"), "5000");
    EXPECT_TRUE(PlayWorld::traced("chart event skipped"));

    std::ofstream(file, std::ios::trunc) << "{ not json";
    s = playChart(chartOf("[]", 120, 1, chartEvents));
    EXPECT_EQ(s->eventNotes->length(), 2);
    EXPECT_TRUE(PlayWorld::traced("events file skipped"));
    std::filesystem::remove(file);
}

// --- the note pass -------------------------------------------------------------------------

class NotePass : public PlayNotes {
protected:
    // One note of the chart on screen, the clock at `position`.
    Note* only(PlayState& s, size_t index = 0) { return dynamic_cast<Note*>(s.notes->member(static_cast<int32_t>(index))); }
};

TEST_F(NotePass, NotesTravelTowardTheirReceptor) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        ClientPrefs::downScroll = down;
        rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[2000, 4, 0], [2000, 0, 0]]}])"));
        spawnAll(*s);
        Conductor::songPosition = 1000;
        s->songSpeed = 1;
        for (int i = 0; i < 2; ++i) s->updateNote(only(*s, i), 500);
        Note* player = only(*s, 1)->mustPress ? only(*s, 1) : only(*s, 0);
        StrumNote* strum = s->playerStrums->member(0);
        EXPECT_DOUBLE_EQ(player->y - strum->y, down ? -450 : 450);
        EXPECT_DOUBLE_EQ(player->x, strum->x);
        EXPECT_DOUBLE_EQ(player->distance, down ? -450 : 450);

        // A receptor turned to 0 degrees sends its notes sideways, and the
        // note turns with it; copyX off keeps a script's x.
        strum->direction = 0;
        strum->set_angle(10);
        s->updateNote(player, 500);
        EXPECT_DOUBLE_EQ(player->y, strum->y);
        EXPECT_DOUBLE_EQ(player->angle, -80);
        player->copyX = false;
        player->set_x(12);
        s->updateNote(player, 500);
        EXPECT_EQ(player->x, 12);
    }
}

// A note of its own class, answering the turn and fade itself.
class SelfTurningNote final : public Note {
public:
    using Note::Note;
    double set_angle(double value) override {
        ++turns;
        return Note::set_angle(value);
    }
    double set_alpha(double value) override {
        ++fades;
        return Note::set_alpha(value);
    }
    static inline int turns = 0;
    static inline int fades = 0;
};

// A note takes its receptor's turn and fade as the sprite's own setters
// leave them, whether or not it holds the number already (to the bit: -0
// and 0, NaN, a fade past one); a note of another class is handed every
// value, even one it holds.
TEST_F(NotePass, ANoteTakesItsReceptorsTurnAndFadeAsTheSettersLeaveThem) {
    rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[2000, 4, 0]]}])"));
    spawnAll(*s);
    Conductor::songPosition = 1000;
    Note* note = only(*s);
    ASSERT_TRUE(note->mustPress);
    StrumNote* strum = s->playerStrums->member(0);
    strum->direction = 90; // the note's angle is then the receptor's own
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        double held, given;
    };
    const Case cases[] = {
        {"the same number", 0.5, 0.5}, {"a new number", 1, 0.25}, {"0 over -0", -0.0, 0.0},
        {"-0 over 0", 0.0, -0.0},      {"NaN over NaN", nan, nan}, {"past one", 0.2, 1.5},
    };
    auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    rt::Ref<PxSprite> setter = rt::make<PxSprite>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both fields written as a script writes them, then the setter's
        // answer taken from a plain sprite.
        // The turn handed over: the receptor's direction less 90, plus its
        // angle and the note's offset (so never -0).
        note->angle = setter->angle = c.held;
        note->_angleChanged = setter->_angleChanged = false;
        setter->set_angle((strum->direction - 90) + (c.given + note->offsetAngle));
        strum->angle = c.given;
        strum->alpha = 1;
        s->updateNote(note, 500);
        EXPECT_EQ(bits(note->angle), bits(setter->angle));
        EXPECT_EQ(note->_angleChanged, setter->_angleChanged);

        note->alpha = setter->alpha = c.held;
        setter->set_alpha(c.given);
        strum->angle = 0;
        strum->alpha = c.given;
        s->updateNote(note, 500);
        EXPECT_EQ(bits(note->alpha), bits(setter->alpha));
    }

    strum->alpha = 1;
    rt::Ref<SelfTurningNote> own = rt::make<SelfTurningNote>(2000, 0, rt::Ref<Note>());
    own->mustPress = true;
    s->notes->add(own.get());
    SelfTurningNote::turns = SelfTurningNote::fades = 0;
    for (int i = 0; i < 3; ++i) s->updateNote(own.get(), 500);
    EXPECT_EQ(SelfTurningNote::turns, 3);
    EXPECT_EQ(SelfTurningNote::fades, 3);
    EXPECT_EQ(own->angle, 0);
}

TEST_F(NotePass, DownScrollHoldPiecesSitUnderThePlainPlace) {
    ClientPrefs::downScroll = true;
    struct Case {
        double speed, bpm, middle, tail;
    };
    for (const Case c : {Case{1, 100, 56, 60.625}, Case{2, 200, 23, 27.625}}) {
        SCOPED_TRACE(c.speed);
        rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[3000, 4, 2000]]}])", c.bpm, c.speed));
        spawnAll(*s);
        Conductor::songPosition = 2000;
        const double beat = 60 / c.bpm * 1000;
        StrumNote* strum = s->playerStrums->member(0);
        Note* middle = nullptr;
        Note* tail = nullptr;
        for (int32_t i = 0; i < s->notes->length; ++i) {
            Note* n = only(*s, static_cast<size_t>(i));
            if (!n->isSustainNote) continue;
            if (anim(n).ends_with("end")) tail = n;
            else if (!middle) middle = n;
        }
        ASSERT_TRUE(middle && tail);
        for (Note* n : {middle, tail}) {
            s->updateNote(n, beat);
            const double plain = strum->y + n->offsetY + 0.45 * (2000 - n->strumTime) * c.speed;
            EXPECT_NEAR(n->y - plain, n == tail ? c.tail : c.middle, 1e-9);
        }
    }
}

TEST_F(NotePass, OpponentAndBotPlayHitsAndQuietRemovals) {
    rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[1000, 0, 0], [1000, 4, 0], [1000, 5, 0, "Hurt Note"]]}])"));
    spawnAll(*s);
    std::vector<rt::Ref<Note>> all;
    for (int32_t i = 0; i < s->notes->length; ++i) all.emplace_back(only(*s, static_cast<size_t>(i)));
    rt::Ref<Note> opponent, player, hurt;
    for (auto& n : all) (n->mustPress ? (n->ignoreNote ? hurt : player) : opponent) = n;
    ASSERT_TRUE(opponent && player && hurt);

    // The opponent hits once its note says it was hit, and only once; the
    // hit takes the head note out.
    auto host = ScriptTestHost::attach(*s);
    Conductor::songPosition = 999;
    opponent->wasGoodHit = true;
    for (int i = 0; i < 2; ++i) s->updateNote(opponent.get(), 500);
    EXPECT_EQ(host->count("opponentNoteHit"), 1);
    EXPECT_FALSE(opponent->alive);

    // Past the kill offset: removed; a hurt note or any note while the song
    // ends passes without a miss.
    s->endingSong = true;
    Conductor::songPosition = 1000 + 351;
    s->updateNote(player.get(), 500);
    EXPECT_FALSE(player->alive);
    s->endingSong = false;
    s->updateNote(hurt.get(), 500);
    EXPECT_FALSE(hurt->alive);
    EXPECT_EQ(host->count("noteMiss"), 0);
    EXPECT_EQ(s->notes->length, 0);

    // Bot play: a head the frame the clock reaches it.
    s = playChart(chartOf(R"([{"sectionNotes": [[1000, 4, 0]]}])"));
    spawnAll(*s);
    host = ScriptTestHost::attach(*s);
    rt::Ref<Note> bot(only(*s));
    s->cpuControlled = true;
    Conductor::songPosition = 999;
    s->updateNote(bot.get(), 500);
    EXPECT_EQ(host->count("goodNoteHit"), 0);
    Conductor::songPosition = 1000;
    s->updateNote(bot.get(), 500);
    EXPECT_EQ(host->count("goodNoteHit"), 1);

    // At speed 2 a missed note goes 175 ms after its time.
    s = playChart(chartOf(R"([{"sectionNotes": [[1000, 4, 0]]}])", 120, 2));
    spawnAll(*s);
    host = ScriptTestHost::attach(*s);
    rt::Ref<Note> missed(only(*s));
    Conductor::songPosition = 1175;
    s->updateNote(missed.get(), 500);
    EXPECT_TRUE(missed->alive);
    Conductor::songPosition = 1175.5;
    s->updateNote(missed.get(), 500);
    EXPECT_FALSE(missed->alive);
    EXPECT_EQ(host->count("noteMiss"), 1);
}

// A note's hooks are given its slot in the live list: the first slot
// holding it, whatever the list's length (past two blocks of sixteen and
// the slots after them), and -1 when it is not there.
TEST_F(NotePass, TheHookIndexIsTheFirstSlotHoldingTheNote) {
    constexpr int kChart = 40;
    std::string rows;
    for (int i = 0; i < kChart; ++i)
        rows += (i ? "," : "") + std::string("[") + std::to_string(1000 + 10 * i) + ", 0, 0]";
    rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [)" + rows + "]}]"));
    const std::vector<Note*> chart = queued(*s);
    ASSERT_EQ(chart.size(), static_cast<size_t>(kChart));
    auto host = ScriptTestHost::attach(*s);
    // A miss leaves the list as it is and hands the slot to its hook.
    auto slotOf = [&](Note* note) {
        host->calls.clear();
        s->noteMiss(note);
        return host->count("noteMiss") == 1 ? host->calls.back().args->get(0).asInt() : -2;
    };
    std::vector<rt::Ref<PxBasic>>& live = s->notes->members->items;
    for (size_t length = 0; length < chart.size(); ++length) {
        live.assign(chart.begin(), chart.begin() + static_cast<std::ptrdiff_t>(length));
        for (size_t at = 0; at < length; ++at)
            EXPECT_EQ(slotOf(chart[at]), static_cast<int32_t>(at)) << length << " slot " << at;
        EXPECT_EQ(slotOf(chart.back()), -1) << length;
    }
    // A list holding a note twice (written by hand, as a script may) names
    // the first of its slots, in one block or two.
    for (const size_t second : {6u, 21u, 35u}) {
        live.assign(chart.begin(), chart.begin() + 36);
        live[second] = chart[5];
        EXPECT_EQ(slotOf(chart[5]), 5) << second;
        live[second] = chart[19];
        EXPECT_EQ(slotOf(chart[19]), second < 19 ? static_cast<int32_t>(second) : 19) << second;
    }
    live.clear();
}

TEST_F(NotePass, HeldPiecesAreClippedAtTheReceptorCentre) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        ClientPrefs::downScroll = down;
        rt::Ref<PlayState> s = playChart(chartOf(R"([{"sectionNotes": [[1000, 0, 500]]}])"));
        spawnAll(*s);
        // The opponent's pieces are clipped whether hit or not.
        Note* piece = nullptr;
        for (int32_t i = 0; i < s->notes->length && !piece; ++i)
            if (only(*s, static_cast<size_t>(i))->isSustainNote) piece = only(*s, static_cast<size_t>(i));
        ASSERT_TRUE(piece);
        Conductor::songPosition = piece->strumTime;
        s->updateNote(piece, 500);
        ASSERT_TRUE(piece->clipRect);
        const double center = s->opponentStrums->member(0)->y + Note::swagWidth / 2;
        if (down) {
            // The sprite keeps its clip rectangle in whole pixels.
            EXPECT_NEAR(piece->clipRect->height, (center - piece->y) / piece->scale.y(), 0.5);
            EXPECT_NEAR(piece->clipRect->y, piece->frameHeight - piece->clipRect->height, 0.5);
        } else {
            EXPECT_NEAR(piece->clipRect->y, (center - piece->y) / piece->scale.y(), 0.5);
        }
        // Turned off by the receptor.
        piece->set_clipRect(nullptr);
        s->opponentStrums->member(0)->sustainReduce = false;
        s->updateNote(piece, 500);
        EXPECT_FALSE(piece->clipRect);
    }
}

} // namespace
