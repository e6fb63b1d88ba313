// The editor chooser and the stand-in editors in a running game over the
// generated content: keys on the stage, sounds on the loopback device.
#include "source/MenuKeysFixture.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/MainMenuState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TitleState.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/ChartingState.h"
#include "source/editors/DialogueCharacterEditorState.h"
#include "source/editors/DialogueEditorState.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/MenuCharacterEditorState.h"
#include "source/editors/WeekEditorState.h"
#include "source/PxUIDropDownMenuCustom.h"

#include <filesystem>

namespace {

using K = PxKey;

// Each test drives the game through keys: open puts a state on stage, tap and step feed it input
// and frames, and current or reach tells which state is showing afterwards.
// Paths::currentModDirectory is static and outlives a test, so it is cleared on both sides;
// otherwise a directory picked in one test would be preselected in the next.
class ChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_chooser_");
        Paths::currentModDirectory = "";
    }
    void TearDown() override {
        Paths::currentModDirectory = "";
        keys.tearDown();
    }
    // The pointer is non-owning and follows the running state, so ask again after stepping instead
    // of keeping it across a state switch.
    PxState* current() { return keys.world.game->_state.get(); }
    // Steps one frame at a time until the running state is an S, for at most the given number of
    // frames. It returns at once if S is already showing, and null on a timeout, so callers must
    // test the result.
    template <class S>
    S* reach(int frames = 90) {
        for (int i = 0; i < frames && !dynamic_cast<S*>(current()); ++i) keys.step();
        return dynamic_cast<S*>(current());
    }

    menutest::MenuKeys keys;
};

TEST_F(ChooserTest, EnteringPlaysTheScrollSoundTwiceAndShowsNoModDirectory) {
    auto menu = keys.open(rt::make<MasterEditorMenu>());
    // The count only means something when the fixture has an audio device, so it is skipped
    // without one.
    if (keys.audio) {
        EXPECT_EQ(menutest::MenuKeys::playing("scrollMenu"), 2);
    }
    EXPECT_EQ(menu->directoryTxt->text, "< NO MOD DIRECTORY LOADED >");
    // With no mod directories there is a single entry, so moving right and back left must end on
    // index 0 with the label unchanged.
    keys.tap(K::RIGHT);
    keys.tap(K::LEFT);
    EXPECT_EQ(menu->curDirectory, 0);
    EXPECT_EQ(menu->directoryTxt->text, "< NO MOD DIRECTORY LOADED >");
    keys.tap(K::UP);
    EXPECT_EQ(menu->curSelected, 5) << "up from the first entry wraps to the last";
    keys.tap(K::DOWN);
    EXPECT_EQ(menu->curSelected, 0);
}

TEST_F(ChooserTest, AModDirectoryShowsInCapitalsAndKeepsItsOwnCase) {
    std::filesystem::create_directories("mods/myMod");
    auto menu = keys.open(rt::make<MasterEditorMenu>());
    // Two entries: index 0 stands for no directory and index 1 is myMod. One tap to the right
    // therefore selects it.
    ASSERT_EQ(menu->directories.size(), 2u);
    keys.tap(K::RIGHT);
    EXPECT_EQ(menu->directoryTxt->text, "< LOADED MOD DIRECTORY: MYMOD >");
    EXPECT_EQ(Paths::currentModDirectory, "myMod");
    // The next visit preselects it; one no longer listed falls back.
    auto again = keys.open(rt::make<MasterEditorMenu>());
    EXPECT_EQ(again->curDirectory, 1);
    Paths::currentModDirectory = "gone";
    auto third = keys.open(rt::make<MasterEditorMenu>());
    // Falling back means both the index and the static path are reset: "gone" is replaced by an
    // empty string, not merely left unselected.
    EXPECT_EQ(third->curDirectory, 0);
    EXPECT_EQ(Paths::currentModDirectory, "");
}

