#include "pixie/group/PxTypedGroup.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Relocate.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <typeinfo>

using rt::Dynamic;

namespace {

// The member at a slot, or null for a hole, a destroyed group or a slot
// past the list (scripts can write `length`).
inline PxBasic* slot(const rt::Ref<PxMemberList>& list, int32_t i) noexcept { return list ? list->at(i) : nullptr; }

// Members are separate heap objects visited one after another, each costing
// a trip to memory when a group is large. The group asks for each member's
// first cache line well ahead, and, once that has come, for the part of it
// the visit reads (PxBasic's frame parts), so the trips overlap. Hints only:
// nothing is read but the member's first line. Inlined by force: as calls
// without visible effect the optimiser would drop them.
constexpr size_t kFirstLineAhead = 16;
constexpr size_t kPartAhead = 8;
// A step that reads other objects (a sprite's controller and clip) names
// their addresses in its step part; the group keeps a copy of them by slot
// (its own memory, read in order) and asks for them a few members ahead.
constexpr size_t kLinksAhead = 6;
// A draw reads the member's camera list first, and a member with a list of
// its own (a pop-up) has it apart in memory, its storage apart again: two
// trips in a row. The list is asked for once the member's first line has
// come (kPartAhead), its storage once the list has (kCameraStorageAhead).
constexpr size_t kCameraStorageAhead = 4;

// A hint for the line an address worked out as an integer falls in.
[[gnu::always_inline]] inline void hintAt(uintptr_t at) noexcept {
    __builtin_prefetch(reinterpret_cast<const void*>(at));
}

// A part's hints: every line from its first byte on that starts before its
// end, then its last byte's line. The part's size in 8-byte units picks the
// entry into one straight run of hints (a loop spent about four
// instructions a line, and working out a line count and testing it cost as
// many as the hints). Parts are at most 255 units (their bounds are bytes),
// so the cases cover every size there can be.
[[gnu::always_inline]] inline void prefetchPart(uintptr_t base, size_t begin, size_t end) noexcept {
    const uintptr_t from = base + 8 * begin;
#define PX_LINE(k)                                                                                                    \
    case 8 * (k) + 1 ... 8 * (k) + 8: hintAt(from + 64u * (k)); [[fallthrough]]
    switch (static_cast<ptrdiff_t>(end) - static_cast<ptrdiff_t>(begin)) {
    case 8 * 31 + 1 ... 255: hintAt(from + 64u * 31); [[fallthrough]];
        PX_LINE(30); PX_LINE(29); PX_LINE(28); PX_LINE(27); PX_LINE(26); PX_LINE(25); PX_LINE(24);
        PX_LINE(23); PX_LINE(22); PX_LINE(21); PX_LINE(20); PX_LINE(19); PX_LINE(18); PX_LINE(17); PX_LINE(16);
        PX_LINE(15); PX_LINE(14); PX_LINE(13); PX_LINE(12); PX_LINE(11); PX_LINE(10); PX_LINE(9); PX_LINE(8);
        PX_LINE(7); PX_LINE(6); PX_LINE(5); PX_LINE(4); PX_LINE(3); PX_LINE(2); PX_LINE(1);
    case 1 ... 8:
        hintAt(from);
        hintAt(base + 8 * end - 1);
        break;
    case -255 ... 0: break; // an empty part
    default: __builtin_unreachable();
    }
#undef PX_LINE
}

// The hints a pass gives at slot i. Near the end of the list (Tail) the
// slots ahead are tested against its end; before it they are all there, and
// the pass asks for them without a test. With Links the group's list of
// named addresses has a slot's worth for every slot of the pass; without,
// it is empty.
template <bool Draw, bool Tail, bool Links, size_t PerSlot>
[[gnu::always_inline]] inline void prefetchAhead(const rt::Ref<PxBasic>* items, const rt::Ref<PxBasic>* idle,
                                                 const void* const* links, size_t i, size_t end) noexcept {
    // Members the idle record passes over are never read: no hint for them.
    // A hole equals its record unless the record is stale, and then the
    // hint is for address 0, which x86 drops without a fault.
    const size_t far = i + kFirstLineAhead;
    if (!Tail || far < end)
        if (PxBasic* b = items[far].get(); b != idle[far].get()) {
            // Its first 64 bytes, wherever the line breaks: a member need
            // not start a line, and the draw reads the camera list at the
            // end of them.
            __builtin_prefetch(b);
            __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(b) + 63));
        }
    if constexpr (!Draw && Links) {
        // Null entries are asked for too (no test a slot): x86 drops those.
        if (!Tail || i + kLinksAhead < end) {
            const void* const* l = links + (i + kLinksAhead) * PerSlot;
            for (size_t k = 0; k < PerSlot; ++k) __builtin_prefetch(l[k]);
        }
    }
    const size_t nearAt = i + kPartAhead;
    if (Tail && nearAt >= end) return;
    PxBasic* near = items[nearAt].get();
    if (!near || near == idle[nearAt].get()) return;
    // Addresses worked out as integers: a hint may point past a small
    // member's end, which pointer arithmetic may not.
    if constexpr (Draw) {
        prefetchPart(reinterpret_cast<uintptr_t>(near), near->_drawBegin, near->_drawEnd);
        if (const PxCameraList* cameras = near->_cameras.get()) __builtin_prefetch(cameras);
        // Read, not only asked for: the list holds where its storage is.
        // Both are alive: the member list, current for this stretch, holds
        // the member, and the member its camera list.
        const size_t listAt = i + kCameraStorageAhead;
        if (PxBasic* m = items[listAt].get(); m && m != idle[listAt].get())
            if (const PxCameraList* cameras = m->_cameras.get()) __builtin_prefetch(cameras->items.data());
    } else {
        prefetchPart(reinterpret_cast<uintptr_t>(near), near->_stepBegin, near->_stepEnd);
    }
}

