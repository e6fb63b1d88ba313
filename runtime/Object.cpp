/*
 * Keeps weak handles truthful: an object's control block is made when first asked for, and the
 * destructor nulls its target so handles still held read null.
 */
#include "runtime/Object.h"

#include "runtime/Reflect.h"

namespace rt {

void detail::releaseWeakControl(WeakControl* control) noexcept {
    if (--control->refs == 0) delete control;
}

Object::~Object() {
    if (weak_) {
        weak_->target = nullptr;
        if (--weak_->refs == 0) delete weak_;
    }
}

detail::WeakControl* Object::weakControl() const {
    // The count starts at 1 for the object's own share, which the destructor gives back.
    if (!weak_) weak_ = new detail::WeakControl{const_cast<Object*>(this), 1};
    return weak_;
}

const ClassInfo& Object::staticClass() {
    static ClassInfo* info = [] {
        auto* i = new ClassInfo("Object", nullptr);
        return i;
    }();
    return *info;
}

const ClassInfo& Object::getClass() const { return staticClass(); }

std::string Object::toString() const { return getClass().name(); }

namespace {
const detail::AutoRegister registerObject(&Object::staticClass);
}

} // namespace rt
