// The debugger's "Tools" window: its layout, the key and pointer timing it
// keeps from the stage's events, the cursors, and the pointer, mover,
// eraser and transform tools acting on a running game's state. The tests
// play the debugger: its layer on the stage, the tooltips' container, the
// front end's visibility set by hand and update() called once a frame.
#include "pixie/game/GameHarness.h"

#include "pixie/PxSprite.h"
#include "pixie/group/PxGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/TooltipOverlay.h"
#include "pixie/system/debug/Window.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/Eraser.h"
#include "pixie/system/debug/interaction/tools/Mover.h"
#include "pixie/system/debug/interaction/tools/Pointer.h"
#include "pixie/system/debug/interaction/tools/Transform.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace interaction_test {

using platform::KeyboardEvent;
using platform::MouseEvent;

// Two empty states of different types, so that a test can tell by the type of the current state
// that a switch has really happened.
class SceneState : public PxState {
    PX_CLASS(SceneState, PxState)
};
class OtherState : public PxState {
    PX_CLASS(OtherState, PxState)
};

// Builds the Tools window inside a running game and drives it with stage events. Events only
// record what the pointer and keys did; the tools act on it when tick() runs, so a test chooses
// exactly which update sees which event.
class InteractionTest : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // A static count that would otherwise carry over from the windows of earlier tests.
        Window::windowAmount = 0;
        start<SceneState>();
        frame(20);
        stage->addChild(debugger);
        // The tooltips' container has to be in place before the window is built, because its
        // buttons bring tooltips with them.
        Tooltip::init(debugger);
        tools = rt::make<Interaction>(debugger);
        debugger->addChild(tools);
        tools->setVisible(true);
        frame(20);  // the window starts listening
    }
    void TearDown() override {
        // The window goes while the stage and the game are still there; the harness takes those
        // down last.
        tools->destroy();
        tools = nullptr;
        PxG::debugger->visible = false;
        // The tooltip list and its container are statics, so they would carry this test's overlays
        // and debugger layer into the next test.
        Tooltip::_tooltips.clear();
        Tooltip::_container = nullptr;
        GameHarness::TearDown();
    }

    void showDebugger(bool value = true) {
        // The flag is set before the signal is sent, so a listener that reads it sees the new
        // value.
        PxG::debugger->visible = value;
        PxG::debugger->visibilityChanged->dispatch0();
    }
    void pointer(const char* type, double x, double y) {
        // The stage's own mouse position is set before the event goes out, so listeners that ask
        // the stage and listeners that read the event get the same point.
        stage->setMousePosition(x, y);
        MouseEvent e(type, x, y);
        stage->dispatchMouseEvent(e);
    }
    void move(double x, double y) { pointer(MouseEvent::MOUSE_MOVE, x, y); }
    void press(double x, double y) {
        // The move comes first because the tools work out their pointer from move events; a press
        // alone would leave it at the previous place.
        move(x, y);
        pointer(MouseEvent::MOUSE_DOWN, x, y);
    }
    void release(double x, double y) { pointer(MouseEvent::MOUSE_UP, x, y); }
    void key(const char* type, int code) {
        KeyboardEvent e(type, code);
        stage->dispatchEvent(e);
    }
    void keyDown(int code) { key(KeyboardEvent::KEY_DOWN, code); }
    void keyUp(int code) { key(KeyboardEvent::KEY_UP, code); }
    // One update of the tools alone, without a frame of the game.
    void tick() { tools->update(); }

    // A w × h sprite of the current state at (x, y).
    rt::Ref<PxSprite> sprite(double x, double y, int w = 20, int h = 20) {
        auto s = rt::make<PxSprite>(x, y);
        s->makeGraphic(w, h, 0xFF00FF00);
        // Added last, so a later sprite lies in front of the earlier ones. The returned reference
        // keeps the sprite readable after the state has let go of it.
        PxG::get_state()->add(s.get());
        return s;
    }
    // A drag with the pointer tool between stage points: press, one update,
    // move, release, one update.
    void drag(double x0, double y0, double x1, double y1) {
        // The update between press and move lets the tool note where the rectangle starts; the
        // last one sees the release and selects. With equal start and end points this is a click.
        press(x0, y0);
        tick();
        move(x1, y1);
        release(x1, y1);
        tick();
    }
    std::vector<PxBasic*> selection() const {
        std::vector<PxBasic*> out;
        // A group may hold empty slots, which are skipped here so that the tests compare real
        // members only.
        for (const rt::Ref<PxBasic>& m : tools->selectedItems->members->items)
            if (m) out.push_back(m.get());
        return out;
    }
    std::string tooltipOf(const platform::DisplayObject* owner) const {
        for (const rt::Ref<TooltipOverlay>& tip : Tooltip::_tooltips)
            if (tip->owner.get() == owner) return tip->textField->text();
        // A text rather than a null, so a missing tooltip shows up as a readable mismatch.
        return "(none)";
    }
    // Stage point of the button's middle.
    void clickButton(Tool* tool) {
        // Button positions are relative to the window, so the window's place is added. For the
        // pointer button at (10, 20) in a window at (2, 100) the click lands on (15, 123).
        const double x = tools->x() + tool->button->x() + 3, y = tools->y() + tool->button->y() + 3;
        press(x, y);
        release(x, y);
    }

    // The layer that holds the window, not to be confused with PxG::debugger, the front end whose
    // visibility showDebugger() sets.
    rt::Ref<PxDebugger> debugger = rt::make<PxDebugger>();
    rt::Ref<Interaction> tools;
};

