// The character editor in a running game over the generated content: keys
// on the stage with the frame clock moved by hand, the scene checked after
// each operation.
#include "source/MenuKeysFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/ui/PxUIInputText.h"
#include "platform/system/Clipboard.h"
#include "tests/source/SystemClipboard.h"
#include "source/BGSprite.h"
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/MasterEditorMenu.h"

#include <filesystem>
#include <fstream>

namespace character_editor_test {

using K = PxKey;

// Writes mods/characters/<name>.json under the working directory, replacing a file of that name.
// The animations text is pasted as is between the brackets, so it must be comma-joined JSON
// objects, and "" gives an empty list. The stream is a temporary that closes at the end of the
// statement, so the file is complete before an editor opens it.
void writeCharacter(const std::string& name, const std::string& animations) {
    std::filesystem::create_directories("mods/characters");
    std::ofstream("mods/characters/" + name + ".json")
        << "{\"animations\": [" << animations
        << "], \"image\": \"characters/BOYFRIEND\", \"position\": [0, 0], \"camera_position\": [10, 20],"
           " \"healthicon\": \"bf\", \"flip_x\": false, \"scale\": 1, \"sing_duration\": 4,"
           " \"healthbar_colors\": [1, 2, 3], \"no_antialiasing\": false}";
}

// Index 0 is idle at [0, 0] and index 1 is singLEFT at [3, 4]. The tests rely on this order and on
// these offsets.
const char* const kTwo =
    "{\"anim\": \"idle\", \"name\": \"BF idle dance\", \"fps\": 24, \"loop\": false, \"indices\": [], \"offsets\": [0, 0]},"
    "{\"anim\": \"singLEFT\", \"name\": \"bf sing left\", \"fps\": 24, \"loop\": false, \"indices\": [], \"offsets\": [3, 4]}";

// Each test writes its character files first, then calls open, then drives the editor through keys
// or by calling its methods directly.
class CharacterEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_chareditor_");
        Paths::currentModDirectory = "";
        // The cap is a global, so the old value is kept here before it is overwritten and TearDown
        // puts it back for later tests.
        savedMaxElapsed = PxG::maxElapsed;
        PxG::maxElapsed = 1;
    }
    void TearDown() override {
        PxG::maxElapsed = savedMaxElapsed;
        keys.tearDown();
    }
    rt::Ref<CharacterEditorState> open(const std::string& name, bool toPlay = false) {
        return keys.open(rt::make<CharacterEditorState>(name, toPlay));
    }
    // Read afresh from the game on each call, so a loop can watch for the state being switched.
    // The pointer is not owned.
    PxState* current() { return keys.world.game->_state.get(); }

    menutest::MenuKeys keys;
    double savedMaxElapsed = 0;
};

TEST_F(CharacterEditorTest, ZoomAndCameraKeysFollowTheFrameTime) {
    writeCharacter("two", kTwo);
    auto ed = open("two");
    keys.press(K::E);
    keys.step();
    // Set after the step, because that frame already runs with E held and could change the zoom.
    // The update call then works from exactly 2.9.
    PxG::camera->zoom = 2.9;
    ed->update(0.5);
    EXPECT_DOUBLE_EQ(PxG::camera->zoom, 3) << "2.9 grows by 1.45 but stops at 3";
    keys.release(K::E);
    keys.press(K::Q);
    keys.step();
    // Shrinking at the same rate as the growth above would give 0.11 - 0.055 = 0.055, so the
    // expected 0.1 is the lower limit.
    PxG::camera->zoom = 0.11;
    ed->update(0.5);
    EXPECT_DOUBLE_EQ(PxG::camera->zoom, 0.1);
    keys.release(K::Q);
    keys.tap(K::R);
    EXPECT_DOUBLE_EQ(PxG::camera->zoom, 1);

    keys.press(K::SHIFT);
    keys.press(K::I);
    keys.step();
    // Taken after the step for the same reason as the zoom, so only the update below is measured.
    // With SHIFT held, 0.1 seconds moves the point 200 up, a speed of 2000 per second.
    const double y = ed->camFollow->y;
    ed->update(0.1);
    EXPECT_NEAR(ed->camFollow->y, y - 200, 1e-9);
    keys.press(K::K);
    keys.step();
    const double y2 = ed->camFollow->y;
    ed->update(0.1);
    EXPECT_NEAR(ed->camFollow->y, y2 - 200, 1e-9) << "I wins over K";
    keys.release(K::I);
    keys.release(K::K);
    keys.release(K::SHIFT);
}

