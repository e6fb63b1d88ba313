// Building clips from a sprite's frames by index, prefix, numbered and
// textual indices and names; playing, frame selection, callbacks and the
// housekeeping operations.
#include "pixie/SpriteFixture.h"

#include "runtime/Reflect.h"

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using pixietest::ints;
using pixietest::makeAtlas;
using pixietest::texts;

// Builds sprites over atlases of chosen names and reads clips back as frame names, so a test can
// state the names it expects and need not work out atlas positions. A clip itself holds only
// indices into the sprite's frames, and namesOf turns these back into names through the same
// sprite's frame collection.
class ControllerTest : public pixietest::SpriteFixture {
protected:
    rt::Ref<PxSprite> spriteOf(const std::vector<std::string>& names) {
        auto s = rt::make<PxSprite>();
        s->set_frames(makeAtlas(names));
        return s;
    }
    // The names of the frames a clip plays, in order.
    static std::vector<std::string> namesOf(PxSprite& s, const char* clip) {
        // An unknown clip gives an empty list, just as a clip without frames would, so tests that
        // must know whether a clip is there ask exists() instead.
        std::vector<std::string> out;
        PxAnimation* a = s.animation->getByName(clip);
        if (!a) return out;
        // The result of getByIndex is used at once, so this helper is for clips whose indices all
        // name a real frame. add() can keep -1, and the test for that reads the clip's list as
        // text.
        for (const rt::Dynamic& i : a->frames->items) out.push_back(s.frames->getByIndex(i.asInt())->name.value_or(""));
        return out;
    }
};

TEST_F(ControllerTest, AddByPrefixSortsByTheNumberAfterThePrefix) {
    std::vector<std::string> names;
    // Numbers are padded to four digits: 9 gives idle0009 and 10 gives idle0010.
    for (int i = 0; i < 14; ++i) names.push_back((i < 10 ? "idle000" : "idle00") + std::to_string(i));
    // Shuffled so that plain atlas order cannot pass for sorted order; the fixed seed keeps a
    // failure repeatable.
    std::shuffle(names.begin(), names.end(), std::mt19937(7));
    auto s = spriteOf(names);
    s->animation->addByPrefix("idle", "idle", 24, false);
    std::vector<std::string> expected;
    for (int i = 0; i < 14; ++i) expected.push_back((i < 10 ? "idle000" : "idle00") + std::to_string(i));
    EXPECT_EQ(namesOf(*s, "idle"), expected);
    EXPECT_EQ(s->animation->getByName("idle")->frameRate, 24);
    EXPECT_FALSE(s->animation->getByName("idle")->looped);
}

TEST_F(ControllerTest, AddByPrefixFindsThePostfixAndIsCaseSensitive) {
    // The numbers read from the names are 10, 9, 0, none and 0. Sorting as text would put walk10
    // before walk9, so the expected order shows that the comparison is by value. Walk1.png drops
    // out because of its capital letter.
    auto s = spriteOf({"walk10.png", "walk9.png", "walk0.png", "Walk1.png", "walker2.png"});
    s->animation->addByPrefix("walk", "walk");
    // walker2.png has no number after the prefix: it counts as 0 and keeps
    // its atlas place after walk0.png.
    EXPECT_EQ(namesOf(*s, "walk"), (std::vector<std::string>{"walk0.png", "walker2.png", "walk9.png", "walk10.png"}));
    // A prefix that matches no frame makes no clip at all, not an empty one.
    s->animation->addByPrefix("none", "WALK");
    EXPECT_FALSE(s->animation->exists("none"));

    // A longer name that begins with the prefix is taken too.
    auto t = spriteOf({"idle0000", "idle-alt0000", "idle0001"});
    t->animation->addByPrefix("idle", "idle");
    // The text after the prefix in idle-alt0000 does not start with a number, so it ties with
    // idle0000 at 0 and the atlas order decides between them.
    EXPECT_EQ(namesOf(*t, "idle"), (std::vector<std::string>{"idle0000", "idle-alt0000", "idle0001"}));
}