// A plain PxBasic steps and draws nothing: a pass leaves it out without a
// call or a hold. Its type is read from the vtable the member's first line
// points at, which every member of one class shares (so it stays cached);
// the type records are compared by address, so a class can only be taken
// for idle when it is PxBasic itself.
[[gnu::always_inline]] inline bool isIdle(const PxBasic* b) noexcept { return &typeid(*b) == &typeid(PxBasic); }

bool passes(PxTypedGroupBase::Filter filter, const PxBasic* b) noexcept {
    switch (filter) {
    case PxTypedGroupBase::Filter::None: return true;
    case PxTypedGroupBase::Filter::Alive: return b->exists && b->alive;
    case PxTypedGroupBase::Filter::Dead: return !b->alive;
    case PxTypedGroupBase::Filter::Exists: return b->exists;
    }
    return true;
}

// A size's magnitude, held to the largest int (|INT32_MIN| does not fit).
int32_t magnitude(int32_t size) noexcept {
    const int64_t abs = std::llabs(static_cast<int64_t>(size));
    return abs > INT32_MAX ? INT32_MAX : static_cast<int32_t>(abs);
}

} // namespace

// A play screen's adds and removals of pop-ups each look through its some
// thousand slots (an add to find none), a hit note's removal through most
// of the live notes, and a hit asks twice where its note stands. The
// first slot holding member, or -1. Sixteen slots are looked at with one
// branch, by the low halves of their addresses, four to a compare; a block
// where any half matches is then gone through slot by slot on the whole
// address, so a half alike by chance costs a block's look and no more.
int32_t PxTypedGroupBase::slotOf(const PxMemberList& list, const PxBasic* member) noexcept {
    static_assert(sizeof(rt::Ref<PxBasic>) == sizeof(PxBasic*), "a handle is its pointer");
    const rt::Ref<PxBasic>* const items = list.items.data();
    const size_t n = list.items.size();
    size_t i = 0;
#if defined(__SSE2__)
    // The shuffle that gathers the halves moves bits as they are; the
    // compare is on integers (a float compare would take some addresses
    // for NaN, or two for zeros).
    const auto* words = reinterpret_cast<const float*>(items);
    const __m128i low = _mm_set1_epi32(static_cast<int32_t>(reinterpret_cast<uintptr_t>(member)));
    auto lowHalvesMatch = [&](size_t at) { // slots at .. at + 3
        const __m128 halves =
            _mm_shuffle_ps(_mm_loadu_ps(words + 2 * at), _mm_loadu_ps(words + 2 * at + 4), _MM_SHUFFLE(2, 0, 2, 0));
        return _mm_cmpeq_epi32(_mm_castps_si128(halves), low);
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i seen = _mm_or_si128(_mm_or_si128(lowHalvesMatch(i), lowHalvesMatch(i + 4)),
                                          _mm_or_si128(lowHalvesMatch(i + 8), lowHalvesMatch(i + 12)));
        if (_mm_movemask_epi8(seen) == 0) continue;
        for (size_t k = i; k < i + 16; ++k)
            if (items[k].get() == member) return static_cast<int32_t>(k);
    }
#endif
    for (; i < n; ++i)
        if (items[i].get() == member) return static_cast<int32_t>(i);
    return -1;
}

// --- iterator ----------------------------------------------------------------

PxTypedGroupIterator::PxTypedGroupIterator(rt::Ref<PxMemberList> groupMembers, rt::Callback<bool(PxBasic*)> filter)
    : _groupMembers(std::move(groupMembers)), _filter(std::move(filter)),
      _length(_groupMembers ? _groupMembers->length() : 0) {}

bool PxTypedGroupIterator::hasNext() {
    while (_cursor < _length) {
        // A list that shrank since the iterator was made ends the walk.
        if (!_groupMembers || _cursor >= _groupMembers->length()) return false;
        PxBasic* b = _groupMembers->at(_cursor);
        if (b && (!_filter || _filter(b))) return true;
        ++_cursor;
    }
    return false;
}

PxBasic* PxTypedGroupIterator::next() {
    if (!hasNext()) return nullptr;
    return slot(_groupMembers, _cursor++);
}

// --- group -------------------------------------------------------------------

PxTypedGroupBase::PxTypedGroupBase(int32_t maxSize) : members(rt::make<PxMemberList>()) {
    pixieType = TYPE_GROUP;
    this->maxSize = magnitude(maxSize);
}

PxTypedGroupBase::~PxTypedGroupBase() = default;

bool PxTypedGroupBase::accepts(PxBasic* member) const noexcept {
    return !memberClass_ || member->getClass().isSubclassOf(*memberClass_);
}

