#pragma once
// One entry of a replay record: a key code (or other identifier) and the
// state it had.
#include "runtime/Reflect.h"

#include <cstdint>

class CodeValuePair : public rt::Object {
    PX_CLASS(CodeValuePair, rt::Object)
public:
    explicit CodeValuePair(int32_t code = 0, int32_t value = 0) : code(code), value(value) {}
    int32_t code = 0;
    int32_t value = 0;
};
