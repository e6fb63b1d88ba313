#pragma once
// The reference-counted object root.
//
// destroy() in the engine is a logical release, never deallocation: objects
// are read after destroy, pooled objects are handed out stale, and scripts
// keep references to removed sprites. So every object reachable by name is
// reference-counted (intrusive count, Ref<T> strong handle) and memory goes
// when the last Ref goes. Back-pointers that would form cycles are Weak<T> or
// plain non-owning pointers.
//
// The count is not atomic: objects belong to the main thread. The few
// threads of the program exchange plain data through queues.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace rt {

class ClassInfo;
class Object;

// The kinds a dynamic value can hold. Heap kinds are Objects that report
// their kind, so a Dynamic built from any Ref knows what it holds.
enum class Kind : uint8_t { Null, Bool, Int, Float, String, Array, Object, Map, Enum, Function, Class, Instance };

namespace detail {
// Shared by the weak handles of one object; outlives the object.
struct WeakControl {
    Object* target;
    int32_t refs;
};
// Drops one handle's count, freeing the control with the last. Out of line:
// inlined, the compiler cannot tell that a count which reached zero has no
// other holder and reports a use after free where none can happen.
void releaseWeakControl(WeakControl* control) noexcept;
} // namespace detail

// Tag for building an object without running its constructor's work
// (the registry's create-empty). Classes that support it take this tag and
// pass it to their base.
struct EmptyInit {};

class Object {
public:
    Object() noexcept = default;
    explicit Object(EmptyInit) noexcept {}
    // A copied object starts with its own count and no weak handles.
    Object(const Object&) noexcept {}
    Object& operator=(const Object&) noexcept { return *this; }
    virtual ~Object();

    void retain() const noexcept { ++refs_; }
    void release() const noexcept {
        if (--refs_ == 0) delete this;
    }
    int32_t refCount() const noexcept { return refs_; }

    // Reflection: the registered class of this object's dynamic type.
    static const ClassInfo& staticClass();
    virtual const ClassInfo& getClass() const;

    // The text form used when the object is printed or concatenated.
    virtual std::string toString() const;

    // Instance for every reflected class; the runtime's own value types
    // (strings, arrays, anonymous objects, maps, enums, functions) override it.
    virtual Kind dynamicKind() const noexcept { return Kind::Instance; }

    detail::WeakControl* weakControl() const;

private:
    mutable int32_t refs_ = 0;
    mutable detail::WeakControl* weak_ = nullptr;
};

// Strong handle. Copying retains, destruction releases. On an Object the
// count is reached as Object's own, so a class with a `release` of its own
// (a key or button is released) does not hide it.
template <class T>
class Ref {
public:
    using element_type = T;

    static void retainOf(T* p) noexcept {
        if constexpr (std::is_base_of_v<Object, T>) p->Object::retain();
        else p->retain();
    }
    static void releaseOf(T* p) noexcept {
        if constexpr (std::is_base_of_v<Object, T>) p->Object::release();
        else p->release();
    }

    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* p) noexcept : p_(p) {
        if (p_) retainOf(p_);
    }
    Ref(const Ref& o) noexcept : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) noexcept : Ref(o.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(Ref<U>&& o) noexcept : p_(o.detach()) {}
    ~Ref() {
        if (p_) releaseOf(p_);
    }

    Ref& operator=(const Ref& o) noexcept {
        reset(o.p_);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            T* old = p_;
            p_ = o.p_;
            o.p_ = nullptr;
            if (old) releaseOf(old);
        }
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    void reset(T* p = nullptr) noexcept {
        if (p) retainOf(p);
        T* old = p_;
        p_ = p;
        if (old) releaseOf(old);
    }
    // Gives up ownership without releasing.
    T* detach() noexcept {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& o) const noexcept {
        return static_cast<const void*>(p_) == static_cast<const void*>(o.get());
    }
    bool operator==(std::nullptr_t) const noexcept { return p_ == nullptr; }
    bool operator==(const T* p) const noexcept { return p_ == p; }

private:
    T* p_ = nullptr;
};

template <class T, class... Args>
Ref<T> make(Args&&... args) {
    return Ref<T>(new T(std::forward<Args>(args)...));
}

// Checked downcast; null when the object is not a T.
template <class T, class U>
Ref<T> cast(const Ref<U>& r) noexcept {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

// Weak handle: does not keep the object alive; reads null once it is gone.
template <class T>
class Weak {
public:
    Weak() noexcept = default;
    Weak(std::nullptr_t) noexcept {}
    Weak(T* p) { assign(p); }
    Weak(const Ref<T>& r) { assign(r.get()); }
    Weak(const Weak& o) noexcept : ctl_(o.ctl_) {
        if (ctl_) ++ctl_->refs;
    }
    Weak& operator=(const Weak& o) noexcept {
        if (o.ctl_) ++o.ctl_->refs;
        drop();
        ctl_ = o.ctl_;
        return *this;
    }
    Weak& operator=(T* p) {
        drop();
        assign(p);
        return *this;
    }
    Weak& operator=(const Ref<T>& r) { return *this = r.get(); }
    ~Weak() { drop(); }

    // The object, or null when it has been freed (or is being freed).
    T* get() const noexcept {
        if (!ctl_ || !ctl_->target || ctl_->target->refCount() <= 0) return nullptr;
        return static_cast<T*>(ctl_->target);
    }
    Ref<T> lock() const noexcept { return Ref<T>(get()); }
    explicit operator bool() const noexcept { return get() != nullptr; }
    T* operator->() const noexcept { return get(); }
    // Whether both were taken from the same object (an object has one
    // control block): then both read the same, without reading it.
    bool sameControl(const Weak& o) const noexcept { return ctl_ == o.ctl_; }

private:
    void assign(T* p) {
        ctl_ = p ? p->weakControl() : nullptr;
        if (ctl_) ++ctl_->refs;
    }
    void drop() noexcept {
        if (ctl_) detail::releaseWeakControl(ctl_);
        ctl_ = nullptr;
    }
    detail::WeakControl* ctl_ = nullptr;
};

// A call of one of the object's methods that does not keep the object alive
// and does nothing once it is gone: for callbacks held by what the object
// itself owns, which must not own it back.
template <class T, class... A>
auto weakMethod(T* object, void (T::*method)(A...)) {
    return [self = Weak<T>(object), method](A... args) {
        if (Ref<T> o = self.lock()) (o.get()->*method)(std::forward<A>(args)...);
    };
}

} // namespace rt