rt::Ref<PxSignal1> PxTypedGroupBase::get_memberAdded() {
    if (!_memberAdded) _memberAdded = rt::make<PxSignal1>();
    return _memberAdded;
}

rt::Ref<PxSignal1> PxTypedGroupBase::get_memberRemoved() {
    if (!_memberRemoved) _memberRemoved = rt::make<PxSignal1>();
    return _memberRemoved;
}

void PxTypedGroupBase::announceAdded(PxBasic* member) {
    if (rt::Ref<PxSignal1> s = _memberAdded) s->dispatchWith<PxBasic*>(member);
}

void PxTypedGroupBase::announceRemoved(PxBasic* member) {
    if (rt::Ref<PxSignal1> s = _memberRemoved) s->dispatchWith<PxBasic*>(member);
}

PxBasic* PxTypedGroupBase::add(PxBasic* member) {
    if (!member || !members || !accepts(member)) return nullptr;
    if (slotOf(*members, member) >= 0) return member;
    int32_t index = getFirstNull();
    if (index != -1) {
        members->items[static_cast<size_t>(index)] = member;
    } else {
        if (maxSize > 0 && length >= maxSize) return member;
        members->push(member);
        ++length;
    }
    rt::Ref<PxBasic> keep(member);
    announceAdded(member);
    return member;
}

PxBasic* PxTypedGroupBase::insert(int32_t position, PxBasic* member) {
    if (!member || !members || !accepts(member)) return nullptr;
    if (slotOf(*members, member) >= 0) return member;
    const int32_t size = members->length();
    if (position >= 0 && position < length && position < size && !members->at(position)) {
        members->items[static_cast<size_t>(position)] = member;
    } else {
        if (maxSize > 0 && length >= maxSize) return member;
        // As a list insert: a negative position counts from the end, and
        // positions outside the list go to its nearest end.
        int32_t at = position < 0 ? size + position : position;
        at = at < 0 ? 0 : at > size ? size : at;
        members->items.insert(members->items.begin() + at, rt::Ref<PxBasic>(member));
        if (static_cast<size_t>(at) <= _idle.size()) {
            _idle.insert(_idle.begin() + at, nullptr);
            ++_reshaped;
        }
        ++length;
    }
    rt::Ref<PxBasic> keep(member);
    announceAdded(member);
    return member;
}

void PxTypedGroupBase::insertAllAtFront(const std::vector<PxBasic*>& batch) {
    if (!members || batch.empty()) return;
    // Members already in the group are passed over, as insert does, found
    // with one walk of the list instead of one per member: the batch is
    // few beside the list, so each slot is looked up in the batch's sorted
    // addresses (no table to build, nothing per slot but a short search).
    std::vector<const PxBasic*> wanted;
    wanted.reserve(batch.size());
    for (PxBasic* member : batch)
        if (member) wanted.push_back(member);
    std::sort(wanted.begin(), wanted.end(), std::less<const PxBasic*>());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // By sorted place: in the group already, or taken by an earlier entry
    // of the batch.
    std::vector<char> skip(wanted.size(), 0);
    const std::less<const PxBasic*> before;
    if (!wanted.empty()) {
        const PxBasic* lowest = wanted.front();
        const PxBasic* highest = wanted.back();
        size_t found = 0;
        for (const rt::Ref<PxBasic>& slot : members->items) {
            const PxBasic* b = slot.get();
            if (before(b, lowest) || before(highest, b)) continue;
            const auto at = std::lower_bound(wanted.begin(), wanted.end(), b, before);
            if (at == wanted.end() || *at != b) continue;
            char& seen = skip[static_cast<size_t>(at - wanted.begin())];
            if (!seen) {
                seen = 1;
                if (++found == wanted.size()) break;
            }
        }
    }
    auto takeFirstTime = [&](const PxBasic* member) {
        char& seen = skip[static_cast<size_t>(std::lower_bound(wanted.begin(), wanted.end(), member, before) - wanted.begin())];
        if (seen) return false;
        seen = 1;
        return true;
    };

    // Only the first member to go in can fill an empty front slot; every
    // later one finds the front taken.
    std::vector<rt::Ref<PxBasic>> front;
    std::vector<PxBasic*> added;
    bool fillFront = length > 0 && members->length() > 0 && !members->at(0);
    for (PxBasic* member : batch) {
        if (!member || !accepts(member) || !takeFirstTime(member)) continue;
        if (fillFront) {
            members->items[0] = member;
            fillFront = false;
        } else {
            if (maxSize > 0 && length >= maxSize) continue;
            front.emplace_back(member);
            ++length;
        }
        fillFront = false;
        added.push_back(member);
    }
    std::reverse(front.begin(), front.end());
    rt::openFrontRelocating(members->items, front.size());
    std::move(front.begin(), front.end(), members->items.begin());
    rt::openFrontRelocating(_idle, front.size());
    ++_reshaped;
    for (PxBasic* member : added) {
        rt::Ref<PxBasic> keep(member);
        announceAdded(member);
    }
}

