// The two tracks under the editor: the vocals as a sound of the editor's
// own, the instrumental as the engine's music, and what the end of the
// instrumental does.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "source/Conductor.h"
#include "source/Paths.h"

void ChartingState::loadSong() {
    if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
    Paths::SoundRef file = Paths::returnSound(std::string("songs"), currentSongName + "/Voices");
    vocals = rt::make<PxSound>();
    if (file) {
        vocals->loadEmbedded(rt::Dynamic(file));
        if (PxG::sound) PxG::sound->list->add(vocals.get());
    }
    generateSong();
    if (PxG::sound && PxG::sound->music) {
        PxG::sound->music->pause();
        Conductor::songPosition = sectionStartTime();
        PxG::sound->music->set_time(Conductor::songPosition);
    } else {
        Conductor::songPosition = sectionStartTime();
    }
}

namespace {

// The end of the instrumental: back to the song's start, paused, with the
// vocals going on from 0. The music outlives the editor, so it calls back
// only while the editor is there.
struct MusicEnd {
    rt::Weak<ChartingState> editor;
    void operator()() const {
        rt::Ref<ChartingState> self = editor.lock();
        if (!self) return;
        if (PxG::sound && PxG::sound->music) PxG::sound->music->pause();
        Conductor::songPosition = 0;
        if (self->vocals) {
            self->vocals->pause();
            self->vocals->set_time(0);
        }
        self->changeSection(0, true);
        ChartingState::curSection = 0;
        self->updateGrid();
        self->updateSectionUI();
        if (self->vocals) self->vocals->play();
    }
};

} // namespace

void ChartingState::generateSong() {
    if (!PxG::sound) return;
    PxG::sound->playMusic(rt::Dynamic(Paths::returnSound(std::string("songs"), currentSongName + "/Inst")), 0.6);
    PxSound* music = PxG::sound->music.get();
    if (!music) return;
    music->onComplete = MusicEnd{rt::Weak<ChartingState>(this)};
}
