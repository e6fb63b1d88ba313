#pragma once
// The engine's touches (PxG.touches): listens to the stage's touch events,
// keeps the active touches in order of arrival and the finished ones for
// reuse (the most recently retired first).
//
// A touch reads JUST_PRESSED at the first step after its begin event,
// PRESSED while held, JUST_RELEASED for one step after its end event (and
// makes its swipe there), RELEASED for one more step while still listed,
// and is retired by the update after that. Touch events are taken whatever
// the mouse's `enabled` says.
#include "pixie/input/IPxInputManager.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/util/PxArrayUtil.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Reflect.h"

#include <array>
#include <unordered_map>

namespace platform {
class Stage;
class TouchEvent;
} // namespace platform

class PxTouchManager : public rt::Object, public IPxInputManager {
    PX_CLASS(PxTouchManager, rt::Object)
public:
    PxTouchManager();
    ~PxTouchManager() override;

    rt::Ref<PxArray<PxTouch>> list;
    rt::Ref<PxArray<PxTouch>> _inactiveTouches;
    std::unordered_map<int32_t, rt::Ref<PxTouch>> _touchesCache;
    // By name: a copy of the cache as an int-keyed map.
    rt::Ref<rt::Map> get__touchesCache() const;

    // The platform's figure, read when a manager is made; informative only.
    static int32_t maxTouchPoints;

    // Adds the stage listeners unless already listening to a stage (a
    // manager made before any stage exists starts when the game reaches one).
    void listenTo(platform::Stage* stage);

    PxTouch* getByID(int32_t touchPointID) const;
    PxTouch* getFirst() const;
    // The active touches in that state, in list order; a given list is
    // emptied first, filled and returned.
    rt::Ref<PxArray<PxTouch>> justStarted(const rt::Ref<PxArray<PxTouch>>& touchArray = nullptr) const;
    rt::Ref<PxArray<PxTouch>> justReleased(const rt::Ref<PxArray<PxTouch>>& touchArray = nullptr) const;

    void handleTouchBegin(const platform::TouchEvent& event);
    void handleTouchEnd(const platform::TouchEvent& event);
    void handleTouchMove(const platform::TouchEvent& event);

    PxTouch* add(PxTouch* touch);
    PxTouch* recycle(double x, double y, int32_t pointID, double pressure);

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Also stops listening: a destroyed manager takes no more events.
    void destroy() override;

private:
    rt::Ref<PxArray<PxTouch>> inState(int32_t state, const rt::Ref<PxArray<PxTouch>>& touchArray) const;
    void stopListening();

    rt::Weak<platform::EventDispatcher> stage_;
    std::array<platform::ListenerId, 3> listeners_{};
};