TEST_F(InteractionTest, TheWindowHoldsThreeButtonsWithTheirTooltips) {
    EXPECT_EQ(tools->_title->text(), "Tools");
    EXPECT_EQ(tools->x(), 2);
    EXPECT_EQ(tools->y(), 100);
    EXPECT_EQ(tools->_width, 60);
    EXPECT_EQ(tools->_height, 60);
    EXPECT_EQ(tools->countToolsWithUIButton(), 3);
    struct Case {
        Tool* tool;
        double x, y;
        const char* tip;
    };
    // The buttons stand in two columns, 25 apart, and the third wraps to a second row 20 lower.
    for (const Case& c : {Case{tools->getTool<Pointer>(), 10, 20, "Pointer"},
                          Case{tools->getTool<Mover>(), 35, 20, "Mover (Shift)"},
                          Case{tools->getTool<Transform>(), 10, 40, "Transform"}}) {
        ASSERT_NE(c.tool, nullptr);
        ASSERT_TRUE(c.tool->button) << c.tip;
        EXPECT_EQ(c.tool->button->parent(), tools.get());
        EXPECT_EQ(c.tool->button->x(), c.x) << c.tip;
        EXPECT_EQ(c.tool->button->y(), c.y) << c.tip;
        EXPECT_TRUE(c.tool->button->toggled) << "dimmed until used";
        EXPECT_EQ(tooltipOf(c.tool->button.get()), c.tip);
    }
    // The eraser is a tool like the others but has no button, which is why the count above is
    // three.
    Tool* eraser = tools->getTool<Eraser>();
    ASSERT_NE(eraser, nullptr);
    EXPECT_FALSE(eraser->button);
    EXPECT_EQ(eraser->getName(), "Eraser");
    // Asked for by the base class, every tool fits, so the answer shows the search order: the
    // pointer tool comes first.
    EXPECT_EQ(tools->getTool(Tool::staticClass()), tools->getTool<Pointer>()) << "the first instance";
}

