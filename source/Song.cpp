#include "source/Song.h"

#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Paths.h"
#include "source/Section.h"
#include "source/StageData.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// Every way a chart file can fail to give a record reads alike, so callers
// handle a missing file, a refused name and a file without a chart as one.
[[noreturn]] void unreadable(const std::string& key, const std::string& why) {
    throw rt::Error("Could not load the chart \"" + key + "\": " + why);
}

// The record under the root's "song" key, or null when there is none.
rt::Ref<Song> songRecord(const rt::Dynamic& root) {
    rt::Anon* file = root.asAnon();
    const rt::Dynamic* record = file ? file->getPtr("song") : nullptr;
    rt::Anon* fields = record ? record->asAnon() : nullptr;
    if (!fields) return nullptr;
    auto song = rt::make<Song>(rt::EmptyInit{});
    rt::setFields(song.get(), *fields);
    if (!song->notes) song->notes = rt::make<rt::Array>();
    for (rt::Dynamic& entry : song->notes->items) entry = rt::Dynamic(Section::fromJson(entry));
    song->validScore = true;
    return song;
}

rt::Ref<rt::Array> array(std::initializer_list<rt::Dynamic> items) { return rt::make<rt::Array>(items); }

// Moves the lane -1 rows of one section into `events`, keeping the order of
// both; one pass, so a section of many event rows stays cheap.
void moveEventRows(rt::Array& rows, rt::Array& events) {
    size_t kept = 0;
    for (size_t i = 0; i < rows.items.size(); ++i) {
        rt::Array* row = rows.items[i].asArray();
        const rt::Dynamic* lane = row && row->items.size() > 1 ? &row->items[1] : nullptr;
        if (lane && lane->isNumber() && lane->asFloat() < 0) {
            events.push(array({row->get(0), array({array({row->get(2), row->get(3), row->get(4)})})}));
        } else {
            if (kept != i) rows.items[kept] = std::move(rows.items[i]);
            ++kept;
        }
    }
    rows.items.resize(kept);
}

// Each row of a chart is a list of its own and its cells lie elsewhere
// again, as do a section's record and its list of rows, all out of cache by
// the time a chart of thousands is walked: read one after the other, each
// was a wait. Each is asked for a section before it is first read (the
// record four sections ahead, its list three, the list's storage two, the
// rows one, their cells just before the section is read), so the waits
// overlap.
void askForStorage(const rt::Array& rows) {
    const char* at = reinterpret_cast<const char*>(rows.items.data());
    const size_t bytes = rows.items.size() * sizeof(rt::Dynamic);
    for (size_t line = 0; line < bytes; line += 64) __builtin_prefetch(at + line);
}

void askForRows(const rt::Array& rows) {
    for (const rt::Dynamic& row : rows.items) __builtin_prefetch(row.asObject());
}

void askForCells(const rt::Array& rows) {
    for (const rt::Dynamic& cell : rows.items)
        if (const rt::Array* row = cell.asArray(); row && !row->items.empty()) __builtin_prefetch(row->items.data());
}

} // namespace

Song::Song(std::string songName, rt::Ref<rt::Array> sections, double tempo)
    : song(std::move(songName)), notes(sections ? std::move(sections) : rt::make<rt::Array>()), bpm(tempo),
      needsVoices(true), speed(1), player1("bf"), player2("dad"), player3("gf"), gfVersion("gf") {}

bool Song::usableTempo(double bpm) { return std::isfinite(bpm) && bpm >= kMinTempo; }

rt::Ref<Section> Song::section(int32_t index) const {
    if (!notes || index < 0 || index >= notes->length()) return nullptr;
    return rt::Ref<Section>(notes->items[static_cast<size_t>(index)].as<Section>());
}

