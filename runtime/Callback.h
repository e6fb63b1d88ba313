#pragma once
// Typed callbacks over function values.
//
// Callbacks held in fields (tween, timer and sound completions, signal
// listeners, event listeners) are function values, so scripts can read and
// replace them by name and listeners compare by identity: two bindings of the
// same method on the same object are the same listener.
//
//   rt::Callback<void(PxTimer*)> onComplete;          // a field
//   onComplete = rt::bindMethod(this, &MyState::onTimer);
//   onComplete = [](PxTimer* t) { ... };              // any C++ callable
//   onComplete(timer);
#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Error.h"

#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace rt {

// C++ raw pointers to objects travel as object references.
template <class T>
struct Conv<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Dynamic to(T* v) { return Dynamic(static_cast<const Object*>(v)); }
    static T* from(const Dynamic& v) { return dynamic_cast<T*>(v.asObject()); }
};

namespace detail {

// A C++ callable with typed arguments; typed callers skip the dynamic
// round trip.
template <class R, class... A>
class TypedFunction : public Function {
public:
    using PlainFn = R (*)(A...);
    virtual R callTyped(A... a) = 0;
    Dynamic call(Args args) override { return callDynamic(args, std::index_sequence_for<A...>{}); }
    // A plain function of exactly this signature, called without the
    // virtual hop (eases run per tween per frame); null for the rest.
    PlainFn plain() const noexcept { return plain_; }

protected:
    PlainFn plain_ = nullptr;

private:
    template <size_t... I>
    Dynamic callDynamic(Args args, std::index_sequence<I...>) {
        static const Dynamic none;
        if constexpr (std::is_void_v<R>) {
            callTyped(fromDynamic<A>(I < args.size() ? args[I] : none)...);
            return Dynamic();
        } else {
            return toDynamic(callTyped(fromDynamic<A>(I < args.size() ? args[I] : none)...));
        }
    }
};

template <class F, class R, class... A>
class LambdaTyped final : public TypedFunction<R, A...> {
public:
    explicit LambdaTyped(F f) : f_(std::move(f)) {}
    R callTyped(A... a) override { return f_(std::forward<A>(a)...); }

private:
    F f_;
};

// The key of a function or member pointer called on `receiver`.
template <class P>
FunctionKey functionKey(const void* receiver, P pointer) noexcept {
    static_assert(sizeof(P) <= sizeof(FunctionKey::code));
    FunctionKey k;
    k.receiver = receiver;
    std::memcpy(k.code, &pointer, sizeof(P));
    return k;
}

// A plain function: the same function pointer is the same listener (also the
// same as a static method of that function read by name).
template <class P, class R, class... A>
class FreeTyped final : public TypedFunction<R, A...> {
public:
    explicit FreeTyped(P p) : p_(p), key_(functionKey(nullptr, p)) {
        if constexpr (std::is_convertible_v<P, R (*)(A...)>) this->plain_ = p;
    }
    R callTyped(A... a) override { return p_(std::forward<A>(a)...); }
    const FunctionKey* key() const noexcept override { return &key_; }

private:
    P p_;
    FunctionKey key_;
};

// `C` declares the method; the method runs on the C part of the target,
// which is what the key names, so a binding through any class of the target
// matches the others.
template <class T, class C, class M, class R, class... A>
class MethodTyped final : public TypedFunction<R, A...> {
public:
    MethodTyped(T* target, M method)
        : target_(target), method_(method), key_(functionKey(static_cast<const C*>(target), method)) {}
    R callTyped(A... a) override {
        T* target = target_.get();
        if (!target || !method_) throw NullFunctionError();
        return (target->*method_)(std::forward<A>(a)...);
    }
    const FunctionKey* key() const noexcept override { return &key_; }

private:
    Ref<T> target_;
    M method_;
    FunctionKey key_;
};

template <class F>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

template <class M>
struct MethodSig;
template <class T, class R, class... A>
struct MethodSig<R (T::*)(A...)> {
    using Class = T;
    template <class Self>
    using Fn = MethodTyped<Self, T, R (T::*)(A...), R, A...>;
};
template <class T, class R, class... A>
struct MethodSig<R (T::*)(A...) const> {
    using Class = T;
    template <class Self>
    using Fn = MethodTyped<Self, T, R (T::*)(A...) const, R, A...>;
};

} // namespace detail

