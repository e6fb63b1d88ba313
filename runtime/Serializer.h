#pragma once
// The tagged text serialisation behind save slots: one value, each part
// starting with a one-letter tag ("oy1:ai1g" is an object whose field a is
// 1). Files written here must be readable by any other reader of the format
// and the other way round, so the tags, the string table and the number
// forms are fixed.
//
// Writing refuses, before anything is emitted, functions, data that contains
// itself and instances of classes that could not be read back. Reading is
// for files from disk and mods: every malformed input ends in an rt::Error,
// with the nesting depth, the null runs of arrays, all lengths and what
// references stand for bounded, and no class is created unless it is a
// plain-data class on the allow-list. The writer keeps to the reader's
// limits, so whatever it writes reads back.
#include "runtime/Dynamic.h"
#include "runtime/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rt {

class ClassInfo;
class EnumInfo;

// A point in time, in milliseconds since 1970-01-01 UTC.
class Date final : public Object {
public:
    explicit Date(double ms) : ms(ms) {}
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;
    double ms;
};

// A buffer of raw bytes.
class Bytes final : public Object {
public:
    Bytes() = default;
    explicit Bytes(std::vector<uint8_t> data) : data(std::move(data)) {}
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;
    std::vector<uint8_t> data;
};

// An ordered list of values, kept apart from arrays because the format
// tells the two apart.
class List final : public Object {
public:
    List() = default;
    std::string toString() const override;
    static const ClassInfo& staticClass();
    const ClassInfo& getClass() const override;
    std::vector<Dynamic> items;
};

class Serializer;
class Unserializer;

// A class that writes and reads its own data (the "C" form). It is still
// created from a file only when its class is allowed (allowSerializedClass).
class CustomSerialized {
public:
    virtual ~CustomSerialized() = default;
    virtual void serializeData(Serializer& out) const = 0;
    virtual void unserializeData(Unserializer& in) = 0;
};

// Classes whose instances may be written and created from file data: plain
// data only, never something whose creation or fields have effects. Empty
// unless the program allows a class.
void allowSerializedClass(const std::string& fullName);
void disallowSerializedClass(const std::string& fullName);
bool isSerializedClassAllowed(std::string_view fullName);

class Serializer {
public:
    // Containers nested deeper than this are refused (the reader has the
    // same limit, so whatever is written can be read).
    static constexpr int kMaxDepth = 512;
    // Nulls that "u" runs may hold in one text, all runs together.
    static constexpr int64_t kMaxNullRun = 1 << 20;
    // Characters that "r" references and field names written again as "R"
    // stand for in one text, all together: the reader copies field names,
    // and data read through references is written out in full.
    static constexpr int64_t kMaxReferenced = int64_t(1) << 26;

    // Appends one value. Throws rt::Error "Cannot serialize function",
    // "Cannot serialize " + the value's text, or a "Cannot serialize ..."
    // message for self-containing or too deeply nested data.
    void serialize(const Dynamic& value);
    const std::string& text() const noexcept { return out_; }

private:
    // True when written as a reference to an earlier one.
    bool writeString(const std::string& s);
    void writeFieldName(const std::string& name);
    void writeInt(int32_t i);
    void writeFloat(double f);
    void writeFields(Object* instance);
    // open, what body writes, close (none when 0); refuses a container met again inside
    // itself and nesting beyond kMaxDepth.
    template <class Body>
    void container(const Object* c, char open, char close, Body&& body) {
        enter(c);
        out_ += open;
        body();
        if (close) out_ += close;
        path_.pop_back();
    }
    void enter(const Object* container);
    [[noreturn]] void refuse(const Dynamic& value);

    std::string out_;
    std::unordered_map<std::string, int32_t> strings_;
    // The index writeString gave its string, new or met before.
    int32_t lastString_ = 0;
    // String values met before, by object: one value used many times is
    // written as a reference without hashing its text again each time (a
    // long text repeated would cost its length per use). Each entry holds
    // its value, so no other string can take its address meanwhile.
    std::unordered_map<const Object*, std::pair<Dynamic, int32_t>> stringValues_;
    // Containers being written, outermost first: finding one again means
    // the data contains itself.
    std::vector<const Object*> path_;
    int64_t nullsLeft_ = kMaxNullRun;
    int64_t referencedLeft_ = kMaxReferenced;
};

class Unserializer {
public:
    static constexpr int kMaxDepth = Serializer::kMaxDepth;
    static constexpr int64_t kMaxNullRun = Serializer::kMaxNullRun;
    static constexpr int64_t kMaxReferenced = Serializer::kMaxReferenced;

    explicit Unserializer(std::string_view text) : text_(text) {}

    // Reads the next value; text after it is left for the caller. Throws
    // rt::Error with the reader's message on malformed input.
    Dynamic unserialize();
    size_t position() const noexcept { return pos_; }

private:
    Dynamic readValue();
    // Where a value starts: characters of the data written out in full, and
    // nulls of the null budget left.
    struct Mark {
        size_t size;
        int64_t nullsLeft;
    };
    Dynamic readContainer(char tag, Mark start);
    int64_t readInt();
    double readFloat();
    std::string readStringBody();
    std::string readName();
    const ClassInfo& readAllowedClass();
    const EnumInfo& readEnum();
    Dynamic readEnumArgs(const EnumInfo& info, int index, Mark start);
    void readFields(Object* target, bool anon, char end, const char* unterminated);
    size_t remaining() const noexcept { return text_.size() - pos_; }
    bool at(char c) const noexcept { return pos_ < text_.size() && text_[pos_] == c; }
    [[noreturn]] void invalidChar() const;
    Mark mark() const noexcept {
        return {pos_ + static_cast<size_t>(kMaxReferenced - referencedLeft_), nullsLeft_};
    }
    void addReferenced(size_t size);
    // Nulls that a writer folds into one "u" run; a single null is free.
    void takeNullRun(int64_t run);
    int32_t registerValue(Dynamic value, Mark start, bool open);
    void closeValue(int32_t id);

    std::string_view text_;
    size_t pos_ = 0;
    int depth_ = 0;
    int64_t nullsLeft_ = kMaxNullRun;
    int64_t referencedLeft_ = kMaxReferenced;
    // Shared, so that "R" costs no copy of the text.
    std::vector<Dynamic> strings_;
    // Values read so far for "r" references, with their size written out in
    // full; a container still being read is open, and a reference to it
    // would make data that contains itself.
    struct Registered {
        Dynamic value;
        Mark start;
        size_t size;
        int64_t nulls;
        bool open;
    };
    std::vector<Registered> values_;
};

// One value to text, and text to one value (text after the value ignored).
std::string serialize(const Dynamic& value);
Dynamic unserialize(std::string_view text);

} // namespace rt
