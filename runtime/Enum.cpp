/*
 * Turns constructor lists into runtime enumerations, and builds, compares and prints their values.
 * A comma-separated list becomes constructors without payload, an EnumInfo makes one shared value
 * for each such constructor, and registration files the EnumInfo under its full name for lookup.
 * Creation by name resolves to an index and then passes the same checks as creation by index.
 * Values keep a raw pointer to their EnumInfo, so it must outlive them.
 */
#include "runtime/Enum.h"

#include "runtime/Error.h"
#include "runtime/Reflect.h"

#include <unordered_map>

namespace rt {

namespace {
// The function-local static is built on first call, so registrations made during static
// initialization of other source files find it ready. Its keys are views into each EnumInfo's own
// name, so a registered EnumInfo must stay alive and in place.
std::unordered_map<std::string_view, const EnumInfo*>& enumRegistry() {
    static std::unordered_map<std::string_view, const EnumInfo*> registry;
    return registry;
}
} // namespace

EnumInfo::EnumInfo(std::string fullName, std::vector<Constructor> ctors, bool qualifiedText)
    : fullName_(std::move(fullName)), ctors_(std::move(ctors)), qualified_(qualifiedText) {
    // "pkg.E" gives "E"; a name without a dot is used whole.
    auto dot = fullName_.rfind('.');
    simpleName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
    // Runs parallel to ctors_: a constructor with a payload leaves a null slot, which value() then
    // returns.
    plain_.resize(ctors_.size());
    for (size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].arity == 0) plain_[i] = make<EnumValue>(this, static_cast<int>(i), std::vector<Dynamic>{});
}

int EnumInfo::indexOf(std::string_view ctor) const noexcept {
    for (size_t i = 0; i < ctors_.size(); ++i)
        if (ctors_[i].name == ctor) return static_cast<int>(i);
    return -1;
}

Ref<EnumValue> EnumInfo::createByName(std::string_view ctor, Args params) const {
    int index = indexOf(ctor);
    if (index < 0) throw Error("No such constructor " + std::string(ctor) + " in enum " + fullName_);
    return createByIndex(index, params);
}

Ref<EnumValue> EnumInfo::createByIndex(int index, Args params) const {
    if (index < 0 || static_cast<size_t>(index) >= ctors_.size())
        throw Error("No such constructor index " + std::to_string(index) + " in enum " + fullName_);
    const Constructor& c = ctors_[static_cast<size_t>(index)];
    if (static_cast<int>(params.size()) != c.arity)
        throw Error("Constructor " + fullName_ + "." + c.name + " takes " + std::to_string(c.arity) + " arguments, not " +
                    std::to_string(params.size()));
    // Repeated calls share this one value, so equals() settles them by the pointer test alone.
    if (c.arity == 0) return plain_[static_cast<size_t>(index)];
    return make<EnumValue>(this, index, std::vector<Dynamic>(params.begin(), params.end()));
}

EnumValue* EnumInfo::value(int index) const noexcept {
    if (index < 0 || static_cast<size_t>(index) >= plain_.size()) return nullptr;
    return plain_[static_cast<size_t>(index)].get();
}

std::string EnumValue::toString() const {
    std::string out = type->qualifiedText() ? type->simpleName() + "." + constructorName() : constructorName();
    if (!params.empty()) {
        out += "(";
        for (size_t i = 0; i < params.size(); ++i) {
            if (i) out += ",";
            out += params[i].toString();
        }
        out += ")";
    }
    return out;
}

bool EnumValue::equals(const EnumValue& other) const noexcept {
    if (this == &other) return true;
    // Enumerations are compared by the address of their EnumInfo, not by name. Equal payload sizes
    // keep the indexing below in range.
    if (type != other.type || index != other.index || params.size() != other.params.size()) return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i] != other.params[i]) return false;
    return true;
}

const ClassInfo& EnumValue::staticClass() {
    static ClassInfo* info = [] {
        auto* i = new ClassInfo("EnumValue", &Object::staticClass());
        registerClass(i);
        return i;
    }();
    return *info;
}
const ClassInfo& EnumValue::getClass() const { return staticClass(); }

const EnumInfo* findEnum(std::string_view fullName) noexcept {
    auto& r = enumRegistry();
    auto it = r.find(fullName);
    return it == r.end() ? nullptr : it->second;
}

// A name registered twice keeps its first EnumInfo, as emplace does not overwrite.
void registerEnum(const EnumInfo* info) { enumRegistry().emplace(info->name(), info); }

// The order is the hash table's, not that of registration.
std::vector<const EnumInfo*> allEnums() {
    std::vector<const EnumInfo*> out;
    for (auto& [name, info] : enumRegistry()) out.push_back(info);
    return out;
}

namespace detail {
std::vector<EnumInfo::Constructor> enumCtors(std::string_view list) {
    std::vector<EnumInfo::Constructor> out;
    size_t i = 0;
    while (i < list.size()) {
        size_t comma = list.find(',', i);
        if (comma == std::string_view::npos) comma = list.size();
        std::string_view item = list.substr(i, comma - i);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\n' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\n' || item.back() == '\t')) item.remove_suffix(1);
        // Empty items take no index: "A, ,B" gives A index 0 and B index 1.
        if (!item.empty()) out.push_back({std::string(item), 0});
        i = comma + 1;
    }
    return out;
}
} // namespace detail

} // namespace rt
