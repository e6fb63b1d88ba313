#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxGroup.h"
#include "pixie/math/PxRandom.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// Reads a group's parallel lists: its record of plain members and the
// addresses each member named for its next step.
struct PxTypedGroupInspector {
    static const std::vector<rt::Ref<PxBasic>>& idle(const PxTypedGroupBase& g) { return g._idle; }
    static const std::vector<const void*>& links(const PxTypedGroupBase& g) { return g._aheadLinks; }
    static constexpr size_t kSlots = PxTypedGroupBase::kAheadSlots;
};

namespace pxtypedgrouptest {

using rt::Dynamic;

namespace {

// Shared record of what members did, in order.
std::vector<std::string>* gLog = nullptr;
void note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

class Probe : public PxBasic {
    PX_CLASS(Probe, PxBasic)
public:
    Probe() = default;
    explicit Probe(std::string name) : name(std::move(name)) {}
    std::string name;
    double y = 0;
    int updates = 0, draws = 0, destroys = 0, revives = 0;
    std::function<void()> onUpdate, onDraw;
    void update(double) override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void draw() override {
        ++draws;
        note("draw " + name);
        if (onDraw) onDraw();
    }
    void destroy() override {
        ++destroys;
        note("destroy " + name);
        PxBasic::destroy();
    }
    void revive() override {
        ++revives;
        PxBasic::revive();
    }
};

class SubProbe : public Probe {
    PX_CLASS(SubProbe, Probe)
public:
    using Probe::Probe;
};

class Other : public PxBasic {
    PX_CLASS(Other, PxBasic)
};

// Stands for a sprite group: kind 4, members in its field `group`.
class FakeSpriteGroup : public PxBasic {
    PX_CLASS(FakeSpriteGroup, PxBasic)
public:
    FakeSpriteGroup() { pixieType = TYPE_SPRITEGROUP; }
    rt::Ref<PxTypedGroupBase> group = rt::make<PxGroup>();
};

// Counts its steps and draws in shared counters. No fields of its own: it
// has a plain PxBasic's size, so the allocator gives it a freed one's place.
int gSameSizeSteps = 0, gSameSizeDraws = 0;
class SameSize : public PxBasic {
    PX_CLASS(SameSize, PxBasic)
public:
    void update(double) override { ++gSameSizeSteps; }
    void draw() override { ++gSameSizeDraws; }
};

// Names two addresses of its own for its next step, as a sprite names its
// clip: the group's copy of them tells which member a slot's entry came from.
class Linker : public PxBasic {
    PX_CLASS(Linker, PxBasic)
public:
    Linker() {
        names[0] = &names[0];
        names[1] = &names[1];
        _aheadAt = static_cast<uint8_t>((reinterpret_cast<char*>(&names[0]) - reinterpret_cast<char*>(this)) / 8);
        _aheadCount = 2;
    }
    void update(double) override {}
    const void* names[2];
};

// Names as many addresses of its own as a group keeps for a slot (as a
// sprite with a clip does), or fewer once told to.
class FullLinker : public PxBasic {
    PX_CLASS(FullLinker, PxBasic)
public:
    static constexpr size_t kNames = PxTypedGroupInspector::kSlots;
    FullLinker() {
        for (auto& n : names) n = &n;
        _aheadAt = static_cast<uint8_t>((reinterpret_cast<char*>(&names[0]) - reinterpret_cast<char*>(this)) / 8);
        _aheadCount = static_cast<uint8_t>(kNames);
    }
    void update(double) override {
        ++steps;
        if (onUpdate) onUpdate();
    }
    const void* names[kNames];
    int steps = 0;
    std::function<void()> onUpdate;
};

// Counts its steps and draws; its frame parts are whatever a test writes.
class Parted : public PxBasic {
    PX_CLASS(Parted, PxBasic)
public:
    int steps = 0, draws = 0;
    void update(double) override { ++steps; }
    void draw() override { ++draws; }
};

// Takes itself out of its group in its step or draw; its end runs code.
class Leaver : public PxBasic {
    PX_CLASS(Leaver, PxBasic)
public:
    PxTypedGroupBase* from = nullptr;
    std::function<void()> atEnd;
    ~Leaver() override {
        if (atEnd) atEnd();
    }
    void update(double) override { from->remove(this); }
    void draw() override { from->remove(this); }
};

} // namespace

PX_REGISTER(Leaver, "test.group.Leaver") {}
PX_REGISTER(FullLinker, "test.group.FullLinker") {}
PX_REGISTER(Parted, "test.group.Parted") {}
PX_REGISTER(Linker, "test.group.Linker") {}
PX_REGISTER(SameSize, "test.group.SameSize") {}
PX_REGISTER(Probe, "test.group.Probe") { r.field("y", &Probe::y); }
PX_REGISTER(SubProbe, "test.group.SubProbe") {}
PX_REGISTER(Other, "test.group.Other") {}
PX_REGISTER(FakeSpriteGroup, "test.group.FakeSpriteGroup") { r.field("group", &FakeSpriteGroup::group); }

namespace {

struct GroupFixture : ::testing::Test {
    std::vector<std::string> log;
    rt::Ref<PxTypedGroup<Probe>> group = rt::make<PxTypedGroup<Probe>>();

    void SetUp() override { gLog = &log; }
    void TearDown() override {
        gLog = nullptr;
        PxCamera::_defaultCameras = nullptr;
    }

    rt::Ref<Probe> probe(const std::string& name) { return rt::make<Probe>(name); }
    std::vector<rt::Ref<Probe>> fill(PxTypedGroup<Probe>& g, int n, const std::string& prefix = "m") {
        std::vector<rt::Ref<Probe>> out;
        for (int i = 0; i < n; ++i) out.push_back(g.add(probe(prefix + std::to_string(i))));
        return out;
    }
    // Slot contents by name, "-" for a hole.
    std::string slots(PxTypedGroupBase& g) {
        std::string s;
        for (const auto& m : g.members->items) s += (s.empty() ? "" : ",") + (m ? static_cast<Probe*>(m.get())->name : "-");
        return s;
    }
    void listen(PxTypedGroup<Probe>& g) {
        g.memberAdded().add([this](Probe* p) { log.push_back("added " + (p ? p->name : "null")); });
        g.memberRemoved().add([this](Probe* p) { log.push_back("removed " + p->name); });
    }
};

} // namespace

TEST_F(GroupFixture, AddRefusesNullAndDuplicatesAndAnnouncesNewMembers) {
    listen(*group);
    EXPECT_EQ(group->add(static_cast<Probe*>(nullptr)), nullptr);
    auto a = group->add(probe("a"));
    EXPECT_EQ(group->add(a.get()), a.get());
    EXPECT_EQ(group->length, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"added a"}));
    EXPECT_EQ(group->pixieType, PxBasic::TYPE_GROUP);
}