// A function value calling a method of an object (held strongly). Binding
// the same method of the same object twice gives equal values, also through
// a base or derived class pointer, and equal to the method read by name.
template <class T, class M>
Ref<Function> bindMethod(T* obj, M method) {
    using Fn = typename detail::MethodSig<M>::template Fn<T>;
    return Ref<Function>(new Fn(obj, method));
}
template <class T, class M>
Ref<Function> bindMethod(const Ref<T>& obj, M method) {
    return bindMethod(obj.get(), method);
}

template <class Sig>
class Callback;

template <class R, class... A>
class Callback<R(A...)> {
public:
    Callback() noexcept = default;
    Callback(std::nullptr_t) noexcept {}
    Callback(Ref<Function> fn) noexcept : fn_(std::move(fn)) { typed_ = dynamic_cast<detail::TypedFunction<R, A...>*>(fn_.get()); }
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, A...> &&
                                                !std::is_same_v<std::decay_t<F>, Callback> &&
                                                !std::is_convertible_v<F, Ref<Function>>>>
    Callback(F f) {
        using D = std::decay_t<F>;
        detail::TypedFunction<R, A...>* t;
        // A null function pointer or an empty std::function stays an empty
        // callback, so calling it raises the null-function error.
        if constexpr (std::is_pointer_v<D> && std::is_function_v<std::remove_pointer_t<D>>) {
            if (!f) return;
            t = new detail::FreeTyped<D, R, A...>(f);
        } else {
            if constexpr (detail::IsStdFunction<D>::value)
                if (!f) return;
            t = new detail::LambdaTyped<D, R, A...>(std::move(f));
        }
        fn_ = Ref<Function>(t);
        typed_ = t;
    }

    // Throws NullFunctionError when empty.
    R operator()(A... a) const {
        if (typed_) {
            if (auto plain = typed_->plain()) return plain(std::forward<A>(a)...);
            return typed_->callTyped(std::forward<A>(a)...);
        }
        if (!fn_) throw NullFunctionError();
        if constexpr (sizeof...(A) == 0) {
            if constexpr (std::is_void_v<R>) fn_->call({});
            else return fromDynamic<R>(fn_->call({}));
        } else {
            Dynamic argv[] = {toDynamic(a)...};
            if constexpr (std::is_void_v<R>) fn_->call(Args(argv, sizeof...(A)));
            else return fromDynamic<R>(fn_->call(Args(argv, sizeof...(A))));
        }
    }

    explicit operator bool() const noexcept { return fn_ != nullptr; }
    const Ref<Function>& function() const noexcept { return fn_; }
    // The plain C++ function this calls, when it is one of exactly this
    // signature (else null): a caller in a hot loop calls it directly.
    R (*plain() const noexcept)(A...) { return typed_ ? typed_->plain() : nullptr; }
    // Same function, or same method of the same object.
    bool operator==(const Callback& o) const noexcept {
        if (!fn_ || !o.fn_) return !fn_ && !o.fn_;
        return fn_->sameAs(*o.fn_);
    }
    bool operator==(std::nullptr_t) const noexcept { return !fn_; }

private:
    Ref<Function> fn_;
    detail::TypedFunction<R, A...>* typed_ = nullptr;
};

template <class Sig>
struct Conv<Callback<Sig>> {
    static Dynamic to(const Callback<Sig>& c) { return Dynamic(c.function()); }
    static Callback<Sig> from(const Dynamic& v) { return Callback<Sig>(Ref<Function>(v.asFunction())); }
};

} // namespace rt
