// The dialogue editor in a running game over the generated content: keys on
// the stage, the file dialogs answered by the scripted back end.
#include "source/MenuKeysFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "platform/assets/Files.h"
#include "platform/system/Clipboard.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "source/Alphabet.h"
#include "source/DialogueBoxVelkin.h"
#include "source/DialogueCharacter.h"
#include "source/Discord.h"
#include "source/Paths.h"
#include "source/TitleState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/MasterEditorMenu.h"

#include <filesystem>

namespace dialogue_editor_test {

using K = PxKey;
namespace fsys = std::filesystem;
using platform::FileDialogReply;

// A centred portrait with three expressions drawn from the generated bf atlas.
const char* const kTrio = R"({"image": "bfTalk", "dialogue_pos": "center", "scale": 1, "position": [0, 0],
    "animations": [
        {"anim": "talk", "loop_name": "bf talk", "loop_offsets": [0, 0], "idle_name": "bf idle", "idle_offsets": [0, 0]},
        {"anim": "calm", "loop_name": "bf idle", "loop_offsets": [3, 4], "idle_name": "bf idle", "idle_offsets": [3, 4]},
        {"anim": "loud", "loop_name": "bf talk", "loop_offsets": [0, 0], "idle_name": "bf idle", "idle_offsets": [0, 0]}
    ]})";

// Plays the dialogue editor as a user would, with keys, typed fields and scripted file dialogs,
// and checks the list of lines, the preview and the saved JSON against each other. The fixture
// keeps one running game and one editor reference; lines(), line() and text() read the editor's
// present file at each call, so they stay right after a file is opened. type() and step() change a
// control and send its change event, which is what writes the value into the selected line. File
// tests queue a reply, let the editor ask, and collect the outcome through deliver().
class DialogueEditorTest : public ::testing::Test {
protected:
    // The trio portrait is written before the editor opens, so tests can pick it just by typing
    // its name. The scripted back end is also installed first, so that no dialog of the editor can
    // reach a real one.
    void SetUp() override {
        keys.setUp("tamblo_dlgedit_");
        Paths::currentModDirectory = "";
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
        fsys::create_directories("mods/images/dialogue");
        platform::files::writeAtomic("mods/images/dialogue/trio.json", kTrio);
        editor = keys.open(rt::make<DialogueEditorState>());
    }
    // Open dialogs are finished while the editor still exists to receive them; afterwards the back
    // end is removed, the editor reference dropped and the game torn down, in that order.
    void TearDown() override {
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        editor = nullptr;
        keys.tearDown();
    }
    PxState* current() { return keys.world.game->_state.get(); }
    // The pointer belongs to the file now open in the editor, so it should be fetched again after
    // open() rather than kept.
    rt::Array* lines() { return editor->dialogueFile.field("dialogue").asArray(); }
    rt::Dynamic line(int i) { return lines()->get(i); }
    std::string text(int i) { return line(i).field("text").toString(); }
    // Gives -1 when no animation is playing, a value none of the expected rates has, so a portrait
    // without an animation fails the comparison instead of being read through a null pointer.
    double frameRate() {
        PxAnimation* anim = editor->character->animation->get_curAnim();
        return anim ? anim->frameRate : -1;
    }
    void type(PxUIInputText* field, const std::string& value) {
        field->set_text(value);
        editor->getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(value), nullptr);
    }
    // There is only one stepper to drive here, the typing speed. The event follows the new value,
    // so the handler reads the stepper when it already holds it.
    void step(double value) {
        editor->speedStepper->set_value(value);
        editor->getEvent(PxUINumericStepper::CHANGE_EVENT, editor->speedStepper.get(), rt::Dynamic(value), nullptr);
    }
    // Earlier traces are dropped between the wait and the pump, so the result holds only what the
    // reply and the following frame printed.
    std::string deliver() {
        platform::waitForFileDialogs();
        playtest::traces().clear();
        platform::pumpFileDialogs();
        keys.step();
        std::string printed;
        for (const std::string& l : playtest::traces()) printed += l + "\n";
        return printed;
    }
    // Writes the content to disk and queues the path as the answer before loadDialogue() asks for
    // it. Content that the editor should refuse goes the same way, and the returned traces tell
    // the two apart.
    std::string open(const std::string& name, const std::string& content) {
        const std::string path = fsys::absolute(name).string();
        platform::files::writeAtomic(path, content);
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        editor->loadDialogue();
        return deliver();
    }

    menutest::MenuKeys keys;
    rt::Ref<DialogueEditorState> editor;
};

