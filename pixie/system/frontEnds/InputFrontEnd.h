#pragma once
// PxG.inputs: the ordered list of input managers (keyboard, mouse, touch,
// gamepads, then whatever the game adds), driven once per step.
#include "pixie/input/IPxInputManager.h"
#include "runtime/Reflect.h"

#include <vector>

class InputFrontEnd : public rt::Object {
    PX_CLASS(InputFrontEnd, rt::Object)
public:
    // Managers are reflected objects as well as input managers; the list
    // keeps them alive.
    std::vector<rt::Ref<rt::Object>> list;
    bool resetOnStateSwitch = true;
    // Scripts read the list as an array (a snapshot).
    rt::Ref<rt::Array> get_list();

    // Refuses a second manager of the same simple class name: the argument
    // comes back but is not added (and so never updated).
    template <class T>
    rt::Ref<T> add(const rt::Ref<T>& input) {
        addObject(input.get());
        return input;
    }
    rt::Object* addObject(rt::Object* input);
    // The first entry identical to old becomes replacement, which is
    // returned; null when old is not in the list.
    rt::Object* replace(rt::Object* old, rt::Object* replacement);

    void reset();
    void update();
    void onFocus();
    void onFocusLost();
    void onStateSwitch();
    void destroy();

    // A list entry as an input manager (null when it is none).
    static IPxInputManager* asManager(rt::Object* o) { return dynamic_cast<IPxInputManager*>(o); }

private:
    template <class F>
    void each(F f);
};
