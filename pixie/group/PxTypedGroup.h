#pragma once
// Ordered containers of PxBasic objects: the tree the frame loop updates and
// draws.
//
// PxTypedGroupBase is the one class reachable by name ("pixie.group.
// PxTypedGroup") and holds its members as PxBasic handles; PxTypedGroup<T> is
// the thin typed layer C++ code uses. A typed group only takes members of
// its class, also when scripts add by name.
//
// Every pass over the members reads `length` and the list again before each
// step: a member appended during a pass is visited in it, a member removed
// without splicing leaves a null slot that later passes skip and the next
// add fills. Never keep a C++ iterator into `members` across a call that
// may run game code.
#include "pixie/PxBasic.h"
#include "pixie/util/PxSignal.h"
#include "pixie/util/PxSort.h"
#include "runtime/Callback.h"
#include "runtime/Text.h"

#include <cstdint>
#include <type_traits>

class PxCamera;
using PxMemberList = PxArray<PxBasic>;

// Walks a group's members for for-each loops. Sees the list as it is, but
// never past the length it had when the iterator was made.
class PxTypedGroupIterator : public rt::Object {
    PX_CLASS(PxTypedGroupIterator, rt::Object)
public:
    PxTypedGroupIterator() = default;
    PxTypedGroupIterator(rt::Ref<PxMemberList> groupMembers, rt::Callback<bool(PxBasic*)> filter);

    bool hasNext();
    PxBasic* next();

    rt::Ref<PxMemberList> _groupMembers;
    rt::Callback<bool(PxBasic*)> _filter;
    int32_t _cursor = 0;
    int32_t _length = 0;
};

class PxTypedGroupBase : public PxBasic {
    PX_CLASS(PxTypedGroupBase, PxBasic)
public:
    using Comparison = rt::Callback<int32_t(int32_t, PxBasic*, PxBasic*)>;
    using Factory = rt::Callback<rt::Ref<PxBasic>()>;
    using OverlapCallback = rt::Callback<bool(PxBasic*, double, double, bool, PxCamera*)>;

    explicit PxTypedGroupBase(int32_t maxSize = 0);
    explicit PxTypedGroupBase(rt::EmptyInit e) : PxBasic(e) {}
    ~PxTypedGroupBase() override;

    // --- membership ----------------------------------------------------
    // The member; null for null (or when the group is destroyed or the
    // member is not of the group's class). A full bounded group answers the
    // member without adding it and without a signal.
    PxBasic* add(PxBasic* member);
    PxBasic* insert(int32_t position, PxBasic* member);
    // As insert(0, m) for each member in turn (so the last one ends up
    // first), with the list shifted once: thousands of notes due at the same
    // instant stay linear. Each added member is announced once all are in.
    void insertAllAtFront(const std::vector<PxBasic*>& batch);
    // The first slot of list holding member, or -1: the list's indexOf, for
    // lists of thousands looked through on every add, removal or hit.
    static int32_t slotOf(const PxMemberList& list, const PxBasic* member) noexcept;
    // The member, or null when it was not in the group. Without splice the
    // slot becomes null and `length` stays.
    // The result keeps the member alive for the caller: the group no longer
    // holds it.
    rt::Ref<PxBasic> remove(PxBasic* member, bool splice = false);
    rt::Ref<PxBasic> replace(PxBasic* oldMember, PxBasic* newMember);
    // Empties the list (announcing each member); destroys nobody.
    void clear();

    // --- recycling -----------------------------------------------------
    rt::Ref<PxBasic> recycle(const rt::ClassInfo* objectClass = nullptr, const Factory& factory = nullptr,
                             bool force = false, bool revive = true);
    rt::Ref<PxBasic> recycleCreateObject(const rt::ClassInfo* objectClass = nullptr, const Factory& factory = nullptr);

    // --- ordering ------------------------------------------------------
    // Stable; null slots take part (the comparison receives null for them).
    void sort(const Comparison& function, int32_t order = PxSort::ASCENDING);

