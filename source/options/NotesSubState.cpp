/*
 * Builds a grid of lane notes with three numbers each, then lets the keys walk the grid or change
 * one cell. changingNote splits update in two: choosing moves the cursors through changeSelection
 * and changeType, editing hands the keys to editSelected. Changes pass through updateValue or
 * resetValue, which keep the settings array, the lane's shader and the number text in step.
 * curValue belongs to the cell under the cursors and has to be reloaded whenever they move.
 */
#include "source/options/NotesSubState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/ColorSwap.h"
#include "source/Controls.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"

#include <cmath>
#include <string>

int32_t NotesSubState::curSelected = 0;
int32_t NotesSubState::typeSelected = 0;

namespace {

void playSound(const char* name) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), 1);
}

int32_t laneCount() { return ClientPrefs::arrowHSV ? ClientPrefs::arrowHSV->length() : 0; }

// Hue turns a full circle either way; the others go from none to double.
double maxOf(int32_t component) { return component == 0 ? 180 : 100; }

// In lane order. The constructor indexes it with i % 4, so a fifth lane would start again at
// purple.
constexpr const char* kLaneClips[] = {"purple0", "blue0", "green0", "red0"};

} // namespace

NotesSubState::NotesSubState() {
    auto bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    bg->set_color(0xFFEA71FD);
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());

    blackBG = rt::make<PxSprite>(posX - 25, 0);
    blackBG->makeGraphic(870, 200, 0xFF000000);
    blackBG->set_alpha(0.4);
    add(blackBG.get());

    grpNotes = rt::make<PxTypedGroup<PxSprite>>();
    add(grpNotes.get());
    grpNumbers = rt::make<PxTypedGroup<Alphabet>>();
    add(grpNumbers.get());

    // Lanes sit 165 pixels apart from y 35, so lane 2 starts at 365. With posX 230 the number
    // columns start at x 480, 705 and 930. Adding lane by lane, component by component, gives the
    // order that the highlight and showNumber calls index by.
    for (int32_t i = 0; i < laneCount(); ++i) {
        const double top = 165 * i + 35;
        rt::Array* values = lane(i);
        for (int32_t j = 0; j < 3; ++j) {
            auto number = rt::make<Alphabet>(0, top + 60, values->get(j).toString(), true);
            number->set_x(posX + 250 + 225 * j);
            grpNumbers->add(number.get());
        }

        auto note = rt::make<PxSprite>(posX, top);
        note->set_frames(Paths::getSparrowAtlas("NOTE_assets"));
        note->animation->addByPrefix("idle", kLaneClips[i % 4]);
        note->animation->play(std::string("idle"));
        note->antialiasing = ClientPrefs::globalAntialiasing;
        grpNotes->add(note.get());

        // The note takes the swap's own shader, so later changes made through shaderArray recolour
        // it. One swap is pushed per lane, because applyComponent uses the lane number as its
        // index.
        auto swap = rt::make<ColorSwap>();
        note->shader = swap->shader;
        swap->set_hue(values->get(0).asNumber(0) / 360);
        swap->set_saturation(values->get(1).asNumber(0) / 100);
        swap->set_brightness(values->get(2).asNumber(0) / 100);
        shaderArray.push_back(swap);
    }

    hsbText = rt::make<Alphabet>(0, 0, std::string("Hue    Saturation  Brightness"), false, false, 0, 0.65);
    hsbText->set_x(posX + 240);
    add(hsbText.get());

    // Comes last because it uses both groups, the heading and the strip, and loads curValue for
    // the remembered cursor.
    changeSelection();
}

NotesSubState::~NotesSubState() = default;

rt::Array* NotesSubState::lane(int32_t index) {
    return ClientPrefs::arrowHSV ? ClientPrefs::arrowHSV->get(index).asArray() : nullptr;
}

