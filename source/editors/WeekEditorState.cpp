/*
 * Two pages edit one week object: the story page handles its names, songs, characters, pictures
 * and lock settings, the free-play page the icon and background colour of the selected song.
 * Widget events and callbacks write into the week, and the drawing is then refreshed from it. Each
 * page hands its week to the other through the constructor, while the file name is a static that
 * both share. A file opened in the dialog waits in loadedWeek until a page's update() takes it:
 * the story page refreshes in place, the free-play page restarts itself. Once left_ is set, a page
 * starts no further switch and its bottom buttons do nothing.
 */
#include "source/editors/WeekEditorState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "pixie/util/PxAxes.h"
#include "platform/audio/Sound.h"
#include "platform/system/Clipboard.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/WeekData.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

#include <cmath>

namespace {

constexpr uint32_t kBandColor = 0xFFF9CF51;
constexpr uint32_t kTracksColor = 0xFFE55777;
const char* const kPresence = "Week Editor";

// Makes a new array on each call. updateBG() writes into a song's colour array in place, so one
// array shared between songs would recolour them together.
rt::Dynamic opponentColour() {
    return rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(146), rt::Dynamic(113), rt::Dynamic(253)}));
}

// Does nothing when the week is not an object. The pages keep theirs an object: weekOrNew() sees
// to it at construction, and the dialog's accepts test does so for loaded files.
void setKey(rt::Dynamic& week, std::string_view key, rt::Dynamic value) {
    if (rt::Anon* fields = week.asAnon()) fields->set(key, std::move(value));
}

// A missing key, a null or a value of another kind, such as the text "true", reads as false.
// Callers pick the meaning of that default, as the locked checkbox does by negating it.
bool flag(const rt::Dynamic& week, std::string_view key) {
    const rt::Dynamic value = week.field(key);
    return value.isBool() && value.asBool();
}

// The week to edit: an object as given, anything else a new week.
rt::Dynamic weekOrNew(rt::Dynamic given) {
    if (given.isAnon()) return given;
    return WeekData::createWeekFile();
}

bool justPressed(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, PxInputStatus::JUST_PRESSED); }

// Callers set left_ before this, so that ESCAPE pressed again during the switch does not request a
// second one.
void leaveForChooser() {
    if (PxG::mouse) PxG::mouse->set_visible(false);
    MusicBeatState::switchState(rt::make<MasterEditorMenu>());
    if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
}

// An image under "images/" that a key made from week text names, mods first.
bool imageExists(const std::string& key) {
    if (key.empty()) return false;
    // The key check comes first in the condition below, so text it refuses never reaches the file
    // lookup. A key "storymenu/week1" is looked up as "images/storymenu/week1.png".
    const std::string path = "images/" + key + ".png";
    return Paths::keyStaysInside(path, "WeekEditorState") && Paths::fileExists(path, std::string("IMAGE"));
}

// Halves upward, as the steppers show a colour element; a non-number reads 0.
double colourElement(const rt::Array* colour, int32_t i) {
    // Adding 0.5 before floor gives the upward half: 145.5 becomes 146 and -0.5 becomes 0. Without
    // a colour list the element is null and so reads 0.
    const rt::Dynamic v = colour ? colour->get(i) : rt::Dynamic();
    return v.isNumber() ? std::floor(v.asFloat() + 0.5) : 0.0;
}

// Brings a stepper's value into 0 to 255 so that it fits one byte of a colour. The negated test
// also sends NaN to 0, the upper limit is applied before the cast so that a huge value cannot
// overflow it, and a fraction is cut off: 12.9 gives 12.
int32_t channel(const PxUINumericStepper* stepper) {
    const double v = stepper ? stepper->value : 0;
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : static_cast<int32_t>(v);
}

} // namespace

// --- shared statics ------------------------------------------------------------------------

bool WeekEditorState::loadError = false;
// Null means that no week is waiting. The page that takes the week sets this back to null,
// otherwise it would take the same week again on the next frame.
rt::Dynamic WeekEditorState::loadedWeek;
// The name without its extension. It is not part of the week object, which is why it has to
// outlive a switch between the pages.
std::string WeekEditorState::weekFileName = "week1";

// Builds the one dialog on the first call and returns the same one afterwards. Its callbacks touch
// only statics and hold no page, so they still work when the page that opened the dialog has gone.
EditorFileDialog& WeekEditorState::files() {
    static EditorFileDialog* dialog = [] {
        // Never destroyed: the dialog may outlive every screen, up to the
        // end of the process.
        auto* d = new EditorFileDialog;
        // Only the presence of these two keys is asked for, not their kinds. The code that reads a
        // week therefore has to cope with a "weekCharacters" that is no array or a "songs" that is
        // missing.
        d->accepts = [](const rt::Dynamic& week) {
            return week.isAnon() && !week.field("weekCharacters").isNull() && !week.field("weekName").isNull();
        };
        // Only stores the result. The widgets change later, in update(), so a page is not rebuilt
        // from inside the dialog's callback.
        d->loaded = [](const rt::Dynamic& week, const std::string& name) {
            loadedWeek = week;
            weekFileName = name;
            loadError = false;
        };
        // A load that ended without an accepted week also drops one that was still waiting, so no
        // page picks up an earlier file after a failed load.
        d->loadEnded = [](bool accepted) {
            if (accepted) return;
            loadError = true;
            loadedWeek = rt::Dynamic();
        };
        return d;
    }();
    return *dialog;
}

void WeekEditorState::loadWeek() { files().load(); }