    // --- passes --------------------------------------------------------
    void forEach(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachAlive(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachDead(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachExists(const rt::Callback<void(PxBasic*)>& function, bool recurse = false);
    void forEachOfType(const rt::ClassInfo* objectClass, const rt::Callback<void(PxBasic*)>& function,
                       bool recurse = false);

    // --- queries -------------------------------------------------------
    PxBasic* getFirstAvailable(const rt::ClassInfo* objectClass = nullptr, bool force = false);
    int32_t getFirstNull();
    PxBasic* getFirstExisting();
    PxBasic* getFirstAlive();
    PxBasic* getFirstDead();
    // -1 when the group holds no non-null member.
    int32_t countLiving();
    int32_t countDead();
    // A random slot from start to end (inclusive; end 0 or less means the
    // whole list). Null slots can come out.
    PxBasic* getRandom(int32_t startIndex = 0, int32_t endIndex = 0);
    rt::Ref<PxTypedGroupIterator> iterator(const rt::Callback<bool(PxBasic*)>& filter = nullptr);

    // The group an object stands for: itself for a group, its inner group
    // (field `group`) for a sprite group, else null.
    static PxTypedGroupBase* resolveGroup(PxBasic* basic);
    static bool overlaps(const OverlapCallback& callback, PxTypedGroupBase* group, double x, double y,
                         bool inScreenSpace, PxCamera* camera);

    // --- life cycle ----------------------------------------------------
    void destroy() override;
    void kill() override;
    void revive() override;
    void update(double elapsed) override;
    void draw() override;

    // --- properties ----------------------------------------------------
    virtual int32_t set_maxSize(int32_t size);
    int32_t get_maxSize() const noexcept { return maxSize; }
    rt::Ref<PxSignal1> get_memberAdded();
    rt::Ref<PxSignal1> get_memberRemoved();

    // By name: classes and factories arrive as dynamic values, and
    // `members` reads as a script array of the member handles.
    rt::Ref<PxBasic> recycleByName(const rt::Dynamic& objectClass, const rt::Dynamic& factory, bool force, bool revive);
    rt::Ref<PxBasic> recycleCreateObjectByName(const rt::Dynamic& objectClass, const rt::Dynamic& factory);
    void forEachOfTypeByName(const rt::Dynamic& objectClass, const rt::Callback<void(PxBasic*)>& function,
                             bool recurse);
    PxBasic* getFirstAvailableByName(const rt::Dynamic& objectClass, bool force);
    rt::Dynamic get_members();

    // Null once the group is destroyed.
    rt::Ref<PxMemberList> members;
    int32_t length = 0;

private:
    // Counts the changes of size or storage of the group's parallel lists
    // (_idle and _aheadLinks), so that a pass can tell cheaply whether a
    // member's call touched them. It follows `length` in one 8-byte word,
    // which a pass compares at once (lengthAndShape).
    uint32_t _reshaped = 0;

public:
    int32_t maxSize = 0;
    rt::Ref<PxSignal1> _memberAdded;
    rt::Ref<PxSignal1> _memberRemoved;
    int32_t _marker = 0;

    // Non-owning callables for the typed layer: no allocation per call.
    struct Visitor {
        void (*fn)(PxBasic*, void*);
        void* ctx;
        void operator()(PxBasic* b) const { fn(b, ctx); }
    };
    struct FactoryRef {
        rt::Ref<PxBasic> (*fn)(void*) = nullptr;
        void* ctx = nullptr;
    };
    enum class Filter : uint8_t { None, Alive, Dead, Exists };
    void forEachWith(Filter filter, Visitor visit, bool recurse);
    void forEachOfTypeWith(const rt::ClassInfo* objectClass, Visitor visit, bool recurse);
    rt::Ref<PxBasic> recycleWith(const rt::ClassInfo* objectClass, FactoryRef factory, bool force, bool revive);
    // Makes an object from the factory or the class and adds it; the new
    // object is answered even when a full group keeps it out.
    rt::Ref<PxBasic> createAndAdd(const rt::ClassInfo* objectClass, FactoryRef factory);

protected:
    // The class every member must be an instance of (null: any PxBasic).
    const rt::ClassInfo* memberClass_ = nullptr;
    bool accepts(PxBasic* member) const noexcept;

    template <class Cmp>
    void sortWith(Cmp&& cmp) {
        if (!members) return;
        rt::Ref<PxMemberList> list = members;
        // Sorted apart from the list: a comparison that touches the group
        // cannot pull the list out from under the sort.
        std::vector<rt::Ref<PxBasic>> work = list->items;
        rt::stableSort(work, cmp);
        list->items = std::move(work);
    }

private:
    // Tests read the parallel lists through it.
    friend struct PxTypedGroupInspector;
    // One update (Draw false) or draw pass over the members.
    template <bool Draw>
    void visitMembers(double elapsed);
    // One stretch of a pass from slot i; Links: _aheadLinks has a slot's
    // worth for each slot of the pass (else it is empty).
    template <bool Draw, bool Links>
    size_t visitFrom(size_t i, double elapsed);
    // Copies what the member just updated at `at` named for its next step
    // into _aheadLinks, making it when the member is the first to name any.
    void noteLinks(const PxBasic* b, size_t at);
    void growLinks(size_t at);

    // Members seen to be plain PxBasic objects (which step and draw
    // nothing, a class fixed for an object's life), by slot: a pass skips a
    // slot whose handle still equals its entry without touching the member.
    // Entries hold their objects, so an address here cannot come back as
    // another object in the same slot; the group's own removals clear them
    // and a pass drops those past the slots it visits.
    std::vector<rt::Ref<PxBasic>> _idle;
    // The addresses each member's last step named beyond its step part
    // (PxBasic::_aheadAt), kAheadSlots a slot, copied right after its update
    // while they are still in cache: the next update pass asks memory for
    // them from here, a few slots ahead, without reading the member itself
    // (that read waited on memory for each member). Made when a member
    // first names any; hints only, so an entry may be stale.
    static constexpr size_t kAheadSlots = 6;
    std::vector<const void*> _aheadLinks;
    // `length` and _reshaped read as one word.
    uint64_t lengthAndShape() const noexcept;

    PxBasic* getFirstWith(Filter filter);
    int32_t countWith(Filter filter);
    rt::Ref<PxBasic> createMember(const rt::ClassInfo* objectClass, FactoryRef factory);
    void announceAdded(PxBasic* member);
    void announceRemoved(PxBasic* member);
};

// The typed layer. Members are Ts (the base refuses others), so reads cast
// without checking; objects that come from elsewhere (recycled from a class,
// members of nested groups) are checked.
template <class T>
class PxTypedGroup : public PxTypedGroupBase {
    static_assert(std::is_base_of_v<PxBasic, T>, "group members are PxBasic objects");

public:
    explicit PxTypedGroup(int32_t maxSize = 0) : PxTypedGroupBase(maxSize) {
        if constexpr (!std::is_same_v<T, PxBasic>) memberClass_ = &T::staticClass();
    }

    // The member at a slot; null for a hole or outside the list.
    T* member(int32_t index) const noexcept { return members ? static_cast<T*>(members->at(index)) : nullptr; }

    T* add(T* m) { return static_cast<T*>(PxTypedGroupBase::add(m)); }
    template <class U>
    rt::Ref<U> add(const rt::Ref<U>& m) {
        static_assert(std::is_base_of_v<T, U>, "not a member class of this group");
        PxTypedGroupBase::add(m.get());
        return m;
    }
    T* insert(int32_t position, T* m) { return static_cast<T*>(PxTypedGroupBase::insert(position, m)); }
    template <class U>
    rt::Ref<U> insert(int32_t position, const rt::Ref<U>& m) {
        static_assert(std::is_base_of_v<T, U>, "not a member class of this group");
        PxTypedGroupBase::insert(position, m.get());
        return m;
    }
    rt::Ref<T> remove(T* m, bool splice = false) {
        return rt::Ref<T>(static_cast<T*>(PxTypedGroupBase::remove(m, splice).get()));
    }
    rt::Ref<T> replace(T* oldMember, T* newMember) {
        return rt::Ref<T>(static_cast<T*>(PxTypedGroupBase::replace(oldMember, newMember).get()));
    }

    // factory: any callable returning rt::Ref<T> (or a Ref of a subclass).
    template <class F = std::nullptr_t>
    rt::Ref<T> recycle(const rt::ClassInfo* objectClass = nullptr, F&& factory = nullptr, bool force = false,
                       bool revive = true) {
        return checked(recycleWith(objectClass, factoryRef(factory), force, revive));
    }
    // Always makes a new object (never hands out a dead member or a slot).
    template <class F = std::nullptr_t>
    rt::Ref<T> recycleCreateObject(const rt::ClassInfo* objectClass = nullptr, F&& factory = nullptr) {
        return checked(createAndAdd(objectClass, factoryRef(factory)));
    }

    // fn(order, a, b) with a and b as T* (null for holes).
    template <class F>
    void sort(F&& function, int32_t order = PxSort::ASCENDING) {
        sortWith([&](const rt::Ref<PxBasic>& a, const rt::Ref<PxBasic>& b) {
            return function(order, static_cast<T*>(a.get()), static_cast<T*>(b.get()));
        });
    }

    template <class F>
    void forEach(F&& fn, bool recurse = false) {
        forEachWith(Filter::None, visitor<T>(fn), recurse);
    }
    template <class F>
    void forEachAlive(F&& fn, bool recurse = false) {
        forEachWith(Filter::Alive, visitor<T>(fn), recurse);
    }
    template <class F>
    void forEachDead(F&& fn, bool recurse = false) {
        forEachWith(Filter::Dead, visitor<T>(fn), recurse);
    }
    template <class F>
    void forEachExists(F&& fn, bool recurse = false) {
        forEachWith(Filter::Exists, visitor<T>(fn), recurse);
    }
    template <class U, class F>
    void forEachOfType(F&& fn, bool recurse = false) {
        forEachOfTypeWith(&U::staticClass(), visitor<U>(fn), recurse);
    }

    T* getFirstAvailable(const rt::ClassInfo* objectClass = nullptr, bool force = false) {
        return static_cast<T*>(PxTypedGroupBase::getFirstAvailable(objectClass, force));
    }
    T* getFirstExisting() { return static_cast<T*>(PxTypedGroupBase::getFirstExisting()); }
    T* getFirstAlive() { return static_cast<T*>(PxTypedGroupBase::getFirstAlive()); }
    T* getFirstDead() { return static_cast<T*>(PxTypedGroupBase::getFirstDead()); }
    T* getRandom(int32_t startIndex = 0, int32_t endIndex = 0) {
        return static_cast<T*>(PxTypedGroupBase::getRandom(startIndex, endIndex));
    }

    PxTypedSignal<void(T*)> memberAdded() { return PxTypedSignal<void(T*)>(get_memberAdded()); }
    PxTypedSignal<void(T*)> memberRemoved() { return PxTypedSignal<void(T*)>(get_memberRemoved()); }

private:
    template <class U>
    static U* castTo(PxBasic* b) noexcept {
        if constexpr (std::is_same_v<U, PxBasic>) return b;
        else return dynamic_cast<U*>(b);
    }
    static rt::Ref<T> checked(const rt::Ref<PxBasic>& b) { return rt::Ref<T>(castTo<T>(b.get())); }

    // Members of nested groups need not be Ts: those are skipped.
    template <class U, class F>
    static Visitor visitor(F& fn) {
        return Visitor{[](PxBasic* b, void* ctx) {
                           if (U* u = castTo<U>(b)) (*static_cast<std::remove_reference_t<F>*>(ctx))(u);
                       },
                       const_cast<void*>(static_cast<const void*>(&fn))};
    }

    template <class F>
    static FactoryRef factoryRef(F& factory) {
        if constexpr (std::is_null_pointer_v<std::remove_cvref_t<F>>) {
            return FactoryRef{};
        } else {
            if constexpr (requires { static_cast<bool>(factory); }) {
                if (!static_cast<bool>(factory)) return FactoryRef{};
            }
            return FactoryRef{[](void* ctx) -> rt::Ref<PxBasic> {
                                  return rt::Ref<PxBasic>((*static_cast<std::remove_reference_t<F>*>(ctx))());
                              },
                              const_cast<void*>(static_cast<const void*>(&factory))};
        }
    }
};