TEST_F(ControllerTest, AddByIndicesMatchesPaddedAndPlainNumbers) {
    auto s = spriteOf({"danceLeft0001", "danceLeft30", "danceLeft0030", "danceLeft0000", "danceLeft0002", "idle0003"});
    // By atlas position, 30 matches both 1 and 2 and takes 1, 0 takes 3, 1 takes 0 and 2 takes 4.
    // Nothing matches 7, so the clip holds [1,3,0,4,0].
    s->animation->addByIndices("left", "danceLeft", ints({30, 0, 1, 2, 7, 1}), "");
    EXPECT_EQ(namesOf(*s, "left"), (std::vector<std::string>{"danceLeft30", "danceLeft0000", "danceLeft0001",
                                                             "danceLeft0002", "danceLeft0001"}))
        << "the lowest position wins, a missing number is skipped, repeats repeat";

    auto t = spriteOf({"sing0.png", "sing1.png", "sing1.jpg"});
    t->animation->addByIndices("sing", "sing", ints({1, 0}), ".png");
    EXPECT_EQ(namesOf(*t, "sing"), (std::vector<std::string>{"sing1.png", "sing0.png"}));
    // There is no sing5.png, so the call selects nothing and must not replace the clip made just
    // above.
    t->animation->addByIndices("sing", "sing", ints({5}), ".png");
    EXPECT_EQ(namesOf(*t, "sing").size(), 2u) << "an empty selection keeps the older clip";
}

TEST_F(ControllerTest, StringIndicesAndNamesSelectExactNames) {
    auto s = spriteOf({"note0001", "note1", "noteA", "hold end"});
    // Here an index is text joined to the prefix as it stands: "1" finds only note1 and "0001"
    // only note0001, where a numeric index would match either spelling. "B" finds nothing and is
    // skipped.
    s->animation->addByStringIndices("n", "note", texts({"1", "0001", "A", "B"}), "");
    EXPECT_EQ(namesOf(*s, "n"), (std::vector<std::string>{"note1", "note0001", "noteA"}));
    s->animation->addByNames("h", texts({"hold end", "missing", "note1"}));
    EXPECT_EQ(namesOf(*s, "h"), (std::vector<std::string>{"hold end", "note1"}));
}

TEST_F(ControllerTest, AddKeepsValidIndicesWithoutTouchingTheCallersList) {
    auto s = pixietest::spriteWithFrames(6);
    // With six frames the highest index is 5, so 9 is dropped. Only the upper bound cuts: -1 stays
    // in the clip. Since something was dropped, the clip gets a list of its own and the caller's
    // keeps its four entries.
    auto list = ints({0, 5, 9, -1});
    s->animation->add("x", list);
    PxAnimation* x = s->animation->getByName("x");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->frames->toString(), "[0,5,-1]");
    EXPECT_EQ(list->length(), 4) << "the caller's list is untouched";
    s->animation->add("x", ints({9}));
    // This compares the clip object, not its contents: a replaced clip would be another object
    // even with equal frames.
    EXPECT_EQ(s->animation->getByName("x"), x) << "nothing valid: the older clip stays";

    // Nothing dropped: the clip keeps the caller's list, and clips share it.
    auto shared = ints({1, 2});
    s->animation->add("a", shared);
    EXPECT_EQ(s->animation->getByName("a")->frames, shared);
    // 40 is past the last frame and is dropped, while 3 goes into the very list the caller passed
    // in. Clips made from a pattern act differently: they take their own list before a change.
    s->animation->append("a", ints({3, 40}));
    EXPECT_EQ(shared->toString(), "[1,2,3]");
}

TEST_F(ControllerTest, PlayingSwitchesClipsAndMarksFlipChanges) {
    auto s = pixietest::spriteWithFrames(6);
    auto& c = *s->animation;
    // The last argument gives this clip a flip that "b" lacks, so that going from one to the other
    // changes how the sprite is drawn.
    c.add("a", ints({0, 1}), 30, true, true);
    c.add("b", ints({2, 3}));
    c.play("a");
    PxAnimation* a = c.get_curAnim();
    c.play("nope");
    EXPECT_EQ(c.get_curAnim(), a) << "an unknown name changes nothing";
    // Cleared first, so that only the coming switch can set it again.
    s->dirty = false;
    c.play("b");
    // The pointer still holds here because the controller keeps the clip under its name after the
    // switch.
    EXPECT_TRUE(a->finished) << "the old clip is stopped";
    EXPECT_TRUE(s->dirty) << "the flips changed";
    EXPECT_EQ(s->frame->name, "f2");
    // Playing no name drops the current clip. The getters must then answer without one: finished
    // is true, paused is false and there is no name.
    c.play(std::nullopt);
    EXPECT_EQ(c.get_curAnim(), nullptr);
    // Without a current clip.
    EXPECT_TRUE(c.get_finished());
    EXPECT_FALSE(c.get_paused());
    EXPECT_FALSE(c.get_name());
}