// The offered name follows the shared file name: "week1" is offered as "week1.json".
void WeekEditorState::saveWeek(const rt::Dynamic& weekFile) { files().save(weekFile, weekFileName + ".json"); }

// Null becomes empty text, so a key missing from the file shows as an empty input. Other values
// that are not text, such as a number used as a song name, are shown through toString().
std::string WeekEditorState::textOf(const rt::Dynamic& value) {
    if (value.isNull()) return "";
    return value.isString() ? value.asString() : value.toString();
}

// Returns null when "songs" is missing or is not an array, so callers test the result before using
// it.
rt::Array* WeekEditorState::songsOf(const rt::Dynamic& week) { return week.field("songs").asArray(); }

// Fits the song list to the typed names by position and keeps what else each entry holds. With
// entries X, Y and Z and the text "A, B", Z is removed, and the first two become A and B with the
// icons and colours X and Y had. A name typed in front therefore takes over the first entry's icon
// and colour.
void WeekEditorState::rebuildSongs(rt::Dynamic& week, const std::string& songsText) {
    rt::Anon* fields = week.asAnon();
    if (!fields) return;
    std::vector<std::string> parts = rt::split(rt::trim(songsText), ",");
    for (std::string& part : parts) part = rt::trim(part);
    // Held by a reference, because a list made here must stay alive until it is stored in the
    // week.
    rt::Ref<rt::Array> songs(week.field("songs").asArray());
    if (!songs) {
        songs = rt::make<rt::Array>();
        fields->set("songs", rt::Dynamic(songs));
    }
    const int32_t count = static_cast<int32_t>(parts.size());
    while (songs->length() > count) songs->pop();
    // Going upward matters for added names: each set() past the end extends the list by just one
    // place.
    for (int32_t i = 0; i < count; ++i) {
        // No array here means either a place past the old end or an entry of the wrong kind; both
        // get a complete entry of name, icon and colour.
        rt::Array* entry = songs->get(i).asArray();
        if (!entry) {
            songs->set(i, rt::Dynamic(rt::make<rt::Array>(
                              std::vector<rt::Dynamic>{rt::Dynamic(parts[size_t(i)]), rt::Dynamic("dad"), opponentColour()})));
            continue;
        }
        entry->set(0, rt::Dynamic(parts[size_t(i)]));
        // An entry without an icon gets the default icon and colour together, replacing any colour
        // it had. An entry with an icon keeps its third element, whatever that is.
        if (entry->get(1).isNull()) {
            entry->set(1, rt::Dynamic("dad"));
            entry->set(2, opponentColour());
        }
    }
}

// Reads the first three numbers from comma-separated text and skips parts that are not numbers.
// "146,-20,300" gives 146, 20 and 255: the sign is dropped and large values are capped.
// "255,x,0,12" gives 255, 0 and 12. With fewer than three numbers there is no result, and the
// caller leaves the colour alone.
std::optional<std::array<int32_t, 3>> WeekEditorState::pasteColor(const std::string& text) {
    std::vector<int32_t> numbers;
    for (const std::string& part : rt::split(rt::trim(text), ",")) {
        int32_t read = 0;
        if (!rt::parseInt(part, read)) continue;
        // Widened first: the most negative int has no positive int32.
        int64_t v = read;
        if (v < 0) v = -v;
        if (v >= 256) v = 255;
        numbers.push_back(static_cast<int32_t>(v));
    }
    if (numbers.size() < 3) return std::nullopt;
    return std::array<int32_t, 3>{numbers[0], numbers[1], numbers[2]};
}

// --- the week page -------------------------------------------------------------------------

WeekEditorState::WeekEditorState(rt::Dynamic given) {
    // Only a new week resets the name. Coming back from the free-play page passes an object, so
    // the name typed or loaded earlier stays. The test has to precede the next line, which moves
    // the argument away.
    if (!given.isAnon()) weekFileName = "week1";
    weekFile = weekOrNew(std::move(given));
}

