// The chart editor's frame: the play line on the music, scrolling with it,
// mouse clicks on the grid, the typing guard, the editing and navigation
// keys, the vortex keys and the ways out; the feedback that ends every
// frame is Playback.cpp.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/Num.h"
#include "source/AttachedSprite.h"
#include "source/Conductor.h"
#include "source/LoadingState.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/PlayState.h"
#include "source/Section.h"
#include "source/Song.h"
#include "source/StageData.h"
#include "source/StrumNote.h"
#include "source/editors/EditorPlayState.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

#include <cmath>

namespace {

// Runs one editor frame with the music's time as the shared clock. update() first brings the step,
// the play line and the visible section in line with that clock, then handles the mouse, then the
// keys unless a text field, stepper or menu blocks them. Keys that seek move the music and set the
// vocals to match; the line and camera catch up on the next frame. left_ is shared by the three
// ways out, so that one exit cannot start another.
PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

// True on every frame the key is down, for modifiers and continuous scrolling, whereas tapped() is
// true only on the frame it goes down. Both answer false when there is no keyboard.
bool held(int32_t key) { return PxG::keys && PxG::keys->pressed->check(key); }
bool tapped(int32_t key) { return PxG::keys && PxG::keys->justPressed->check(key); }

// The position in this table is the lane: ONE is lane 0 and EIGHT is lane 7.
constexpr int32_t kLaneKeys[8] = {PxKey::ONE, PxKey::TWO,   PxKey::THREE, PxKey::FOUR,
                                  PxKey::FIVE, PxKey::SIX, PxKey::SEVEN, PxKey::EIGHT};

} // namespace

bool ChartingState::isChecked(const rt::Ref<PxUICheckBox>& box) { return box && box->checked; }

int32_t ChartingState::currentSectionSteps() const {
    rt::Ref<Section> sec = _song->section(curSection);
    // A section without a length (or of none) counts as the usual 16 steps,
    // as the grid draws it: otherwise the play line would be NaN.
    const int32_t steps = sec && sec->lengthInSteps ? *sec->lengthInSteps : 16;
    // A stored length of zero or less falls back to 16 too, since placePlayLine() uses this value
    // in a divisor.
    return steps < 1 ? 16 : steps;
}

// Music before its start is paused at 0 with the section unchanged; music past its end is also
// sent back to the first section. Seeking keys do not clamp the time themselves and rely on this
// check in the next frame.
void ChartingState::keepMusicInBounds() {
    PxSound* m = music();
    if (!m) return;
    if (m->get_time() < 0) {
        m->pause();
        m->set_time(0);
    } else if (m->get_time() > m->get_length()) {
        m->pause();
        m->set_time(0);
        changeSection();
    }
}

void ChartingState::placePlayLine() {
    Conductor::songPosition = musicTime();
    // The remainder is taken of the zoom factor, not of the position: at zoom 2, with 16 steps of
    // 150 ms, it is 2 mod 2400, so 2. The position itself is not wrapped, so the line can run past
    // the section's end, which is how update() notices that it must scroll on.
    const double zoomed = rt::fmod(zoomFactor(), Conductor::stepCrochet * currentSectionSteps());
    strumLine->y = getYfromStrum((Conductor::songPosition - sectionStartTime()) / zoomed);
    camPos->y = strumLine->y;
}

bool ChartingState::mouseOverCurrentSection() const {
    if (!PxG::mouse || !gridBG) return false;
    const double mx = PxG::mouse->x, my = PxG::mouse->y;
    // The lower edge is that of the current section, not of the whole grid: 16 steps at zoom 2
    // reach 32 cells down. Points exactly on an edge count as outside.
    return mx > gridBG->x && mx < gridBG->x + gridBG->width && my > gridBG->y &&
           my < gridBG->y + GRID_SIZE * currentSectionSteps() * zoomFactor();
}

