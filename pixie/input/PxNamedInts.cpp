/*
 * Builds the two lookup maps from the tables and answers from them, with a fallback for unknown
 * names and values. When entries share a name or value, the later one wins in that map.
 */
#include "pixie/input/PxNamedInts.h"

#include "runtime/Text.h"

PxNameMaps::PxNameMaps(std::initializer_list<std::span<const PxNamedInt>> tables)
    : fromString(rt::make<rt::Map>(rt::Map::KeyKind::String)), toString(rt::make<rt::Map>(rt::Map::KeyKind::Int)) {
    for (std::span<const PxNamedInt> table : tables) {
        for (const PxNamedInt& n : table) {
            fromString->set(rt::Dynamic(n.name), rt::Dynamic(n.value));
            toString->set(rt::Dynamic(n.value), rt::Dynamic(n.name));
        }
    }
}

int32_t PxNameMaps::valueOf(std::string_view name, int32_t none) const {
    // Only the query is put in capitals, so a table name has to be in capitals to be found.
    rt::Dynamic value = fromString->get(rt::Dynamic(rt::toUpper(name)));
    return value.isNull() ? none : value.asInt();
}

std::optional<std::string> PxNameMaps::nameOf(int32_t value) const {
    rt::Dynamic name = toString->get(rt::Dynamic(value));
    if (name.isNull()) return std::nullopt;
    return name.toString();
}