// Members are drawn in the order they are added, so the band, background and characters come after
// the week picture and the title text after them all. The picture, lock and missing-file text must
// exist before addEditorBox(), because addWeekUI() already calls reloadWeekThing(), which uses all
// three.
void WeekEditorState::create() {
    txtWeekTitle = rt::make<PxText>(PxG::width * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, 0xFFFFFFFF, std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    rt::Ref<PxAtlasFrames> ui = Paths::getSparrowAtlas(std::string("campaign_menu_UI_assets"));
    auto band = rt::make<PxSprite>(0, 56);
    band->makeGraphic(PxG::width, 386, kBandColor);

    bgSprite = rt::make<PxSprite>(0, 56);
    // No graphic is loaded yet; reloadBG() picks one or hides the sprite, and the yellow band
    // beneath then shows.
    bgSprite->antialiasing = ClientPrefs::globalAntialiasing;

    // A file name that would leave the game's folders names no picture.
    const std::string titleKey = "images/storymenu/" + weekFileName;
    weekThing = rt::make<MenuItem>(0, bgSprite->y + 396,
                                   Paths::keyStaysInside(titleKey, "WeekEditorState") ? weekFileName : std::string());
    weekThing->y += weekThing->get_height() + 20;
    weekThing->antialiasing = ClientPrefs::globalAntialiasing;
    add(weekThing.get());

    auto blackBar = rt::make<PxSprite>();
    blackBar->makeGraphic(PxG::width, 56, 0xFF000000);
    add(blackBar.get());

    grpWeekCharacters = rt::make<PxTypedGroup<MenuCharacter>>();

    lock = rt::make<PxSprite>();
    lock->set_frames(ui);
    lock->animation->addByPrefix("lock", "lock");
    lock->animation->play(std::string("lock"));
    lock->antialiasing = ClientPrefs::globalAntialiasing;
    add(lock.get());

    missingFileText = rt::make<PxText>(0, 0, PxG::width, std::string());
    missingFileText->setFormat(Paths::font("vcr.ttf"), 24, 0xFFFFFFFF, std::string("center"),
                               PxTextBorderStyle::OUTLINE, 0xFF000000);
    missingFileText->set_borderSize(2);
    missingFileText->visible = false;
    add(missingFileText.get());

    const rt::Array* characters = weekFile.field("weekCharacters").asArray();
    // Three slots are made even when the list is short or missing, with empty names, so that
    // updateText() finds a character in each. On a screen 1280 wide they are created at x = 170,
    // 490 and 810.
    for (int32_t i = 0; i < 3; ++i) {
        const std::string name = characters ? textOf(characters->get(i)) : std::string();
        auto character = rt::make<MenuCharacter>(PxG::width * 0.25 * (1 + i) - 150, name);
        character->y += 70;
        grpWeekCharacters->add(character);
    }
    add(band.get());
    add(bgSprite.get());
    add(grpWeekCharacters.get());

    auto tracks = rt::make<PxSprite>(PxG::width * 0.07, bgSprite->y + 435);
    tracks->loadGraphic(rt::Dynamic(Paths::image(std::string("Menu_Tracks"))));
    tracks->antialiasing = ClientPrefs::globalAntialiasing;
    add(tracks.get());

    txtTracklist = rt::make<PxText>(PxG::width * 0.05, tracks->y + 60, 0, std::string(), 32);
    txtTracklist->set_alignment("center");
    txtTracklist->set_font(Paths::font("vcr.ttf"));
    txtTracklist->set_color(kTracksColor);
    add(txtTracklist.get());
    add(txtWeekTitle.get());

    // The box comes first because reloadAllShit() writes into the widgets that it builds.
    addEditorBox();
    reloadAllShit();
    if (PxG::mouse) PxG::mouse->set_visible(true);
    MusicBeatState::create();
}

void WeekEditorState::addEditorBox() {
    UI_box = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Week", "Week"}, {"Other", "Other"}}, true);
    UI_box->resize(250, 375);
    UI_box->set_x(PxG::width - UI_box->get_width());
    UI_box->set_y(PxG::height - UI_box->get_height());
    UI_box->scrollFactor->set(0, 0);
    addWeekUI();
    addOtherUI();
    UI_box->set_selected_tab_id("Week");
    add(UI_box.get());

    // Makes a button centred on the screen and then moved by shift. The test of left_ sits in the
    // wrapper, so a click during a screen switch can neither start a second switch nor open a
    // dialog.
    auto button = [this](const char* label, double shift, std::function<void()> action) {
        auto made = rt::make<PxButton>(0, 650, std::string(label), [this, action] {
            if (!left_) action();
        });
        made->screenCenter(PxAxes::X);
        made->x += shift;
        add(made.get());
    };
    button("Load Week", -120, [] { loadWeek(); });
    button("Freeplay", 0, [this] {
        // Set before the switch is requested, so that update() leaves a week that finishes loading
        // meanwhile to the next page.
        left_ = true;
        MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(weekFile));
    });
    button("Save Week", 120, [this] { saveWeek(weekFile); });
}

void WeekEditorState::addWeekUI() {
    auto group = rt::make<PxUI>(UI_box.get());
    group->name = "Week";
    // Each input made here also joins the typing list. One left out of it would let ESCAPE close
    // the editor, and volume keys act, while the user types in it.
    auto input = [this](double x, double y, int32_t width) {
        auto made = rt::make<PxUIInputText>(x, y, width, std::string(), 8);
        blockPressWhileTypingOn.push_back(made);
        return made;
    };
    songsInputText = input(10, 30, 200);
    opponentInputText = input(10, songsInputText->y + 40, 70);
    boyfriendInputText = input(opponentInputText->x + 75, opponentInputText->y, 70);
    girlfriendInputText = input(boyfriendInputText->x + 75, opponentInputText->y, 70);
    backgroundInputText = input(10, opponentInputText->y + 40, 120);
    displayNameInputText = input(10, backgroundInputText->y + 60, 200);
    weekNameInputText = input(10, displayNameInputText->y + 60, 150);
    weekFileInputText = input(10, weekNameInputText->y + 40, 100);
    // The file field is still empty at this point, so this hides the picture; reloadAllShit()
    // repeats the call once the name is filled in.
    reloadWeekThing();

    hideCheckbox = rt::make<PxUICheckBox>(10, weekFileInputText->y + 40, "Hide Week from Story Mode?", 100);
    hideCheckbox->callback = [this] { setKey(weekFile, "hideStoryMode", rt::Dynamic(hideCheckbox->checked)); };

    auto label = [&group](const PxUIInputText* above, const char* text) {
        group->add(rt::make<PxText>(above->x, above->y - 18, 0, std::string(text)).get());
    };
    label(songsInputText.get(), "Songs:");
    label(opponentInputText.get(), "Characters:");
    label(backgroundInputText.get(), "Background Asset:");
    label(displayNameInputText.get(), "Display Name:");
    label(weekNameInputText.get(), "Week Name (for Reset Score Menu):");
    label(weekFileInputText.get(), "Week File:");
    for (PxUIInputText* field : {songsInputText.get(), opponentInputText.get(), boyfriendInputText.get(),
                                 girlfriendInputText.get(), backgroundInputText.get(), displayNameInputText.get(),
                                 weekNameInputText.get(), weekFileInputText.get()})
        group->add(field);
    group->add(hideCheckbox.get());
    UI_box->addGroup(group.get());
}

