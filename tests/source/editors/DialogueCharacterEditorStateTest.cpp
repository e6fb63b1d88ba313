// The dialogue portrait editor in a running game over the generated
// content: keys on the stage, the file dialogs answered by the scripted
// back end.
#include "source/MenuKeysFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/assets/Files.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "source/Alphabet.h"
#include "source/DialogueCharacter.h"
#include "source/Discord.h"
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/MasterEditorMenu.h"

#include <filesystem>

namespace portrait_editor_test {

using K = PxKey;
namespace fsys = std::filesystem;
using platform::FileDialogReply;
using S = DialogueCharacterEditorState;

// Three expressions on the generated bf atlas, on the right.
const char* const kTrio = R"({"image": "bfTalk", "dialogue_pos": "right", "no_antialiasing": false,
    "position": [20, -10], "scale": 1,
    "animations": [
        {"anim": "talk", "loop_name": "bf talk", "loop_offsets": [0, 0], "idle_name": "bf idle", "idle_offsets": [0, 0]},
        {"anim": "calm", "loop_name": "bf idle", "loop_offsets": [3, 4], "idle_name": "bf idle", "idle_offsets": [3, 4]},
        {"anim": "loud", "loop_name": "bf talk", "loop_offsets": [0, 0], "idle_name": "bf idle", "idle_offsets": [0, 0]}
    ]})";

// Drives the portrait editor through real key presses, its own handlers and scripted file dialogs,
// then checks the JSON it edits, the sprites it rebuilds and the traces it prints. A dialog takes
// two moves: a reply is queued before the editor asks, and deliver() then hands the result over on
// the test's thread and runs a frame. The tests share the running game in keys and the editor
// reference, and file() always looks at the editor's present JSON, so it follows a newly opened
// file. Fields and steppers are changed through type() and step(), which also send the change
// event the editor listens for.
class PortraitEditorTest : public ::testing::Test {
protected:
    // The order matters: the scripted back end has to be in place, with old replies and requests
    // cleared, before the editor opens and could ask for a file. The mod directory is emptied so
    // that a value left by another test cannot change where assets are looked up.
    void SetUp() override {
        keys.setUp("tamblo_portedit_");
        Paths::currentModDirectory = "";
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
        editor = keys.open(rt::make<DialogueCharacterEditorState>());
    }
    // Dialogs still under way are finished and delivered while the editor and the back end exist.
    // Only then is the back end removed, and the reference to the editor is dropped before the
    // game that ran it is torn down.
    void TearDown() override {
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        editor = nullptr;
        keys.tearDown();
    }
    PxState* current() { return keys.world.game->_state.get(); }
    rt::Dynamic file() { return editor->character->jsonFile; }
    // The expression is looked up afresh through file() on each call. The index is not checked
    // here, so tests assert the length of the list first where it may have changed.
    rt::Dynamic expression(int i) { return file().field("animations").at(size_t(i)); }
    std::string json(const rt::Dynamic& v) { return rt::Json::stringify(v); }
    std::string playing(DialogueCharacter* c) { return c->animation->get_name().value_or(""); }
    // The frame after the switch gives the editor's update a chance to notice the new tab; the
    // checks on alphas and tip texts rely on it having run.
    void tab(const std::string& name) {
        editor->UI_mainbox->set_selected_tab_id(name);
        keys.step();
    }
    // Sets the text and then sends the change event by hand, so the editor's handler has finished
    // when this returns. Tests that only fill a field for a later button press call set_text
    // directly instead.
    void type(PxUIInputText* field, const std::string& value) {
        field->set_text(value);
        editor->getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(value), nullptr);
    }
    void step(PxUINumericStepper* stepper, double value) {
        stepper->set_value(value);
        editor->getEvent(PxUINumericStepper::CHANGE_EVENT, stepper, rt::Dynamic(value), nullptr);
    }
    // Finds the label's index in animationArray and clicks the drop-down entry with that same
    // index, so both lists must be in the same order. A label that is not there is recorded as a
    // failure, but the test goes on.
    void choose(const std::string& label) {
        for (size_t i = 0; i < editor->animationArray.size(); ++i)
            if (editor->animationArray[i] == label) {
                editor->animationDropDown->onClickItem(int32_t(i));
                return;
            }
        ADD_FAILURE() << "no entry " << label;
    }
    // The traces are cleared after the wait and before the pump, so the returned text holds only
    // what the delivery and the one frame after it printed. An empty result therefore means that
    // the editor took the reply without a word.
    std::string deliver() {
        platform::waitForFileDialogs();
        playtest::traces().clear();
        platform::pumpFileDialogs();
        keys.step();
        std::string printed;
        for (const std::string& l : playtest::traces()) printed += l + "\n";
        return printed;
    }
    // The reply is queued before loadCharacter() asks, and the path is made absolute so that it
    // names the same file whoever reads it. Returns the traces of the delivery.
    std::string open(const std::string& name, const std::string& content) {
        const std::string path = fsys::absolute(name).string();
        platform::files::writeAtomic(path, content);
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        editor->loadCharacter();
        return deliver();
    }
    // Returns what is on disk afterwards, or an empty string when no file can be read there, so a
    // caller can tell a failed save by the empty result. The traces of the delivery are dropped.
    std::string save(const std::string& name) {
        const std::string path = fsys::absolute(name).string();
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        editor->saveCharacter();
        deliver();
        return platform::files::readText(path).value_or("");
    }

    menutest::MenuKeys keys;
    rt::Ref<DialogueCharacterEditorState> editor;
};