TEST_F(InteractionTest, AKeyIsJustPressedOnlyDuringTheSecondUpdateAfterItsRelease) {
    showDebugger();
    keyDown(65);
    EXPECT_TRUE(tools->keyPressed(65));
    tick();
    tick();
    EXPECT_FALSE(tools->keyJustPressed(65)) << "held, never released";
    keyUp(65);  // between update k and k + 1
    EXPECT_FALSE(tools->keyPressed(65));
    std::vector<bool> seen;
    // Each answer is taken before its tick: index 0 straight after the release, index 1 after one
    // update, and so on. The single true at index 1 is what the second update after the release
    // gets to read.
    for (int i = 0; i < 4; ++i) {
        seen.push_back(tools->keyJustPressed(65));
        tick();
    }
    // Before k + 1, before k + 2 (during update k + 2), and later.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
    EXPECT_FALSE(tools->keyJustPressed(66)) << "never pressed";

    // Hidden, an update changes nothing: the turn stands still.
    showDebugger(false);
    // The turn is the clock the key timing counts in. If it ran on while hidden, a release could
    // grow old without an update having acted on it.
    const int turn = tools->_turn;
    press(500, 500);
    tick();
    EXPECT_EQ(tools->_turn, turn);
    EXPECT_TRUE(tools->pointerJustPressed) << "recorded, not consumed";
}

// The offset is half of the 11-pixel cursor: stage point 100 becomes 105.5 and 200 becomes 205.5.
TEST_F(InteractionTest, ThePointerIsInWorldPixelsPlusHalfTheCursor) {
    showDebugger();
    tools->setActiveTool(tools->getTool<Pointer>());
    move(100, 200);
    EXPECT_DOUBLE_EQ(tools->pixiePointer->x(), 105.5);
    EXPECT_DOUBLE_EQ(tools->pixiePointer->y(), 205.5);
    // Choosing the active tool a second time puts it down. The pointer has to move again
    // afterwards, because its position is worked out when the move arrives.
    tools->setActiveTool(tools->getTool<Pointer>());
    move(100, 200);
    EXPECT_DOUBLE_EQ(tools->pixiePointer->x(), 100) << "no tool, no cursor offset";
}

TEST_F(InteractionTest, ButtonsChooseAndPutDownToolsAndTheEngineMouseFollows) {
    showDebugger();
    Tool* pointerTool = tools->getTool<Pointer>();
    clickButton(pointerTool);
    EXPECT_EQ(tools->activeTool.get(), pointerTool);
    EXPECT_FALSE(pointerTool->button->toggled);
    EXPECT_TRUE(tools->isInUse());
    EXPECT_FALSE(PxG::mouse->enabled) << "the game ignores the mouse while a tool is in use";
    // Which cursor shows is settled in the update: the pointer is still over the button here, and
    // the next tick sees it out over the game.
    tick();
    EXPECT_TRUE(PxG::mouse->useSystemCursor) << "over the debugger the system cursor stays";
    move(600, 600);
    tick();
    EXPECT_FALSE(PxG::mouse->useSystemCursor);
    EXPECT_TRUE(tools->_customCursor->visible());
    EXPECT_TRUE(tools->_customCursor->getChildByName("Pointer")->visible());
    EXPECT_FALSE(tools->_customCursor->getChildByName("Mover")->visible());
    // The click on the button was pressed and released on the window, so none of it may reach the
    // tools as a press on the game.
    EXPECT_FALSE(tools->pointerJustPressed) << "a press on the debugger's own interface is not the tools'";
    EXPECT_FALSE(tools->pointerPressed);

    // Another tool swaps; the same one again puts it down.
    Tool* mover = tools->getTool<Mover>();
    clickButton(mover);
    EXPECT_EQ(tools->activeTool.get(), mover);
    EXPECT_TRUE(pointerTool->button->toggled);
    clickButton(mover);
    EXPECT_EQ(tools->activeTool, nullptr);
    EXPECT_TRUE(mover->button->toggled);
    EXPECT_TRUE(PxG::mouse->useSystemCursor);
    EXPECT_FALSE(tools->_customCursor->visible());
    EXPECT_TRUE(PxG::mouse->enabled);

    // A press on the game counts.
    press(600, 600);
    EXPECT_TRUE(tools->pointerJustPressed);
    EXPECT_TRUE(tools->pointerPressed);
    release(600, 600);
    EXPECT_FALSE(tools->pointerPressed);
    EXPECT_TRUE(tools->pointerJustReleased);
}