TEST_F(GroupFixture, RemoveWithoutSpliceLeavesAHoleTheNextAddFills) {
    auto m = fill(*group, 3);
    listen(*group);
    rt::Ref<Probe> removed = group->remove(m[1].get());
    EXPECT_EQ(removed, m[1]);
    EXPECT_EQ(slots(*group), "m0,-,m2");
    EXPECT_EQ(group->length, 3);
    EXPECT_EQ(group->getFirstNull(), 1);
    EXPECT_EQ(m[1]->destroys, 0); // removing never destroys
    group->add(probe("b"));
    EXPECT_EQ(slots(*group), "m0,b,m2");
    EXPECT_EQ(group->length, 3);
    EXPECT_EQ(group->remove(m[1].get()), nullptr); // no longer a member
    EXPECT_EQ(log, (std::vector<std::string>{"removed m1", "added b"}));
}

TEST_F(GroupFixture, RemoveWithSpliceShiftsLaterMembers) {
    auto m = fill(*group, 3);
    group->remove(m[0].get(), true);
    EXPECT_EQ(slots(*group), "m1,m2");
    EXPECT_EQ(group->length, 2);
}

// The group looks through its list for a member in blocks of slots: a
// member at any slot of any block, or of the short run after the last
// whole block, is found there, the first slot when it holds two (a script
// can write the list), and nothing is found past the end.
TEST_F(GroupFixture, AMemberIsFoundAtWhicheverSlotItHolds) {
    // Short lists, and lists about one and two blocks of sixteen long.
    for (int size : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 31, 32, 33, 40}) {
        for (int at = 0; at < size; ++at) {
            auto g = rt::make<PxTypedGroup<Probe>>();
            auto m = fill(*g, size);
            const std::string where = std::to_string(at) + " of " + std::to_string(size);
            // Held twice: the later slot too, where there is one.
            if (at + 2 < size) g->members->items[static_cast<size_t>(at + 2)] = m[static_cast<size_t>(at)];
            EXPECT_EQ(g->add(m[static_cast<size_t>(at)].get()), m[static_cast<size_t>(at)].get()) << where;
            EXPECT_EQ(g->length, size) << where << ": already a member";
            EXPECT_EQ(g->remove(m[static_cast<size_t>(at)].get(), true), m[static_cast<size_t>(at)]) << where;
            ASSERT_EQ(g->members->items.size(), static_cast<size_t>(size - 1)) << where;
            for (int k = 0; k < size - 1; ++k) {
                const int was = k < at ? k : k + 1;
                const rt::Ref<Probe> expected = was == at + 2 ? m[static_cast<size_t>(at)] : m[static_cast<size_t>(was)];
                EXPECT_EQ(g->members->items[static_cast<size_t>(k)].get(), expected.get()) << where << ", slot " << k;
            }
        }
        // One that was never added is found nowhere, wherever the list ends.
        auto g = rt::make<PxTypedGroup<Probe>>();
        fill(*g, size);
        auto stranger = probe("stranger");
        EXPECT_EQ(g->remove(stranger.get(), true), nullptr) << size;
        g->insert(0, stranger.get());
        EXPECT_EQ(g->length, size + 1) << size;
        EXPECT_EQ(g->members->items.front().get(), stranger.get()) << size;
    }
}

TEST_F(GroupFixture, FullBoundedGroupReturnsTheObjectAddsNothingAndSignalsNothing) {
    group->set_maxSize(2);
    fill(*group, 2);
    listen(*group);
    auto c = probe("c");
    EXPECT_EQ(group->add(c.get()), c.get());
    EXPECT_EQ(group->insert(0, c.get()), c.get());
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(group->members->indexOf(c.get()), -1);
    EXPECT_TRUE(log.empty());
}

TEST_F(GroupFixture, InsertFillsAHoleAtThePositionOrShifts) {
    auto m = fill(*group, 3);
    group->remove(m[1].get());
    auto x = group->insert(1, probe("x"));
    EXPECT_EQ(slots(*group), "m0,x,m2");
    EXPECT_EQ(group->length, 3);
    auto y = group->insert(1, probe("y"));
    auto z = group->insert(0, probe("z"));
    auto w = group->insert(99, probe("w"));
    auto v = group->insert(-1, probe("v")); // from the end, as a list insert
    EXPECT_EQ(slots(*group), "z,m0,y,x,m2,v,w");
    EXPECT_EQ(group->length, 7);
    EXPECT_EQ(group->insert(2, static_cast<Probe*>(nullptr)), nullptr);
    EXPECT_EQ(group->insert(4, x.get()), x.get()); // already a member: unchanged
    EXPECT_EQ(group->length, 7);
}

