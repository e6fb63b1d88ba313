#pragma once
// The debugger console's interpreter: the expression engine's, reading and
// writing fields through property access, so the classes' get_ and set_
// accessors run (a sprite's alpha = 2 reads back 1).
#include "platform/expr/Interp.h"

class ConsoleInterp : public platform::expr::Interp {
    PX_CLASS(ConsoleInterp, platform::expr::Interp)
public:
    // Every local name, then every variable name, each table in its order.
    rt::Ref<rt::Array> getGlobals();
    // The values an iterator gives (anything with hasNext and next), as a
    // list; a list is copied.
    rt::Ref<rt::Array> toArray(const rt::Dynamic& iterator);

    rt::Dynamic get(const rt::Dynamic& object, const std::string& field) override;
    rt::Dynamic set(const rt::Dynamic& object, const std::string& field, const rt::Dynamic& value) override;
};
