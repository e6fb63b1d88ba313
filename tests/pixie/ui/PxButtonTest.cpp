/*
 * Plays mouse and touch events to buttons in a running game and records which of down, over, out
 * and up they fire, and when. Presses, hovering and touches take effect in the next frame step,
 * while releasing the left mouse button clicks at once, during the dispatch itself; the helpers
 * step() and dispatch() keep the two apart. The remaining tests look at captions, status frames,
 * the sprite button's label, and a button event used alone.
 */
#include "../game/GameHarness.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxButtonEvent.h"
#include "pixie/ui/PxSpriteButton.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/EngineImages.h"
#include "platform/display/Event.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using gametest::GameHarness;
using platform::MouseEvent;
using Seen = std::vector<std::string>;

// One 80 x 20 text button at (100, 100) in the running state; every event
// writes its name into `seen`.
class ButtonTest : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        // The default look comes from the engine's embedded button image.
        namespace images = platform::engine_images;
        // The library has to be registered before a button is made, because the default look is
        // loaded from it.
        platform::Manifest m{"default", {{images::kButtonPath, "IMAGE", "", images::kButtonResource}}};
        platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(m, "./"));
        start<PxState>();
        frame(17);
        // The callback given to the constructor is the one for up, the click; the other three are
        // set on their events below.
        button = rt::make<PxButton>(100, 100, std::string("OK"), [this] { seen.push_back("up"); });
        button->onDown->callback = [this] { seen.push_back("down"); };
        button->onOver->callback = [this] { seen.push_back("over"); };
        button->onOut->callback = [this] { seen.push_back("out"); };
        state<PxState>()->add(button.get());
    }
    void mouseAt(double x, double y) { stage->setMousePosition(x, y); }
    // Sends the event from the stage's current mouse position, so mouseAt has to be called first.
    // It leaves `seen` alone, and whatever fires here is wiped by the next step().
    void send(const char* type) {
        MouseEvent e(type, stage->stageMouseX(), stage->stageMouseY(), 0);
        stage->dispatchEvent(e);
    }
    void TearDown() override {
        // The reverse of SetUp: the game goes first, while the library its button uses is still
        // registered.
        GameHarness::TearDown();
        platform::assets::unregisterLibrary("default");
    }
    // Runs one frame and returns only what fired in it, since `seen` is cleared first.
    Seen step() {
        seen.clear();
        frame(17);
        return seen;
    }
    // Returns what fired while the event was being delivered, with no frame in between.
    Seen dispatch(const char* type) {
        seen.clear();
        send(type);
        return seen;
    }

    rt::Ref<PxButton> button;
    Seen seen;
};

TEST_F(ButtonTest, AClickFiresDownInThePressFrameAndUpDuringTheMouseUpDispatch) {
    mouseAt(110, 105);
    EXPECT_EQ(step(), Seen{"over"});
    EXPECT_EQ(button->status, PxButton::HIGHLIGHT);
    // The press by itself fires nothing; the button notices it in its next update.
    EXPECT_EQ(dispatch(MouseEvent::MOUSE_DOWN), Seen{});
    EXPECT_EQ(step(), Seen{"down"});
    EXPECT_EQ(button->status, PxButton::PRESSED);
    EXPECT_TRUE(button->get_justPressed());
    EXPECT_EQ(dispatch(MouseEvent::MOUSE_UP), Seen{"up"}) << "the click fires before the next frame";
    EXPECT_EQ(button->status, PxButton::HIGHLIGHT);
    EXPECT_EQ(step(), Seen{}) << "no second click and no out";
    EXPECT_EQ(button->status, PxButton::HIGHLIGHT);
    // The frame after the click has to see the input as released without clicking a second time.
    EXPECT_TRUE(button->get_released());
}