// Putting many members in at the front at once leaves the group exactly as
// inserting them at 0 one after another does.
TEST_F(GroupFixture, InsertAllAtFrontMatchesOneInsertAtATime) {
    auto a = probe("a"), b = probe("b"), c = probe("c"), d = probe("d");
    auto m0 = probe("m0"), m1 = probe("m1");
    auto other = rt::make<Other>();
    struct Case {
        const char* name;
        std::vector<Probe*> start; // null for a hole
        int32_t maxSize;
        std::vector<PxBasic*> batch;
    };
    const std::vector<Case> cases = {
        {"into an empty group", {}, 0, {a.get(), b.get(), c.get()}},
        {"before members", {m0.get(), m1.get()}, 0, {a.get(), b.get()}},
        {"a hole in front is filled by the first", {nullptr, m0.get()}, 0, {a.get(), b.get(), c.get()}},
        {"members already in stay put", {m0.get(), a.get()}, 0, {a.get(), b.get(), m0.get(), c.get()}},
        {"repeats, nulls and other classes are passed over", {m0.get()}, 0,
         {a.get(), nullptr, a.get(), other.get(), b.get()}},
        {"a bounded group fills up", {m0.get()}, 3, {a.get(), b.get(), c.get(), d.get()}},
        {"a full group takes a member into its front hole", {nullptr, m0.get()}, 2, {a.get(), b.get()}},
        {"members deep in a long list and repeats of them stay put", {m0.get(), c.get(), nullptr, b.get()},
         0, {d.get(), b.get(), a.get(), c.get(), d.get(), b.get(), m1.get()}},
        {"a batch wholly in the group adds nothing", {m0.get(), a.get(), b.get()}, 0, {b.get(), a.get(), b.get()}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto make = [&] {
            auto g = rt::make<PxTypedGroup<Probe>>();
            for (Probe* p : k.start) g->add(p ? p : m1.get());
            for (size_t i = 0; i < k.start.size(); ++i)
                if (!k.start[i]) g->remove(g->member(static_cast<int32_t>(i)));
            g->set_maxSize(k.maxSize);
            return g;
        };
        auto oneByOne = make();
        auto atOnce = make();
        std::vector<std::string> oneByOneAdded, atOnceAdded;
        oneByOne->memberAdded().add([&](Probe* p) { oneByOneAdded.push_back(p->name); });
        atOnce->memberAdded().add([&](Probe* p) { atOnceAdded.push_back(p->name); });
        for (PxBasic* p : k.batch) oneByOne->PxTypedGroupBase::insert(0, p);
        atOnce->insertAllAtFront(k.batch);
        EXPECT_EQ(slots(*atOnce), slots(*oneByOne));
        EXPECT_EQ(atOnce->length, oneByOne->length);
        EXPECT_EQ(atOnceAdded, oneByOneAdded);
    }
}

TEST_F(GroupFixture, ReplaceAnnouncesRemovalThenAddition) {
    auto m = fill(*group, 2);
    listen(*group);
    auto n = probe("n");
    EXPECT_EQ(group->replace(m[0].get(), n.get()), n);
    EXPECT_EQ(slots(*group), "n,m1");
    EXPECT_EQ(log, (std::vector<std::string>{"removed m0", "added n"}));
    EXPECT_EQ(group->replace(m[0].get(), n.get()), nullptr);
}

TEST_F(GroupFixture, MemberAppendedDuringUpdateIsUpdatedInTheSamePass) {
    auto m = fill(*group, 2);
    rt::Ref<Probe> late = probe("late");
    m[0]->onUpdate = [&] { group->add(late.get()); };
    group->update(1 / 60.0);
    EXPECT_EQ(late->updates, 1);
    EXPECT_EQ(m[1]->updates, 1);
}

TEST_F(GroupFixture, MemberRemovingItselfDuringUpdateIsSafe) {
    auto m = fill(*group, 3);
    Probe* raw = m[1].get();
    raw->onUpdate = [&, raw] { group->remove(raw, true); };
    m[1] = nullptr; // the group holds the only handle
    group->update(0.1);
    EXPECT_EQ(slots(*group), "m0,m2");
    EXPECT_EQ(m[2]->updates, 0); // spliced forward past the cursor: skipped this pass
}

TEST_F(GroupFixture, UpdateAndDrawFollowTheLifeFlags) {
    auto m = fill(*group, 4);
    m[0]->active = false;
    m[1]->visible = false;
    m[2]->kill();
    m[3]->alive = false; // alive alone does not matter
    group->update(0.1);
    group->draw();
    EXPECT_EQ(m[0]->updates, 0);
    EXPECT_EQ(m[0]->draws, 1);
    EXPECT_EQ(m[1]->updates, 1);
    EXPECT_EQ(m[1]->draws, 0);
    EXPECT_EQ(m[2]->updates + m[2]->draws, 0);
    EXPECT_EQ(m[3]->updates, 1);
    EXPECT_EQ(m[3]->draws, 1);
}

TEST_F(GroupFixture, DrawLendsTheGroupsCamerasToItsMembers) {
    auto defaults = rt::make<PxCameraList>();
    defaults->push(rt::make<PxCamera>());
    PxCamera::_defaultCameras = defaults;
    auto own = rt::make<PxCameraList>();
    own->push(rt::make<PxCamera>());
    group->set_cameras(own);

    struct Looker : Probe {
        rt::Ref<PxCamera> seen;
        void draw() override { seen = get_camera(); }
    };
    auto looker = rt::make<Looker>();
    group->add(looker.get());
    group->draw();
    EXPECT_EQ(looker->seen, own->items[0]);
    EXPECT_EQ(PxCamera::_defaultCameras, defaults); // put back
}

TEST_F(GroupFixture, FullBoundedGroupOfThreeRecyclesSlotsRoundRobin) {
    group->set_maxSize(3);
    auto m = fill(*group, 3);
    std::vector<Probe*> got;
    for (int i = 0; i < 5; ++i) got.push_back(group->recycle().get());
    EXPECT_EQ(got, (std::vector<Probe*>{m[0].get(), m[1].get(), m[2].get(), m[0].get(), m[1].get()}));
    EXPECT_EQ(m[0]->revives, 2);
    EXPECT_EQ(m[2]->revives, 1);
    EXPECT_EQ(group->_marker, 2);
}

TEST_F(GroupFixture, BoundedGroupBelowItsSizeCreatesMembers) {
    group->set_maxSize(2);
    auto made = group->recycle(&Probe::staticClass());
    ASSERT_TRUE(made);
    EXPECT_EQ(group->length, 1);
    auto fromFactory = group->recycle(nullptr, [] { return rt::make<Probe>("f"); });
    EXPECT_EQ(fromFactory->name, "f");
    EXPECT_EQ(group->length, 2);
    EXPECT_EQ(group->recycle(), made); // now full: round robin
}

// A hole at the marker gets a new member when the caller says how to make
// one; otherwise the marker moves on to the next member.
TEST_F(GroupFixture, FullBoundedGroupWithAHoleAtTheMarker) {
    group->set_maxSize(3);
    auto m = fill(*group, 3);
    listen(*group);
    group->remove(m[0].get());
    auto made = group->recycle(nullptr, [] { return rt::make<Probe>("new"); });
    EXPECT_EQ(made->name, "new");
    EXPECT_EQ(slots(*group), "new,m1,m2");
    EXPECT_EQ(group->_marker, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"removed m0", "added new"}));

    group->remove(m[1].get());
    EXPECT_EQ(group->recycle().get(), m[2].get()); // nothing to make: skip to the next member
    EXPECT_EQ(group->_marker, 0);
    EXPECT_EQ(slots(*group), "new,-,m2");

    // Only holes and no way to make a member: null, and nothing dereferenced.
    auto empty = rt::make<PxTypedGroup<Probe>>(2);
    auto a = empty->add(probe("a"));
    auto b = empty->add(probe("b"));
    empty->remove(a.get());
    empty->remove(b.get());
    EXPECT_EQ(empty->recycle(), nullptr);
}

TEST_F(GroupFixture, UnboundedRecycleRevivesTheFirstDeadMemberOrCreates) {
    auto m = fill(*group, 3);
    m[1]->kill();
    m[2]->kill();
    EXPECT_EQ(group->recycle().get(), m[1].get());
    EXPECT_TRUE(m[1]->exists);
    EXPECT_TRUE(m[1]->alive);
    EXPECT_EQ(group->recycle(nullptr, nullptr, false, false).get(), m[2].get());
    EXPECT_FALSE(m[2]->exists); // not revived
    m[2]->revive();
    EXPECT_EQ(group->recycle(), nullptr); // nothing available, nothing to make
    auto made = group->recycle(&SubProbe::staticClass());
    EXPECT_EQ(&made->getClass(), &SubProbe::staticClass());
    EXPECT_EQ(group->length, 4);
}

