/*
 * Implements the out-of-line half of the dynamic value and of the containers behind it: text,
 * arrays, named-field objects and keyed maps. A value's kind tag decides whether text, equality
 * and hash work on the inline data or go on to the object it refers to. Both lookup containers
 * keep entries in a vector in insertion order, with a linearly probed table of positions beside
 * it, so whatever shifts entries must rewrite the table. Map finds keys through Dynamic's hash and
 * equality, so those two have to change together.
 */
#include "runtime/Dynamic.h"

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "runtime/ValueClass.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>

namespace rt {

namespace {
// asString() returns a reference, so its "not a string" answer needs an object that outlives the
// call.
const std::string kEmpty;
} // namespace

// Makes Object the parent and registers the class before handing it back; nothing here deletes the
// ClassInfo.
ClassInfo* detail::registerValueClass(const char* name) {
    auto* info = new ClassInfo(name, &Object::staticClass());
    registerClass(info);
    return info;
}

RT_VALUE_CLASS(String, "String")
RT_VALUE_CLASS(Array, "Array")
RT_VALUE_CLASS(Anon, "Anon")
RT_VALUE_CLASS(Map, "Map")
RT_VALUE_CLASS(Function, "Function")
#undef RT_VALUE_CLASS

namespace {
// Makes the five staticClass() calls during static initialization instead of leaving them to the
// first use of each class.
const bool registeredValueClasses = [] {
    String::staticClass();
    Array::staticClass();
    Anon::staticClass();
    Map::staticClass();
    Function::staticClass();
    return true;
}();
} // namespace

// --- Dynamic ---------------------------------------------------------------

Dynamic::Dynamic(const char* s) : Dynamic(s ? Dynamic(static_cast<const Object*>(new String(s))) : Dynamic()) {}
Dynamic::Dynamic(std::string_view s) : Dynamic(static_cast<const Object*>(new String(std::string(s)))) {}
Dynamic::Dynamic(const std::string& s) : Dynamic(static_cast<const Object*>(new String(s))) {}
Dynamic::Dynamic(std::string&& s) : Dynamic(static_cast<const Object*>(new String(std::move(s)))) {}

// Runs only from a constructor, so there is no earlier reference to release. A null object becomes
// Kind::Null, which keeps the rule that a heap kind has a non-null pointer; clear() and the copies
// release and retain without checking.
void Dynamic::setObject(const Object* o) noexcept {
    if (!o) {
        kind_ = Kind::Null;
        u_.o = nullptr;
        return;
    }
    kind_ = o->dynamicKind();
    u_.o = const_cast<Object*>(o);
    o->retain();
}

// Takes what the inline asInt() does not answer. Bool reads as 1 or 0 here although asFloat()
// gives NaN for it, and text is not parsed: the string "12" reads as 0.
int32_t Dynamic::asIntOther() const noexcept {
    switch (kind_) {
    case Kind::Int: return u_.i;
    case Kind::Float: return toInt(u_.f);
    case Kind::Bool: return u_.b ? 1 : 0;
    default: return 0;
    }
}

// The reference points into the String itself, so it is good only while something keeps that
// String alive.
const std::string& Dynamic::asString() const noexcept {
    return kind_ == Kind::String ? static_cast<String*>(u_.o)->value : kEmpty;
}

// The kind tag stands in for a dynamic_cast: a static_cast is enough because each class reports
// its own kind from dynamicKind().
Anon* Dynamic::asAnon() const noexcept { return kind_ == Kind::Object ? static_cast<Anon*>(u_.o) : nullptr; }
Map* Dynamic::asMap() const noexcept { return kind_ == Kind::Map ? static_cast<Map*>(u_.o) : nullptr; }
EnumValue* Dynamic::asEnum() const noexcept { return kind_ == Kind::Enum ? static_cast<EnumValue*>(u_.o) : nullptr; }
Function* Dynamic::asFunction() const noexcept {
    return kind_ == Kind::Function ? static_cast<Function*>(u_.o) : nullptr;
}

std::string Dynamic::toString() const {
    switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return u_.b ? "true" : "false";
    case Kind::Int: return intToString(u_.i);
    case Kind::Float: return numberToString(u_.f);
    case Kind::Class: return u_.c->name();
    default: return u_.o->toString();
    }
}

