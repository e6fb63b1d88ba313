/*
 * Keeps a clip's frame index and forwards it to the controller's set_frameIndex only while that
 * clip is current. Once destroy has cut the parent link, later index writes stay in the clip.
 */
#include "pixie/animation/PxBaseAnimation.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/math/PxDebugText.h"

PxBaseAnimation::PxBaseAnimation(PxAnimationController* parent, const std::string& name)
    : parent(parent), name(name) {}

int32_t PxBaseAnimation::set_curIndex(int32_t index) {
    curIndex = index;
    if (parent && parent->_curAnim.get() == this) parent->set_frameIndex(index);
    return index;
}

void PxBaseAnimation::destroy() {
    parent = nullptr;
    name.clear();
}

std::string PxBaseAnimation::toString() const {
    // An empty name, which is what destroy leaves, prints as null.
    return pxDebugText({{"name", name.empty() ? rt::Dynamic() : rt::Dynamic(name)}, {"curIndex", curIndex}});
}

PX_REGISTER(PxBaseAnimation, "pixie.animation.PxBaseAnimation") {
    using A = PxBaseAnimation;
    r.field("parent", &A::parent);
    r.field("name", &A::name);
    // set_curIndex is virtual, so a script write on a derived clip runs that class's override.
    r.property("curIndex", &A::curIndex, nullptr, &A::set_curIndex);
    r.method("destroy", &A::destroy);
    r.method("update", &A::update);
    r.method("clone", &A::clone);
    r.method("toString", &A::toString);
    r.constructor<PxAnimationController*, std::string>({rt::Dynamic(), rt::Dynamic()});
}
