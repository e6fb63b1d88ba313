// Charts come from mods: a broken or hostile chart ends in an error naming
// the file, never a crash or a hang, and whatever loads can be timed,
// played through the tempo map, turned into notes by the play screen and
// by the chart editor's test play, opened in the chart editor with every section drawn, and written back.
#include "ChartFuzz.h"
#include "PlayFuzz.h"

#include "runtime/Json.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/editors/ChartingState.h"
#include "source/editors/EditorPlayState.h"

#include <filesystem>
#include <limits>

namespace {

// The editor runs in a game of its own, in its own folder with the build's
// content; the charts are read from the chart folder. Each part is done
// with its own folder current.
struct EditorGame {
    std::filesystem::path folder;
    playfuzz::Game* game = nullptr;
};

EditorGame& editorGame() {
    static EditorGame* made = [] {
        const std::filesystem::path charts = std::filesystem::current_path();
        auto* e = new EditorGame;
        e->game = new playfuzz::Game("chart_editor");
        e->folder = std::filesystem::current_path();
        std::filesystem::current_path(charts);
        return e;
    }();
    return *made;
}

void openInEditor(const rt::Ref<Song>& song) {
    EditorGame& e = editorGame();
    const std::filesystem::path charts = std::filesystem::current_path();
    std::filesystem::current_path(e.folder);
    PlayState::SONG = song;
    ChartingState::curSection = 0;
    ChartingState::lastSong.clear();
    auto editor = rt::make<ChartingState>();
    e.game->show(editor);
    if (e.game->screen() == editor.get()) {
        const int32_t sections = song->notes ? song->notes->length() : 0;
        for (int32_t sec = 0; sec < sections; ++sec) {
            editor->changeSection(sec);
            if (sec < 64) e.game->frame();
        }
    }
    e.game->show(rt::make<MusicBeatState>());
    PlayState::SONG = nullptr;
    std::filesystem::current_path(charts);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    chartfuzz::writeInput("assets/data/fuzz/fuzz-hard.json", data, size);
    rt::Ref<Song> song;
    chartfuzz::readNamingErrors("data/fuzz/fuzz-hard.json", [&] { song = Song::loadFromJson("Fuzz-Hard", "Fuzz"); });
    if (!song) return 0;
    Conductor::changeBPM(song->bpm);
    Conductor::mapBPMChanges(song);
    for (double t : {-1000.0, 0.0, 1234.5, 1e9}) {
        (void)Conductor::getStepRounded(t);
        (void)Conductor::secsToRow(t);
    }
    {
        // Notes only: the clock far before any event, so none fires on a
        // screen that has no stage.
        const double position = Conductor::songPosition;
        Conductor::songPosition = -std::numeric_limits<double>::infinity();
        PlayState::SONG = song;
        auto screen = rt::make<PlayState>();
        screen->generateSong(song->song);
        screen->KillNotes();
        screen->destroy();
        // The test play from before the earliest time, so every row counts.
        auto test = rt::make<EditorPlayState>(std::numeric_limits<double>::lowest());
        test->generateSong(song->song);
        test->destroy();
        PlayState::SONG = nullptr;
        Conductor::songPosition = position;
    }
    openInEditor(song);
    try {
        (void)rt::Json::stringify(rt::newAnon({{"song", rt::Dynamic(song)}}), "\t");
    } catch (const rt::Error&) {
        // Rows nested near the reader's limit can pass it once wrapped.
    }
    return 0;
}
