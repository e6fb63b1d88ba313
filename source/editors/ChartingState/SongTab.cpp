// The chart editor's Song page: the song-wide values of the chart (title,
// vocals, tempo, speed, characters, stage, note and splash textures) and
// the buttons that save, reload and clear it.
#include "source/editors/ChartingState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxSave.h"
#include "platform/assets/Files.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/MusicBeatState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Prompt.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Section.h"
#include "source/Song.h"

#include <set>
#include <stdexcept>

namespace {

// Builds the editor's Song page and brings a saved chart or a separate events file into the
// editor. addSongUI() fills the widgets from the chart once; after that, the callbacks write back
// into _song when the user acts, while the title is copied by update() every frame. The drop-downs
// report an index as text, so the list a menu was built from is also captured by its callback, and
// entryOf() turns the index back into a name. Both loaders read and check their input before they
// touch the current chart, so a failed load changes nothing.
std::string songKey(const std::string& name) { return rt::replaceAll(rt::toLower(name), " ", "-"); }

// The ".json" names (without the extension) of a folder's files, in the
// order the folder lists them.
std::vector<std::string> jsonNames(const std::string& folder) {
    // The folder must end in a slash, because entry names are appended to it directly. A folder
    // that does not exist gives an empty list, so callers need not check which mod folders are
    // present.
    std::vector<std::string> names;
    if (!platform::files::exists(folder)) return names;
    for (const std::string& entry : platform::files::readDirectory(folder)) {
        if (platform::files::isDirectory(folder + entry) || !rt::endsWith(entry, ".json")) continue;
        // Five is the length of ".json": "bf.json" has 7 characters, so the first 2 are kept,
        // giving "bf".
        names.push_back(entry.substr(0, entry.size() - 5));
    }
    return names;
}

// The search order is the shared mods folder, the current mod, then the game's own assets. One
// name can turn up in several of them, so callers must drop repeats; the order decides only where
// a name lands in the menu.
std::vector<std::string> contentFolders(const std::string& kind) {
    return {"mods/" + kind + "/", "mods/" + Paths::currentModDirectory + "/" + kind + "/", "assets/" + kind + "/"};
}

std::vector<std::string> listFile(const std::string& name) {
    return CoolUtil::coolTextFile(Paths::getPath("data/" + name + ".txt", std::string("TEXT")));
}

// The list file as it stands (repeats kept), then every character file not
// yet named; game-over variants ("-dead") are not offered.
std::vector<std::string> characterList() {
    std::vector<std::string> list = listFile("characterList");
    // Seeded with the list file's names, so a character that has both a list entry and a file is
    // offered once, at its place in the list.
    std::set<std::string> known(list.begin(), list.end());
    for (const std::string& folder : contentFolders("characters"))
        for (const std::string& name : jsonNames(folder)) {
            // The suffix test covers only names found as files; a "-dead" name written in the list
            // file itself stays on offer.
            if (rt::endsWith(name, "-dead") || known.count(name)) continue;
            known.insert(name);
            list.push_back(name);
        }
    return list;
}

// Each stage once: the list file's, then the stage files'; "stage" when
// there is none at all.
std::vector<std::string> stageList() {
    std::vector<std::string> list;
    std::set<std::string> known;
    auto offer = [&](const std::string& name) {
        // insert() reports true only for a name not seen before, so each stage keeps the position
        // of its first appearance.
        if (known.insert(name).second) list.push_back(name);
    };
    for (const std::string& name : listFile("stageList")) offer(name);
    for (const std::string& folder : contentFolders("stages"))
        for (const std::string& name : jsonNames(folder)) offer(name);
    if (list.empty()) list.push_back("stage");
    return list;
}

// The entry an index id names, or nothing for an id that is not one.
std::optional<std::string> entryOf(const std::vector<std::string>& list, const std::string& id) {
    // The id is a position in the list, as text: with three entries "2" gives the last one, while
    // "3", "-1" and "abc" give nothing, and the callers then leave the chart's value alone.
    int32_t n = -1;
    if (!rt::parseInt(id, n) || n < 0 || static_cast<size_t>(n) >= list.size()) return std::nullopt;
    return list[static_cast<size_t>(n)];
}

const char* const kClearWarning = "This action will clear current progress.\n\nProceed?";

} // namespace

