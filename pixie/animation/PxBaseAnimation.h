#pragma once
// The base of every animation clip of a sprite: its name, the controller
// that owns it and the frame (an index into the sprite's frame collection)
// it shows now. Only the controller's current clip pushes its frame to the
// sprite; any other clip just records it.
//
// parent is a plain back-pointer: the controller owns its clips and clears
// the link when it destroys them or goes itself. name: empty once destroyed.
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxAnimationController;

class PxBaseAnimation : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxBaseAnimation, rt::Object)
public:
    explicit PxBaseAnimation(PxAnimationController* parent = nullptr, const std::string& name = {});
    explicit PxBaseAnimation(rt::EmptyInit e) : rt::Object(e) {}

    PxAnimationController* parent = nullptr;
    std::string name;
    int32_t curIndex = 0;

    // Shows the frame on the sprite when this is the controller's current clip.
    virtual int32_t set_curIndex(int32_t index);
    void destroy() override;
    virtual void update(double elapsed) {}
    virtual rt::Ref<PxBaseAnimation> clone(PxAnimationController* controller) { return nullptr; }

    std::string toString() const override;
};