rt::Ref<Song> Song::loadFromJson(const std::string& jsonInput, const std::string& folder) {
    const std::string key =
        "data/" + Paths::formatToSongPath(folder) + "/" + Paths::formatToSongPath(jsonInput) + ".json";
    std::optional<std::string> raw;
    if (Paths::keyStaysInside(key, "Song.loadFromJson")) raw = Paths::getTextFromFile(key);
    if (!raw) unreadable(key, "there is no such file");

    // Whatever trails the root object (blank lines, stray letters, a second
    // fragment) is cut off. A text without any "}" is left whole, so the
    // reader says where it stops being JSON rather than that it is empty.
    // The text is cut in its own storage and read there, not copied.
    std::string& text = *raw;
    std::string_view kept = rt::trimView(text);
    const size_t end = kept.rfind('}');
    if (end != std::string_view::npos) kept = kept.substr(0, end + 1);
    const size_t lead = static_cast<size_t>(kept.data() - text.data());
    text.resize(lead + kept.size());
    text.erase(0, lead);

    const rt::Dynamic root = rt::Json::parseFileInPlace(std::move(text), key);
    rt::Ref<Song> song = songRecord(root);
    if (!song) unreadable(key, "it holds no \"song\" record");
    // The events file carries only events; a chart must be playable.
    if (jsonInput != "events") {
        // A tempo of 0 (or so small, or not a number) never moves the song's
        // clock to its start: refused here like a chart that cannot be read.
        if (!usableTempo(song->bpm))
            unreadable(key, "its tempo " + rt::numberToString(song->bpm) +
                                " is no tempo a song can play at (at least " + rt::numberToString(kMinTempo) +
                                " beat a minute)");
        const rt::Anon* record = root.asAnon()->getPtr("song")->asAnon();
        const rt::Dynamic* sections = record->getPtr("notes");
        if (!sections || !sections->isArray())
            PX_TRACE(key + ": the chart has no \"notes\" list; it plays without notes");
        StageData::loadDirectory(song);
    }
    onLoadJson(song);
    return song;
}

rt::Ref<Song> Song::parseJSONshit(const std::string& rawJson) {
    rt::Ref<Song> song = songRecord(rt::Json::parse(rawJson));
    if (!song) throw rt::Error("Could not load the chart: it holds no \"song\" record");
    return song;
}

void Song::onLoadJson(const rt::Ref<Song>& songJson) {
    if (!songJson) return;
    if (!songJson->gfVersion) {
        songJson->gfVersion = songJson->player3;
        songJson->player3.reset();
    }
    if (!songJson->events) {
        songJson->events = rt::make<rt::Array>();
        if (!songJson->notes) return;
        const std::vector<rt::Dynamic>& sections = songJson->notes->items;
        auto rowsOf = [&](size_t s) -> rt::Array* {
            const Section* section = sections[s].as<Section>();
            return section ? section->sectionNotes.get() : nullptr;
        };
        const size_t count = sections.size();
        for (size_t s = 0; s < count; ++s) {
            if (s + 4 < count) __builtin_prefetch(sections[s + 4].asObject());
            if (s + 3 < count) __builtin_prefetch(rowsOf(s + 3));
            if (s + 2 < count)
                if (const rt::Array* later = rowsOf(s + 2)) askForStorage(*later);
            if (s + 1 < count)
                if (const rt::Array* next = rowsOf(s + 1)) askForRows(*next);
            if (rt::Array* rows = rowsOf(s)) {
                askForCells(*rows);
                moveEventRows(*rows, *songJson->events);
            }
        }
    }
}

PX_REGISTER(Song, "Song") {
    const rt::Dynamic null;
    r.field("song", &Song::song);
    r.field("notes", &Song::notes);
    r.field("events", &Song::events);
    r.field("bpm", &Song::bpm);
    r.field("needsVoices", &Song::needsVoices);
    r.field("arrowSkin", &Song::arrowSkin);
    r.field("splashSkin", &Song::splashSkin);
    r.field("speed", &Song::speed);
    r.field("stage", &Song::stage);
    r.field("player1", &Song::player1);
    r.field("player2", &Song::player2);
    r.field("player3", &Song::player3);
    r.field("gfVersion", &Song::gfVersion);
    r.field("validScore", &Song::validScore);
    r.staticMethod("loadFromJson", &Song::loadFromJson);
    r.staticMethod("parseJSONshit", &Song::parseJSONshit);
    r.staticMethod("onLoadJson", &Song::onLoadJson);
    r.constructor<std::string, rt::Ref<rt::Array>, double>({rt::Dynamic(std::string()), null, rt::Dynamic(0)});
}