TEST_F(DialogueEditorTest, StartsOnOneDefaultLineShownAsTheBoxShowsIt) {
    EXPECT_EQ(editor->selectedText->text, "Line: (1 / 1) - Press A or D to scroll");
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 1) - Press W or S to scroll");
    EXPECT_EQ(PxG::camera->bgColor, 0xFF808080u);
    EXPECT_DOUBLE_EQ(editor->character->x, DialogueBoxVelkin::LEFT_CHAR_X);
    EXPECT_DOUBLE_EQ(editor->character->y, DialogueBoxVelkin::DEFAULT_CHAR_Y);
    EXPECT_EQ(editor->character->animation->get_name().value_or(""), "talk");
    EXPECT_TRUE(editor->box->flipX) << "bf stands on the left";
    EXPECT_EQ(editor->box->animation->get_name().value_or(""), "normal");
    EXPECT_DOUBLE_EQ(editor->daText->x, 90);
    EXPECT_DOUBLE_EQ(editor->daText->y, 430);
    // Two waits are needed: within the first the sample text is typed to its end, and within the
    // second the portrait leaves its talking animation, which happens only after the typing is
    // done.
    keys.frames(40);
    EXPECT_TRUE(editor->daText->finishedText);
    keys.frames(40);
    EXPECT_FALSE(editor->character->animationIsLoop()) << "idle once the text is typed";
    auto presence = DiscordClient::currentPresence();
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->details, "Dialogue Editor");
    EXPECT_EQ(presence->state, "coolswag");
}

TEST_F(DialogueEditorTest, LinesAreRemovedAndAddedAroundTheSelection) {
    type(editor->lineInputText.get(), "first");
    // Removing the only line does not leave an empty list. A fresh default line takes its place,
    // so the length stays 1 and the typed text is gone.
    keys.tap(K::O);
    ASSERT_EQ(lines()->length(), 1);
    const rt::Dynamic fresh = line(0);
    EXPECT_EQ(fresh.field("portrait").toString(), "bf");
    EXPECT_EQ(fresh.field("expression").toString(), "talk");
    EXPECT_EQ(fresh.field("text").toString(), "coolswag");
    EXPECT_EQ(fresh.field("boxState").toString(), "normal");
    EXPECT_DOUBLE_EQ(fresh.field("speed").asFloat(), 0.05);
    // Compared with an empty string value, so the key has to be there and hold text; a null would
    // not pass.
    EXPECT_EQ(fresh.field("sound"), rt::Dynamic(""));
    EXPECT_EQ(editor->lineInputText->text, "coolswag");

    // P adds a line behind the selected one and selects it, so the typing that follows goes into
    // the new line.
    keys.tap(K::P);
    EXPECT_EQ(editor->selectedText->text, "Line: (2 / 2) - Press A or D to scroll");
    type(editor->lineInputText.get(), "two");
    keys.tap(K::P);
    type(editor->lineInputText.get(), "three");
    EXPECT_EQ(text(1), "two");
    EXPECT_EQ(text(2), "three");
    // The two are compared as objects. If new lines shared one default object, typing "three"
    // would also have changed "two".
    EXPECT_NE(line(1).asAnon(), line(2).asAnon()) << "each new line is its own object";

    // The selection is on index 2 of three lines. Removing that line leaves indexes 0 and 1, so
    // the selection goes round to 0; A then wraps back to 1 and D forward to 0.
    keys.tap(K::O);
    EXPECT_EQ(editor->curSelected, 0) << "removing the last line wraps to the first";
    EXPECT_EQ(editor->selectedText->text, "Line: (1 / 2) - Press A or D to scroll");
    keys.tap(K::A);
    EXPECT_EQ(editor->curSelected, 1);
    EXPECT_EQ(editor->lineInputText->text, "two");
    keys.tap(K::D);
    EXPECT_EQ(editor->curSelected, 0);
}

