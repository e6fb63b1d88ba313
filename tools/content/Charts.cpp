// The default songs' charts: one per song and difficulty, in the current
// layout, notes placed on the song's own steps so they fall on its beats.
#include "Families.h"

#include "DefaultSongs.h"

#include "runtime/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

namespace {

// A small fixed sequence, so charts are the same on every build.
class Lanes {
public:
    explicit Lanes(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    int next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 16) % 4);
    }

private:
    uint32_t state_;
};

rt::Dynamic num(double v) { return rt::Dynamic(v); }

rt::Ref<rt::Array> row(double time, int lane, double sustain) {
    return rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{num(time), rt::Dynamic(lane), num(sustain)});
}

// Steps of a section that get a note, by difficulty: beats on Easy, eighths
// on Normal, a busier figure on Hard.
const std::vector<int>& stepsFor(int difficulty) {
    static const std::vector<int> steps[] = {{0, 4, 8, 12}, {0, 2, 4, 6, 8, 10, 12, 14}, {0, 2, 3, 4, 6, 8, 10, 11, 12, 14}};
    return steps[difficulty];
}

rt::Ref<rt::Array> sectionNotes(const DefaultSong& song, int section, int difficulty, Lanes& lanes) {
    auto notes = rt::make<rt::Array>();
    const bool last = section == song.sections - 1;
    if (last) return notes; // the music rings out
    const double start = sectionStartMs(song, section);
    const double step = stepMs(sectionBpm(song, section));
    int count = 0;
    for (int s : stepsFor(difficulty)) {
        // Lanes 0-3 are the section's singer; every fourth note holds for
        // two steps from Normal up.
        const double sustain = difficulty > 0 && count % 4 == 3 ? 2 * step : 0;
        notes->push(rt::Dynamic(row(start + s * step, lanes.next(), sustain)));
        ++count;
    }
    // The other side answers on the last beat from Normal up.
    if (difficulty > 0) notes->push(rt::Dynamic(row(start + 12 * step, 4 + lanes.next(), 0)));
    return notes;
}

std::string chartText(const DefaultSong& song, int difficulty, uint32_t seed) {
    Lanes lanes(seed);
    auto sections = rt::make<rt::Array>();
    for (int i = 0; i < song.sections; ++i) {
        sections->push(rt::newAnon({
            {"sectionNotes", rt::Dynamic(sectionNotes(song, i, difficulty, lanes))},
            {"lengthInSteps", rt::Dynamic(16)},
            {"typeOfSection", rt::Dynamic(0)},
            {"mustHitSection", rt::Dynamic(i % 2 == 1)},
            {"gfSection", rt::Dynamic(false)},
            {"bpm", num(sectionBpm(song, i))},
            {"changeBPM", rt::Dynamic(i == song.changeSection)},
            {"altAnim", rt::Dynamic(false)},
        }));
    }
    const double speeds[] = {1.6, 2.0, 2.4};
    rt::Dynamic record = rt::newAnon({
        {"song", rt::Dynamic(std::string(song.name))},
        {"notes", rt::Dynamic(sections)},
        {"events", rt::Dynamic(rt::make<rt::Array>())},
        {"bpm", num(song.bpm)},
        {"needsVoices", rt::Dynamic(true)},
        {"speed", num(speeds[difficulty])},
        {"stage", rt::Dynamic(std::string("stage"))},
        {"player1", rt::Dynamic(std::string("bf"))},
        {"player2", rt::Dynamic(std::string("dad"))},
        {"gfVersion", rt::Dynamic(std::string("gf"))},
        {"validScore", rt::Dynamic(true)},
    });
    return rt::Json::stringify(rt::newAnon({{"song", record}}), "\t");
}

} // namespace

void charts(Output& out) {
    uint32_t seed = 1;
    for (const DefaultSong& song : kDefaultSongs) {
        int difficulty = 0;
        for (const ChartDifficulty& d : kChartDifficulties) {
            out.write(std::string("data/") + song.key + "/" + song.key + d.suffix + ".json",
                      chartText(song, difficulty++, seed++));
        }
    }
}

} // namespace content