void ChartingState::update(double elapsed) {
    // The answers of the save and open dialogs came between frames.
    _file = files._file ? rt::Dynamic(files._file) : rt::Dynamic();

    curStep = recalculateSteps();
    keepMusicInBounds();
    // Read again after the bounds check, which may have moved the music.
    Conductor::songPosition = musicTime();
    // The title is the song's name as typed; without the Song page the
    // chart keeps its own.
    if (UI_songTitle) _song->song = UI_songTitle->text;

    placePlayLine();
    for (int32_t i = 0; i < strumLineNotes->length; ++i)
        if (StrumNote* r = strumLineNotes->member(i)) r->y = strumLine->y;
    if (PxG::mouse) PxG::mouse->set_visible(true);

    if (!isChecked(disableAutoScrolling)) {
        // Half the grid's height is where the view moves on. A missing next section is created
        // first, because changeSection() would otherwise answer an index past the end by going
        // back to the start. Passing false keeps the music playing through the change.
        if (std::ceil(strumLine->y) >= gridBG->height / 2) {
            if (!_song->section(curSection + 1)) addSection();
            changeSection(curSection + 1, false);
        } else if (strumLine->y < -10) {
            changeSection(curSection - 1, false);
        }
    }

    mouseOnGrid();

    const TypingGuard::Result guard =
        TypingGuard::check(blockPressWhileTypingOn, blockPressWhileTypingOnStepper, blockPressWhileScrolling);
    // While typing, only the keys are skipped; the closing feedback still runs. When editorKeys()
    // returns true the editor is being left for the menu, and the rest of the frame is dropped.
    if (!guard.blocked()) {
        if (editorKeys(elapsed)) return;
        if (vortex) vortexKeys();
        sectionKeys();
    }
    endOfFrame(elapsed);
}

void ChartingState::mouseOnGrid() {
    if (!PxG::mouse) return;
    const bool overGrid = mouseOverCurrentSection();
    if (PxG::mouse->get_justPressed()) {
        // Notes are tested before the grid, so a drawn note outside the current section can still
        // be clicked. On a note, Control selects, Alt selects and applies the current type, and a
        // plain click deletes; an empty cell gets a new note.
        if (PxG::mouse->overlaps(curRenderedNotes.get())) {
            // Each edit redraws the section and so ends the pass: only the
            // first sprite under the mouse is edited. Of two rows at one time
            // and lane, Control+clicks therefore alternate between them.
            Note* first = nullptr;
            for (int32_t k = 0; k < curRenderedNotes->length && !first; ++k) {
                Note* n = curRenderedNotes->member(k);
                if (n && n->alive && PxG::mouse->overlaps(n)) first = n;
            }
            if (first) {
                // Holds the note for the length of the edit, because the redraw it triggers
                // replaces the sprites in the group.
                const rt::Ref<Note> n(first);
                if (held(PxKey::CONTROL)) {
                    selectNote(n);
                } else if (held(PxKey::ALT)) {
                    selectNote(n);
                    // Only a note row has a type; an event row keeps its shape.
                    if (curSelectedNote && !curSelectedNote->get(2).isNull()) {
                        curSelectedNote->set(3, noteTypeIntMap->get(rt::Dynamic(currentType)));
                        updateGrid();
                    }
                } else {
                    deleteNote(n);
                }
            }
        } else if (overGrid) {
            addNote();
        }
    }
    if (overGrid) {
        dummyArrow->set_visible(true);
        // Snaps the marker to the cell under the mouse: with cells of 40, x 95 gives floor(2.375)
        // * 40 = 80. Holding Shift frees the y so that a note can go between steps.
        dummyArrow->x = std::floor(static_cast<double>(PxG::mouse->x) / GRID_SIZE) * GRID_SIZE;
        dummyArrow->y = held(PxKey::SHIFT) ? PxG::mouse->y
                                           : std::floor(static_cast<double>(PxG::mouse->y) / GRID_SIZE) * GRID_SIZE;
    } else {
        dummyArrow->set_visible(false);
    }
}

