#pragma once
// Listener lists by event type. Higher priority runs first, equal priority in
// registration order. Listeners may add or remove listeners (themselves
// included) while an event is being dispatched: a listener removed before its
// turn does not run, one added during the dispatch runs from the next one.
#include "platform/display/Event.h"
#include "runtime/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using EventListener = std::function<void(Event&)>;
// Returned by addEventListener and used to remove the listener again.
// Never 0, so 0 can stand for "no listener".
using ListenerId = uint64_t;

class EventDispatcher : public rt::Object {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    ListenerId addEventListener(std::string_view type, EventListener listener, int priority = 0);
    // True when the listener was registered (under that type, for the
    // two-argument form).
    bool removeEventListener(ListenerId id);
    bool removeEventListener(std::string_view type, ListenerId id);
    void removeAllEventListeners();
    void removeEventListeners(std::string_view type);
    bool hasEventListener(std::string_view type) const;

    // Runs this object's listeners for event.type; a bubbling event then
    // visits the parents returned by bubbleParent(). Returns false when a
    // listener called preventDefault on a cancelable event.
    bool dispatchEvent(Event& event);

protected:
    // The next object a bubbling event visits (display objects: the parent).
    virtual EventDispatcher* bubbleParent() const { return nullptr; }
    // Told after a listener of the type was added, and after listeners
    // were removed (type empty: of any type).
    virtual void listenerAdded(std::string_view type) {}
    virtual void listenersRemoved(std::string_view type) {}

private:
    struct Entry;
    void invoke(Event& event);
    // Removes the listener with this id, when it listens for *type (any type
    // for null).
    bool removeListener(ListenerId id, const std::string_view* type);

    std::vector<std::shared_ptr<Entry>> entries_;
};

} // namespace platform