// recycleCreateObject always makes: it neither revives a dead member nor
// hands out a slot of a full bounded group.
TEST_F(GroupFixture, RecycleCreateObjectAlwaysMakesANewObject) {
    auto dead = group->add(probe("dead"));
    dead->kill();
    auto made = group->recycleCreateObject(&Probe::staticClass());
    ASSERT_TRUE(made);
    EXPECT_NE(made.get(), dead.get());
    EXPECT_EQ(group->length, 2);
    EXPECT_FALSE(dead->exists);

    auto bounded = rt::make<PxTypedGroup<Probe>>(1);
    auto only = bounded->add(probe("only"));
    auto extra = bounded->recycleCreateObject(nullptr, [] { return rt::make<Probe>("extra"); });
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->name, "extra"); // answered although the cap keeps it out
    EXPECT_EQ(bounded->length, 1);
    EXPECT_EQ(bounded->members->indexOf(extra.get()), -1);
    EXPECT_EQ(bounded->_marker, 0);
    EXPECT_EQ(group->recycleCreateObject(), nullptr); // no class, no factory
}

TEST_F(GroupFixture, ForcedAvailabilityWantsTheExactClass) {
    auto sub = group->add(rt::make<SubProbe>("sub"));
    auto plain = group->add(probe("plain"));
    sub->kill();
    plain->kill();
    EXPECT_EQ(group->getFirstAvailable(&Probe::staticClass()), sub.get());
    EXPECT_EQ(group->getFirstAvailable(&Probe::staticClass(), true), plain.get());
    EXPECT_EQ(group->getFirstAvailable(&SubProbe::staticClass(), true), sub.get());
}

TEST_F(GroupFixture, ShrinkingMaxSizeAnnouncesThenDestroysTheMembersPastIt) {
    group->set_maxSize(5);
    auto m = fill(*group, 5);
    group->_marker = 4;
    group->memberRemoved().add([this](Probe* p) { log.push_back("removed " + p->name); });
    EXPECT_EQ(group->set_maxSize(-3), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"removed m3", "destroy m3", "removed m4", "destroy m4"}));
    EXPECT_EQ(group->length, 3);
    EXPECT_EQ(group->members->length(), 3);
    EXPECT_EQ(group->_marker, 0);
    EXPECT_EQ(m[2]->destroys, 0);
    group->set_maxSize(10); // growing changes nothing else
    EXPECT_EQ(group->length, 3);
}

TEST_F(GroupFixture, SortIsStableAndTakesHolesAlong) {
    auto m = fill(*group, 5);
    const double ys[] = {3, 1, 3, 2, 1};
    for (int i = 0; i < 5; ++i) m[i]->y = ys[i];
    group->remove(m[2].get());
    group->sort([](int order, Probe* a, Probe* b) {
        if (!a || !b) return a ? -1 : b ? 1 : 0; // holes last
        return PxSort::byY(order, a, b);
    });
    EXPECT_EQ(slots(*group), "m1,m4,m3,m0,-");
    group->sort(
        [](int order, Probe* a, Probe* b) {
            if (!a || !b) return a ? -1 : b ? 1 : 0; // holes last
            return PxSort::byY(order, a, b);
        },
        PxSort::DESCENDING);
    EXPECT_EQ(slots(*group), "m0,m3,m1,m4,-");
    group->sort([](int, Probe*, Probe*) { return 0; });
    EXPECT_EQ(slots(*group), "m0,m3,m1,m4,-");
    EXPECT_EQ(group->length, 5);
}

TEST_F(GroupFixture, ForEachFamilyFiltersAndRecursesIntoGroupsFirst) {
    auto outer = rt::make<PxGroup>();
    auto inner = rt::make<PxGroup>();
    inner->add(probe("i0"));
    auto deadInner = inner->add(probe("i1"));
    deadInner->kill();
    outer->add(inner);
    outer->add(probe("o1"));
    std::vector<std::string> seen;
    auto name = [](PxBasic* b) { auto* p = dynamic_cast<Probe*>(b); return p ? p->name : std::string("group"); };
    outer->forEach([&](PxBasic* b) { seen.push_back(name(b)); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"i0", "i1", "group", "o1"}));
    seen.clear();
    outer->forEach([&](PxBasic* b) { seen.push_back(name(b)); });
    EXPECT_EQ(seen, (std::vector<std::string>{"group", "o1"}));
    seen.clear();
    outer->forEachAlive([&](PxBasic* b) { seen.push_back(name(b)); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"i0", "group", "o1"}));
    seen.clear();
    outer->forEachDead([&](PxBasic* b) { seen.push_back(name(b)); }, true);
    EXPECT_TRUE(seen.empty()); // the dead member sits in a live group that is not walked
    inner->alive = false;
    outer->forEachDead([&](PxBasic* b) { seen.push_back(name(b)); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"i1", "group"}));
    seen.clear();
    outer->forEachOfType<Probe>([&](Probe* p) { seen.push_back(p->name); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"i0", "i1", "o1"}));
}

TEST_F(GroupFixture, CountingAndFirstQueries) {
    EXPECT_EQ(group->countLiving(), -1);
    EXPECT_EQ(group->countDead(), -1);
    auto a = group->add(probe("a"));
    a->kill();
    EXPECT_EQ(group->countLiving(), 0);
    EXPECT_EQ(group->countDead(), 1);
    auto b = group->add(probe("b"));
    EXPECT_EQ(group->countLiving(), 1);
    EXPECT_EQ(group->getFirstAlive(), b.get());
    EXPECT_EQ(group->getFirstDead(), a.get());
    EXPECT_EQ(group->getFirstExisting(), b.get());
    EXPECT_EQ(group->getFirstNull(), -1);
}

TEST_F(GroupFixture, RandomMemberComesFromTheGlobalGenerator) {
    auto m = fill(*group, 4);
    auto saved = PxG::random;
    PxG::random = rt::make<PxRandom>(42);
    PxRandom twin(42);
    // A negative start and an end of 0 mean the whole list.
    std::vector<rt::Ref<PxBasic>> all(m.begin(), m.end());
    EXPECT_EQ(group->getRandom(-2, 0), twin.getObject(all, nullptr, 0, 4)->get());
    for (int i = 0; i < 50; ++i) {
        Probe* p = group->getRandom(1, 2);
        EXPECT_TRUE(p == m[1].get() || p == m[2].get());
    }
    EXPECT_EQ(rt::make<PxGroup>()->getRandom(), nullptr);
    PxG::random = nullptr; // before start-up there is no generator
    EXPECT_EQ(group->getRandom(), nullptr);
    PxG::random = saved;
}