Dynamic Dynamic::field(std::string_view name) const { return getProperty(*this, name); }

Dynamic Dynamic::at(size_t index) const {
    Array* a = asArray();
    if (!a || index >= a->items.size()) return Dynamic();
    return a->items[index];
}

// Int 3 equals Float 3.0, since an int32 fits a double exactly, and a Float NaN does not equal
// itself. Apart from numbers, different kinds are unequal, so true is not equal to 1.
bool Dynamic::operator==(const Dynamic& o) const noexcept {
    if (isNumber() && o.isNumber()) {
        if (kind_ == Kind::Int && o.kind_ == Kind::Int) return u_.i == o.u_.i;
        return asFloat() == o.asFloat();
    }
    if (kind_ != o.kind_) return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return u_.b == o.u_.b;
    // The pointer test spares the text comparison when both values share one String.
    case Kind::String: return u_.o == o.u_.o || asString() == o.asString();
    case Kind::Enum: return static_cast<EnumValue*>(u_.o)->equals(*static_cast<EnumValue*>(o.u_.o));
    case Kind::Function: return static_cast<Function*>(u_.o)->sameAs(*static_cast<Function*>(o.u_.o));
    case Kind::Class: return u_.c == o.u_.c;
    // Arrays, anonymous objects, maps and instances: two arrays with the same items are still
    // different values.
    default: return u_.o == o.u_.o;
    }
}

namespace {
// A number's hash, the same for an Int and a Float of one value (and for 0
// and -0, which are equal), spread over the low bits a table's mask keeps:
// a whole number's own bits lie in the top of its double. The bits times
// the golden ratio in 128 bits, the two halves folded: one multiply, and a
// row of whole numbers (a chart's rows, 12 or 48 apart) falls on slots
// spread evenly, where a 64-bit product left them in runs that a linear
// probe walked through on every new row.
size_t numberHash(double value) noexcept {
    // 0 and -0 compare equal but differ in their sign bit, so they must not reach the bit mixing
    // below.
    if (value == 0) return 0;
    const unsigned __int128 product =
        static_cast<unsigned __int128>(std::bit_cast<uint64_t>(value)) * 0x9E3779B97F4A7C15u;
    // For 1.0 the low 52 bits are zero, and so are those of the product's low half; a table's mask
    // would keep nothing of it. Folding in the high half brings mixed bits down.
    return static_cast<size_t>(static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64));
}
} // namespace

// Values that compare equal must hash equal, or Map::find() starts at the wrong slot and misses
// the key. The reverse is not needed: null and the number 0 both give 0, and the key comparison
// tells them apart.
size_t Dynamic::hash() const noexcept {
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Bool: return u_.b ? 1 : 2;
    case Kind::Int: return numberHash(static_cast<double>(u_.i));
    case Kind::Float: return numberHash(u_.f);
    case Kind::String: return std::hash<std::string>()(asString());
    case Kind::Function: return static_cast<Function*>(u_.o)->identityHash();
    case Kind::Enum: {
        auto* e = static_cast<EnumValue*>(u_.o);
        // Only type and constructor index go in; values that differ in their payload alone share a
        // hash and are left to equals().
        return std::hash<const void*>()(e->type) * 31 + static_cast<size_t>(e->index);
    }
    case Kind::Class: return std::hash<const void*>()(u_.c);
    default: return std::hash<const void*>()(u_.o);
    }
}

// --- FunctionKey -----------------------------------------------------------

bool FunctionKey::operator==(const FunctionKey& o) const noexcept {
    // All 16 bytes are compared. functionKey() copies just the pointer's own size, and the rest
    // stays zero from the member initializer, so a shorter pointer still compares reliably.
    return receiver == o.receiver && std::memcmp(code, o.code, sizeof code) == 0;
}

