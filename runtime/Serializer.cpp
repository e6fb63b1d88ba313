/*
 * Turns runtime values into a compact text and back, each value led by a one-character tag.
 * Writing walks a value recursively through Serializer::serialize, and reading walks the text
 * through readValue, which hands nested data to readContainer. Both sides number strings in the
 * order they first appear, so the order of writes and reads has to stay the same on both. They
 * also keep matching budgets for nesting depth, null runs and repeated field names. Instances
 * other than dates, bytes and lists pass in either direction only when their class name is on the
 * allow-list kept here.
 */
#include "runtime/Serializer.h"

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"
#include "runtime/ValueClass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <set>

namespace rt {

// --- Value kinds the format carries -----------------------------------------

namespace {
// 6 bits per character, high bits first.
constexpr std::string_view kByteCodes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%:";

// Fifteen significant digits without trailing zeros: 0.5 gives "0.5", and 0.1 + 0.2 gives "0.3",
// so the last bits of a double are not kept. The longest such text, with sign, point and exponent,
// is well under 40 characters.
std::string floatText(double f) {
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}
} // namespace

RT_VALUE_CLASS(Date, "Date")
RT_VALUE_CLASS(Bytes, "Bytes")
RT_VALUE_CLASS(List, "List")

namespace {
// The initialiser exists for its calls; the bool is never read.
const bool registeredSerialValues = [] {
    Date::staticClass();
    Bytes::staticClass();
    List::staticClass();
    return true;
}();
} // namespace

std::string Date::toString() const {
    // Beyond about 285,000 years either way there is no calendar date to show.
    if (!(std::fabs(ms) <= 8.64e18)) return numberToString(ms);
    // Rounds down rather than toward zero, so times before 1970 fall in the right second: -1 ms
    // becomes second -1, where a plain cast would give second 0. NaN never gets this far, because
    // the range test above is written so that a failed comparison returns early.
    std::time_t secs = static_cast<std::time_t>(std::floor(ms / 1000));
    std::tm tm{};
    if (!localtime_r(&secs, &tm)) return numberToString(ms);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

// Two lowercase digits per byte, high half first: the bytes 10 and 255 give "0aff". This is for
// display; the serialized form uses kByteCodes instead.
std::string Bytes::toString() const {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::string List::toString() const {
    std::string out = "{";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i].toString();
    return out + "}";
}

// --- The allow-list ---------------------------------------------------------

namespace {
// A local static, so the set is built on first use and can be filled from another file's static
// initialisers. std::less<> lets a string_view be looked up without building a string.
std::set<std::string, std::less<>>& allowedClasses() {
    static std::set<std::string, std::less<>> names;
    return names;
}
} // namespace

void allowSerializedClass(const std::string& fullName) { allowedClasses().insert(fullName); }
void disallowSerializedClass(const std::string& fullName) { allowedClasses().erase(fullName); }
bool isSerializedClassAllowed(std::string_view fullName) { return allowedClasses().count(fullName) != 0; }

// --- Writing ----------------------------------------------------------------

void Serializer::refuse(const Dynamic& value) { throw Error("Cannot serialize " + value.toString()); }

// path_ has to hold just the containers still being written, compared by address. A container met
// twice side by side is therefore no cycle, while one met inside itself is. The cycle test comes
// first, so self-containing data gets that message and not the one about depth.
void Serializer::enter(const Object* container) {
    if (std::find(path_.begin(), path_.end(), container) != path_.end())
        throw Error("Cannot serialize a value that contains itself");
    if (static_cast<int>(path_.size()) >= kMaxDepth)
        throw Error("Cannot serialize data nested deeper than " + std::to_string(kMaxDepth) + " levels");
    path_.push_back(container);
}

// Writes s in full the first time and as "R" plus its number afterwards; returns true for the
// second form. The number is the table's size before the insertion, so the first string is 0,
// which matches the reader adding one entry to its table per "y". lastString_ is set in both
// cases, for serialize to remember. "a b" gives "y5:a%20b", and a repeat gives "R0".
bool Serializer::writeString(const std::string& s) {
    auto [it, added] = strings_.try_emplace(s, static_cast<int32_t>(strings_.size()));
    lastString_ = it->second;
    if (!added) {
        out_ += 'R';
        out_ += std::to_string(it->second);
        return true;
    }
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(s.size());
    // Works byte by byte, so a two-byte UTF-8 character becomes two escapes. The unsigned type
    // matters: a negative char shifted right would index outside hex.
    for (unsigned char c : s) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     std::string_view("!'()*-._").find(static_cast<char>(c)) != std::string_view::npos;
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    out_ += 'y';
    // The length is that of the escaped text, because the reader cuts the body out by this count
    // before it decodes anything.
    out_ += std::to_string(encoded.size());
    out_ += ':';
    out_ += encoded;
    return false;
}

// A repeated name costs a few characters here but a full copy in each object read back, so its
// length is charged to a budget, as readFields does on the other side. A name's first writing is
// free.
void Serializer::writeFieldName(const std::string& name) {
    if (!writeString(name)) return;
    referencedLeft_ -= static_cast<int64_t>(name.size());
    if (referencedLeft_ < 0)
        throw Error("Cannot serialize field names repeated beyond " + std::to_string(kMaxReferenced) + " characters");
}

void Serializer::writeInt(int32_t i) {
    if (i == 0) {
        out_ += 'z';
    } else {
        out_ += 'i';
        out_ += std::to_string(i);
    }
}

void Serializer::writeFloat(double f) {
    if (std::isnan(f)) {
        out_ += 'k';
    } else if (std::isinf(f)) {
        out_ += f > 0 ? 'p' : 'm';
    } else if (f == std::trunc(f) && f >= -1 && f <= 255) {
        // Small whole floats are indistinguishable from integers in the
        // format's origin, so they take the integer form.
        writeInt(static_cast<int32_t>(f));
    } else {
        out_ += 'd';
        out_ += floatText(f);
    }
}

// Follows the order of instanceFields and passes over names that are not fields or have no reader
// function. Names travel with the values, so the reader sets fields by name and does not depend on
// this order.
void Serializer::writeFields(Object* instance) {
    const ClassInfo& cls = instance->getClass();
    for (const std::string& name : cls.instanceFields()) {
        const MemberInfo* m = cls.find(name);
        if (!m || m->kind != MemberKind::Field || !m->read) continue;
        writeFieldName(name);
        serialize(m->read(*m, instance));
    }
}

void Serializer::serialize(const Dynamic& v) {
    switch (v.kind()) {
    case Kind::Null: out_ += 'n'; return;
    case Kind::Bool: out_ += v.asBool() ? 't' : 'f'; return;
    case Kind::Int: writeInt(v.asInt()); return;
    case Kind::Float: writeFloat(v.asFloat()); return;
    case Kind::String: {
        const Object* object = v.asObject();
        // A string object seen before is found by its address, without hashing its text again. A
        // different object with equal text misses here but still becomes a reference in
        // writeString.
        if (auto it = stringValues_.find(object); it != stringValues_.end()) {
            out_ += 'R';
            out_ += std::to_string(it->second.second);
            return;
        }
        writeString(v.asString());
        // The entry keeps a copy of v next to the number, which holds the string object alive.
        // Were it freed during writing, a new string could get the same address and be mistaken
        // for it.
        stringValues_.emplace(object, std::make_pair(v, lastString_));
        return;
    }
    case Kind::Array: {
        Array* a = v.asArray();
        container(a, 'a', 'h', [&] {
            // Neighbouring nulls are counted and written only when a non-null item or the end
            // arrives: [1, null, null, 2] gives "ai1u2i2h". A lone null is "n" and uses no budget;
            // longer runs are charged by length, since a few characters of text stand for many
            // entries.
            int32_t nulls = 0;
            auto flushNulls = [&] {
                if (nulls > 1) {
                    if (nulls > nullsLeft_)
                        throw Error("Cannot serialize more than " + std::to_string(kMaxNullRun) + " nulls in runs");
                    nullsLeft_ -= nulls;
                    out_ += 'u' + std::to_string(nulls);
                } else if (nulls == 1) {
                    out_ += 'n';
                }
                nulls = 0;
            };
            for (size_t i = 0; i < a->items.size(); ++i) {
                if (a->items[i].isNull()) {
                    ++nulls;
                    continue;
                }
                flushNulls();
                // A copy, because serialize can reach a class's own serializeData, which may
                // change this array; a reference into items could then dangle. The size is read
                // again on each turn for the same reason.
                Dynamic item = a->items[i];
                serialize(item);
            }
            // Without this last flush, nulls at the end would vanish and the array would come back
            // shorter.
            flushNulls();
        });
        return;
    }
    case Kind::Object: {
        Anon* o = v.asAnon();
        container(o, 'o', 'g', [&] {
            for (size_t i = 0; i < o->fields().size(); ++i) {
                auto field = o->fields()[i];
                writeFieldName(field.first);
                serialize(field.second);
            }
        });
        return;
    }
    case Kind::Map: {
        Map* m = v.asMap();
        Map::KeyKind keys = m->keyKind();
        // The tag tells the reader which kind of map to build and how its keys are laid out. Int
        // keys are a colon and bare digits, so {5: "x"} gives "q:5y1:xh"; string keys go through
        // the string table; other keys are whole values.
        char tag = keys == Map::KeyKind::String ? 'b' : keys == Map::KeyKind::Int ? 'q' : 'M';
        container(m, tag, 'h', [&] {
            m->forEach([&](const Dynamic& key, const Dynamic& value) {
                if (keys == Map::KeyKind::Int) {
                    out_ += ':';
                    out_ += std::to_string(key.asInt());
                } else if (keys == Map::KeyKind::String) {
                    // The reader refuses a "b" map key that is not a string, so a key of another
                    // kind is turned into its text here.
                    writeString(key.isString() ? key.asString() : key.toString());
                } else {
                    serialize(key);
                }
                serialize(value);
                return true;
            });
        });
        return;
    }
    case Kind::Enum: {
        EnumValue* e = v.asEnum();
        // No closing character: the argument count after the colon tells the reader where the
        // value ends. A constructor Red of Color without arguments gives "wy5:Colory3:Red:0".
        container(e, 'w', 0, [&] {
            writeString(e->type->name());
            writeString(e->constructorName());
            out_ += ':';
            out_ += std::to_string(e->params.size());
            for (const Dynamic& p : e->params) serialize(p);
        });
        return;
    }
    case Kind::Function: throw Error("Cannot serialize function");
    case Kind::Class: {
        const std::string& name = v.asClass()->name();
        out_ += findEnum(name) ? 'B' : 'A';
        writeString(name);
        return;
    }
    case Kind::Instance: break;
    }

    Object* obj = v.asObject();
    if (auto* date = dynamic_cast<Date*>(obj)) {
        // No reader could turn "inf" or "nan" back into a time.
        if (!std::isfinite(date->ms)) refuse(v);
        out_ += 'v';
        out_ += floatText(date->ms);
        return;
    }
    if (auto* bytes = dynamic_cast<Bytes*>(obj)) {
        const std::vector<uint8_t>& b = bytes->data;
        out_ += 's';
        // The number of characters, n * 8 / 6 rounded up: 1 byte takes 2, 2 bytes take 3 and 3
        // bytes take 4. There is no padding, so the reader works out the size of the last group
        // from this count.
        out_ += std::to_string((b.size() * 8 + 5) / 6);
        out_ += ':';
        size_t i = 0;
        for (; i + 3 <= b.size(); i += 3) {
            // Three bytes form 24 bits, cut into four codes: 0x4D 0x61 0x6E gives "TWFu".
            uint32_t n = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
            for (int s = 18; s >= 0; s -= 6) out_ += kByteCodes[(n >> s) & 63];
        }
        // The leftover bits are filled with zeros on the right. The single byte 0x4D gives 77 >> 2
        // = 19 and (77 & 3) << 4 = 16, hence "TQ".
        if (size_t rest = b.size() - i; rest == 1) {
            out_ += kByteCodes[b[i] >> 2];
            out_ += kByteCodes[(b[i] & 3) << 4];
        } else if (rest == 2) {
            out_ += kByteCodes[b[i] >> 2];
            out_ += kByteCodes[((b[i] & 3) << 4) | (b[i + 1] >> 4)];
            out_ += kByteCodes[(b[i + 1] & 15) << 2];
        }
        return;
    }
    if (auto* list = dynamic_cast<List*>(obj)) {
        container(list, 'l', 'h', [&] {
            for (size_t i = 0; i < list->items.size(); ++i) {
                Dynamic item = list->items[i];
                serialize(item);
            }
        });
        return;
    }
    // Any other instance would be written only to fail at the next read and
    // take the whole file's data with it, so only readable classes go out.
    if (!isSerializedClassAllowed(obj->getClass().name())) refuse(v);
    // A class with its own format takes the tag "C" and decides what follows its name; others are
    // written field by field under "c". The name comes first because the reader must create the
    // instance before it can fill it.
    auto* custom = dynamic_cast<CustomSerialized*>(obj);
    container(obj, custom ? 'C' : 'c', 'g', [&] {
        writeString(obj->getClass().name());
        if (custom) custom->serializeData(*this);
        else writeFields(obj);
    });
}

std::string serialize(const Dynamic& value) {
    Serializer s;
    s.serialize(value);
    return s.text();
}

// --- Reading ----------------------------------------------------------------

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Accepts both letter cases, though the writer uses capitals. Any other character counts as 0 and
// raises no error.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

int byteCode(char c) {
    size_t i = kByteCodes.find(c);
    return i == std::string_view::npos ? 0 : static_cast<int>(i);
}

// Depth of nested reading; restored on every exit, errors included.
struct DepthGuard {
    int& depth;
    DepthGuard(int& d, int limit) : depth(d) {
        if (++depth > limit) {
            // A destructor does not run when its constructor throws, so the count has to be taken
            // back here.
            --depth;
            throw Error("Data nested deeper than " + std::to_string(limit) + " levels");
        }
    }
    ~DepthGuard() { --depth; }
};
} // namespace

void Unserializer::invalidChar() const {
    std::string c = pos_ < text_.size() ? std::string(1, text_[pos_]) : std::string();
    throw Error("Invalid char " + c + " at position " + std::to_string(pos_));
}

// Stops at the first character that is not a digit and leaves it unread. With no digits at all the
// result is 0, so callers that need a number must check for it themselves.
int64_t Unserializer::readInt() {
    // Saturates far beyond any length or count the reader accepts, so a
    // long run of digits cannot overflow.
    constexpr int64_t kCap = int64_t(1) << 40;
    bool negative = at('-');
    if (negative) ++pos_;
    int64_t v = 0;
    while (pos_ < text_.size() && isDigit(text_[pos_])) {
        v = std::min(kCap, v * 10 + (text_[pos_] - '0'));
        ++pos_;
    }
    return negative ? -v : v;
}

// None of the format's tags is among the accepted characters, so the number ends by itself where
// the next value starts: in "d1.5i3" it stops at the "i".
double Unserializer::readFloat() {
    size_t start = pos_;
    while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (!(isDigit(c) || c == '+' || c == ',' || c == '-' || c == '.' || c == '/' || c == 'e' || c == 'E')) break;
        ++pos_;
    }
    return parseFloat(text_.substr(start, pos_ - start));
}

