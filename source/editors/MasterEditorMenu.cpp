/*
 * Runs a menu that opens one of several editors and picks the mod directory they work in. create
 * builds the text items and the directory list, then calls both change methods with a step of 0 to
 * settle the first state. After that update turns control presses into steps of one, which wrap
 * keeps inside the lists, and lays the items out around curSelected. The directory choice lives in
 * the global Paths::currentModDirectory, so it outlasts this state.
 */
#include "source/editors/MasterEditorMenu.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "platform/audio/Sound.h"
#include "source/Alphabet.h"
#include "source/Character.h"
#include "source/Controls.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/Paths.h"
#include "source/WeekData.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/ChartingState.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/MenuCharacterEditorState.h"
#include "source/editors/WeekEditorState.h"
#include "runtime/Text.h"

namespace {
void playScroll() {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("scrollMenu"))), 0.4);
}
// Goes to the opposite end instead of taking a remainder, which is enough for steps of one: with 6
// entries, -1 gives 5 and 6 gives 0, but -3 also gives 5. An empty list gives 0, so a caller that
// indexes with the result needs at least one entry.
int32_t wrap(int32_t value, size_t count) {
    if (count == 0) return 0;
    if (value < 0) return static_cast<int32_t>(count) - 1;
    if (value >= static_cast<int32_t>(count)) return 0;
    return value;
}
} // namespace

// directories starts with its null entry, so it is never empty when changeDirectory indexes it;
// create appends the real directories behind it.
MasterEditorMenu::MasterEditorMenu()
    : options{"Week Editor", "Menu Character Editor", "Dialogue Editor", "Dialogue Portrait Editor",
              "Character Editor", "Chart Editor"},
      directories{std::nullopt} {}

void MasterEditorMenu::create() {
    PxG::camera->bgColor = 0xFF000000;
    DiscordClient::changePresence("Editors Main Menu", std::nullopt);

    auto bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    bg->scrollFactor->set(0, 0);
    bg->set_color(0xFF353535);
    add(bg.get());

    grpTexts = rt::make<PxTypedGroup<Alphabet>>();
    add(grpTexts.get());
    for (size_t i = 0; i < options.size(); ++i) {
        auto text = rt::make<Alphabet>(0, 30 + 70 * double(i), options[i], true, false);
        text->isMenuItem = true;
        // targetY is the item's distance from the highlighted row; here row 0 counts as
        // highlighted, and update recomputes it each frame.
        text->targetY = double(i);
        grpTexts->add(text.get());
    }

    auto bar = rt::make<PxSprite>(0, PxG::height - 42);
    bar->makeGraphic(PxG::width, 42, 0xFF000000);
    bar->set_alpha(0.6);
    add(bar.get());

    directoryTxt = rt::make<PxText>(bar->x, bar->y + 4, PxG::width, std::string(), 32);
    directoryTxt->setFormat(Paths::font(std::string("vcr.ttf")), 32, 0xFFFFFFFF, std::string("center"));
    directoryTxt->scrollFactor->set(0, 0);
    add(directoryTxt.get());

    for (const std::string& dir : Paths::getModDirectories()) directories.push_back(dir);
    // Finds the directory chosen on an earlier visit. The null entry is skipped, and without a
    // match curDirectory stays as it was, 0 on a new state.
    for (size_t i = 0; i < directories.size(); ++i)
        if (directories[i] && *directories[i] == Paths::currentModDirectory) {
            curDirectory = static_cast<int32_t>(i);
            break;
        }
    // Both run with a step of 0: the first fills the text bar and applies the preselected
    // directory, so directoryTxt and curDirectory must be ready by now.
    changeDirectory();
    changeSelection();

    if (PxG::mouse) PxG::mouse->set_visible(false);
    MusicBeatState::create();
}

void MasterEditorMenu::changeSelection(int32_t change) {
    playScroll();
    curSelected = wrap(curSelected + change, options.size());
}