// Reads only the first 8 of the 16 code bytes; keys that differ later collide and are separated by
// operator==.
size_t FunctionKey::hash() const noexcept {
    uint64_t first;
    std::memcpy(&first, code, sizeof first);
    return std::hash<const void*>()(receiver) * 31 + std::hash<uint64_t>()(first);
}

// --- Array -----------------------------------------------------------------

Array::~Array() {
    // A chart is thousands of rows made one by one and let go together,
    // lying all over memory. The items go in order as before; the records
    // a few places on, and the cells of the rows among them, are asked for
    // ahead, so letting go of a row does not wait on memory each time.
    constexpr size_t kAhead = 8, kCellsAhead = 4;
    const size_t count = items.size();
    // Short arrays, such as a three-number row, leave their items to the vector's own destructor.
    if (count <= kCellsAhead) return;
    Dynamic* const cells = items.data();
    // The main loop asks only for the item eight places on, so the first eight are asked for here.
    for (size_t i = 0; i < kAhead && i < count; ++i)
        if (const Object* o = cells[i].asObject()) __builtin_prefetch(o);
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count)
            if (const Object* o = cells[i + kAhead].asObject()) __builtin_prefetch(o);
        // This reads the row object itself, which was asked for four rounds or more earlier, to
        // find where its cells lie.
        if (i + kCellsAhead < count && cells[i + kCellsAhead].isArray()) {
            const auto& rowCells = static_cast<const Array*>(cells[i + kCellsAhead].asObject())->items;
            if (!rowCells.empty()) __builtin_prefetch(rowCells.data());
        }
        // Releases the item now, while its memory is near; the vector's destructor then finds only
        // nulls.
        cells[i] = Dynamic();
    }
}

std::string Array::toString() const {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        out += items[i].toString();
    }
    return out + "]";
}

Dynamic Array::get(int32_t index) const noexcept {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return Dynamic();
    return items[static_cast<size_t>(index)];
}

// A static member rather than a function-local one, whose first-use guard
// would be checked on every read.
const Dynamic Array::kPastTheEnd;

// Negative indexes are ignored. Writing index 5 of a two-item array resizes it to 6 and leaves 2
// to 4 null. The value is a copy of its own, so an item of this same array can be passed in
// despite the resize.
void Array::set(int32_t index, Dynamic value) {
    if (index < 0) return;
    if (static_cast<size_t>(index) >= items.size()) items.resize(static_cast<size_t>(index) + 1);
    items[static_cast<size_t>(index)] = std::move(value);
}

Dynamic Array::pop() {
    if (items.empty()) return Dynamic();
    Dynamic v = std::move(items.back());
    items.pop_back();
    return v;
}

// --- Anon ------------------------------------------------------------------

namespace {
// Eight fields are still searched linearly; the ninth brings the index.
constexpr size_t kIndexThreshold = 8;

// The unsigned char keeps bytes above 127 from being sign-extended, and the multiplication wraps
// at 32 bits.
uint32_t hashName(std::string_view s) noexcept {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}
} // namespace

int32_t Anon::find(std::string_view name) const noexcept {
    if (index_.empty()) {
        for (size_t i = 0; i < fields_.size(); ++i)
            if (fields_[i].first == name) return static_cast<int32_t>(i);
        return -1;
    }
    // The size is a power of two, so the mask replaces a modulo. At least half the slots are free,
    // so the probe is sure to reach a -1 and stop.
    size_t mask = index_.size() - 1;
    for (size_t slot = hashName(name) & mask;; slot = (slot + 1) & mask) {
        int32_t i = index_[slot];
        if (i < 0) return -1;
        if (fields_[static_cast<size_t>(i)].first == name) return i;
    }
}

