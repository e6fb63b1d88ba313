#pragma once
// Tables of named integer constants: the key codes and the gamepad inputs.
// Scripts read each entry as a static read-only property of its class, and
// bindings and menus turn names into values and back.
#include "runtime/Dynamic.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

struct PxNamedInt {
    const char* name;
    int32_t value;
};

template <const auto& Table, size_t I>
int32_t pxNamedIntAt() {
    return Table[I].value;
}

// In table order.
template <const auto& Table, class Builder>
void pxRegisterNamedInts(Builder& r) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (r.staticProperty(Table[I].name, &pxNamedIntAt<Table, I>), ...);
    }(std::make_index_sequence<std::size(Table)>{});
}

// Name to value and value to name over the given tables, in order. Built
// once by the owning class on first use (never during static
// initialisation) and kept for the whole run.
struct PxNameMaps {
    rt::Ref<rt::Map> fromString;
    rt::Ref<rt::Map> toString;

    explicit PxNameMaps(std::initializer_list<std::span<const PxNamedInt>> tables);

    // Every capitalisation of a name gives its value; anything else `none`.
    // Nothing is trimmed.
    int32_t valueOf(std::string_view name, int32_t none) const;
    // Nothing for a value without a name.
    std::optional<std::string> nameOf(int32_t value) const;
};
