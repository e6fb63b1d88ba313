#pragma once
// The character editor: one character file shown on a stage backdrop with a
// tinted ghost copy for comparing poses, a cross on its camera point, the
// health bar colour and icon, the current animation's name and every
// offset. Keys move the camera, pick and play animations and nudge the
// current animation's offset; the panels (text fields, steppers, lists)
// edit the rest and call the scene operations below after each change.
#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/Character.h"
#include "source/HealthIcon.h"
#include "source/MusicBeatState.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/editors/EditorFileDialog.h"

#include <optional>
#include <string>
#include <vector>

class CharacterEditorState : public MusicBeatState {
    PX_CLASS(CharacterEditorState, MusicBeatState)
public:
    // A null name keeps "spooky".
    explicit CharacterEditorState(const std::optional<std::string>& daAnim = std::string("spooky"),
                                  bool goToPlayState = true);

    rt::Ref<Character> char_;
    rt::Ref<Character> ghostChar;
    rt::Ref<PxText> textAnim;
    rt::Ref<PxTypedGroup<PxSprite>> bgLayer;
    rt::Ref<PxTypedGroup<Character>> charLayer;
    rt::Ref<PxTypedGroup<PxText>> dumbTexts;
    int32_t curAnim = 0;
    std::string daAnim = "spooky";
    bool goToPlayState = true;
    rt::Ref<PxObject> camFollow;
    rt::Ref<PxUITabMenu> UI_box;
    rt::Ref<PxUITabMenu> UI_characterbox;
    rt::Ref<PxCamera> camEditor;
    rt::Ref<PxCamera> camHUD;
    rt::Ref<PxCamera> camMenu;
    rt::Ref<PxButton> changeBGbutton;
    rt::Ref<HealthIcon> leHealthIcon;
    std::vector<std::string> characterList;
    rt::Ref<PxSprite> cameraFollowPointer;
    rt::Ref<PxSprite> healthBarBG;
    bool onPixelBG = false;
    double OFFSET_X = 300;
    std::string TemplateCharacter;

    // The panels' widgets; null until the panels are built.
    rt::Ref<PxUIDropDownMenuCustom> charDropDown;
    rt::Ref<PxUIInputText> imageInputText;
    rt::Ref<PxUIInputText> healthIconInputText;
    rt::Ref<PxUINumericStepper> singDurationStepper;
    rt::Ref<PxUINumericStepper> scaleStepper;
    rt::Ref<PxUINumericStepper> positionXStepper;
    rt::Ref<PxUINumericStepper> positionYStepper;
    rt::Ref<PxUINumericStepper> positionCameraXStepper;
    rt::Ref<PxUINumericStepper> positionCameraYStepper;
    rt::Ref<PxUICheckBox> flipXCheckBox;
    rt::Ref<PxUICheckBox> noAntialiasingCheckBox;
    rt::Ref<PxUINumericStepper> healthColorStepperR;
    rt::Ref<PxUINumericStepper> healthColorStepperG;
    rt::Ref<PxUINumericStepper> healthColorStepperB;
    rt::Ref<PxUIDropDownMenuCustom> ghostDropDown;
    rt::Ref<PxUIDropDownMenuCustom> animationDropDown;
    rt::Ref<PxUIInputText> animationInputText;
    rt::Ref<PxUIInputText> animationNameInputText;
    rt::Ref<PxUIInputText> animationIndicesInputText;
    rt::Ref<PxUINumericStepper> animationNameFramerate;
    rt::Ref<PxUICheckBox> animationLoopCheckBox;
    // The save dialog in progress lives in `files._file`.
    EditorFileDialog files;

    void update(double elapsed) override;
    void create() override;
    void getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic& data,
                  const rt::Ref<rt::Array>& params) override;

    void reloadBGs();
    void reloadGhost();
    void updatePointerPos();
    void updatePresence();
    void genBoyOffsets();
    // The paste rule by name: see source/editors/ClipboardAdd.h.
    std::string ClipboardAdd(const std::optional<std::string>& prefix = std::string());
    CharacterAnimationEntry* findAnimationByName(const std::string& name) const;
    void loadChar(bool asOpponent, bool refreshOffsets = true);

    // The three tabs; create builds them in this order.
    void addSettingsUI();
    void addCharacterUI();
    void addAnimationsUI();
    // Refill the widgets from the character; setting a widget from code
    // reports no change.
    void reloadCharacterDropDown();
    void reloadAnimationDropDown();
    void reloadCharacterOptions();
    void resetHealthBarColor();

    // The character's frames and animations again from its image file and
    // records; the ghost is hidden.
    void reloadCharacterImage();
    // What "Load Template" does: the template's values on both characters,
    // the current name kept.
    void loadTemplate();
    // Offers the character's file as daAnim + ".json".
    void saveCharacter();
    void onSaveComplete(platform::Event& event) { files.onSaveComplete(event); }
    void onSaveCancel(platform::Event& event) { files.onSaveCancel(event); }
    void onSaveError(platform::Event& event) { files.onSaveError(event); }

    // The Animations tab's two buttons and the Character tab's icon colour.
    void addOrUpdateAnimation();
    void removeAnimation();
    void healthColorFromIcon();

private:
    void handleKeys(double elapsed, bool& left);
    void leave();
    void addHelpLines();
    void offsetKey(int32_t dx, int32_t dy);
    void chooseCharacter(const std::string& id);
    void chooseAnimation(const std::string& id);
    void chooseGhost(const std::string& id);
    // By indices when the record lists any, else by prefix.
    static void addToController(PxSprite& target, const CharacterAnimationEntry& record);
    void scaleCharacter();
    // The built-in template character, as JSON text.
    static std::string templateText();

    // The Settings tab's "Playable Character" box: read when a character is
    // (re)loaded.
    rt::Ref<PxUICheckBox> playableCheckBox_;
};
