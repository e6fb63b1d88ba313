#pragma once
// Registers a table of named integer constants as static read-only
// properties of a class, in table order: the gamepad identifiers and every
// model's raw numbers are such tables, and scripts read them by name.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

struct PxNamedInt {
    const char* name;
    int32_t value;
};

template <const auto& Table, size_t I>
int32_t pxNamedIntAt() {
    return Table[I].value;
}

template <const auto& Table, class Builder>
void pxRegisterNamedInts(Builder& r) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (r.staticProperty(Table[I].name, &pxNamedIntAt<Table, I>), ...);
    }(std::make_index_sequence<std::size(Table)>{});
}
