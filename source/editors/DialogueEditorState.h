#pragma once
// The dialogue editor: writes the files the JSON dialogue box reads before a
// song, a list of lines, each naming its portrait, the expression it shows,
// the text, the bubble form, the typing speed and a typing sound. The
// selected line is previewed as the box shows it in play: the portrait at
// its side, the bubble flipped or centred to match, the text typed at the
// line's speed. A one-tab panel edits the line in place; A and D browse
// lines, W and S expressions, O removes a line, P adds one after the
// selected one, SPACE types the line again, ESCAPE returns to the editor
// chooser. Files are saved and opened through the editors' dialogs.
//
// The file always holds at least one line. An opened file is taken only
// when its "dialogue" is a non-empty list of line objects, so every line
// the panel shows can be written in place.
#include "source/MusicBeatState.h"
#include "source/editors/EditorFileDialog.h"

#include <optional>
#include <string>
#include <vector>

class Alphabet;
class DialogueCharacter;
class PxSprite;
class PxText;
class PxUICheckBox;
class PxUIInputText;
class PxUINumericStepper;
class PxUITabMenu;

class DialogueEditorState : public MusicBeatState {
    PX_CLASS(DialogueEditorState, MusicBeatState)
public:
    DialogueEditorState();

    static std::string DEFAULT_TEXT;       // "coolswag"
    static double DEFAULT_SPEED;           // 0.05
    static std::string DEFAULT_BUBBLETYPE; // "normal"

    rt::Ref<DialogueCharacter> character;
    rt::Ref<PxSprite> box;
    rt::Ref<Alphabet> daText;
    rt::Ref<PxText> selectedText;
    rt::Ref<PxText> animText;
    rt::Dynamic defaultLine;
    rt::Dynamic dialogueFile;
    rt::Ref<PxUITabMenu> UI_box;
    rt::Ref<PxUIInputText> characterInputText;
    rt::Ref<PxUIInputText> lineInputText;
    rt::Ref<PxUICheckBox> angryCheckbox;
    rt::Ref<PxUINumericStepper> speedStepper;
    rt::Ref<PxUIInputText> soundInputText;
    int32_t curSelected = 0;
    int32_t curAnim = 0;
    std::vector<rt::Ref<PxUIInputText>> blockPressWhileTypingOn;
    bool transitioning = false;
    // The dialog in progress lives in `files._file`.
    EditorFileDialog files;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    void addEditorBox();
    void addDialogueLineUI();
    void changeText(int32_t add = 0);
    void characterAnimSpeed();
    rt::Dynamic copyDefaultLine() const;
    void reloadCharacter();
    void reloadText(double speed = 0.05);
    void updateTextBox();
    void loadDialogue();
    void saveDialogue();

    // The text a paste gives an input holding `prefix` (the old rule by name).
    static std::string ClipboardAdd(const std::optional<std::string>& prefix = std::string());
    // Whether a parsed file is one this editor takes.
    static bool acceptsFile(const rt::Dynamic& document);
    // The portrait's talking frame rate for a typing speed.
    static double frameRateFor(double speed);

private:
    rt::Array* lines() const;
    rt::Dynamic selectedLine() const;
    void expressionStep(int32_t step);
    void showAnimCounter();
    void paste(PxUIInputText* field);
};
