#pragma once
// Registration of the runtime's own value classes (String, Array, Date...):
// a class under its plain name, derived from Object, with no members.
// Inside namespace rt only.
#include "runtime/Reflect.h"

namespace rt::detail {
ClassInfo* registerValueClass(const char* name);
} // namespace rt::detail

#define RT_VALUE_CLASS(Type, name)                                           \
    const ClassInfo& Type::staticClass() {                                  \
        static ClassInfo* info = ::rt::detail::registerValueClass(name);    \
        return *info;                                                       \
    }                                                                       \
    const ClassInfo& Type::getClass() const { return staticClass(); }