TEST_F(GroupFixture, IteratorSeesTheLengthItStartedWithAndHonoursItsFilter) {
    auto m = fill(*group, 3);
    m[1]->kill();
    auto it = group->iterator([](PxBasic* b) { return b->exists; });
    group->add(probe("late"));
    std::vector<PxBasic*> seen;
    while (it->hasNext()) seen.push_back(it->next());
    EXPECT_EQ(seen, (std::vector<PxBasic*>{m[0].get(), m[2].get()}));
    EXPECT_EQ(it->next(), nullptr);

    auto shrinking = group->iterator();
    group->clear();
    EXPECT_FALSE(shrinking->hasNext());
}

TEST_F(GroupFixture, ClearAnnouncesEachMemberAndDestroysNone) {
    auto m = fill(*group, 3);
    group->remove(m[1].get());
    group->memberRemoved().add([this](Probe* p) { log.push_back("removed " + p->name); });
    group->clear();
    EXPECT_EQ(log, (std::vector<std::string>{"removed m0", "removed m2"}));
    EXPECT_EQ(group->length, 0);
    EXPECT_EQ(group->members->length(), 0);
    EXPECT_EQ(m[0]->destroys, 0);
}

TEST_F(GroupFixture, KillAndReviveReachTheMembers) {
    auto m = fill(*group, 2);
    group->kill();
    EXPECT_FALSE(group->exists);
    EXPECT_FALSE(m[0]->alive);
    EXPECT_FALSE(m[1]->exists);
    group->revive();
    EXPECT_TRUE(group->alive);
    EXPECT_TRUE(m[0]->exists);
    EXPECT_EQ(m[1]->revives, 1);
}

TEST_F(GroupFixture, DestroyedGroupStaysValidWithMembersNull) {
    auto m = fill(*group, 2);
    group->memberAdded();
    group->destroy();
    EXPECT_EQ(group->members, nullptr);
    EXPECT_EQ(group->_memberAdded, nullptr);
    EXPECT_FALSE(group->exists);
    EXPECT_EQ(m[0]->destroys, 1);
    EXPECT_EQ(m[1]->destroys, 1);
    // Calls on it do nothing harmful.
    EXPECT_EQ(group->remove(m[0].get()), nullptr);
    EXPECT_EQ(group->add(probe("x").get()), nullptr);
    EXPECT_EQ(group->insert(0, m[0].get()), nullptr);
    EXPECT_EQ(group->replace(m[0].get(), m[1].get()), nullptr);
    group->update(0.1);
    group->draw();
    group->kill();
    group->revive();
    group->clear();
    group->sort([](int, Probe*, Probe*) { return 0; });
    group->forEach([](Probe*) { FAIL(); }, true);
    EXPECT_EQ(group->countLiving(), -1);
    EXPECT_EQ(group->getFirstNull(), -1);
    EXPECT_EQ(group->getRandom(), nullptr);
    group->recycle(&Probe::staticClass()); // made, but there is no list to add it to
    EXPECT_EQ(group->members, nullptr);
    group->set_maxSize(1);
    EXPECT_FALSE(group->iterator()->hasNext());
    group->destroy();
}

TEST_F(GroupFixture, TypedGroupRefusesOtherClassesByName) {
    auto other = rt::make<Other>();
    Dynamic arg(other);
    EXPECT_TRUE(rt::callMethod(group.get(), "add", {&arg, 1}).isNull());
    EXPECT_EQ(group->length, 0);
    auto any = rt::make<PxGroup>();
    any->add(other.get());
    EXPECT_EQ(any->length, 1);
}

TEST_F(GroupFixture, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.group.PxTypedGroup");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isSubclassOf(*rt::findClass("pixie.PxBasic")));
    Dynamic size(-3);
    EXPECT_EQ(rt::getField(cls->create({&size, 1}).get(), "maxSize"), Dynamic(3));
    rt::Ref<rt::Object> g = cls->create();
    ASSERT_TRUE(g);
    EXPECT_EQ(rt::getField(g.get(), "pixieType"), Dynamic(2));

    Dynamic probeClass = Dynamic::fromClass(&Probe::staticClass());
    Dynamic made = rt::callMethod(g.get(), "recycle", {&probeClass, 1});
    ASSERT_TRUE(made.isInstance());
    Dynamic second = rt::callMethod(g.get(), "recycleCreateObject", {&probeClass, 1});
    EXPECT_EQ(rt::getField(g.get(), "length"), Dynamic(2));
    Dynamic members = rt::getProperty(g.get(), "members");
    ASSERT_TRUE(members.isArray());
    EXPECT_EQ(members.at(0), made);
    EXPECT_EQ(members.at(1), second);

    int visited = 0;
    Dynamic counter(rt::makeFunction([&](rt::Args args) {
        if (args.size() == 1 && args[0].isInstance()) ++visited;
        return Dynamic();
    }));
    rt::callMethod(g.get(), "forEach", {&counter, 1});
    EXPECT_EQ(visited, 2);

    Dynamic removeArgs[] = {made, Dynamic(true)};
    EXPECT_EQ(rt::callMethod(g.get(), "remove", removeArgs), made);
    EXPECT_TRUE(rt::setProperty(g.get(), "maxSize", Dynamic(-4)));
    EXPECT_EQ(rt::getField(g.get(), "maxSize"), Dynamic(4));
    Dynamic added = rt::getProperty(g.get(), "memberAdded");
    EXPECT_EQ(rt::classOf(added)->name(), "pixie.util.PxSignal1");
    EXPECT_EQ(added, rt::getProperty(g.get(), "memberAdded")); // made once

    Dynamic byY = rt::getStatic(*rt::findClass("pixie.util.PxSort"), "byY");
    ASSERT_TRUE(byY.isFunction());
    Dynamic sortArgs[] = {byY, Dynamic(PxSort::ASCENDING)};
    rt::callMethod(g.get(), "sort", sortArgs);

    Dynamic it = rt::callMethod(g.get(), "iterator");
    EXPECT_EQ(rt::callMethod(it, "hasNext"), Dynamic(true));
    EXPECT_EQ(rt::callMethod(it, "next"), second);
    EXPECT_NE(rt::findClass("pixie.group.PxTypedGroupIterator"), nullptr);
    rt::callMethod(g.get(), "destroy");
    EXPECT_TRUE(rt::getProperty(g.get(), "members").isNull());
}

