#pragma once
// Reflection and the class registry.
//
// Scripts, tweens, fill bars, options menus and save files reach fields by
// name, so every reachable class registers its members beside its own code:
//
//   // PxThing.h
//   class PxThing : public PxBasic {
//       PX_CLASS(PxThing, PxBasic)
//   public:
//       double x = 0;
//       double get_width();  double set_width(double v);
//       void kill();
//   };
//   // PxThing.cpp
//   PX_REGISTER(PxThing, "pixie.PxThing") {
//       r.field("x", &PxThing::x);
//       r.property("width", &PxThing::get_width, &PxThing::set_width);
//       r.method("kill", &PxThing::kill);
//   }
//
// Two write paths: a property write (setProperty) runs the set_ accessor, a
// plain field write (setField) stores without it. Members list in declaration
// order, the class's own first, then its base classes'.
#include "runtime/Convert.h"
#include "runtime/Dynamic.h"
#include "runtime/Error.h"

#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

namespace rt {

// A member name hashed once. Code that reaches the same name again and again
// (tweens, the script bridge) keeps one beside it instead of hashing the
// text at every call.
class Name {
public:
    Name() = default;
    explicit Name(std::string text) noexcept;
    const std::string& text() const noexcept { return text_; }
    uint32_t hash() const noexcept { return hash_; }

private:
    std::string text_;
    uint32_t hash_ = 0;
};

enum class MemberKind : uint8_t { Field, StaticField, Property, StaticProperty, Method, StaticMethod };

struct MemberInfo {
    std::string name;
    MemberKind kind;
    const ClassInfo* owner = nullptr;

    // Thunks; obj is null for statics. Absent thunks mean "not possible".
    Dynamic (*read)(const MemberInfo&, Object*) = nullptr;               // storage
    void (*write)(const MemberInfo&, Object*, const Dynamic&) = nullptr; // storage
    Dynamic (*getter)(const MemberInfo&, Object*) = nullptr;             // get_ accessor
    void (*setter)(const MemberInfo&, Object*, const Dynamic&) = nullptr; // set_ accessor
    Dynamic (*invoke)(const MemberInfo&, Object*, Args) = nullptr;       // methods
    // The property read and write (the accessor where there is one, else
    // the storage, as getProperty and setProperty choose) as plain numbers,
    // for members whose value is a double; null for all others. Tweens and
    // scripts move numbers frame after frame, and so skip the dynamic
    // value's round trip.
    double (*getNumber)(const MemberInfo&, Object*) = nullptr;
    void (*setNumber)(const MemberInfo&, Object*, double) = nullptr;
    // Methods: the address the method runs on within obj (its declaring
    // class's part), which with the method pointer makes a bound method's key.
    const void* (*receiver)(Object*) = nullptr;
    int arity = 0;
    // What getField reads (the storage, else the get_ accessor) is a number
    // whatever the object holds: a number written over it always fits.
    bool readsNumber = false;
    // The setter takes a value of any kind (see AnyKindSetters.h).
    bool anyKindSetter = false;
    // Trailing argument defaults, used when a call passes fewer arguments.
    std::vector<Dynamic> defaults;

    // Type-erased member/function pointers the thunks cast back.
    alignas(16) unsigned char storagePtr[16] = {};
    alignas(16) unsigned char getterPtr[16] = {};
    alignas(16) unsigned char setterPtr[16] = {};

    bool isStatic() const noexcept {
        return kind == MemberKind::StaticField || kind == MemberKind::StaticProperty || kind == MemberKind::StaticMethod;
    }
    bool isMethod() const noexcept { return kind == MemberKind::Method || kind == MemberKind::StaticMethod; }
    // The argument i of a call, falling back to the registered default.
    const Dynamic& arg(Args args, size_t i) const noexcept;
};

class ClassInfo {
public:
    using Builder = void (*)(ClassInfo& info);
    using Factory = Object* (*)();
    using ArgsFactory = Object* (*)(Args);