TEST_F(InteractionTest, AToolWithoutAButtonCanBeChosenByName) {
    showDebugger();
    auto a = sprite(300, 300);
    // Filled by hand, because the eraser works on whatever is selected at the moment it is chosen.
    tools->selectedItems->add(a.get());
    tools->setActiveTool(tools->getTool<Pointer>());
    // The eraser deletes at once and puts itself down; the pointer's button
    // is dimmed, and nothing touches the button the eraser lacks.
    tools->setActiveTool(tools->getTool<Eraser>());
    EXPECT_EQ(tools->activeTool, nullptr);
    EXPECT_FALSE(a->alive);
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(tools->getTool<Pointer>()->button->toggled);
    EXPECT_TRUE(PxG::mouse->enabled);
}

TEST_F(InteractionTest, HidingTheWindowPutsTheToolDownAndTheCursorBack) {
    // This is the state the window has to bring back: the mouse visible and the engine's own
    // cursor in use. The tool changes the visibility in between, so the checks after
    // toggleVisible() show a real restore.
    PxG::mouse->set_visible(true);
    PxG::mouse->set_useSystemCursor(false);
    showDebugger();
    tools->setActiveTool(tools->getTool<Mover>());
    tick();
    EXPECT_FALSE(PxG::mouse->visible);
    // Hiding the window must put the tool down by itself; no button is clicked and no update runs
    // after it.
    tools->toggleVisible();
    EXPECT_EQ(tools->activeTool, nullptr);
    EXPECT_TRUE(PxG::mouse->visible);
    EXPECT_FALSE(PxG::mouse->useSystemCursor);
    EXPECT_FALSE(tools->_customCursor->visible());
}

// Sprites at .5 positions: the pointer is half the 11-pixel cross right and
// down of the stage point, so stage point 100 is world 105.5.
class PointerToolTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        showDebugger();
        // The tool is chosen here once. Choosing it again in a test would put it down.
        tools->setActiveTool(tools->getTool<Pointer>());
    }
};

// The sprite covers 105.5 to 125.5 both ways. A click at 100 is world 105.5, exactly on the edge,
// and misses; 119 is world 124.5 and hits; 120 is world 125.5, on the far edge, and misses.
TEST_F(PointerToolTest, AClickSelectsOnlyWhatItStrictlyFalls) {
    struct Case {
        double x, y;
        bool found;
        const char* what;
    };
    for (const Case& c : {Case{110, 110, true, "inside"}, Case{100, 110, false, "on the left edge"},
                          Case{120, 110, false, "on the right edge"}, Case{110, 100, false, "on the top edge"},
                          Case{119, 119, true, "just inside the corner"}, Case{130, 130, false, "outside"}}) {
        auto s = sprite(105.5, 105.5);
        tools->clearSelection();
        drag(c.x, c.y, c.x, c.y);
        EXPECT_EQ(selection().size(), c.found ? 1u : 0u) << c.what;
        // Killed so that the next case can find its own sprite alone; they all stand at the same
        // place.
        s->kill();
    }
}

TEST_F(PointerToolTest, ADragFindsTheSameSpritesInEitherDirectionFrontmostFirst) {
    auto back = sprite(105.5, 105.5);
    auto front = sprite(135.5, 105.5);
    auto away = sprite(505.5, 505.5);
    auto* pointerTool = tools->getTool<Pointer>();
    // In world pixels the rectangle runs from 105.5 to 165.5 across and 105.5 to 135.5 down, so it
    // covers both sprites and leaves the one at 505.5 out. The later sprite is in front and is
    // listed first.
    drag(100, 100, 160, 130);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{front.get(), back.get()}));
    // Dragged backwards the width and height come out negative, so the corners must be put in
    // order before anything is compared.
    drag(160, 130, 100, 100);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{front.get(), back.get()}));
    EXPECT_FALSE(pointerTool->_selectionHappening);

    // Hidden or dead members and groups: a group is searched, the others
    // are not.
    auto group = rt::make<PxGroup>();
    auto inGroup = sprite(305.5, 305.5);
    // sprite() has already put it in the state. It must leave before it joins the group, or it
    // would be found twice.
    PxG::get_state()->remove(inGroup.get(), true);
    group->add(inGroup.get());
    PxG::get_state()->add(group.get());
    back->visible = false;
    // The group was added last, so its member comes before front. The rectangle covers back as
    // well, which is missing only because it is invisible.
    drag(100, 100, 320, 320);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{inGroup.get(), front.get()}));
}

