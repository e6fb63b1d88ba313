#include "platform/display/EventDispatcher.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {
ListenerId g_nextListenerId = 1;
}

struct EventDispatcher::Entry {
    ListenerId id;
    std::string type;
    int priority;
    EventListener listener;
    bool removed = false;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    for (auto& e : entries_) e->removed = true;
}

ListenerId EventDispatcher::addEventListener(std::string_view type, EventListener listener, int priority) {
    auto entry = std::make_shared<Entry>();
    entry->id = g_nextListenerId++;
    entry->type = std::string(type);
    entry->priority = priority;
    entry->listener = std::move(listener);
    // After every entry of the same or higher priority: registration order
    // within a priority.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
    entries_.insert(it, entry);
    const ListenerId id = entry->id;
    listenerAdded(type);
    return id;
}

bool EventDispatcher::removeListener(ListenerId id, const std::string_view* type) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const std::shared_ptr<Entry>& e) { return e->id == id; });
    if (it == entries_.end() || (type && (*it)->type != *type)) return false;
    (*it)->removed = true;
    const std::string removedType = (*it)->type;
    entries_.erase(it);
    listenersRemoved(removedType);
    return true;
}

bool EventDispatcher::removeEventListener(ListenerId id) { return removeListener(id, nullptr); }

bool EventDispatcher::removeEventListener(std::string_view type, ListenerId id) { return removeListener(id, &type); }

void EventDispatcher::removeAllEventListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
    listenersRemoved({});
}

void EventDispatcher::removeEventListeners(std::string_view type) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
        if (e->type != type) return false;
        e->removed = true;
        return true;
    });
    listenersRemoved(type);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    for (auto& e : entries_)
        if (e->type == type) return true;
    return false;
}

void EventDispatcher::invoke(Event& event) {
    // Snapshot: listeners added now wait for the next dispatch; removed ones
    // are skipped through their flag. The entries stay alive while they run.
    // A few listeners fit on the stack, so the events of every frame
    // allocate nothing.
    constexpr size_t kInline = 8;
    std::shared_ptr<Entry> inlineRun[kInline];
    std::vector<std::shared_ptr<Entry>> heapRun;
    size_t count = 0;
    for (auto& e : entries_) {
        if (e->type != event.type) continue;
        if (count < kInline) {
            inlineRun[count] = e;
        } else {
            if (heapRun.empty()) heapRun.assign(std::begin(inlineRun), std::end(inlineRun));
            heapRun.push_back(e);
        }
        ++count;
    }
    std::shared_ptr<Entry>* run = count <= kInline ? inlineRun : heapRun.data();
    for (size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Entry>& e = run[i];
        if (e->removed) continue;
        event.currentTarget = this;
        e->listener(event);
        if (event.immediatePropagationStopped()) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    // Keep this object (and, through the chain, its parents) alive while
    // listeners run: one of them may drop the last outside reference.
    // (An object nobody holds by Ref, such as a stage on the stack, is left
    // alone.)
    rt::Ref<EventDispatcher> self(refCount() > 0 ? this : nullptr);
    event.target = this;
    invoke(event);
    if (event.bubbles) {
        // Each parent stays alive until the next one is known: a listener
        // may take its own object out of the tree and drop it.
        rt::Ref<EventDispatcher> keep;
        for (EventDispatcher* p = bubbleParent(); p && !event.propagationStopped();) {
            keep = rt::Ref<EventDispatcher>(p->refCount() > 0 ? p : nullptr);
            p->invoke(event);
            p = p->bubbleParent();
        }
    }
    event.currentTarget = nullptr;
    return !event.isDefaultPrevented();
}

} // namespace platform
