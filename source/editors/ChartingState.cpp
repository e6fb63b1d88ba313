/*
 * Gives the chart editor its shared starting values, fills the table of events a new instance
 * offers, and exposes the class to the runtime under string names. The static members outlive any
 * one editor, so a new instance finds the section the last one left, while the maps, `eventStuff`
 * and the audio slots are built afresh by each constructor call. The registration block only ties
 * names to member pointers and default arguments; the methods it lists are defined in the files of
 * the ChartingState folder.
 */
#include "source/editors/ChartingState.h"

#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxTypedButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/AttachedSprite.h"
#include "source/Controls.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/editors/AttachedPxText.h"

// The waveform depends on this too: its canvas is 8 cells wide, 8 × 40 = 320 pixels, and its zero
// line sits 4 cells in, at x = 160.
int32_t ChartingState::GRID_SIZE = 40;
// `loadSong` starts the music at this section's start time, so a value kept from an earlier visit
// decides where playback resumes. The end of the instrumental sets it back to 0.
int32_t ChartingState::curSection = 0;
std::string ChartingState::lastSong;
bool ChartingState::vortex = false;
int32_t ChartingState::curQuant = 0;
// Position is meaning here: "Hurt Note" is number 3. Add new types at the end, since an insertion
// higher up would change what the numbers already stored in charts refer to.
std::vector<std::string> ChartingState::noteTypeList = {"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing",
                                                        "No Animation"};

namespace {

// The events every chart can use, with the help the Events page shows.
const char* const kEvents[][2] = {
    {"", "Nothing. Yep, that's right."},
    {"Zenlofty Retro ON", "sonis"},
    {"Zenlofty Retro OFF", "sonic"},
    {"Hey!", "Plays the \"Hey!\" animation from Bopeebo,\nValue 1: BF = Only Boyfriend, GF = Only Girlfriend,\n"
             "Something else = Both.\nValue 2: Custom animation duration,\nleave it blank for 0.6s"},
    {"Set GF Speed", "Sets GF head bopping speed,\nValue 1: 1 = Normal speed,\n2 = 1/2 speed, 4 = 1/4 speed etc.\n"
                     "Used on Fresh during the beatbox parts.\n\nWarning: Value must be integer!"},
    {"Blammed Lights", "Value 1: 0 = Turn off, 1 = Blue, 2 = Green,\n3 = Pink, 4 = Red, 5 = Orange, Anything else = "
                       "Random.\n\nNote to modders: This effect is starting to get \nREEEEALLY overused, this isn't "
                       "very creative bro smh."},
    {"Kill Henchmen", "For Mom's songs, don't use this please, i love them :("},
    {"Add Camera Zoom", "Used on MILF on that one \"hard\" part\nValue 1: Camera zoom add (Default: 0.015)\nValue 2: "
                        "UI zoom add (Default: 0.03)\nLeave the values blank if you want to use Default."},
    {"BG Freaks Expression", "Should be used only in \"school\" Stage!"},
    {"Trigger BG Ghouls", "Should be used only in \"schoolEvil\" Stage!"},
    {"Play Animation", "Plays an animation on a Character,\nonce the animation is completed,\nthe animation changes "
                       "to Idle\n\nValue 1: Animation to play.\nValue 2: Character (Dad, BF, GF)"},
    {"Camera Follow Pos", "Value 1: X\nValue 2: Y\n\nThe camera won't change the follow point\nafter using this, for "
                          "getting it back\nto normal, leave both values blank."},
    {"Alt Idle Animation", "Sets a specified suffix after the idle animation name.\nYou can use this to trigger "
                           "'idle-alt' if you set\nValue 2 to -alt\n\nValue 1: Character to set (Dad, BF or GF)\n"
                           "Value 2: New suffix (Leave it blank to disable)"},
    {"Screen Shake", "Value 1: Camera shake\nValue 2: HUD shake\n\nEvery value works as the following example: \"1, "
                     "0.05\".\nThe first number (1) is the duration.\nThe second number (0.05) is the intensity."},
    {"Change Character", "Value 1: Character to change (Dad, BF, GF)\nValue 2: New character's name"},
    {"Change Scroll Speed", "Value 1: Scroll Speed Multiplier (1 is default)\nValue 2: Time it takes to change fully "
                            "in seconds."},
};

} // namespace

// The two maps are keyed by opposite kinds, one for each direction of the lookup. `audioBuffers`
// starts with two empty slots, so index 0 or 1 can be read before `loadAudioBuffer` has run; an
// empty slot counts as no track.
ChartingState::ChartingState()
    : noteTypeMap(rt::make<rt::Map>(rt::Map::KeyKind::String)), noteTypeIntMap(rt::make<rt::Map>(rt::Map::KeyKind::Int)),
      eventStuff(rt::make<rt::Array>()), audioBuffers(rt::make<rt::Array>(std::vector<rt::Dynamic>(2))) {
    // Each row is copied into a new array of name then description, in table order. Rows added to
    // `eventStuff` later therefore belong to this instance and leave `kEvents` as it is.
    for (const auto& row : kEvents)
        eventStuff->push(rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{row[0], row[1]})));
}