TEST_F(PointerToolTest, ControlTogglesAndFindingNothingClearsUnlessControlIsHeld) {
    auto a = sprite(105.5, 105.5);
    auto b = sprite(205.5, 105.5);
    drag(110, 110, 110, 110);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{a.get()}));
    // The key stays down through the next three drags, and that is what turns replacing the
    // selection into toggling it.
    keyDown(Interaction::KEY_CONTROL);
    drag(210, 110, 210, 110);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{a.get(), b.get()})) << "control adds";
    drag(110, 110, 110, 110);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{b.get()})) << "control takes a selected one out";
    // An empty spot, world 605.5: the two drags here differ only in the control key, so the key
    // alone decides whether the selection survives.
    drag(600, 600, 600, 600);
    EXPECT_EQ(selection().size(), 1u) << "nothing found, control held: kept";
    keyUp(Interaction::KEY_CONTROL);
    drag(600, 600, 600, 600);
    EXPECT_TRUE(selection().empty()) << "nothing found: cleared";
    // Without control a new find replaces the selection.
    drag(110, 110, 110, 110);
    drag(210, 110, 210, 110);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{b.get()}));
}

TEST_F(InteractionTest, TheMoverDragsTheSelectionByThePointersDelta) {
    showDebugger();
    auto a = sprite(100, 100);
    auto b = sprite(300, 50);
    tools->selectedItems->add(a.get());
    tools->selectedItems->add(b.get());
    tools->setActiveTool(tools->getTool<Mover>());
    // The press need not fall on a selected sprite: nothing lies at this point, and the selection
    // still follows.
    press(200, 200);
    tick();
    move(230, 190);
    tick();
    // The two moves add (30, -10) and (10, 5), together (40, -5). That takes a from (100, 100) to
    // (140, 95) and b from (300, 50) to (340, 45), each keeping its distance to the other.
    move(240, 195);
    tick();
    release(240, 195);
    tick();
    EXPECT_DOUBLE_EQ(a->x, 140);
    EXPECT_DOUBLE_EQ(a->y, 95);
    EXPECT_DOUBLE_EQ(b->x, 340);
    EXPECT_DOUBLE_EQ(b->y, 45);
    EXPECT_FALSE(tools->getTool<Mover>()->_dragging);
    move(400, 400);
    tick();
    EXPECT_DOUBLE_EQ(a->x, 140) << "released: nothing moves";
}

TEST_F(InteractionTest, ShiftOverThePointerMovesAndCancelsTheRectangle) {
    showDebugger();
    auto a = sprite(105.5, 105.5);
    tools->setActiveTool(tools->getTool<Pointer>());
    tools->selectedItems->add(a.get());
    auto* pointerTool = tools->getTool<Pointer>();
    // The pointer tool stays the active one; holding shift lets the mover act on the same press,
    // so both tools see it and one must give way.
    keyDown(Interaction::KEY_SHIFT);
    // Pressed on empty ground on purpose: an uncancelled rectangle would find nothing here at the
    // release and clear the selection.
    press(400, 400);
    tick();
    EXPECT_FALSE(pointerTool->_selectionHappening) << "the drag took over";
    EXPECT_TRUE(pointerTool->_selectionCancelled);
    move(420, 430);
    tick();
    release(420, 430);
    tick();
    // The travel from (400, 400) to (420, 430) is (20, 30), added to the start at 105.5.
    EXPECT_DOUBLE_EQ(a->x, 125.5);
    EXPECT_DOUBLE_EQ(a->y, 135.5);
    EXPECT_EQ(selection(), (std::vector<PxBasic*>{a.get()})) << "a cancelled rectangle keeps the selection";
}

