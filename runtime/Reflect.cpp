/*
 * Finds classes and members by name at run time and routes reads, writes and calls to the thunks
 * kept in each MemberInfo. Classes enter a shared registry as they register, but a class's
 * registration block runs only when something first needs its members; its hash table is then
 * built over own and inherited members, bases first. The by-name functions look up a member, then
 * hand it to readMember, writeMember or its invoke thunk. Field and property access share those
 * helpers and differ in one flag, which decides whether an accessor goes before the storage.
 */
#include "runtime/Reflect.h"

#include "runtime/Enum.h"
#include "runtime/Text.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace rt {

namespace {
// A function-local static is constructed on the first call, so classes registering from other
// translation units during static initialization find it ready whatever the order. The keys are
// views into each ClassInfo's own name, so a registered ClassInfo must stay alive and in place.
std::unordered_map<std::string_view, const ClassInfo*>& classRegistry() {
    static std::unordered_map<std::string_view, const ClassInfo*> registry;
    return registry;
}

uint32_t hashName(std::string_view s) noexcept {
    uint32_t h = 2166136261u;
    // The unsigned loop variable keeps bytes above 127 from being sign-extended before the XOR, so
    // a name hashes alike whether char is signed or not.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// MemberInfo::arg returns a reference, so its null result needs an object that outlives the call.
const Dynamic kNull;

// A method read by name: equal to any other read of the same method on the
// same object, and to a C++ binding of it (see FunctionKey).
class BoundMethod final : public Function {
public:
    BoundMethod(Object* target, const MemberInfo& m) : target_(target), member_(&m) {
        key_.receiver = target && m.receiver ? m.receiver(target) : nullptr;
        static_assert(sizeof key_.code == sizeof m.setterPtr);
        // addMethod keeps a method's pointer in setterPtr. The slot starts zeroed and all of it is
        // copied, so the bytes past a shorter pointer are equal too when two keys are compared.
        std::memcpy(key_.code, m.setterPtr, sizeof key_.code);
    }
    Dynamic call(Args args) override {
        // Binding an instance method to a null object succeeds; the error comes only when the
        // function is called.
        if (!target_ && !member_->isStatic()) throw NullFunctionError();
        return member_->invoke(*member_, target_.get(), args);
    }
    const FunctionKey* key() const noexcept override { return &key_; }

private:
    // A strong handle: holding the function value keeps its object alive.
    Ref<Object> target_;
    const MemberInfo* member_;
    FunctionKey key_;
};
} // namespace

const Dynamic& MemberInfo::arg(Args args, size_t i) const noexcept {
    if (i < args.size()) return args[i];
    // defaults cover the trailing arguments
    size_t firstDefault = static_cast<size_t>(arity) - defaults.size();
    // With arity 3 and one default, firstDefault is 2: a call passing one argument gets null for
    // argument 1 and defaults[0] for argument 2.
    if (i >= firstDefault && i - firstDefault < defaults.size()) return defaults[i - firstDefault];
    return kNull;
}

// --- ClassInfo -----------------------------------------------------------

ClassInfo::ClassInfo(std::string fullName, const ClassInfo* super) : fullName_(std::move(fullName)), super_(super) {
    auto dot = fullName_.rfind('.');
    // "pixie.PxThing" gives "PxThing"; a name without a dot is its own simple name.
    simpleName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const noexcept {
    for (const ClassInfo* c = this; c; c = c->super_) {
        if (c == &other) return true;
        // Interfaces are searched only when the target is one, so a plain class test just compares
        // pointers up the base chain and builds nothing. The recursive call covers interfaces that
        // extend others.
        if (other.interface_) {
            c->ensureBuilt(); // a class names its interfaces in its registration block
            for (const ClassInfo* i : c->interfaces_)
                if (i->isSubclassOf(other)) return true;
        }
    }
    return false;
}

Ref<Object> ClassInfo::create(Args args) const {
    ensureBuilt(); // the registration block is what wires a constructor with arguments
    // A class with only the default factory takes 0 arguments, so passing even one is refused
    // below.
    const size_t takes = argsFactory_ ? argsArity_ : 0;
    // Without either factory the argument count is not checked, and the result is null rather than
    // an error.
    if ((argsFactory_ || factory_) && args.size() > takes)
        throw Error("Cannot create " + fullName_ + " with " + std::to_string(args.size()) + " argument" +
                    (args.size() == 1 ? "" : "s") + ": its constructor takes " +
                    (takes == 0 ? std::string("none") : "at most " + std::to_string(takes)));
    // A constructor registered with arguments wins over the default one even for an empty call;
    // its missing arguments come from the defaults, or null.
    if (argsFactory_) return Ref<Object>(argsFactory_(args));
    if (factory_) return Ref<Object>(factory_());
    return nullptr;
}

Ref<Object> ClassInfo::createEmpty() const {
    ensureBuilt(); // the registration block may withdraw it
    if (!emptyFactory_) throw Error(fullName_ + " cannot be created without running its constructor");
    return Ref<Object>(emptyFactory_());
}

MemberInfo& ClassInfo::addMember(std::string name, MemberKind kind) {
    // The reference holds only until the next member is added, since the vector may move its
    // elements. The lookup table can keep pointers to members because it is filled after the
    // registration block has finished.
    MemberInfo& m = members_.emplace_back();
    m.name = std::move(name);
    m.kind = kind;
    m.owner = this;
    return m;
}

void ClassInfo::ensureBuilt() const {
    if (built_) return;
    // Set before the builder runs, so a nested call for the same class returns at once instead of
    // running the registration block again and adding its members twice.
    built_ = true;
    // buildTable reads the base classes' member lists directly, so they must be filled before this
    // class's table is made.
    if (super_) super_->ensureBuilt();
    if (builder_) builder_(const_cast<ClassInfo&>(*this));
    buildTable();
}

void ClassInfo::buildTable() const {
    // Own members shadow inherited ones of the same name.
    std::vector<const MemberInfo*> all;
    std::vector<std::string_view> seen;
    // Walking from this class to its bases puts own members first, and the first entry of a name
    // keeps the slot.
    for (const ClassInfo* c = this; c; c = c->super_)
        for (const MemberInfo& m : c->members_) all.push_back(&m);
    // The capacity is a power of two, so the mask can replace a modulo, and at least twice the
    // member count: 5 members need 10 slots and get 16. The table is thus never more than half
    // full, and every probe meets an empty slot.
    uint32_t cap = 8;
    while (cap < all.size() * 2) cap <<= 1;
    table_.assign(cap, {0, nullptr});
    mask_ = cap - 1;
    for (const MemberInfo* m : all) {
        uint32_t h = hashName(m->name);
        uint32_t slot = h & mask_;
        bool shadowed = false;
        while (table_[slot].second) {
            // Equal hashes alone do not prove equal names, so the text decides; a different name
            // with the same hash moves on to the next slot.
            if (table_[slot].first == h && table_[slot].second->name == m->name) {
                shadowed = true;
                break;
            }
            slot = (slot + 1) & mask_;
        }
        if (!shadowed) table_[slot] = {h, m};
    }
}

// text_ is declared before hash_ and so is initialized first; the hash is taken from the text
// already moved in.
Name::Name(std::string text) noexcept : text_(std::move(text)), hash_(hashName(text_)) {}

const MemberInfo* ClassInfo::find(std::string_view name) const noexcept { return probe(name, hashName(name)); }

const MemberInfo* ClassInfo::find(const Name& name) const noexcept { return probe(name.text(), name.hash()); }

const MemberInfo* ClassInfo::probe(std::string_view name, uint32_t h) const noexcept {
    if (!built_) ensureBuilt();
    // Follows the same slot sequence as buildTable, wrapping at the end. An empty slot proves the
    // name absent, because entries are never removed.
    for (uint32_t slot = h & mask_;; slot = (slot + 1) & mask_) {
        const auto& e = table_[slot];
        if (!e.second) return nullptr;
        if (e.first == h && e.second->name == name) return e.second;
    }
}

const std::vector<MemberInfo>& ClassInfo::ownMembers() const {
    ensureBuilt();
    return members_;
}

std::vector<std::string> ClassInfo::instanceFields() const {
    ensureBuilt();
    // A subclass may register a member under a base's name (to put an
    // accessor in front of it); the name is listed once, where the member
    // reached by it is declared.
    std::vector<std::string> out;
    // The views point into the members' own names, which stay put once the classes are built.
    // Views into out would break when it grows and moves its strings.
    std::unordered_set<std::string_view> seen;
    for (const ClassInfo* c = this; c; c = c->super_)
        for (const MemberInfo& m : c->members_)
            if (!m.isStatic() && seen.insert(m.name).second) out.push_back(m.name);
    return out;
}

std::vector<std::string> ClassInfo::staticFields() const {
    ensureBuilt();
    std::vector<std::string> out;
    // Lists this class's own statics only, while find, and so getStatic, also reaches inherited
    // ones.
    for (const MemberInfo& m : members_)
        if (m.isStatic()) out.push_back(m.name);
    return out;
}

// --- registry --------------------------------------------------------------

const ClassInfo* findClass(std::string_view fullName) noexcept {
    auto& r = classRegistry();
    auto it = r.find(fullName);
    return it == r.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> allClasses() {
    std::vector<const ClassInfo*> out;
    // The order follows the hash map and is unspecified; callers that need a stable order must
    // sort.
    for (auto& [name, info] : classRegistry()) out.push_back(info);
    return out;
}

namespace {
std::vector<std::string>& duplicates() {
    static std::vector<std::string> names;
    return names;
}
} // namespace

void registerClass(const ClassInfo* info) {
    auto [it, added] = classRegistry().emplace(info->name(), info);
    // Registering the same ClassInfo again is harmless. A real clash is recorded rather than
    // thrown, because an exception leaving static initialization would end the program.
    if (!added && it->second != info) duplicates().push_back(info->name());
}

const std::vector<std::string>& duplicateClassNames() { return duplicates(); }

// --- by-name access ----------------------------------------------------------

namespace {
Dynamic readMember(const MemberInfo& m, Object* obj, bool viaAccessor) {
    // Reading a method gives a function value bound to the object; a static one is bound to null,
    // so it keeps no object alive.
    if (m.isMethod()) return Dynamic(bindMember(m.isStatic() ? nullptr : obj, m));
    if (viaAccessor && m.getter) return m.getter(m, obj);
    // A plain read comes here past any getter, and so does a property read when the member has no
    // getter.
    if (m.read) return m.read(m, obj);
    if (m.getter) return m.getter(m, obj); // no storage: the accessor is the value
    return Dynamic();
}

bool writeMember(const MemberInfo& m, Object* obj, const Dynamic& value, bool viaAccessor) {
    // Methods cannot be replaced by a write. False is also the answer for a member with neither
    // setter nor writable storage, such as a const field.
    if (m.isMethod()) return false;
    if (viaAccessor && m.setter) {
        m.setter(m, obj, value);
        return true;
    }
    if (m.write) {
        m.write(m, obj, value);
        return true;
    }
    if (m.setter) { // no storage: the accessor is the only way in
        m.setter(m, obj, value);
        return true;
    }
    return false;
}
} // namespace

Dynamic getField(Object* obj, std::string_view name) {
    if (!obj) return Dynamic();
    const MemberInfo* m = obj->getClass().find(name);
    return m ? readMember(*m, obj, false) : Dynamic();
}

bool setField(Object* obj, std::string_view name, const Dynamic& value) {
    if (!obj) return false;
    const MemberInfo* m = obj->getClass().find(name);
    return m && writeMember(*m, obj, value, false);
}

Dynamic getProperty(Object* obj, std::string_view name) {
    if (!obj) return Dynamic();
    const MemberInfo* m = obj->getClass().find(name);
    return m ? readMember(*m, obj, true) : Dynamic();
}

bool setProperty(Object* obj, std::string_view name, const Dynamic& value) {
    if (!obj) return false;
    const MemberInfo* m = obj->getClass().find(name);
    return m && writeMember(*m, obj, value, true);
}

Dynamic getField(Object* obj, MemberSite& site) {
    if (!obj) return Dynamic();
    // The site caches the member per class, a missing one included, so repeated access to an
    // unknown name is not looked up again either.
    const MemberInfo* m = site.resolve(obj->getClass());
    return m ? readMember(*m, obj, false) : Dynamic();
}

bool setField(Object* obj, MemberSite& site, const Dynamic& value) {
    if (!obj) return false;
    const MemberInfo* m = site.resolve(obj->getClass());
    return m && writeMember(*m, obj, value, false);
}

// The rest of the site forms: value members call their accessor or storage
// thunk straight away (only they have them), everything else takes the
// general path.
Dynamic detail::getPropertyOf(Object* obj, const MemberInfo* m) {
    if (!m) return Dynamic();
    if (m->getter) return m->getter(*m, obj);
    if (m->read) return m->read(*m, obj);
    return readMember(*m, obj, true);
}

bool detail::setPropertyOf(Object* obj, const MemberInfo* m, const Dynamic& value) {
    if (!m) return false;
    if (m->setter) {
        m->setter(*m, obj, value);
        return true;
    }
    // There is no setter at this point, so this stores directly, or returns false for a method or
    // a read-only member.
    return writeMember(*m, obj, value, true);
}

Dynamic getProperty(const Dynamic& target, MemberSite& site) {
    // Only instances have a class whose member the site can keep; other kinds are reached by the
    // site's text each time.
    if (target.isInstance()) return getProperty(target.asObject(), site);
    return getProperty(target, std::string_view(site.text()));
}

bool setProperty(const Dynamic& target, MemberSite& site, const Dynamic& value) {
    if (target.isInstance()) return setProperty(target.asObject(), site, value);
    return setProperty(target, std::string_view(site.text()), value);
}

bool hasField(Object* obj, std::string_view name) { return obj && obj->getClass().find(name) != nullptr; }

void setFields(Object* obj, const Anon& fields) {
    if (!obj) return;
    const ClassInfo& cls = obj->getClass();
    for (const auto& [name, value] : fields.fields()) {
        const MemberInfo* m = cls.find(name);
        // A plain write passes over the setter where storage exists, but a property without
        // storage still runs its setter here.
        if (m && !m->isStatic() && !m->isMethod()) writeMember(*m, obj, value, false);
    }
}

namespace {
// A member that is not a method is called through the function value it holds.
Dynamic callHeld(const Dynamic& value, std::string_view name, const std::string& owner, Args args) {
    if (Function* f = value.asFunction()) return f->call(args);
    // An unset callback counts as a null function; any other value that is not a function is
    // reported as a missing method.
    if (value.isNull()) throw NullFunctionError();
    throw Error("No method " + std::string(name) + " on " + owner);
}
} // namespace

Dynamic callMethod(Object* obj, std::string_view name, Args args) {
    if (!obj) throw NullFunctionError();
    const MemberInfo* m = obj->getClass().find(name);
    if (!m) throw Error("No method " + std::string(name) + " on " + obj->getClass().name());
    // A static method may be called through an instance, but its thunk then gets a null object.
    if (m->invoke) return m->invoke(*m, m->isStatic() ? nullptr : obj, args);
    // Reads as a property, so a getter runs and may supply the function to call.
    return callHeld(readMember(*m, obj, true), name, obj->getClass().name(), args);
}

Dynamic getStatic(const ClassInfo& cls, std::string_view name) {
    const MemberInfo* m = cls.find(name);
    // Instance members are refused because their thunks would dereference the null object passed
    // below.
    if (!m || !m->isStatic()) return Dynamic();
    return readMember(*m, nullptr, true);
}

bool setStatic(const ClassInfo& cls, std::string_view name, const Dynamic& value) {
    const MemberInfo* m = cls.find(name);
    return m && m->isStatic() && writeMember(*m, nullptr, value, true);
}

Dynamic getProperty(const Dynamic& target, std::string_view name) {
    // Anonymous objects answer from their own fields, so a field named "length" is an ordinary one
    // there.
    if (Anon* a = target.asAnon()) return a->get(name);
    if (target.isInstance()) return getProperty(target.asObject(), name);
    if (const ClassInfo* c = target.asClass()) return getStatic(*c, name);
    if (Array* arr = target.asArray()) return name == "length" ? Dynamic(arr->length()) : Dynamic();
    if (target.isString() && name == "length") return Dynamic(static_cast<int>(utf8Length(target.asString())));
    return Dynamic();
}

// Writes to arrays and strings return false, "length" included, though getProperty can read it.
bool setProperty(const Dynamic& target, std::string_view name, const Dynamic& value) {
    if (Anon* a = target.asAnon()) {
        a->set(name, value);
        return true;
    }
    if (target.isInstance()) return setProperty(target.asObject(), name, value);
    if (const ClassInfo* c = target.asClass()) return setStatic(*c, name, value);
    return false;
}

Dynamic getField(const Dynamic& target, std::string_view name) {
    // Only instances tell field access from property access; for every other kind the two are the
    // same.
    if (target.isInstance()) return getField(target.asObject(), name);
    return getProperty(target, name);
}

bool setField(const Dynamic& target, std::string_view name, const Dynamic& value) {
    if (target.isInstance()) return setField(target.asObject(), name, value);
    return setProperty(target, name, value);
}

Dynamic callMethod(const Dynamic& target, std::string_view name, Args args) {
    if (target.isNull()) throw NullFunctionError();
    if (target.isInstance()) return callMethod(target.asObject(), name, args);
    if (const ClassInfo* c = target.asClass()) {
        const MemberInfo* m = c->find(name);
        // A class value reaches statics only: an instance method of that name is an error here, as
        // there is no object to run it on.
        if (!m || !m->isStatic()) throw Error("No static method " + std::string(name) + " on " + c->name());
        if (m->invoke) return m->invoke(*m, nullptr, args);
        // A static field or property may hold a function; this calls it the way callMethod does
        // for instance members.
        return callHeld(readMember(*m, nullptr, true), name, c->name(), args);
    }
    // An anonymous object's absent field reads null like a present null one.
    if (Anon* a = target.asAnon()) return callHeld(a->get(name), name, target.toString(), args);
    throw Error("No method " + std::string(name) + " on " + target.toString());
}

bool isOfType(const Dynamic& value, const ClassInfo& cls) noexcept {
    // A value that holds no object has no class and so is of no type, not even the root class.
    const ClassInfo* c = classOf(value);
    return c && c->isSubclassOf(cls);
}

const ClassInfo* classOf(const Dynamic& value) noexcept {
    Object* o = value.asObject();
    return o ? &o->getClass() : nullptr;
}

// The object may be null for a static method. The function keeps a pointer to the member, so the
// MemberInfo must outlive it, as those in a built class's list do.
Ref<Function> bindMember(Object* obj, const MemberInfo& method) { return make<BoundMethod>(obj, method); }

} // namespace rt