rt::Ref<PxBasic> PxTypedGroupBase::remove(PxBasic* member, bool splice) {
    if (!members || !member) return nullptr;
    int32_t index = slotOf(*members, member);
    if (index < 0) return nullptr;
    rt::Ref<PxBasic> keep(member);
    // The idle record lets go of the member with the list, so a removed
    // member lives exactly as long as it did without the record.
    if (splice) {
        const size_t at = static_cast<size_t>(index);
        // Let go of once the lists agree again: the idle record may hold
        // another (stale) object whose end runs code.
        rt::Ref<PxBasic> staleIdle;
        ++_reshaped;
        keep = std::move(members->items[at]);
        rt::eraseRelocating(members->items, at, 1);
        if (at < _idle.size()) {
            staleIdle = std::move(_idle[at]);
            rt::eraseRelocating(_idle, at, 1);
        }
        // The named addresses stay where they are, as an insert leaves them:
        // they are only hints, each slot's written again as its member steps,
        // and moving them down was 48 bytes a slot behind this one (most of a
        // removal's cost in a long list, such as a play screen's pop-ups).
        --length;
    } else {
        members->items[static_cast<size_t>(index)] = nullptr;
        if (static_cast<size_t>(index) < _idle.size()) _idle[static_cast<size_t>(index)] = nullptr;
    }
    announceRemoved(member);
    return keep;
}

rt::Ref<PxBasic> PxTypedGroupBase::replace(PxBasic* oldMember, PxBasic* newMember) {
    if (!members || !oldMember) return nullptr;
    if (newMember && !accepts(newMember)) return nullptr;
    int32_t index = members->indexOf(oldMember);
    if (index < 0) return nullptr;
    rt::Ref<PxBasic> keepOld(oldMember);
    rt::Ref<PxBasic> keepNew(newMember);
    members->items[static_cast<size_t>(index)] = keepNew;
    if (static_cast<size_t>(index) < _idle.size()) _idle[static_cast<size_t>(index)] = nullptr;
    announceRemoved(oldMember);
    announceAdded(newMember);
    return keepNew;
}

void PxTypedGroupBase::clear() {
    length = 0;
    _idle.clear();
    ++_reshaped;
    rt::Ref<PxMemberList> list = members;
    if (!list) return;
    if (_memberRemoved) {
        for (size_t i = 0; i < list->items.size(); ++i) {
            rt::Ref<PxBasic> b = list->items[i];
            if (b) announceRemoved(b.get());
        }
    }
    PxArrayUtil::clearArray(list->items);
}

// --- recycling ---------------------------------------------------------------

rt::Ref<PxBasic> PxTypedGroupBase::createMember(const rt::ClassInfo* objectClass, FactoryRef factory) {
    if (factory.fn) return factory.fn(factory.ctx);
    if (objectClass) return rt::cast<PxBasic>(objectClass->create());
    return nullptr;
}

rt::Ref<PxBasic> PxTypedGroupBase::recycleWith(const rt::ClassInfo* objectClass, FactoryRef factory, bool force,
                                               bool revive) {
    if (maxSize <= 0) {
        if (rt::Ref<PxBasic> found = getFirstAvailable(objectClass, force)) {
            if (revive) found->revive();
            return found;
        }
    } else if (length >= maxSize) {
        // Round robin over the slots, oldest first. A hole at the marker
        // (left by a remove without splice) gets a new member when one can
        // be made; otherwise the next slot that holds a member is used.
        for (int32_t tries = 0; tries < maxSize; ++tries) {
            const int32_t at = _marker;
            if (++_marker >= maxSize) _marker = 0;
            if (rt::Ref<PxBasic> b = slot(members, at)) {
                if (revive) b->revive();
                return b;
            }
            if (!members || at >= members->length()) continue;
            rt::Ref<PxBasic> made = createMember(objectClass, factory);
            if (!made) continue;
            // The factory may have filled the hole, or the new object may
            // already be a member: then it is simply handed out.
            if (!accepts(made.get()) || members->indexOf(made.get()) >= 0) return made;
            if (at < members->length() && !members->at(at)) {
                members->items[static_cast<size_t>(at)] = made;
                announceAdded(made.get());
            } else {
                add(made.get());
            }
            return made;
        }
        return nullptr;
    }
    return createAndAdd(objectClass, factory);
}

rt::Ref<PxBasic> PxTypedGroupBase::createAndAdd(const rt::ClassInfo* objectClass, FactoryRef factory) {
    rt::Ref<PxBasic> made = createMember(objectClass, factory);
    if (made) add(made.get());
    return made;
}

namespace {
PxTypedGroupBase::FactoryRef factoryRefOf(const PxTypedGroupBase::Factory& factory) {
    using Factory = PxTypedGroupBase::Factory;
    if (!factory) return {};
    return {[](void* ctx) { return (*static_cast<const Factory*>(ctx))(); }, const_cast<Factory*>(&factory)};
}
} // namespace

rt::Ref<PxBasic> PxTypedGroupBase::recycle(const rt::ClassInfo* objectClass, const Factory& factory, bool force,
                                           bool revive) {
    return recycleWith(objectClass, factoryRefOf(factory), force, revive);
}

rt::Ref<PxBasic> PxTypedGroupBase::recycleCreateObject(const rt::ClassInfo* objectClass, const Factory& factory) {
    return createAndAdd(objectClass, factoryRefOf(factory));
}

