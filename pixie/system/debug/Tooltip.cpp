/*
 * Keeps one container and one list of overlays for the whole program. init must come before add,
 * which builds an overlay, puts it into the container and records it; remove finds it again by its
 * owner.
 */
#include "pixie/system/debug/Tooltip.h"

#include "pixie/system/debug/TooltipOverlay.h"
#include "platform/display/Sprite.h"
#include "runtime/Error.h"

#include <algorithm>

std::vector<rt::Ref<TooltipOverlay>> Tooltip::_tooltips;
rt::Ref<platform::Sprite> Tooltip::_container;

void Tooltip::init(const rt::Ref<platform::Sprite>& container) { _container = container; }

rt::Ref<TooltipOverlay> Tooltip::add(const rt::Ref<platform::DisplayObject>& target, const std::string& text) {
    if (!_container) throw rt::Error("Tooltip.add: no container for tooltips; call Tooltip.init first");
    auto tooltip = rt::make<TooltipOverlay>(target, text);
    _container->addChild(tooltip);
    _tooltips.push_back(tooltip);
    return tooltip;
}

bool Tooltip::remove(const rt::Ref<platform::DisplayObject>& target) {
    // Two add calls for one target make two overlays; each remove takes the older one first.
    const auto it = std::find_if(_tooltips.begin(), _tooltips.end(), [&](const rt::Ref<TooltipOverlay>& t) {
        return t && t->owner == target;
    });
    if (it == _tooltips.end()) return false;
    // This reference keeps the overlay alive once erase has dropped the list's own.
    rt::Ref<TooltipOverlay> found = *it;
    _tooltips.erase(it);
    found->destroy();
    return true;
}

PX_REGISTER(Tooltip, "pixie.system.debug.Tooltip") {
    r.staticMethod("init", &Tooltip::init);
    r.staticMethod("add", &Tooltip::add);
    r.staticMethod("remove", &Tooltip::remove);
}