// Falling back to eight fields or fewer leaves the index empty, which sends find() back to the
// linear search.
void Anon::rebuildIndex() {
    index_.clear();
    if (fields_.size() <= kIndexThreshold) return;
    // Nine fields need 18 slots, so 16 doubles to 32; that lasts through 16 fields, and the 17th
    // makes it 64.
    size_t cap = 16;
    while (cap < fields_.size() * 2) cap <<= 1;
    index_.assign(cap, -1);
    for (size_t i = 0; i < fields_.size(); ++i) {
        size_t slot = hashName(fields_[i].first) & (cap - 1);
        while (index_[slot] >= 0) slot = (slot + 1) & (cap - 1);
        index_[slot] = static_cast<int32_t>(i);
    }
}

// An absent field and one holding null read the same here; has() or getPtr() tells them apart.
Dynamic Anon::get(std::string_view name) const noexcept {
    int32_t i = find(name);
    return i < 0 ? Dynamic() : fields_[static_cast<size_t>(i)].second;
}

// Points into fields_, so adding or removing a field can leave the pointer dangling.
const Dynamic* Anon::getPtr(std::string_view name) const noexcept {
    int32_t i = find(name);
    return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)].second;
}

void Anon::set(std::string_view name, Dynamic value) {
    int32_t i = find(name);
    if (i >= 0) {
        // A known name keeps its place in the order; only the value changes.
        fields_[static_cast<size_t>(i)].second = std::move(value);
        return;
    }
    fields_.emplace_back(std::string(name), std::move(value));
    if (fields_.size() > kIndexThreshold && (index_.empty() || fields_.size() * 2 > index_.size())) {
        rebuildIndex();
    } else if (!index_.empty()) {
        // The index still has room, so only the new field's position goes in, at the first free
        // slot of its chain.
        size_t mask = index_.size() - 1;
        size_t slot = hashName(name) & mask;
        while (index_[slot] >= 0) slot = (slot + 1) & mask;
        index_[slot] = static_cast<int32_t>(fields_.size() - 1);
    }
}

bool Anon::remove(std::string_view name) {
    int32_t i = find(name);
    if (i < 0) return false;
    fields_.erase(fields_.begin() + i);
    // Erasing moves the later fields down by one, so their positions in the index no longer hold.
    rebuildIndex();
    return true;
}

std::vector<std::string> Anon::keys() const {
    std::vector<std::string> out;
    out.reserve(fields_.size());
    for (auto& f : fields_) out.push_back(f.first);
    return out;
}

Ref<Anon> Anon::copy() const {
    auto c = make<Anon>();
    c->fields_ = fields_;
    // The index holds positions, not pointers, so it fits the copied fields as it is.
    c->index_ = index_;
    return c;
}

std::string Anon::toString() const {
    if (fields_.empty()) return "{}";
    std::string out = "{ ";
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i) out += ", ";
        out += fields_[i].first + " : " + fields_[i].second.toString();
    }
    return out + " }";
}

// --- Map -------------------------------------------------------------------

int32_t Map::find(const Dynamic& key) const noexcept {
    // Without a table the mask would wrap to the largest size_t.
    if (table_.empty()) return -1;
    size_t mask = table_.size() - 1;
    for (size_t slot = key.hash() & mask;; slot = (slot + 1) & mask) {
        int32_t i = table_[slot];
        if (i < 0) return -1;
        // Removed entries still hold their slots, so the probe passes over them to keys placed
        // beyond. The live test matters because their key is reset to null and would match a
        // search for null.
        const Entry& e = entries_[static_cast<size_t>(i)];
        // Int and Float keys of the same number are the same key.
        if (e.live && e.key == key) return i;
    }
}

// Replaces entries_ and renumbers it, so references and positions taken before a set() or remove()
// may not hold afterwards.
void Map::rehash(size_t room) {
    // Drop removed entries, keeping insertion order.
    std::vector<Entry> kept;
    kept.reserve(std::max(live_, room));
    for (auto& e : entries_)
        if (e.live) kept.push_back(std::move(e));
    entries_ = std::move(kept);
    // Eight slots serve three entries (3 * 2 + 2 = 8); a fourth needs 10 and gets 16. At least two
    // slots stay free, which ends every probe.
    size_t cap = 8;
    while (cap < std::max(entries_.size(), room) * 2 + 2) cap <<= 1;
    table_.assign(cap, -1);
    for (size_t i = 0; i < entries_.size(); ++i) {
        size_t slot = entries_[i].key.hash() & (cap - 1);
        while (table_[slot] >= 0) slot = (slot + 1) & (cap - 1);
        table_[slot] = static_cast<int32_t>(i);
    }
}