    ClassInfo(std::string fullName, const ClassInfo* super);
    ClassInfo(const ClassInfo&) = delete;

    const std::string& name() const noexcept { return fullName_; }
    const std::string& simpleName() const noexcept { return simpleName_; }
    const ClassInfo* super() const noexcept { return super_; }

    // This class or one derived from it, or a class implementing this
    // interface (directly, through a base class or through an interface).
    bool isSubclassOf(const ClassInfo& other) const noexcept;
    bool isInterface() const noexcept { return interface_; }
    void markInterface() noexcept { interface_ = true; }
    void addInterface(const ClassInfo* iface) { interfaces_.push_back(iface); }

    // Instances: null when the class cannot be created by name (abstract,
    // static-only with a private constructor, or no constructor usable
    // without arguments); canCreate tells which beforehand. More arguments
    // than the registered constructor takes (any at all for a class without
    // one) raise rt::Error naming the class: running the constructor without
    // them would quietly make something other than what was asked for.
    Ref<Object> create(Args args = {}) const;
    bool canCreate() const {
        ensureBuilt();
        return factory_ || argsFactory_;
    }
    // An instance whose constructor did not run: fields keep their zero and
    // null defaults. Only classes with a T(rt::EmptyInit) constructor offer
    // it; for any other class it throws rt::Error rather than quietly running
    // the real constructor.
    Ref<Object> createEmpty() const;
    bool canCreateEmpty() const {
        ensureBuilt();
        return emptyFactory_ != nullptr;
    }

    // Member lookup by name: own members first, then base classes'.
    const MemberInfo* find(std::string_view name) const noexcept;
    const MemberInfo* find(const Name& name) const noexcept;
    const std::vector<MemberInfo>& ownMembers() const;

    // Names in declaration order, own class first, then base classes.
    std::vector<std::string> instanceFields() const; // fields, properties and methods
    std::vector<std::string> staticFields() const;   // static fields, properties and methods

    // Wiring used by the registration macros.
    void setFactories(Factory create, Factory createEmpty) noexcept {
        factory_ = create;
        emptyFactory_ = createEmpty;
    }
    void setArgsFactory(ArgsFactory f, size_t arity = 0) noexcept {
        argsFactory_ = f;
        argsArity_ = arity;
    }
    void setBuilder(Builder b) noexcept { builder_ = b; }
    MemberInfo& addMember(std::string name, MemberKind kind);
    MemberInfo& lastMember() { return members_.back(); }

private:
    const MemberInfo* probe(std::string_view name, uint32_t hash) const noexcept;
    void ensureBuilt() const;
    void buildTable() const;

    std::string fullName_, simpleName_;
    const ClassInfo* super_;
    Factory factory_ = nullptr;
    Factory emptyFactory_ = nullptr;
    ArgsFactory argsFactory_ = nullptr;
    size_t argsArity_ = 0;
    Builder builder_ = nullptr;

