// Pointer events routed by the stage to the object under the pointer, and
// frames heard by objects on no stage.
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

rt::Ref<Sprite> box(double x, double y, double w, double h, const std::string& name) {
    auto s = rt::make<Sprite>();
    s->name = name;
    s->graphics().beginFill(0xFFFFFF);
    s->graphics().drawRect(0, 0, w, h);
    s->setX(x);
    s->setY(y);
    return s;
}

// Records "<type>@<listening object's name>[<target's name>]" for each
// listener call.
struct Journal {
    std::vector<std::string> lines;
    void listen(DisplayObject& o, const char* type) {
        o.addEventListener(type, [this, &o](Event& e) {
            auto* t = dynamic_cast<DisplayObject*>(e.target);
            lines.push_back(e.type + "@" + o.name + "[" + (t ? t->name : "?") + "]");
        });
    }
};

MouseEvent at(const char* type, double x, double y) { return MouseEvent(type, x, y); }

struct PointerEvents : ::testing::Test {
    rt::Ref<Stage> stage = rt::make<Stage>(200, 100);
    Journal journal;
    PointerEvents() { stage->name = "stage"; }
    void send(const char* type, double x, double y) {
        stage->setMousePosition(x, y);
        MouseEvent e = at(type, x, y);
        stage->dispatchMouseEvent(e);
    }
};

TEST_F(PointerEvents, TheTopmostChildTakesThePressAndItBubblesToTheStage) {
    auto parent = box(0, 0, 100, 100, "parent");
    auto under = box(10, 10, 50, 50, "under");
    auto over = box(30, 30, 50, 50, "over");
    stage->addChild(parent);
    parent->addChild(under);
    parent->addChild(over);
    for (DisplayObject* o : {static_cast<DisplayObject*>(stage.get()), static_cast<DisplayObject*>(parent.get()),
                             static_cast<DisplayObject*>(under.get()), static_cast<DisplayObject*>(over.get())})
        journal.listen(*o, MouseEvent::MOUSE_DOWN);

    send(MouseEvent::MOUSE_DOWN, 40, 40);  // both children cover it: the later one is on top
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@over[over]", "mouseDown@parent[over]",
                                                       "mouseDown@stage[over]"}));

    // Adding the child again brings it to the front.
    journal.lines.clear();
    parent->addChild(under);
    send(MouseEvent::MOUSE_DOWN, 40, 40);
    EXPECT_EQ(journal.lines.front(), "mouseDown@under[under]");

    // Outside every child: the parent's own picture; outside that: the stage.
    journal.lines.clear();
    send(MouseEvent::MOUSE_DOWN, 95, 5);
    send(MouseEvent::MOUSE_DOWN, 150, 5);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@parent[parent]", "mouseDown@stage[parent]",
                                                       "mouseDown@stage[stage]"}));
}

TEST_F(PointerEvents, StopPropagationKeepsThePressFromTheParentAndStage) {
    auto parent = box(0, 0, 100, 100, "parent");
    auto child = box(10, 10, 20, 20, "child");
    stage->addChild(parent);
    parent->addChild(child);
    journal.listen(*stage, MouseEvent::MOUSE_UP);
    journal.listen(*parent, MouseEvent::MOUSE_UP);
    child->addEventListener(MouseEvent::MOUSE_UP, [](Event& e) { e.stopPropagation(); });

    send(MouseEvent::MOUSE_UP, 15, 15);
    EXPECT_TRUE(journal.lines.empty());
    send(MouseEvent::MOUSE_UP, 50, 50);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseUp@parent[parent]", "mouseUp@stage[parent]"}));
}

TEST_F(PointerEvents, OverAndOutFireOnceEachAsThePointerCrosses) {
    auto a = box(10, 10, 30, 30, "a");
    auto b = box(60, 10, 30, 30, "b");
    stage->addChild(a);
    stage->addChild(b);
    for (Sprite* o : {a.get(), b.get()}) {
        journal.listen(*o, MouseEvent::MOUSE_OVER);
        journal.listen(*o, MouseEvent::MOUSE_OUT);
    }
    std::vector<std::string> moves;
    a->addEventListener(MouseEvent::MOUSE_MOVE, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        moves.push_back(std::to_string(int(m.localX)) + "," + std::to_string(int(m.localY)));
    });

    send(MouseEvent::MOUSE_MOVE, 0, 0);
    send(MouseEvent::MOUSE_MOVE, 15, 20);
    send(MouseEvent::MOUSE_MOVE, 20, 25);  // still over a: nothing new
    send(MouseEvent::MOUSE_MOVE, 70, 20);  // from a straight onto b
    send(MouseEvent::MOUSE_MOVE, 150, 90);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseOver@a[a]", "mouseOut@a[a]", "mouseOver@b[b]",
                                                       "mouseOut@b[b]"}));
    EXPECT_EQ(moves, (std::vector<std::string>{"5,10", "10,15"})) << "local to the target";

    // The pointer leaving the window leaves the object too.
    journal.lines.clear();
    send(MouseEvent::MOUSE_MOVE, 20, 20);
    send(MouseEvent::MOUSE_LEAVE, 20, 20);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseOver@a[a]", "mouseOut@a[a]"}));
}

