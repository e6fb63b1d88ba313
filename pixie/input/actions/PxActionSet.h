#pragma once
// A named group of digital and analog actions, updated as a whole while
// active. The game's controls derive from it; the action manager keeps a
// list of sets and decides which are active.
//
// toJson() is a readable dump (actions as small records); fromJson() reads
// the manager's file shape (actions as names), so the two do not round
// trip.
#include "pixie/input/actions/PxActionAnalog.h"
#include "pixie/input/actions/PxActionDigital.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <string>

class PxActionSet : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxActionSet, rt::Object)
public:
    using DigitalList = rt::Ref<PxArray<PxActionDigital>>;
    using AnalogList = rt::Ref<PxArray<PxActionAnalog>>;

    // Keeps the given lists themselves; a null list becomes a new empty one.
    explicit PxActionSet(const std::string& name = "", DigitalList digitalActions = nullptr,
                         AnalogList analogActions = nullptr);

    std::string name;
    // Owned; null after destroy().
    DigitalList digitalActions;
    AnalogList analogActions;
    bool active = true;

    // False when the action is already in the set, of no known kind, or the
    // set is destroyed.
    bool add(PxAction* action);
    bool remove(PxAction* action, bool destroy = true);
    virtual void update();
    void destroy() override;

    std::string toJson() const;
    // Null for null data or data without a name. A list entry that is not a
    // list reads as empty.
    static rt::Ref<PxActionSet> fromJson(const rt::Dynamic& data,
                                         const PxActionDigital::Callback& callbackDigital = nullptr,
                                         const PxActionAnalog::Callback& callbackAnalog = nullptr);

    void attachSteamController(int32_t handle, bool attach = true);
    void attachSteamControllerSub(int32_t handle, bool attach, PxInputType type, const DigitalList& digitalActions,
                                  const AnalogList& analogActions);
};
