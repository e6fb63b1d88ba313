/*
 * Checks which listeners run, in what order, and what may change while they do: first on a single
 * dispatcher, then along the parents of a display object, then for the events a stage sends. Most
 * listeners append a letter to a string, so one comparison covers both who ran and when. A
 * dispatch leaves out listeners added while it runs and skips those removed before their turn.
 * Objects that lose their last reference in a listener must last until their own listeners are
 * done.
 */
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(EventDispatcher, PriorityFirstThenRegistrationOrder) {
    auto d = rt::make<EventDispatcher>();
    std::string order;
    d->addEventListener("x", [&](Event&) { order += "a"; });
    d->addEventListener("x", [&](Event&) { order += "b"; }, 5);
    d->addEventListener("x", [&](Event&) { order += "c"; });
    d->addEventListener("x", [&](Event&) { order += "d"; }, 5);
    d->addEventListener("x", [&](Event&) { order += "e"; }, -1);
    d->addEventListener("y", [&](Event&) { order += "!"; });
    Event e("x");
    d->dispatchEvent(e);
    // b and d share priority 5 and keep the order they were added in, then come a and c with the
    // default, then e at -1.
    EXPECT_EQ(order, "bdace");
    EXPECT_TRUE(d->hasEventListener("y"));
    EXPECT_FALSE(d->hasEventListener("z"));
}

TEST(EventDispatcher, StopImmediatePropagationSkipsTheRest) {
    auto d = rt::make<EventDispatcher>();
    std::string order;
    d->addEventListener("x", [&](Event& e) {
        order += "a";
        e.stopImmediatePropagation();
    });
    d->addEventListener("x", [&](Event&) { order += "b"; });
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(order, "a");
}

TEST(EventDispatcher, StopPropagationFinishesTheCurrentObjectOnly) {
    auto parent = rt::make<Sprite>();
    auto child = rt::make<Sprite>();
    parent->addChild(child);
    std::string order;
    // The child's second listener still runs after this one, but the parent hears nothing;
    // stopImmediatePropagation would skip the second one too.
    child->addEventListener("keyDown", [&](Event& e) {
        order += "1";
        e.stopPropagation();
    });
    child->addEventListener("keyDown", [&](Event&) { order += "2"; });
    parent->addEventListener("keyDown", [&](Event&) { order += "P"; });
    KeyboardEvent k(KeyboardEvent::KEY_DOWN, 65, 97);
    child->dispatchEvent(k);
    EXPECT_EQ(order, "12");

    order.clear();
    KeyboardEvent k2(KeyboardEvent::KEY_DOWN, 65, 97);
    // The target stays the child that dispatched the event, even while the parent's listeners run.
    parent->addEventListener("keyDown", [&](Event& e) { EXPECT_EQ(e.target, child.get()); });
    // Also removes the listener that stops the event, which would otherwise keep it from the
    // parent again.
    child->removeEventListeners("keyDown");
    child->dispatchEvent(k2);
    EXPECT_EQ(order, "P") << "bubbles to the parent";
}

TEST(EventDispatcher, ListenersAddedOrRemovedDuringDispatch) {
    auto d = rt::make<EventDispatcher>();
    std::string order;
    // Declared before the listener, which captures them by reference: their values are known only
    // once addEventListener has returned, and are read during the dispatch.
    ListenerId second = 0, self = 0;
    self = d->addEventListener("x", [&](Event&) {
        order += "a";
        d->removeEventListener(self); // removing itself while running
        d->removeEventListener(second); // and one not yet reached
        // Priority 100 would put it first, yet it must wait for the next dispatch.
        d->addEventListener("x", [&](Event&) { order += "n"; }, 100);
    });
    second = d->addEventListener("x", [&](Event&) { order += "b"; });
    d->addEventListener("x", [&](Event&) { order += "c"; });
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(order, "ac") << "removed one skipped, new one waits";
    order.clear();
    Event e2("x");
    d->dispatchEvent(e2);
    // The listener that adds n removed itself, so there is just one n.
    EXPECT_EQ(order, "nc");
    EXPECT_FALSE(d->removeEventListener(self));
    // Fails on both counts: the id belongs to another event type and is already removed.
    EXPECT_FALSE(d->removeEventListener("y", second));
}

// More listeners than the dispatcher keeps on the stack: order, removal of
// a later one and additions behave the same.
TEST(EventDispatcher, ManyListenersKeepOrderAndRemovals) {
    auto d = rt::make<EventDispatcher>();
    std::string order;
    std::vector<ListenerId> ids;
    for (int i = 0; i < 12; ++i) {
        const char name = static_cast<char>('a' + i);
        // name and i are copied because they change with each turn of the loop; ids is captured by
        // reference because it is still being filled.
        ids.push_back(d->addEventListener("x", [&, name, i](Event&) {
            order += name;
            // Entry 10 is k, which has not had its turn when b runs, so k is missing from both
            // results.
            if (i == 1) d->removeEventListener(ids[10]);
            if (i == 2) d->addEventListener("x", [&](Event&) { order += "+"; });
        }));
    }
    d->addEventListener("x", [&](Event&) { order += "!"; }, 1);
    Event e("x");
    d->dispatchEvent(e);
    EXPECT_EQ(order, "!abcdefghijl");
    order.clear();
    Event e2("x");
    d->dispatchEvent(e2);
    // The + added in the first dispatch runs last here. Another is added when c runs again, but it
    // would be heard only in a third dispatch.
    EXPECT_EQ(order, "!abcdefghijl+");
}