    bool interface_ = false;
    std::vector<const ClassInfo*> interfaces_;
    mutable bool built_ = false;
    mutable std::vector<MemberInfo> members_;
    // Open-addressed table over own and inherited members.
    mutable std::vector<std::pair<uint32_t, const MemberInfo*>> table_;
    mutable uint32_t mask_ = 0;
};

// The class registry, by full dotted name.
const ClassInfo* findClass(std::string_view fullName) noexcept;
std::vector<const ClassInfo*> allClasses();
void registerClass(const ClassInfo* info);
// Names that two different classes tried to register (the first one kept).
const std::vector<std::string>& duplicateClassNames();

// By-name access on objects. Unknown names read null, writes to unknown
// names return false, and neither throws.
Dynamic getField(Object* obj, std::string_view name);
bool setField(Object* obj, std::string_view name, const Dynamic& value);
Dynamic getProperty(Object* obj, std::string_view name);
bool setProperty(Object* obj, std::string_view name, const Dynamic& value);
// Throws rt::Error when there is no such method, and NullFunctionError when
// the object is null or the member holds no function (an unset callback).
Dynamic callMethod(Object* obj, std::string_view name, Args args = {});
bool hasField(Object* obj, std::string_view name);
// Plain writes of every field of an anonymous object into the instance
// fields of the same names (records read from files); names the class
// lacks, statics and methods are passed over.
void setFields(Object* obj, const Anon& fields);

// One call site's way to a member by name: the member found for the class
// it last met, looked up again only when an object of another class comes.
// Member tables never change once built, so the kept member stays right for
// its class; scripts and tweens reach the same field of the same kind of
// object frame after frame, and then a by-name access costs a comparison
// and the member's thunk.
class MemberSite {
public:
    MemberSite() = default;
    explicit MemberSite(std::string name) noexcept : name_(std::move(name)) {}
    const Name& name() const noexcept { return name_; }
    const std::string& text() const noexcept { return name_.text(); }
    // The member of that name in cls, or null.
    const MemberInfo* resolve(const ClassInfo& cls) noexcept {
        if (&cls != class_) {
            member_ = cls.find(name_);
            class_ = &cls;
        }
        return member_;
    }

private:
    Name name_;
    const ClassInfo* class_ = nullptr;
    const MemberInfo* member_ = nullptr;
};

namespace detail {
// The property forms once the site has found m (null: no such member).
Dynamic getPropertyOf(Object* obj, const MemberInfo* m);
bool setPropertyOf(Object* obj, const MemberInfo* m, const Dynamic& value);
} // namespace detail

// By-name access through a call site; the same results as by text.
Dynamic getField(Object* obj, MemberSite& site);
bool setField(Object* obj, MemberSite& site, const Dynamic& value);
Dynamic getProperty(const Dynamic& target, MemberSite& site);
bool setProperty(const Dynamic& target, MemberSite& site, const Dynamic& value);

// The property forms run every frame for tweens and scripts, mostly on
// members holding a number: those are read and written here, without a
// call into the general path.
inline Dynamic getProperty(Object* obj, MemberSite& site) {
    if (!obj) return Dynamic();
    const MemberInfo* m = site.resolve(obj->getClass());
    if (m && m->getNumber) [[likely]]
        return Dynamic(m->getNumber(*m, obj));
    return detail::getPropertyOf(obj, m);
}
inline bool setProperty(Object* obj, MemberSite& site, const Dynamic& value) {
    if (!obj) return false;
    const MemberInfo* m = site.resolve(obj->getClass());
    if (m && m->setNumber && value.isNumber()) [[likely]] {
        m->setNumber(*m, obj, value.asFloat());
        return true;
    }
    return detail::setPropertyOf(obj, m, value);
}
// setProperty with a number, without making a dynamic value of it when the
// member holds a double.
inline bool setNumberProperty(Object* obj, MemberSite& site, double value) {
    if (!obj) return false;
    const MemberInfo* m = site.resolve(obj->getClass());
    if (m && m->setNumber) [[likely]] {
        m->setNumber(*m, obj, value);
        return true;
    }
    return detail::setPropertyOf(obj, m, Dynamic(value));
}

// The same on any dynamic value: anonymous objects by their fields,
// instances by reflection, class values by their statics.
Dynamic getProperty(const Dynamic& target, std::string_view name);
bool setProperty(const Dynamic& target, std::string_view name, const Dynamic& value);
Dynamic getField(const Dynamic& target, std::string_view name);
bool setField(const Dynamic& target, std::string_view name, const Dynamic& value);
Dynamic callMethod(const Dynamic& target, std::string_view name, Args args = {});

// Statics of a class by name.
Dynamic getStatic(const ClassInfo& cls, std::string_view name);
bool setStatic(const ClassInfo& cls, std::string_view name, const Dynamic& value);

// Instance tests on dynamic values.
bool isOfType(const Dynamic& value, const ClassInfo& cls) noexcept;
const ClassInfo* classOf(const Dynamic& value) noexcept;

// Function value of a method bound to an object (or a static method).
Ref<Function> bindMember(Object* obj, const MemberInfo& method);

// ---------------------------------------------------------------------------
// Registration.

namespace detail {
template <class P>
void storePtr(unsigned char (&slot)[16], P p) {
    static_assert(sizeof(P) <= 16);
    std::memcpy(slot, &p, sizeof(P));
}
template <class P>
P loadPtr(const unsigned char (&slot)[16]) {
    P p;
    std::memcpy(&p, slot, sizeof(P));
    return p;
}

template <class Sig>
struct FnTraits;
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Class = C;
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};

// A one-argument function whose argument is a double (by value or by
// reference to const): a number thunk may call it with one.
// Values that travel as numbers (Int or Float).
template <class V>
inline constexpr bool numberValue = std::is_same_v<Plain<V>, double> || std::is_same_v<Plain<V>, float> ||
                                    std::is_same_v<Plain<V>, int> || std::is_same_v<Plain<V>, unsigned>;

template <class F>
constexpr bool takesNumber() {
    if constexpr (FnTraits<F>::arity != 1) return false;
    else return std::is_same_v<Plain<std::tuple_element_t<0, typename FnTraits<F>::Args>>, double>;
}

template <class F, class Self, size_t... I>
Dynamic invokeWith(const MemberInfo& m, F f, Self* self, Args args, std::index_sequence<I...>) {
    using T = FnTraits<F>;
    using R = typename T::Ret;
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_member_function_pointer_v<F>)
            return (self->*f)(fromDynamic<std::tuple_element_t<I, typename T::Args>>(m.arg(args, I))...);
        else
            return f(fromDynamic<std::tuple_element_t<I, typename T::Args>>(m.arg(args, I))...);
    };
    if constexpr (std::is_void_v<R>) {
        call();
        return Dynamic();
    } else {
        return toDynamic(call());
    }
}