TEST_F(GroupFixture, ResolveGroupFindsGroupsAndSpriteGroupsInnerGroup) {
    EXPECT_EQ(PxTypedGroupBase::resolveGroup(nullptr), nullptr);
    EXPECT_EQ(PxTypedGroupBase::resolveGroup(group.get()), group.get());
    auto plain = probe("p");
    EXPECT_EQ(PxTypedGroupBase::resolveGroup(plain.get()), nullptr);

    auto sprites = rt::make<FakeSpriteGroup>();
    EXPECT_EQ(PxTypedGroupBase::resolveGroup(sprites.get()), sprites->group.get());
    auto s0 = probe("s0");
    sprites->group->add(s0.get());
    auto outer = rt::make<PxGroup>();
    outer->add(sprites);
    std::vector<std::string> seen;
    outer->forEach(
        [&](PxBasic* b) { seen.push_back(dynamic_cast<Probe*>(b) ? static_cast<Probe*>(b)->name : "sprites"); }, true);
    EXPECT_EQ(seen, (std::vector<std::string>{"s0", "sprites"}));
}

TEST_F(GroupFixture, OverlapsStopsAtTheFirstHit) {
    auto m = fill(*group, 3);
    int calls = 0;
    PxTypedGroupBase::OverlapCallback cb = [&](PxBasic* b, double x, double, bool, PxCamera*) {
        ++calls;
        return b == m[1].get() && x == 5;
    };
    EXPECT_TRUE(PxTypedGroupBase::overlaps(cb, group.get(), 5, 0, false, nullptr));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(PxTypedGroupBase::overlaps(cb, group.get(), 4, 0, false, nullptr));
}

