/*
 * Keeps the listener list of a signal and runs it. add and addOnce both go through
 * registerListener, which uses getHandler to keep each listener unique. runDispatch walks the list
 * by index with processingListeners set; while it is set, remove only queues handlers in
 * pendingRemove, and the end of the dispatch applies the queue. destroy drops both lists, which is
 * why the other methods test them for null.
 */
#include "pixie/util/PxSignal.h"

#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Error.h"

namespace {
const char* const kOnceConflict =
    "You cannot addOnce() then add() the same listener without removing the relationship first.";

// Pointer equality settles the common case; sameAs covers one method bound twice to the same
// object, which gives two function objects.
bool sameListener(const rt::Function* a, const rt::Function* b) noexcept {
    if (!a || !b) return a == b;
    return a == b || a->sameAs(*b);
}
} // namespace

PxBaseSignal::PxBaseSignal()
    : handlers(rt::make<PxArray<PxSignalHandler>>()), pendingRemove(rt::make<PxArray<PxSignalHandler>>()) {}

rt::Ref<rt::Function> PxBaseSignal::get_dispatch() { return nullptr; }

rt::Ref<rt::Function> PxBaseSignal::bindOwn(const char* method) {
    // The lookup uses the registered name, so the strings in the header's get_dispatch methods
    // must match the registrations below; a mismatch gives a null function.
    const rt::MemberInfo* m = getClass().find(method);
    return m ? rt::bindMember(this, *m) : nullptr;
}

void PxBaseSignal::add(const rt::Ref<rt::Function>& listener) {
    if (listener) registerListener(listener, false);
}

void PxBaseSignal::addOnce(const rt::Ref<rt::Function>& listener) {
    if (listener) registerListener(listener, true);
}

rt::Ref<PxSignalHandler> PxBaseSignal::getHandler(const rt::Ref<rt::Function>& listener) {
    if (!handlers || !listener) return nullptr;
    for (const auto& h : handlers->items)
        if (h && sameListener(h->listener.get(), listener.get())) return h;
    return nullptr;
}

bool PxBaseSignal::has(const rt::Ref<rt::Function>& listener) { return listener && getHandler(listener) != nullptr; }

rt::Ref<PxSignalHandler> PxBaseSignal::registerListener(const rt::Ref<rt::Function>& listener, bool once) {
    if (rt::Ref<PxSignalHandler> found = getHandler(listener)) {
        // The clash is refused in either order, so addOnce after add throws this same text.
        if (found->dispatchOnce != once) throw rt::Error(kOnceConflict);
        return found;
    }
    if (!handlers) return nullptr; // destroyed
    auto handler = rt::make<PxSignalHandler>(listener, once);
    handlers->push(handler);
    return handler;
}

void PxBaseSignal::remove(const rt::Ref<rt::Function>& listener) {
    if (!listener || !handlers) return;
    rt::Ref<PxSignalHandler> handler = getHandler(listener);
    if (!handler) return;
    if (processingListeners) {
        if (pendingRemove) pendingRemove->push(handler);
        return;
    }
    int32_t index = handlers->indexOf(handler.get());
    if (index >= 0) handlers->items.erase(handlers->items.begin() + index);
    // Clears the listener, so code still holding this handler sees it as dead.
    handler->destroy();
}

// Unlike remove, this is not queued during a dispatch and takes effect at once.
void PxBaseSignal::removeAll() { PxDestroyUtil::destroyArray(handlers); }

void PxBaseSignal::destroy() {
    removeAll();
    handlers = nullptr;
    pendingRemove = nullptr;
}

// The handle is taken only when others already exist: on a signal that nobody counts, it would be
// both the first and the last.
void PxBaseSignal::runDispatch(void (*invoke)(rt::Function*, void*), void* ctx) {
    // A listener may drop the last outside handle on this signal.
    rt::Ref<PxBaseSignal> keep(refCount() > 0 ? this : nullptr);

    auto finish = [this] {
        // Must be cleared before the loop, or remove would queue each handler again and the loop
        // would never end.
        processingListeners = false;
        // Each remove() now takes effect; the queue may grow while flushing.
        for (size_t i = 0; pendingRemove && i < pendingRemove->items.size(); ++i) {
            rt::Ref<PxSignalHandler> h = pendingRemove->items[i];
            // A handler queued twice is harmless: the first removal clears its listener, and
            // remove ignores null.
            if (h) remove(h->listener);
        }
        if (pendingRemove && !pendingRemove->items.empty()) pendingRemove = rt::make<PxArray<PxSignalHandler>>();
    };

    processingListeners = true;
    try {
        // The list is read again before every step: listeners added during
        // the dispatch run in it, and removeAll ends it.
        for (size_t i = 0; handlers && i < handlers->items.size(); ++i) {
            rt::Ref<PxSignalHandler> handler = handlers->items[i];
            if (!handler) continue;
            // A local handle keeps the function alive during its own call, even if the handler
            // lets go of it meanwhile.
            rt::Ref<rt::Function> listener = handler->listener;
            if (!listener) continue;
            invoke(listener.get(), ctx);
            // This only queues the removal, so indexes hold. With A added once and B after it,
            // erasing A at index 0 would move B there, and the step to index 1 would skip it. A
            // listener that throws never gets here and stays registered.
            if (handler->dispatchOnce) remove(listener);
        }
    } catch (...) {
        // A throwing listener still leaves the signal consistent.
        finish();
        throw;
    }
    finish();
}

PX_REGISTER(PxSignalHandler, "pixie.util.PxSignalHandler") {
    r.field("listener", &PxSignalHandler::listener);
    r.field("dispatchOnce", &PxSignalHandler::dispatchOnce);
    r.method("destroy", &PxSignalHandler::destroy);
}

PX_REGISTER(PxBaseSignal, "pixie.util.PxBaseSignal") {
    r.property("dispatch", &PxBaseSignal::get_dispatch);
    r.field("handlers", &PxBaseSignal::handlers);
    r.field("pendingRemove", &PxBaseSignal::pendingRemove);
    r.field("processingListeners", &PxBaseSignal::processingListeners);
    r.method("destroy", &PxBaseSignal::destroy);
    r.method("add", &PxBaseSignal::add);
    r.method("addOnce", &PxBaseSignal::addOnce);
    r.method("remove", &PxBaseSignal::remove);
    r.method("removeAll", &PxBaseSignal::removeAll);
    r.method("has", &PxBaseSignal::has);
    r.method("registerListener", &PxBaseSignal::registerListener);
    r.method("getHandler", &PxBaseSignal::getHandler);
}

// These names are the ones bindOwn looks up.
PX_REGISTER(PxSignal0, "pixie.util.PxSignal0") { r.method("dispatch0", &PxSignal0::dispatch0); }
PX_REGISTER(PxSignal1, "pixie.util.PxSignal1") { r.method("dispatch1", &PxSignal1::dispatch1); }
PX_REGISTER(PxSignal2, "pixie.util.PxSignal2") { r.method("dispatch2", &PxSignal2::dispatch2); }
PX_REGISTER(PxSignal3, "pixie.util.PxSignal3") { r.method("dispatch3", &PxSignal3::dispatch3); }
PX_REGISTER(PxSignal4, "pixie.util.PxSignal4") { r.method("dispatch4", &PxSignal4::dispatch4); }