TEST_F(DialogueEditorTest, TheSpeedSetsThePortraitsFrameRateAndTheTyping) {
    // The first three rates lie on a straight line that falls by 4.8 for each 0.05: 28.8 at 0, 24
    // at 0.05 and 19.2 at 0.1. At 0.5 the same line would give 24 - 0.45 * 96 = -19.2, so the 12
    // expected there is a lower limit.
    const struct {
        double speed, fps;
    } cases[] = {{0.05, 24}, {0, 28.8}, {0.1, 19.2}, {0.5, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        editor->speedStepper->set_value(c.speed);
        editor->characterAnimSpeed();
        EXPECT_NEAR(frameRate(), c.fps, 1e-9);
    }

    step(0.1);
    EXPECT_DOUBLE_EQ(line(0).field("speed").asFloat(), 0.1);
    EXPECT_FALSE(editor->daText->finishedText);
    // A speed this small is stored as a plain 0, and the preview appears whole instead of being
    // typed letter by letter.
    step(0.0004);
    EXPECT_EQ(line(0).field("speed"), rt::Dynamic(0)) << "below 0.001 stores 0";
    EXPECT_TRUE(editor->daText->finishedText) << "shown at once";

    // The speed of 0.8 lies above the stepper's range. The stepper shows 0.5 and the portrait's
    // rate follows it, while the typing and the stored line keep 0.8.
    open("slow.json", R"({"dialogue": [{"portrait": "bf", "expression": "talk", "text": "slowly now",
        "boxState": "normal", "speed": 0.8, "sound": ""}]})");
    EXPECT_DOUBLE_EQ(editor->speedStepper->value, 0.5);
    EXPECT_DOUBLE_EQ(frameRate(), 12);
    // The frames give the preview time to start its typing timer; the ASSERT then guards the read
    // of the timer's interval.
    keys.frames(12);
    ASSERT_TRUE(editor->daText->typeTimer);
    EXPECT_DOUBLE_EQ(editor->daText->typeTimer->time, 0.8) << "types at the line's own speed";
    EXPECT_DOUBLE_EQ(line(0).field("speed").asFloat(), 0.8) << "kept until the stepper is used";
}

