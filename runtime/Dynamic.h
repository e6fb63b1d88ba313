#pragma once
// The dynamic value: JSON trees, save data, tween options, event notes,
// script values and reflected field values all travel as Dynamic.
//
// Numbers and booleans are held inline; everything else is a reference to a
// reference-counted Object, so arrays, anonymous objects and maps are shared
// and edited in place by every owner (copy only where a copy is wanted).
#include "runtime/BlockCache.h"
#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rt {

class Dynamic;
class String;
class Array;
class Anon;
class Map;
class EnumValue;
class Function;

using Args = std::span<const Dynamic>;

class Dynamic {
public:
    Dynamic() noexcept : kind_(Kind::Null) { u_.o = nullptr; }
    Dynamic(std::nullptr_t) noexcept : Dynamic() {}
    Dynamic(bool b) noexcept : kind_(Kind::Bool) { u_.b = b; }
    Dynamic(int i) noexcept : kind_(Kind::Int) { u_.i = i; }
    Dynamic(unsigned i) noexcept : kind_(Kind::Int) { u_.i = static_cast<int32_t>(i); }
    Dynamic(double f) noexcept : kind_(Kind::Float) { u_.f = f; }
    Dynamic(float f) noexcept : kind_(Kind::Float) { u_.f = f; }
    Dynamic(const char* s);
    Dynamic(std::string_view s);
    Dynamic(const std::string& s);
    Dynamic(std::string&& s);
    // Any object; its dynamicKind() decides what the value holds.
    Dynamic(const Object* o) noexcept { setObject(o); }
    // A final class's kind, or one a base fixes with a final override (the
    // engine's objects), is known without asking the object: lists and
    // objects are made by the thousand while a chart is read, and a script's
    // path reads objects from their fields on every call.
    template <class T>
    Dynamic(const Ref<T>& r) noexcept {
        const T* t = r.get();
        if constexpr (std::is_final_v<T>) kind_ = t ? t->T::dynamicKind() : Kind::Null;
        else kind_ = t ? t->dynamicKind() : Kind::Null;
        const Object* o = t;
        u_.o = const_cast<Object*>(o);
        if (o) o->retain();
    }
    static Dynamic fromClass(const ClassInfo* c) noexcept {
        Dynamic d;
        if (c) {
            d.kind_ = Kind::Class;
            d.u_.c = c;
        }
        return d;
    }

    Dynamic(const Dynamic& o) noexcept : kind_(o.kind_), u_(o.u_) {
        if (isHeap()) u_.o->retain();
    }
    Dynamic(Dynamic&& o) noexcept : kind_(o.kind_), u_(o.u_) {
        o.kind_ = Kind::Null;
        o.u_.o = nullptr;
    }
    Dynamic& operator=(const Dynamic& o) noexcept {
        if (o.isHeap()) o.u_.o->retain();
        clear();
        kind_ = o.kind_;
        u_ = o.u_;
        return *this;
    }
    Dynamic& operator=(Dynamic&& o) noexcept {
        if (this != &o) {
            clear();
            kind_ = o.kind_;
            u_ = o.u_;
            o.kind_ = Kind::Null;
            o.u_.o = nullptr;
        }
        return *this;
    }
    ~Dynamic() { clear(); }

    Kind kind() const noexcept { return kind_; }
    bool isNull() const noexcept { return kind_ == Kind::Null; }
    bool isBool() const noexcept { return kind_ == Kind::Bool; }
    bool isInt() const noexcept { return kind_ == Kind::Int; }
    bool isFloat() const noexcept { return kind_ == Kind::Float; }
    bool isNumber() const noexcept { return kind_ == Kind::Int || kind_ == Kind::Float; }
    bool isString() const noexcept { return kind_ == Kind::String; }
    bool isArray() const noexcept { return kind_ == Kind::Array; }
    bool isAnon() const noexcept { return kind_ == Kind::Object; }
    bool isMap() const noexcept { return kind_ == Kind::Map; }
    bool isEnum() const noexcept { return kind_ == Kind::Enum; }
    bool isFunction() const noexcept { return kind_ == Kind::Function; }
    bool isClass() const noexcept { return kind_ == Kind::Class; }
    bool isInstance() const noexcept { return kind_ == Kind::Instance; }
    // Any reference kind (string, array, object, map, enum, function, instance).
    bool isHeap() const noexcept { return kind_ >= Kind::String && kind_ != Kind::Class; }

