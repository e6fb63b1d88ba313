#pragma once
// PxG.plugins: the frame-loop plugins, updated after the inputs and drawn
// before the state. Its constructor makes the three global plugins in this
// order: the timer manager, the tween manager, the mouse-event manager.
#include "pixie/PxBasic.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

class PluginFrontEnd : public rt::Object {
    PX_CLASS(PluginFrontEnd, rt::Object)
public:
    PluginFrontEnd();
    ~PluginFrontEnd() override;

    rt::Ref<PxArray<PxBasic>> list;

    // Refuses a second plugin of the same simple class name: the argument
    // comes back but is not added.
    PxBasic* add(PxBasic* plugin);
    // The first plugin that is an instance of the class.
    PxBasic* get(const rt::ClassInfo* cls);
    // Cuts out the last occurrence; returns the plugin even when absent.
    PxBasic* remove(PxBasic* plugin);
    bool removeType(const rt::ClassInfo* cls);
    void update(double elapsed);
    void draw();

    // By name a class travels as a class value.
    PxBasic* getByClass(rt::Dynamic cls);
    bool removeTypeByClass(rt::Dynamic cls);
};