TEST_F(DialogueEditorTest, TypingTakesTheKeysAndEnterWritesALineBreakInTheText) {
    // The sound keys are bound to 0, minus and plus here, so each of them would mute or change the
    // volume if the focused field did not hold the shortcuts back.
    TitleState::muteKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::ZERO))});
    TitleState::volumeDownKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::MINUS))});
    TitleState::volumeUpKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::PLUS))});
    const double volume = PxG::sound->volume;
    editor->lineInputText->set_text("");
    editor->lineInputText->set_hasFocus(true);
    keys.step();
    // Each character is sent twice over, as a key press and as a text event. The press could set
    // off a shortcut, while the text event puts the character into the field, so both paths are
    // tested together.
    for (auto [code, typed] : {std::pair{K::ZERO, "0"}, std::pair{K::PLUS, "+"}, std::pair{K::MINUS, "-"},
                               std::pair{K::O, "o"}, std::pair{K::P, "p"}, std::pair{K::D, "d"}}) {
        keys.press(code);
        platform::TextEvent event(platform::TextEvent::TEXT_INPUT, typed);
        keys.world.stage->dispatchEvent(event);
        keys.step();
        keys.release(code);
        keys.step();
    }
    EXPECT_EQ(editor->lineInputText->text, "0+-opd");
    EXPECT_EQ(PxG::sound->volume, volume);
    EXPECT_FALSE(PxG::sound->muted);
    EXPECT_EQ(lines()->length(), 1) << "O, P and D only typed";
    EXPECT_EQ(editor->curSelected, 0);

    // ENTER adds a backslash and the letter n, two characters and not a real line feed. The caret
    // therefore moves from 6 to 8, and the field keeps its focus.
    keys.tap(K::ENTER);
    EXPECT_TRUE(editor->lineInputText->hasFocus);
    EXPECT_EQ(editor->lineInputText->text, "0+-opd\\n");
    EXPECT_EQ(editor->lineInputText->caretIndex, 8);
    EXPECT_EQ(text(0), "0+-opd\\n");

    editor->lineInputText->set_hasFocus(false);
    // The sound field treats ENTER differently: it gives up the focus and its text stays empty.
    // After one more frame the mute keys are the title screen's array again.
    editor->soundInputText->set_hasFocus(true);
    keys.step();
    keys.tap(K::ENTER);
    EXPECT_FALSE(editor->soundInputText->hasFocus);
    EXPECT_EQ(editor->soundInputText->text, "");
    keys.step();
    EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys);

    // Texts of one or two letters get two spaces added in the presence, three letters stay as they
    // are, and an empty text is named. The preview shows a single space for an empty text.
    const struct {
        const char* typed;
        const char* state;
    } presences[] = {{"", "(Empty)"}, {"Hi", "Hi  "}, {"é", "é  "}, {"Hey", "Hey"}};
    for (const auto& p : presences) {
        type(editor->lineInputText.get(), p.typed);
        EXPECT_EQ(DiscordClient::currentPresence()->state, p.state);
        EXPECT_EQ(editor->daText->text, *p.typed ? p.typed : " ");
        EXPECT_TRUE(editor->daText->finishedText) << "previewed at once";
    }
}

TEST_F(DialogueEditorTest, ControlVAppendsTheClipboardOnOneLine) {
    // Some displays offer no clipboard, so a failed write skips the test instead of failing it.
    // The line feed inside the text must be gone after the paste: "Dev" and "ilish" make
    // "Devilish", eight characters.
    if (!platform::setClipboardText("il\nish")) GTEST_SKIP() << "no clipboard on this display";
    editor->lineInputText->set_text("Dev");
    editor->lineInputText->set_hasFocus(true);
    keys.press(K::CONTROL);
    keys.tap(K::V);
    keys.release(K::CONTROL);
    keys.step();
    EXPECT_EQ(editor->lineInputText->text, "Devilish");
    EXPECT_EQ(editor->lineInputText->caretIndex, 8);
    EXPECT_EQ(text(0), "Devilish") << "the line takes the paste";
    // The static function follows another rule than the key: it drops the trailing v first, so
    // "De" and "ilish" give "Deilish".
    EXPECT_EQ(DialogueEditorState::ClipboardAdd(std::string("Dev")), "Deilish");
}

TEST_F(DialogueEditorTest, TheBubbleFollowsThePortraitsSideAndTheAngryBox) {
    // For a centred portrait the angry box has an animation of its own. Left and right share
    // theirs and differ only in the flip, which is on for bf and off for dad.
    const struct {
        const char* portrait;
        bool angry;
        const char* anim;
        bool flipped;
    } cases[] = {{"gf", true, "center-angry", false}, {"gf", false, "center", false},
                 {"bf", true, "angry", true},         {"dad", true, "angry", false},
                 {"dad", false, "normal", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.portrait) + (c.angry ? " angry" : ""));
        type(editor->characterInputText.get(), c.portrait);
        // A click flips the check box, so it is clicked only when its state differs from the
        // wanted one; the state carries over from one row to the next.
        if (editor->angryCheckbox->checked != c.angry) editor->angryCheckbox->onClick();
        EXPECT_EQ(editor->box->animation->get_name().value_or(""), c.anim);
        EXPECT_EQ(editor->box->flipX, c.flipped);
        EXPECT_EQ(line(0).field("boxState").toString(), c.angry ? "angry" : "normal");
        EXPECT_EQ(line(0).field("portrait").toString(), c.portrait);
    }
    // The last row of the table left dad selected, and this check relies on that. The place
    // depends on the portrait's width, with 100 pixels kept free at the right edge.
    EXPECT_DOUBLE_EQ(editor->character->x, PxG::width - editor->character->get_width() - 100) << "dad on the right";
    type(editor->characterInputText.get(), "gf");
    EXPECT_DOUBLE_EQ(editor->character->x, PxG::width / 2.0 - editor->character->get_width() / 2);
}

