#pragma once
// Short labels for key codes, as the controls menu shows them.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class InputFormatter : public rt::Object {
    PX_CLASS(InputFormatter, rt::Object)
public:
    // A fixed label for keys whose name is long or a symbol, otherwise the
    // key's name capitalised ("Left"); "---" for no key or a code without
    // a name.
    static std::string getKeyName(int32_t key);

private:
    InputFormatter() = default;
};
