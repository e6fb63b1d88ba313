/*
 * Owns the list of plugins that run beside the game's states and calls their update and draw in
 * list order. The constructor creates the timer, tween and mouse event managers, which other code
 * reaches through their statics, and puts them first. Lookup and removal work by object or by
 * class.
 */
#include "pixie/system/frontEnds/PluginFrontEnd.h"

#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/input/mouse/PxMouseEventManager.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Callback.h"

PluginFrontEnd::PluginFrontEnd() : list(rt::make<PxArray<PxBasic>>()) {
    // The order of the add() calls is the update order: timers, then tweens, then mouse events.
    // Making another front end replaces these three statics.
    PxTimer::globalManager = rt::make<PxTimerManager>();
    add(PxTimer::globalManager.get());
    PxTween::globalManager = rt::make<PxTweenManager>();
    add(PxTween::globalManager.get());
    PxMouseEvent::globalManager = rt::make<PxMouseEventManager>();
    add(PxMouseEvent::globalManager.get());
}

PluginFrontEnd::~PluginFrontEnd() = default;

PxBasic* PluginFrontEnd::add(PxBasic* plugin) {
    if (!plugin) return nullptr;
    const std::string& name = plugin->getClass().simpleName();
    // One plugin per simple class name: a second one is handed back but not listed, so it gets no
    // updates from here.
    for (const auto& p : list->items)
        if (p && p->getClass().simpleName() == name) return plugin;
    list->push(plugin);
    return plugin;
}

PxBasic* PluginFrontEnd::get(const rt::ClassInfo* cls) {
    if (!cls) return nullptr;
    // With several matches the earliest added wins; a subclass of the requested class matches too.
    for (const auto& p : list->items)
        if (p && p->getClass().isSubclassOf(*cls)) return p.get();
    return nullptr;
}

PxBasic* PluginFrontEnd::remove(PxBasic* plugin) {
    rt::Ref<PxBasic> keep(plugin);
    auto& items = list->items;
    // Takes out at most one entry, searching from the back, and does not destroy the plugin.
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i].get() == plugin) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    return plugin;
}

bool PluginFrontEnd::removeType(const rt::ClassInfo* cls) {
    if (!cls) return false;
    bool removed = false;
    auto& items = list->items;
    // Runs backwards so that an erase shifts just the entries already checked: in [A, B, B, C],
    // removing B at 2 and then at 1 skips nothing.
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i] && items[i]->getClass().isSubclassOf(*cls)) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        }
    }
    return removed;
}

// Plugins may add or remove plugins while they run: the length is read
// again before every step, and the list is held in case one replaces it.
void PluginFrontEnd::update(double elapsed) {
    rt::Ref<PxArray<PxBasic>> plugins = list;
    for (size_t i = 0; plugins && i < plugins->items.size(); ++i) {
        rt::Ref<PxBasic> p = plugins->items[i];
        // The local reference keeps a plugin alive if it removes itself here. Drawing tests
        // visible instead of active, so a paused plugin can still draw.
        if (p && p->exists && p->active) p->update(elapsed);
    }
}

void PluginFrontEnd::draw() {
    rt::Ref<PxArray<PxBasic>> plugins = list;
    for (size_t i = 0; plugins && i < plugins->items.size(); ++i) {
        rt::Ref<PxBasic> p = plugins->items[i];
        if (p && p->exists && p->visible) p->draw();
    }
}

// Script forms of get and removeType: they turn a class value into its class record first, and a
// null record gives null or false.
PxBasic* PluginFrontEnd::getByClass(rt::Dynamic cls) { return get(cls.asClass()); }
bool PluginFrontEnd::removeTypeByClass(rt::Dynamic cls) { return removeType(cls.asClass()); }

PX_REGISTER(PluginFrontEnd, "pixie.system.frontEnds.PluginFrontEnd") {
    r.field("list", &PluginFrontEnd::list);
    r.method("add", &PluginFrontEnd::add);
    r.method("get", &PluginFrontEnd::getByClass);
    r.method("remove", &PluginFrontEnd::remove);
    r.method("removeType", &PluginFrontEnd::removeTypeByClass);
    r.method("update", &PluginFrontEnd::update);
    r.method("draw", &PluginFrontEnd::draw);
}
