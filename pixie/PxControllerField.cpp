/*
 * Keeps one counted controller reference in a single integer, where the kOwed bit marks a pattern
 * whose copy is put off. Assignments and owe secure the new reference before reset drops the old
 * one. makeOwed later trades the pattern for the sprite's own copy.
 */
#include "pixie/PxControllerField.h"

#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"

PxControllerField& PxControllerField::operator=(const ControllerRef& controller) {
    // Holds the controller through reset, even if this field had its last other reference.
    ControllerRef keep = controller;
    reset();
    bits_ = reinterpret_cast<uintptr_t>(keep.detach());
    return *this;
}

PxControllerField& PxControllerField::operator=(ControllerRef&& controller) noexcept {
    PxAnimationController* taken = controller.detach();
    reset();
    bits_ = reinterpret_cast<uintptr_t>(taken);
    return *this;
}

PxControllerField::ControllerRef PxControllerField::ref() const { return ControllerRef(get()); }

PxControllerField::operator ControllerRef() const { return ref(); }

void PxControllerField::owe(const ControllerRef& pattern) {
    ControllerRef keep = pattern;
    reset();
    bits_ = reinterpret_cast<uintptr_t>(keep.detach()) | kOwed;
}

void PxControllerField::reset() noexcept {
    if (!bits_) return;
    auto* held = reinterpret_cast<PxAnimationController*>(bits_ & ~kOwed);
    // Cleared before the release, so a destructor run by it finds the field empty.
    bits_ = 0;
    held->Object::release();
}

// Needs a held pattern: zero bits_ would give a null one.
void PxControllerField::makeOwed() const {
    // The field is always a sprite's `animation`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t at = offsetof(PxSprite, animation);
#pragma GCC diagnostic pop
    auto* sprite = reinterpret_cast<PxSprite*>(const_cast<char*>(reinterpret_cast<const char*>(this)) - at);
    auto* pattern = reinterpret_cast<PxAnimationController*>(bits_ & ~kOwed);
    ControllerRef copy = pattern->copyFor(sprite);
    // Stored without kOwed, so the copy counts as an ordinary controller.
    bits_ = reinterpret_cast<uintptr_t>(copy.detach());
    pattern->Object::release();
}