// Returns true only for the exit to the menu; the two exits into play let the frame finish.
bool ChartingState::editorKeys(double elapsed) {
    PxSound* m = music();
    if (!left_ && tapped(PxKey::ESCAPE)) {
        left_ = true;
        autosaveSong();
        auto play = rt::make<EditorPlayState>();
        // The test play begins at the start of the current section, not at the music's exact
        // position.
        play->startPos = sectionStartTime();
        LoadingState::loadAndSwitchState(play, false);
    }
    if (!left_ && tapped(PxKey::ENTER)) {
        left_ = true;
        autosaveSong();
        if (PxG::mouse) PxG::mouse->set_visible(false);
        PlayState::SONG = _song;
        if (m) m->stop();
        if (vocals) vocals->stop();
        StageData::loadDirectory(_song);
        LoadingState::loadAndSwitchState(rt::make<PlayState>(), false);
    }
    // Column 1 is the lane. Rows with a lane below 0 are left out, as are rows without a number
    // there, so E and Q change the length of real notes only, one step per press.
    const bool noteSelected = curSelectedNote && curSelectedNote->get(1).isNumber() &&
                              curSelectedNote->get(1).asFloat() > -1;
    if (noteSelected && tapped(PxKey::E)) changeNoteSustain(Conductor::stepCrochet);
    if (noteSelected && tapped(PxKey::Q)) changeNoteSustain(-Conductor::stepCrochet);
    if (!left_ && tapped(PxKey::BACKSPACE)) {
        left_ = true;
        MusicBeatState::switchState(rt::make<MasterEditorMenu>());
        if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))), 1);
        if (PxG::mouse) PxG::mouse->set_visible(false);
        return true;
    }
    if (tapped(PxKey::Z) && !held(PxKey::CONTROL) && curZoom > 0) {
        --curZoom;
        updateZoom();
    }
    if (tapped(PxKey::X) && curZoom < static_cast<int32_t>(zoomList.size()) - 1) {
        ++curZoom;
        updateZoom();
    }
    if (tapped(PxKey::TAB) && UI_box && UI_box->get_numTabs() > 0) {
        const int32_t count = UI_box->get_numTabs();
        const int32_t step = held(PxKey::SHIFT) ? -1 : 1;
        // The second remainder brings a negative result back into range: from tab 0 of 5 with
        // Shift, -1 % 5 is -1, and (-1 + 5) % 5 gives tab 4.
        UI_box->set_selected_tab(((UI_box->get_selected_tab() + step) % count + count) % count);
    }
    if (tapped(PxKey::SPACE) && m) {
        if (m->get_playing()) {
            m->pause();
            if (vocals) vocals->pause();
        } else {
            if (vocals) {
                vocals->play();
                vocals->pause();
                // The vocals are set to the music's time before both resume; without this, any
                // drift between them would carry on.
                vocals->set_time(m->get_time());
                vocals->play();
            }
            m->play();
        }
    }
    if (tapped(PxKey::R)) resetSection(held(PxKey::SHIFT));
    if (PxG::mouse && PxG::mouse->wheel != 0 && m) {
        m->pause();
        // One notch is 0.8 of a step, and scrolling up goes back in time: with steps of 150 ms, a
        // wheel value of 1 moves the music by -120 ms.
        m->set_time(m->get_time() - PxG::mouse->wheel * Conductor::stepCrochet * 0.8);
        if (vocals) {
            vocals->pause();
            vocals->set_time(m->get_time());
        }
    }
    if ((held(PxKey::W) || held(PxKey::S)) && m) {
        m->pause();
        const double speed = held(PxKey::CONTROL) ? 0.25 : held(PxKey::SHIFT) ? 4 : 1;
        // Scaled by the frame time so that the scrolling speed does not depend on the frame rate.
        // Control wins over Shift, and W over S, when both are held.
        const double d = 700 * PxG::elapsed * speed;
        m->set_time(held(PxKey::W) ? m->get_time() - d : m->get_time() + d);
        if (vocals) {
            vocals->pause();
            vocals->set_time(m->get_time());
        }
    }
    (void)elapsed;
    return false;
}