TEST_F(InteractionTest, DeleteKillsTheSelectionTwoUpdatesAfterItsRelease) {
    showDebugger();
    // Both passes kill the same items; with shift held the sprites also leave the groups that hold
    // them.
    for (bool shift : {false, true}) {
        auto loose = sprite(100, 100);
        auto group = rt::make<PxGroup>();
        auto member = rt::make<PxSprite>(200, 200);
        group->add(member.get());
        PxG::get_state()->add(group.get());
        // The group is selected along with its own member, so the test shows that the member dies
        // for being selected while the group itself is passed over.
        for (PxBasic* item : std::vector<PxBasic*>{loose.get(), member.get(), group.get()})
            tools->selectedItems->add(item);
        if (shift) keyDown(Interaction::KEY_SHIFT);
        // Pressed and released without an update between them. The deletion waits for the
        // just-pressed answer, which turns true after the first tick and is read in the second.
        keyDown(Interaction::KEY_DELETE);
        keyUp(Interaction::KEY_DELETE);
        tick();
        EXPECT_TRUE(loose->alive) << "not yet";
        tick();
        EXPECT_FALSE(loose->alive);
        EXPECT_FALSE(loose->exists);
        EXPECT_FALSE(member->alive);
        EXPECT_TRUE(group->alive) << "groups stay";
        EXPECT_TRUE(group->exists);
        EXPECT_TRUE(selection().empty());
        // Without shift a killed sprite keeps its slot in the state's members; with shift its slot
        // is gone.
        EXPECT_EQ(PxG::get_state()->members->indexOf(loose.get()) >= 0, !shift) << "shift " << shift;
        EXPECT_EQ(group->members->indexOf(member.get()) >= 0, !shift) << "shift " << shift;
        EXPECT_GE(PxG::get_state()->members->indexOf(group.get()), 0);
        // Lets go of shift after the second pass; after the first, where it was not pressed, this
        // changes nothing.
        keyUp(Interaction::KEY_SHIFT);
    }
}

class TransformToolTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        showDebugger();
        transform = tools->getTool<Transform>();
    }
    // The selection is filled before the tool is activated, because the tool takes its target at
    // that moment.
    rt::Ref<PxSprite> target() {
        auto s = sprite(100, 50, 40, 20);
        tools->clearSelection();
        tools->selectedItems->add(s.get());
        // Choosing the active tool again would only put it down, so a second call within a test
        // first clears it.
        if (tools->activeTool.get() == transform) tools->setActiveTool(nullptr);
        tools->setActiveTool(transform);
        return s;
    }
    // Puts the tools' pointer at (x, y), as a move of the mouse there would
    // (no camera scroll: world and screen agree). Set directly, because the
    // stage point is truncated before the cursor's half size is added.
    void moveTo(double x, double y) { tools->pixiePointer->setBoth(x, y); }
    // A drag from marker 1 by dx.
    void dragScaleX(double dx) {
        // Marker 1, the top right corner of the box around the 40 × 20 sprite at (100, 50).
        moveTo(145, 45);
        // Sent without the move that press() makes, which would pull the tools' pointer off the
        // marker. The point lies clear of the window, so the press counts as one on the game.
        pointer(MouseEvent::MOUSE_DOWN, 600, 600);
        // This update takes hold of the marker and notes the starting scale; the next one measures
        // the travel from there.
        tick();
        moveTo(145 + dx, 45);
        tick();
    }
    Transform* transform = nullptr;
};

