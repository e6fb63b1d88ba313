// The menu character editor in a running game over the generated content:
// keys on the stage, the file dialogs answered by the scripted back end.
#include "source/MenuKeysFixture.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "platform/assets/Files.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "source/Discord.h"
#include "source/MenuCharacter.h"
#include "source/Paths.h"
#include "source/TitleState.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/MenuCharacterEditorState.h"

#include <filesystem>

namespace menu_character_editor_test {

using K = PxKey;
namespace fsys = std::filesystem;
using platform::FileDialogReply;

// Runs a MenuCharacterEditorState in a live game and checks what it holds, shows and writes. The
// fixture installs the scripted dialog back end before it opens the editor, so a load or save
// finds a queued reply instead of a real dialog. Tests then act through keys, widget clicks or a
// hand-sent getEvent, which carries a changed text or number to the editor. File helpers keep a
// fixed order: queue the reply, start the load or save, then let deliver() pump the answer in and
// run one frame. The back end is process-wide state, so TearDown takes it out again.
class MenuCharacterEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_menuchar_");
        // The mod directory is static, so a value left by an earlier test would carry over into
        // this one.
        Paths::currentModDirectory = "";
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        // Drops replies and requests left over from an earlier test; offered() reads the last
        // request and would otherwise report a stale one.
        platform::resetScriptedFileDialogs();
        editor = keys.open(rt::make<MenuCharacterEditorState>());
    }
    void TearDown() override {
        // A dialog still under way is waited for and its answer pumped while the editor and the
        // game exist. Only then is the back end removed, the editor let go and the game torn down.
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        editor = nullptr;
        keys.tearDown();
    }
    PxState* current() { return keys.world.game->_state.get(); }
    // Slots 0, 1 and 2 hold the opponent, the boyfriend and the girlfriend, the same numbering as
    // curTypeSelected. The member is looked up on each call, so a test sees what the slot holds
    // after a rebuild.
    MenuCharacter* slot(int i) { return editor->grpWeekCharacters->member(i); }
    // The first frame name of the atlas a sprite shows ("" without one):
    // each character's atlas names its frames after its animations.
    static std::string atlasOf(const PxSprite* sprite) {
        // The length is tested before at(0), so a sprite whose image could not be read gives ""
        // and can be compared like any other.
        if (!sprite || !sprite->frames || !sprite->frames->frames || sprite->frames->frames->length() == 0) return "";
        return sprite->frames->frames->at(0)->name.value_or("");
    }
    // Comparing the JSON text checks both numbers and the shape of the pair at once; a missing or
    // odd position would show up as different text.
    std::string position() { return rt::Json::stringify(editor->characterFile.field("position")); }
    // The dialog's answer delivered between frames, then a frame, and what was printed.
    std::string deliver() {
        // Waiting first makes sure the answer is there to be pumped. The traces are cleared
        // between the two, so the returned text holds just the lines printed by this answer and
        // the frame after it.
        platform::waitForFileDialogs();
        playtest::traces().clear();
        platform::pumpFileDialogs();
        keys.step();
        std::string printed;
        for (const std::string& line : playtest::traces()) printed += line + "\n";
        return printed;
    }
    std::string open(const std::string& name, const std::string& text) {
        const std::string path = fsys::absolute(name).string();
        // The file has to exist before the reply naming it is queued, and the reply has to be
        // queued before loadCharacter() asks for one.
        platform::files::writeAtomic(path, text);
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        editor->loadCharacter();
        return deliver();
    }
    // Saves into `name` and returns the written text ("" when nothing was).
    std::string save(const std::string& name) {
        const std::string path = fsys::absolute(name).string();
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        editor->saveCharacter();
        deliver();
        // Read after deliver(), because the editor acts on the chosen path when the answer is
        // pumped, not inside saveCharacter().
        return platform::files::readText(path).value_or("");
    }
    std::string offered() {
        auto requests = platform::scriptedFileDialogRequests();
        // "?" stands for no request at all, which keeps that case apart from a request with an
        // empty default name.
        return requests.empty() ? "?" : requests.back().defaultName;
    }

    menutest::MenuKeys keys;
    // A reference of the fixture's own, so the editor can still be compared with current() and
    // read after the game has moved to another state.
    rt::Ref<MenuCharacterEditorState> editor;
};

