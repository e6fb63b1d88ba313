// The chart as files: the whole chart or its events offered through the
// save dialog, the copy kept in the save slot when the editor is left for
// a test, and a song's chart read again from disk.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/CoolUtil.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <cmath>

namespace {

rt::Dynamic orNull(const std::optional<std::string>& text) { return text ? rt::Dynamic(*text) : rt::Dynamic(); }

rt::Dynamic songDocument(const rt::Dynamic& song) {
    auto document = rt::make<rt::Anon>();
    document->set("song", song);
    return rt::Dynamic(document);
}

} // namespace

int32_t ChartingState::sortByTime(const rt::Dynamic& a, const rt::Dynamic& b) {
    // A row without a numeric time compares equal to everything: it stays
    // where it is among its neighbours.
    const double ta = a.at(0).asNumber(NAN), tb = b.at(0).asNumber(NAN);
    if (ta < tb) return -1;
    if (tb < ta) return 1;
    return 0;
}

void ChartingState::sortEvents() {
    if (_song->events) rt::stableSort(_song->events->items, &ChartingState::sortByTime);
}

void ChartingState::offer(const rt::Dynamic& document, const std::string& defaultFileName) {
    files.save(document, defaultFileName, EditorFileDialog::Text::Trimmed);
    _file = files._file ? rt::Dynamic(files._file) : rt::Dynamic();
}

void ChartingState::saveLevel() {
    sortEvents();
    offer(songDocument(rt::Dynamic(_song)), rt::replaceAll(rt::toLower(_song->song), " ", "-") + ".json");
}

void ChartingState::saveEvents() {
    sortEvents();
    auto song = rt::make<rt::Anon>();
    song->set("song", rt::Dynamic(_song->song));
    song->set("needsVoices", rt::Dynamic(_song->needsVoices));
    song->set("arrowSkin", orNull(_song->arrowSkin));
    song->set("bpm", rt::Dynamic(_song->bpm));
    song->set("gfVersion", orNull(_song->gfVersion));
    song->set("validScore", rt::Dynamic(false));
    song->set("splashSkin", orNull(_song->splashSkin));
    song->set("notes", rt::Dynamic(rt::make<rt::Array>()));
    song->set("events", rt::Dynamic(_song->events));
    song->set("player3", rt::Dynamic());
    song->set("player2", rt::Dynamic(_song->player2));
    song->set("player1", rt::Dynamic(_song->player1));
    song->set("stage", orNull(_song->stage));
    song->set("speed", rt::Dynamic(_song->speed));
    offer(songDocument(rt::Dynamic(song)), "events.json");
}

void ChartingState::autosaveSong() {
    if (!PxG::save || !PxG::save->data) return;
    PxG::save->data->set("autosave", rt::Dynamic(rt::Json::stringify(songDocument(rt::Dynamic(_song)))));
    PxG::save->flush();
}

void ChartingState::loadJson(const std::string& song) {
    const int32_t at = PlayState::storyDifficulty;
    const std::string diff = at >= 0 && static_cast<size_t>(at) < CoolUtil::difficulties.size()
                                 ? CoolUtil::difficulties[static_cast<size_t>(at)]
                                 : CoolUtil::defaultDifficulty;
    const std::string folder = rt::toLower(song);
    const std::string name = diff == "Normal" ? folder : folder + "-" + diff;
    rt::Ref<Song> loaded;
    try {
        loaded = Song::loadFromJson(name, folder);
    } catch (const rt::Error& e) {
        // No chart there (or a broken one): the editor keeps what it has and
        // says which file it looked for.
        PX_TRACE(e.what());
        return;
    }
    if (!loaded) return;
    PlayState::SONG = loaded;
    // A fresh editor: its set-up starts from the chart just read.
    MusicBeatState::switchState(rt::make<ChartingState>());
}