// Defaulted here, not in the header, because the header only forward-declares the sprite and
// widget classes its references hold, and the includes above complete them.
ChartingState::~ChartingState() = default;

// With the default list, `curZoom` 1 gives 1 and 7 gives 24, while -1 or 8 gives 0. Test for 0
// before dividing by the result, as `drawWaveform` does; the lower bound is checked first so that
// a negative index is never cast to `size_t`.
double ChartingState::zoomFactor() const {
    return curZoom >= 0 && curZoom < static_cast<int32_t>(zoomList.size()) ? zoomList[static_cast<size_t>(curZoom)]
                                                                          : 0.0;
}

// The strings are separate from the C++ names: renaming a member leaves its runtime name alone,
// and a new member gets no entry by itself. `helpLines`, `waveformRows_` and page helpers such as
// `copySection` have none.
PX_REGISTER(ChartingState, "editors.ChartingState") {
    using C = ChartingState;
    r.field("_song", &C::_song);
    r.field("curSelectedNote", &C::curSelectedNote);
    r.field("curEventSelected", &C::curEventSelected);
    r.field("tempBpm", &C::tempBpm);
    r.field("noteTypeMap", &C::noteTypeMap);
    r.field("noteTypeIntMap", &C::noteTypeIntMap);
    r.field("currentType", &C::currentType);
    r.field("sectionToCopy", &C::sectionToCopy);
    r.field("notesCopied", &C::notesCopied);
    r.field("ignoreWarnings", &C::ignoreWarnings);
    r.field("eventStuff", &C::eventStuff);
    r.field("currentSongName", &C::currentSongName);
    r.field("text", &C::text);
    r.field("zoomList", &C::zoomList);
    r.field("curZoom", &C::curZoom);
    // Over a 16-step section these sizes give 4, 8, 12, 16 and 32 snap positions; 4.0 / 3.0 is
    // written in floating point because integer division would make it 1.
    r.field("quants", &C::quants);
    r.field("gridMult", &C::gridMult);
    r.field("CAM_OFFSET", &C::CAM_OFFSET);
    r.field("UI_box", &C::UI_box);
    r.field("bpmTxt", &C::bpmTxt);
    r.field("zoomTxt", &C::zoomTxt);
    r.field("camPos", &C::camPos);
    r.field("strumLine", &C::strumLine);
    r.field("strumLineNotes", &C::strumLineNotes);
    r.field("quant", &C::quant);
    r.field("dummyArrow", &C::dummyArrow);
    r.field("gridLayer", &C::gridLayer);
    r.field("gridBG", &C::gridBG);
    r.field("waveformSprite", &C::waveformSprite);
    r.field("curRenderedNotes", &C::curRenderedNotes);
    r.field("curRenderedSustains", &C::curRenderedSustains);
    r.field("curRenderedNoteType", &C::curRenderedNoteType);
    r.field("nextRenderedNotes", &C::nextRenderedNotes);
    r.field("nextRenderedSustains", &C::nextRenderedSustains);
    r.field("leftIcon", &C::leftIcon);
    r.field("rightIcon", &C::rightIcon);
    // `loadSong` replaces this with a new sound each time, even when the song has no vocal file;
    // in that case it is left unloaded and stays out of the engine's sound list.
    r.field("vocals", &C::vocals);
    r.field("audioBuffers", &C::audioBuffers);
    // `updateWaveform` lowers this flag first and raises it again only after drawing. When there
    // is nothing to draw, the old picture is erased only if the flag was still up.
    r.field("waveformPrinted", &C::waveformPrinted);
    r.field("lastConductorPos", &C::lastConductorPos);
    r.field("colorSine", &C::colorSine);
    r.field("_file", &C::_file);
    r.field("blockPressWhileTypingOn", &C::blockPressWhileTypingOn);
    r.field("blockPressWhileTypingOnStepper", &C::blockPressWhileTypingOnStepper);
    r.field("blockPressWhileScrolling", &C::blockPressWhileScrolling);
    r.field("UI_songTitle", &C::UI_songTitle);
    r.field("noteSkinInputText", &C::noteSkinInputText);
    r.field("noteSplashesInputText", &C::noteSplashesInputText);
    r.field("stageDropDown", &C::stageDropDown);
    r.field("stepperLength", &C::stepperLength);
    r.field("stepperSectionBPM", &C::stepperSectionBPM);
    r.field("check_mustHitSection", &C::check_mustHitSection);
    r.field("check_gfSection", &C::check_gfSection);
    r.field("check_changeBPM", &C::check_changeBPM);
    r.field("check_altAnim", &C::check_altAnim);
    r.field("stepperSusLength", &C::stepperSusLength);
    r.field("strumTimeInputText", &C::strumTimeInputText);
    r.field("noteTypeDropDown", &C::noteTypeDropDown);
    r.field("eventDropDown", &C::eventDropDown);
    r.field("descText", &C::descText);
    r.field("selectedEventText", &C::selectedEventText);
    r.field("value1InputText", &C::value1InputText);
    r.field("value2InputText", &C::value2InputText);
    r.field("check_mute_inst", &C::check_mute_inst);
    r.field("check_vortex", &C::check_vortex);
    r.field("check_warnings", &C::check_warnings);
    r.field("playSoundBf", &C::playSoundBf);
    r.field("playSoundDad", &C::playSoundDad);
    r.field("metronome", &C::metronome);
    r.field("disableAutoScrolling", &C::disableAutoScrolling);
    // Null until its tab is built, which `isChecked` reads as unchecked, so no waveform is drawn
    // before then.
    r.field("waveformEnabled", &C::waveformEnabled);
    r.field("waveformUseInstrumental", &C::waveformUseInstrumental);
    r.field("metronomeStepper", &C::metronomeStepper);
    r.field("metronomeOffsetStepper", &C::metronomeOffsetStepper);
    r.field("instVolume", &C::instVolume);
    r.field("voicesVolume", &C::voicesVolume);
    r.staticField("GRID_SIZE", &C::GRID_SIZE);
    r.staticField("curSection", &C::curSection);
    r.staticField("lastSong", &C::lastSong);
    r.staticField("vortex", &C::vortex);
    r.staticField("curQuant", &C::curQuant);
    r.staticField("noteTypeList", &C::noteTypeList);
    // A member pointer carries no default arguments, so the header's defaults are repeated here
    // and must be changed together with them. The list covers the trailing parameters: `y` has to
    // be given, `doZoomCalc` may be left out.
    r.method("getStrumTime", &C::getStrumTime, {rt::Dynamic(true)});
    r.method("getYfromStrum", &C::getYfromStrum, {rt::Dynamic(true)});
    r.method("sectionStartTime", &C::sectionStartTime, {rt::Dynamic(0)});
    r.method("recalculateSteps", &C::recalculateSteps, {rt::Dynamic(0)});
    r.method("changeSection", &C::changeSection, {rt::Dynamic(0), rt::Dynamic(true)});
    r.method("resetSection", &C::resetSection, {rt::Dynamic(false)});
    r.method("updateZoom", &C::updateZoom);
    r.method("updateHeads", &C::updateHeads);
    r.method("reloadGridLayer", &C::reloadGridLayer);
    r.method("updateGrid", &C::updateGrid);
    r.method("setupNoteData", &C::setupNoteData);
    r.method("setupSusNote", &C::setupSusNote);
    r.method("getEventName", &C::getEventName);
    // Null marks an absent argument because 0 is a real value for all three: the song's start, the
    // first lane and the unnamed note type.
    r.method("addNote", &C::addNote, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
    r.method("deleteNote", &C::deleteNote);
    r.method("selectNote", &C::selectNote);
    r.method("changeNoteSustain", &C::changeNoteSustain);
    r.method("changeEventSelected", &C::changeEventSelected, {rt::Dynamic(0)});
    r.method("doANoteThing", &C::doANoteThing);
    r.method("addSection", &C::addSection, {rt::Dynamic(16)});
    r.method("clearSong", &C::clearSong);
    r.method("clearEvents", &C::clearEvents);
    r.method("getNotes", &C::getNotes);
    // Registered as static since it compares two rows without needing an editor.
    r.staticMethod("sortByTime", &C::sortByTime);
    r.method("saveLevel", &C::saveLevel);
    r.method("saveEvents", &C::saveEvents);
    r.method("autosaveSong", &C::autosaveSong);
    r.method("loadJson", &C::loadJson);
    r.method("loadSong", &C::loadSong);
    // Starts the instrumental and hooks its end, but does not pause it; `loadSong` calls this and
    // then pauses the music and moves it to the section's start.
    r.method("generateSong", &C::generateSong);
    // Has to run after `currentSongName` changes and before `updateWaveform`, which only reads the
    // decoded slots. Each slot is emptied before decoding, so a missing file cannot leave the
    // previous song's track behind.
    r.method("loadAudioBuffer", &C::loadAudioBuffer);
    // One pixel row covers stepCrochet × steps × 1.1 / 16 / zoom samples at 44100 Hz: with 100 ms
    // steps and 16 of them, 110 samples at zoom 1 and 55 at zoom 2.
    r.method("updateWaveform", &C::updateWaveform);
    r.method("loadHealthIconFromCharacter", &C::loadHealthIconFromCharacter);
    r.method("addSongUI", &C::addSongUI);
    r.method("addSectionUI", &C::addSectionUI);
    r.method("addNoteUI", &C::addNoteUI);
    r.method("addEventsUI", &C::addEventsUI);
    r.method("addChartingUI", &C::addChartingUI);
    r.method("updateNoteUI", &C::updateNoteUI);
    r.method("updateSectionUI", &C::updateSectionUI);
    r.method("setAllLabelsOffset", &C::setAllLabelsOffset);
    // An instance made through the registration runs the same constructor, so it too starts with
    // the built-in event rows.
    r.constructor<>();
}