TEST_F(MenuCharacterEditorTest, StartsEditingTheOpponentInTheStoryMenusSlots) {
    EXPECT_TRUE(editor->opponentCheckbox->checked);
    EXPECT_FALSE(editor->boyfriendCheckbox->checked);
    EXPECT_FALSE(editor->girlfriendCheckbox->checked);
    // The places are 320 apart and equal the week editor's 1280 * 0.25 * (1 + i) - 150: 170, 490
    // and 810.
    const double xs[] = {170, 490, 810};
    const char* names[] = {"dad", "bf", "gf"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(slot(i)->x, xs[i]);
        EXPECT_DOUBLE_EQ(slot(i)->y, 70);
        EXPECT_EQ(slot(i)->character.value_or("?"), names[i]);
        EXPECT_DOUBLE_EQ(slot(i)->alpha, i == 0 ? 1 : 0.2);
    }
    EXPECT_NE(atlasOf(slot(0)).find("M Dad"), std::string::npos) << atlasOf(slot(0));
    EXPECT_EQ(editor->txtOffsets->text, "[0,0]");
    EXPECT_EQ(editor->imageInputText->text, "Menu_Dad");
    EXPECT_FALSE(editor->confirmInputText->visible);
    auto presence = DiscordClient::currentPresence();
    // Stops the test here when there is no presence, since the next lines dereference it.
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->details, "Menu Character Editor");
    EXPECT_EQ(presence->state, "Editting: Menu_Dad");
}

TEST_F(MenuCharacterEditorTest, ArrowKeysMoveTheOffsetAndShiftMovesTen) {
    // A sprite is drawn at x minus its offset, so a larger offset moves it left. That is why LEFT
    // raises the first number and UP raises the second.
    const double drawnBefore = slot(0)->x - slot(0)->offset->x();
    keys.press(K::SHIFT);
    keys.tap(K::LEFT);
    keys.release(K::SHIFT);
    // A frame with Shift up again separates the step of ten from the single steps that follow.
    keys.step();
    EXPECT_EQ(position(), "[10,0]");
    EXPECT_DOUBLE_EQ(slot(0)->x - slot(0)->offset->x(), drawnBefore - 10) << "drawn 10 px further left";
    // From [10,0] DOWN gives [10,-1]; RIGHT then takes 1 from x and UP adds 1 to y, which ends at
    // [9,0].
    keys.tap(K::DOWN);
    EXPECT_EQ(editor->txtOffsets->text, "[10,-1]");
    keys.tap(K::RIGHT);
    keys.tap(K::UP);
    EXPECT_EQ(position(), "[9,0]");
}

