#pragma once
// Signals: ordered lists of listeners called on every dispatch, or only on
// the next one (addOnce).
//
// Listeners may add and remove listeners, themselves included, while the
// signal dispatches. Removals asked for during a dispatch wait until it ends,
// so a listener removed by an earlier one still runs in that dispatch; one
// added during a dispatch runs in it too. A listener is registered at most
// once: listeners are the same when they are the same function, or the same
// method bound to the same object (rt::bindMethod), however often bound.
//
// By name a signal is one of PxSignal0 .. PxSignal4 (by its number of
// arguments) with a `dispatch` function value. C++ code uses the typed facade:
//
//   PxTypedSignal<void(int, int)> resized;
//   resized.add(rt::bindMethod(this, &MyCamera::onResize));
//   resized.dispatch(1280, 720);
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <tuple>

// One registration.
class PxSignalHandler : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxSignalHandler, rt::Object)
public:
    PxSignalHandler() = default;
    PxSignalHandler(rt::Ref<rt::Function> listener, bool dispatchOnce)
        : listener(std::move(listener)), dispatchOnce(dispatchOnce) {}

    void destroy() override { listener = nullptr; }

    rt::Ref<rt::Function> listener; // null after destroy
    bool dispatchOnce = false;
};

class IPxSignal : public IPxDestroyable {
public:
    // dispatch is a property of the implementing class.
    virtual void add(const rt::Ref<rt::Function>& listener) = 0;
    virtual void addOnce(const rt::Ref<rt::Function>& listener) = 0;
    virtual void remove(const rt::Ref<rt::Function>& listener) = 0;
    virtual void removeAll() = 0;
    virtual bool has(const rt::Ref<rt::Function>& listener) = 0;
};

class PxBaseSignal : public rt::Object, public IPxSignal {
    PX_CLASS(PxBaseSignal, rt::Object)
public:
    PxBaseSignal();

    // The concrete class's dispatch method bound to this signal (null for a
    // bare base signal). Bound when read, so the signal does not hold itself.
    virtual rt::Ref<rt::Function> get_dispatch();

    void add(const rt::Ref<rt::Function>& listener) override;
    void addOnce(const rt::Ref<rt::Function>& listener) override;
    void remove(const rt::Ref<rt::Function>& listener) override;
    void removeAll() override;
    bool has(const rt::Ref<rt::Function>& listener) override;
    // Unusable afterwards: both lists are dropped.
    void destroy() override;

    // The handler of the listener, existing or new. Throws when the listener
    // is registered with the other once-flag.
    rt::Ref<PxSignalHandler> registerListener(const rt::Ref<rt::Function>& listener, bool once);
    rt::Ref<PxSignalHandler> getHandler(const rt::Ref<rt::Function>& listener);

    // Calls every listener with typed arguments. Listeners bound to the same
    // argument types are called directly, others through dynamic values.
    template <class... A>
    void dispatchWith(A... a) {
        struct Ctx {
            std::tuple<A...> args;
        } ctx{std::tuple<A...>(a...)};
        runDispatch(
            [](rt::Function* fn, void* p) {
                auto& c = *static_cast<Ctx*>(p);
                if (auto* typed = dynamic_cast<rt::detail::TypedFunction<void, A...>*>(fn)) {
                    std::apply([typed](auto&... x) { typed->callTyped(x...); }, c.args);
                } else if constexpr (sizeof...(A) == 0) {
                    fn->call({});
                } else {
                    std::apply(
                        [fn](auto&... x) {
                            rt::Dynamic argv[] = {rt::toDynamic(x)...};
                            fn->call(rt::Args(argv, sizeof...(A)));
                        },
                        c.args);
                }
            },
            &ctx);
    }

    rt::Ref<PxArray<PxSignalHandler>> handlers;
    rt::Ref<PxArray<PxSignalHandler>> pendingRemove;
    bool processingListeners = false;

protected:
    void runDispatch(void (*invoke)(rt::Function*, void*), void* ctx);
    rt::Ref<rt::Function> bindOwn(const char* method);
};