TEST_F(ControllerTest, FrameIndexWrapsByTheFrameCount) {
    auto s = pixietest::spriteWithFrames(5);
    auto& c = *s->animation;
    // 7 modulo 5 frames is 2. The remainder keeps its sign, so the -1 below stays -1 and only the
    // frame shown falls back to the first.
    EXPECT_EQ(c.set_frameIndex(7), 2);
    EXPECT_EQ(s->frame->name, "f2");
    EXPECT_EQ(c.set_frameIndex(-1), -1);
    EXPECT_EQ(s->frame->name, "f0") << "a negative index shows the first frame";

    auto bare = rt::make<PxSprite>();
    EXPECT_EQ(bare->animation->set_frameIndex(3), -1) << "no frames: the old index";

    c.set_frameName(std::string("f4"));
    EXPECT_EQ(c.frameIndex, 4);
    EXPECT_EQ(c.get_frameName(), "f4");
    // A name the atlas lacks leaves the index where the last successful call put it, at 4.
    c.set_frameName(std::string("nothing"));
    EXPECT_EQ(c.frameIndex, 4);
}

TEST_F(ControllerTest, TheFrameCallbackRunsBeforeTheFinishCallback) {
    auto s = pixietest::spriteWithFrames(5);
    auto& c = *s->animation;
    std::vector<std::string> events;
    // The position counts within the clip, while the index is the frame's place in the atlas: for
    // a clip of [4,2], position 0 shows index 4.
    c.callback = [&](std::optional<std::string> name, int32_t position, int32_t index) {
        events.push_back(name.value_or("-") + ":" + std::to_string(position) + ":" + std::to_string(index));
    };
    c.finishCallback = [&](std::string name) { events.push_back("end " + name); };
    // Four frames a second makes each 0.25 s update below one frame long, and without looping the
    // clip ends at position 1.
    c.add("a", ints({4, 2}), 4, false);
    c.play("a");
    c.update(0.25);
    c.update(0.25);
    c.update(0.25);
    // The last position is reported twice, the second time as the clip ends, and the finish
    // callback comes directly after that report.
    EXPECT_EQ(events, (std::vector<std::string>{"a:0:4", "a:1:2", "a:1:2", "end a"}));
    events.clear();
    c.play(std::nullopt);
    // Without a clip the callback still runs: it gets no name, and the frame index stands in for
    // the position too.
    c.set_frameIndex(3);
    EXPECT_EQ(events, std::vector<std::string>{"-:3:3"});
}

TEST_F(ControllerTest, RenamingAndRemovingTheCurrentClipLeaveAWorkingSprite) {
    auto s = pixietest::spriteWithFrames(4);
    PxG::cameras->reset();
    auto& c = *s->animation;
    c.add("a", ints({0, 1, 2}), 10);
    c.add("b", ints({3}));
    c.play("a");
    // With both names equal the entry leaves the map and the clip lives on only as the current
    // one. The update and draw that follow must work on a clip that no lookup can find.
    c.rename("a", "a");
    EXPECT_FALSE(c.exists("a")) << "renamed to its own name: out of the map";
    EXPECT_TRUE(c.get_curAnim()) << "but still current";
    s->update(0.5);
    s->draw();

    c.add("a", ints({0, 1}), 10);
    c.play("a");
    // Renaming moves the map entry and also changes the clip's own name, which is what get_name()
    // reports for the current clip.
    c.rename("a", "z");
    EXPECT_EQ(c.getByName("z")->name, "z");
    EXPECT_EQ(c.get_name(), "z");
    // Removing the clip that is playing must clear the current clip as well, or the update and
    // draw below would run on a clip the controller has given up.
    c.remove("z");
    EXPECT_FALSE(c.exists("z"));
    EXPECT_EQ(c.get_curAnim(), nullptr);
    s->update(0.5);
    s->draw();
    c.play("b");
    EXPECT_EQ(s->frame->name, "f3");
}

TEST_F(ControllerTest, AControllerOrClipKeptPastItsOwnerLetsGoOfIt) {
    // Scripts may keep the controller or a clip after the last handle on the
    // sprite went without a destroy: they must not reach the freed owner.
    rt::Ref<PxAnimationController> controller;
    // Both handles are declared outside the block so that they outlive the sprite made in it.
    rt::Ref<PxAnimation> clip;
    {
        auto s = pixietest::spriteWithFrames(4);
        controller = s->animation;
        controller->add("a", ints({0, 1}), 10);
        controller->play("a");
    }
    // The controller still has its clips but no sprite. Playing and setting an index must do
    // without one, and the frame count reads as 0.
    controller->play("a", true);
    controller->set_frameIndex(1);
    EXPECT_EQ(controller->get_frames(), 0);
    EXPECT_EQ(controller->get_frameName(), std::nullopt);
    clip = controller->getByName("a");
    // Now the clip loses its controller too and has to run with no parent.
    controller = nullptr;
    clip->set_curFrame(1);
    clip->play(true);
    // The forced play restarts the clip, taking it from position 1 back to 0.
    EXPECT_EQ(clip->curIndex, 0);
}