TEST_F(PortraitEditorTest, StartsOnTheCharacterTabWithBothGhostsOnTheSameFile) {
    // The 52 characters are the 49 of the visible line plus a line feed, a tab and a line feed, so
    // the check also pins the separator between two tips.
    EXPECT_EQ(S::TIP_TEXT_MAIN.substr(0, 52), "JKLI - Move camera (Hold Shift to move 4x faster)\n\t\n");
    EXPECT_NE(S::TIP_TEXT_OFFSET.find("\n\t\nHold Shift to move offsets 10x faster"), std::string::npos);
    EXPECT_EQ(editor->tipText->text, S::TIP_TEXT_MAIN);
    EXPECT_EQ(editor->lastTab, "Character");
    ASSERT_EQ(PxG::cameras->list->items.size(), 2u);
    EXPECT_EQ(PxG::cameras->list->items[0], editor->camGame);
    EXPECT_EQ(PxG::cameras->list->items[1], editor->camOther);
    ASSERT_EQ(PxCamera::_defaultCameras->items.size(), 1u);
    EXPECT_EQ(PxCamera::_defaultCameras->items[0], editor->camOther);
    EXPECT_EQ(editor->camGame->bgColor, 0xFF808080u);
    // Shifting by 24 leaves only the alpha byte, so this asks for a fully transparent background
    // whatever the colour bits hold. The game camera before it in the list stays visible behind
    // it.
    EXPECT_EQ(editor->camOther->bgColor >> 24, 0u);

    // Both sides are compared as objects, not by content: the portrait and the two ghosts must
    // hold the very same JSON, or an offset changed through one would not reach the others.
    EXPECT_EQ(file().asAnon(), editor->ghostLoop->jsonFile.asAnon());
    EXPECT_EQ(file().asAnon(), editor->ghostIdle->jsonFile.asAnon());
    EXPECT_TRUE(editor->leftCheckbox->checked);
    EXPECT_FALSE(editor->centerCheckbox->checked);
    EXPECT_TRUE(editor->box->flipX);
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 1) - Press W or S to scroll");
    EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, 0);
    EXPECT_EQ(editor->imageInputText->text, "bfTalk");
    EXPECT_EQ(DiscordClient::currentPresence()->state, "Editting: bfTalk");
    EXPECT_EQ(DiscordClient::currentPresence()->details, "Dialogue Character Editor");
}