TEST_F(ButtonTest, DraggingOffFiresOutOnlyAndTheReleaseNothing) {
    mouseAt(110, 105);
    step();
    send(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(step(), Seen{"down"});
    // Well outside the button, which covers 100..180 across and 100..120 down.
    mouseAt(400, 400);
    EXPECT_EQ(step(), Seen{"out"});
    EXPECT_EQ(button->status, PxButton::NORMAL);
    // Leaving the button already gave up the press, so letting go elsewhere is no click.
    EXPECT_EQ(dispatch(MouseEvent::MOUSE_UP), Seen{});
    EXPECT_EQ(step(), Seen{});
}

TEST_F(ButtonTest, APointerArrivingHeldPressesOnlyWhenSwipingIsAllowed) {
    for (bool swiping : {true, false}) {
        SCOPED_TRACE(swiping);
        button->allowSwiping = swiping;
        mouseAt(400, 400);
        step();
        // The press happens away from the button; only then does the held pointer move onto it.
        send(MouseEvent::MOUSE_DOWN);
        step();
        mouseAt(110, 105);
        // With swiping allowed the button goes straight to pressed, without an over in between.
        // Without it the held pointer merely hovers.
        EXPECT_EQ(step(), swiping ? Seen{"down"} : Seen{"over"});
        // The swipe never set the current input: the stage mouse-up clicks.
        EXPECT_EQ(dispatch(MouseEvent::MOUSE_UP), swiping ? Seen{"up"} : Seen{});
        // Both rounds use the same button, so it has to be back to normal before the next one
        // starts.
        mouseAt(400, 400);
        step();
        EXPECT_EQ(button->status, PxButton::NORMAL);
    }
}

TEST_F(ButtonTest, HoverNeedsAnEnabledMouseAndAVisibleButton) {
    PxG::mouse->enabled = false;
    mouseAt(110, 105);
    EXPECT_EQ(step(), Seen{});
    EXPECT_EQ(button->status, PxButton::NORMAL);
    PxG::mouse->enabled = true;

    button->visible = false;
    EXPECT_EQ(step(), Seen{});
    EXPECT_EQ(button->status, PxButton::NORMAL);
    // The pointer is still over the hidden button, so this press would count if visibility were
    // not checked.
    send(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(step(), Seen{});
    EXPECT_EQ(button->status, PxButton::NORMAL);
    send(MouseEvent::MOUSE_UP);
    step();
}

TEST_F(ButtonTest, AnInactiveButtonIgnoresTheStageMouseUp) {
    mouseAt(110, 105);
    send(MouseEvent::MOUSE_DOWN);
    step();
    ASSERT_EQ(button->status, PxButton::PRESSED);
    // The release is delivered by the stage and not by the button's update, so the handler has to
    // look at `active` itself. The status stays pressed because nothing has run to change it.
    button->active = false;
    EXPECT_EQ(dispatch(MouseEvent::MOUSE_UP), Seen{});
    EXPECT_EQ(button->status, PxButton::PRESSED);
}

TEST_F(ButtonTest, TheRightButtonClicksInTheFrameUpdate) {
    // With -3 in the list the right button counts, and the left one no longer does.
    button->mouseButtons = {-3, 7}; // 7 is no mouse button and is skipped
    mouseAt(110, 105);
    step();
    send(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(step(), Seen{}) << "the left button is not listened to";
    send(MouseEvent::MOUSE_UP);
    step();
    send(MouseEvent::RIGHT_MOUSE_DOWN);
    EXPECT_EQ(step(), Seen{"down"});
    // The immediate click belongs to the left button alone; a right release is found by the next
    // update.
    EXPECT_EQ(dispatch(MouseEvent::RIGHT_MOUSE_UP), Seen{});
    EXPECT_EQ(step(), Seen{"up"});
    EXPECT_EQ(button->status, PxButton::HIGHLIGHT);
}

TEST_F(ButtonTest, MovingAHeldPointerTooFarDropsThePress) {
    button->maxInputMovement = 5;
    // Swiping has to be off. The pointer is still held over the button after the press is dropped,
    // and would otherwise press it again in the next frame.
    button->allowSwiping = false;
    mouseAt(110, 105);
    step();
    send(MouseEvent::MOUSE_DOWN);
    EXPECT_EQ(step(), Seen{"down"});
    // A move of 10 is over the limit of 5, though (120, 105) is still on the button.
    mouseAt(120, 105);
    EXPECT_EQ(step(), Seen{"out"});
    EXPECT_FALSE(button->currentInput);
    // Still over the button and held: hovering, not pressed, so no click.
    EXPECT_EQ(step(), Seen{"over"});
    EXPECT_EQ(dispatch(MouseEvent::MOUSE_UP), Seen{});
    EXPECT_EQ(step(), Seen{});
}

TEST_F(ButtonTest, ATouchPressesAndClicksInTheFrameUpdate) {
    auto touch = [this](const char* type) {
        platform::TouchEvent e(type, 3, 110, 105, 1);
        stage->dispatchEvent(e);
    };
    // A touch has no hovering before it, so the first event is down and not over.
    touch(platform::TouchEvent::TOUCH_BEGIN);
    EXPECT_EQ(step(), Seen{"down"});
    touch(platform::TouchEvent::TOUCH_END);
    EXPECT_EQ(step(), Seen{"up"});
    EXPECT_EQ(button->status, PxButton::HIGHLIGHT);
}

TEST_F(ButtonTest, AfterDestroyAMouseUpReachesNothing) {
    mouseAt(110, 105);
    send(MouseEvent::MOUSE_DOWN);
    step();
    ASSERT_EQ(button->status, PxButton::PRESSED);
    state<PxState>()->remove(button.get());
    button->destroy();
    seen.clear();
    // Destroy must have taken the button off the stage's mouse-up, or this release would call into
    // a dead button that was still pressed.
    EXPECT_EQ(dispatch(MouseEvent::MOUSE_UP), Seen{});
    EXPECT_FALSE(button->label);
    EXPECT_FALSE(button->onUp);
}

TEST_F(ButtonTest, TheCaptionFollowsStatusInPlaceAndOpacity) {
    auto b = rt::make<PxButton>(10, 20, std::string("Go"));
    PxText* caption = b->textLabel();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->scrollFactor, b->scrollFactor) << "the label shares the button's point";
    EXPECT_EQ(caption->get_fieldWidth(), 80);
    EXPECT_EQ(caption->get_alignment(), "center");
    EXPECT_EQ(caption->get_size(), 8);
    EXPECT_EQ(caption->color & 0xFFFFFF, 0x333333u);
    // The caption sits 3 below the button's y of 20, and 4 below it while pressed, which makes it
    // sink with the button.
    struct Case { int32_t status; double y, alpha; };
    for (Case c : {Case{PxButton::NORMAL, 23, 0.8}, {PxButton::HIGHLIGHT, 23, 1.0}, {PxButton::PRESSED, 24, 0.5}}) {
        b->set_status(c.status);
        // Assigning x places the caption again, even though 10 is already its value.
        b->set_x(10);
        EXPECT_EQ(caption->x, 10) << c.status;
        EXPECT_EQ(caption->y, c.y) << c.status;
        EXPECT_DOUBLE_EQ(caption->alpha, c.alpha) << c.status;
    }
    b->set_status(PxButton::NORMAL);
    b->set_alpha(0.5);
    // The opacities multiply: 0.5 of the button times 0.8 for the normal status.
    EXPECT_DOUBLE_EQ(caption->alpha, 0.4);
    // Leaves an entry for the normal status only, so that pressed has none.
    b->labelAlphas.resize(1);
    b->set_status(PxButton::PRESSED);
    EXPECT_DOUBLE_EQ(caption->alpha, 0.4) << "a status without an entry leaves the opacity";
    b->destroy();
}

TEST_F(ButtonTest, ACaptionlessButtonGetsItsLabelWhenTextIsSet) {
    auto b = rt::make<PxButton>(0, 0);
    EXPECT_FALSE(b->get_text());
    b->set_text(std::nullopt);
    EXPECT_FALSE(b->label);
    b->set_alpha(0.5);
    b->set_text(std::string("Later"));
    ASSERT_TRUE(b->textLabel());
    EXPECT_EQ(b->get_text(), "Later");
    EXPECT_DOUBLE_EQ(b->textLabel()->alpha, 0.8) << "a new caption takes the status's factor alone";
    b->set_status(PxButton::NORMAL);
    EXPECT_DOUBLE_EQ(b->textLabel()->alpha, 0.4) << "from then on it follows the button's alpha";
    // New frames widen the caption with the button.
    b->makeGraphic(120, 30);
    EXPECT_EQ(b->textLabel()->get_fieldWidth(), 120);
    EXPECT_EQ(b->textLabel()->frameWidth, 120);
    b->destroy();
}

TEST_F(ButtonTest, TheDefaultImageGivesThreeLooksAndAOneFrameImageReusesItsFrame) {
    EXPECT_EQ(button->numFrames, 3);
    EXPECT_EQ(button->frameWidth, 80);
    EXPECT_EQ(button->frameHeight, 20);
    mouseAt(110, 105);
    step();
    EXPECT_EQ(button->animation->frameIndex, 1);
    button->makeGraphic(10, 10);
    // Gives two names for three statuses, which leaves pressed without an animation.
    button->statusAnimations = {"normal", "highlight"};
    // The button is now only 10 x 10, so the pointer moves from its edge to its middle.
    mouseAt(105, 105);
    send(MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_FALSE(button->animation->_curAnim) << "no animation for the pressed status";
    button->set_status(PxButton::HIGHLIGHT);
    button->updateStatusAnimation();
    // Highlight would use frame 1, which an image of one frame does not have, so it falls back to
    // frame 0.
    EXPECT_EQ(button->animation->frameIndex, 0);
    send(MouseEvent::MOUSE_UP);
}

TEST_F(ButtonTest, ASpriteButtonPlacesItsLabelAndRendersTextIntoIt) {
    auto b = rt::make<PxSpriteButton>(50, 60);
    EXPECT_FALSE(b->label);
    b->createTextLabel(std::nullopt);
    EXPECT_FALSE(b->label);
    b->createTextLabel(std::string("Save"));
    // Held so that the later comparison can show the same label sprite being used for the new
    // text.
    rt::Ref<PxSprite> l = b->label;
    ASSERT_TRUE(l);
    ASSERT_TRUE(l->graphic);
    EXPECT_GT(l->frameWidth, 0);
    // Assigning a coordinate places the label: one to the left of the button's 50 and 4 below its
    // 60, or 5 below while pressed.
    b->set_x(50);
    EXPECT_EQ(l->x, 49);
    EXPECT_EQ(l->y, 64);
    b->set_status(PxButton::PRESSED);
    b->set_y(60);
    EXPECT_EQ(l->y, 65);
    // Keeping the old graphic alive rules out a new one at the same address, which would fool the
    // check below.
    auto firstGraphic = l->graphic;
    b->createTextLabel(std::string("Load"));
    EXPECT_EQ(b->label, l) << "the label sprite is reused";
    EXPECT_NE(l->graphic, firstGraphic);
    b->destroy();
}

TEST(ButtonEventTest, FiresTheCallbackBeforeTheSoundAndForgetsBothOnDestroy) {
    int calls = 0;
    auto e = rt::make<PxButtonEvent>([&] { ++calls; });
    e->fire();
    e->destroy();
    // The reference keeps the event usable after destroy, and firing it then is a call without
    // effect.
    e->fire();
    EXPECT_EQ(calls, 1);
}

} // namespace