// A pattern's list is drawn on by many sprites' clips; whatever way one
// clip's frames change, the list and the other clips keep theirs.
TEST_F(ControllerTest, AClipOnASharedListTakesItsOwnBeforeAnyChange) {
    // Each case changes clip "a" of one sprite, directly or through a clip that shares its list.
    // The loop below then checks that clip against the expected text, and the pattern's list and a
    // second sprite's clip against [1,2].
    struct Case {
        const char* path;
        std::function<void(PxSprite&)> change;
        const char* after; // the changed clip's frames
    };
    const Case cases[] = {
        {"append", [](PxSprite& s) { s.animation->append("a", ints({3})); }, "[1,2,3]"},
        {"append by name",
         [](PxSprite& s) {
             // A script call takes another way in than the typed append above, and must part from
             // the shared list just the same.
             const rt::Dynamic args[] = {rt::Dynamic("a"), rt::Dynamic(ints({4}))};
             rt::callMethod(s.animation.get(), "append", args);
         },
         "[1,2,4]"},
        {"list read by name",
         [](PxSprite& s) {
             // Reading the list by name hands out something the caller can write to, with no later
             // call the clip could act on. So the clip must already have its own list when the
             // read returns.
             rt::Dynamic list = rt::getProperty(s.animation->getByName("a"), "frames");
             // A failed assertion leaves only this lambda; the checks in the loop still run for
             // the case.
             ASSERT_TRUE(list.isArray());
             list.asArray()->set(0, rt::Dynamic(5));
             list.asArray()->push(rt::Dynamic(0));
         },
         "[5,2,0]"},
        {"clone, then the clone appended to",
         [](PxSprite& s) {
             PxAnimation* a = s.animation->getByName("a");
             // A clone and its source hold one list between them, so the append to "b" shows in
             // "a" as well: [1,2] becomes [1,2,3]. What must stay apart is that list and the
             // pattern's.
             auto copy = rt::cast<PxAnimation>(a->clone(s.animation.get()));
             s.animation->_animations["b"] = copy;
             s.animation->append("b", ints({3}));
         },
         "[1,2,3]"},
        {"copied into another sprite, then appended to there",
         [](PxSprite& s) {
             auto other = pixietest::spriteWithFrames(6);
             // Copied clips share their lists with the source across sprites too, so appending in
             // the other sprite also changes "a" here, but not the pattern.
             other->animation->copyFrom(s.animation.get());
             other->animation->append("a", ints({3}));
         },
         "[1,2,3]"},
        {"unchanged after a new list written by name",
         [](PxSprite& s) {
             PxAnimation* a = s.animation->getByName("a");
             auto mine = ints({0});
             // A list written by name belongs to the clip from then on, so the append lands in
             // that same object, with no copy in between.
             rt::setProperty(a, "frames", rt::Dynamic(mine));
             ASSERT_EQ(a->frames, mine);
             s.animation->append("a", ints({1}));
             EXPECT_EQ(mine->toString(), "[0,1]") << "a list written is the clip's, not copied";
         },
         "[0,1]"},
    };
    for (const Case& c : cases) {
        // The list, the pattern and both sprites are made anew for each case, so a change that
        // leaks in one case cannot spoil the next.
        auto list = ints({1, 2});
        auto pattern = PxAnimation::pattern("a", list);
        auto one = pixietest::spriteWithFrames(6), two = pixietest::spriteWithFrames(6);
        one->animation->addPattern("a", pattern);
        two->animation->addPattern("a", pattern);
        // Compares the list objects themselves: reaching the clip makes it, but must not copy its
        // frames.
        EXPECT_EQ(one->animation->getByName("a")->frames, list) << c.path << ": no copy until a change";
        c.change(*one);
        EXPECT_EQ(one->animation->getByName("a")->frames->toString(), c.after) << c.path;
        EXPECT_EQ(list->toString(), "[1,2]") << c.path;
        EXPECT_EQ(two->animation->getByName("a")->frames->toString(), "[1,2]") << c.path;
    }

    // An index the sprite has no frame for is cut from a copy of its own.
    auto list = ints({1, 7});
    auto small = pixietest::spriteWithFrames(6);
    small->animation->addPattern("a", PxAnimation::pattern("a", list));
    EXPECT_EQ(small->animation->getByName("a")->frames->toString(), "[1]");
    EXPECT_EQ(list->toString(), "[1,7]");
}