// An offset lives in three places: the animation record and the animOffsets map of each of the two
// characters. Every edit has to reach all of them, so all three are compared after the arrows and
// again after T.
TEST_F(CharacterEditorTest, ArrowsAndTMoveTheCurrentOffsetOnBothCharacters) {
    writeCharacter("two", kTwo);
    auto ed = open("two");
    keys.tap(K::S);
    ASSERT_EQ(ed->curAnim, 1);
    keys.press(K::SHIFT);
    keys.tap(K::LEFT);
    keys.release(K::SHIFT);
    // A frame passes with SHIFT up before DOWN is tapped, so the tap counts as a single unit. From
    // [3, 4], SHIFT with LEFT adds 10 to x and DOWN takes 1 from y, giving [13, 3].
    keys.step();
    keys.tap(K::DOWN);
    // A reference, not a copy, so the check after T sees the reset made in the same record.
    const auto& rec = *ed->char_->animationsArray[1];
    EXPECT_EQ(rec.offsets, (std::vector<double>{13, 3}));
    EXPECT_EQ(ed->char_->animOffsets->get(rt::Dynamic("singLEFT")).toString(), "[13,3]");
    EXPECT_EQ(ed->ghostChar->animOffsets->get(rt::Dynamic("singLEFT")).toString(), "[13,3]");
    keys.tap(K::T);
    EXPECT_EQ(rec.offsets, (std::vector<double>{0, 0}));
    EXPECT_EQ(ed->char_->animOffsets->get(rt::Dynamic("singLEFT")).toString(), "[0,0]");
    EXPECT_EQ(ed->ghostChar->animOffsets->get(rt::Dynamic("singLEFT")).toString(), "[0,0]");
    // W from the first wraps to the last.
    keys.tap(K::W);
    // The selection was 1, so the first W went to 0 and this one wraps to 1.
    keys.tap(K::W);
    EXPECT_EQ(ed->curAnim, 1);
}

TEST_F(CharacterEditorTest, OffsetsListAndAnimationLabel) {
    writeCharacter("two", kTwo);
    auto ed = open("two");
    ASSERT_EQ(ed->dumbTexts->length, 2);
    EXPECT_EQ(ed->dumbTexts->member(0)->text, "idle: [0,0]");
    EXPECT_DOUBLE_EQ(ed->dumbTexts->member(0)->x, 10);
    EXPECT_DOUBLE_EQ(ed->dumbTexts->member(0)->y, 20);
    // Rows are 18 apart, the first at 20 and the second at 38.
    EXPECT_DOUBLE_EQ(ed->dumbTexts->member(1)->y, 38);
    EXPECT_EQ(ed->textAnim->text, "idle");

    writeCharacter("none", "");
    auto empty = open("none");
    // An empty animation list still yields one row, which carries the error message, while the
    // animation label is hidden and blank.
    ASSERT_EQ(empty->dumbTexts->length, 1);
    EXPECT_EQ(empty->dumbTexts->member(0)->text, "ERROR! No animations found.");
    EXPECT_FALSE(empty->textAnim->visible);
    EXPECT_EQ(empty->textAnim->text, "");

    // The record exists but its prefix matches no frames. The label therefore keeps the
    // animation's name and adds an error mark, unlike the empty list above.
    writeCharacter("broken", "{\"anim\": \"idle\", \"name\": \"no such prefix\", \"fps\": 24, \"loop\": false, "
                             "\"indices\": [], \"offsets\": [0, 0]}");
    auto broken = open("broken");
    keys.step();
    EXPECT_EQ(broken->textAnim->text, "idle (ERROR!)");
}