void WeekEditorState::addOtherUI() {
    auto group = rt::make<PxUI>(UI_box.get());
    group->name = "Other";

    lockedCheckbox = rt::make<PxUICheckBox>(10, 30, "Week starts Locked", 100);
    // The box says locked while the file stores the opposite: ticking it writes startUnlocked =
    // false. The lock picture follows at once. The second checkbox is created below, which is fine
    // because this runs only after the whole page is built.
    lockedCheckbox->callback = [this] {
        const bool locked = lockedCheckbox->checked;
        setKey(weekFile, "startUnlocked", rt::Dynamic(!locked));
        lock->visible = locked;
        hiddenUntilUnlockCheckbox->set_alpha(locked ? 1 : 0.4);
    };
    hiddenUntilUnlockCheckbox = rt::make<PxUICheckBox>(10, lockedCheckbox->y + 25, "Hidden until Unlocked", 110);
    // The alpha only dims the box to show that it has no bearing on an unlocked week; its callback
    // still writes the key.
    hiddenUntilUnlockCheckbox->set_alpha(0.4);
    hiddenUntilUnlockCheckbox->callback = [this] {
        setKey(weekFile, "hiddenUntilUnlocked", rt::Dynamic(hiddenUntilUnlockCheckbox->checked));
    };

    weekBeforeInputText = rt::make<PxUIInputText>(10, hiddenUntilUnlockCheckbox->y + 55, 100, std::string(), 8);
    blockPressWhileTypingOn.push_back(weekBeforeInputText);
    difficultiesInputText = rt::make<PxUIInputText>(10, weekBeforeInputText->y + 60, 200, std::string(), 8);
    blockPressWhileTypingOn.push_back(difficultiesInputText);

    group->add(rt::make<PxText>(weekBeforeInputText->x, weekBeforeInputText->y - 28, 0,
                                std::string("Week File name of the Week you have\nto finish for Unlocking:"))
                   .get());
    group->add(rt::make<PxText>(difficultiesInputText->x, difficultiesInputText->y - 20, 0, std::string("Difficulties:"))
                   .get());
    group->add(rt::make<PxText>(difficultiesInputText->x, difficultiesInputText->y + 20, 0,
                                std::string("Default difficulties are \"Easy, Normal, Hard\"\nwithout quotes."))
                   .get());
    group->add(weekBeforeInputText.get());
    group->add(difficultiesInputText.get());
    group->add(hiddenUntilUnlockCheckbox.get());
    group->add(lockedCheckbox.get());
    UI_box->addGroup(group.get());
}

// Finds the changed input by comparing the sender's pointer, writes its trimmed text into the week
// and refreshes just the part of the page that shows it. Checkboxes do not pass through here; they
// write from their own callbacks.
void WeekEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                               const rt::Ref<rt::Array>&) {
    if (id != PxUIInputText::CHANGE_EVENT || !sender) return;
    auto trimmed = [](const PxUIInputText* field) { return rt::trim(field->text); };
    if (sender == weekFileInputText.get()) {
        // The name must be stored before the reload, since reloadWeekThing() reads the picture's
        // key from the input but the Discord text from weekFileName.
        weekFileName = trimmed(weekFileInputText.get());
        reloadWeekThing();
    } else if (sender == opponentInputText.get() || sender == boyfriendInputText.get() ||
               sender == girlfriendInputText.get()) {
        // All three from their inputs: a list of the wrong kind (or too
        // short) becomes a whole one.
        rt::Ref<rt::Array> characters(weekFile.field("weekCharacters").asArray());
        if (!characters) {
            characters = rt::make<rt::Array>();
            setKey(weekFile, "weekCharacters", rt::Dynamic(characters));
        }
        characters->set(0, rt::Dynamic(trimmed(opponentInputText.get())));
        characters->set(1, rt::Dynamic(trimmed(boyfriendInputText.get())));
        characters->set(2, rt::Dynamic(trimmed(girlfriendInputText.get())));
        updateText();
    } else if (sender == backgroundInputText.get()) {
        setKey(weekFile, "weekBackground", rt::Dynamic(trimmed(backgroundInputText.get())));
        reloadBG();
    } else if (sender == displayNameInputText.get()) {
        setKey(weekFile, "storyName", rt::Dynamic(trimmed(displayNameInputText.get())));
        updateText();
    } else if (sender == weekNameInputText.get()) {
        setKey(weekFile, "weekName", rt::Dynamic(trimmed(weekNameInputText.get())));
    } else if (sender == songsInputText.get()) {
        // Passed on untrimmed because rebuildSongs() trims the whole text and each name itself.
        rebuildSongs(weekFile, songsInputText->text);
        updateText();
    } else if (sender == weekBeforeInputText.get()) {
        setKey(weekFile, "weekBefore", rt::Dynamic(trimmed(weekBeforeInputText.get())));
    } else if (sender == difficultiesInputText.get()) {
        setKey(weekFile, "difficulties", rt::Dynamic(trimmed(difficultiesInputText.get())));
    }
}