std::string Unserializer::readStringBody() {
    int64_t len = readInt();
    // The order of the tests matters: once the colon is known to be there, at least one character
    // remains, so remaining() - 1 cannot wrap around. The one taken off is the colon itself.
    if (!at(':') || len < 0 || len > static_cast<int64_t>(remaining() - 1)) throw Error("Invalid string length");
    ++pos_;
    std::string_view raw = text_.substr(pos_, static_cast<size_t>(len));
    pos_ += static_cast<size_t>(len);
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        // The writer escapes a space as "%20", but a plus sign is read as one too. A "%" with
        // fewer than two characters after it is kept as it stands, so "a%2" stays "a%2".
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < raw.size()) {
            out += static_cast<char>(hexValue(raw[i + 1]) * 16 + hexValue(raw[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Reads a whole value, so a name may be spelled out or be a reference. Either way it shares the
// string numbering with the rest of the data.
std::string Unserializer::readName() {
    Dynamic name = readValue();
    if (!name.isString()) throw Error("Invalid class name");
    return name.asString();
}

const ClassInfo& Unserializer::readAllowedClass() {
    std::string name = readName();
    const ClassInfo* cls = findClass(name);
    if (!cls) throw Error("Class not found " + name);
    // File data never decides which code runs: only plain-data classes the
    // program has allowed are created from it.
    if (!isSerializedClassAllowed(name) || !cls->canCreateEmpty()) throw Error("Class not allowed " + name);
    return *cls;
}

const EnumInfo& Unserializer::readEnum() {
    std::string name = readName();
    const EnumInfo* info = findEnum(name);
    if (!info) throw Error("Enum not found " + name);
    return *info;
}

// Both callers must have checked index against the constructors. The value is registered after its
// arguments, unlike the containers, so an array argument of the first enum gets number 0 and the
// enum itself number 1; "r" references depend on this order.
Dynamic Unserializer::readEnumArgs(const EnumInfo& info, int index, Mark start) {
    if (!at(':')) throw Error("Invalid enum format");
    ++pos_;
    int64_t count = readInt();
    // Each argument takes at least one character, and the constructor
    // decides how many it needs.
    if (count < 0 || count > static_cast<int64_t>(remaining()) || count != info.constructors()[index].arity)
        throw Error("Invalid enum format");
    std::vector<Dynamic> args;
    args.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) args.push_back(readValue());
    Dynamic value(info.createByIndex(index, Args(args.data(), args.size())));
    registerValue(value, start, false);
    return value;
}

void Unserializer::addReferenced(size_t size) {
    // The size is capped just above the whole budget before the comparison, so a huge size_t
    // cannot turn negative in the cast. Testing before subtracting keeps the budget from going
    // below zero.
    if (static_cast<int64_t>(std::min<size_t>(size, kMaxReferenced + 1)) > referencedLeft_)
        throw Error("Data too large once its references are expanded");
    referencedLeft_ -= static_cast<int64_t>(size);
}

// A single null takes up a character of its own in the text and is free, as in the writer; a run
// is charged in full.
void Unserializer::takeNullRun(int64_t run) {
    if (run < 2) return;
    if (run > nullsLeft_) throw Error("Null run too long");
    nullsLeft_ -= run;
}

// The number returned is what "r" refers to. Containers register as open before their contents are
// read, so they come before whatever is inside them and a reference back to them can be recognised
// and refused.
int32_t Unserializer::registerValue(Dynamic value, Mark start, bool open) {
    values_.push_back({std::move(value), start, 0, 0, true});
    auto id = static_cast<int32_t>(values_.size() - 1);
    if (!open) closeValue(id);
    return id;
}

// Takes the number and not a reference, because values_ grows while contents are read and may
// move. What the value cost is the difference between two marks, nested values included; nullsLeft
// counts down, so a fall from 100 to 97 records 3 nulls.
void Unserializer::closeValue(int32_t id) {
    Registered& r = values_[static_cast<size_t>(id)];
    Mark now = mark();
    r.open = false;
    r.size = now.size - r.start.size;
    r.nulls = r.start.nullsLeft - now.nullsLeft;
}

// With anon set, target must really be an Anon, since the cast is not checked. The end character
// is looked for only where a name could start.
void Unserializer::readFields(Object* target, bool anon, char end, const char* unterminated) {
    auto* o = anon ? static_cast<Anon*>(target) : nullptr;
    while (true) {
        if (pos_ >= text_.size()) throw Error(unterminated);
        if (text_[pos_] == end) {
            ++pos_;
            return;
        }
        // Each object keeps its own copy of a field name.
        bool reused = at('R');
        // Must be asked before the key is read, as reading moves past the tag.
        Dynamic key = readValue();
        if (!key.isString()) throw Error("Invalid object key");
        if (reused) addReferenced(key.asString().size());
        Dynamic value = readValue();
        if (o) o->set(key.asString(), std::move(value));
        else setField(target, key.asString(), value);
    }
}

Dynamic Unserializer::readContainer(char tag, Mark start) {
    DepthGuard guard(depth_, kMaxDepth);
    switch (tag) {
    case 'a': {
        auto a = make<Array>();
        int32_t id = registerValue(Dynamic(a), start, true);
        // Nulls next to each other, however written, as the writer would
        // fold them into one run.
        int64_t run = 0;
        while (true) {
            if (at('h')) {
                ++pos_;
                break;
            }
            if (at('u')) {
                ++pos_;
                int64_t n = readInt();
                if (n < 1) throw Error("Invalid null run");
                // The pending run has not been charged yet, so it is taken off the budget here:
                // with 10 left and 6 pending, "u5" is refused. Checking before the resize keeps a
                // short text from claiming a large amount of memory.
                if (n > nullsLeft_ - run) throw Error("Null run too long");
                run += n;
                a->items.resize(a->items.size() + static_cast<size_t>(n));
                continue;
            }
            Dynamic item = readValue();
            if (item.isNull()) {
                ++run;
            } else {
                takeNullRun(run);
                run = 0;
            }
            a->items.push_back(std::move(item));
        }
        // Charges nulls at the end of the array. It has to come before closeValue, which would
        // otherwise record the array as cheaper than it is, and so would later references to it.
        takeNullRun(run);
        closeValue(id);
        return Dynamic(a);
    }
    case 'o': {
        auto o = make<Anon>();
        int32_t id = registerValue(Dynamic(o), start, true);
        readFields(o.get(), true, 'g', "Invalid object");
        closeValue(id);
        return Dynamic(o);
    }
    case 'l': {
        // The loop needs no test for the end of the text: readValue throws there.
        auto l = make<List>();
        int32_t id = registerValue(Dynamic(l), start, true);
        while (!at('h')) l->items.push_back(readValue());
        ++pos_;
        closeValue(id);
        return Dynamic(l);
    }
    case 'b':
    case 'M': {
        auto m = make<Map>(tag == 'b' ? Map::KeyKind::String : Map::KeyKind::Object);
        int32_t id = registerValue(Dynamic(m), start, true);
        while (!at('h')) {
            Dynamic key = readValue();
            if (tag == 'b' && !key.isString()) throw Error("Invalid map key");
            Dynamic value = readValue();
            m->set(key, std::move(value));
        }
        ++pos_;
        closeValue(id);
        return Dynamic(m);
    }
    case 'q': {
        auto m = make<Map>(Map::KeyKind::Int);
        int32_t id = registerValue(Dynamic(m), start, true);
        // Each key is announced by a colon, so whatever else follows a value has to be the closing
        // "h".
        while (at(':')) {
            ++pos_;
            int32_t key = static_cast<int32_t>(static_cast<uint32_t>(readInt()));
            Dynamic value = readValue();
            m->set(Dynamic(key), std::move(value));
        }
        if (!at('h')) throw Error("Invalid IntMap format");
        ++pos_;
        closeValue(id);
        return Dynamic(m);
    }
    case 'c': {
        const ClassInfo& cls = readAllowedClass();
        Ref<Object> obj = cls.createEmpty();
        int32_t id = registerValue(Dynamic(obj), start, true);
        readFields(obj.get(), false, 'g', "Invalid object");
        closeValue(id);
        return Dynamic(obj);
    }
    case 'C': {
        const ClassInfo& cls = readAllowedClass();
        Ref<Object> obj = cls.createEmpty();
        auto* custom = dynamic_cast<CustomSerialized*>(obj.get());
        if (!custom) throw Error("Invalid custom data");
        int32_t id = registerValue(Dynamic(obj), start, true);
        // The class must read exactly what its serializeData wrote, since the closing "g" has to
        // be the next character.
        custom->unserializeData(*this);
        if (!at('g')) throw Error("Invalid custom data");
        ++pos_;
        closeValue(id);
        return Dynamic(obj);
    }
    case 'w': {
        const EnumInfo& info = readEnum();
        std::string ctor = readName();
        int index = info.indexOf(ctor);
        if (index < 0) throw Error("Unknown enum constructor " + info.name() + "." + ctor);
        return readEnumArgs(info, index, start);
    }
    // The same as "w" but with the constructor given by position: "jy5:Color:0:0" is the first
    // constructor, without arguments. The range is checked on the 64-bit number, before it is
    // narrowed to int.
    case 'j': {
        const EnumInfo& info = readEnum();
        if (!at(':')) throw Error("Invalid enum format");
        ++pos_;
        int64_t index = readInt();
        if (index < 0 || index >= static_cast<int64_t>(info.constructors().size()))
            throw Error("Unknown enum index " + info.name() + "@" + std::to_string(index));
        return readEnumArgs(info, static_cast<int>(index), start);
    }
    case 'x': {
        Dynamic raised = readValue();
        throw Error(raised.toString());
    }
    default: invalidChar();
    }
}

Dynamic Unserializer::readValue() {
    if (pos_ >= text_.size()) invalidChar();
    // Taken before the tag is consumed and passed on to registerValue, so the recorded cost of a
    // value starts at its tag.
    const Mark start = mark();
    char tag = text_[pos_++];
    switch (tag) {
    case 'n': return Dynamic();
    case 't': return Dynamic(true);
    case 'f': return Dynamic(false);
    case 'z': return Dynamic(0);
    case 'k': return Dynamic(std::numeric_limits<double>::quiet_NaN());
    case 'm': return Dynamic(-std::numeric_limits<double>::infinity());
    case 'p': return Dynamic(std::numeric_limits<double>::infinity());
    // Goes through uint32_t, so numbers beyond the signed range wrap: "i4294967295" reads as -1.
    case 'i': return Dynamic(static_cast<int32_t>(static_cast<uint32_t>(readInt())));
    case 'd': return Dynamic(readFloat());
    case 'y': {
        // Each "y" takes the next number, which is what "R" counts by.
        strings_.emplace_back(readStringBody());
        return strings_.back();
    }
    case 'R': {
        int64_t i = readInt();
        if (i < 0 || i >= static_cast<int64_t>(strings_.size())) throw Error("Invalid string reference");
        return strings_[static_cast<size_t>(i)];
    }
    case 'r': {
        int64_t i = readInt();
        // A reference to a container still being read would make the data
        // contain itself: it could never be written again and never freed.
        if (i < 0 || i >= static_cast<int64_t>(values_.size()) || values_[static_cast<size_t>(i)].open)
            throw Error("Invalid reference");
        // The reference returns the object already read, but is charged as if its contents stood
        // here again, nulls included, because it would be that large once written out in full. An
        // array holding a run of 1000 nulls costs another 1000 for each reference to it.
        const Registered& r = values_[static_cast<size_t>(i)];
        addReferenced(r.size);
        if (r.nulls > nullsLeft_) throw Error("Null run too long");
        nullsLeft_ -= r.nulls;
        return r.value;
    }
    case 'v': {
        Dynamic date;
        // Two forms share this tag. Four digits followed by "-" mean calendar text; a number of
        // milliseconds cannot look like that, as its minus sign stands only at the front or after
        // an "e".
        if (remaining() >= 5 && isDigit(text_[pos_]) && isDigit(text_[pos_ + 1]) && isDigit(text_[pos_ + 2]) &&
            isDigit(text_[pos_ + 3]) && text_[pos_ + 4] == '-') {
            if (remaining() < 19) throw Error("Invalid date");
            std::string_view s = text_.substr(pos_, 19);
            auto num = [&](size_t from, size_t n) {
                int v = 0;
                for (size_t i = from; i < from + n; ++i) {
                    if (!isDigit(s[i])) throw Error("Invalid date");
                    v = v * 10 + (s[i] - '0');
                }
                return v;
            };
            std::tm tm{};
            // std::tm counts years from 1900 and months from 0, so "2024-03" becomes 124 and 2.
            tm.tm_year = num(0, 4) - 1900;
            tm.tm_mon = num(5, 2) - 1;
            tm.tm_mday = num(8, 2);
            tm.tm_hour = num(11, 2);
            tm.tm_min = num(14, 2);
            tm.tm_sec = num(17, 2);
            // Lets mktime work out whether daylight saving applies. The text is taken as local
            // time, as Date::toString shows it.
            tm.tm_isdst = -1;
            pos_ += 19;
            date = Dynamic(make<Date>(static_cast<double>(std::mktime(&tm)) * 1000.0));
        } else {
            double ms = readFloat();
            if (!std::isfinite(ms)) throw Error("Invalid date");
            date = Dynamic(make<Date>(ms));
        }
        registerValue(date, start, false);
        return date;
    }
    case 's': {
        int64_t count = readInt();
        if (!at(':') || count < 0 || count > static_cast<int64_t>(remaining() - 1)) throw Error("Invalid bytes length");
        ++pos_;
        std::string_view codes = text_.substr(pos_, static_cast<size_t>(count));
        pos_ += static_cast<size_t>(count);
        std::vector<uint8_t> out;
        out.reserve(codes.size() / 4 * 3 + 2);
        size_t i = 0;
        for (; i + 4 <= codes.size(); i += 4) {
            uint32_t n = (byteCode(codes[i]) << 18) | (byteCode(codes[i + 1]) << 12) | (byteCode(codes[i + 2]) << 6) |
                         byteCode(codes[i + 3]);
            out.push_back(static_cast<uint8_t>(n >> 16));
            out.push_back(static_cast<uint8_t>(n >> 8));
            out.push_back(static_cast<uint8_t>(n));
        }
        // Two leftover codes carry one byte and three carry two: "TQ" gives back 0x4D. A single
        // leftover code has only 6 bits, too few for a byte, and is dropped.
        if (size_t rest = codes.size() - i; rest >= 2) {
            uint32_t n = (byteCode(codes[i]) << 18) | (byteCode(codes[i + 1]) << 12) |
                         (rest == 3 ? byteCode(codes[i + 2]) << 6 : 0);
            out.push_back(static_cast<uint8_t>(n >> 16));
            if (rest == 3) out.push_back(static_cast<uint8_t>(n >> 8));
        }
        Dynamic bytes(make<Bytes>(std::move(out)));
        registerValue(bytes, start, false);
        return bytes;
    }
    case 'A': {
        // Only names a class and creates nothing from it, so the allow-list is not asked.
        std::string name = readName();
        const ClassInfo* cls = findClass(name);
        if (!cls) throw Error("Class not found " + name);
        return Dynamic::fromClass(cls);
    }
    case 'B': {
        const EnumInfo& info = readEnum();
        // Enumerations have no value of their own here; one also registered
        // as a class reads as that class.
        return Dynamic::fromClass(findClass(info.name()));
    }
    case 'a': case 'o': case 'l': case 'b': case 'M': case 'q':
    case 'c': case 'C': case 'w': case 'j': case 'x':
        return readContainer(tag, start);
    default:
        // Steps back so that the message shows the unknown tag and its own position.
        --pos_;
        invalidChar();
    }
}

// Reads one value and leaves the rest of the text alone. Another call goes on from there with the
// same string and value numbers.
Dynamic Unserializer::unserialize() { return readValue(); }

// Starts with empty tables, so references reach only within this text. Characters after the first
// value are ignored without an error.
Dynamic unserialize(std::string_view text) {
    Unserializer u(text);
    return u.unserialize();
}

} // namespace rt