    // Reads. Each gives the value when the kind matches, converted where a
    // conversion is natural (Int <-> Float), and a neutral value otherwise.
    // Numbers are read every frame (tweens, script fields): the kinds that
    // hold one are read here, the rest out of line.
    bool asBool() const noexcept { return kind_ == Kind::Bool ? u_.b : false; }
    int32_t asInt() const noexcept { return kind_ == Kind::Int ? u_.i : asIntOther(); } // Float truncates by the number rules
    double asFloat() const noexcept { // NaN for non-numbers
        if (kind_ == Kind::Float) return u_.f;
        if (kind_ == Kind::Int) return u_.i;
        return std::numeric_limits<double>::quiet_NaN();
    }
    double asNumber(double fallback) const noexcept { return isNumber() ? asFloat() : fallback; }
    const std::string& asString() const noexcept; // "" when not a string
    Object* asObject() const noexcept { return isHeap() ? u_.o : nullptr; }
    const ClassInfo* asClass() const noexcept { return kind_ == Kind::Class ? u_.c : nullptr; }
    // Inline (below Array): chart loops ask it for every row.
    Array* asArray() const noexcept;
    Anon* asAnon() const noexcept;
    Map* asMap() const noexcept;
    EnumValue* asEnum() const noexcept;
    Function* asFunction() const noexcept;
    template <class T>
    T* as() const noexcept {
        return dynamic_cast<T*>(asObject());
    }

    // The value's text form: "null", "true", numbers by the number rules,
    // strings as they are, "[a,b]" arrays, "{ a : 1 }" objects, enums by
    // constructor name and payload, instances through Object::toString.
    std::string toString() const;

    // Field read on anonymous objects (absent reads null), instances and
    // classes (by reflection, unknown names read null); null for other kinds.
    Dynamic field(std::string_view name) const;
    // Element read on arrays; null when out of range or not an array.
    Dynamic at(size_t index) const;

    // Equality: numbers compare numerically across Int and Float; null
    // equals nothing but null; strings by text; enums by constructor and
    // payload; functions by identity (same function, or same method of the
    // same object); everything else by identity.
    bool operator==(const Dynamic& o) const noexcept;
    bool operator!=(const Dynamic& o) const noexcept { return !(*this == o); }
    // Identity or value, for use as a map key (strings and numbers by value).
    size_t hash() const noexcept;

private:
    void clear() noexcept {
        if (isHeap()) u_.o->release();
        kind_ = Kind::Null;
    }
    void setObject(const Object* o) noexcept;
    int32_t asIntOther() const noexcept;

    Kind kind_;
    union {
        bool b;
        int32_t i;
        double f;
        Object* o;
        const ClassInfo* c;
    } u_;
};

} // namespace rt

// Lists of dynamic values take their storage from the block cache: a chart
// is thousands of three-value rows built and dropped together, and the
// general allocator costs more than parsing them. Only the storage changes;
// every std::vector<Dynamic> stays the same type.
template <>
struct std::allocator<rt::Dynamic> {
    using value_type = rt::Dynamic;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    constexpr allocator() noexcept = default;
    template <class U>
    constexpr allocator(const std::allocator<U>&) noexcept {}

    [[nodiscard]] rt::Dynamic* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(rt::Dynamic)) throw std::bad_array_new_length();
        return static_cast<rt::Dynamic*>(rt::detail::cachedAlloc(n * sizeof(rt::Dynamic)));
    }
    void deallocate(rt::Dynamic* p, std::size_t n) noexcept { rt::detail::cachedFree(p, n * sizeof(rt::Dynamic)); }
};

namespace rt {

// Immutable text held by dynamic values.
class String final : public Object {
public:
    RT_CACHED_ALLOCATION
    explicit String(std::string v) : value(std::move(v)) {}
    Kind dynamicKind() const noexcept override { return Kind::String; }
    std::string toString() const override { return value; }
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;
    const std::string value;
};

// Growable array of dynamic values, shared by reference.
class Array final : public Object {
public:
    RT_CACHED_ALLOCATION
    Array() = default;
    explicit Array(std::vector<Dynamic> v) : items(std::move(v)) {}
    Array(std::initializer_list<Dynamic> v) : items(v) {}
    ~Array() override;
    Kind dynamicKind() const noexcept override { return Kind::Array; }
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;

    int32_t length() const noexcept { return static_cast<int32_t>(items.size()); }
    // Out-of-range reads give null; writes past the end grow with nulls.
    Dynamic get(int32_t index) const noexcept;
    // As get, read in place: no copy of the value (null past the end).
    const Dynamic& at(size_t index) const noexcept { return index < items.size() ? items[index] : kPastTheEnd; }
    void set(int32_t index, Dynamic value);
    void push(Dynamic value) { items.push_back(std::move(value)); }
    Dynamic pop();
    Ref<Array> copy() const { return make<Array>(items); }

    std::vector<Dynamic> items;

private:
    // What at() reads past the end.
    static const Dynamic kPastTheEnd;
};

inline Array* Dynamic::asArray() const noexcept {
    return kind_ == Kind::Array ? static_cast<Array*>(u_.o) : nullptr;
}

// Anonymous object: fields in insertion (or file) order; a field present
// with null differs from an absent one.
class Anon final : public Object {
public:
    RT_CACHED_ALLOCATION
    Anon() = default;
    Kind dynamicKind() const noexcept override { return Kind::Object; }
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;