TEST_F(MenuCharacterEditorTest, TypeBoxesActAsOneChoiceAndRebuildTheSlots) {
    keys.tap(K::SPACE);
    EXPECT_NE(slot(1)->animation->get_name().value_or(""), "confirm") << "SPACE needs the Boyfriend type";

    // Clicking one box has to untick the other two and move curTypeSelected, because the three
    // boxes stand for a single choice.
    editor->boyfriendCheckbox->onClick();
    keys.step();
    EXPECT_EQ(editor->curTypeSelected, 1);
    EXPECT_TRUE(editor->boyfriendCheckbox->checked);
    EXPECT_FALSE(editor->opponentCheckbox->checked);
    EXPECT_TRUE(editor->confirmInputText->visible);
    EXPECT_TRUE(editor->confirmDescText->visible);
    EXPECT_EQ(slot(0)->character.value_or("?"), "dad");
    EXPECT_DOUBLE_EQ(slot(0)->alpha, 1) << "an edited slot stays opaque";
    EXPECT_DOUBLE_EQ(slot(1)->alpha, 1);
    // A newly made "dad" is the yardstick: slot 0 must show the character's own atlas again, not
    // the image being edited, which now belongs to slot 1.
    EXPECT_EQ(atlasOf(slot(0)), atlasOf(rt::make<MenuCharacter>(0, std::string("dad")).get()))
        << "dad's own atlas again";

    // A plain check box would untick on this second click. The editor has to put the tick back, or
    // no type would be selected.
    editor->boyfriendCheckbox->onClick();
    EXPECT_TRUE(editor->boyfriendCheckbox->checked) << "a click on the ticked box keeps it";

    keys.tap(K::SPACE);
    EXPECT_EQ(slot(1)->animation->get_name().value_or(""), "confirm");
    EXPECT_EQ(slot(1)->animation->get_curAnim()->curFrame, 0);
    // Enough frames for the confirm animation to run out, after which the editor itself must start
    // idle again.
    keys.frames(200);
    EXPECT_EQ(slot(1)->animation->get_name().value_or(""), "idle") << "back to idle once confirm ends";

    editor->girlfriendCheckbox->onClick();
    EXPECT_FALSE(editor->confirmInputText->visible);
    EXPECT_FALSE(editor->confirmDescText->visible);
    EXPECT_TRUE(editor->girlfriendCheckbox->checked);
    EXPECT_FALSE(editor->boyfriendCheckbox->checked);
}

TEST_F(MenuCharacterEditorTest, TypedTextWaitsForReloadOrAScaleChange) {
    // Kept as text, because the slot's sprite is changed later in the test and could not serve as
    // its own earlier state.
    const std::string atlas = atlasOf(slot(0));
    editor->imageInputText->set_text("Menu_BF");
    editor->getEvent(PxUIInputText::CHANGE_EVENT, editor->imageInputText.get(), rt::Dynamic("Menu_BF"), nullptr);
    EXPECT_EQ(editor->characterFile.field("image").toString(), "Menu_BF");
    // The frame shows that the stored image name is not picked up by the regular update; a reload
    // has to be asked for.
    keys.step();
    EXPECT_EQ(atlasOf(slot(0)), atlas) << "nothing on screen changes yet";
    editor->scaleStepper->set_value(2);
    // A scale change reloads the whole character, so the image name that was waiting takes effect
    // together with the new scale.
    editor->getEvent(PxUINumericStepper::CHANGE_EVENT, editor->scaleStepper.get(), rt::Dynamic(2), nullptr);
    EXPECT_NE(atlasOf(slot(0)), atlas);
    EXPECT_DOUBLE_EQ(slot(0)->scale->x(), 2);
    EXPECT_EQ(DiscordClient::currentPresence()->state, "Editting: Menu_BF");

    // An image key leaving the game's folders is not read.
    editor->imageInputText->set_text("../../../x");
    editor->getEvent(PxUIInputText::CHANGE_EVENT, editor->imageInputText.get(), rt::Dynamic("../../../x"), nullptr);
    editor->reloadSelectedCharacter();
    EXPECT_EQ(atlasOf(slot(0)), "");
    // One more frame with a sprite that has no frames: updating and drawing it must not fail.
    keys.step();

    // set_value() returns the value after clamping to 0.1 to 30, so 50 comes back as 30 and -3 as
    // 0.1.
    EXPECT_DOUBLE_EQ(editor->scaleStepper->set_value(50), 30);
    EXPECT_DOUBLE_EQ(editor->scaleStepper->set_value(-3), 0.1);
}

