#pragma once
// Conversions between C++ types and dynamic values, used by reflection
// (fields, properties, method arguments) and typed callbacks.
//
// Reads are lenient the way script values are: null becomes the type's
// neutral value (0, false, "", null handle) and a Float read as an Int
// truncates by the number rules.
#include "runtime/Dynamic.h"
#include "runtime/Enum.h"

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace rt {

template <class T>
concept RegisteredEnum = std::is_enum_v<T> && requires(T* p) { { pxEnumInfo(p) } -> std::same_as<const EnumInfo&>; };

template <class T, class = void>
struct Conv;

template <>
struct Conv<Dynamic> {
    static Dynamic to(const Dynamic& v) { return v; }
    static Dynamic from(const Dynamic& v) { return v; }
};
template <>
struct Conv<bool> {
    static Dynamic to(bool v) { return Dynamic(v); }
    static bool from(const Dynamic& v) { return v.asBool(); }
};
template <>
struct Conv<int> {
    static Dynamic to(int v) { return Dynamic(v); }
    static int from(const Dynamic& v) { return v.asInt(); }
};
template <>
struct Conv<unsigned> {
    static Dynamic to(unsigned v) { return Dynamic(static_cast<int>(v)); }
    static unsigned from(const Dynamic& v) { return static_cast<unsigned>(v.asInt()); }
};
template <>
struct Conv<double> {
    static Dynamic to(double v) { return Dynamic(v); }
    static double from(const Dynamic& v) { return v.isNumber() ? v.asFloat() : 0.0; }
};
template <>
struct Conv<float> {
    static Dynamic to(float v) { return Dynamic(static_cast<double>(v)); }
    static float from(const Dynamic& v) { return v.isNumber() ? static_cast<float>(v.asFloat()) : 0.0f; }
};
template <>
struct Conv<std::string> {
    static Dynamic to(const std::string& v) { return Dynamic(v); }
    static std::string from(const Dynamic& v) { return v.isNull() ? std::string() : v.isString() ? v.asString() : v.toString(); }
};
template <class T>
struct Conv<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Dynamic to(const Ref<T>& v) { return Dynamic(v); }
    static Ref<T> from(const Dynamic& v) { return Ref<T>(dynamic_cast<T*>(v.asObject())); }
};
// Registered enumerations travel as enum values; other C++ enums (flag
// sets) travel as integers.
template <class T>
struct Conv<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Dynamic to(T v) {
        if constexpr (RegisteredEnum<T>) return Dynamic(pxEnumInfo(static_cast<T*>(nullptr)).value(static_cast<int>(v)));
        else return Dynamic(static_cast<int>(v));
    }
    static T from(const Dynamic& v) {
        if constexpr (RegisteredEnum<T>) {
            if (EnumValue* e = v.asEnum()) return static_cast<T>(e->index);
            return static_cast<T>(v.isInt() ? v.asInt() : 0);
        } else {
            return static_cast<T>(v.asInt());
        }
    }
};

// Nullable values (a bool that may be unset, a text that may be null):
// null on the dynamic side is the empty optional.
template <class T>
struct Conv<std::optional<T>> {
    static Dynamic to(const std::optional<T>& v) { return v ? Conv<T>::to(*v) : Dynamic(); }
    static std::optional<T> from(const Dynamic& v) {
        if (v.isNull()) return std::nullopt;
        return Conv<T>::from(v);
    }
};

// Lists of plain values (colour lists, stop ratios) travel as script
// arrays: read element by element (anything but an array reads as empty)
// and written as a new array.
template <class T>
struct Conv<std::vector<T>> {
    static Dynamic to(const std::vector<T>& v) {
        auto a = make<Array>();
        a->items.reserve(v.size());
        for (const T& item : v) a->push(Conv<T>::to(item));
        return Dynamic(a);
    }
    static std::vector<T> from(const Dynamic& v) {
        std::vector<T> out;
        if (Array* a = v.asArray()) {
            out.reserve(a->items.size());
            for (const Dynamic& item : a->items) out.push_back(Conv<T>::from(item));
        }
        return out;
    }
};

template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
Dynamic toDynamic(const T& v) {
    return Conv<Plain<T>>::to(v);
}
template <class T>
Plain<T> fromDynamic(const Dynamic& v) {
    return Conv<Plain<T>>::from(v);
}

} // namespace rt