// --- ordering ----------------------------------------------------------------

void PxTypedGroupBase::sort(const Comparison& function, int32_t order) {
    if (!function) return;
    sortWith([&](const rt::Ref<PxBasic>& a, const rt::Ref<PxBasic>& b) { return function(order, a.get(), b.get()); });
}

// --- passes ------------------------------------------------------------------

void PxTypedGroupBase::forEachWith(Filter filter, Visitor visit, bool recurse) {
    for (int32_t i = 0; i < length; ++i) {
        rt::Ref<PxBasic> b = slot(members, i);
        if (!b || !passes(filter, b.get())) continue;
        if (recurse) {
            if (PxTypedGroupBase* g = resolveGroup(b.get())) g->forEachWith(filter, visit, true);
        }
        visit(b.get());
    }
}

void PxTypedGroupBase::forEachOfTypeWith(const rt::ClassInfo* objectClass, Visitor visit, bool recurse) {
    for (int32_t i = 0; i < length; ++i) {
        rt::Ref<PxBasic> b = slot(members, i);
        if (!b) continue;
        if (recurse) {
            if (PxTypedGroupBase* g = resolveGroup(b.get())) g->forEachOfTypeWith(objectClass, visit, true);
        }
        if (objectClass && b->getClass().isSubclassOf(*objectClass)) visit(b.get());
    }
}

namespace {
using MemberFn = rt::Callback<void(PxBasic*)>;
PxTypedGroupBase::Visitor callbackVisitor(const MemberFn& fn) {
    return {[](PxBasic* b, void* ctx) { (*static_cast<const MemberFn*>(ctx))(b); }, const_cast<MemberFn*>(&fn)};
}
} // namespace

void PxTypedGroupBase::forEach(const MemberFn& function, bool recurse) {
    if (function) forEachWith(Filter::None, callbackVisitor(function), recurse);
}
void PxTypedGroupBase::forEachAlive(const MemberFn& function, bool recurse) {
    if (function) forEachWith(Filter::Alive, callbackVisitor(function), recurse);
}
void PxTypedGroupBase::forEachDead(const MemberFn& function, bool recurse) {
    if (function) forEachWith(Filter::Dead, callbackVisitor(function), recurse);
}
void PxTypedGroupBase::forEachExists(const MemberFn& function, bool recurse) {
    if (function) forEachWith(Filter::Exists, callbackVisitor(function), recurse);
}
void PxTypedGroupBase::forEachOfType(const rt::ClassInfo* objectClass, const MemberFn& function, bool recurse) {
    if (function) forEachOfTypeWith(objectClass, callbackVisitor(function), recurse);
}

// --- queries -----------------------------------------------------------------

PxBasic* PxTypedGroupBase::getFirstAvailable(const rt::ClassInfo* objectClass, bool force) {
    for (int32_t i = 0; i < length; ++i) {
        PxBasic* b = slot(members, i);
        if (!b || b->exists) continue;
        if (objectClass) {
            if (!b->getClass().isSubclassOf(*objectClass)) continue;
            if (force && b->getClass().name() != objectClass->name()) continue;
        }
        return b;
    }
    return nullptr;
}

int32_t PxTypedGroupBase::getFirstNull() {
    for (int32_t i = 0; i < length; ++i) {
        if (!members || i >= members->length()) break;
        if (!members->at(i)) return i;
    }
    return -1;
}

PxBasic* PxTypedGroupBase::getFirstWith(Filter filter) {
    for (int32_t i = 0; i < length; ++i)
        if (PxBasic* b = slot(members, i); b && passes(filter, b)) return b;
    return nullptr;
}

PxBasic* PxTypedGroupBase::getFirstExisting() { return getFirstWith(Filter::Exists); }
PxBasic* PxTypedGroupBase::getFirstAlive() { return getFirstWith(Filter::Alive); }
PxBasic* PxTypedGroupBase::getFirstDead() { return getFirstWith(Filter::Dead); }

int32_t PxTypedGroupBase::countWith(Filter filter) {
    int32_t count = -1;
    for (int32_t i = 0; i < length; ++i) {
        PxBasic* b = slot(members, i);
        if (!b) continue;
        if (count < 0) count = 0;
        if (passes(filter, b)) ++count;
    }
    return count;
}

int32_t PxTypedGroupBase::countLiving() { return countWith(Filter::Alive); }
int32_t PxTypedGroupBase::countDead() { return countWith(Filter::Dead); }

PxBasic* PxTypedGroupBase::getRandom(int32_t startIndex, int32_t endIndex) {
    if (!members) return nullptr;
    if (startIndex < 0) startIndex = 0;
    if (endIndex <= 0) endIndex = length;
    if (!PxG::random) return nullptr; // before the engine's start-up
    std::span<const rt::Ref<PxBasic>> items(members->items);
    const rt::Ref<PxBasic>* picked = PxG::random->getObject(items, nullptr, startIndex, endIndex);
    return picked ? picked->get() : nullptr;
}

rt::Ref<PxTypedGroupIterator> PxTypedGroupBase::iterator(const rt::Callback<bool(PxBasic*)>& filter) {
    return rt::make<PxTypedGroupIterator>(members, filter);
}