TEST_F(PortraitEditorTest, TheAnimationsTabShowsTheGhostsAndHWalksTheirModes) {
    tab("Animations");
    EXPECT_DOUBLE_EQ(editor->character->alpha, 0);
    EXPECT_DOUBLE_EQ(editor->box->alpha, 0);
    EXPECT_EQ(editor->tipText->text, S::TIP_TEXT_OFFSET);
    EXPECT_TRUE(editor->offsetLoopText->visible);
    EXPECT_FALSE(editor->animText->visible);
    EXPECT_EQ(editor->offsetLoopText->text, "Loop: [0,0]");

    // One row for each press of H: the idle ghost alone, the talking ghost alone, then both at
    // 0.6. A hidden ghost keeps an alpha of 0.6, which is why visibility and alpha are checked
    // separately.
    const struct {
        bool loopShown;
        double loopAlpha;
        bool idleShown;
        double idleAlpha;
    } modes[] = {{false, 0.6, true, 1}, {true, 1, false, 0.6}, {true, 0.6, true, 0.6}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        keys.tap(K::H);
        EXPECT_EQ(editor->ghostLoop->visible, modes[i].loopShown);
        EXPECT_DOUBLE_EQ(editor->ghostLoop->alpha, modes[i].loopAlpha);
        EXPECT_EQ(editor->ghostIdle->visible, modes[i].idleShown);
        EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, modes[i].idleAlpha);
    }

    // Only the address is kept, to show later that the sample text was replaced by a new object
    // and not merely rewound. It is compared and not read through.
    Alphabet* before = editor->daText.get();
    tab("Character");
    EXPECT_DOUBLE_EQ(editor->character->alpha, 1);
    EXPECT_DOUBLE_EQ(editor->box->alpha, 1);
    EXPECT_DOUBLE_EQ(editor->ghostIdle->alpha, 0);
    EXPECT_EQ(editor->tipText->text, S::TIP_TEXT_MAIN);
    EXPECT_NE(editor->daText.get(), before) << "the sample is typed again";
    EXPECT_FALSE(editor->daText->finishedText);
    EXPECT_TRUE(editor->character->animationIsLoop());
    keys.tap(K::H);
    EXPECT_FALSE(editor->box->visible) << "H hides the bubble on the other tabs";
}

TEST_F(PortraitEditorTest, OffsetKeysTuneTheSelectedExpressionOnTheGhosts) {
    // This first press happens on the Character tab and must leave the offsets alone; the same key
    // counts once the Animations tab is shown.
    keys.tap(K::A);
    EXPECT_EQ(json(expression(0).field("loop_offsets")), "[0,0]") << "only on the Animations tab";
    tab("Animations");
    keys.tap(K::A);
    EXPECT_EQ(json(expression(0).field("loop_offsets")), "[1,0]");
    // SHIFT is held around the tap, so one press adds 10 to the 1 already there and gives 11. It
    // is released and a frame is run before the next keys, which again count 1 each.
    keys.press(K::SHIFT);
    keys.tap(K::A);
    keys.release(K::SHIFT);
    keys.step();
    EXPECT_EQ(json(expression(0).field("loop_offsets")), "[11,0]");
    // RIGHT and DOWN belong to the idle offsets and lower x and y to -1, while W raises the
    // talking y to 1. The talking x stays at 11, which shows that the two pairs are changed
    // independently.
    keys.tap(K::RIGHT);
    keys.tap(K::W);
    keys.tap(K::DOWN);
    EXPECT_EQ(json(expression(0).field("loop_offsets")), "[11,1]");
    EXPECT_EQ(json(expression(0).field("idle_offsets")), "[-1,-1]");
    EXPECT_EQ(editor->offsetLoopText->text, "Loop: [11,1]");
    EXPECT_EQ(editor->offsetIdleText->text, "Idle: [-1,-1]");
    EXPECT_DOUBLE_EQ(editor->ghostLoop->offset->x(), 11);
    EXPECT_DOUBLE_EQ(editor->ghostIdle->offset->y(), -1);
    EXPECT_DOUBLE_EQ(editor->ghostLoop->x, editor->character->x) << "the ghosts stand where the portrait does";
}