// A pass skips plain PxBasic members from its own record of them; whatever
// takes a plain member's slot, by the group or behind its back, is visited.
TEST_F(GroupFixture, PlainMembersReplacedInTheirSlotsAreVisited) {
    using Change = void (*)(PxGroup&, int);
    const std::pair<const char*, Change> changes[] = {
        {"written into the list", [](PxGroup& g, int i) {
             g.members->items[static_cast<size_t>(i)] = nullptr;
             g.members->items[static_cast<size_t>(i)] = rt::make<SameSize>();
         }},
        {"removed, then added into the hole", [](PxGroup& g, int i) {
             g.remove(g.members->at(i));
             g.add(rt::make<SameSize>().get());
         }},
        {"replaced", [](PxGroup& g, int i) { g.replace(g.members->at(i), rt::make<SameSize>().get()); }},
        {"spliced out, then inserted", [](PxGroup& g, int i) {
             g.remove(g.members->at(i), true);
             g.insert(i, rt::make<SameSize>().get());
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto g = rt::make<PxGroup>();
        for (int i = 0; i < 6; ++i) g->add(rt::make<PxBasic>().get());
        g->update(0.1);
        g->draw();
        gSameSizeSteps = gSameSizeDraws = 0;
        for (int i = 1; i < 6; i += 2) change(*g, i);
        g->update(0.1);
        g->draw();
        EXPECT_EQ(gSameSizeSteps, 3);
        EXPECT_EQ(gSameSizeDraws, 3);
        // And a member that becomes plain again is left out once more.
        g->members->items[1] = rt::make<PxBasic>();
        g->update(0.1);
        EXPECT_EQ(gSameSizeSteps, 5);
    }
}

// The record of plain members keeps none of them alive past the list: a
// member the group lets go is freed when its last other holder goes.
TEST_F(GroupFixture, PlainMembersLetGoAreFreed) {
    using Change = void (*)(PxGroup&, PxBasic*);
    const std::pair<const char*, Change> changes[] = {
        {"remove", [](PxGroup& g, PxBasic* b) { g.remove(b); }},
        {"splice", [](PxGroup& g, PxBasic* b) { g.remove(b, true); }},
        {"replace", [](PxGroup& g, PxBasic* b) { g.replace(b, rt::make<PxBasic>().get()); }},
        {"clear", [](PxGroup& g, PxBasic*) { g.clear(); }},
        {"destroy", [](PxGroup& g, PxBasic*) { g.destroy(); }},
        {"shrink", [](PxGroup& g, PxBasic*) { g.set_maxSize(1); }},
        // Behind the group's back: let go by its next pass at the latest.
        {"list write", [](PxGroup& g, PxBasic*) {
             g.members->items[1] = nullptr;
             g.update(0.1);
         }},
        {"list cut", [](PxGroup& g, PxBasic*) {
             g.members->items.resize(1);
             g.draw();
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto g = rt::make<PxGroup>();
        g->add(rt::make<PxBasic>().get());
        rt::Weak<PxBasic> second;
        {
            auto b = rt::make<PxBasic>();
            g->add(b.get());
            second = b;
        }
        g->update(0.1);
        g->draw();
        ASSERT_TRUE(second);
        change(*g, second.get());
        EXPECT_FALSE(second);
    }
}

// Splicing a member out closes the gap in the list and in the idle record:
// slot by slot the record still belongs to the member now in the slot, and
// only the removed member is let go. The named addresses are hints and are
// not moved; the next pass writes each slot's again from its member.
TEST_F(GroupFixture, SplicingKeepsTheParallelListsInStep) {
    for (const int at : {0, 2, 4}) {
        SCOPED_TRACE(at);
        auto g = rt::make<PxGroup>();
        std::vector<rt::Weak<PxBasic>> made;
        for (int i = 0; i < 5; ++i) {
            // Plain members (recorded idle) and linkers alternate.
            rt::Ref<PxBasic> m = i % 2 ? rt::Ref<PxBasic>(rt::make<PxBasic>()) : rt::Ref<PxBasic>(rt::make<Linker>());
            g->add(m.get());
            made.push_back(m);
        }
        g->update(0.1);
        const auto& idle = PxTypedGroupInspector::idle(*g);
        const auto& links = PxTypedGroupInspector::links(*g);
        const size_t k = PxTypedGroupInspector::kSlots;
        ASSERT_EQ(idle.size(), 5u);
        ASSERT_EQ(links.size(), 5u * k);

        rt::Weak<PxBasic> gone = made[static_cast<size_t>(at)];
        {
            rt::Ref<PxBasic> out = g->remove(gone.get(), true);
            EXPECT_EQ(out.get(), gone.get());
        }
        EXPECT_FALSE(gone);
        made.erase(made.begin() + at);

        ASSERT_EQ(g->length, 4);
        ASSERT_EQ(g->members->items.size(), 4u);
        ASSERT_EQ(idle.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            PxBasic* m = g->members->items[i].get();
            ASSERT_TRUE(made[i]);
            EXPECT_EQ(m, made[i].get());
            EXPECT_EQ(idle[i].get(), dynamic_cast<Linker*>(m) ? nullptr : m);
        }
        // The next pass still passes over the plain members, steps the rest
        // and leaves each stepped member's slot holding its named addresses.
        g->update(0.1);
        ASSERT_GE(links.size(), 4u * k);
        for (size_t i = 0; i < 4; ++i) {
            if (auto* linker = dynamic_cast<Linker*>(g->members->items[i].get())) {
                EXPECT_EQ(links[i * k], &linker->names[0]);
                EXPECT_EQ(links[i * k + 1], &linker->names[1]);
            }
        }
        EXPECT_EQ(idle.size(), 4u);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(idle[i].get() != nullptr, !dynamic_cast<Linker*>(made[i].get()));
        // Every other member is let go with the group and nothing twice.
        g = nullptr;
        for (const auto& w : made) EXPECT_FALSE(w);
    }
}

// A pass over a group long enough to look well ahead of its cursor follows
// whatever a member's step or draw does to the group, near the list's start
// and near its end: the list moved, cut, swapped, shifted, or passed over
// again from inside. Plain members, members naming addresses and holes lie
// on both sides.
TEST_F(GroupFixture, LongPassFollowsWhatAStepDoesToTheGroup) {
    constexpr int kSlots = 40;
    using Fresh = std::vector<rt::Ref<Probe>>;
    struct Case {
        const char* name;
        void (*change)(PxGroup& g, int at, Fresh& fresh);
        int (*steps)(int slot, int at); // of the member first in the slot
        int (*freshSteps)(int at);      // of all new members together
    };
    const Case cases[] = {
        {"splices itself out", [](PxGroup& g, int at, Fresh&) { g.remove(g.members->at(at), true); },
         [](int slot, int at) { return slot == at + 1 ? 0 : 1; }, [](int) { return 0; }},
        {"appends past the list's room", [](PxGroup& g, int, Fresh& fresh) {
             for (int n = 0; n < 30; ++n) {
                 fresh.push_back(rt::make<Probe>("fresh"));
                 g.members->push(fresh.back().get());
                 ++g.length;
             }
         },
         [](int, int) { return 1; }, [](int) { return 30; }},
        {"writes a shorter length", [](PxGroup& g, int at, Fresh&) { g.length = at + 3; },
         [](int slot, int at) { return slot <= at + 2 ? 1 : 0; }, [](int) { return 0; }},
        {"swaps in a new list", [](PxGroup& g, int, Fresh& fresh) {
             auto list = rt::make<PxMemberList>();
             for (int n = 0; n < kSlots; ++n) {
                 fresh.push_back(rt::make<Probe>("fresh"));
                 list->push(fresh.back().get());
             }
             g.members = list;
         },
         [](int slot, int at) { return slot <= at ? 1 : 0; }, [](int at) { return kSlots - 1 - at; }},
        {"clears the group", [](PxGroup& g, int, Fresh&) { g.clear(); },
         [](int slot, int at) { return slot <= at ? 1 : 0; }, [](int) { return 0; }},
        {"inserts at the front", [](PxGroup& g, int, Fresh& fresh) {
             fresh.push_back(rt::make<Probe>("fresh"));
             g.insert(0, fresh.back().get());
         },
         [](int slot, int at) { return slot == at ? 2 : 1; }, [](int) { return 0; }},
        {"runs the same pass inside", [](PxGroup& g, int, Fresh&) {
             g.update(0.1);
             g.draw();
         },
         [](int, int) { return 2; }, [](int) { return 0; }},
    };
    for (const bool drawing : {false, true})
        for (const int at : {3, kSlots - 10})
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (drawing ? " in a draw" : " in a step") + " at " + std::to_string(at));
                auto g = rt::make<PxGroup>();
                std::vector<rt::Ref<Probe>> first(kSlots);
                std::vector<rt::Ref<PxBasic>> others;
                for (int i = 0; i < kSlots; ++i) {
                    if (i == 1 || i == 20 || i == kSlots - 5) {
                        others.push_back(rt::make<PxBasic>());
                        g->add(others.back().get());
                    } else if (i == 2 || i == kSlots - 8) {
                        // Names addresses: the pass keeps a list of them by slot.
                        others.push_back(rt::make<Linker>());
                        g->add(others.back().get());
                    } else {
                        first[static_cast<size_t>(i)] = rt::make<Probe>("m" + std::to_string(i));
                        g->add(first[static_cast<size_t>(i)].get());
                    }
                }
                for (const int hole : {10, kSlots - 15}) g->remove(first[static_cast<size_t>(hole)].get());
                // One pass first, so that the plain members are on record.
                g->update(0.1);
                g->draw();
                for (auto& m : first)
                    if (m) m->updates = m->draws = 0;
                Fresh fresh;
                bool once = false;
                auto change = [&, g = g.get()] {
                    if (once) return;
                    once = true;
                    c.change(*g, at, fresh);
                };
                (drawing ? first[static_cast<size_t>(at)]->onDraw : first[static_cast<size_t>(at)]->onUpdate) = change;
                drawing ? g->draw() : g->update(0.1);
                for (int i = 0; i < kSlots; ++i) {
                    const Probe* m = first[static_cast<size_t>(i)].get();
                    if (!m) continue;
                    const int expected = i == 10 || i == kSlots - 15 ? 0 : c.steps(i, at);
                    EXPECT_EQ(drawing ? m->draws : m->updates, expected) << "slot " << i;
                }
                int freshSteps = 0;
                for (const auto& m : fresh) freshSteps += drawing ? m->draws : m->updates;
                EXPECT_EQ(freshSteps, c.freshSteps(at));
            }
}

// A member whose last handle is the pass's own ends when the pass lets go of
// it, and what its end does to the group counts for the rest of the pass.
TEST_F(GroupFixture, MemberEndingAfterItsStepChangesTheRestOfThePass) {
    for (const bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "draw" : "step");
        auto g = rt::make<PxGroup>();
        std::vector<rt::Ref<Probe>> m;
        for (int i = 0; i < 30; ++i) {
            if (i == 3) {
                auto leaver = rt::make<Leaver>();
                leaver->from = g.get();
                // The pass stops right after the member.
                leaver->atEnd = [g = g.get()] { g->length = 4; };
                g->add(leaver.get());
            }
            m.push_back(rt::make<Probe>("m" + std::to_string(i)));
            g->add(m.back().get());
        }
        drawing ? g->draw() : g->update(0.1);
        EXPECT_EQ(g->length, 4);
        for (int i = 0; i < 30; ++i) EXPECT_EQ(drawing ? m[i]->draws : m[i]->updates, i < 3 ? 1 : 0) << "member " << i;
    }
}

// The addresses a member names for its next step land in its own slot's
// entries, also for slots past the list the entries were made for: members
// added between passes, members naming fewer than a slot holds (the rest of
// their entries null) and members that stop naming any.
TEST_F(GroupFixture, NamedAddressesStayWithTheirSlotsAsTheListGrows) {
    auto g = rt::make<PxGroup>();
    std::vector<rt::Ref<PxBasic>> kept;
    auto addSome = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const size_t at = kept.size();
            if (at % 5 == 1) kept.push_back(rt::make<PxBasic>());
            else if (at % 5 == 3) kept.push_back(rt::make<Linker>());
            else kept.push_back(rt::make<FullLinker>());
            g->add(kept.back().get());
        }
    };
    const auto& links = PxTypedGroupInspector::links(*g);
    const size_t k = PxTypedGroupInspector::kSlots;
    auto expectInStep = [&] {
        ASSERT_GE(links.size(), kept.size() * k);
        for (size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            std::vector<const void*> want(k, nullptr);
            if (auto* full = dynamic_cast<FullLinker*>(kept[i].get()))
                for (size_t n = 0; n < full->_aheadCount; ++n) want[n] = full->names[n];
            else if (auto* two = dynamic_cast<Linker*>(kept[i].get()))
                want = {&two->names[0], &two->names[1], nullptr, nullptr, nullptr, nullptr};
            EXPECT_EQ(std::vector<const void*>(links.begin() + i * k, links.begin() + (i + 1) * k), want);
        }
    };
    addSome(20);
    g->update(0.1);
    expectInStep();
    // Past the entries' room, in several steps.
    for (const int more : {1, 30, 7}) {
        SCOPED_TRACE(more);
        addSome(more);
        g->update(0.1);
        expectInStep();
    }
    // A full member that names fewer, then none.
    auto* full = static_cast<FullLinker*>(kept[40].get());
    full->_aheadCount = 3;
    g->update(0.1);
    expectInStep();
    full->_aheadCount = 0;
    g->update(0.1);
    expectInStep();
}