void ChartingState::vortexKeys() {
    const int32_t style = held(PxKey::SHIFT) ? 3 : currentType;
    for (int32_t lane = 0; lane < 8; ++lane)
        if (tapped(kLaneKeys[lane])) doANoteThing(Conductor::songPosition, lane, style);

    const double q = quants[static_cast<size_t>(std::clamp(curQuant, 0, static_cast<int32_t>(quants.size()) - 1))];
    const double snap = Conductor::stepCrochet * q;
    std::vector<double> snaps;
    const double start = sectionStartTime();
    // The snap lines cover 32 steps from the section's start, whatever the spacing: a quant of 4
    // gives 8 lines, 4 steps apart. They are computed before Left and Right change the quant, so a
    // new quant takes effect in the next frame.
    for (int32_t k = 0; k < rt::toInt(32 / q); ++k) snaps.push_back(start + k * snap);

    if (tapped(PxKey::LEFT)) curQuant = std::max(0, curQuant - 1);
    if (tapped(PxKey::RIGHT)) curQuant = std::min(static_cast<int32_t>(quants.size()) - 1, curQuant + 1);
    if (quant && quant->animation) quant->animation->play(std::string("q"), true, false, curQuant);

    PxSound* m = music();
    if (!m || !(tapped(PxKey::UP) || tapped(PxKey::DOWN))) return;
    m->pause();
    updateCurStep();
    double target = 0;
    bool moved = false;
    // Up settles on the latest line at or before the music, then aims one line earlier; Down
    // mirrors this. With lines every 600 ms from 0 and the music at 1300, Up takes 1200 and aims
    // for 600, while Down takes 1800 and aims for 2400.
    if (held(PxKey::UP)) {
        for (auto it = snaps.rbegin(); it != snaps.rend(); ++it)
            if (!moved && std::ceil(m->get_time()) >= std::ceil(*it)) {
                m->set_time(*it);
                moved = true;
            }
        target = m->get_time() - snap;
    } else {
        for (double s : snaps)
            if (!moved && std::floor(s) >= std::floor(m->get_time())) {
                m->set_time(s);
                moved = true;
            }
        target = m->get_time() + snap;
    }
    auto values = rt::make<rt::Anon>();
    values->set("time", rt::Dynamic(target));
    auto options = rt::make<rt::Anon>();
    options->set("ease", rt::Dynamic(PxTween::EaseFunction(&PxEase::circOut).function()));
    PxTween::tween(rt::Dynamic(m), rt::Dynamic(values), 0.1, rt::Dynamic(options));
    if (vocals) {
        vocals->pause();
        vocals->set_time(m->get_time());
    }

    // Holding the selected note's lane key while stepping stretches it to the target. A note at
    // 600 with the target at 1800 and steps of 150 gets a length of 1800 - 600 - 150 = 1050.
    if (curSelectedNote) {
        bool anyHeld = false;
        for (int32_t lane = 0; lane < 8; ++lane) {
            if (!held(kLaneKeys[lane])) continue;
            anyHeld = true;
            if (curSelectedNote->get(1).isNumber() && curSelectedNote->get(1).asFloat() == lane)
                curSelectedNote->set(2, rt::Dynamic(target - std::trunc(curSelectedNote->get(0).asNumber(0)) -
                                                    Conductor::stepCrochet));
        }
        if (anyHeld) {
            updateGrid();
            updateNoteUI();
        }
    }
}

// In vortex mode the arrows choose the quant, so only A and D change section there. Going back
// from the first section wraps to the last; any other jump off either end, such as Shift+A from
// section 2, lands at the start through changeSection().
void ChartingState::sectionKeys() {
    const int32_t shift = held(PxKey::SHIFT) ? 4 : 1;
    if ((tapped(PxKey::RIGHT) && !vortex) || tapped(PxKey::D)) changeSection(curSection + shift);
    if ((tapped(PxKey::LEFT) && !vortex) || tapped(PxKey::A)) {
        if (curSection <= 0) changeSection(_song->notes->length() - 1);
        else changeSection(curSection - shift);
    }
}