TEST_F(PortraitEditorTest, QAndEZoomWithinTheirBoundsAndRResetsTheView) {
    // Holding the key for 300 frames goes well past what the range needs, so the exact values 0.1
    // and 1 show that the zoom is held at its bounds and does not drift beyond them.
    keys.press(K::Q);
    keys.frames(300);
    keys.release(K::Q);
    keys.step();
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 0.1);
    keys.press(K::E);
    keys.frames(300);
    keys.release(K::E);
    keys.step();
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);

    const double x = editor->character->x;
    keys.press(K::J);
    keys.frames(10);
    keys.release(K::J);
    keys.press(K::K);
    keys.frames(10);
    keys.release(K::K);
    keys.step();
    EXPECT_GT(editor->mainGroup->x, 0);
    EXPECT_LT(editor->mainGroup->y, 0);
    // The portrait's own x moves by exactly the group's x, and the group with the bubble moves
    // along. A check on the group alone would miss a portrait left behind.
    EXPECT_DOUBLE_EQ(editor->character->x, x + editor->mainGroup->x);
    EXPECT_DOUBLE_EQ(editor->hudGroup->x, editor->mainGroup->x);
    // Zoom, position and bubble visibility are all moved off their starting values before R is
    // pressed, so each of the checks that follow has something to restore.
    keys.press(K::Q);
    keys.frames(20);
    keys.release(K::Q);
    keys.tap(K::H);
    keys.tap(K::R);
    EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
    EXPECT_DOUBLE_EQ(editor->mainGroup->x, 0);
    EXPECT_DOUBLE_EQ(editor->mainGroup->y, 0);
    EXPECT_TRUE(editor->hudGroup->visible);
    // The portrait's position is compared only after one further frame, while the group's own
    // values are already checked right after R.
    keys.step();
    EXPECT_DOUBLE_EQ(editor->character->x, x);
}

// A focused field, the steppers' own included, takes the keys until ENTER
// or a click elsewhere; then ESCAPE leaves for the chooser.
TEST_F(PortraitEditorTest, AFocusedFieldTakesTheKeysUntilTypingEnds) {
    // The second field is the text field inside a stepper, which is a separate object from the
    // stepper itself. It must block the shortcuts just as the editor's own fields do.
    for (PxUIInputText* field : {editor->imageInputText.get(), editor->xStepper->text_field.get()}) {
        field->set_hasFocus(true);
        keys.step();
        for (int code : {K::ESCAPE, K::SPACE, K::R}) keys.tap(code);
        keys.press(K::Q);
        keys.frames(20);
        keys.release(K::Q);
        keys.step();
        // Each value watches one of the keys: Q would have lowered the zoom, and ESCAPE would have
        // started the transition or already replaced the state.
        EXPECT_DOUBLE_EQ(editor->camGame->zoom, 1);
        EXPECT_EQ(current(), editor.get());
        EXPECT_FALSE(editor->transitioning);
        field->set_hasFocus(false);
    }
    editor->imageInputText->set_hasFocus(true);
    keys.step();
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_FALSE(editor->imageInputText->hasFocus);
    keys.tap(K::ESCAPE);
    EXPECT_TRUE(editor->transitioning);
    // Leaving takes a number of frames, so the loop waits for the chooser to become the current
    // state. The limit of 90 makes a transition that does not finish fail the check below instead
    // of hanging the run.
    for (int i = 0; i < 90 && !dynamic_cast<MasterEditorMenu*>(current()); ++i) keys.step();
    EXPECT_TRUE(dynamic_cast<MasterEditorMenu*>(current()));
}

