#include "runtime/Json.h"

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <charconv>
#include <cmath>
#include <deque>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <limits>
#include <unordered_set>

namespace rt::Json {

namespace {

// --- reading -----------------------------------------------------------------

// Builds dynamic values straight from the parser's events. Finished values
// wait on one stack until their container closes, which then takes exactly
// its own count of them: no container grows element by element, and the
// stack's storage is reused by every container of the document.
class Builder {
public:
    using Ch = char;

    // The value stack's storage is kept by the thread between parses (up to
    // a couple of megabytes), so a document of thousands of rows does not
    // grow it again each time.
    Builder() {
        values_.swap(spareValues());
        values_.clear();
    }
    ~Builder() {
        values_.clear();
        constexpr size_t kKeptValues = size_t(1) << 17;
        if (values_.capacity() <= kKeptValues && values_.capacity() > spareValues().capacity())
            values_.swap(spareValues());
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    bool tooDeep = false;
    bool numberTooBig = false;

    Dynamic takeRoot() { return values_.empty() ? Dynamic() : std::move(values_.back()); }

    bool Null() { return add(); }
    bool Bool(bool b) { return add(b); }
    // Numbers arrive as their text: the library's own full-precision
    // conversion reads out of bounds on long fractions of zeros, and
    // from_chars rounds correctly anyway. Integers that fit 32 bits stay
    // integers, as scripts and charts compare them as such.
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool) {
        const char* end = s + n;
        if (addShortNumber(s, end)) return true;
        if (std::find_if(s, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end) {
            int64_t i = 0;
            auto [ptr, ec] = std::from_chars(s, end, i);
            if (ec == std::errc() && ptr == end) {
                if (i >= INT32_MIN && i <= INT32_MAX) return add(static_cast<int>(i));
                return add(static_cast<double>(i));
            }
        }
        double d = 0;
        auto [ptr, ec] = std::from_chars(s, end, d);
        if (ec == std::errc() && ptr == end) return add(d);
        if (ec != std::errc::result_out_of_range) return false;
        // Out of the double range: parseFloat tells an overflow (refused, as
        // the library refuses it) from an underflow (a zero with its sign).
        d = rt::parseFloat(std::string_view(s, n));
        if (std::isinf(d)) {
            numberTooBig = true;
            return false;
        }
        return add(d);
    }
    bool Int(int i) { return add(i); }
    bool Uint(unsigned u) {
        return u <= static_cast<unsigned>(INT32_MAX) ? add(static_cast<int>(u)) : add(static_cast<double>(u));
    }
    bool Int64(int64_t i) { return add(static_cast<double>(i)); }
    bool Uint64(uint64_t u) { return add(static_cast<double>(u)); }
    bool Double(double d) { return add(d); }
    bool String(const Ch* s, rapidjson::SizeType n, bool) { return add(std::string_view(s, n)); }
    // Keys wait as views of the text: the library's in-place reader
    // decodes each string into its own span, and the plain reader below
    // points into the text itself, so the bytes stay put until the object
    // closes.
    bool Key(const Ch* s, rapidjson::SizeType n, bool) {
        keys_.emplace_back(s, n);
        return true;
    }
    bool StartObject() { return open(); }
    bool EndObject(rapidjson::SizeType count) {
        auto obj = make<Anon>();
        obj->reserve(count);
        const size_t firstKey = keys_.size() - count, firstValue = values_.size() - count;
        // A repeated key keeps its first place and takes the last value.
        for (size_t i = 0; i < count; ++i) obj->set(keys_[firstKey + i], std::move(values_[firstValue + i]));
        keys_.resize(firstKey);
        return close(count, Dynamic(std::move(obj)));
    }
    bool StartArray() { return open(); }
    bool EndArray(rapidjson::SizeType count) {
        const auto first = values_.end() - static_cast<std::ptrdiff_t>(count);
        auto arr = make<Array>(std::vector<Dynamic>(std::make_move_iterator(first), std::make_move_iterator(values_.end())));
        return close(count, Dynamic(std::move(arr)));
    }

private:
    // Charts are mostly small integers and times with a few decimals; those
    // are read here in one pass. An integer of up to nine digits is exact; a
    // decimal whose digits fit 53 bits with at most 22 after the point is
    // one correctly rounded division of two exact doubles, so it is the
    // value from_chars gives. Exponents and longer digit runs are left to
    // the general path. The parser has already checked the grammar.
    bool addShortNumber(const char* p, const char* end) {
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* digits = p;
        uint64_t mantissa = 0;
        while (p != end && *p >= '0' && *p <= '9' && p - digits < 19)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        if (p == end) {
            if (p - digits > 9) return false;
            return addWhole(negative, mantissa);
        }
        if (*p != '.') return false;
        const char* fraction = ++p;
        while (p != end && *p >= '0' && *p <= '9' && p - digits < 20)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
        if (p != end) return false;
        return addDecimal(negative, mantissa, static_cast<size_t>(p - fraction));
    }

public:
    // The two short forms, for a reader that has the digits at hand: a
    // whole number of at most nine digits, and a decimal of at most 19
    // digits in all (`places` of them after the point). False when the
    // decimal is beyond the exact form; the text then goes to RawNumber.
    bool addWhole(bool negative, uint64_t digits) {
        const auto i = static_cast<int32_t>(digits);
        return add(negative ? -i : i);
    }
    bool addDecimal(bool negative, uint64_t mantissa, size_t places) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        if (places > 22 || mantissa > (uint64_t(1) << 53)) return false;
        const double d = static_cast<double>(mantissa) / kPow10[places];
        return add(negative ? -d : d);
    }

private:

