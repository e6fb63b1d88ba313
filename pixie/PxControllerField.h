#pragma once
// The animation controller field of a sprite (PxSprite::animation).
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class PxAnimationController;

// A sprite's animation controller, as a counted handle to it reads and
// writes. A sprite copied from a pattern that nobody changes (a chart's
// queued notes, see PxSprite's state copy) may instead be owed its copy of
// the pattern's controller: the copy is made, for the sprite, the first
// time anything reaches the controller through the field (->, get, a
// handle taken, a comparison with a controller), so it is the very copy
// the sprite would have had from the start. A queued note is then no
// controller and clip in memory until it first steps, plays or is asked:
// most of a chart's fifteen thousand wait a long time, and many wait
// until the song ends. Only the sprite's own life cycle (its destroy and
// destructor) looks at an owed copy without making it.
class PxControllerField {
public:
    using ControllerRef = rt::Ref<PxAnimationController>;

    PxControllerField() noexcept = default;
    PxControllerField(const PxControllerField&) = delete;
    PxControllerField& operator=(const PxControllerField&) = delete;
    ~PxControllerField() { reset(); }

    PxControllerField& operator=(const ControllerRef& controller);
    PxControllerField& operator=(ControllerRef&& controller) noexcept;
    PxControllerField& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    PxAnimationController* get() const {
        if (bits_ & kOwed) makeOwed();
        return reinterpret_cast<PxAnimationController*>(bits_);
    }
    PxAnimationController* operator->() const { return get(); }
    PxAnimationController& operator*() const { return *get(); }
    ControllerRef ref() const;
    operator ControllerRef() const;
    // A handle of a base class (reached where the controller's class is
    // complete).
    template <class U, class = std::enable_if_t<!std::is_same_v<U, PxAnimationController> &&
                                                std::is_convertible_v<PxAnimationController*, U*>>>
    operator rt::Ref<U>() const {
        return rt::Ref<U>(get());
    }
    // An owed copy counts as a controller: it is there the moment it is
    // reached.
    explicit operator bool() const noexcept { return bits_ != 0; }
    bool operator==(std::nullptr_t) const noexcept { return bits_ == 0; }
    bool operator==(const PxAnimationController* controller) const { return get() == controller; }
    template <class U>
    bool operator==(const rt::Ref<U>& controller) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(controller.get());
    }

    // The sprite is owed a copy of pattern's controller, which must stay as
    // it is from here on (no one else may reach it).
    void owe(const ControllerRef& pattern);
    // Whether the copy is still owed (for the sprite's life cycle and for
    // tests: nothing else needs to tell).
    bool owed() const noexcept { return (bits_ & kOwed) != 0; }
    // The controller, or null while its copy is owed: for hints that must
    // not make it (asking memory for it ahead of a release).
    PxAnimationController* made() const noexcept {
        return bits_ & kOwed ? nullptr : reinterpret_cast<PxAnimationController*>(bits_);
    }
    // Lets go of the controller, or of the pattern of an owed copy, making
    // nothing.
    void reset() noexcept;

private:
    static constexpr uintptr_t kOwed = 1;
    // Makes the owed copy for the sprite holding this field.
    void makeOwed() const;

    // The controller (one use counted), or the pattern's | kOwed.
    mutable uintptr_t bits_ = 0;
};