TEST_F(PointerEvents, WhatCannotTakeThePointerPassesItOn) {
    auto below = box(0, 0, 100, 100, "below");
    auto shut = box(0, 0, 100, 100, "shut");
    auto hidden = box(0, 0, 100, 100, "hidden");
    stage->addChild(below);
    stage->addChild(shut);
    stage->addChild(hidden);
    hidden->setVisible(false);
    shut->mouseEnabled = false;
    for (Sprite* o : {below.get(), shut.get(), hidden.get()}) journal.listen(*o, MouseEvent::MOUSE_DOWN);

    send(MouseEvent::MOUSE_DOWN, 50, 50);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@below[below]"}));

    // A container that takes no pointer itself still lets its children.
    journal.lines.clear();
    auto inner = box(40, 40, 10, 10, "inner");
    shut->addChild(inner);
    send(MouseEvent::MOUSE_DOWN, 45, 45);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@shut[inner]"}));

    // Without mouseChildren the container takes what lands on its children.
    journal.lines.clear();
    shut->mouseEnabled = true;
    shut->mouseChildren = false;
    send(MouseEvent::MOUSE_DOWN, 45, 45);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@shut[shut]"}));
}

TEST_F(PointerEvents, PicturesAndTextFieldsInsideContainers) {
    // A bitmap is no target: a press on it goes to the sprite holding it. A
    // text field takes the press over its box.
    auto holder = rt::make<Sprite>();
    holder->name = "holder";
    holder->setX(20);
    auto picture = rt::make<Bitmap>(rt::make<BitmapData>(30, 10, true, 0xFF00FF00));
    picture->name = "picture";
    holder->addChild(picture);
    auto label = rt::make<TextField>();
    label->name = "label";
    label->setY(50);
    label->setWidth(40);
    label->setHeight(20);
    stage->addChild(holder);
    stage->addChild(label);
    journal.listen(*stage, MouseEvent::MOUSE_DOWN);

    send(MouseEvent::MOUSE_DOWN, 25, 5);
    send(MouseEvent::MOUSE_DOWN, 55, 5);  // beyond the bitmap: the holder has no picture of its own there
    send(MouseEvent::MOUSE_DOWN, 10, 60);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@stage[holder]", "mouseDown@stage[stage]",
                                                       "mouseDown@stage[label]"}));
    EXPECT_TRUE(holder->hitTestPoint(49, 9));
    EXPECT_FALSE(holder->hitTestPoint(51, 9));

    // A bitmap held by a container that takes no pointer is passed over.
    journal.lines.clear();
    holder->mouseEnabled = false;
    send(MouseEvent::MOUSE_DOWN, 25, 5);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"mouseDown@stage[stage]"}));
}

TEST_F(PointerEvents, ScrollRectsClipWhatThePointerReaches) {
    auto clip = rt::make<Sprite>();
    clip->name = "clip";
    clip->setScrollRect(Rectangle(0, 0, 20, 20));
    clip->addChild(box(0, 0, 100, 100, "inside"));
    stage->addChild(clip);
    EXPECT_EQ(stage->pointerTargetAt(10, 10)->name, "inside");
    EXPECT_EQ(stage->pointerTargetAt(30, 10), stage.get());
}

TEST(FrameEvents, ObjectsOffTheStageHearFramesUntilTheyStopListening) {
    auto stage = rt::make<Stage>(100, 100);
    auto onStage = rt::make<Sprite>();
    auto offStage = rt::make<Sprite>();
    stage->addChild(onStage);
    std::vector<std::string> heard;
    onStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { heard.push_back("on"); });
    const ListenerId off = offStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { heard.push_back("off"); });

    stage->enterFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "off"}));

    // On the stage it hears the frame once, in tree order.
    heard.clear();
    stage->addChild(offStage);
    stage->enterFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "off"}));

    heard.clear();
    stage->removeChild(offStage.get());
    offStage->removeEventListener(off);
    stage->enterFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"on"}));

    // A listener that frees another off-stage listener before its turn.
    heard.clear();
    auto first = rt::make<Sprite>();
    auto second = rt::make<Sprite>();
    first->addEventListener(Event::ENTER_FRAME, [&](Event&) {
        heard.push_back("first");
        second = nullptr;
    });
    second->addEventListener(Event::ENTER_FRAME, [&](Event&) { heard.push_back("second"); });
    stage->enterFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"on", "first"}));
}

} // namespace
} // namespace platform