    // Built in place: the value stack is the hottest path of a parse.
    template <class... V>
    bool add(V&&... v) {
        values_.emplace_back(std::forward<V>(v)...);
        return true;
    }
    bool open() {
        if (depth_ >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        ++depth_;
        return true;
    }
    bool close(size_t count, Dynamic container) {
        values_.resize(values_.size() - count);
        --depth_;
        return add(std::move(container));
    }

    static std::vector<Dynamic>& spareValues() {
        thread_local std::vector<Dynamic> spare;
        return spare;
    }

    std::vector<Dynamic> values_;
    std::vector<std::string_view> keys_;
    int depth_ = 0;
};

// Reads plain JSON (no comments, no trailing commas) straight from the
// text into the builder, with the same calls the library's reader makes:
// no private copy of the text, and each number scanned once before the
// builder reads it. It takes only what it is sure the library takes alike;
// at anything else (any fault, a \u escape, an exponent beyond 308, an
// integer part of hundreds of digits) it gives up, and the library reads the
// text from the start, so every error and its place are the library's.
class PlainReader {
public:
    PlainReader(std::string_view text, Builder& builder)
        : p_(text.data()), end_(text.data() + text.size()), out_(builder) {}

    bool read() {
        skipSpace();
        if (p_ == end_ || !value()) return false;
        skipSpace();
        return p_ == end_;
    }

private:
    // The text holds no NUL (refused before reading), so NUL marks the end.
    char peek() const { return p_ != end_ ? *p_ : '\0'; }
    static bool space(char c) {
        constexpr uint64_t kSpaces = (uint64_t(1) << ' ') | (uint64_t(1) << '\n') | (uint64_t(1) << '\r') | (uint64_t(1) << '\t');
        return static_cast<unsigned char>(c) <= ' ' && ((kSpaces >> static_cast<unsigned char>(c)) & 1);
    }
    // Files written by the editors are indented: a line break and a run of
    // tabs before most values. Sixteen bytes are tested at a time while
    // that many are left.
    void skipSpace() {
#ifdef __SSE2__
        if (p_ != end_ && space(*p_)) {
            while (end_ - p_ >= 16) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_));
                const __m128i blank =
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))),
                                 _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
                const auto other = static_cast<unsigned>(~_mm_movemask_epi8(blank)) & 0xFFFFu;
                if (other) {
                    p_ += __builtin_ctz(other);
                    return;
                }
                p_ += 16;
            }
        }