// The sprite spans 100 to 140 across and 50 to 70 down. Five pixels of padding on each side give
// corners at 95 and 145, 45 and 75, numbered clockwise from the top left.
TEST_F(TransformToolTest, TheMarkersSitOnTheCornersOfThePaddedBox) {
    auto s = target();
    EXPECT_FALSE(tools->shouldDrawItemsSelection);
    moveTo(600, 600);
    tick();
    const std::vector<std::pair<double, double>> expected{{95, 45}, {145, 45}, {145, 75}, {95, 75}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(transform->_markers[i]->x(), expected[i].first) << i;
        EXPECT_DOUBLE_EQ(transform->_markers[i]->y(), expected[i].second) << i;
    }
    EXPECT_EQ(transform->cursorInUse, "");
    // Within 5 pixels of a marker the cursor changes; 5 itself still counts.
    struct Case {
        double x, y;
        const char* cursor;
    };
    // The first two points are exactly 5 from markers 1 and 0. The third is about 2.8 from marker
    // 2, and the last is 6 from marker 3, so it gets no cursor.
    for (const Case& c : {Case{145, 40, "transformScaleX"}, Case{90, 45, "transformRotate"},
                          Case{147, 77, "transformScaleXY"}, Case{95, 81, ""}}) {
        moveTo(c.x, c.y);
        tick();
        EXPECT_EQ(transform->cursorInUse, c.cursor) << c.x << ", " << c.y;
    }
    tools->setActiveTool(nullptr);
    EXPECT_TRUE(tools->shouldDrawItemsSelection);
}

TEST_F(TransformToolTest, DraggingTheTopRightMarkerScalesByATenthOfThePointersTravel) {
    auto s = target();
    // A travel of 30 adds 3 to the starting scale of 1, giving 4; the tooltip then shows the
    // scaled width, 40 × 4 = 160.
    dragScaleX(30);
    EXPECT_DOUBLE_EQ(s->scale.x(), 4);
    EXPECT_DOUBLE_EQ(s->scale.y(), 1) << "marker 1 scales x only";
    EXPECT_EQ(transform->_tooltip->textField->text(), "w: 160\nh: 20");
    EXPECT_TRUE(transform->_tooltip->visible());
    // If this shared the sprite's own point it would read 4 by now, and each further update would
    // add to an already changed scale.
    EXPECT_DOUBLE_EQ(transform->_actionTargetStartScale->x(), 1) << "the start scale is a copy";
    release(0, 0);
    tick();
    EXPECT_EQ(transform->_actionMarker, -1);
    EXPECT_FALSE(transform->_tooltip->visible());

    auto t = target();
    dragScaleX(-30);
    // The other way round, 1 - 3 gives -2: the scale passes through zero and is not held at a
    // lowest value.
    EXPECT_DOUBLE_EQ(t->scale.x(), -2);
}

TEST_F(TransformToolTest, AfterAStateSwitchNothingActsUntilActivatedAgain) {
    auto s = target();
    PxG::switchState(rt::make<OtherState>());
    // The switch is carried out by a later frame, so one must run before the new state is checked.
    // If it has not happened, the ASSERT ends the test, since the rest would prove nothing.
    frame(20);
    ASSERT_NE(dynamic_cast<OtherState*>(PxG::get_state()), nullptr);
    EXPECT_EQ(transform->_target, nullptr);
    // The tool has lost its target, so a press where marker 1 used to be must not start an action.
    dragScaleX(30);
    EXPECT_FALSE(transform->_actionHappening);
    EXPECT_EQ(transform->_actionMarker, -1);
    // Ends the press that dragScaleX() leaves down, so the drag below starts with a fresh one.
    release(600, 600);
    tick();

    // Activated again in the new state, it takes the new selection.
    auto t = target();
    dragScaleX(30);
    EXPECT_DOUBLE_EQ(t->scale.x(), 4);
}

PX_REGISTER(SceneState, "test.debug.interaction.SceneState") {}
PX_REGISTER(OtherState, "test.debug.interaction.OtherState") {}

} // namespace interaction_test
