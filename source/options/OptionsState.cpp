/*
 * Builds a centred column of labels, marks the selected one with full alpha and a pair of arrows,
 * and turns key presses into a page, another state or the main menu. create() makes the labels and
 * arrows, then has changeSelection() place the highlight; update() calls it again for up and down
 * presses and hands the selected entry's text to openSelectedSubstate(). curSelected indexes both
 * `options` and grpOptions, so the two must stay in the same order.
 */
#include "source/options/OptionsState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "platform/audio/Sound.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/Discord.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"
#include "source/options/ControlsSubState.h"
#include "source/options/CustomOptionSubState.h"
#include "source/options/GameplaySettingsSubState.h"
#include "source/options/GraphicsSettingsSubState.h"
#include "source/options/NoteOffsetState.h"
#include "source/options/NotesSubState.h"
#include "source/options/VisualsUISubState.h"

int32_t OptionsState::curSelected = 0;

namespace {

void playSound(const char* name) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), 1);
}

} // namespace

OptionsState::OptionsState()
    : options{"Note Colors", "Controls", "Adjust Delay and Combo", "Graphics", "Visuals and UI", "Gameplay",
              "Custom Settings"} {}

OptionsState::~OptionsState() = default;

void OptionsState::create() {
    DiscordClient::changePresence("Options Menu", std::nullopt);

    auto bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuBGMagenta"))));
    bg->updateHitbox();
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());

    grpOptions = rt::make<PxTypedGroup<Alphabet>>();
    add(grpOptions.get());
    const double count = double(options.size());
    // Each label is centred first, then moved by its distance from the middle of the list, 100
    // pixels a row; the extra 50 makes the column symmetrical. With seven entries the first moves
    // by 100 * (0 - 3.5) + 50 = -300, the fourth by 0 and the last by 300.
    for (size_t i = 0; i < options.size(); ++i) {
        auto label = rt::make<Alphabet>(0, 0, options[i], true, false);
        label->screenCenter();
        label->set_y(label->y + (100 * (double(i) - count / 2) + 50));
        grpOptions->add(label.get());
    }

    selectorLeft = rt::make<Alphabet>(0, 0, std::string(">"), true, false);
    add(selectorLeft.get());
    selectorRight = rt::make<Alphabet>(0, 0, std::string("<"), true, false);
    add(selectorRight.get());

    // Called with no change to place the highlight for the index kept from the last visit. Both
    // arrows must exist by now, since they are used without a null check.
    changeSelection();
    ClientPrefs::saveSettings();
    MusicBeatState::create();
}

void OptionsState::changeSelection(int32_t change) {
    const int32_t count = int32_t(options.size());
    curSelected += change;
    curSelected = wrapSelection(curSelected, count);

    for (int32_t i = 0; grpOptions && i < grpOptions->length; ++i) {
        Alphabet* label = grpOptions->member(i);
        if (!label) continue;
        // Distance in rows from the selection: with entry 2 selected, entry 0 gets -2 and entry 6
        // gets 4; the one at 0 is highlighted.
        label->targetY = i - curSelected;
        label->set_alpha(0.6);
        if (label->targetY == 0) {
            label->set_alpha(1);
            selectorLeft->set_x(label->x - 63);
            selectorLeft->set_y(label->y);
            selectorRight->set_x(label->x + label->get_width() + 15);
            selectorRight->set_y(label->y);
        }
    }
    playSound("scrollMenu");
}

void OptionsState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    rt::Ref<Controls> controls = get_controls();
    if (!controls) return;
    if (controls->get_UI_UP_P()) changeSelection(-1);
    if (controls->get_UI_DOWN_P()) changeSelection(1);
    if (controls->get_BACK()) {
        playSound("cancelMenu");
        MusicBeatState::switchState(rt::make<MainMenuState>());
    }
    // curSelected is public and registered as a static field, so it can be changed from elsewhere;
    // the range check keeps it from indexing outside the list.
    if (controls->get_ACCEPT() && curSelected >= 0 && size_t(curSelected) < options.size())
        openSelectedSubstate(options[size_t(curSelected)]);
}

// The strings must match those in the constructor exactly; a renamed entry would still be listed
// and selectable but open nothing.
void OptionsState::openSelectedSubstate(const std::string& label) {
    if (label == "Note Colors") openSubState(rt::make<NotesSubState>());
    else if (label == "Controls") openSubState(rt::make<ControlsSubState>());
    else if (label == "Adjust Delay and Combo") LoadingState::loadAndSwitchState(rt::make<NoteOffsetState>(), false);
    else if (label == "Graphics") openSubState(rt::make<GraphicsSettingsSubState>());
    else if (label == "Visuals and UI") openSubState(rt::make<VisualsUISubState>());
    else if (label == "Gameplay") openSubState(rt::make<GameplaySettingsSubState>());
    else if (label == "Custom Settings") openSubState(rt::make<CustomOptionSubState>());
}

void OptionsState::closeSubState() {
    MusicBeatState::closeSubState();
    ClientPrefs::saveSettings();
}

PX_REGISTER(OptionsState, "options.OptionsState") {
    using O = OptionsState;
    r.staticField("curSelected", &O::curSelected);
    r.field("options", &O::options);
    r.field("grpOptions", &O::grpOptions);
    r.field("selectorLeft", &O::selectorLeft);
    r.field("selectorRight", &O::selectorRight);
    r.method("changeSelection", &O::changeSelection, {rt::Dynamic(0)});
    r.method("openSelectedSubstate", &O::openSelectedSubstate);
    r.constructor<>();
}