#endif
        while (p_ != end_ && space(*p_)) ++p_;
    }
    static bool digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

    bool value() {
        switch (peek()) {
        case '{': return object();
        case '[': return array();
        case '"': {
            std::string_view s;
            return string(s) && out_.String(s.data(), static_cast<rapidjson::SizeType>(s.size()), false);
        }
        case 't': return literal("true") && out_.Bool(true);
        case 'f': return literal("false") && out_.Bool(false);
        case 'n': return literal("null") && out_.Null();
        default: return number();
        }
    }

    bool literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word) return false;
        p_ += word.size();
        return true;
    }

    bool object() {
        ++p_;
        if (!out_.StartObject()) return false;
        skipSpace();
        rapidjson::SizeType count = 0;
        if (peek() == '}') {
            ++p_;
            return out_.EndObject(0);
        }
        for (;;) {
            std::string_view key;
            if (peek() != '"' || !string(key) ||
                !out_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), false))
                return false;
            skipSpace();
            if (peek() != ':') return false;
            ++p_;
            skipSpace();
            if (!value()) return false;
            ++count;
            skipSpace();
            const char c = peek();
            if (c != '}' && c != ',') return false;
            ++p_;
            if (c == '}') return out_.EndObject(count);
            skipSpace();
        }
    }

    bool array() {
        ++p_;
        if (!out_.StartArray()) return false;
        skipSpace();
        rapidjson::SizeType count = 0;
        if (peek() == ']') {
            ++p_;
            return out_.EndArray(0);
        }
        for (;;) {
            if (!value()) return false;
            ++count;
            skipSpace();
            const char c = peek();
            if (c != ']' && c != ',') return false;
            ++p_;
            if (c == ']') return out_.EndArray(count);
            skipSpace();
        }
    }

    // A string's bytes as they stand when it has no escape; otherwise
    // decoded into scratch space (the text itself is never written, so the
    // library can still read it after a give-up). Bytes are passed on as
    // they are, as the library does without its encoding check.
    bool string(std::string_view& out) {
        const char* start = ++p_;
        while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
        if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
        if (*p_ == '"') {
            out = std::string_view(start, static_cast<size_t>(p_++ - start));
            return true;
        }
        std::string& decoded = scratch_.emplace_back(start, p_);
        while (p_ != end_) {
            const char c = *p_++;
            if (c == '"') {
                out = decoded;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                decoded += c;
                continue;
            }
            switch (peek()) {
            case '"': decoded += '"'; break;
            case '\\': decoded += '\\'; break;
            case '/': decoded += '/'; break;
            case 'b': decoded += '\b'; break;
            case 'f': decoded += '\f'; break;
            case 'n': decoded += '\n'; break;
            case 'r': decoded += '\r'; break;
            case 't': decoded += '\t'; break;
            default: return false; // \u and faults: the library's to read
            }
            ++p_;
        }
        return false;
    }

    // The grammar's number, handed to the builder as text. The library
    // refuses a positive exponent past 308 less the fraction's digits and an
    // integer part near the double range: those are left to it.
    bool number() {
        const char* start = p_;
        const bool negative = peek() == '-';
        if (negative) ++p_;
        // The digits' value, kept while there are at most 19 of them (the
        // builder's short forms need no more).
        uint64_t mantissa = 0;
        const char* digits = p_;
        if (peek() == '0') {
            ++p_;
        } else if (digit(peek())) {
            while (p_ != end_ && digit(*p_)) mantissa = mantissa * 10 + static_cast<unsigned>(*p_++ - '0');
            if (p_ - digits > 300) return false;
        } else {
            return false;
        }
        const auto whole = static_cast<size_t>(p_ - digits);
        size_t places = 0;
        const bool fraction = peek() == '.';
        if (fraction) {
            const char* first = ++p_;
            while (p_ != end_ && digit(*p_)) mantissa = mantissa * 10 + static_cast<unsigned>(*p_++ - '0');
            places = static_cast<size_t>(p_ - first);
            if (places == 0) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++p_;
            bool negativeExponent = false;
            if (peek() == '+' || peek() == '-') negativeExponent = *p_++ == '-';
            if (!digit(peek())) return false;
            int exponent = 0;
            while (digit(peek())) {
                if (exponent <= 308) exponent = exponent * 10 + (*p_ - '0');
                ++p_;
            }
            if (!negativeExponent && exponent > 308) return false;
        } else if (!fraction && whole <= 9) {
            return out_.addWhole(negative, mantissa);
        } else if (fraction && whole + places <= 19 && out_.addDecimal(negative, mantissa, places)) {
            return true;
        }
        return out_.RawNumber(start, static_cast<rapidjson::SizeType>(p_ - start), false);
    }

    const char* p_;
    const char* end_;
    Builder& out_;
    // Decoded strings live until the parse ends: a key waits as a view.
    std::deque<std::string> scratch_;
};

