#pragma once
// The menu character editor: writes the files that tell the story menu how
// to draw a character (atlas, idle and confirm animations, scale, mirror,
// offset). The story menu's yellow band shows its three slots; the slot of
// the chosen character type shows the character being edited, the others
// their default characters. Arrow keys move the offset (SHIFT for 10),
// SPACE plays the boyfriend's confirm animation, ESCAPE returns to the
// editor chooser. Files are saved and opened through the editors' dialogs.
//
// A loaded file is kept as read; where its "position" or "scale" is missing
// or of the wrong kind the editor reads [0, 0] and 1, and a save writes
// those values, so the story menu can read back whatever is saved.
#include "pixie/group/PxGroup.h"
#include "source/MenuCharacter.h"
#include "source/MusicBeatState.h"
#include "source/editors/EditorFileDialog.h"

#include <string>
#include <vector>

class PxText;
class PxUICheckBox;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;

class MenuCharacterEditorState : public MusicBeatState {
    PX_CLASS(MenuCharacterEditorState, MusicBeatState)
public:
    MenuCharacterEditorState();

    rt::Ref<PxTypedGroup<MenuCharacter>> grpWeekCharacters;
    rt::Dynamic characterFile;
    rt::Ref<PxText> txtOffsets;
    std::vector<std::string> defaultCharacters{"dad", "bf", "gf"};
    rt::Ref<PxUITabMenu> UI_typebox;
    rt::Ref<PxUITabMenu> UI_mainbox;
    std::vector<rt::Ref<PxUIInputText>> blockPressWhileTypingOn;
    rt::Ref<PxUICheckBox> opponentCheckbox;
    rt::Ref<PxUICheckBox> boyfriendCheckbox;
    rt::Ref<PxUICheckBox> girlfriendCheckbox;
    int32_t curTypeSelected = 0;
    rt::Ref<PxUIInputText> imageInputText;
    rt::Ref<PxUIInputText> idleInputText;
    rt::Ref<PxUIInputText> confirmInputText;
    rt::Ref<PxText> confirmDescText;
    rt::Ref<PxUINumericStepper> scaleStepper;
    rt::Ref<PxUICheckBox> flipXCheckbox;
    // The dialog in progress lives in `files._file`.
    EditorFileDialog files;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    void updateCharTypeBox();
    void updateCharacters();
    void reloadSelectedCharacter();
    void updateOffset();
    void loadCharacter();
    void saveCharacter();

    // The file name a save offers for the image text.
    static std::string offeredFileName(const std::string& imageText);
    // "position" and "scale" as the editor reads them.
    static void readPosition(const rt::Dynamic& file, double out[2]);
    static double readScale(const rt::Dynamic& file);

private:
    void loaded(const rt::Dynamic& document);
    MenuCharacter* editedSlot() const;
    void movePosition(int axis, double by);
    bool left_ = false;
};