// Fills every widget from the week and then redraws. The file field has to be set before
// reloadWeekThing() runs, because that method takes its key from the field.
void WeekEditorState::reloadAllShit() {
    std::vector<std::string> names;
    // Joins the first element of each entry, so songs A and B show as "A, B", the form that
    // rebuildSongs() splits again at the commas.
    if (const rt::Array* songs = songsOf(weekFile))
        for (const rt::Dynamic& entry : songs->items) names.push_back(textOf(entry.at(0)));
    songsInputText->set_text(rt::join(names, ", "));
    backgroundInputText->set_text(textOf(weekFile.field("weekBackground")));
    displayNameInputText->set_text(textOf(weekFile.field("storyName")));
    weekNameInputText->set_text(textOf(weekFile.field("weekName")));
    weekFileInputText->set_text(weekFileName);

    const rt::Dynamic characters = weekFile.field("weekCharacters");
    opponentInputText->set_text(textOf(characters.at(0)));
    boyfriendInputText->set_text(textOf(characters.at(1)));
    girlfriendInputText->set_text(textOf(characters.at(2)));

    hideCheckbox->set_checked(flag(weekFile, "hideStoryMode"));
    weekBeforeInputText->set_text(textOf(weekFile.field("weekBefore")));
    difficultiesInputText->set_text(textOf(weekFile.field("difficulties")));

    // A week that does not say it starts unlocked is locked, as the story
    // menu reads it.
    lockedCheckbox->set_checked(!flag(weekFile, "startUnlocked"));
    // The lock and the alpha below are set here directly, so they are right without relying on the
    // checkbox callback to run.
    lock->visible = lockedCheckbox->checked;
    hiddenUntilUnlockCheckbox->set_checked(flag(weekFile, "hiddenUntilUnlocked"));
    hiddenUntilUnlockCheckbox->set_alpha(lockedCheckbox->checked ? 1 : 0.4);

    reloadBG();
    reloadWeekThing();
    updateText();
}

// Shows the background the week names, or hides the sprite when there is none. The name "stage"
// leads to "images/menubackgrounds/menu_stage.png".
void WeekEditorState::reloadBG() {
    bgSprite->visible = true;
    const std::string key = "menubackgrounds/menu_" + textOf(weekFile.field("weekBackground"));
    // The name needs its own test for being empty: the key would still be "menubackgrounds/menu_",
    // which the empty test in imageExists() lets through.
    if (!textOf(weekFile.field("weekBackground")).empty() && imageExists(key))
        bgSprite->loadGraphic(rt::Dynamic(Paths::image(key)));
    else
        bgSprite->visible = false;
}

// Loads the title picture for the typed file name, or shows the path that was looked for. Both
// visibility flags are reset first, so a result from an earlier name does not linger.
void WeekEditorState::reloadWeekThing() {
    weekThing->visible = true;
    missingFileText->visible = false;
    const std::string key = rt::trim(weekFileInputText->text);
    if (!key.empty() && imageExists("storymenu/" + key)) {
        weekThing->loadGraphic(rt::Dynamic(Paths::image("storymenu/" + key)));
    } else {
        weekThing->visible = false;
        missingFileText->set_text("MISSING FILE: images/storymenu/" + key + ".png");
        missingFileText->visible = true;
    }
    // Needed after each load because pictures differ in width. A hidden picture keeps its last
    // graphic, and the lock is placed from that one's width.
    recalculateStuffPosition();
    DiscordClient::changePresence(kPresence, "Editting: " + weekFileName);
}

// Centres the picture and puts the lock 10 pixels to its right. On a screen 1280 wide, a picture
// of 400 goes to x = 440 and the lock to 400 + 10 + 440 = 850. The picture has to be placed first,
// since the lock uses its x.
void WeekEditorState::recalculateStuffPosition() {
    weekThing->x = (PxG::width - weekThing->get_width()) / 2;
    lock->x = weekThing->get_width() + 10 + weekThing->x;
}

// Brings the three characters, the track list and the title in line with the week. The characters
// are changed in place, so the group keeps its members.
void WeekEditorState::updateText() {
    const rt::Dynamic characters = weekFile.field("weekCharacters");
    for (int32_t i = 0; i < 3; ++i)
        if (MenuCharacter* character = grpWeekCharacters->member(i))
            character->changeCharacter(textOf(characters.at(size_t(i))));

    std::string list;
    if (const rt::Array* songs = songsOf(weekFile))
        for (const rt::Dynamic& entry : songs->items) list += textOf(entry.at(0)) + "\n";
    txtTracklist->set_text(rt::toUpper(list));
    // Placed only after the text is set, because centring depends on the new width. On a screen
    // 1280 wide the centred list then moves 448 pixels to the left.
    txtTracklist->screenCenter(PxAxes::X);
    txtTracklist->x -= PxG::width * 0.35;

    txtWeekTitle->set_text(rt::toUpper(textOf(weekFile.field("storyName"))));
    // Keeps a gap of 10 pixels at the right edge: a title 300 wide on a screen of 1280 starts at x
    // = 970. A new text means a new width, so this is worked out each time.
    txtWeekTitle->x = PxG::width - (txtWeekTitle->get_width() + 10);
}

void WeekEditorState::update(double elapsed) {
    // On the way to the free-play page the week is left for that page,
    // which restarts with it; taken here it would be lost in the switch.
    if (!loadedWeek.isNull() && !left_) {
        // Swapped in before the keys and widgets are handled, so the rest of the frame already
        // works on the new week.
        weekFile = loadedWeek;
        loadedWeek = rt::Dynamic();
        reloadAllShit();
    }
    const TypingGuard::Result guard = TypingGuard::check(blockPressWhileTypingOn);
    if (!guard.blocked() && !left_ && justPressed(PxKey::ESCAPE)) {
        left_ = true;
        leaveForChooser();
    }
    // The base update runs first, so the two lines below copy the height the week picture has
    // after this frame's movement.
    MusicBeatState::update(elapsed);
    lock->y = weekThing->y;
    missingFileText->y = weekThing->y + 36;
}

