#pragma once
// The week editor and its free-play page, two screens over one week object
// (the parsed week file, edited in place).
//
// The week page previews the week with the story menu's own sprites (the
// band with the background and the three menu characters, the title image
// with its lock, the track list and the display name) and edits it in a
// "Week" / "Other" panel. The free-play page lists the songs as the free-play
// menu does and edits each song's icon and colour and whether the week is
// hidden from free play. Each page hands the same object to the other, so
// edits survive the switch; ESCAPE leaves for the editor chooser.
//
// Files go through the editors' dialogs. The dialog, the week just opened
// and the file name are static: an opened week waits in `loadedWeek` until
// the next frame of whichever page is running, and the file name stays in
// force for the next save across both pages.
//
// A week file may hold anything: a key of the wrong kind (a "weekCharacters"
// that is not a list, a song entry that is not one) reads as missing, and a
// widget's edit makes anew what it writes into. A week without songs shows
// no rows on the free-play page, whose widgets then leave it alone.
#include "pixie/group/PxGroup.h"
#include "runtime/Dynamic.h"
#include "source/Alphabet.h"
#include "source/MenuCharacter.h"
#include "source/MenuItem.h"
#include "source/MusicBeatState.h"
#include "source/editors/EditorFileDialog.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class PxText;
class PxUICheckBox;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;

class WeekEditorState : public MusicBeatState {
    PX_CLASS(WeekEditorState, MusicBeatState)
public:
    // The week to edit; null (or anything but an object) starts a new week
    // and resets the file name to "week1".
    explicit WeekEditorState(rt::Dynamic weekFile = {});

    // --- shared with the free-play page, alive across screens ---------------
    // The dialog in progress is `files()._file`.
    static EditorFileDialog& files();
    // The last file chosen in the open dialog was not a week file.
    static bool loadError;
    // A week just opened, taken over by the next frame of either page.
    static rt::Dynamic loadedWeek;
    // The file name without ".json": offered when saving, names the title image.
    static std::string weekFileName;

    rt::Ref<PxText> txtWeekTitle;
    rt::Ref<PxSprite> bgSprite;
    rt::Ref<PxSprite> lock;
    rt::Ref<PxText> txtTracklist;
    rt::Ref<PxTypedGroup<MenuCharacter>> grpWeekCharacters;
    rt::Ref<MenuItem> weekThing;
    rt::Ref<PxText> missingFileText;
    rt::Dynamic weekFile;
    rt::Ref<PxUITabMenu> UI_box;
    std::vector<rt::Ref<PxUIInputText>> blockPressWhileTypingOn;
    rt::Ref<PxUIInputText> songsInputText;
    rt::Ref<PxUIInputText> backgroundInputText;
    rt::Ref<PxUIInputText> displayNameInputText;
    rt::Ref<PxUIInputText> weekNameInputText;
    rt::Ref<PxUIInputText> weekFileInputText;
    rt::Ref<PxUIInputText> opponentInputText;
    rt::Ref<PxUIInputText> boyfriendInputText;
    rt::Ref<PxUIInputText> girlfriendInputText;
    rt::Ref<PxUICheckBox> hideCheckbox;
    rt::Ref<PxUIInputText> weekBeforeInputText;
    rt::Ref<PxUIInputText> difficultiesInputText;
    rt::Ref<PxUICheckBox> lockedCheckbox;
    rt::Ref<PxUICheckBox> hiddenUntilUnlockCheckbox;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addWeekUI();
    void addOtherUI();
    void reloadAllShit();
    void reloadBG();
    void reloadWeekThing();
    void recalculateStuffPosition();
    void updateText();

    static void loadWeek();
    static void saveWeek(const rt::Dynamic& weekFile);

    // The week's "songs" made to match the songs text: names split at ",",
    // surplus entries dropped, new ones given the opponent's icon and
    // colour; a renamed entry keeps an icon and colour it has. A missing or
    // wrong-kind "songs" (or entry) is made anew.
    static void rebuildSongs(rt::Dynamic& week, const std::string& songsText);
    // A colour pasted as text: the first three whole numbers of its
    // comma-separated parts (negatives made positive, 256 and above 255);
    // nothing when fewer than three parts hold a number.
    static std::optional<std::array<int32_t, 3>> pasteColor(const std::string& text);

    // A key of a week as the pages show it: a string as it is, null or
    // missing as "", another kind as its text.
    static std::string textOf(const rt::Dynamic& value);
    // The song entries, or null when "songs" is not a list.
    static rt::Array* songsOf(const rt::Dynamic& week);

private:
    bool left_ = false;
};

class WeekEditorFreeplayState : public MusicBeatState {
    PX_CLASS(WeekEditorFreeplayState, MusicBeatState)
public:
    // The week to edit; null (or anything but an object) starts a new week.
    explicit WeekEditorFreeplayState(rt::Dynamic weekFile = {});

    rt::Dynamic weekFile;
    rt::Ref<PxSprite> bg;
    rt::Ref<PxTypedGroup<Alphabet>> grpSongs;
    // The HealthIcon of each song, in song order.
    rt::Ref<rt::Array> iconArray;
    int32_t curSelected = 0;
    rt::Ref<PxUITabMenu> UI_box;
    // Kept empty: the page tests its one input (and its steppers' fields) itself.
    std::vector<rt::Ref<PxUIInputText>> blockPressWhileTypingOn;
    rt::Ref<PxUINumericStepper> bgColorStepperR;
    rt::Ref<PxUINumericStepper> bgColorStepperG;
    rt::Ref<PxUINumericStepper> bgColorStepperB;
    rt::Ref<PxUIInputText> iconInputText;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addFreeplayUI();
    void changeSelection(int32_t change = 0);
    void updateBG();
    void copyColor();
    void pasteColor();

private:
    // The selected song's entry, or null (no songs, or not a list); with
    // `make`, an entry of the wrong kind is replaced by an empty list first.
    rt::Array* selectedEntry(bool make = false);
    int32_t songCount() const;
    bool left_ = false;
};