class PxSignal0 : public PxBaseSignal {
    PX_CLASS(PxSignal0, PxBaseSignal)
public:
    void dispatch0() { dispatchWith(); }
    rt::Ref<rt::Function> get_dispatch() override { return bindOwn("dispatch0"); }
};

class PxSignal1 : public PxBaseSignal {
    PX_CLASS(PxSignal1, PxBaseSignal)
public:
    void dispatch1(const rt::Dynamic& a) { dispatchWith<rt::Dynamic>(a); }
    rt::Ref<rt::Function> get_dispatch() override { return bindOwn("dispatch1"); }
};

class PxSignal2 : public PxBaseSignal {
    PX_CLASS(PxSignal2, PxBaseSignal)
public:
    void dispatch2(const rt::Dynamic& a, const rt::Dynamic& b) { dispatchWith<rt::Dynamic, rt::Dynamic>(a, b); }
    rt::Ref<rt::Function> get_dispatch() override { return bindOwn("dispatch2"); }
};

class PxSignal3 : public PxBaseSignal {
    PX_CLASS(PxSignal3, PxBaseSignal)
public:
    void dispatch3(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c) {
        dispatchWith<rt::Dynamic, rt::Dynamic, rt::Dynamic>(a, b, c);
    }
    rt::Ref<rt::Function> get_dispatch() override { return bindOwn("dispatch3"); }
};

class PxSignal4 : public PxBaseSignal {
    PX_CLASS(PxSignal4, PxBaseSignal)
public:
    void dispatch4(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d) {
        dispatchWith<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic>(a, b, c, d);
    }
    rt::Ref<rt::Function> get_dispatch() override { return bindOwn("dispatch4"); }
};

// The typed facade: a handle on the concrete signal of the listener's arity.
// Copies share the signal.
template <class Sig>
class PxTypedSignal;

template <class... A>
class PxTypedSignal<void(A...)> {
    static_assert(sizeof...(A) <= 4, "signals take at most four arguments");

public:
    using Listener = rt::Callback<void(A...)>;

    PxTypedSignal() : signal_(makeSignal()) {}
    // Wraps an existing signal (for example a group's memberAdded).
    explicit PxTypedSignal(rt::Ref<PxBaseSignal> signal) : signal_(std::move(signal)) {}

    static rt::Ref<PxSignal0> toSignal0() { return rt::make<PxSignal0>(); }
    static rt::Ref<PxSignal1> toSignal1() { return rt::make<PxSignal1>(); }
    static rt::Ref<PxSignal2> toSignal2() { return rt::make<PxSignal2>(); }
    static rt::Ref<PxSignal3> toSignal3() { return rt::make<PxSignal3>(); }
    static rt::Ref<PxSignal4> toSignal4() { return rt::make<PxSignal4>(); }

    void add(const Listener& listener) const { signal_->add(listener.function()); }
    void addOnce(const Listener& listener) const { signal_->addOnce(listener.function()); }
    void remove(const Listener& listener) const { signal_->remove(listener.function()); }
    void removeAll() const { signal_->removeAll(); }
    bool has(const Listener& listener) const { return signal_->has(listener.function()); }
    void destroy() const { signal_->destroy(); }

    void dispatch(A... a) const { signal_->template dispatchWith<A...>(a...); }
    rt::Ref<rt::Function> get_dispatch() const { return signal_->get_dispatch(); }

    const rt::Ref<PxBaseSignal>& signal() const noexcept { return signal_; }

private:
    static rt::Ref<PxBaseSignal> makeSignal() {
        if constexpr (sizeof...(A) == 0) return toSignal0();
        else if constexpr (sizeof...(A) == 1) return toSignal1();
        else if constexpr (sizeof...(A) == 2) return toSignal2();
        else if constexpr (sizeof...(A) == 3) return toSignal3();
        else return toSignal4();
    }
    rt::Ref<PxBaseSignal> signal_;
};