// Absent (null) where the class cannot be built that way, so that a class
// value never claims what it cannot do.
template <class T>
constexpr ClassInfo::Factory defaultFactory() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        return []() -> Object* { return new T(); };
    else
        return nullptr;
}
template <class T>
constexpr ClassInfo::Factory emptyFactory() {
    if constexpr (!std::is_abstract_v<T> && std::is_constructible_v<T, EmptyInit>)
        return []() -> Object* { return new T(EmptyInit{}); };
    else
        return nullptr;
}
} // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    // Plain field: reads and writes store directly.
    template <class V>
    ClassBuilder& field(std::string name, V T::*ptr) {
        MemberInfo& m = info_.addMember(std::move(name), MemberKind::Field);
        detail::storePtr(m.storagePtr, ptr);
        m.read = [](const MemberInfo& mi, Object* o) -> Dynamic {
            return toDynamic(static_cast<T*>(o)->*detail::loadPtr<V T::*>(mi.storagePtr));
        };
        m.readsNumber = detail::numberValue<V>;
        if constexpr (!std::is_const_v<V>) {
            m.write = [](const MemberInfo& mi, Object* o, const Dynamic& v) {
                static_cast<T*>(o)->*detail::loadPtr<V T::*>(mi.storagePtr) = fromDynamic<V>(v);
            };
        }
        if constexpr (std::is_same_v<std::remove_const_t<V>, double>) {
            m.getNumber = [](const MemberInfo& mi, Object* o) -> double {
                return static_cast<T*>(o)->*detail::loadPtr<V T::*>(mi.storagePtr);
            };
            if constexpr (!std::is_const_v<V>) {
                m.setNumber = [](const MemberInfo& mi, Object* o, double v) {
                    static_cast<T*>(o)->*detail::loadPtr<V T::*>(mi.storagePtr) = v;
                };
            }
        }
        return *this;
    }

    template <class V>
    ClassBuilder& staticField(std::string name, V* ptr) {
        MemberInfo& m = info_.addMember(std::move(name), MemberKind::StaticField);
        detail::storePtr(m.storagePtr, ptr);
        m.read = [](const MemberInfo& mi, Object*) -> Dynamic { return toDynamic(*detail::loadPtr<V*>(mi.storagePtr)); };
        if constexpr (!std::is_const_v<V>) {
            m.write = [](const MemberInfo& mi, Object*, const Dynamic& v) {
                *detail::loadPtr<V*>(mi.storagePtr) = fromDynamic<V>(v);
            };
        }
        return *this;
    }

    // Property with storage and accessors; either accessor may be nullptr.
    template <class V, class G, class S>
    ClassBuilder& property(std::string name, V T::*storage, G getter, S setter) {
        field(name, storage);
        MemberInfo& m = info_.lastMember();
        m.kind = MemberKind::Property;
        accessors(m, getter, setter);
        accessorMethods(name, getter, setter); // may move m: pass our own copy of the name
        return *this;
    }
    // Property whose storage only member functions reach (the value lives
    // outside the object's own members, or a write must be seen): plain
    // reads and writes go through read and write, property writes through
    // the setter. Without a setter it lists as a plain field.
    template <class R, class W, class S = std::nullptr_t>
    ClassBuilder& storedProperty(std::string name, R read, W write, S setter = nullptr) {
        MemberInfo& m =
            info_.addMember(name, std::is_null_pointer_v<S> ? MemberKind::Field : MemberKind::Property);
        // The getter slot is free (no get_ accessor): it keeps the writer.
        detail::storePtr(m.storagePtr, read);
        detail::storePtr(m.getterPtr, write);
        m.read = [](const MemberInfo& mi, Object* o) -> Dynamic {
            return toDynamic((static_cast<T*>(o)->*detail::loadPtr<R>(mi.storagePtr))());
        };
        m.readsNumber = detail::numberValue<typename detail::FnTraits<R>::Ret>;
        m.write = [](const MemberInfo& mi, Object* o, const Dynamic& v) {
            using Arg = std::tuple_element_t<0, typename detail::FnTraits<W>::Args>;
            (static_cast<T*>(o)->*detail::loadPtr<W>(mi.getterPtr))(fromDynamic<Arg>(v));
        };
        if constexpr (std::is_same_v<Plain<typename detail::FnTraits<R>::Ret>, double>) {
            m.getNumber = [](const MemberInfo& mi, Object* o) -> double {
                return (static_cast<T*>(o)->*detail::loadPtr<R>(mi.storagePtr))();
            };
        }
        if constexpr (detail::takesNumber<W>()) {
            m.setNumber = [](const MemberInfo& mi, Object* o, double v) {
                (static_cast<T*>(o)->*detail::loadPtr<W>(mi.getterPtr))(v);
            };
        }
        accessors(m, nullptr, setter);
        accessorMethods(name, nullptr, setter);
        return *this;
    }
    // Property without storage (computed); setter may be nullptr.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& property(std::string name, G getter, S setter = nullptr) {
        MemberInfo& m = info_.addMember(name, MemberKind::Property);
        accessors(m, getter, setter);
        accessorMethods(name, getter, setter);
        return *this;
    }
    // Static property: getter/setter are plain functions.
    template <class G, class S = std::nullptr_t>
    ClassBuilder& staticProperty(std::string name, G getter, S setter = nullptr) {
        MemberInfo& m = info_.addMember(name, MemberKind::StaticProperty);
        accessors(m, getter, setter);
        accessorMethods(name, getter, setter);
        return *this;
    }

    // Method; defaults fill trailing arguments a call leaves out.
    template <class F>
    ClassBuilder& method(std::string name, F fn, std::vector<Dynamic> defaults = {}) {
        static_assert(std::is_member_function_pointer_v<F>, "use staticMethod for free functions");
        addMethod(std::move(name), MemberKind::Method, fn, std::move(defaults));
        return *this;
    }
    template <class F>
    ClassBuilder& staticMethod(std::string name, F fn, std::vector<Dynamic> defaults = {}) {
        addMethod(std::move(name), MemberKind::StaticMethod, fn, std::move(defaults));
        return *this;
    }

    // An interface (declared with PX_INTERFACE) this class implements.
    template <class I>
    ClassBuilder& implements() {
        info_.addInterface(&I::staticClass());
        return *this;
    }

    // A holder of static helpers: its class value makes no instances.
    ClassBuilder& staticOnly() {
        info_.setFactories(nullptr, nullptr);
        info_.setArgsFactory(nullptr);
        return *this;
    }

    // Constructor arguments for create-by-name with arguments.
    template <class... A>
    ClassBuilder& constructor(std::vector<Dynamic> defaults = {}) {
        static std::vector<Dynamic> s_defaults;
        s_defaults = std::move(defaults);
        info_.setArgsFactory([](Args args) -> Object* {
            MemberInfo tmp;
            tmp.arity = sizeof...(A);
            tmp.defaults = s_defaults;
            return construct<A...>(tmp, args, std::index_sequence_for<A...>{});
        }, sizeof...(A));
        return *this;
    }

