#pragma once
// A stack of reusable objects of one class.
//
// Short-lived values (points, rectangles, debug pairs, flicker effects) go
// back to a pool when their user is done and come out again on the next
// request, so hot code stops allocating once the pool has filled up. The pool
// makes objects itself when it is empty and calls destroy() on each object
// that comes back.
//
// PxPool<T> is one registered class per element type ("pixie.util.PxPool_"
// + the element's dotted name with '_' for '.'); PxPool<rt::Object> is the
// untyped pool "pixie.util.PxPool". Each element type registers its pool in
// its own .cpp with PX_POOL_REGISTER and declares it beside its class with
// PX_POOL_DECLARE.
//
// get() is last in, first out. put() searches the stored objects, so an
// object given back twice is pooled once; putUnsafe() skips that search and
// is only for value types that track "in pool" themselves.
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/IPxPool.h"
#include "runtime/Reflect.h"

#include <algorithm>
#include <type_traits>
#include <vector>

template <class T>
class PxPool final : public rt::Object, public IPxPool {
public:
    using Super = rt::Object;
    static const rt::ClassInfo& staticClass();
    const rt::ClassInfo& getClass() const override { return staticClass(); }

    static constexpr bool kUntyped = std::is_same_v<T, rt::Object>;

    // classRef: the class new objects are made of (T's own class by default;
    // none for the untyped pool, whose get() on empty then gives null).
    explicit PxPool(const rt::ClassInfo* classRef = defaultClass()) : _class(acceptClass(classRef, nullptr)) {}
    // Creation by name: the class value, when it is one.
    explicit PxPool(const rt::Dynamic& classRef) : PxPool(classRef.asClass() ? classRef.asClass() : defaultClass()) {}

    rt::Ref<T> get() {
        if (_count == 0) return makeNew();
        --_count;
        // Only a write of _count from outside can point past the storage.
        if (_count < 0 || static_cast<size_t>(_count) >= _pool.size()) return nullptr;
        return _pool[static_cast<size_t>(_count)];
    }

    void put(const rt::Ref<T>& obj) {
        if (!obj) return;
        size_t n = std::min(static_cast<size_t>(std::max(_count, 0)), _pool.size());
        for (size_t i = 0; i < n; ++i)
            if (_pool[i].get() == obj.get()) return; // already pooled
        putUnsafe(obj);
    }

    void putUnsafe(const rt::Ref<T>& obj) {
        if (!obj) return;
        rt::Ref<T> keep = obj; // destroy() may drop the caller's last handle
        destroyOne(keep.get());
        push(keep);
    }

    void preAllocate(int numObjects) override {
        for (int i = 0; i < numObjects; ++i) {
            rt::Ref<T> obj = makeNew();
            if (!obj) return;
            push(obj);
        }
    }

    rt::Ref<rt::Array> clear() override {
        rt::Ref<rt::Array> old = get__pool();
        _count = 0;
        _pool.clear();
        _pool.shrink_to_fit();
        return old;
    }

    int get_length() const noexcept { return _count; }

    // Reflection views of the storage and the class reference.
    rt::Ref<rt::Array> get__pool() const {
        auto arr = rt::make<rt::Array>();
        arr->items.reserve(_pool.size());
        for (const auto& o : _pool) arr->items.emplace_back(o);
        return arr;
    }
    rt::Ref<rt::Array> set__pool(const rt::Ref<rt::Array>& arr) {
        _pool.clear();
        if (arr) {
            for (const rt::Dynamic& v : arr->items) _pool.push_back(rt::Ref<T>(castElement(v.asObject())));
        }
        return arr;
    }
    rt::Dynamic get__class() const { return rt::Dynamic::fromClass(_class); }
    rt::Dynamic set__class(const rt::Dynamic& cls) {
        _class = acceptClass(cls.asClass(), _class);
        return get__class();
    }

