#pragma once
// PxG.console: the debugger's command console. Built without the debugger:
// registrations are accepted and forgotten.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

class ConsoleFrontEnd : public rt::Object {
    PX_CLASS(ConsoleFrontEnd, rt::Object)
public:
    bool autoPause = true;
    bool stepAfterCommand = true;

    void registerFunction(rt::Dynamic alias, rt::Dynamic function) {}
    void registerObject(rt::Dynamic alias, rt::Dynamic object) {}
    void registerClass(rt::Dynamic cls) {}
    void registerEnum(rt::Dynamic enumeration) {}
};