TEST_F(MenuCharacterEditorTest, AFocusedInputTakesTheKeysUntilEnter) {
    // A list with one key in it, so the empty list used while typing can be told from the restored
    // one.
    TitleState::muteKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::ZERO))});
    editor->idleInputText->set_hasFocus(true);
    keys.step();
    EXPECT_TRUE(PxG::sound->muteKeys && PxG::sound->muteKeys->items.empty()) << "volume keys type";
    // Outside a text field each of these would do something: move the offset, play confirm or
    // leave. The three frames after them give a wrongly accepted ESCAPE time to show.
    for (int code : {K::LEFT, K::UP, K::SPACE, K::ESCAPE}) keys.tap(code);
    keys.frames(3);
    EXPECT_EQ(position(), "[0,0]");
    EXPECT_EQ(current(), editor.get());
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_FALSE(editor->idleInputText->hasFocus);
    // The title's own list must be back once ENTER has dropped the focus, or the volume keys would
    // stay dead after typing.
    EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys);
    keys.tap(K::ESCAPE);
    // Leaving goes through a transition, so the loop steps until the chooser is current and gives
    // up after 90 frames.
    for (int i = 0; i < 90 && !dynamic_cast<MasterEditorMenu*>(current()); ++i) keys.step();
    EXPECT_TRUE(dynamic_cast<MasterEditorMenu*>(current()));
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("freakyMenu")));
}

TEST_F(MenuCharacterEditorTest, SavingOffersTheLastPartOfTheImageAsAPlainName) {
    const struct {
        const char* image;
        // The name is the part after the last underscore, trimmed, without spaces and in lower
        // case: " Menu_A B_Pico " gives "pico", and "My Char", which has no underscore, gives
        // "mychar". A slash becomes a dash, so "../x" turns into "..-x" and cannot name another
        // folder.
        const char* name;
    } cases[] = {{"Menu_Dad", "dad.json"}, {"My Char", "mychar.json"}, {" Menu_A B_Pico ", "pico.json"},
                 {"Menu_../x", "..-x.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        // No change event is sent by hand here: the offered name follows the text in the input.
        editor->imageInputText->set_text(c.image);
        save("out.json");
        EXPECT_EQ(offered(), c.name);
    }
}

TEST_F(MenuCharacterEditorTest, OpeningTakesOnlyFilesWithBothAnimations) {
    // The file lacks "confirm_anim", so it is dropped without a printed line and the editor keeps
    // the character it had.
    EXPECT_EQ(open("noconfirm.json", R"({"image": "Menu_BF", "idle_anim": "x", "scale": 1, "position": [1, 2]})"), "");
    EXPECT_EQ(editor->imageInputText->text, "Menu_Dad") << "ignored";
    EXPECT_EQ(editor->characterFile.field("image").toString(), "Menu_Dad");

    const std::string printed = open("bfmenu.json", R"({"image": "Menu_BF", "scale": 50, "position": [4, -6],
        "idle_anim": "M BF Idle", "confirm_anim": "M bf HEY", "flipX": true})");
    EXPECT_NE(printed.find("Successfully loaded file: bfmenu"), std::string::npos) << printed;
    // The file reference is given up once the answer has been handled, which leaves room for the
    // next dialog.
    EXPECT_FALSE(editor->files._file);
    EXPECT_EQ(editor->imageInputText->text, "Menu_BF");
    EXPECT_EQ(editor->idleInputText->text, "M BF Idle");
    EXPECT_EQ(editor->confirmInputText->text, "M bf HEY");
    // The file says 50, but the stepper holds its own maximum of 30.
    EXPECT_DOUBLE_EQ(editor->scaleStepper->value, 30);
    EXPECT_EQ(editor->txtOffsets->text, "[4,-6]");
    EXPECT_TRUE(editor->flipXCheckbox->checked) << "the box follows the file";
    EXPECT_TRUE(slot(0)->flipX);
    EXPECT_DOUBLE_EQ(slot(0)->offset->x(), 4);
}

