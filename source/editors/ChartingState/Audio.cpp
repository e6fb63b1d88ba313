// The two tracks under the editor: the vocals as a sound of the editor's
// own, the instrumental as the engine's music, what the end of the
// instrumental does, and the waveform of either track drawn from its
// decoded samples.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/Sound.h"
#include "platform/bitmap/BitmapData.h"
#include "pixie/PxSprite.h"
#include "pixie/ui/PxUICheckBox.h"
#include "runtime/Num.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/Conductor.h"
#include "source/Paths.h"

#include <cmath>
#include <cstdlib>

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

namespace {

// The decoded track "<song>/<file>": the mods folder's first, else the
// song library's. The song key comes from chart text: one that would
// leave the game folders reads as no track.
rt::Ref<platform::audio::AudioBuffer> decodeTrack(const std::string& song, const std::string& file) {
    const std::string key = song + "/" + file;
    if (!Paths::keyStaysInside("songs/" + key, "chart track")) return nullptr;
    const std::string modPath = Paths::modFolders("songs/" + key);
    if (platform::files::exists(modPath)) return platform::audio::AudioBuffer::fromFile(modPath);
    std::string path = Paths::getPath(key, std::string("SOUND"), std::string("songs"));
    if (!platform::assets::exists(path, "SOUND")) return nullptr;
    if (size_t colon = path.find(':'); colon != std::string::npos) path = path.substr(colon + 1);
    return platform::audio::AudioBuffer::fromFile("./" + path);
}

} // namespace

void ChartingState::loadAudioBuffer() {
    const char* files[2] = {"Inst.ogg", "Voices.ogg"};
    for (int32_t i = 0; i < 2; ++i) {
        audioBuffers->set(i, rt::Dynamic());
        // A missing instrumental does not keep the vocals from loading.
        if (rt::Ref<platform::audio::AudioBuffer> buffer = decodeTrack(currentSongName, files[i]))
            audioBuffers->set(i, rt::Dynamic(buffer));
    }
}

void ChartingState::updateWaveform() {
    if (!waveformSprite || !gridBG) return;
    const int32_t width = GRID_SIZE * 8, height = std::max(1, rt::toInt(gridBG->height));
    PxSprite::BitmapRef pixels = waveformSprite->get_pixels();
    if (!pixels || pixels->width() != width || pixels->height() != height) {
        // A canvas of another size (the screen-sized one of set-up, or one
        // from before a zoom) is replaced even when nothing was drawn on it,
        // or the picture would be cut at its edge. A new one is clear.
        waveformSprite->makeGraphic(width, height, 0x00FFFFFF, true);
        pixels = waveformSprite->get_pixels();
        waveformRows_.clear();
    }
    // Otherwise the same canvas is kept and only what changes is written:
    // at the largest zooms it is tens of megabytes, and a fresh one each
    // time costs more than the whole drawing.
    const bool printed = waveformPrinted;
    waveformPrinted = false;

    const int32_t track = isChecked(waveformUseInstrumental) ? 0 : 1;
    auto* buffer = isChecked(waveformEnabled)
                       ? dynamic_cast<platform::audio::AudioBuffer*>(audioBuffers->get(track).asObject())
                       : nullptr;
    if (!pixels) return;
    if (!buffer) {
        if (printed) clearWaveform(*pixels, waveformRows_);
        waveformRows_.clear();
        return;
    }
    drawWaveform(*pixels, *buffer, sectionStartTime(), Conductor::stepCrochet, currentSectionSteps(), zoomFactor(),
                 gridBG->height, waveformRows_);
    waveformPrinted = true;
}

void ChartingState::clearWaveform(platform::BitmapData& canvas, const std::vector<WaveformRow>& lit) {
    for (size_t y = 0; y < lit.size(); ++y)
        if (lit[y].x1 > lit[y].x0)
            canvas.fillRect(platform::Rectangle(lit[y].x0, double(y), lit[y].x1 - lit[y].x0, 1), 0x00FFFFFF);
}

