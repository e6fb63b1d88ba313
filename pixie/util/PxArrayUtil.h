#pragma once
// Array helpers that avoid allocation or tolerate null arrays, and PxArray,
// the engine's shared list of object handles.
//
// PxArray<T> is what the engine keeps where a list is shared between owners
// and may be null: a group's members (an iterator walks the same list), an
// object's cameras (set_cameras stores the caller's list, not a copy). It is
// reference-counted like every object, but holds typed handles so hot loops
// read members without a dynamic cast. By name it reads as a script array
// (a copy of the handles) and a script array written to it is taken over
// element by element, keeping only elements of the right class.
//
// The C++ helpers below are templates over std::vector and PxArray; scripts
// reach the same operations on their own arrays under the names in the .cpp.
#include "runtime/Convert.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <type_traits>
#include <vector>

template <class T>
class PxArray final {
public:
    PxArray() = default;
    explicit PxArray(std::vector<rt::Ref<T>> v) : items(std::move(v)) {}
    PxArray(std::initializer_list<rt::Ref<T>> v) : items(v) {}
    PxArray(const PxArray&) = delete;
    PxArray& operator=(const PxArray&) = delete;

    int32_t length() const noexcept { return static_cast<int32_t>(items.size()); }
    // Null outside the list.
    T* at(int32_t index) const noexcept {
        return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)].get()
                                                                        : nullptr;
    }
    int32_t indexOf(const T* item) const noexcept {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].get() == item) return static_cast<int32_t>(i);
        return -1;
    }
    void push(rt::Ref<T> item) { items.push_back(std::move(item)); }

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    int32_t refCount() const noexcept { return refs_; }

    std::vector<rt::Ref<T>> items;

private:
    mutable int32_t refs_ = 0;
};

namespace rt {
// By name a PxArray is a script array of its handles.
template <class T>
struct Conv<Ref<PxArray<T>>, void> {
    static Dynamic to(const Ref<PxArray<T>>& v) {
        if (!v) return Dynamic();
        auto arr = make<Array>();
        arr->items.reserve(v->items.size());
        for (const auto& o : v->items) arr->items.emplace_back(o);
        return Dynamic(arr);
    }
    static Ref<PxArray<T>> from(const Dynamic& v) {
        Array* arr = v.asArray();
        if (!arr) return nullptr;
        auto out = make<PxArray<T>>();
        out->items.reserve(arr->items.size());
        for (const Dynamic& e : arr->items) out->items.emplace_back(dynamic_cast<T*>(e.asObject()));
        return out;
    }
};
} // namespace rt

class PxArrayUtil : public rt::Object {
    PX_CLASS(PxArrayUtil, rt::Object)
public:
    // Removes elements from the end until at most newLength remain; never
    // lengthens; a negative length changes nothing.
    template <class T>
    static std::vector<T>& setLength(std::vector<T>& array, int32_t newLength) {
        if (newLength < 0) return array;
        while (array.size() > static_cast<size_t>(newLength)) array.pop_back();
        return array;
    }

    // Moves the last element into the place of the first one equal to
    // element; the order of the rest is not kept.
    template <class T, class E>
    static std::vector<T>& fastSplice(std::vector<T>& array, const E& element) {
        for (size_t i = 0; i < array.size(); ++i) {
            if (array[i] == element) return swapAndPop(array, static_cast<int32_t>(i));
        }
        return array;
    }

    // array[index] = last element, then the last element goes. An index
    // outside the array changes nothing.
    template <class T>
    static std::vector<T>& swapAndPop(std::vector<T>& array, int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= array.size()) return array;
        auto at = array.begin() + index;
        if (at + 1 != array.end()) *at = std::move(array.back());
        array.pop_back();
        return array;
    }

    // Empties from the end, so elements are released last first.
    template <class T>
    static std::vector<T>& clearArray(std::vector<T>& array) {
        while (!array.empty()) array.pop_back();
        return array;
    }
    template <class T>
    static std::vector<std::vector<T>>& clearArray(std::vector<std::vector<T>>& array, bool recursive) {
        while (!array.empty()) {
            std::vector<T> row = std::move(array.back());
            array.pop_back();
            if (recursive) clearArray(row);
        }
        return array;
    }
    template <class T>
    static rt::Ref<PxArray<T>> clearArray(const rt::Ref<PxArray<T>>& array) {
        if (array) clearArray(array->items);
        return array;
    }

    template <class T>
    static std::vector<T> flatten2DArray(const std::vector<std::vector<T>>& array) {
        std::vector<T> out;
        for (const auto& row : array) out.insert(out.end(), row.begin(), row.end());
        return out;
    }

    template <class T>
    static bool equals(const std::vector<T>& a, const std::vector<T>& b) {
        return a == b;
    }
    template <class T>
    static bool equals(const rt::Ref<PxArray<T>>& a, const rt::Ref<PxArray<T>>& b) {
        if (!a || !b) return !a && !b;
        return a->items == b->items;
    }

    // The last element, or the element type's empty value.
    template <class T>
    static T last(const std::vector<T>& array) {
        return array.empty() ? T{} : array.back();
    }

    template <class T, class E>
    static bool contains(const std::vector<T>& array, const E& element) {
        for (const auto& e : array)
            if (e == element) return true;
        return false;
    }
    template <class T>
    static bool safeContains(const rt::Ref<PxArray<T>>& array, const T* element) {
        return array && array->indexOf(element) >= 0;
    }

    // A null list is replaced by a new one; store the result back.
    template <class T>
    static rt::Ref<PxArray<T>> safePush(rt::Ref<PxArray<T>> array, rt::Ref<T> element) {
        if (!array) array = rt::make<PxArray<T>>();
        array->push(std::move(element));
        return array;
    }
};