// One case of the table below. The list holds the expected x and y of each sprite in layer order,
// and its size is also the expected sprite count.
struct Backdrop {
    bool player, pixel;
    std::vector<std::pair<double, double>> at;
};

// Both files have the same contents, so only the name decides the side: bfTwo opens as a player
// and two as an opponent.
TEST_F(CharacterEditorTest, BackdropsSitByTheCharactersSide) {
    writeCharacter("two", kTwo);
    writeCharacter("bfTwo", kTwo);
    // On the player's side the regular sprites shift by -670 in x, as in -300 to -970. The pixel
    // set shifts by -220 in y, and by -870 in x except for its first sprite, which shifts by -435.
    const Backdrop cases[] = {
        {false, false, {{-300, -300}, {-350, 500}}},
        {true, false, {{-970, -300}, {-1020, 500}}},
        {false, true, {{0, 0}, {100, 6}, {100, 0}, {-280, -800}}},
        {true, true, {{-435, -220}, {-770, -214}, {-770, -220}, {-1150, -1020}}},
    };
    for (const Backdrop& c : cases) {
        SCOPED_TRACE(std::string(c.player ? "player" : "opponent") + (c.pixel ? " pixel" : " regular"));
        auto ed = open(c.player ? "bfTwo" : "two");
        ASSERT_EQ(ed->char_->isPlayer, c.player);
        if (c.pixel) {
            ed->onPixelBG = true; // what a click on the backdrop button does
            ed->reloadBGs();
        }
        // Stops the test on a wrong count, since the loop below indexes the layer by the table's
        // size.
        ASSERT_EQ(ed->bgLayer->length, int32_t(c.at.size()));
        for (size_t i = 0; i < c.at.size(); ++i) {
            PxSprite* s = ed->bgLayer->member(int32_t(i));
            ASSERT_NE(s, nullptr);
            EXPECT_DOUBLE_EQ(s->x, c.at[i].first) << i;
            EXPECT_DOUBLE_EQ(s->y, c.at[i].second) << i;
            if (c.pixel) {
                EXPECT_FALSE(s->antialiasing) << i;
            }
        }
        // The button names the backdrop that a click would bring, not the one on show.
        EXPECT_EQ(ed->changeBGbutton->get_text(), c.pixel ? "Regular BG" : "Pixel BG");
        if (c.pixel) {
            // Back and forth again: the backdrop's images load afresh after
            // the first set was destroyed.
            ed->onPixelBG = false;
            ed->reloadBGs();
            ed->onPixelBG = true;
            ed->reloadBGs();
            // The trees are the last of the four pixel sprites, so this index depends on the layer
            // order.
            PxSprite* trees = ed->bgLayer->member(3);
            PxAnimation* loop = trees->animation->getByName("treeLoop");
            ASSERT_NE(loop, nullptr);
            EXPECT_EQ(loop->get_numFrames(), 19);
            EXPECT_DOUBLE_EQ(loop->frameRate, 12);
            EXPECT_GT(ed->bgLayer->member(0)->get_width(), 1000) << "the sky is scaled to six times its width";
        }
    }
}

TEST_F(CharacterEditorTest, PointerMarksTheCameraPointAndTheGhostTints) {
    writeCharacter("two", kTwo);
    writeCharacter("bfTwo", kTwo);
    for (bool player : {false, true}) {
        SCOPED_TRACE(player ? "player" : "opponent");
        auto ed = open(player ? "bfTwo" : "two");
        rt::Ref<PxPoint> m = ed->char_->getMidpoint();
        EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->get_width(), 40);
        // The marker sits to the right of an opponent's midpoint and to the left of a player's,
        // while the height is the same for both.
        EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->x, player ? m->x() - 130 : m->x() + 140);
        EXPECT_DOUBLE_EQ(ed->cameraFollowPointer->y, m->y() - 100);
        // Gives the point up, so it comes after the last read of m.
        m->put();
        EXPECT_FALSE(ed->ghostChar->visible);
        EXPECT_DOUBLE_EQ(ed->char_->alpha, 1);
    }
    auto ed = open("two");
    // A small list built by hand stands in for the editor's own, with an empty entry first. The
    // label must be selected before reloadGhost, which then shows the ghost and fades the
    // character to 0.85.
    ed->ghostDropDown = rt::make<PxUIDropDownMenuCustom>(
        0, 0, PxUIDropDownMenuCustom::makeStrIdLabelArray({"", "idle", "singLEFT"}, true));
    ed->ghostDropDown->set_selectedLabel(std::string("idle"));
    ed->reloadGhost();
    EXPECT_TRUE(ed->ghostChar->visible);
    EXPECT_DOUBLE_EQ(ed->char_->alpha, 0.85);
    EXPECT_EQ(ed->ghostChar->color, 0xFF666688u);
}