private:
    template <class... A, size_t... I>
    static Object* construct(const MemberInfo& m, [[maybe_unused]] Args args, std::index_sequence<I...>) {
        return new T(fromDynamic<A>(m.arg(args, I))...);
    }

    template <class F>
    void addMethod(std::string name, MemberKind kind, F fn, std::vector<Dynamic> defaults) {
        MemberInfo& m = info_.addMember(std::move(name), kind);
        m.arity = static_cast<int>(detail::FnTraits<F>::arity);
        m.defaults = std::move(defaults);
        detail::storePtr(m.setterPtr, fn);
        if constexpr (std::is_member_function_pointer_v<F>) {
            m.receiver = [](Object* o) -> const void* {
                return static_cast<const typename detail::FnTraits<F>::Class*>(static_cast<T*>(o));
            };
        }
        m.invoke = [](const MemberInfo& mi, Object* o, Args args) -> Dynamic {
            F f = detail::loadPtr<F>(mi.setterPtr);
            return detail::invokeWith(mi, f, static_cast<T*>(o), args,
                                      std::make_index_sequence<detail::FnTraits<F>::arity>{});
        };
    }

    // An accessor takes over the member's number thunk too: the typed one
    // when it reads or takes a double, none (the general path) otherwise.
    template <class G, class S>
    void accessors(MemberInfo& m, G getter, S setter) {
        if constexpr (!std::is_null_pointer_v<G>) {
            detail::storePtr(m.getterPtr, getter);
            m.getter = [](const MemberInfo& mi, Object* o) -> Dynamic {
                G g = detail::loadPtr<G>(mi.getterPtr);
                if constexpr (std::is_member_function_pointer_v<G>) return toDynamic((static_cast<T*>(o)->*g)());
                else return toDynamic(g());
            };
            m.getNumber = nullptr;
            // Without storage, getField reads the accessor.
            if (!m.read) m.readsNumber = detail::numberValue<typename detail::FnTraits<G>::Ret>;
            if constexpr (std::is_same_v<Plain<typename detail::FnTraits<G>::Ret>, double>) {
                m.getNumber = [](const MemberInfo& mi, Object* o) -> double {
                    G g = detail::loadPtr<G>(mi.getterPtr);
                    if constexpr (std::is_member_function_pointer_v<G>) return (static_cast<T*>(o)->*g)();
                    else return g();
                };
            }
        }
        if constexpr (!std::is_null_pointer_v<S>) {
            detail::storePtr(m.setterPtr, setter);
            m.setter = [](const MemberInfo& mi, Object* o, const Dynamic& v) {
                S s = detail::loadPtr<S>(mi.setterPtr);
                using Arg = std::tuple_element_t<0, typename detail::FnTraits<S>::Args>;
                if constexpr (std::is_member_function_pointer_v<S>) (static_cast<T*>(o)->*s)(fromDynamic<Arg>(v));
                else s(fromDynamic<Arg>(v));
            };
            m.setNumber = nullptr;
            if constexpr (detail::takesNumber<S>()) {
                m.setNumber = [](const MemberInfo& mi, Object* o, double v) {
                    S s = detail::loadPtr<S>(mi.setterPtr);
                    if constexpr (std::is_member_function_pointer_v<S>) (static_cast<T*>(o)->*s)(v);
                    else s(v);
                };
            }
        }
    }
    template <class G, class S>
    void accessorMethods(const std::string& name, G getter, S setter) {
        constexpr MemberKind kind = std::is_member_function_pointer_v<G> || std::is_member_function_pointer_v<S>
                                        ? MemberKind::Method
                                        : MemberKind::StaticMethod;
        if constexpr (!std::is_null_pointer_v<G>) addMethod("get_" + name, kind, getter, {});
        if constexpr (!std::is_null_pointer_v<S>) addMethod("set_" + name, kind, setter, {});
    }

    ClassInfo& info_;
    friend class ClassInfo;
};