// --- the free-play page --------------------------------------------------------------------

WeekEditorFreeplayState::WeekEditorFreeplayState(rt::Dynamic given)
    : weekFile(weekOrNew(std::move(given))), iconArray(rt::make<rt::Array>()) {}

// A missing or malformed list counts as no songs, which lets create() and changeSelection() skip
// their work without a test of their own.
int32_t WeekEditorFreeplayState::songCount() const {
    const rt::Array* songs = WeekEditorState::songsOf(weekFile);
    return songs ? songs->length() : 0;
}

// Returns the selected song's entry, or null when there is no list or the selection lies outside
// it. With make set, an entry that is not an array is replaced in the week by one holding an empty
// name, so the caller has an array to write its icon or colour into.
rt::Array* WeekEditorFreeplayState::selectedEntry(bool make) {
    rt::Array* songs = WeekEditorState::songsOf(weekFile);
    if (!songs || curSelected < 0 || curSelected >= songs->length()) return nullptr;
    rt::Array* entry = songs->get(curSelected).asArray();
    if (!entry && make) {
        songs->set(curSelected, rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic("")})));
        entry = songs->get(curSelected).asArray();
    }
    return entry;
}

// Builds one row and one icon per song. A song, its row in grpSongs and its icon in iconArray
// share the same index, and changeSelection() and getEvent() depend on that. Rows are built only
// here, which is why a loaded week restarts the page.
void WeekEditorFreeplayState::create() {
    bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    bg->set_color(0xFFFFFFFF);
    add(bg.get());

    grpSongs = rt::make<PxTypedGroup<Alphabet>>();
    add(grpSongs.get());
    const int32_t count = songCount();
    const rt::Array* songs = WeekEditorState::songsOf(weekFile);
    for (int32_t i = 0; i < count; ++i) {
        const rt::Dynamic entry = songs->get(i);
        // Rows start 70 pixels apart: the first at y = 30, the third at 170.
        auto row = rt::make<Alphabet>(0, 70 * i + 30, WeekEditorState::textOf(entry.at(0)), true, false);
        row->isMenuItem = true;
        row->targetY = i;
        grpSongs->add(row);
        auto icon = rt::make<HealthIcon>(WeekEditorState::textOf(entry.at(1)));
        // Ties the icon to its row, so that it follows when the list scrolls.
        icon->sprTracker = row;
        iconArray->push(rt::Dynamic(icon));
        add(icon.get());
    }

    // The widgets must exist before the first selection, which fills the icon field and the
    // steppers.
    addEditorBox();
    changeSelection();
    MusicBeatState::create();
}

void WeekEditorFreeplayState::addEditorBox() {
    UI_box = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Freeplay", "Freeplay"}}, true);
    UI_box->resize(250, 200);
    UI_box->set_x(PxG::width - UI_box->get_width() - 100);
    UI_box->set_y(PxG::height - UI_box->get_height() - 60);
    UI_box->scrollFactor->set(0, 0);
    addFreeplayUI();
    add(UI_box.get());
    UI_box->set_selected_tab_id("Freeplay");

    auto bar = rt::make<PxSprite>(0, 670);
    bar->makeGraphic(PxG::width, 50, 0xFF000000);
    bar->set_alpha(0.6);
    add(bar.get());

    // Works like the story page's buttons: centred, shifted, and without effect once the page is
    // being left.
    auto button = [this](const char* label, double shift, std::function<void()> action) {
        auto made = rt::make<PxButton>(0, 685, std::string(label), [this, action] {
            if (!left_) action();
        });
        made->screenCenter(PxAxes::X);
        made->x += shift;
        add(made.get());
    };
    button("Load Week", -120, [] { WeekEditorState::loadWeek(); });
    button("Story Mode", 0, [this] {
        // The week goes along as an object, so the story page keeps the shared file name and the
        // edits made here.
        left_ = true;
        MusicBeatState::switchState(rt::make<WeekEditorState>(weekFile));
    });
    button("Save Week", 120, [this] { WeekEditorState::saveWeek(weekFile); });
}

void WeekEditorFreeplayState::addFreeplayUI() {
    auto group = rt::make<PxUI>(UI_box.get());
    group->name = "Freeplay";

    bgColorStepperR = rt::make<PxUINumericStepper>(10, 40, 20, 255, 0, 255, 0);
    bgColorStepperG = rt::make<PxUINumericStepper>(80, 40, 20, 255, 0, 255, 0);
    bgColorStepperB = rt::make<PxUINumericStepper>(150, 40, 20, 255, 0, 255, 0);

    auto copyButton = rt::make<PxButton>(10, bgColorStepperR->y + 25, std::string("Copy Color"), [this] { copyColor(); });
    auto pasteButton = rt::make<PxButton>(140, copyButton->y, std::string("Paste Color"), [this] { pasteColor(); });

    iconInputText = rt::make<PxUIInputText>(10, bgColorStepperR->y + 70, 100, std::string(), 8);

    auto hideFreeplayCheckbox = rt::make<PxUICheckBox>(10, iconInputText->y + 30, "Hide Week from Freeplay?", 100);
    hideFreeplayCheckbox->set_checked(flag(weekFile, "hideFreeplay"));
    // The callback holds a plain pointer on purpose of lifetime: a counted reference to the
    // checkbox stored inside its own callback would keep it alive forever. The pointer stays valid
    // because the callback belongs to the checkbox.
    PxUICheckBox* box = hideFreeplayCheckbox.get();
    hideFreeplayCheckbox->callback = [this, box] { setKey(weekFile, "hideFreeplay", rt::Dynamic(box->checked)); };

    group->add(rt::make<PxText>(10, bgColorStepperR->y - 18, 0, std::string("Selected background Color R/G/B:")).get());
    group->add(rt::make<PxText>(10, iconInputText->y - 18, 0, std::string("Selected icon:")).get());
    group->add(bgColorStepperR.get());
    group->add(bgColorStepperG.get());
    group->add(bgColorStepperB.get());
    group->add(copyButton.get());
    group->add(pasteButton.get());
    group->add(iconInputText.get());
    group->add(hideFreeplayCheckbox.get());
    UI_box->addGroup(group.get());
}