template <unsigned Flags>
Dynamic parseWith(std::string_view text) {
    // A byte-order mark from a text editor is not part of the document.
    size_t skip = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::string_view body = text.substr(skip);
    // Parsed in place in a private copy: strings and numbers then reach the
    // builder without another copy each. The in-place reader stops at a NUL,
    // so a NUL inside the text is refused here rather than ending it early.
    if (size_t nul = body.find('\0'); nul != std::string_view::npos)
        throw JsonError("JSON", text, skip + nul, rapidjson::GetParseError_En(rapidjson::kParseErrorValueInvalid));
    if constexpr (Flags == rapidjson::kParseDefaultFlags) {
        if (body.size() <= std::numeric_limits<rapidjson::SizeType>::max()) {
            Builder builder;
            if (PlainReader(body, builder).read()) return builder.takeRoot();
        }
    }
    std::string buffer(body);
    rapidjson::InsituStringStream stream(buffer.data());
    rapidjson::Reader reader;
    Builder builder;
    // The recursive parser is the faster one; its depth stays bounded because
    // the builder refuses to open a container beyond kMaxDepth.
    rapidjson::ParseResult ok =
        reader.Parse<Flags | rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
    if (!ok) {
        size_t at = skip + reader.GetErrorOffset();
        if (builder.tooDeep)
            throw JsonError("JSON", text, at, "nested more than " + std::to_string(kMaxDepth) + " levels deep.");
        if (builder.numberTooBig)
            throw JsonError("JSON", text, at, rapidjson::GetParseError_En(rapidjson::kParseErrorNumberTooBig));
        throw JsonError("JSON", text, at, rapidjson::GetParseError_En(ok.Code()));
    }
    return builder.takeRoot();
}

// --- writing -------------------------------------------------------------------