// Clips given as patterns are listed at once and made, for their own
// controller, when first reached by any path; the pattern itself is never
// handed out.
TEST_F(ControllerTest, ClipsFromAPatternAreMadeForTheirSpriteWhenFirstReached) {
    auto list = ints({1, 2});
    // The pattern is kept in a handle so that the clip made from it can be told apart from it
    // below.
    auto slow = PxAnimation::pattern("b", ints({3}), 12, false);
    auto s = pixietest::spriteWithFrames(6);
    PxAnimationController& c = *s->animation;
    c.addPattern("a", PxAnimation::pattern("a", list));
    c.addPattern("b", slow);
    c.addPattern("c", PxAnimation::pattern("c", list));
    // Listing names and asking exists() must already count clips that have not been made yet.
    EXPECT_EQ(c.getNameList(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(rt::callMethod(&c, "getNameList").toString(), "[a,b,c]");
    EXPECT_TRUE(c.exists("b"));

    c.play("b");
    PxAnimation* b = c.get_curAnim();
    ASSERT_TRUE(b);
    EXPECT_NE(b, slow.get());
    EXPECT_FALSE(b->isPattern());
    EXPECT_EQ(b->parent, &c);
    EXPECT_EQ(b->name, "b");
    EXPECT_EQ(b->frameRate, 12);
    EXPECT_FALSE(b->looped);
    EXPECT_EQ(s->animation->frameIndex, 3);
    // A second lookup must give the same object, since the current clip would otherwise differ
    // from the one found by name.
    EXPECT_EQ(c.getByName("b"), b) << "made once";

    // Every clip reached by a listing is a made one of this controller.
    for (const auto& anim : c.getAnimationList()) {
        EXPECT_FALSE(anim->isPattern()) << anim->name;
        EXPECT_EQ(anim->parent, &c) << anim->name;
    }
    auto other = pixietest::spriteWithFrames(6);
    other->animation->addPattern("a", PxAnimation::pattern("a", list));
    // Reading the map by name exposes all entries at once, so what it holds must be made clips
    // with this controller as parent, never the patterns.
    const rt::Dynamic byName = rt::getProperty(other->animation.get(), "_animations");
    ASSERT_TRUE(byName.isMap());
    auto* a = dynamic_cast<PxAnimation*>(byName.asMap()->get(rt::Dynamic("a")).asObject());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->parent, other->animation.get());
    EXPECT_NE(a, c.getByName("a"));

    // Replaced, renamed, removed and copied like any clip.
    c.addPattern("x", PxAnimation::pattern("x", list));
    c.add("x", ints({0}));
    EXPECT_EQ(c.getByName("x")->frames->toString(), "[0]");
    c.addPattern("y", PxAnimation::pattern("y", list));
    // Renamed before it was ever reached: the clip made later must carry the new name, not the one
    // its pattern was given.
    c.rename("y", "z");
    ASSERT_TRUE(c.getByName("z"));
    EXPECT_EQ(c.getByName("z")->name, "z");
    EXPECT_FALSE(c.exists("y"));
    c.addPattern("w", PxAnimation::pattern("w", list));
    c.remove("w");
    EXPECT_FALSE(c.exists("w"));
    auto copy = pixietest::spriteWithFrames(6);
    copy->animation->addPattern("q", PxAnimation::pattern("q", list));
    copy->animation->copyFrom(&c);
    // Copying replaces the whole table, including a pattern entry that was never reached.
    EXPECT_FALSE(copy->animation->exists("q"));
    ASSERT_TRUE(copy->animation->getByName("c"));
    EXPECT_EQ(copy->animation->getByName("c")->parent, copy->animation.get());

    // Frames swapped with the clips kept: a pattern still makes its clip
    // for this controller.
    auto kept = pixietest::spriteWithFrames(6);
    kept->animation->addPattern("a", PxAnimation::pattern("a", list));
    kept->setFrames(pixietest::spriteWithFrames(6)->frames, true);
    ASSERT_TRUE(kept->animation->getByName("a"));
    EXPECT_EQ(kept->animation->getByName("a")->parent, kept->animation.get());
}

// A set of patterns lands as one addPattern each, in order: into an empty
// table, over clips already there, and on a sprite too small for a list.
TEST_F(ControllerTest, APatternSetIsAddedAsOneAddPatternEach) {
    PxClipPatterns set;
    set.add("a", PxAnimation::pattern("a", ints({0})));
    set.add("b", PxAnimation::pattern("b", ints({1, 4})));
    set.add("none", PxAnimation::pattern("none", ints({})));
    // The second "a" replaces the first but keeps its place, so the names run a, b and the frames
    // are [2]. "none" has no frames and so leaves no clip.
    set.add("a", PxAnimation::pattern("a", ints({2})));
    const auto framesOf = [](PxSprite& s, const char* name) { return s.animation->getByName(name)->frames->toString(); };

    auto fresh = pixietest::spriteWithFrames(6);
    fresh->animation->addPatterns(set);
    EXPECT_EQ(fresh->animation->getNameList(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(framesOf(*fresh, "a"), "[2]");
    EXPECT_EQ(framesOf(*fresh, "b"), "[1,4]");

    auto busy = pixietest::spriteWithFrames(6);
    busy->animation->add("b", ints({5}));
    busy->animation->add("z", ints({5}));
    busy->animation->addPatterns(set);
    // "b" was there already and is replaced where it stands, while "a" is new and goes to the end.
    EXPECT_EQ(busy->animation->getNameList(), (std::vector<std::string>{"b", "z", "a"}));
    EXPECT_EQ(framesOf(*busy, "b"), "[1,4]");

    auto small = pixietest::spriteWithFrames(3);
    small->animation->addPatterns(set);
    EXPECT_EQ(framesOf(*small, "a"), "[2]");
    // Three frames allow indices 0 to 2, so [1,4] is cut to [1] while [2] fits whole.
    EXPECT_EQ(framesOf(*small, "b"), "[1]");
}

// Sprites given one pattern set hold it together; whatever one of them
// changes, by any path, leaves the other's names, clips and frames as they
// were, and the clip it was playing plays on.
TEST_F(ControllerTest, SpritesSharingAPatternSetChangeOnlyTheirOwnClips) {
    // The names are what the changed sprite must list afterwards, in order. A replaced clip keeps
    // its place; a renamed one moves to the end.
    struct Case {
        const char* change;
        std::function<void(PxAnimationController&)> apply;
        std::vector<std::string> names;
    };
    const std::vector<std::string> abc{"a", "b", "c"};
    const std::vector<Case> cases{
        {"a clip added", [](PxAnimationController& c) { c.add("d", ints({5})); }, {"a", "b", "c", "d"}},
        {"a clip replaced", [](PxAnimationController& c) { c.add("b", ints({0})); }, abc},
        {"a clip removed", [](PxAnimationController& c) { c.remove("b"); }, {"a", "c"}},
        {"a clip renamed", [](PxAnimationController& c) { c.rename("b", "z"); }, {"a", "c", "z"}},
        {"a pattern put over one", [](PxAnimationController& c) { c.addPattern("c", PxAnimation::pattern("c", ints({4}))); }, abc},
        {"frames appended", [](PxAnimationController& c) { c.append("b", ints({3})); }, abc},
        {"fields written by name",
         [](PxAnimationController& c) {
             // These fields are written on the clip itself, so the other sprite's "b" must still
             // show 30 frames a second, looping and no flip.
             rt::setProperty(c.getByName("b"), "frameRate", rt::Dynamic(2));
             rt::setProperty(c.getByName("b"), "looped", rt::Dynamic(false));
             rt::setProperty(c.getByName("b"), "flipX", rt::Dynamic(true));
         },
         abc},
        {"every clip listed", [](PxAnimationController& c) { rt::getProperty(&c, "_animations"); }, abc},
        {"every clip played", [](PxAnimationController& c) { for (const char* n : {"b", "c", "a"}) c.play(n); }, abc},
    };
    for (const Case& k : cases) {
        PxClipPatterns set;
        set.add("a", PxAnimation::pattern("a", ints({0, 1, 2}), 10));
        set.add("b", PxAnimation::pattern("b", ints({1, 2})));
        set.add("c", PxAnimation::pattern("c", ints({3})));
        auto one = pixietest::spriteWithFrames(6), two = pixietest::spriteWithFrames(6);
        one->animation->addPatterns(set);
        two->animation->addPatterns(set);
        one->animation->play("a");
        two->animation->play("b");
        PxAnimation* playing = one->animation->get_curAnim();
        // At 10 frames a second, 0.15 s moves one step to index 1 and leaves 0.05 s over. The 0.1
        // s after the change brings that to 0.15 s, enough for the step to index 2. A clip
        // restarted or swapped by the change would not arrive there.
        one->update(0.15);
        k.apply(*one->animation);

        EXPECT_EQ(one->animation->getNameList(), k.names) << k.change;
        // The case that plays every clip is left out because it changes the current clip on
        // purpose. Making a std::string compares the text and not the pointers.
        if (k.change != std::string("every clip played")) {
            EXPECT_EQ(one->animation->get_curAnim(), playing) << k.change;
            one->update(0.1);
            EXPECT_EQ(one->animation->frameIndex, 2) << k.change << ": the current clip plays on";
        }
        PxAnimationController& other = *two->animation;
        // This sprite has already played "b", and so has a clip of its own, yet it must still hold
        // the shared set. Checked before the lookups below make more clips.
        EXPECT_TRUE(other._animations.holdsSharedSet()) << k.change;
        EXPECT_EQ(other.getNameList(), abc) << k.change;
        PxAnimation* b = other.getByName("b");
        ASSERT_TRUE(b) << k.change;
        EXPECT_EQ(b->frames->toString(), "[1,2]") << k.change;
        EXPECT_EQ(b->frameRate, 30) << k.change;
        EXPECT_TRUE(b->looped && !b->flipX) << k.change;
        EXPECT_EQ(other.getByName("c")->frames->toString(), "[3]") << k.change;
        EXPECT_EQ(other.getByName("a")->parent, &other) << k.change;
        EXPECT_NE(other.getByName("a"), one->animation->getByName("a")) << k.change;
    }
}

// Clips made from one shared set are each their sprite's: each plays,
// pauses and reports to its own callbacks, a set grown after it was given
// leaves the sprites holding it as they were, and the sprites (and a clip
// a script kept) may go in either order.
TEST_F(ControllerTest, ClipsOfASharedSetPlayAndGoIndependently) {
    PxClipPatterns set;
    set.add("spin", PxAnimation::pattern("spin", ints({0, 1, 2, 3}), 10));
    set.add("once", PxAnimation::pattern("once", ints({4, 5}), 10, false));
    auto one = pixietest::spriteWithFrames(6), two = pixietest::spriteWithFrames(6);
    one->animation->addPatterns(set);
    two->animation->addPatterns(set);
    // The two sprites above keep the set as it was when they got it; only a sprite given the set
    // after this sees "late".
    set.add("late", PxAnimation::pattern("late", ints({0})));
    EXPECT_FALSE(one->animation->exists("late"));
    auto third = pixietest::spriteWithFrames(6);
    third->animation->addPatterns(set);
    EXPECT_TRUE(third->animation->exists("late"));

    std::vector<std::string> heard;
    one->animation->finishCallback = [&](std::string name) { heard.push_back("one " + name); };
    two->animation->finishCallback = [&](std::string name) { heard.push_back("two " + name); };
    one->animation->play("spin");
    two->animation->play("spin");
    // Only this sprite is updated, so only its clip moves: 0.15 s at 10 frames a second is one
    // step, and the other stays on 0.
    two->update(0.15);
    EXPECT_EQ(one->animation->frameIndex, 0);
    EXPECT_EQ(two->animation->frameIndex, 1);
    one->animation->pause();
    two->update(0.1);
    EXPECT_TRUE(one->animation->get_paused());
    EXPECT_FALSE(two->animation->get_paused());
    one->animation->play("once");
    // Two frames at 10 a second last 0.2 s, so 0.25 s runs past the end. The finish also shows
    // that playing a new clip lifts the pause.
    one->update(0.25);
    EXPECT_EQ(heard, (std::vector<std::string>{"one once"}));
    EXPECT_EQ(two->animation->get_name(), "spin");

    for (bool firstGoesFirst : {true, false}) {
        auto a = pixietest::spriteWithFrames(6), b = pixietest::spriteWithFrames(6);
        a->animation->addPatterns(set);
        b->animation->addPatterns(set);
        a->animation->play("spin");
        b->animation->play("spin");
        // The clip always comes from the first sprite, whichever goes first, and this handle keeps
        // it alive after both are gone.
        rt::Ref<PxAnimation> kept = a->animation->getByName("spin");
        // References to the handles, so that clearing one releases the sprite itself and not just
        // a copy of its handle.
        rt::Ref<PxSprite>& gone = firstGoesFirst ? a : b;
        rt::Ref<PxSprite>& left = firstGoesFirst ? b : a;
        gone->destroy();
        gone = nullptr;
        left->update(0.15);
        EXPECT_EQ(left->animation->frameIndex, 1) << firstGoesFirst;
        left->destroy();
        left = nullptr;
        // A clip kept after its sprite is destroyed must have let go of its controller, in either
        // order.
        EXPECT_EQ(kept->parent, nullptr) << firstGoesFirst;
    }
    auto after = pixietest::spriteWithFrames(6);
    // The set must still serve new sprites after those that shared it are gone.
    after->animation->addPatterns(set);
    after->animation->play("once");
    EXPECT_EQ(after->animation->frameIndex, 4);
}

TEST_F(ControllerTest, CopyFromSharesListsAndShowsTheOtherFrameUntilTheNextStep) {
    auto a = pixietest::spriteWithFrames(10);
    a->animation->add("idle", ints({0, 1, 2}), 4);
    a->animation->add("sing", ints({5, 6}), 4);
    a->animation->play("idle");
    // Sets the shown frame apart from the clip: "idle" is still current, but 7 is not one of its
    // frames. The copy must carry over both.
    a->animation->set_frameIndex(7);
    auto b = pixietest::spriteWithFrames(10);
    b->animation->add("old", ints({1}));
    b->animation->copyFrom(a->animation.get());
    EXPECT_FALSE(b->animation->exists("old"));
    EXPECT_EQ(b->animation->getByName("sing")->frames, a->animation->getByName("sing")->frames);
    EXPECT_EQ(b->animation->get_name(), "idle");
    EXPECT_EQ(b->animation->frameIndex, 7);
    b->update(0.25);
    b->update(0.25);
    // Two updates, each exactly one frame long at 4 frames a second, take the clip from position 0
    // to 1, not to 2. The copied index 7 is gone once the clip steps.
    EXPECT_EQ(b->animation->frameIndex, 1);

    // A sprite cloned from another plays the same clips.
    auto c = a->clone();
    EXPECT_EQ(c->frames, a->frames);
    EXPECT_EQ(c->animation->get_name(), "idle");
}

TEST_F(ControllerTest, ScriptsReachTheControllerByName) {
    auto s = pixietest::spriteWithFrames(6);
    // Held as a plain object, so that everything below has to go through lookup by name.
    rt::Ref<rt::Object> c = s->animation;
    const rt::Dynamic build[] = {rt::Dynamic("run"), rt::Dynamic("f")};
    rt::callMethod(c.get(), "addByPrefix", build);
    // Passes only the first of the two arguments, the clip name.
    rt::callMethod(c.get(), "play", rt::Args(build, 1));
    EXPECT_EQ(rt::getProperty(c.get(), "name").toString(), "run");
    EXPECT_EQ(rt::getProperty(c.get(), "curAnim").asObject(), s->animation->get_curAnim());
    // Writing by name goes through the setter, so the index wraps: 8 modulo 6 is 2.
    rt::setProperty(c.get(), "frameIndex", rt::Dynamic(8));
    EXPECT_EQ(s->animation->frameIndex, 2);
    // Setting finished jumps to the clip's last frame, index 5 of six.
    rt::setProperty(c.get(), "finished", rt::Dynamic(true));
    EXPECT_EQ(s->animation->frameIndex, 5);
    auto names = rt::callMethod(c.get(), "getNameList");
    EXPECT_EQ(names.toString(), "[run]");
}

TEST_F(ControllerTest, ASpriteStepsItsClipHoweverTheClipOrControllerIsSet) {
    auto s = pixietest::spriteWithFrames(4);
    s->animation->add("spin", ints({0, 1, 2, 3}), 10);
    // At 10 frames a second, 0.15 s plus any time left over makes one or two steps. That is fewer
    // than the four frames of the clip, so a running clip cannot come back to the same index and
    // look still.
    auto stepped = [&] {
        const int before = s->animation->frameIndex;
        s->update(0.15);
        return s->animation->frameIndex != before;
    };
    EXPECT_FALSE(stepped()) << "no clip yet";
    s->animation->play("spin");
    EXPECT_TRUE(stepped());
    s->animation->stop();
    s->animation->play(std::nullopt);
    EXPECT_FALSE(stepped());

    // Written by name, past the controller's own operations.
    rt::Ref<rt::Object> c = s->animation;
    rt::Dynamic clip(rt::Ref<rt::Object>(s->animation->getByName("spin")));
    // Writes the field directly, without play(). The sprite must find the clip at its next update,
    // so stepping cannot depend on the controller's play() having been called.
    ASSERT_TRUE(rt::setField(c.get(), "_curAnim", clip));
    s->animation->get_curAnim()->play(true);
    EXPECT_TRUE(stepped());
    // An empty value clears the current clip just as directly, and stepping must stop with it.
    ASSERT_TRUE(rt::setField(c.get(), "_curAnim", rt::Dynamic()));
    EXPECT_FALSE(stepped());

    // Another sprite's controller, set by name, is stepped by this sprite.
    auto other = pixietest::spriteWithFrames(4);
    other->animation->add("spin", ints({0, 1, 2, 3}), 10);
    other->animation->play("spin");
    // The other sprite is never updated here, so any movement of its controller's index comes from
    // this sprite's update.
    ASSERT_TRUE(rt::setField(s.get(), "animation", rt::Dynamic(rt::Ref<rt::Object>(other->animation))));
    const int before = other->animation->frameIndex;
    s->update(0.15);
    EXPECT_NE(other->animation->frameIndex, before);
}

} // namespace