TEST(EventDispatcher, ListenerMayDropTheLastReferenceToItsDispatcher) {
    // The reference sits on the heap so that a listener can destroy it by resetting holder. The
    // raw pointer d does not count as an owner, and must not be used once the dispatch has
    // returned.
    auto holder = std::make_unique<rt::Ref<EventDispatcher>>(rt::make<EventDispatcher>());
    EventDispatcher* d = holder->get();
    bool after = false;
    d->addEventListener("x", [&](Event&) { holder.reset(); });
    d->addEventListener("x", [&](Event&) { after = true; });
    Event e("x");
    d->dispatchEvent(e);
    // The dispatcher must keep itself alive for the whole dispatch: the second listener still runs
    // after the last outside reference is gone.
    EXPECT_TRUE(after);
}

// A parent on the bubbling path that takes itself out of the tree while the
// event visits it, dropping the last reference to itself: the event stops
// there (the parent no longer has a parent) and nothing reads freed memory.
TEST(EventDispatcher, BubblingParentMayDropItselfWhileItsListenersRun) {
    auto grand = rt::make<Sprite>();
    auto child = rt::make<Sprite>();
    bool grandHeard = false;
    {
        // This reference ends at the closing brace, which leaves grand's child list as the only
        // owner of the parent.
        auto parent = rt::make<Sprite>();
        grand->addChild(parent);
        parent->addChild(child);
        DisplayObject* raw = parent.get();
        // Captures a plain pointer: a counted reference held by the parent's own listener would
        // keep the parent alive, and the case would not arise.
        parent->addEventListener("poke", [&grand, raw](Event&) { grand->removeChild(raw); });
    }
    grand->addEventListener("poke", [&](Event&) { grandHeard = true; });
    Event e("poke", true);
    child->dispatchEvent(e);
    EXPECT_FALSE(grandHeard);
    // The parent was destroyed along with its removal, which cleared the child's link.
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(grand->numChildren(), 0);
}

TEST(EventDispatcher, PreventDefaultOnlyForCancelableEvents) {
    auto d = rt::make<EventDispatcher>();
    d->addEventListener("x", [](Event& e) { e.preventDefault(); });
    Event plain("x");
    // dispatchEvent returns false only if the default was prevented, which an event created
    // without the cancelable flag ignores.
    EXPECT_TRUE(d->dispatchEvent(plain));
    Event cancelable("x", false, true);
    EXPECT_FALSE(d->dispatchEvent(cancelable));
}

TEST(Stage, AddedAndRemovedFromStageReachTheWholeSubtree) {
    auto stage = rt::make<Stage>(100, 50);
    auto a = rt::make<Sprite>();
    auto b = rt::make<Sprite>();
    // Neither sprite is on a stage yet, so joining them sends nothing; adding a later tells both,
    // parent first.
    a->addChild(b);
    std::vector<std::string> log;
    a->addEventListener("addedToStage", [&](Event&) { log.push_back("a+"); });
    b->addEventListener("addedToStage", [&](Event& e) {
        log.push_back("b+");
        EXPECT_EQ(b->stage(), stage.get());
        // Each object gets an event of its own. If b's event bubbled, a+ would be logged twice.
        EXPECT_EQ(e.target, b.get());
    });
    a->addEventListener("removedFromStage", [&](Event&) { log.push_back("a-"); });
    b->addEventListener("removedFromStage", [&](Event&) { log.push_back("b-"); });
    stage->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+"}));
    stage->removeChild(a.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "b+", "a-", "b-"}));
    EXPECT_EQ(b->stage(), nullptr);
}

TEST(Stage, EnterFrameActivateAndResize) {
    auto stage = rt::make<Stage>(100, 50);
    auto onStage = rt::make<Sprite>();
    stage->addChild(onStage);
    std::string log;
    stage->addEventListener("enterFrame", [&](Event&) { log += "S"; });
    onStage->addEventListener("enterFrame", [&](Event&) { log += "c"; });
    stage->addEventListener("activate", [&](Event&) { log += "A"; });
    stage->addEventListener("deactivate", [&](Event&) { log += "D"; });
    // Logs the width during the event, which shows that the new size is already set when listeners
    // run.
    stage->addEventListener("resize", [&](Event&) { log += std::to_string(stage->stageWidth()); });
    stage->enterFrame();
    // A new stage counts as active, so this first call is a change and logs D.
    stage->setActive(false);
    stage->setActive(false); // no change, no event
    stage->setActive(true);
    stage->resize(640, 360);
    EXPECT_EQ(log, "ScDA640");
    EXPECT_EQ(stage->stageHeight(), 360);
}

TEST(Stage, FrameRateAndDisplayState) {
    auto stage = rt::make<Stage>(10, 10);
    stage->setFrameRate(10);
    EXPECT_EQ(stage->frameRate(), 10);
    stage->setFrameRate(-5);
    // A negative rate is replaced by some rate above zero; which one is left open here.
    EXPECT_GT(stage->frameRate(), 0);
    std::string asked;
    // Setting the state both calls this hook with the name and stores it for displayState().
    stage->onDisplayStateChange = [&](const std::string& s) { asked = s; };
    stage->setDisplayState("fullScreen");
    EXPECT_EQ(asked, "fullScreen");
    EXPECT_EQ(stage->displayState(), "fullScreen");
}

} // namespace
} // namespace platform