TEST_F(PortraitEditorTest, WAndSOnTheCharacterTabWrapThroughTheExpressions) {
    ASSERT_NE(open("trio.json", kTrio), "");
    // W steps back and S forward through indexes 0 to 2: W goes from 0 round to 2, the first S
    // from 2 round to 0, and the second S on to 1.
    keys.tap(K::W);
    EXPECT_EQ(editor->curAnim, 2);
    EXPECT_EQ(editor->animText->text, "Animation: loud (3 / 3) - Press W or S to scroll");
    keys.tap(K::S);
    keys.tap(K::S);
    EXPECT_EQ(editor->curAnim, 1);
    // Only the first four letters are compared because the name may carry the ending -IDLE, as the
    // check on loud further down shows.
    EXPECT_EQ(playing(editor->character.get()).substr(0, 4), "calm");
    keys.tap(K::S);
    keys.frames(120);
    EXPECT_EQ(playing(editor->character.get()), "loud-IDLE") << "idle once the sample is typed";
    keys.tap(K::SPACE);
    EXPECT_EQ(playing(editor->character.get()), "loud") << "SPACE replays the shown expression talking";
    EXPECT_FALSE(editor->daText->finishedText);
}

TEST_F(PortraitEditorTest, TheSideBoxesActAsOneChoice) {
    // A click toggles a check box, so the editor has to tick the box again; otherwise no side
    // would be chosen at all.
    editor->leftCheckbox->onClick();
    EXPECT_TRUE(editor->leftCheckbox->checked) << "a click on the ticked box keeps it";
    editor->centerCheckbox->onClick();
    EXPECT_EQ(file().field("dialogue_pos").toString(), "center");
    EXPECT_TRUE(editor->centerCheckbox->checked);
    EXPECT_FALSE(editor->leftCheckbox->checked);
    EXPECT_EQ(editor->box->animation->get_name().value_or(""), "center");
    EXPECT_FALSE(editor->box->flipX);
    // Dividing by 2.0 keeps the half pixel of an odd width. The centre is found from the
    // portrait's own width, so the expected place depends on the atlas and is worked out here
    // rather than written as a number.
    EXPECT_DOUBLE_EQ(editor->character->x, PxG::width / 2.0 - editor->character->get_width() / 2);
    editor->rightCheckbox->onClick();
    EXPECT_DOUBLE_EQ(editor->character->x, PxG::width - editor->character->get_width() - 100);
    EXPECT_EQ(editor->box->animation->get_name().value_or(""), "normal");
}

TEST_F(PortraitEditorTest, AddUpdateAndRemoveEditTheExpressionList) {
    tab("Animations");
    // A name with spaces around it updates the bare name.
    editor->animationInputText->set_text(" talk ");
    editor->loopInputText->set_text("bf idle");
    editor->idleInputText->set_text("bf idle");
    editor->onAddUpdate();
    // The length staying at 1 shows that the name was trimmed before the search; an untrimmed name
    // would have added a second expression. It is an ASSERT because the next line reads entry 0.
    ASSERT_EQ(file().field("animations").asArray()->length(), 1);
    EXPECT_EQ(expression(0).field("loop_name").toString(), "bf idle");

    // Selecting talk first gives the later check on the selected label a meaning: adding shout
    // rebuilds the drop-down, and the selection must survive that.
    choose("talk");
    editor->animationInputText->set_text("shout");
    editor->loopInputText->set_text("bf talk");
    editor->idleInputText->set_text("bf idle");
    editor->onAddUpdate();
    ASSERT_EQ(file().field("animations").asArray()->length(), 2);
    EXPECT_EQ(json(expression(1).field("idle_offsets")), "[0,0]");
    EXPECT_EQ(editor->animationArray, (std::vector<std::string>{"talk", "shout"}));
    EXPECT_EQ(editor->animationDropDown->get_selectedLabel().value_or("?"), "talk") << "the selection stays";
    EXPECT_TRUE(editor->character->dialogueAnimations->exists(rt::Dynamic("shout")));
    EXPECT_TRUE(editor->ghostLoop->dialogueAnimations->exists(rt::Dynamic("shout")));

    choose("shout");
    EXPECT_EQ(editor->curSelectedAnim.value_or(""), "shout");
    EXPECT_EQ(playing(editor->ghostIdle.get()), "shout-IDLE");
    // Removal goes by the name in the field, not by the selection. After the last one the list
    // keeps a single empty label, so the drop-down still has an entry to show.
    for (const char* name : {"talk", "shout"}) {
        editor->animationInputText->set_text(name);
        editor->onRemove();
    }
    EXPECT_EQ(editor->animationArray, std::vector<std::string>{""}) << "one empty entry";
    EXPECT_EQ(editor->animationInputText->text, "");
    EXPECT_EQ(editor->loopInputText->text, "");
    EXPECT_EQ(editor->idleInputText->text, "");
    // With the list empty, a click on the blank entry and an offset key have no expression to work
    // on. The test reaching the error text shows that both were passed over.
    editor->animationDropDown->onClickItem(0);
    keys.tap(K::A);
    tab("Character");
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
}