// Takes the colour from the background, whose bytes are red, green and blue below the alpha:
// 0xFF9271FD is copied as "146,113,253". pasteColor() reads the same form back.
void WeekEditorFreeplayState::copyColor() {
    const uint32_t c = bg ? bg->color : 0;
    platform::setClipboardText(std::to_string((c >> 16) & 0xFF) + "," + std::to_string((c >> 8) & 0xFF) + "," +
                               std::to_string(c & 0xFF));
}

void WeekEditorFreeplayState::pasteColor() {
    const std::string text = platform::getClipboardText();
    if (text.empty()) return;
    const std::optional<std::array<int32_t, 3>> colour = WeekEditorState::pasteColor(text);
    // Text without three numbers changes neither the steppers nor the song.
    if (!colour) return;
    bgColorStepperR->set_value((*colour)[0]);
    bgColorStepperG->set_value((*colour)[1]);
    bgColorStepperB->set_value((*colour)[2]);
    // Called directly, so the pasted colour reaches the song and the background without waiting
    // for a stepper event.
    updateBG();
}

// Moves the selection, then shows the selected song in the list, the icon field, the steppers and
// the background. A change of 0 only refreshes, as create() needs.
void WeekEditorFreeplayState::changeSelection(int32_t change) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("scrollMenu"))), 0.4);
    const int32_t count = songCount();
    // Without songs there is nothing to select or show in the widgets.
    if (count == 0) return;
    // Going past either end wraps round: with three songs, -1 from the first gives index 2, and +1
    // from the last gives 3 and so 0. Afterwards the index lies inside the list.
    curSelected += change;
    if (curSelected < 0) curSelected = count - 1;
    if (curSelected >= count) curSelected = 0;

    // All icons are dimmed before the selected one is lit, so the previous selection needs no
    // remembering.
    for (const rt::Dynamic& icon : iconArray->items)
        if (auto* i = dynamic_cast<HealthIcon*>(icon.asObject())) i->set_alpha(0.6);
    if (auto* icon = dynamic_cast<HealthIcon*>(iconArray->get(curSelected).asObject())) icon->set_alpha(1);
    for (int32_t k = 0; k < grpSongs->length; ++k) {
        Alphabet* row = grpSongs->member(k);
        if (!row) continue;
        // Rows are numbered by their distance from the selection: with index 2 selected, the first
        // four get -2, -1, 0 and 1, and only the row at 0 is drawn fully opaque.
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }

    // An entry of the wrong kind comes back as null and shows as an empty icon field and a black
    // colour.
    const rt::Array* entry = selectedEntry();
    PX_TRACE(entry ? entry->toString() : std::string("null"));
    iconInputText->set_text(entry ? WeekEditorState::textOf(entry->get(1)) : std::string());
    const rt::Array* colour = entry ? entry->get(2).asArray() : nullptr;
    bgColorStepperR->set_value(colourElement(colour, 0));
    bgColorStepperG->set_value(colourElement(colour, 1));
    bgColorStepperB->set_value(colourElement(colour, 2));
    // This also stores the steppers' values in the week, so selecting a song that has no colour
    // list gives it 0, 0, 0.
    updateBG();
}

// Carries the steppers' colour into the selected song and onto the background. Without a selected
// song it does nothing.
void WeekEditorFreeplayState::updateBG() {
    rt::Array* entry = selectedEntry(true);
    if (!entry) return;
    const int32_t r = channel(bgColorStepperR.get()), g = channel(bgColorStepperG.get()),
                  b = channel(bgColorStepperB.get());
    // An existing colour list is changed in place; one that is missing or of the wrong kind is
    // replaced by a new list stored in the entry.
    rt::Ref<rt::Array> colour(entry->get(2).asArray());
    if (!colour) {
        colour = rt::make<rt::Array>();
        entry->set(2, rt::Dynamic(colour));
    }
    colour->set(0, rt::Dynamic(r));
    colour->set(1, rt::Dynamic(g));
    colour->set(2, rt::Dynamic(b));
    // channel() has kept each part within one byte, so the shifted parts cannot overlap: 146, 113
    // and 253 give 0xFF9271FD, with the alpha fully opaque.
    bg->set_color(0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
}

// Handles the icon field and the three colour steppers, and writes to the selected song only. The
// story page's fields have no counterpart here.
void WeekEditorFreeplayState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                                       const rt::Ref<rt::Array>&) {
    if (!sender) return;
    if (id == PxUIInputText::CHANGE_EVENT && sender == iconInputText.get()) {
        rt::Array* entry = selectedEntry(true);
        if (!entry) return;
        // Kept exactly as typed, spaces and all.
        entry->set(1, rt::Dynamic(iconInputText->text));
        // The selection was checked by selectedEntry() above, and the icon has the same index as
        // the song, so the picture beside the row changes as the user types.
        if (auto* icon = dynamic_cast<HealthIcon*>(iconArray->get(curSelected).asObject()))
            icon->changeIcon(iconInputText->text);
    } else if (id == PxUINumericStepper::CHANGE_EVENT &&
               (sender == bgColorStepperR.get() || sender == bgColorStepperG.get() ||
                sender == bgColorStepperB.get())) {
        updateBG();
    }
}

