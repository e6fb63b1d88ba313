// The chart editor's Charting page: the editor's own options. Seven of
// them are kept in the default save slot from one run to the next; muting
// the vocals and the waveform's source start fresh on every visit.
#include "source/editors/ChartingState.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxSave.h"
#include "source/Song.h"

namespace {

// Lends the slot's data without owning it. The result is null when there is no save or the save
// holds no data, so both helpers below test it before use.
rt::Anon* saveData() { return PxG::save && PxG::save->data ? PxG::save->data.get() : nullptr; }

// The saved option, written as false first when the slot lacks it.
bool savedOption(const char* key) {
    rt::Anon* data = saveData();
    // With no slot to read, an option comes up unticked and no default is written.
    if (!data) return false;
    if (data->get(key).isNull()) data->set(key, rt::Dynamic(false));
    return data->get(key).asBool();
}

// Without save data the value is dropped silently, so a handler that reads the option back right
// afterwards gets false.
void saveOption(const char* key, bool value) {
    if (rt::Anon* data = saveData()) data->set(key, rt::Dynamic(value));
}

} // namespace

// Needs UI_box and _song in place, and starts the volume steppers from whatever music and vocals
// exist at that moment. Several widgets take their position from earlier ones, so the order in
// which they are made matters: moving check_mute_inst, for example, also moves the vocals box and
// both Play Sound boxes. The callbacks hold a plain this, so the editor has to outlive the page's
// widgets.
void ChartingState::addChartingUI() {
    auto page = rt::make<PxUI>(UI_box.get());
    // Has to match the "Charting" entry in the tab list that create() gives UI_box.
    page->name = "Charting";

    waveformEnabled = rt::make<PxUICheckBox>(10, 90, "Visible Waveform", 100);
    // The saved state goes in before the callback is attached, so restoring it cannot run the
    // handler and write the option again. The other boxes follow the same order.
    waveformEnabled->set_checked(savedOption("chart_waveform"));
    waveformEnabled->callback = [this] {
        saveOption("chart_waveform", waveformEnabled->checked);
        updateWaveform();
    };

    waveformUseInstrumental =
        rt::make<PxUICheckBox>(waveformEnabled->x + 120, waveformEnabled->y, "Waveform for Instrumental", 100);
    waveformUseInstrumental->set_checked(false);
    // Nothing is saved here, only the waveform is redone, which is why this box starts unticked on
    // each visit.
    waveformUseInstrumental->callback = [this] { updateWaveform(); };

    check_mute_inst = rt::make<PxUICheckBox>(10, 310, "Mute Instrumental (in editor)", 100);
    check_mute_inst->set_checked(false);
    check_mute_inst->callback = [this] {
        // The music is looked up at the click, so a track loaded after the page was built is the
        // one muted. Unticking sets the volume to 1 and does not consult instVolume.
        if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(check_mute_inst->checked ? 0 : 1);
    };

    check_vortex = rt::make<PxUICheckBox>(10, 160, "Vortex Editor (BETA)", 100);
    check_vortex->set_checked(savedOption("chart_vortex"));
    check_vortex->callback = [this] {
        saveOption("chart_vortex", check_vortex->checked);
        // Read back from the slot, not from the box: without save data the flag stays false even
        // with the box ticked. It is set before the grid layer is rebuilt, so the rebuild runs
        // with the new value.
        vortex = savedOption("chart_vortex");
        reloadGridLayer();
    };

    check_warnings = rt::make<PxUICheckBox>(10, 120, "Ignore Progress Warnings", 100);
    check_warnings->set_checked(savedOption("ignoreWarnings"));
    check_warnings->callback = [this] {
        saveOption("ignoreWarnings", check_warnings->checked);
        ignoreWarnings = savedOption("ignoreWarnings");
    };

    auto check_mute_vocals =
        rt::make<PxUICheckBox>(check_mute_inst->x + 120, check_mute_inst->y, "Mute Vocals (in editor)", 100);
    check_mute_vocals->set_checked(false);
    // This box is a local, not a member like the others, so its handler needs a pointer of its
    // own. A plain one is captured because a counted reference stored in the box's own callback
    // would keep the box alive through itself.
    PxUICheckBox* muteVocals = check_mute_vocals.get();
    check_mute_vocals->callback = [this, muteVocals] {
        if (vocals) vocals->set_volume(muteVocals->checked ? 0 : 1);
    };

    // Placed from the mute boxes: x is 10 and y is 310 + 30 = 340. The opponent box shares that
    // row at x = 10 + 120 = 130.
    playSoundBf = rt::make<PxUICheckBox>(check_mute_inst->x, check_mute_vocals->y + 30, "Play Sound (Boyfriend notes)",
                                         100);
    playSoundBf->set_checked(savedOption("chart_playSoundBf"));
    playSoundBf->callback = [this] { saveOption("chart_playSoundBf", playSoundBf->checked); };

    playSoundDad = rt::make<PxUICheckBox>(check_mute_inst->x + 120, playSoundBf->y, "Play Sound (Opponent notes)", 100);
    playSoundDad->set_checked(savedOption("chart_playSoundDad"));
    playSoundDad->callback = [this] { saveOption("chart_playSoundDad", playSoundDad->checked); };

    metronome = rt::make<PxUICheckBox>(10, 15, "Metronome Enabled", 100);
    metronome->set_checked(savedOption("chart_metronome"));
    metronome->callback = [this] { saveOption("chart_metronome", metronome->checked); };

    // Takes the song's tempo as it stands when the page is built, so the chart must be loaded
    // first.
    metronomeStepper = rt::make<PxUINumericStepper>(15, 55, 5, _song->bpm, 1, 1500, 1);
    metronomeOffsetStepper = rt::make<PxUINumericStepper>(metronomeStepper->x + 100, metronomeStepper->y, 25, 0, 0,
                                                          1000, 1);

    disableAutoScrolling =
        rt::make<PxUICheckBox>(metronome->x + 120, metronome->y, "Disable Autoscroll (Not Recommended)", 120);
    disableAutoScrolling->set_checked(savedOption("chart_noAutoScroll"));
    disableAutoScrolling->callback = [this] { saveOption("chart_noAutoScroll", disableAutoScrolling->checked); };

    instVolume = rt::make<PxUINumericStepper>(metronomeStepper->x, 270, 0.1, 1, 0, 1, 1);
    // The music's real volume replaces the starting value given above; with no music loaded that
    // starting value stays.
    if (PxG::sound && PxG::sound->music) instVolume->set_value(PxG::sound->music->get_volume());
    instVolume->name = "inst_volume";

    voicesVolume = rt::make<PxUINumericStepper>(instVolume->x + 100, instVolume->y, 0.1, 1, 0, 1, 1);
    if (vocals) voicesVolume->set_value(vocals->get_volume());
    voicesVolume->name = "voices_volume";

    blockPressWhileTypingOnStepper.push_back(metronomeStepper);
    blockPressWhileTypingOnStepper.push_back(metronomeOffsetStepper);
    blockPressWhileTypingOnStepper.push_back(instVolume);
    blockPressWhileTypingOnStepper.push_back(voicesVolume);

    // Puts the text 15 pixels above its stepper, so "BPM:" lands at y = 55 - 15 = 40 and the
    // volume labels at 270 - 15 = 255. The steppers must be in place before their labels are made.
    auto label = [](PxUINumericStepper* over, const char* text) {
        return rt::make<PxText>(over->x, over->y - 15, 0, std::string(text));
    };
    page->add(label(metronomeStepper.get(), "BPM:").get());
    page->add(label(metronomeOffsetStepper.get(), "Offset (ms):").get());
    page->add(label(instVolume.get(), "Inst Volume").get());
    page->add(label(voicesVolume.get(), "Voices Volume").get());
    page->add(metronome.get());
    page->add(disableAutoScrolling.get());
    page->add(metronomeStepper.get());
    page->add(metronomeOffsetStepper.get());
    page->add(waveformEnabled.get());
    page->add(waveformUseInstrumental.get());
    page->add(instVolume.get());
    page->add(voicesVolume.get());
    page->add(check_mute_inst.get());
    page->add(check_mute_vocals.get());
    page->add(check_vortex.get());
    page->add(check_warnings.get());
    page->add(playSoundBf.get());
    page->add(playSoundDad.get());
    UI_box->addGroup(page.get());
}