TEST_F(PortraitEditorTest, ATypedImageWaitsForReloadAndStepperChangesRebuild) {
    const double width = editor->character->get_width();
    // The typed name goes straight into the JSON, but the portrait and the presence text stay with
    // bfTalk until reloadCharacter() is called. The scale and position steppers below take effect
    // without it.
    type(editor->imageInputText.get(), "dadTalk");
    EXPECT_EQ(file().field("image").toString(), "dadTalk");
    keys.step();
    EXPECT_EQ(DiscordClient::currentPresence()->state, "Editting: bfTalk") << "nothing rebuilt yet";
    editor->reloadCharacter(); // "Reload Image"
    EXPECT_EQ(DiscordClient::currentPresence()->state, "Editting: dadTalk");

    step(editor->scaleStepper.get(), 2);
    EXPECT_NEAR(editor->character->get_width(), width * 2, 1);
    step(editor->xStepper.get(), 30);
    EXPECT_EQ(json(file().field("position")), "[30,0]");
    // On the left side the portrait's base x is -60, and the first number of the position pair is
    // added to it: -60 + 30 gives -30.
    EXPECT_DOUBLE_EQ(editor->character->x, -60 + 30);

    type(editor->imageInputText.get(), "../../outside");
    editor->reloadCharacter();
    EXPECT_FALSE(editor->character->frames) << "an image key leaving the game's folders is not read";
    keys.step();
}

TEST_F(PortraitEditorTest, OpeningTakesFilesWithASideAndShowsWhatTheyLack) {
    // Without dialogue_pos the file is refused silently: nothing is traced, and the portrait that
    // was open stays. The next file has a side but lacks position, scale and expressions, and is
    // taken.
    EXPECT_EQ(open("noside.json", R"({"image": "dadTalk", "animations": []})"), "");
    EXPECT_EQ(file().field("image").toString(), "bfTalk");

    const std::string printed = open("x.json", R"({"image": "dadTalk", "dialogue_pos": "right"})");
    EXPECT_NE(printed.find("Successfully loaded file: x\n"), std::string::npos) << printed;
    EXPECT_EQ(editor->imageInputText->text, "dadTalk");
    EXPECT_TRUE(editor->rightCheckbox->checked);
    EXPECT_DOUBLE_EQ(editor->xStepper->value, 0);
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
    EXPECT_EQ(editor->animationArray, std::vector<std::string>{""});
    // These keys and the tab changes all run with no expressions in the list; none of them may
    // index into it, and the error text has to stay.
    for (int code : {K::W, K::S, K::SPACE}) keys.tap(code);
    tab("Animations");
    tab("Character");
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
    step(editor->yStepper.get(), -20);
    EXPECT_EQ(json(file().field("position")), "[0,-20]") << "the stepper makes the pair";

    ASSERT_NE(open("trio.json", kTrio).find("Successfully"), std::string::npos);
    EXPECT_DOUBLE_EQ(editor->xStepper->value, 20);
    EXPECT_DOUBLE_EQ(editor->yStepper->value, -10);
    EXPECT_EQ(editor->animationArray, (std::vector<std::string>{"talk", "calm", "loud"}));
    EXPECT_EQ(file().asAnon(), editor->ghostIdle->jsonFile.asAnon());
}