void quote(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

class Writer {
public:
    Writer(const Replacer* replacer, const std::string& indent) : replacer_(replacer), indent_(indent) {}

    std::string out;

    void writeRoot(const Dynamic& v) {
        if (replacer_) writeValue((*replacer_)(Dynamic(""), v), 0);
        else writeValue(v, 0);
    }

private:
    void newline(int level) {
        if (indent_.empty()) return;
        out += '\n';
        for (int i = 0; i < level; ++i) out += indent_;
    }

    // One object being written: fields go through the replacer; function
    // values are left out.
    class Fields {
    public:
        Fields(Writer& w, int level) : w_(w), level_(level) { w_.out += '{'; }
        void field(std::string_view name, const Dynamic& raw) {
            const Dynamic* v = &raw;
            Dynamic replaced;
            if (w_.replacer_) {
                replaced = (*w_.replacer_)(Dynamic(name), raw);
                v = &replaced;
            }
            if (v->isFunction()) return;
            if (!first_) w_.out += ',';
            first_ = false;
            w_.newline(level_ + 1);
            quote(w_.out, name);
            w_.out += w_.indent_.empty() ? ":" : ": ";
            w_.writeValue(*v, level_ + 1);
        }
        void close() {
            if (!first_) w_.newline(level_);
            w_.out += '}';
        }

    private:
        Writer& w_;
        int level_;
        bool first_ = true;
    };

    void writeValue(const Dynamic& v, int level) {
        if (level > kMaxDepth)
            throw Error("JSON writer: value nested more than " + std::to_string(kMaxDepth) + " levels deep (a cycle?)");
        switch (v.kind()) {
        case Kind::Null: out += "null"; return;
        case Kind::Bool: out += v.asBool() ? "true" : "false"; return;
        case Kind::Int: {
            char buf[16];
            auto end = std::to_chars(buf, buf + sizeof buf, v.asInt()).ptr;
            out.append(buf, end);
            return;
        }
        case Kind::Float: {
            double f = v.asFloat();
            out += std::isfinite(f) ? numberToString(f) : "null";
            return;
        }
        case Kind::String: quote(out, v.asString()); return;
        case Kind::Class: quote(out, v.asClass()->name()); return;
        case Kind::Enum: out += std::to_string(v.asEnum()->index); return;
        case Kind::Function: out += "null"; return;
        case Kind::Array: writeArray(*v.asArray(), level); return;
        case Kind::Object: {
            Fields f(*this, level);
            const Anon& obj = *v.asAnon();
            if (!replacer_) {
                for (const auto& [name, value] : obj.fields()) f.field(name, value);
            } else {
                // A replacer may edit the object: index, re-read the size,
                // and hold each entry while it is written.
                for (size_t i = 0; i < obj.fields().size(); ++i) {
                    auto entry = obj.fields()[i];
                    f.field(entry.first, entry.second);
                }
            }
            f.close();
            return;
        }
        case Kind::Map: {
            Fields f(*this, level);
            for (const Dynamic& key : v.asMap()->keys()) f.field(key.toString(), v.asMap()->get(key));
            f.close();
            return;
        }
        case Kind::Instance: writeInstance(v.asObject(), level); return;
        }
    }

    void writeArray(const Array& arr, int level) {
        out += '[';
        // Re-read the length: a replacer may edit the array.
        size_t i = 0;
        for (; i < arr.items.size(); ++i) {
            if (i) out += ',';
            newline(level + 1);
            Dynamic item = arr.items[i];
            if (replacer_) item = (*replacer_)(Dynamic(static_cast<int>(i)), item);
            if (item.isFunction()) item = Dynamic();
            writeValue(item, level + 1);
        }
        if (i) newline(level);
        out += ']';
    }

    // Registered instance fields with storage, own class first, in
    // declaration order; methods and storage-less properties are skipped.
    void writeInstance(Object* obj, int level) {
        const ClassInfo& cls = obj->getClass();
        Fields f(*this, level);
        std::unordered_set<std::string> seen;
        for (const std::string& name : cls.instanceFields()) {
            if (!seen.insert(name).second) continue; // shadowed by a derived member
            const MemberInfo* m = cls.find(name);
            if (!m || m->isMethod() || m->isStatic() || !m->read) continue;
            f.field(name, m->read(*m, obj));
        }
        f.close();
    }

    const Replacer* replacer_;
    const std::string& indent_;
};

} // namespace

Dynamic parse(std::string_view text, const ReadOptions& options) {
    using namespace rapidjson;
    if (options.comments && options.trailingCommas) return parseWith<kParseCommentsFlag | kParseTrailingCommasFlag>(text);
    if (options.comments) return parseWith<kParseCommentsFlag>(text);
    if (options.trailingCommas) return parseWith<kParseTrailingCommasFlag>(text);
    return parseWith<kParseDefaultFlags>(text);
}

Dynamic parseFile(std::string_view text, std::string_view source, const ReadOptions& options) {
    try {
        return parse(text, options);
    } catch (const JsonError& e) {
        throw JsonError(std::string(source) + ": " + e.what(), e.offset, e.line, e.column);
    }
}

std::string stringify(const Dynamic& value, const std::string& indent) { return stringify(value, Replacer(), indent); }

std::string stringify(const Dynamic& value, const Replacer& replacer, const std::string& indent) {
    Writer w(replacer ? &replacer : nullptr, indent);
    w.writeRoot(value);
    return std::move(w.out);
}

} // namespace rt::Json
