#pragma once
// The debugger's tooltips: the overlays made for hovered objects and the
// container they are shown in, which the debugger hands to init before any
// tooltip is added.
#include "runtime/Reflect.h"

#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Sprite;
} // namespace platform
class TooltipOverlay;

class Tooltip : public rt::Object {
    PX_CLASS(Tooltip, rt::Object)
public:
    static std::vector<rt::Ref<TooltipOverlay>> _tooltips;
    static rt::Ref<platform::Sprite> _container;

    static void init(const rt::Ref<platform::Sprite>& container);
    // A new overlay fitted to the text, shown while the pointer is over the
    // target. Throws rt::Error before init.
    static rt::Ref<TooltipOverlay> add(const rt::Ref<platform::DisplayObject>& target, const std::string& text);
    // Destroys the first overlay of the target; false when it has none.
    static bool remove(const rt::Ref<platform::DisplayObject>& target);
};
