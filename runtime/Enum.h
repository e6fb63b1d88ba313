#pragma once
// Registered enumerations: values with a constructor name, an index and an
// optional payload, built by name or index, equal when constructor and
// payload are equal.
#include "runtime/Dynamic.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class EnumValue;

class EnumInfo {
public:
    struct Constructor {
        std::string name;
        int arity; // number of payload values
    };
    // qualifiedText: the text form is "<SimpleName>.<CONSTRUCTOR>" instead of
    // the constructor's name alone.
    EnumInfo(std::string fullName, std::vector<Constructor> ctors, bool qualifiedText = false);

    const std::string& name() const noexcept { return fullName_; }
    const std::string& simpleName() const noexcept { return simpleName_; }
    const std::vector<Constructor>& constructors() const noexcept { return ctors_; }
    bool qualifiedText() const noexcept { return qualified_; }

    // -1 when there is no constructor of that name.
    int indexOf(std::string_view ctor) const noexcept;
    // Throw rt::Error naming the enumeration on an unknown constructor or a
    // wrong payload count.
    Ref<EnumValue> createByName(std::string_view ctor, Args params = {}) const;
    Ref<EnumValue> createByIndex(int index, Args params = {}) const;
    // The shared payload-less value of a constructor (null when out of range
    // or the constructor takes a payload).
    EnumValue* value(int index) const noexcept;

private:
    std::string fullName_, simpleName_;
    std::vector<Constructor> ctors_;
    std::vector<Ref<EnumValue>> plain_;
    bool qualified_;
};

class EnumValue final : public Object {
public:
    EnumValue(const EnumInfo* type, int index, std::vector<Dynamic> params)
        : type(type), index(index), params(std::move(params)) {}
    Kind dynamicKind() const noexcept override { return Kind::Enum; }
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;

    const std::string& constructorName() const noexcept { return type->constructors()[index].name; }
    // Same enumeration, constructor and payload.
    bool equals(const EnumValue& other) const noexcept;

    const EnumInfo* const type;
    const int index;
    const std::vector<Dynamic> params;
};

// Registry of enumerations by full dotted name.
const EnumInfo* findEnum(std::string_view fullName) noexcept;
void registerEnum(const EnumInfo* info);
std::vector<const EnumInfo*> allEnums();

} // namespace rt

// Declares, in a header beside a C++ enum class, that it is a registered
// enumeration; reflection then converts its values to and from EnumValue.
#define PX_ENUM_DECLARE(E) const ::rt::EnumInfo& pxEnumInfo(E*);

// Defines the registration in the enum's .cpp: PX_ENUM_DEFINE(E, "pkg.E", false, A, B, C)
// lists the constructors in index order (the C++ enumerators must have the
// values 0, 1, 2... in the same order).
#define PX_ENUM_DEFINE(E, fullName, qualified, ...)                                              \
    const ::rt::EnumInfo& pxEnumInfo(E*) {                                                       \
        static const ::rt::EnumInfo* info = [] {                                                 \
            auto* i = new ::rt::EnumInfo(fullName, ::rt::detail::enumCtors(#__VA_ARGS__), qualified); \
            ::rt::registerEnum(i);                                                               \
            return i;                                                                            \
        }();                                                                                     \
        return *info;                                                                            \
    }                                                                                            \
    static const bool pxEnumRegistered_##E = (pxEnumInfo(static_cast<E*>(nullptr)), true);

namespace rt::detail {
// Splits "A, B, C" into payload-less constructors.
std::vector<EnumInfo::Constructor> enumCtors(std::string_view list);
} // namespace rt::detail
