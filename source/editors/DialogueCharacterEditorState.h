#pragma once
// The dialogue portrait editor: writes the portrait files the dialogue box
// reads (atlas image, side of the screen, position offset, scale,
// antialiasing, and the expressions, each a talking and an idle animation
// with an offset apiece). The portrait is previewed with the speech bubble
// and a typed sample as the box shows them; on the "Animations" tab two
// tinted copies (red: talking, blue: idle) stand in for it so the selected
// expression's offsets can be tuned by keyboard. The view pans (JKLI) and
// zooms (Q/E); R resets it. Files are saved and opened through the editors'
// dialogs; ESCAPE returns to the editor chooser.
//
// The portrait file object is shared: both ghosts read the portrait's own
// `jsonFile` and the panels write into it in place. A file without
// "position" reads (0, 0) until a position stepper writes the pair; one
// without expressions shows "ERROR! NO ANIMATIONS FOUND" and the keys that
// would play one leave the portrait alone.
//
// The panels (the side choice, the Character and Animations tabs, the
// expression list) live in DialogueCharacterEditorState/Panels.cpp.
#include "source/MusicBeatState.h"
#include "source/editors/EditorFileDialog.h"

#include <optional>
#include <string>
#include <vector>

class Alphabet;
class DialogueCharacter;
class PxCamera;
class PxSprite;
class PxText;
class PxUICheckBox;
class PxUIDropDownMenuCustom;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;
template <class T>
class PxTypedSpriteGroup;

class DialogueCharacterEditorState : public MusicBeatState {
    PX_CLASS(DialogueCharacterEditorState, MusicBeatState)
public:
    DialogueCharacterEditorState();

    static std::string DEFAULT_TEXT;
    static std::string TIP_TEXT_MAIN;
    static std::string TIP_TEXT_OFFSET;

    rt::Ref<PxSprite> box;
    rt::Ref<Alphabet> daText;
    rt::Ref<PxText> tipText;
    rt::Ref<PxText> offsetLoopText;
    rt::Ref<PxText> offsetIdleText;
    rt::Ref<PxText> animText;
    rt::Ref<PxCamera> camGame;
    rt::Ref<PxCamera> camOther;
    rt::Ref<PxTypedSpriteGroup<PxSprite>> mainGroup;
    rt::Ref<PxTypedSpriteGroup<PxSprite>> hudGroup;
    rt::Ref<DialogueCharacter> character;
    rt::Ref<DialogueCharacter> ghostLoop;
    rt::Ref<DialogueCharacter> ghostIdle;
    int32_t curAnim = 0;
    rt::Ref<PxUITabMenu> UI_typebox;
    rt::Ref<PxUITabMenu> UI_mainbox;
    rt::Ref<PxUICheckBox> leftCheckbox;
    rt::Ref<PxUICheckBox> centerCheckbox;
    rt::Ref<PxUICheckBox> rightCheckbox;
    rt::Ref<PxUICheckBox> noAntialiasingCheckbox;
    std::optional<std::string> curSelectedAnim;
    std::vector<std::string> animationArray;
    rt::Ref<PxUIDropDownMenuCustom> animationDropDown;
    rt::Ref<PxUIInputText> animationInputText;
    rt::Ref<PxUIInputText> loopInputText;
    rt::Ref<PxUIInputText> idleInputText;
    rt::Ref<PxUIInputText> imageInputText;
    rt::Ref<PxUINumericStepper> scaleStepper;
    rt::Ref<PxUINumericStepper> xStepper;
    rt::Ref<PxUINumericStepper> yStepper;
    std::vector<rt::Ref<PxUIInputText>> blockPressWhileTypingOn;
    int32_t currentGhosts = 0;
    std::string lastTab = "Character";
    bool transitioning = false;
    // The dialog in progress lives in `files._file`.
    EditorFileDialog files;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    void reloadCharacter();
    void reloadText();
    void updateTextBox();
    void updateCharTypeBox();
    void loadCharacter();
    void saveCharacter();
    static std::string ClipboardAdd(const std::optional<std::string>& prefix = std::string());

    // Panels.
    void addEditorBox();
    void addTypeUI();
    void addCharacterUI();
    void addAnimationsUI();
    void reloadAnimationsDropDown();
    // What the drop-down's choice and the "Add/Update" and "Remove" buttons do.
    void onDropDown(const std::string& id);
    void onAddUpdate();
    void onRemove();

    // The file name a save offers for the image text.
    static std::string offeredFileName(const std::string& imageText);
    // Whether a parsed file is one this editor takes.
    static bool acceptsFile(const rt::Dynamic& document);

private:
    rt::Array* expressions() const;
    int32_t expressionCount() const;
    // The file's expression named `name` (trimmed names compared), or null.
    rt::Dynamic expressionNamed(const std::string& name) const;
    void showAnimCounter();
    void showOffsets(const rt::Dynamic& entry);
    void moveOffset(const char* key, int axis, double by);
    void setGhosts(int32_t mode);
    void onTabChange();
    void reloadAllAnimations();
    void loaded(const rt::Dynamic& document);
    void setPosition(int axis, double value);
};