PxTypedGroupBase* PxTypedGroupBase::resolveGroup(PxBasic* basic) {
    if (!basic) return nullptr;
    if (basic->pixieType == TYPE_GROUP) return dynamic_cast<PxTypedGroupBase*>(basic);
    if (basic->pixieType == TYPE_SPRITEGROUP) {
        // A sprite group keeps its members in its field `group`.
        Dynamic inner = rt::getField(basic, "group");
        return dynamic_cast<PxTypedGroupBase*>(inner.asObject());
    }
    return nullptr;
}

bool PxTypedGroupBase::overlaps(const OverlapCallback& callback, PxTypedGroupBase* group, double x, double y,
                                bool inScreenSpace, PxCamera* camera) {
    if (!group || !callback) return false;
    rt::Ref<PxMemberList> list = group->members;
    const int32_t n = group->length;
    for (int32_t i = 0; i < n; ++i) {
        rt::Ref<PxBasic> b = slot(list, i);
        if (b && callback(b.get(), x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

// --- life cycle --------------------------------------------------------------

void PxTypedGroupBase::update(double elapsed) { visitMembers<false>(elapsed); }

void PxTypedGroupBase::noteLinks(const PxBasic* b, size_t at) {
    const size_t count = b->_aheadCount;
    if (count == 0 && _aheadLinks.empty()) return;
    const size_t first = at * kAheadSlots;
    if (_aheadLinks.size() < first + kAheadSlots) growLinks(at);
    // Copied as they are, the rest null: a fixed count, so no call to copy
    // a few words.
    const auto* from = reinterpret_cast<const void* const*>(reinterpret_cast<const char*>(b) + 8u * b->_aheadAt);
    const void** to = _aheadLinks.data() + first;
    for (size_t k = 0; k < kAheadSlots; ++k) to[k] = k < count ? from[k] : nullptr;
}

#pragma GCC diagnostic push
// The group is not standard-layout, yet its own fields lie in the order
// they are declared in, which is all the test below needs.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
inline uint64_t PxTypedGroupBase::lengthAndShape() const noexcept {
    static_assert(offsetof(PxTypedGroupBase, _reshaped) == offsetof(PxTypedGroupBase, length) + sizeof(length) &&
                      offsetof(PxTypedGroupBase, length) % alignof(uint64_t) == 0 &&
                      sizeof(length) + sizeof(_reshaped) == sizeof(uint64_t),
                  "length and _reshaped share one aligned word");
    uint64_t word;
    std::memcpy(&word, reinterpret_cast<const char*>(this) + offsetof(PxTypedGroupBase, length), sizeof word);
    return word;
}
#pragma GCC diagnostic pop

void PxTypedGroupBase::growLinks(size_t at) {
    // Room for every slot the list has now, so that a pass grows it once.
    const size_t slots = std::max(at + 1, members ? members->items.size() : 0);
    _aheadLinks.resize(slots * kAheadSlots, nullptr);
    ++_reshaped;
}

void PxTypedGroupBase::draw() {
    struct RestoreDefaults {
        rt::Ref<PxCameraList> saved = PxCamera::_defaultCameras;
        ~RestoreDefaults() { PxCamera::_defaultCameras = std::move(saved); }
    } restore;
    if (_cameras) PxCamera::_defaultCameras = _cameras;
    visitMembers<true>(0);
}

template <bool Draw>
void PxTypedGroupBase::visitMembers(double elapsed) {
    // Game code may add, remove or replace members or the list itself, so a
    // stretch of the pass ends after any call that changed the list, its
    // storage, its size, `length` or the group's own parallel lists, and the
    // next one starts from what they are then.
    size_t i = 0;
    for (;;) {
        PxMemberList* const list = members.get();
        if (!list) break;
        const int32_t len = length;
        const size_t size = list->items.size();
        const size_t end = len > 0 ? std::min(static_cast<size_t>(len), size) : 0;
        if (i >= end) break;
        if (_idle.size() < end) {
            _idle.resize(end);
            ++_reshaped;
        }
        if constexpr (Draw) {
            i = visitFrom<Draw, false>(i, elapsed);
        } else {
            // Once a member has named addresses there is a slot of them for
            // every slot of the pass, so that neither the hints nor the copy
            // test for room.
            if (!_aheadLinks.empty() && _aheadLinks.size() < end * kAheadSlots) growLinks(end - 1);
            i = _aheadLinks.empty() ? visitFrom<Draw, false>(i, elapsed) : visitFrom<Draw, true>(i, elapsed);
        }
    }
    // Slots past the pass hold nothing for it: their handles go, so the
    // record never keeps a member the list let go alive for long.
    const size_t visited = members ? std::min(static_cast<size_t>(std::max(length, 0)), members->items.size()) : 0;
    if (_idle.size() > visited) {
        _idle.resize(visited);
        ++_reshaped;
    }
}

template <bool Draw, bool Links>
size_t PxTypedGroupBase::visitFrom(size_t i, double elapsed) {
    // Hot path: no allocation; each member that runs code is held while it
    // runs, since its update may remove it from the group. Between calls
    // nothing runs, so the list's state stays in locals; after a call the
    // stretch goes on only when the list, its storage, its size, `length`
    // and the group's own lists (their changes counted in _reshaped) are
    // still the ones it read, and answers the slot to read them again from
    // when one is not. It answers `end` when it got there.
    PxMemberList* const list = members.get();
    const int32_t len = length;
    const rt::Ref<PxBasic>* const items = list->items.data();
    const rt::Ref<PxBasic>* const itemsEnd = std::to_address(list->items.end());
    const size_t end = std::min(static_cast<size_t>(len), static_cast<size_t>(itemsEnd - items));
    const uint32_t shape = _reshaped;
    const uint64_t lenShape = lengthAndShape();
    rt::Ref<PxBasic>* const idle = _idle.data();
    const void** const links = Links ? _aheadLinks.data() : nullptr;
    // Below this slot every slot the hints look ahead to is in the list.
    const size_t straight = end > kFirstLineAhead ? end - kFirstLineAhead : 0;

    enum class Next { On, Here, After };
    // One slot. Here or After: the stretch ends before or after it.
    auto visit = [&]<bool Tail>(size_t at) __attribute__((always_inline)) -> Next {
        prefetchAhead<Draw, Tail, Links, kAheadSlots>(items, idle, links, at, end);
        PxBasic* const b = items[at].get();
        PxBasic* const recorded = idle[at].get();
        // Slots that still show what the record holds are passed over
        // without a look at the member.
        if (b == recorded) return Next::On;
        if (recorded) {
            // The slot changed since it was recorded. Releasing the old
            // handle may end its object: read the list again, from here.
            idle[at] = nullptr;
            return Next::Here;
        }
        // Neither matches the empty record, so b is a member (and typeid
        // need not test for null).
        if (!b) __builtin_unreachable();
        if (isIdle(b)) {
            // Storing into an empty entry releases nothing: no code runs.
            idle[at] = b;
            return Next::On;
        }
        if (!b->exists || !(Draw ? b->visible : b->active)) [[unlikely]]
            return Next::On;
        b->retain();
        {
            // Lets go of the member when its call throws.
            struct Held {
                PxBasic* b;
                ~Held() {
                    if (b) b->release();
                }
            } held{b};
            if constexpr (Draw) b->draw();
            else b->update(elapsed);
            held.b = nullptr;
        }
        if (members.get() != list || lengthAndShape() != lenShape || list->items.data() != items ||
            std::to_address(list->items.end()) != itemsEnd) [[unlikely]] {
            if constexpr (!Draw) noteLinks(b, at);
            b->release();
            return Next::After;
        }
        if constexpr (!Draw) {
            // What the member named for its next step, copied while it is
            // still in cache. A member naming every slot (a sprite with a
            // clip) is copied in one block, no count worked out.
            if (Links && b->_aheadCount >= kAheadSlots) [[likely]] {
                std::memcpy(static_cast<void*>(links + at * kAheadSlots),
                            reinterpret_cast<const char*>(b) + 8 * size_t{b->_aheadAt},
                            sizeof(const void*) * kAheadSlots);
            } else if (Links && b->_aheadCount == 0) {
                // A member naming nothing (a pop-up without a clip, among
                // the named addresses of a state's other members): its slot
                // emptied in place, as noteLinks would, the room already there.
                std::memset(static_cast<void*>(links + at * kAheadSlots), 0, sizeof(const void*) * kAheadSlots);
            } else if (Links || b->_aheadCount != 0) {
                // Without Links the list is made here.
                noteLinks(b, at);
                if (_reshaped != shape) {
                    b->release();
                    return Next::After;
                }
            }
        }
        // The last handle going runs the member's end.
        if (b->refCount() == 1) [[unlikely]] {
            b->release();
            return Next::After;
        }
        b->release();
        return Next::On;
    };
    for (; i < straight; ++i)
        if (const Next next = visit.template operator()<false>(i); next != Next::On) [[unlikely]]
            return i + (next == Next::After);
    for (; i < end; ++i)
        if (const Next next = visit.template operator()<true>(i); next != Next::On) [[unlikely]]
            return i + (next == Next::After);
    return end;
}

void PxTypedGroupBase::kill() {
    for (int32_t i = 0; i < length; ++i) {
        rt::Ref<PxBasic> b = slot(members, i);
        if (b && b->exists) b->kill();
    }
    PxBasic::kill();
}

void PxTypedGroupBase::revive() {
    for (int32_t i = 0; i < length; ++i) {
        rt::Ref<PxBasic> b = slot(members, i);
        if (b && !b->exists) b->revive();
    }
    PxBasic::revive();
}

void PxTypedGroupBase::destroy() {
    PxBasic::destroy();
    _memberAdded = PxDestroyUtil::destroy(_memberAdded);
    _memberRemoved = PxDestroyUtil::destroy(_memberRemoved);
    _idle.clear();
    std::vector<const void*>().swap(_aheadLinks);
    ++_reshaped;
    if (rt::Ref<PxMemberList> list = members) {
        for (int32_t i = 0; i < length; ++i) {
            rt::Ref<PxBasic> b = slot(list, i);
            if (b) b->destroy();
        }
        members = nullptr;
    }
}

int32_t PxTypedGroupBase::set_maxSize(int32_t size) {
    maxSize = magnitude(size);
    if (_marker >= maxSize) _marker = 0;
    if (maxSize == 0 || !members || maxSize >= length) return maxSize;
    rt::Ref<PxMemberList> list = members;
    for (int32_t i = maxSize; i < length; ++i) {
        rt::Ref<PxBasic> b = slot(list, i);
        if (!b) continue;
        announceRemoved(b.get());
        b->destroy();
    }
    PxArrayUtil::setLength(list->items, maxSize);
    _idle.clear();
    ++_reshaped;
    length = list->length();
    return maxSize;
}

// --- by name -----------------------------------------------------------------

namespace {
using G = PxTypedGroupBase;

// Functions and classes arrive as dynamic values.
PxTypedGroupBase::Factory factoryOf(const Dynamic& f) {
    rt::Ref<rt::Function> fn(f.asFunction());
    if (!fn) return nullptr;
    return PxTypedGroupBase::Factory(
        [fn]() { return rt::Ref<PxBasic>(dynamic_cast<PxBasic*>(fn->call({}).asObject())); });
}

bool overlapsByName(const PxTypedGroupBase::OverlapCallback& cb, PxTypedGroupBase* group, double x, double y,
                    bool inScreenSpace, const Dynamic& camera) {
    return PxTypedGroupBase::overlaps(cb, group, x, y, inScreenSpace, dynamic_cast<PxCamera*>(camera.asObject()));
}
} // namespace

rt::Ref<PxBasic> PxTypedGroupBase::recycleByName(const Dynamic& cls, const Dynamic& factory, bool force, bool revive) {
    return recycle(cls.asClass(), factoryOf(factory), force, revive);
}

rt::Ref<PxBasic> PxTypedGroupBase::recycleCreateObjectByName(const Dynamic& cls, const Dynamic& factory) {
    return recycleCreateObject(cls.asClass(), factoryOf(factory));
}

void PxTypedGroupBase::forEachOfTypeByName(const Dynamic& cls, const rt::Callback<void(PxBasic*)>& fn, bool recurse) {
    forEachOfType(cls.asClass(), fn, recurse);
}

PxBasic* PxTypedGroupBase::getFirstAvailableByName(const Dynamic& cls, bool force) {
    return getFirstAvailable(cls.asClass(), force);
}

Dynamic PxTypedGroupBase::get_members() { return rt::toDynamic(members); }

PX_REGISTER(PxTypedGroupIterator, "pixie.group.PxTypedGroupIterator") {
    r.field("_groupMembers", &PxTypedGroupIterator::_groupMembers);
    r.field("_filter", &PxTypedGroupIterator::_filter);
    r.field("_cursor", &PxTypedGroupIterator::_cursor);
    r.field("_length", &PxTypedGroupIterator::_length);
    r.method("hasNext", &PxTypedGroupIterator::hasNext);
    r.method("next", &PxTypedGroupIterator::next);
}

PX_REGISTER(PxTypedGroupBase, "pixie.group.PxTypedGroup") {
    r.property("members", &G::get_members);
    r.property("maxSize", &G::maxSize, nullptr, &G::set_maxSize);
    r.field("length", &G::length);
    r.field("_memberAdded", &G::_memberAdded);
    r.field("_memberRemoved", &G::_memberRemoved);
    r.field("_marker", &G::_marker);
    r.property("memberAdded", &G::get_memberAdded);
    r.property("memberRemoved", &G::get_memberRemoved);
    r.method("add", &G::add);
    r.method("insert", &G::insert);
    r.method("remove", &G::remove, {Dynamic(false)});
    r.method("replace", &G::replace);
    r.method("recycle", &G::recycleByName, {Dynamic(), Dynamic(), Dynamic(false), Dynamic(true)});
    r.method("recycleCreateObject", &G::recycleCreateObjectByName, {Dynamic(), Dynamic()});
    r.method("clear", &G::clear);
    r.method("sort", &G::sort, {Dynamic(PxSort::ASCENDING)});
    r.method("forEach", &G::forEach, {Dynamic(false)});
    r.method("forEachAlive", &G::forEachAlive, {Dynamic(false)});
    r.method("forEachDead", &G::forEachDead, {Dynamic(false)});
    r.method("forEachExists", &G::forEachExists, {Dynamic(false)});
    r.method("forEachOfType", &G::forEachOfTypeByName, {Dynamic(false)});
    r.method("getFirstAvailable", &G::getFirstAvailableByName, {Dynamic(), Dynamic(false)});
    r.method("getFirstNull", &G::getFirstNull);
    r.method("getFirstExisting", &G::getFirstExisting);
    r.method("getFirstAlive", &G::getFirstAlive);
    r.method("getFirstDead", &G::getFirstDead);
    r.method("countLiving", &G::countLiving);
    r.method("countDead", &G::countDead);
    r.method("getRandom", &G::getRandom, {Dynamic(0), Dynamic(0)});
    r.method("iterator", &G::iterator, {Dynamic()});
    r.staticMethod("resolveGroup", &G::resolveGroup);
    r.staticMethod("overlaps", &overlapsByName);
    r.method("destroy", &G::destroy);
    r.method("kill", &G::kill);
    r.method("revive", &G::revive);
    r.method("update", &G::update);
    r.method("draw", &G::draw);
    r.constructor<int32_t>({Dynamic(0)});
}