TEST_F(CharacterEditorTest, AFocusedFieldTypesTheVolumeKeysAndHoldsEscape) {
    writeCharacter("two", kTwo);
    auto ed = open("two");
    ed->animationInputText = rt::make<PxUIInputText>(0, 0, 100, "", 8);
    ed->add(ed->animationInputText.get());
    ed->animationInputText->set_hasFocus(true);
    // With the field focused, ESCAPE must not leave the editor, so the current state is still the
    // same object after another frame.
    keys.tap(K::ESCAPE);
    keys.step();
    EXPECT_EQ(current(), ed.get());
    ASSERT_TRUE(PxG::sound->muteKeys);
    // The volume key lists are emptied while the field has focus, so those keys can be typed
    // without changing the sound.
    EXPECT_EQ(PxG::sound->muteKeys->length(), 0);
    EXPECT_EQ(PxG::sound->volumeUpKeys->length(), 0);
    keys.tap(K::ENTER);
    EXPECT_FALSE(ed->animationInputText->hasFocus);
    // ENTER only drops the focus. The key lists are checked after one more frame, and ESCAPE works
    // again from then on.
    keys.step();
    EXPECT_GT(PxG::sound->volumeUpKeys->length(), 0);
    keys.tap(K::ESCAPE);
    // Leaving may take several frames, so up to 90 are stepped, stopping as soon as the menu is
    // the current state.
    for (int i = 0; i < 90 && !dynamic_cast<MasterEditorMenu*>(current()); ++i) keys.step();
    EXPECT_NE(dynamic_cast<MasterEditorMenu*>(current()), nullptr);
    if (keys.audio) {
        ASSERT_TRUE(PxG::sound->music);
        EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("freakyMenu")));
    }
}

TEST_F(CharacterEditorTest, ControlVAppendsTheClipboardToTheWholeField) {
    writeCharacter("two", kTwo);
    auto ed = open("two");
    // Must exist before the clipboard is first used and lasts until the test ends, as the later
    // ClipboardAdd calls read the clipboard too.
    testclipboard::ScopedVideo video;
    if (!platform::setClipboardText("il\nish")) GTEST_SKIP() << "no clipboard on this display";
    ed->animationInputText = rt::make<PxUIInputText>(0, 0, 100, "Dev", 8);
    ed->add(ed->animationInputText.get());
    ed->animationInputText->set_hasFocus(true);
    keys.press(K::CONTROL);
    keys.tap(K::V);
    keys.release(K::CONTROL);
    keys.step();
    // The line break in the clipboard text is dropped, so "Dev" and "ilish" make "Devilish", with
    // the caret at its end, 8.
    EXPECT_EQ(ed->animationInputText->text, "Devilish") << "the user's own last v stays";
    EXPECT_EQ(ed->animationInputText->caretIndex, 8);
    // Called directly, ClipboardAdd strips one trailing v before appending: "Dev" becomes "De",
    // then "Deilish". With no text given, the result is the clipboard text alone.
    EXPECT_EQ(ed->ClipboardAdd(std::string("Dev")), "Deilish") << "the rule by name drops it";
    EXPECT_EQ(ed->ClipboardAdd(std::nullopt), "ilish");
}

} // namespace character_editor_test