// A file may lack "position" or "scale" or give them wrongly: the editor
// reads [0, 0] and 1, an arrow key writes a pair, and a save writes what the
// story menu needs.
TEST_F(MenuCharacterEditorTest, AFileWithoutPositionOrScaleIsReadAsZeroAndOne) {
    // The first file lacks both keys, the second gives a string and an array, the third a pair
    // with a null in it and a null scale. The third also has false for "confirm_anim", which still
    // counts as present, so the file is accepted.
    const char* files[] = {R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle", "confirm_anim": "M Dad Idle"})",
                           R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle", "confirm_anim": "M Dad Idle",
                               "position": "far", "scale": [2]})",
                           R"({"image": "Menu_Dad", "idle_anim": "M Dad Idle", "confirm_anim": false,
                               "position": [null, 1], "scale": null})"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        ASSERT_NE(open("odd.json", text).find("Successfully loaded file: odd"), std::string::npos);
        keys.step();
        EXPECT_EQ(editor->txtOffsets->text, "[0,0]");
        EXPECT_DOUBLE_EQ(slot(0)->scale->x(), 1);
        const std::string saved = save("odd-saved.json");
        // The game's own parser reads the saved text, so this fails if the save leaves out or
        // miswrites something that the parser needs.
        auto parsed = MenuCharacterFile::parse(saved, "odd-saved.json");
        ASSERT_TRUE(parsed) << saved;
        EXPECT_EQ(parsed->scale, 1);
        // The arrow key must build a proper pair from whatever the file had: zero and zero, then
        // one up, gives [0,1].
        keys.tap(K::UP);
        EXPECT_EQ(position(), "[0,1]");
    }
}

TEST_F(MenuCharacterEditorTest, ASavedCharacterReadsBackAndShowsInTheStoryMenu) {
    editor->boyfriendCheckbox->onClick();
    editor->imageInputText->set_text("Menu_BF");
    editor->getEvent(PxUIInputText::CHANGE_EVENT, editor->imageInputText.get(), rt::Dynamic("Menu_BF"), nullptr);
    editor->idleInputText->set_text("M BF Idle");
    editor->getEvent(PxUIInputText::CHANGE_EVENT, editor->idleInputText.get(), rt::Dynamic("M BF Idle"), nullptr);
    editor->flipXCheckbox->onClick();
    // The idle name and the flip wait for this reload just as the image does; the arrow keys after
    // it act on the position directly.
    editor->reloadSelectedCharacter();  // "Reload Char"
    keys.press(K::SHIFT);
    keys.tap(K::UP);
    keys.release(K::SHIFT);
    keys.step();
    // The folder must exist before the save. It is also where MenuCharacter finds a character by
    // name, which the test relies on below.
    fsys::create_directories("mods/images/menucharacters");
    const std::string saved = save("mods/images/menucharacters/edited.json");
    ASSERT_FALSE(saved.empty());
    // Both sides go through stringify(), so the tabs and line breaks of the saved text play no
    // part in the comparison.
    EXPECT_EQ(rt::Json::stringify(rt::Json::parse(saved)), rt::Json::stringify(editor->characterFile));
    EXPECT_NE(saved.find("\n\t\"image\""), std::string::npos) << "one tab a level";

    // Made by name alone, as the story menu does it, so whatever it shows comes from the saved
    // file and not from the editor.
    auto shown = rt::make<MenuCharacter>(0, std::string("edited"));
    EXPECT_NE(atlasOf(slot(1)).find("M BF"), std::string::npos) << atlasOf(slot(1));
    EXPECT_EQ(atlasOf(shown.get()), atlasOf(slot(1)));
    EXPECT_TRUE(shown->flipX);
    EXPECT_DOUBLE_EQ(shown->offset->y(), 10);

    auto again = keys.open(rt::make<MenuCharacterEditorState>());
    // The helpers work through this member, so it has to point at the new editor before open() is
    // called.
    editor = again;
    open("mods/images/menucharacters/edited.json", saved);
    EXPECT_EQ(editor->imageInputText->text, "Menu_BF");
    EXPECT_EQ(editor->idleInputText->text, "M BF Idle");
    EXPECT_TRUE(editor->flipXCheckbox->checked);
    EXPECT_EQ(editor->txtOffsets->text, "[0,10]");
}

} // namespace menu_character_editor_test