// A step that takes its member out and puts another in leaves the list's
// storage, size and length as they were, while the group's own lists by
// slot changed under the pass: the members after it are stepped as the
// list now stands (the one moved into its slot is passed over), and their
// named addresses land in their slots.
TEST_F(GroupFixture, StepThatSplicesAndAddsKeepsTheSlotListsInStep) {
    struct Case {
        const char* name;
        void (*change)(PxGroup&, PxBasic* self, PxBasic* fresh);
        bool nextPassedOver;
    };
    const Case cases[] = {
        {"inserted at the front",
         [](PxGroup& g, PxBasic* self, PxBasic* fresh) {
             g.remove(self, true);
             g.insert(0, fresh);
         },
         false},
        {"appended",
         [](PxGroup& g, PxBasic* self, PxBasic* fresh) {
             g.remove(self, true);
             g.add(fresh);
         },
         true},
    };
    constexpr int kMembers = 40;
    for (const Case& c : cases)
        for (const int at : {5, kMembers - 10}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at));
            auto g = rt::make<PxGroup>();
            std::vector<rt::Ref<FullLinker>> m;
            // Names a full slot itself, so its own copy is no reason to look.
            auto changer = rt::make<FullLinker>();
            for (int i = 0; i < kMembers; ++i) {
                if (i == at) g->add(changer.get());
                m.push_back(rt::make<FullLinker>());
                g->add(m.back().get());
            }
            g->update(0.1);
            for (auto& l : m) l->steps = 0;
            auto fresh = rt::make<FullLinker>();
            bool once = false;
            changer->onUpdate = [&, g = g.get()] {
                if (once) return;
                once = true;
                c.change(*g, changer.get(), fresh.get());
            };
            g->update(0.1);
            for (int i = 0; i < kMembers; ++i)
                EXPECT_EQ(m[static_cast<size_t>(i)]->steps, c.nextPassedOver && i == at ? 0 : 1) << "member " << i;
            EXPECT_EQ(fresh->steps, c.nextPassedOver ? 1 : 0);
            const auto& links = PxTypedGroupInspector::links(*g);
            const size_t k = PxTypedGroupInspector::kSlots;
            const size_t slots = g->members->items.size();
            ASSERT_GE(links.size(), slots * k);
            // Each member stepped after the change named its own addresses
            // in the slot it is in now.
            for (size_t i = static_cast<size_t>(at) + 1; i < slots; ++i) {
                auto* l = dynamic_cast<FullLinker*>(g->members->items[i].get());
                if (!l || l == fresh.get()) continue;
                EXPECT_EQ(links[i * k], &l->names[0]) << "slot " << i;
                EXPECT_EQ(links[i * k + k - 1], &l->names[k - 1]) << "slot " << i;
            }
        }
}

// A pass asks memory ahead for each member's frame parts, whatever their
// bounds: empty, reversed, one unit, a line's worth either side of a line
// break, up to the largest. Each member is still stepped and drawn once.
TEST_F(GroupFixture, MembersWithAnyFramePartsAreVisitedOnce) {
    const std::pair<uint8_t, uint8_t> parts[] = {{0, 0},   {7, 7},   {9, 4},   {0, 1},   {3, 11}, {0, 8},
                                                 {0, 9},   {1, 16},  {0, 248}, {0, 249}, {6, 255}, {0, 255},
                                                 {255, 0}, {255, 255}};
    auto g = rt::make<PxGroup>();
    std::vector<rt::Ref<Parted>> m;
    // Long enough that every member's parts are hinted before its visit.
    for (int round = 0; round < 3; ++round)
        for (const auto& [begin, end] : parts) {
            m.push_back(rt::make<Parted>());
            m.back()->_stepBegin = m.back()->_drawEnd = begin;
            m.back()->_stepEnd = m.back()->_drawBegin = end;
            g->add(m.back().get());
        }
    g->update(0.1);
    g->draw();
    for (size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i]->steps, 1) << "member " << i;
        EXPECT_EQ(m[i]->draws, 1) << "member " << i;
    }
}

// A member whose step or draw throws is let go by the pass as the error
// leaves it, and the next pass visits it as before.
TEST_F(GroupFixture, MemberThrowingFromItsCallIsLetGo) {
    for (const bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "draw" : "step");
        PxTypedGroup<Probe>& g = *group;
        auto members = fill(g, 20);
        Probe& thrower = *members[12];
        bool fail = true;
        (drawing ? thrower.onDraw : thrower.onUpdate) = [&] {
            if (fail) throw std::runtime_error("from a member");
        };
        const int32_t held = thrower.refCount();
        EXPECT_THROW(drawing ? g.draw() : g.update(0.1), std::runtime_error);
        EXPECT_EQ(thrower.refCount(), held);
        fail = false;
        drawing ? g.draw() : g.update(0.1);
        EXPECT_EQ(drawing ? thrower.draws : thrower.updates, 2);
        EXPECT_EQ(drawing ? members[13]->draws : members[13]->updates, 1);
        g.clear();
    }
}

} // namespace pxtypedgrouptest