namespace detail {
// Registers a class by name when the program starts; the member table is
// built on first use.
struct AutoRegister {
    explicit AutoRegister(const ClassInfo& (*get)()) { registerClass(&get()); }
};

template <class... Parents>
ClassInfo* makeInterface(const char* fullName) {
    auto* info = new ClassInfo(fullName, nullptr);
    info->markInterface();
    (info->addInterface(&Parents::staticClass()), ...);
    return info;
}

template <class T>
ClassInfo* makeClass(const char* fullName, const ClassInfo* super, void (*build)(ClassBuilder<T>&)) {
    auto* info = new ClassInfo(fullName, super);
    info->setFactories(defaultFactory<T>(), emptyFactory<T>());
    static void (*s_build)(ClassBuilder<T>&) = build;
    info->setBuilder([](ClassInfo& ci) {
        ClassBuilder<T> b(ci);
        s_build(b);
    });
    return info;
}
} // namespace detail

} // namespace rt

// Inside the class body: names the base class and declares the class hooks.
#define PX_CLASS(Self, Base)                                 \
public:                                                      \
    using Super = Base;                                      \
    static const ::rt::ClassInfo& staticClass();             \
    const ::rt::ClassInfo& getClass() const override { return Self::staticClass(); }

// Inside an interface's body (a plain abstract class, not an rt::Object):
// gives it a class value so scripts can test instances against it.
#define PX_INTERFACE(Self) \
public:                    \
    static const ::rt::ClassInfo& staticClass();