void ChartingState::drawWaveform(platform::BitmapData& canvas, const platform::audio::AudioBuffer& buffer,
                                 double startMs, double stepCrochet, int32_t steps, double zoom, double rows,
                                 std::vector<WaveformRow>& lit) {
    const int32_t canvasWidth = canvas.width(), canvasHeight = canvas.height();
    std::vector<WaveformRow> drawn;
    drawn.reserve(lit.size());
    // Row y gets pixels [x0, x1) and loses what the last picture lit
    // outside them.
    auto put = [&](int32_t y, int32_t x0, int32_t x1) {
        if (y >= canvasHeight) return;
        const WaveformRow old = size_t(y) < lit.size() ? lit[size_t(y)] : WaveformRow{};
        if (x1 > x0) {
            canvas.fillRect(platform::Rectangle(x0, y, x1 - x0, 1), 0xFF0000FF);
            if (old.x0 < std::min(old.x1, x0))
                canvas.fillRect(platform::Rectangle(old.x0, y, std::min(old.x1, x0) - old.x0, 1), 0x00FFFFFF);
            if (std::max(old.x0, x1) < old.x1)
                canvas.fillRect(platform::Rectangle(std::max(old.x0, x1), y, old.x1 - std::max(old.x0, x1), 1),
                                0x00FFFFFF);
        } else if (old.x1 > old.x0) {
            canvas.fillRect(platform::Rectangle(old.x0, y, old.x1 - old.x0, 1), 0x00FFFFFF);
        }
        drawn.push_back(x1 > x0 ? WaveformRow{x0, x1} : WaveformRow{});
    };

    const double sampleMult = buffer.sampleRate / 44100.0;
    // 44.0875 samples a millisecond, as charts were always lined up with.
    const double first = std::trunc(startMs * 44.0875 * sampleMult);
    int64_t index = first >= 0 && first < 9e15 ? static_cast<int64_t>(first) : INT64_MAX;
    int64_t samplesPerRow = 1;
    if (zoom > 0) {
        const double perRow = std::trunc(stepCrochet * steps * 1.1 * sampleMult / 16 / zoom);
        if (perRow > 1 && perRow < 9e15) samplesPerRow = static_cast<int64_t>(perRow);
    }

    const std::vector<uint8_t>& data = buffer.data;
    const int64_t size = static_cast<int64_t>(data.size());
    const double scale = GRID_SIZE * 8;
    // Every frame is read 4 bytes apart whatever the layout: a mono track
    // shows compressed and offset, as it always did; bytes past the end
    // read as 0.
    auto byteAt = [&](int64_t at) -> uint32_t { return at < size ? data[size_t(at)] : 0u; };
    int32_t row = 0;
    double lo = 0, hi = 0;
    for (; index < size - 1; ++index) {
        double u = byteAt(index * 4) | (byteAt(index * 4 + 1) << 8);
        if (u > 32767.5) u -= 65535;
        const double sample = u / 65535;
        if (sample > 0) hi = std::max(hi, sample);
        else if (sample < 0) lo = std::min(lo, sample);
        if (index % samplesPerRow == 0) {
            const double left = std::abs(lo * scale), right = hi * scale;
            // The pixels a fill of (x, row, left + right, 1) covers.
            const double x = std::trunc(GRID_SIZE * 4 - left);
            int32_t x0 = 0, x1 = 0;
            if (left + right > 0) {
                x0 = std::max(0, static_cast<int32_t>(x));
                x1 = std::min(canvasWidth, static_cast<int32_t>(x + left + right));
            }
            put(row, x0, x1);
            ++row;
            lo = hi = 0;
            if (row > rows) break;
        }
    }
    // Rows of the last picture below the new one.
    for (size_t y = drawn.size(); y < lit.size(); ++y) put(int32_t(y), 0, 0);
    while (!drawn.empty() && drawn.back().x1 <= drawn.back().x0) drawn.pop_back();
    lit = std::move(drawn);
}