void NotesSubState::changeSelection(int32_t delta) {
    curSelected += delta;
    curSelected = wrapSelection(curSelected, laneCount());

    // Loaded before updateValue, which writes curValue into this cell; a number left from the
    // previous lane would overwrite the setting.
    rt::Array* values = lane(curSelected);
    curValue = values ? values->get(typeSelected).asNumber(0) : 0;
    updateValue();

    for (int32_t i = 0; i < grpNumbers->length; ++i) {
        Alphabet* number = grpNumbers->member(i);
        // Lane 2 with component 1 lights number 7.
        number->set_alpha(i == typeSelected + curSelected * 3 ? 1 : 0.6);
    }
    for (int32_t i = 0; i < grpNotes->length; ++i) {
        PxSprite* note = grpNotes->member(i);
        note->set_alpha(0.6);
        note->scale->set(0.75, 0.75);
        if (i == curSelected) {
            note->set_alpha(1);
            note->scale->set(1, 1);
            hsbText->set_y(note->y - 70);
            blackBG->set_y(note->y - 20);
        }
    }
    playSound("scrollMenu");
}

// Goes round the three components: left from hue gives brightness, right from brightness gives
// hue. As in changeSelection, curValue is reloaded before updateValue stores it.
void NotesSubState::changeType(int32_t delta) {
    typeSelected += delta;
    if (typeSelected < 0) typeSelected = 2;
    if (typeSelected > 2) typeSelected = 0;

    rt::Array* values = lane(curSelected);
    curValue = values ? values->get(typeSelected).asNumber(0) : 0;
    updateValue();

    for (int32_t i = 0; i < grpNumbers->length; ++i)
        grpNumbers->member(i)->set_alpha(i == typeSelected + curSelected * 3 ? 1 : 0.6);
}

// Limits the value by its rounded form: hue 180.4 rounds to 180 and is left alone, 180.5 rounds to
// 181 and is cut to 180. The stored number so stays in range. A delta of 0 just stores and redraws
// the current cell.
void NotesSubState::updateValue(double delta) {
    curValue += delta;
    const double max = maxOf(typeSelected);
    double r = std::floor(curValue + 0.5);
    if (r < -max) curValue = -max;
    else if (r > max) curValue = max;
    const int32_t stored = rt::toInt(std::floor(curValue + 0.5));

    rt::Array* values = lane(curSelected);
    if (!values) return;
    values->set(typeSelected, rt::Dynamic(stored));
    applyComponent(curSelected, typeSelected, stored);
    showNumber(typeSelected + curSelected * 3, stored);
}

// Zero is in range for each component, so no limit is applied. curValue is cleared too, so the
// lane should be the selected one; clearing all its components leaves curValue right for whichever
// is chosen.
void NotesSubState::resetValue(int32_t laneIndex, int32_t component) {
    curValue = 0;
    rt::Array* values = lane(laneIndex);
    if (!values) return;
    values->set(component, rt::Dynamic(0));
    applyComponent(laneIndex, component, 0);
    showNumber(laneIndex * 3 + component, 0);
}

// Turns whole numbers into the shader's fractions: hue 90 becomes 0.25, saturation 50 becomes 0.5.
// The divisors must match the constructor's, or a lane would change colour on its first edit.
void NotesSubState::applyComponent(int32_t laneIndex, int32_t component, int32_t value) {
    if (laneIndex < 0 || size_t(laneIndex) >= shaderArray.size()) return;
    ColorSwap& swap = *shaderArray[size_t(laneIndex)];
    if (component == 0) swap.set_hue(value / 360.0);
    else if (component == 1) swap.set_saturation(value / 100.0);
    else if (component == 2) swap.set_brightness(value / 100.0);
}

void NotesSubState::showNumber(int32_t index, int32_t value) {
    Alphabet* number = grpNumbers->member(index);
    if (!number) return;
    // The text changes first, because the offset depends on the new letter count. One glyph gives
    // 0, three give 40, and three including a minus give 50.
    number->changeText(std::to_string(value));
    const double glyphs = number->lettersArray->length();
    // A minus sign is narrower than a digit: it moves a little further.
    number->offset.set_x((40 * glyphs - 40) / 2 + (value < 0 ? 10 : 0));
}