TEST_F(ChooserTest, AcceptOpensEachEditorWithTheMusicSilencedAndEscapeComesBack) {
    // One row per editor: how many DOWN taps lead to its entry from the top, and a check for the
    // state it opens. The lambdas capture nothing, so they convert to plain function pointers.
    struct Case {
        int downs;
        bool (*opened)(PxState*);
    };
    const Case cases[] = {
        {0, [](PxState* s) { return dynamic_cast<WeekEditorState*>(s) != nullptr; }},
        {1, [](PxState* s) { return dynamic_cast<MenuCharacterEditorState*>(s) != nullptr; }},
        {2, [](PxState* s) { return dynamic_cast<DialogueEditorState*>(s) != nullptr; }},
        {3, [](PxState* s) { return dynamic_cast<DialogueCharacterEditorState*>(s) != nullptr; }},
        {4,
         [](PxState* s) {
             // This editor is also checked for its starting values; the null test comes first so
             // that a failed cast never reaches the fields.
             auto* c = dynamic_cast<CharacterEditorState*>(s);
             return c && c->daAnim == "bf" && !c->goToPlayState;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downs);
        // Music has to be playing before the menu opens, so that the volume read after ENTER has
        // an object to read and a change to show.
        PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
        keys.open(rt::make<MasterEditorMenu>());
        // The taps count from a newly made menu at selection 0, so downs equal to 3 lands on the
        // fourth entry.
        for (int i = 0; i < c.downs; ++i) keys.tap(K::DOWN);
        keys.tap(K::ENTER);
        EXPECT_EQ(PxG::sound->music->get_volume(), 0);
        // Same 90-frame limit as reach, written out because the expected type is hidden behind a
        // function pointer here.
        for (int i = 0; i < 90 && !c.opened(current()); ++i) keys.step();
        ASSERT_TRUE(c.opened(current()));
        keys.frames(70);
        keys.tap(K::ESCAPE);
        ASSERT_TRUE(reach<MasterEditorMenu>());
        // Stops the test before the next line would dereference missing music.
        ASSERT_TRUE(PxG::sound->music);
        EXPECT_EQ(PxG::sound->music->get_volume(), 1) << "the menu music again";
    }
    // The sixth entry, index 5, is kept out of the table because it is checked for the level it
    // loads and not for a way back.
    keys.open(rt::make<MasterEditorMenu>());
    for (int i = 0; i < 5; ++i) keys.tap(K::DOWN);
    keys.tap(K::ENTER);
    EXPECT_TRUE(reach<ChartingState>());
    // An unset level compares as an empty string and fails normally.
    EXPECT_EQ(Paths::currentLevel.value_or(""), "shared") << "through the loading step";
}

TEST_F(ChooserTest, BackLeavesForTheMainMenu) {
    keys.open(rt::make<MasterEditorMenu>());
    keys.tap(K::ESCAPE);
    EXPECT_TRUE(reach<MainMenuState>());
}

// While an editor's text field has the focus, the volume keys type and
// ESCAPE does not leave; ENTER ends the typing.
TEST_F(ChooserTest, TypingInAnEditorFieldLeavesTheVolumeAndTheEditor) {
    TitleState::muteKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::ZERO))});
    TitleState::volumeDownKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::MINUS))});
    TitleState::volumeUpKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::PLUS))});
    // Moves the pointer, presses and releases with a frame after each, so the interface sees
    // hover, press and release as separate updates.
    auto click = [this](double x, double y) {
        keys.world.stage->setMousePosition(x, y);
        keys.step();
        platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, x, y);
        keys.world.stage->dispatchEvent(down);
        keys.step();
        platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, x, y);
        keys.world.stage->dispatchEvent(up);
        keys.step();
    };
    auto editor = keys.open(rt::make<WeekEditorState>());
    keys.frames(70);
    PxUIInputText* field = editor->weekNameInputText.get();
    // Emptied first so that the later comparison covers typed characters only.
    field->set_text("");
    click(field->x + 4, field->y + 4);
    ASSERT_TRUE(field->hasFocus);
    const double volume = PxG::sound->volume;
    const bool muted = PxG::sound->muted;
    // Each pass sends a key press, which a volume shortcut would react to, and a separate text
    // event carrying the character. The field grows from "0" to "0+" to "0+-".
    for (auto [code, text] : {std::pair{K::ZERO, "0"}, std::pair{K::PLUS, "+"}, std::pair{K::MINUS, "-"}}) {
        keys.press(code);
        platform::TextEvent typed(platform::TextEvent::TEXT_INPUT, text);
        keys.world.stage->dispatchEvent(typed);
        keys.step();
        keys.release(code);
        keys.step();
    }
    EXPECT_EQ(field->text, "0+-");
    EXPECT_EQ(editor->weekFile.field("weekName").toString(), "0+-") << "typed into the week";
    EXPECT_EQ(PxG::sound->volume, volume);
    EXPECT_EQ(PxG::sound->muted, muted);
    keys.tap(K::ESCAPE);
    // Extra frames give a wrongly started state switch time to show.
    keys.frames(3);
    EXPECT_EQ(current(), editor.get()) << "ESCAPE while typing does not leave";
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_FALSE(field->hasFocus);
    keys.step();
    EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys) << "the lists come back once typing ends";
    // On the free-play page a colour field's text counts as typing too.
    auto page = keys.open(rt::make<WeekEditorFreeplayState>());
    keys.frames(70);
    PxUIInputText* number = page->bgColorStepperR->text_field.get();
    click(number->x + 3, number->y + 3);
    ASSERT_TRUE(number->hasFocus);
    keys.step();
    // Typing swaps in an empty list, not a null one; the first operand guards the dereference.
    EXPECT_TRUE(PxG::sound->muteKeys && PxG::sound->muteKeys->items.empty());
    keys.tap(K::ESCAPE);
    keys.frames(3);
    EXPECT_EQ(current(), page.get());
    // Focus is dropped directly this time, and the frame after it lets the page notice before
    // ESCAPE is tapped.
    number->set_hasFocus(false);
    keys.step();
    keys.tap(K::ESCAPE);
    EXPECT_TRUE(reach<MasterEditorMenu>());
}

// An open list keeps the editor's keys off but leaves the volume keys on.
TEST_F(ChooserTest, AnOpenListBlocksTheEditorsKeysOnly) {
    TitleState::muteKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::ZERO))});
    auto editor = keys.open(rt::make<DialogueCharacterEditorState>());
    keys.frames(70);
    // The tab is switched and given a frame before the list's position is read for the click.
    editor->UI_mainbox->set_selected_tab_id("Animations");
    keys.step();
    PxUIDropDownMenuCustom* list = editor->animationDropDown.get();
    const double hx = list->x + 20, hy = list->y + 10;
    keys.world.stage->setMousePosition(hx, hy);
    keys.step();
    platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, hx, hy);
    keys.world.stage->dispatchEvent(down);
    keys.step();
    platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, hx, hy);
    keys.world.stage->dispatchEvent(up);
    keys.step();
    // The ESCAPE check below depends on the list really being open.
    ASSERT_TRUE(list->isOpen());
    keys.tap(K::ESCAPE);
    keys.frames(3);
    EXPECT_EQ(current(), editor.get());
    // Unlike typing, which empties this list, an open drop-down leaves it as configured.
    EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys);
}

} // namespace
