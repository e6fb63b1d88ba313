#pragma once
// Erasing from the front or middle of a long list of handles, and making
// room at its front, as one move of the tail's bytes instead of one counted
// assignment per entry: the play screen's note queue and a group's member
// list lose entries near the front on most frames, and notes go live at the
// front of the live list, with thousands behind them.

#include "runtime/Dynamic.h"
#include "runtime/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace rt {

// Types whose objects may move to another address as plain bytes: what they
// hold (a value, a pointer, a counted handle) does not depend on where they lie.
template <class T>
struct MovesAsBytes : std::is_trivially_copyable<T> {};
template <class T>
struct MovesAsBytes<Ref<T>> : std::true_type {
    static_assert(sizeof(Ref<T>) == sizeof(T*), "a handle is one pointer");
};
// A value is its kind and a payload of numbers or one object pointer.
template <>
struct MovesAsBytes<Dynamic> : std::true_type {};

// Takes entries [at, at + count) out of list (cut to its end), letting go of
// what they held first, then closes the gap: the tail's bytes move down at
// once, and the slots they leave at the end become empty without a release.
template <class T, class A>
void eraseRelocating(std::vector<T, A>& list, std::size_t at, std::size_t count) {
    static_assert(MovesAsBytes<T>::value, "only for types that may move as bytes");
    if (at >= list.size()) return;
    count = std::min(count, list.size() - at);
    if (count == 0) return;
    T* data = list.data();
    for (std::size_t i = at; i < at + count; ++i) data[i] = T();
    const std::size_t rest = list.size() - at - count;
    std::memmove(static_cast<void*>(data + at), static_cast<const void*>(data + at + count), rest * sizeof(T));
    for (std::size_t i = list.size() - count; i < list.size(); ++i) new (data + i) T();
    list.resize(list.size() - count);
}

// Makes count empty entries at the front of list, the entries behind them
// moved up as one block of bytes. The new slots at the end are empty, so
// nothing is lost as bytes land on them; the front's are then copies of
// moved entries, made empty without a release.
template <class T, class A>
void openFrontRelocating(std::vector<T, A>& list, std::size_t count) {
    static_assert(MovesAsBytes<T>::value, "only for types that may move as bytes");
    if (count == 0) return;
    const std::size_t size = list.size();
    list.resize(size + count);
    T* data = list.data();
    std::memmove(static_cast<void*>(data + count), static_cast<const void*>(data), size * sizeof(T));
    for (std::size_t i = 0; i < count; ++i) new (data + i) T();
}

} // namespace rt