// Widgets are placed relative to one another, so moving one shifts those derived from it. Down the
// left side, the tempo at y 70 puts the speed at 105, player1 at 150, gfVersion at 190, player2 at
// 230, the note texture at 280 and the splash texture at 315.
void ChartingState::addSongUI() {
    auto page = rt::make<PxUI>(UI_box.get());
    page->name = "Song";

    UI_songTitle = rt::make<PxUIInputText>(10, 10, 70, _song->song, 8);
    // Fields and menus registered in the blockPress lists are what update() hands to the typing
    // guard. A text field left out of them would let typed letters act as editor shortcuts.
    blockPressWhileTypingOn.push_back(UI_songTitle);

    auto check_voices = rt::make<PxUICheckBox>(10, 25, "Has voice track", 100);
    check_voices->set_checked(_song->needsVoices);
    // The callback is stored in the check box itself, so it captures a plain pointer: a Ref would
    // make the box hold itself alive. The pointer stays valid for as long as the callback exists.
    PxUICheckBox* voicesBox = check_voices.get();
    check_voices->callback = [this, voicesBox] { _song->needsVoices = voicesBox->checked; };

    auto saveButton = rt::make<PxButton>(110, 8, std::string("Save"), [this] { saveLevel(); });
    auto reloadSong = rt::make<PxButton>(saveButton->x + 90, saveButton->y, std::string("Reload Audio"), [this] {
        // The audio is looked up under the title as typed at the moment of the click, so "My Song"
        // becomes "my-song". The waveform comes last because it is drawn from what was just
        // loaded.
        currentSongName = songKey(UI_songTitle->text);
        loadSong();
        loadAudioBuffer();
        updateWaveform();
    });
    // The reload sits in the callback given to the prompt, and the song name is read when that
    // callback runs, so it follows later edits of the title.
    auto reloadSongJson =
        rt::make<PxButton>(reloadSong->x, saveButton->y + 30, std::string("Reload JSON"), [this] {
            openSubState(rt::make<Prompt>(std::string(kClearWarning), 0,
                                          [this] { loadJson(rt::toLower(_song->song)); }, nullptr, ignoreWarnings));
        });
    auto loadAutosaveBtn = rt::make<PxButton>(reloadSongJson->x, reloadSongJson->y + 30, std::string("Load Autosave"),
                                              [this] { loadAutosave(); });
    auto loadEventJson = rt::make<PxButton>(loadAutosaveBtn->x, loadAutosaveBtn->y + 30, std::string("Load Events"),
                                            [this] { loadEventsFile(); });
    auto saveEventsBtn = rt::make<PxButton>(110, reloadSongJson->y, std::string("Save Events"), [this] { saveEvents(); });

    auto clearEventsBtn = rt::make<PxButton>(320, 310, std::string("Clear events"), [this] {
        openSubState(rt::make<Prompt>(std::string(kClearWarning), 0, [this] { clearEvents(); }, nullptr,
                                      ignoreWarnings));
    });
    auto clearNotesBtn = rt::make<PxButton>(320, clearEventsBtn->y + 30, std::string("Clear notes"), [this] {
        openSubState(rt::make<Prompt>(std::string(kClearWarning), 0, [this] { clearSong(); }, nullptr,
                                      ignoreWarnings));
    });
    // The two buttons that wipe data stand out in opaque red with white lettering; a button may
    // come without a label.
    for (PxButton* b : {clearEventsBtn.get(), clearNotesBtn.get()}) {
        b->set_color(0xFFFF0000);
        if (b->label) b->label->set_color(0xFFFFFFFF);
    }

    auto stepperBPM = rt::make<PxUINumericStepper>(10, 70, 1, 1, 1, 339, 1);
    // The starting value is the tempo the Conductor holds now, which can differ from the song's
    // base tempo.
    stepperBPM->set_value(Conductor::bpm);
    stepperBPM->name = "song_bpm";
    blockPressWhileTypingOnStepper.push_back(stepperBPM);

    auto stepperSpeed = rt::make<PxUINumericStepper>(10, stepperBPM->y + 35, 0.1, 1, 0.1, 10, 1);
    stepperSpeed->set_value(_song->speed);
    stepperSpeed->name = "song_speed";
    blockPressWhileTypingOnStepper.push_back(stepperSpeed);

    const std::vector<std::string> characters = characterList();
    // Entries are identified by position, so repeated names in the character list still get
    // distinct ids. The callbacks must look ids up in this same list, in this same order.
    const auto characterEntries = PxUIDropDownMenuCustom::makeStrIdLabelArray(characters, true);
    // Makes a menu callback for one text field of Song, picked by member pointer. The list is
    // captured by value because the callback outlives this method. An unknown id leaves the field
    // as it was, and the icons are refreshed either way.
    auto chooseCharacter = [this, characters](std::string Song::*field) {
        return [this, characters, field](const std::string& id) {
            if (auto name = entryOf(characters, id)) (*_song).*field = *name;
            updateHeads();
        };
    };

    auto player1DropDown =
        rt::make<PxUIDropDownMenuCustom>(10, stepperSpeed->y + 45, characterEntries, chooseCharacter(&Song::player1));
    player1DropDown->set_selectedLabel(_song->player1);
    blockPressWhileScrolling.push_back(player1DropDown);

    auto gfVersionDropDown = rt::make<PxUIDropDownMenuCustom>(
        player1DropDown->x, player1DropDown->y + 40, characterEntries, [this, characters](const std::string& id) {
            if (auto name = entryOf(characters, id)) _song->gfVersion = *name;
            updateHeads();
        });
    gfVersionDropDown->set_selectedLabel(_song->gfVersion);
    blockPressWhileScrolling.push_back(gfVersionDropDown);

    auto player2DropDown = rt::make<PxUIDropDownMenuCustom>(player1DropDown->x, gfVersionDropDown->y + 40,
                                                            characterEntries, chooseCharacter(&Song::player2));
    player2DropDown->set_selectedLabel(_song->player2);
    blockPressWhileScrolling.push_back(player2DropDown);

    const std::vector<std::string> stages = stageList();
    stageDropDown = rt::make<PxUIDropDownMenuCustom>(
        player1DropDown->x + 140, player1DropDown->y, PxUIDropDownMenuCustom::makeStrIdLabelArray(stages, true),
        [this, stages](const std::string& id) {
            if (auto name = entryOf(stages, id)) _song->stage = *name;
        });
    stageDropDown->set_selectedLabel(_song->stage);
    blockPressWhileScrolling.push_back(stageDropDown);

    std::string skin;
    if (PlayState::SONG && PlayState::SONG->arrowSkin) skin = *PlayState::SONG->arrowSkin;
    noteSkinInputText = rt::make<PxUIInputText>(player2DropDown->x, player2DropDown->y + 50, 150, skin, 8);
    blockPressWhileTypingOn.push_back(noteSkinInputText);

    noteSplashesInputText = rt::make<PxUIInputText>(noteSkinInputText->x, noteSkinInputText->y + 35, 150,
                                                    _song->splashSkin.value_or(""), 8);
    blockPressWhileTypingOn.push_back(noteSplashesInputText);

    auto reloadNotesButton = rt::make<PxButton>(noteSplashesInputText->x + 5, noteSplashesInputText->y + 20,
                                                std::string("Change Notes"), [this] {
                                                    // The typed texture reaches the chart on this click,
                                                    // not while typing; the grid is then redrawn so that
                                                    // the notes pick it up.
                                                    _song->arrowSkin = noteSkinInputText->text;
                                                    updateGrid();
                                                });

    // The caption sits 15 pixels above its widget: the tempo stepper at y 70 gets its text at y
    // 55.
    auto label = [](double x, double y, const char* text) { return rt::make<PxText>(x, y - 15, 0, std::string(text)); };

    page->add(UI_songTitle.get());
    page->add(check_voices.get());
    page->add(clearEventsBtn.get());
    page->add(clearNotesBtn.get());
    page->add(saveButton.get());
    page->add(saveEventsBtn.get());
    page->add(reloadSong.get());
    page->add(reloadSongJson.get());
    page->add(loadAutosaveBtn.get());
    page->add(loadEventJson.get());
    page->add(stepperBPM.get());
    page->add(stepperSpeed.get());
    page->add(reloadNotesButton.get());
    page->add(noteSkinInputText.get());
    page->add(noteSplashesInputText.get());
    page->add(label(stepperBPM->x, stepperBPM->y, "Song BPM:").get());
    page->add(label(stepperSpeed->x, stepperSpeed->y, "Song Speed:").get());
    page->add(label(player2DropDown->x, player2DropDown->y, "Opponent:").get());
    page->add(label(gfVersionDropDown->x, gfVersionDropDown->y, "Girlfriend:").get());
    page->add(label(player1DropDown->x, player1DropDown->y, "Boyfriend:").get());
    page->add(label(stageDropDown->x, stageDropDown->y, "Stage:").get());
    page->add(label(noteSkinInputText->x, noteSkinInputText->y, "Note Texture:").get());
    page->add(label(noteSplashesInputText->x, noteSplashesInputText->y, "Note Splashes Texture:").get());
    // Last, so that the lists draw over the page, player1's over the two below it.
    page->add(player2DropDown.get());
    page->add(gfVersionDropDown.get());
    page->add(player1DropDown.get());
    page->add(stageDropDown.get());

    UI_box->addGroup(page.get());
    // placePlayLine() moves camPos with the play line, so following it makes the view scroll with
    // the music.
    if (PxG::camera) PxG::camera->follow(camPos);
}

