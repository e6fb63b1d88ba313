#pragma once
// A named question about the player's input ("accept", "pause") answered by
// any of its bound inputs (they combine by OR).
//
// However often it is asked within one frame, the inputs are evaluated at
// most once: check() compares PxG.game.ticks (set once per frame event) with
// the tick of the last evaluation and answers the cached result when they
// match, so every game step of one frame sees the same answer. An
// evaluation walks the inputs from the most recently bound one, drops those
// destroyed since, and updates and asks every other one, never stopping
// early, so each input's own state advances exactly once per evaluation.
#include "pixie/input/actions/PxActionInput.h"
#include "pixie/input/actions/PxInputType.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>

class PxAction : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxAction, rt::Object)
public:
    PxAction(PxInputType inputType, const std::string& name);

    PxInputType type;
    std::string name;
    int32_t steamHandle = -1;
    bool triggered = false;
    // Owned; null after destroy().
    rt::Ref<PxArray<PxActionInput>> inputs = rt::make<PxArray<PxActionInput>>();
    // Values of the analog input that triggered the latest evaluation.
    std::optional<double> _x;
    std::optional<double> _y;
    int32_t _timestamp = 0;
    bool _checked = false;
    bool steamOriginsChanged = false;

    virtual bool check();
    virtual void update();
    void destroy() override;
    std::string toString() const override;

    // The same object is bound once; null binds nothing.
    PxAction* addGenericInput(PxActionInput* input);
    bool checkExists(PxActionInput* input) const;
    bool match(PxAction* other) const;
    // With destroy the input is destroyed even when it was not bound here.
    void remove(PxActionInput* input, bool destroy = false);
    void removeAll(bool destroy = true);
    rt::Dynamic getSteamOrigins(const rt::Dynamic& origins = rt::Dynamic()) const { return origins; }
    int32_t getFirstSteamOrigin() const { return 0; }

protected:
    // The text form up to the name, shared by both kinds.
    std::string baseText() const;
};