void MasterEditorMenu::changeDirectory(int32_t change) {
    playScroll();
    curDirectory = wrap(curDirectory + change, directories.size());
    // Has to come before the assignment below, so that a chosen directory has the last word. The
    // branch for no directory assigns nothing itself and keeps whatever this call leaves in
    // currentModDirectory.
    WeekData::setDirectoryFromWeek();
    const std::optional<std::string>& chosen = directories[static_cast<size_t>(curDirectory)];
    std::string line;
    if (!chosen || chosen->empty()) {
        line = "< No Mod Directory Loaded >";
    } else {
        Paths::currentModDirectory = *chosen;
        line = "< Loaded Mod Directory: " + *chosen + " >";
    }
    if (directoryTxt) directoryTxt->set_text(rt::toUpper(line));
}

// throughLoading is written on every path: it starts as true and only the week and menu character
// editors clear it. Labels are compared as exact text, so an entry renamed in options must be
// renamed here too.
rt::Ref<PxState> MasterEditorMenu::editorFor(const std::string& label, bool& throughLoading) {
    throughLoading = true;
    if (label == "Week Editor") {
        throughLoading = false;
        return rt::make<WeekEditorState>();
    }
    if (label == "Menu Character Editor") {
        throughLoading = false;
        return rt::make<MenuCharacterEditorState>();
    }
    if (label == "Dialogue Editor") return rt::make<DialogueEditorState>();
    if (label == "Dialogue Portrait Editor") return rt::make<DialogueCharacterEditorState>();
    if (label == "Character Editor") return rt::make<CharacterEditorState>(Character::DEFAULT_CHARACTER, false);
    if (label == "Chart Editor") return rt::make<ChartingState>();
    return nullptr;
}

void MasterEditorMenu::update(double elapsed) {
    if (rt::Ref<Controls> controls = get_controls()) {
        if (controls->get_UI_UP_P()) changeSelection(-1);
        if (controls->get_UI_DOWN_P()) changeSelection(1);
        if (controls->get_UI_LEFT_P()) changeDirectory(-1);
        if (controls->get_UI_RIGHT_P()) changeDirectory(1);
        if (controls->get_BACK()) MusicBeatState::switchState(rt::make<MainMenuState>());
        if (controls->get_ACCEPT()) {
            bool throughLoading = false;
            if (rt::Ref<PxState> editor = editorFor(options[static_cast<size_t>(curSelected)], throughLoading)) {
                if (throughLoading)
                    LoadingState::loadAndSwitchState(editor, false);
                else
                    MusicBeatState::switchState(editor);
            }
            // The track is muted, not stopped, and only after the switch has been requested.
            if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
            FreeplayState::destroyFreeplayVocals();
        }
    }
    for (int32_t k = 0; grpTexts && k < grpTexts->length; ++k) {
        Alphabet* item = grpTexts->member(k);
        if (!item) continue;
        // With curSelected at 2, item 0 gets -2, item 2 gets 0 and full opacity, and item 3 gets
        // 1. This follows the input handling, so a key press shows in the same frame.
        item->targetY = k - curSelected;
        item->set_alpha(item->targetY == 0 ? 1 : 0.6);
    }
    MusicBeatState::update(elapsed);
}

PX_REGISTER(MasterEditorMenu, "editors.MasterEditorMenu") {
    using M = MasterEditorMenu;
    r.field("options", &M::options);
    r.field("grpTexts", &M::grpTexts);
    r.field("directories", &M::directories);
    r.field("curSelected", &M::curSelected);
    r.field("curDirectory", &M::curDirectory);
    r.field("directoryTxt", &M::directoryTxt);
    // The trailing list supplies 0 for a step the caller leaves out, like the default in the
    // class.
    r.method("changeSelection", &M::changeSelection, {rt::Dynamic(0)});
    r.method("changeDirectory", &M::changeDirectory, {rt::Dynamic(0)});
    r.constructor<>();
}