// In a .cpp: registers an interface and the interfaces it extends,
// e.g. PX_REGISTER_INTERFACE(IPxPooled, "pixie.util.IPxPooled", IPxDestroyable).
#define PX_REGISTER_INTERFACE(Self, fullName, ...)                                           \
    const ::rt::ClassInfo& Self::staticClass() {                                             \
        static ::rt::ClassInfo* info = ::rt::detail::makeInterface<__VA_ARGS__>(fullName);   \
        return *info;                                                                        \
    }                                                                                        \
    static const ::rt::detail::AutoRegister pxAutoRegister_##Self(&Self::staticClass);

// In the class's .cpp, followed by the member registration block.
#define PX_REGISTER(Self, fullName)                                                                  \
    static void pxReflect_##Self(::rt::ClassBuilder<Self>& r);                                       \
    const ::rt::ClassInfo& Self::staticClass() {                                                     \
        static ::rt::ClassInfo* info = ::rt::detail::makeClass<Self>(fullName, &Self::Super::staticClass(), \
                                                                     &pxReflect_##Self);             \
        return *info;                                                                                \
    }                                                                                                \
    static const ::rt::detail::AutoRegister pxAutoRegister_##Self(&Self::staticClass);               \
    static void pxReflect_##Self([[maybe_unused]] ::rt::ClassBuilder<Self>& r)