// Runs the page for one frame. A waiting week comes first and ends the frame early; otherwise the
// keys are read before the base update.
void WeekEditorFreeplayState::update(double elapsed) {
    if (!WeekEditorState::loadedWeek.isNull()) {
        MusicBeatState::update(elapsed);
        // A page already on its way out leaves the week waiting, and the page that follows takes
        // it.
        if (left_) return;
        left_ = true;
        // Both transitions are skipped, so the restart looks like a refresh of the same page.
        PxTransitionableState::skipNextTransIn = true;
        PxTransitionableState::skipNextTransOut = true;
        MusicBeatState::switchState(rt::make<WeekEditorFreeplayState>(WeekEditorState::loadedWeek));
        // Cleared only after the new page has been given the week. Left in place, it would make
        // that page restart again.
        WeekEditorState::loadedWeek = rt::Dynamic();
        return;
    }
    // The colour steppers' fields count as typing too: a "0" or "-" typed
    // there must not reach the volume keys.
    const TypingGuard::Result guard =
        TypingGuard::check({iconInputText}, {bgColorStepperR, bgColorStepperG, bgColorStepperB});
    if (!guard.blocked() && !left_) {
        if (justPressed(PxKey::ESCAPE)) {
            left_ = true;
            leaveForChooser();
        } else if (rt::Ref<Controls> controls = get_controls()) {
            // Up moves towards the first song. When both keys are pressed in one frame, the two
            // moves cancel out.
            if (controls->get_UI_UP_P()) changeSelection(-1);
            if (controls->get_UI_DOWN_P()) changeSelection(1);
        }
    }
    MusicBeatState::update(elapsed);
}

// The strings are the names under which the runtime offers these members, separate from the C++
// names. Renaming a member here means keeping its string, or whatever looks it up by name no
// longer finds it.
PX_REGISTER(WeekEditorState, "editors.WeekEditorState") {
    using C = WeekEditorState;
    r.staticField("loadError", &C::loadError);
    r.staticField("loadedWeek", &C::loadedWeek);
    r.staticField("weekFileName", &C::weekFileName);
    r.field("txtWeekTitle", &C::txtWeekTitle);
    r.field("bgSprite", &C::bgSprite);
    r.field("lock", &C::lock);
    r.field("txtTracklist", &C::txtTracklist);
    r.field("grpWeekCharacters", &C::grpWeekCharacters);
    r.field("weekThing", &C::weekThing);
    r.field("missingFileText", &C::missingFileText);
    r.field("weekFile", &C::weekFile);
    r.field("UI_box", &C::UI_box);
    r.field("songsInputText", &C::songsInputText);
    r.field("backgroundInputText", &C::backgroundInputText);
    r.field("displayNameInputText", &C::displayNameInputText);
    r.field("weekNameInputText", &C::weekNameInputText);
    r.field("weekFileInputText", &C::weekFileInputText);
    r.field("opponentInputText", &C::opponentInputText);
    r.field("boyfriendInputText", &C::boyfriendInputText);
    r.field("girlfriendInputText", &C::girlfriendInputText);
    r.field("hideCheckbox", &C::hideCheckbox);
    r.field("weekBeforeInputText", &C::weekBeforeInputText);
    r.field("difficultiesInputText", &C::difficultiesInputText);
    r.field("lockedCheckbox", &C::lockedCheckbox);
    r.field("hiddenUntilUnlockCheckbox", &C::hiddenUntilUnlockCheckbox);
    r.method("addEditorBox", &C::addEditorBox);
    r.method("addWeekUI", &C::addWeekUI);
    r.method("addOtherUI", &C::addOtherUI);
    r.method("reloadAllShit", &C::reloadAllShit);
    r.method("reloadBG", &C::reloadBG);
    r.method("reloadWeekThing", &C::reloadWeekThing);
    r.method("recalculateStuffPosition", &C::recalculateStuffPosition);
    r.method("updateText", &C::updateText);
    r.staticMethod("loadWeek", &C::loadWeek);
    r.staticMethod("saveWeek", &C::saveWeek);
    // The default argument is null, which the constructor turns into a new week named "week1".
    r.constructor<rt::Dynamic>({rt::Dynamic()});
}

PX_REGISTER(WeekEditorFreeplayState, "editors.WeekEditorFreeplayState") {
    using C = WeekEditorFreeplayState;
    r.field("weekFile", &C::weekFile);
    r.field("bg", &C::bg);
    r.field("grpSongs", &C::grpSongs);
    r.field("iconArray", &C::iconArray);
    r.field("curSelected", &C::curSelected);
    r.field("UI_box", &C::UI_box);
    r.field("bgColorStepperR", &C::bgColorStepperR);
    r.field("bgColorStepperG", &C::bgColorStepperG);
    r.field("bgColorStepperB", &C::bgColorStepperB);
    r.field("iconInputText", &C::iconInputText);
    r.method("addEditorBox", &C::addEditorBox);
    r.method("addFreeplayUI", &C::addFreeplayUI);
    // Called without an argument by name, this refreshes the current selection, since the default
    // change is 0.
    r.method("changeSelection", &C::changeSelection, {rt::Dynamic(0)});
    r.method("updateBG", &C::updateBG);
    // A null week becomes a new one here too, but this constructor leaves the shared file name as
    // it is.
    r.constructor<rt::Dynamic>({rt::Dynamic()});
}