    bool has(std::string_view name) const noexcept { return find(name) >= 0; }
    Dynamic get(std::string_view name) const noexcept; // absent reads null
    const Dynamic* getPtr(std::string_view name) const noexcept;
    void set(std::string_view name, Dynamic value);
    bool remove(std::string_view name);
    size_t size() const noexcept { return fields_.size(); }
    void reserve(size_t n) { fields_.reserve(n); }
    const std::vector<std::pair<std::string, Dynamic>>& fields() const noexcept { return fields_; }
    std::vector<std::string> keys() const;
    Ref<Anon> copy() const; // shallow

private:
    int32_t find(std::string_view name) const noexcept;
    void rebuildIndex();
    std::vector<std::pair<std::string, Dynamic>> fields_;
    // Built only for larger objects; small ones are searched linearly.
    std::vector<int32_t> index_;
};

// Map with string, int or object keys. Kept distinct from anonymous objects
// (also in save files). Iterates in insertion order.
class Map final : public Object {
public:
    enum class KeyKind : uint8_t { String, Int, Object };
    explicit Map(KeyKind keys = KeyKind::String) : keyKind_(keys) {}
    Kind dynamicKind() const noexcept override { return Kind::Map; }
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;

    KeyKind keyKind() const noexcept { return keyKind_; }
    bool exists(const Dynamic& key) const noexcept;
    Dynamic get(const Dynamic& key) const noexcept; // missing reads null
    void set(const Dynamic& key, Dynamic value);
    bool remove(const Dynamic& key);
    void clear();
    // Room for `count` entries in all: that many keys go in without the
    // table being built again.
    void reserve(size_t count);
    size_t size() const noexcept { return live_; }
    std::vector<Dynamic> keys() const;
    // Visits live entries in insertion order; return false to stop.
    template <class F>
    void forEach(F&& f) const {
        for (const auto& e : entries_)
            if (e.live && !f(e.key, e.value)) return;
    }
    Ref<Map> copy() const;

private:
    struct Entry {
        Dynamic key;
        Dynamic value;
        bool live;
    };
    int32_t find(const Dynamic& key) const noexcept;
    void rehash(size_t room = 0);
    KeyKind keyKind_;
    std::vector<Entry> entries_;
    std::vector<int32_t> table_; // open addressing over entries_, -1 empty
    size_t live_ = 0;
};

// What makes two function values the same call: the address the method
// runs on (null for a plain function) and the bytes of the function or
// member pointer. A method named through a base or a derived class, read by
// name or bound in C++, gives the same key.
struct FunctionKey {
    const void* receiver = nullptr;
    alignas(8) unsigned char code[16] = {};
    bool operator==(const FunctionKey& o) const noexcept;
    size_t hash() const noexcept;
};

// Callable value. Identity decides equality: a listener added twice is the
// same listener when it is the same function, or the same method of the
// same object even when bound twice, by name or in C++.
class Function : public Object {
public:
    Kind dynamicKind() const noexcept override { return Kind::Function; }
    std::string toString() const override { return "<function>"; }
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;

    virtual Dynamic call(Args args) = 0;
    bool sameAs(const Function& other) const noexcept {
        if (this == &other) return true;
        const FunctionKey* a = key();
        const FunctionKey* b = other.key();
        return a && b && *a == *b;
    }
    size_t identityHash() const noexcept {
        const FunctionKey* k = key();
        return k ? k->hash() : reinterpret_cast<size_t>(this);
    }

    // Null for values that are only equal to themselves (lambdas, scripts).
    virtual const FunctionKey* key() const noexcept { return nullptr; }

    template <class... A>
    Dynamic operator()(A&&... a) {
        if constexpr (sizeof...(A) == 0) {
            return call({});
        } else {
            Dynamic argv[] = {Dynamic(std::forward<A>(a))...};
            return call(Args(argv, sizeof...(A)));
        }
    }
};

// Builds a function value from a C++ callable taking Args.
template <class F>
Ref<Function> makeFunction(F&& f);

namespace detail {
template <class F>
class LambdaFunction final : public Function {
public:
    explicit LambdaFunction(F f) : f_(std::move(f)) {}
    Dynamic call(Args args) override { return f_(args); }

private:
    F f_;
};
} // namespace detail

template <class F>
Ref<Function> makeFunction(F&& f) {
    return Ref<Function>(new detail::LambdaFunction<std::decay_t<F>>(std::forward<F>(f)));
}

// Convenience builders for literals in code and tests.
Dynamic newArray(std::initializer_list<Dynamic> items = {});
Dynamic newAnon(std::initializer_list<std::pair<std::string_view, Dynamic>> fields = {});

} // namespace rt