TEST_F(DialogueEditorTest, WAndSBrowseTheExpressionsAndStoreThem) {
    type(editor->characterInputText.get(), "trio");
    EXPECT_EQ(editor->animText->text, "Animation: talk (1 / 3) - Press W or S to scroll");
    // W goes from index 0 round to 2 and two presses of S go through 0 to 1. Each press also
    // writes the expression's name into the line, not only into the preview.
    keys.tap(K::W);
    EXPECT_EQ(editor->animText->text, "Animation: loud (3 / 3) - Press W or S to scroll");
    EXPECT_EQ(line(0).field("expression").toString(), "loud");
    keys.tap(K::S);
    keys.tap(K::S);
    EXPECT_EQ(editor->curAnim, 1);
    EXPECT_EQ(line(0).field("expression").toString(), "calm");
    EXPECT_EQ(editor->character->animation->get_name().value_or("").substr(0, 4), "calm");
    // The line shows its expression again when selected again.
    keys.tap(K::P);
    keys.tap(K::A);
    EXPECT_EQ(editor->animText->text, "Animation: calm (2 / 3) - Press W or S to scroll");

    // A portrait without expressions says so; W and S leave it alone.
    platform::files::writeAtomic("mods/images/dialogue/blank.json", R"({"image": "bfTalk", "dialogue_pos": "left"})");
    type(editor->characterInputText.get(), "blank");
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
    EXPECT_DOUBLE_EQ(editor->character->get_width(), editor->character->frameWidth)
        << "without a scale the portrait shows at the atlas's size, as in the dialogue box";
    // With no expressions to walk through, both keys must leave the line as it is, so the name
    // calm from the earlier portrait is still stored at the end.
    keys.tap(K::W);
    keys.tap(K::S);
    EXPECT_EQ(editor->animText->text, "ERROR! NO ANIMATIONS FOUND");
    EXPECT_EQ(line(0).field("expression").toString(), "calm");
}

TEST_F(DialogueEditorTest, OpeningTakesOnlyANonEmptyListOfLines) {
    // The contents fail in different ways: an empty list, entries that are a number or null, a
    // wrong key, an array at the top and text that is no JSON. One bad entry is enough to refuse a
    // file whose other lines are good.
    const char* refused[] = {R"({"dialogue": []})", R"({"dialogue": [{"text": "ok"}, 3]})", R"({"dialogue": [null]})",
                             R"({"lines": [{"text": "x"}]})", "[1, 2]", "not json"};
    for (const char* content : refused) {
        SCOPED_TRACE(content);
        const std::string printed = open("odd.json", content);
        EXPECT_EQ(printed.find("Successfully"), std::string::npos) << printed;
        // A refused file must not replace any of the open dialogue, and the editor must have let
        // go of the file reference it used for the dialog.
        EXPECT_EQ(text(0), "coolswag");
        EXPECT_FALSE(editor->files._file);
    }
    const std::string printed =
        open("x.json", R"({"dialogue": [{"portrait": "dad", "text": "yo", "boxState": "angry"}, {"text": 5}]})");
    EXPECT_NE(printed.find("Successfully loaded file: x\n"), std::string::npos) << printed;
    EXPECT_EQ(editor->characterInputText->text, "dad");
    EXPECT_TRUE(editor->angryCheckbox->checked);
    // The second line holds only a number as its text. It is shown as "5", the absent speed reads
    // as 0, and the extra frame at the end runs the editor with a portrait named "null".
    keys.tap(K::D);
    EXPECT_EQ(editor->characterInputText->text, "null") << "a missing key reads as its text";
    EXPECT_EQ(editor->lineInputText->text, "5");
    EXPECT_DOUBLE_EQ(editor->speedStepper->value, 0);
    keys.step();
}