void Map::reserve(size_t count) {
    // For 100 entries, 202 slots are wanted and rehash() makes 256. If the table is already large
    // enough, only the vector needs room.
    if (count * 2 + 2 > table_.size()) rehash(count);
    else entries_.reserve(count);
}

bool Map::exists(const Dynamic& key) const noexcept { return find(key) >= 0; }

Dynamic Map::get(const Dynamic& key) const noexcept {
    int32_t i = find(key);
    return i < 0 ? Dynamic() : entries_[static_cast<size_t>(i)].value;
}

void Map::set(const Dynamic& key, Dynamic value) {
    // One hash serves the search and, for a new key, its place: the search
    // stops at the free slot the key then takes.
    const size_t hash = key.hash();
    size_t slot = 0;
    if (!table_.empty()) {
        const size_t mask = table_.size() - 1;
        for (slot = hash & mask;; slot = (slot + 1) & mask) {
            const int32_t i = table_[slot];
            if (i < 0) break;
            Entry& e = entries_[static_cast<size_t>(i)];
            if (e.live && e.key == key) {
                // The first key stays: setting Float 1.0 over Int 1 changes the value and leaves
                // the key an Int.
                e.value = std::move(value);
                return;
            }
        }
    }
    entries_.push_back({key, std::move(value), true});
    ++live_;
    // Counts removed entries too, as they take up slots. On the first set the table is empty, 4 >
    // 0, and rehash() builds it; it also places the new entry, so the slot found above is not
    // used.
    if (entries_.size() * 2 + 2 > table_.size()) {
        rehash();
        return;
    }
    table_[slot] = static_cast<int32_t>(entries_.size() - 1);
}

bool Map::remove(const Dynamic& key) {
    int32_t i = find(key);
    if (i < 0) return false;
    Entry& e = entries_[static_cast<size_t>(i)];
    e.live = false;
    // Lets go of key and value at once instead of holding them until the next rehash.
    e.key = Dynamic();
    e.value = Dynamic();
    --live_;
    // The slot stays occupied (a tombstone) until the next rehash; compact
    // once half the entries are dead.
    if (live_ * 2 < entries_.size()) rehash();
    return true;
}

void Map::clear() {
    entries_.clear();
    table_.clear();
    // With the table empty as well, find() returns early and the next set() builds a new one.
    live_ = 0;
}

std::vector<Dynamic> Map::keys() const {
    std::vector<Dynamic> out;
    out.reserve(live_);
    for (auto& e : entries_)
        if (e.live) out.push_back(e.key);
    return out;
}

Ref<Map> Map::copy() const {
    // Entries go in again through set(), so the copy has no removed ones. Arrays and objects among
    // the values stay shared.
    auto c = make<Map>(keyKind_);
    for (auto& e : entries_)
        if (e.live) c->set(e.key, e.value);
    return c;
}

std::string Map::toString() const {
    std::string out = "{";
    // A flag and not the position decides the comma, since the first entries may be removed ones.
    bool first = true;
    for (auto& e : entries_) {
        if (!e.live) continue;
        if (!first) out += ", ";
        first = false;
        out += e.key.toString() + " => " + e.value.toString();
    }
    return out + "}";
}

// --- builders ----------------------------------------------------------------

Dynamic newArray(std::initializer_list<Dynamic> items) { return Dynamic(make<Array>(items)); }

Dynamic newAnon(std::initializer_list<std::pair<std::string_view, Dynamic>> fields) {
    auto a = make<Anon>();
    // Going through set() means a repeated name keeps its first place and takes the last value.
    for (auto& f : fields) a->set(f.first, f.second);
    return Dynamic(a);
}

} // namespace rt