void ChartingState::loadAutosave() {
    // Without a readable autosave the chart stays as it is: restarting on
    // nothing would lose it.
    const rt::Dynamic saved = PxG::save && PxG::save->data ? PxG::save->data->get("autosave") : rt::Dynamic();
    // A save without an autosave entry yields a null value, which fails this test just as an entry
    // of another type does.
    if (!saved.isString()) {
        PX_TRACE("No autosave to load");
        return;
    }
    rt::Ref<Song> song;
    try {
        song = Song::parseJSONshit(saved.asString());
    } catch (const std::exception& e) {
        PX_TRACE(std::string("The autosave cannot be read: ") + e.what());
        return;
    }
    if (!song) {
        PX_TRACE("The autosave holds no chart");
        return;
    }
    // The chart must be in place before the reset, since the restarted state can only pick up what
    // is stored by then.
    PlayState::SONG = song;
    MusicBeatState::resetState();
}

void ChartingState::loadEventsFile() {
    const std::string key = songKey(_song->song);
    const std::string file = "data/" + key + "/events.json";
    // For "My Song" the path is data/my-song/events.json, tried among the mods first and then
    // through the normal asset lookup. With neither present, the current events are kept.
    if (!platform::files::exists(Paths::modFolders(file)) &&
        !platform::files::exists(Paths::getPath(file, std::string("TEXT"))))
        return;
    // Read before clearing: a file the reader refuses leaves the events
    // as they were.
    rt::Ref<Song> events;
    try {
        events = Song::loadFromJson("events", key);
    } catch (const std::exception& e) {
        PX_TRACE(std::string("The events file cannot be read: ") + e.what());
        return;
    }
    clearEvents();
    // A file without events gives none, never a chart without an events list.
    _song->events = events && events->events ? events->events : rt::make<rt::Array>();
    // Re-entering the current section redraws the grid and the section page with the new events;
    // false leaves the music where it is.
    changeSection(curSection, false);
}