TEST_F(DialogueEditorTest, SavingOffersDialogueJsonAndSaysWhenItFails) {
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Failed, ""});
    editor->saveDialogue();
    EXPECT_NE(deliver().find("Problem saving file"), std::string::npos);
    EXPECT_FALSE(editor->files._file);
    auto requests = platform::scriptedFileDialogRequests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().defaultName, "dialogue.json");
}

// From the chooser on the generated content: the lines written in the
// editor come back equal and the game's dialogue box plays them.
TEST_F(DialogueEditorTest, ASavedFileReadsBackAndPlaysInTheDialogueBox) {
    keys.open(rt::make<MasterEditorMenu>());
    // Two presses of DOWN reach this editor's entry, so the test depends on the order of the
    // chooser's menu. The wait below is limited to 90 frames, so a switch that does not come ends
    // in a failure.
    keys.tap(K::DOWN);
    keys.tap(K::DOWN);
    keys.tap(K::ENTER);
    for (int i = 0; i < 90 && !dynamic_cast<DialogueEditorState*>(current()); ++i) keys.step();
    editor = rt::Ref<DialogueEditorState>(dynamic_cast<DialogueEditorState*>(current()));
    ASSERT_TRUE(editor);
    keys.frames(3);
    type(editor->lineInputText.get(), "Hello there");
    // From here on the changes go to the second line. The first keeps the default portrait, box
    // and speed, so the file holds one plain and one fully edited line.
    keys.tap(K::P);
    type(editor->characterInputText.get(), "dad");
    type(editor->lineInputText.get(), "Beep");
    editor->angryCheckbox->onClick();
    step(0.02);
    type(editor->soundInputText.get(), "dialogue");

    const std::string path = fsys::absolute("dialogue.json").string();
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
    editor->saveDialogue();
    deliver();
    const std::string saved = platform::files::readText(path).value_or("");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\n\t\"dialogue\""), std::string::npos) << "one tab a level";
    // Both sides go through the same writer, so indentation does not matter and only keys and
    // values are compared.
    EXPECT_EQ(rt::Json::stringify(rt::Json::parse(saved)), rt::Json::stringify(editor->dialogueFile));

    auto again = keys.open(rt::make<DialogueEditorState>());
    editor = again;
    open("dialogue.json", saved);
    EXPECT_EQ(rt::Json::stringify(editor->dialogueFile), rt::Json::stringify(rt::Json::parse(saved)));

    auto box = rt::make<DialogueBoxVelkin>(DialogueBoxVelkin::parseDialogue(path));
    int finished = 0;
    box->finishThing = [&finished] { ++finished; };
    // The first update starts the first line. Each startNextDialog() then moves on by one, and the
    // call after the second line finds none left and begins closing the box.
    box->update(0.02);
    EXPECT_EQ(box->textToType, "Hello there");
    box->startNextDialog();
    EXPECT_EQ(box->textToType, "Beep");
    EXPECT_EQ(box->lastBoxType, "angry");
    box->startNextDialog();
    // Closing takes several updates; the limit allows 200 * 0.05 = 10 seconds of game time. The
    // count, rather than a flag, shows that finishThing ran exactly once.
    for (int i = 0; i < 200 && !finished; ++i) box->update(0.05);
    EXPECT_EQ(finished, 1);
    // The box was made by the test and not added to a state, so the test has to destroy it itself.
    box->destroy();
}

} // namespace dialogue_editor_test