TEST_F(PortraitEditorTest, SavingOffersThePlainNameBeforeTheFirstUnderscore) {
    // The name is cut at the first underscore, put in lower case and freed of spaces: "My
    // Portrait_happy" becomes "My Portrait" and then "myportrait". "A_B_C" keeps only its first
    // part.
    const struct {
        const char* image;
        const char* name;
    } cases[] = {{"My Portrait_happy", "myportrait.json"}, {" bfTalk ", "bftalk.json"}, {"A_B_C", "a.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        editor->imageInputText->set_text(c.image);
        save("out.json");
        auto requests = platform::scriptedFileDialogRequests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().defaultName, c.name);
    }
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Failed, ""});
    editor->saveCharacter();
    EXPECT_NE(deliver().find("Problem saving file"), std::string::npos);
}

// From the chooser on the generated content: the portrait written in the
// editor reads back equal and the game's portrait loads it.
TEST_F(PortraitEditorTest, ASavedPortraitReadsBackAndLoadsInTheGame) {
    keys.open(rt::make<MasterEditorMenu>());
    // Three presses of DOWN reach this editor's entry in the chooser, so the test depends on the
    // order of that menu.
    for (int i = 0; i < 3; ++i) keys.tap(K::DOWN);
    keys.tap(K::ENTER);
    for (int i = 0; i < 90 && !dynamic_cast<S*>(current()); ++i) keys.step();
    // From here on the helpers must act on the editor the chooser opened, not on the one SetUp
    // made, so the shared reference is replaced before any of them is used.
    editor = rt::Ref<S>(dynamic_cast<S*>(current()));
    ASSERT_TRUE(editor);
    keys.frames(3);
    editor->rightCheckbox->onClick();
    step(editor->scaleStepper.get(), 1.5);
    tab("Animations");
    editor->animationInputText->set_text("calm");
    editor->loopInputText->set_text("bf idle");
    editor->idleInputText->set_text("bf idle");
    editor->onAddUpdate();
    choose("calm");
    // LEFT raises the idle x and W the talking y, leaving idle offsets of [1,0] and talking
    // offsets of [0,1]. The two pairs differ on purpose, so the checks on the game's portrait can
    // tell which one was used.
    keys.tap(K::LEFT);
    keys.tap(K::W);

    fsys::create_directories("mods/images/dialogue");
    const std::string saved = save("mods/images/dialogue/edited.json");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\n\t\"image\""), std::string::npos) << "one tab a level";
    // The saved text is parsed and written again before it is compared, so indentation plays no
    // part and only the content counts.
    EXPECT_EQ(json(rt::Json::parse(saved)), json(file()));

    auto game = rt::make<DialogueCharacter>(0, 0, std::string("edited"));
    EXPECT_EQ(json(game->jsonFile), json(file()));
    ASSERT_TRUE(game->dialogueAnimations->exists(rt::Dynamic("calm")));
    game->playAnim(std::string("calm"), true);
    EXPECT_DOUBLE_EQ(game->offset->x(), 1);
    game->playAnim(std::string("calm"), false);
    EXPECT_DOUBLE_EQ(game->offset->y(), 0) << "calm has no talking form: idle offsets";

    // A fresh editor starts from its default portrait, so everything checked below must have come
    // from the file. open() first writes the same text to the same path again.
    auto again = keys.open(rt::make<S>());
    editor = again;
    open("mods/images/dialogue/edited.json", saved);
    EXPECT_EQ(json(file()), json(rt::Json::parse(saved)));
    EXPECT_TRUE(editor->rightCheckbox->checked);
    EXPECT_DOUBLE_EQ(editor->scaleStepper->value, 1.5);
}

} // namespace portrait_editor_test