    // Slots 0 to _count - 1 hold the pooled objects; slots above may still
    // refer to objects that were handed out again.
    std::vector<rt::Ref<T>> _pool;
    const rt::ClassInfo* _class;
    int32_t _count = 0;

private:
    static const rt::ClassInfo* defaultClass() noexcept {
        if constexpr (kUntyped) return nullptr;
        else return &T::staticClass();
    }
    // A typed pool only makes objects that are Ts.
    static const rt::ClassInfo* acceptClass(const rt::ClassInfo* cls, const rt::ClassInfo* fallback) noexcept {
        if constexpr (kUntyped) return cls;
        else return cls && cls->isSubclassOf(T::staticClass()) ? cls : fallback;
    }
    static T* castElement(rt::Object* o) noexcept {
        if constexpr (kUntyped) return o;
        else return dynamic_cast<T*>(o);
    }
    static void destroyOne(T* obj) {
        if constexpr (std::is_base_of_v<IPxDestroyable, T>) obj->destroy();
        else if (auto* d = dynamic_cast<IPxDestroyable*>(obj)) d->destroy();
    }
    void push(const rt::Ref<T>& obj) {
        if (_count < 0) _count = 0;
        size_t slot = static_cast<size_t>(_count);
        if (slot < _pool.size()) _pool[slot] = obj;
        else {
            _pool.resize(slot);
            _pool.push_back(obj);
        }
        ++_count;
    }
    rt::Ref<T> makeNew() const {
        // A pool of exactly its element class makes the object the way the
        // class's registered constructor would with its defaults, without
        // going through a list of dynamic arguments: pooled points and
        // rectangles are made by the thousand while a chart turns into notes.
        if constexpr (!kUntyped && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            if (_class == &T::staticClass()) return rt::make<T>();
        if (_class) {
            rt::Ref<rt::Object> made = _class->create();
            if (T* t = castElement(made.get())) return rt::Ref<T>(t);
        }
        if constexpr (!kUntyped && !std::is_abstract_v<T> && std::is_default_constructible_v<T>) return rt::make<T>();
        else return nullptr;
    }
};

// The program-wide pool of a value class. Never freed: values may be given
// back while the program shuts down; a null written by name is replaced.
template <class T>
rt::Ref<PxPool<T>>& pxSharedPool() {
    static auto* slot = new rt::Ref<PxPool<T>>(rt::make<PxPool<T>>());
    if (!*slot) *slot = rt::make<PxPool<T>>();
    return *slot;
}

// A value from the program-wide pool, never null (only a script-written
// _count makes the pool answer none).
template <class T>
rt::Ref<T> pxTakeShared() {
    rt::Ref<T> value = pxSharedPool<T>()->get();
    if (!value) value = rt::make<T>();
    return value;
}

template <class T>
void pxReflectPool(rt::ClassBuilder<PxPool<T>>& r) {
    using P = PxPool<T>;
    r.template implements<IPxPool>();
    r.property("_pool", &P::get__pool, &P::set__pool);
    r.property("_class", &P::get__class, &P::set__class);
    r.field("_count", &P::_count);
    r.method("get", &P::get);
    r.method("put", &P::put);
    r.method("putUnsafe", &P::putUnsafe);
    r.method("preAllocate", &P::preAllocate);
    r.method("clear", &P::clear);
    r.property("length", &P::get_length);
    r.template constructor<rt::Dynamic>({rt::Dynamic()});
}

#define PX_POOL_CONCAT2(a, b) a##b
#define PX_POOL_CONCAT(a, b) PX_POOL_CONCAT2(a, b)

// Beside the element class, after its definition.
#define PX_POOL_DECLARE(T) \
    template <>            \
    const ::rt::ClassInfo& PxPool<T>::staticClass();

// In the element class's .cpp.
#define PX_POOL_REGISTER(T, fullName)                                                                     \
    template <>                                                                                           \
    const ::rt::ClassInfo& PxPool<T>::staticClass() {                                                     \
        static ::rt::ClassInfo* info =                                                                    \
            ::rt::detail::makeClass<PxPool<T>>(fullName, &::rt::Object::staticClass(), &pxReflectPool<T>); \
        return *info;                                                                                     \
    }                                                                                                     \
    static const ::rt::detail::AutoRegister PX_POOL_CONCAT(pxAutoRegisterPool_, __LINE__)(&PxPool<T>::staticClass);

// The untyped pool, elements of any class.
using PxUntypedPool = PxPool<rt::Object>;
PX_POOL_DECLARE(rt::Object)