void NotesSubState::editSelected(double elapsed) {
    rt::Ref<Controls> controls = get_controls();
    const bool released = controls->get_UI_LEFT_R() || controls->get_UI_RIGHT_R();
    const bool held = controls->get_UI_LEFT() || controls->get_UI_RIGHT();
    if (holdTime < 0.5) {
        bool acted = true;
        if (controls->get_UI_LEFT_P()) updateValue(-1);
        else if (controls->get_UI_RIGHT_P()) updateValue(1);
        else if (controls->get_RESET()) resetValue(curSelected, typeSelected);
        else acted = false;
        if (acted) playSound("scrollMenu");
        // A release outranks a key still held, so letting go of either key restarts the half
        // second.
        if (released) holdTime = 0;
        else if (held) holdTime += elapsed;
    } else {
        // Units a second: both rates go from zero to the limit in two seconds. At 60 frames a
        // second hue moves 1.5 a frame, the others about 0.83.
        const double rate = typeSelected == 0 ? 90 : 50;
        if (controls->get_UI_LEFT()) updateValue(-rate * elapsed);
        else if (controls->get_UI_RIGHT()) updateValue(rate * elapsed);
        if (released) {
            playSound("scrollMenu");
            holdTime = 0;
        }
    }
}

void NotesSubState::update(double elapsed) {
    rt::Ref<Controls> controls = get_controls();
    if (!controls) {
        MusicBeatSubstate::update(elapsed);
        return;
    }
    if (!changingNote) {
        if (controls->get_UI_UP_P()) {
            changeSelection(-1);
            playSound("scrollMenu");
        }
        if (controls->get_UI_DOWN_P()) {
            changeSelection(1);
            playSound("scrollMenu");
        }
        if (controls->get_UI_LEFT_P()) {
            changeType(-1);
            playSound("scrollMenu");
        }
        if (controls->get_UI_RIGHT_P()) {
            changeType(1);
            playSound("scrollMenu");
        }
        if (controls->get_RESET()) {
            // Clears the whole lane, while RESET in edit mode clears just the chosen component.
            for (int32_t component = 0; component < 3; ++component) resetValue(curSelected, component);
            playSound("scrollMenu");
        }
        if (controls->get_ACCEPT() && nextAccept <= 0) {
            playSound("scrollMenu");
            changingNote = true;
            // Time left over from an earlier edit could start this one in the fast branch.
            holdTime = 0;
            for (int32_t i = 0; i < grpNumbers->length; ++i)
                grpNumbers->member(i)->set_alpha(i == typeSelected + curSelected * 3 ? 1 : 0);
            for (int32_t i = 0; i < grpNotes->length; ++i) grpNotes->member(i)->set_alpha(i == curSelected ? 1 : 0);
            // Returns before the test below, which would see the same ACCEPT with changingNote now
            // set and end the edit in the frame it began.
            MusicBeatSubstate::update(elapsed);
            return;
        }
    } else {
        editSelected(elapsed);
    }

    // Leaving edit mode keeps the new value, with BACK as with ACCEPT, since each step was stored
    // when made. changeSelection brings back the notes and numbers hidden for editing.
    if (controls->get_BACK() || (changingNote && controls->get_ACCEPT())) {
        if (changingNote) changeSelection();
        else close();
        changingNote = false;
        playSound("cancelMenu");
    }

    if (nextAccept > 0) --nextAccept;
    MusicBeatSubstate::update(elapsed);
}

PX_REGISTER(NotesSubState, "options.NotesSubState") {
    using N = NotesSubState;
    r.field("grpNumbers", &N::grpNumbers);
    r.field("grpNotes", &N::grpNotes);
    r.field("shaderArray", &N::shaderArray);
    r.field("curValue", &N::curValue);
    r.field("holdTime", &N::holdTime);
    r.field("nextAccept", &N::nextAccept);
    r.field("blackBG", &N::blackBG);
    r.field("hsbText", &N::hsbText);
    r.field("posX", &N::posX);
    r.field("changingNote", &N::changingNote);
    r.staticField("curSelected", &N::curSelected);
    r.staticField("typeSelected", &N::typeSelected);
    // These defaults repeat the ones in the class declaration, so change both together; resetValue
    // has none in either place.
    r.method("changeSelection", &N::changeSelection, {rt::Dynamic(0)});
    r.method("changeType", &N::changeType, {rt::Dynamic(0)});
    r.method("updateValue", &N::updateValue, {rt::Dynamic(0)});
    r.method("resetValue", &N::resetValue);
    r.constructor<>();
}
