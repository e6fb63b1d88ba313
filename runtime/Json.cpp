#include "runtime/Json.h"

#include "runtime/Enum.h"
#include "runtime/Num.h"
#include "runtime/Reflect.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <forward_list>
#include <unordered_set>

namespace rt::Json {
namespace {
// The parsed text, read in place: the library's own in-place stream under a
// type of its own, so that its whitespace is skipped as below.
struct TextStream : rapidjson::InsituStringStream {
    using rapidjson::InsituStringStream::InsituStringStream;
};
} // namespace
} // namespace rt::Json

// The library keeps its in-place stream's position in a register while it
// reads; so it does with this one.
template <>
struct rapidjson::StreamTraits<rt::Json::TextStream> {
    enum { copyOptimization = 1 };
};

// Whitespace as the library skips it (space, line feed, carriage return,
// tab), by one table lookup a character instead of four comparisons: the
// editors write charts indented by tabs, thirty or so between two numbers.
// The text ends in a zero, which is not whitespace.
template <>
inline void rapidjson::SkipWhitespace(rt::Json::TextStream& is) {
    static constexpr auto kWhitespace = [] {
        std::array<bool, 256> table{};
        table[' '] = table['\n'] = table['\r'] = table['\t'] = true;
        return table;
    }();
    char* p = is.src_;
    while (kWhitespace[static_cast<unsigned char>(*p)]) ++p;
    is.src_ = p;
}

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
    // Every slot of the stack's storage holds a value, null above the top,
    // so a push is an assignment with no check of the storage's room
    // beyond the top's; values moved out of the stack leave nulls behind.
    Builder() { values_.swap(spareValues()); }
    ~Builder() {
        for (size_t i = 0; i < top_; ++i) values_[i] = Dynamic();
        constexpr size_t kKeptValues = size_t(1) << 17;
        if (values_.size() <= kKeptValues && values_.size() > spareValues().size()) values_.swap(spareValues());
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    bool tooDeep = false;
    bool numberTooBig = false;

    // The text's storage: `readable` bytes from `text`, its end's NUL among them.
    void readFrom(const char* text, size_t readable) { lastWord_ = readable >= 8 ? text + (readable - 8) : nullptr; }

    Dynamic takeRoot() { return top_ == 0 ? Dynamic() : std::move(values_[top_ - 1]); }

    bool Null() { return add(); }
    bool Bool(bool b) { return add(b); }
    // Numbers arrive as their text: the library's own full-precision
    // conversion reads out of bounds on long fractions of zeros, and
    // from_chars rounds correctly anyway. Integers that fit 32 bits stay
    // integers, as scripts and charts compare them as such.
    bool RawNumber(const Ch* s, rapidjson::SizeType n, bool) {
        // Most of a chart's numbers are one digit (lanes, zero lengths).
        if (n == 1) return add(static_cast<int>(*s - '0'));
        const char* end = s + n;
        switch (readPlainNumber(s, end)) {
        case Plain::Done: return true;
        case Plain::Integer: {
            int64_t i = 0;
            auto [ptr, ec] = std::from_chars(s, end, i);
            if (ec == std::errc() && ptr == end) {
                if (i >= INT32_MIN && i <= INT32_MAX) return add(static_cast<int>(i));
                return add(static_cast<double>(i));
            }
            break;
        }
        case Plain::Decimal: break;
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
    // Parsed in place, a key's text stays where it is in the buffer until
    // the parse ends, so its object takes it from there and the key is made
    // into a text once, by the object. A key the library hands over in its
    // own scratch space (not in place) is kept here until the parse ends.
    bool Key(const Ch* s, rapidjson::SizeType n, bool copy) {
        if (copy) {
            const std::string& kept = copiedKeys_.emplace_front(s, n);
            keys_.emplace_back(kept);
        } else {
            keys_.emplace_back(s, n);
        }
        return true;
    }
    bool StartObject() { return open(); }
    bool EndObject(rapidjson::SizeType count) {
        auto obj = make<Anon>();
        obj->reserve(count);
        const size_t firstKey = keys_.size() - count, firstValue = top_ - count;
        // A repeated key keeps its first place and takes the last value.
        for (size_t i = 0; i < count; ++i) obj->set(keys_[firstKey + i], std::move(values_[firstValue + i]));
        keys_.resize(firstKey);
        return close(count, Dynamic(std::move(obj)));
    }
    bool StartArray() { return open(); }
    bool EndArray(rapidjson::SizeType count) {
        Dynamic* const last = values_.data() + top_;
        auto arr = make<Array>(std::vector<Dynamic>(std::make_move_iterator(last - count), std::make_move_iterator(last)));
        return close(count, Dynamic(std::move(arr)));
    }

    // The number at the stream's position, read and checked in one pass
    // when it has a shape whose every check the library would pass: up to
    // 19 integer digits, any fraction, and an exponent of up to three
    // digits, no larger than 308 when positive. Gives the value RawNumber
    // gives for the same text. Anything else (a fault, a longer integer or
    // exponent, a value out of the double range) returns false with the
    // stream untouched, and the library reads it as it always has, so its
    // faults, their places and messages stay its own.
    // Most of a chart's numbers are one digit (lanes, zero lengths): those
    // are read inline, the rest out of line.
    bool quickNumber(TextStream& is) {
        const char* const s = is.src_;
        if (isDigit(s[0]) && !isDigit(s[1]) && s[1] != '.' && (s[1] | 0x20) != 'e') {
            add(static_cast<int>(s[0] - '0'));
            ++is.src_;
            return true;
        }
        return longerNumber(is);
    }

    // A string or key at the stream's position (its opening quote) without
    // escapes or control characters, handed over where it lies, its closing
    // quote made the NUL that ends it, as the library's in-place reader
    // does. Anything else returns false with the stream untouched, for the
    // library to read (and to report, with its own message and offset).
    bool quickString(TextStream& is, bool isKey) {
        char* const first = is.src_ + 1;
        char* p = first;
        if constexpr (std::endian::native == std::endian::little) {
            constexpr uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
            for (;;) {
                if (!lastWord_ || p > lastWord_) {
                    while (static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\') ++p;
                    break;
                }
                uint64_t chunk;
                std::memcpy(&chunk, p, 8);
                // The first byte that is a quote, a backslash or below 0x20
                // (the lowest flagged byte of each test is exact).
                const uint64_t quote = chunk ^ (kOnes * '"'), backslash = chunk ^ (kOnes * '\\');
                const uint64_t stop = (((quote - kOnes) & ~quote) | ((backslash - kOnes) & ~backslash) |
                                       ((chunk - kOnes * 0x20) & ~chunk)) &
                                      kHigh;
                if (stop) {
                    p += std::countr_zero(stop) / 8;
                    break;
                }
                p += 8;
            }
        } else {
            while (static_cast<unsigned char>(*p) >= 0x20 && *p != '"' && *p != '\\') ++p;
        }
        if (*p != '"') return false;
        *p = '\0';
        const auto length = static_cast<rapidjson::SizeType>(p - first);
        is.src_ = p + 1;
        return isKey ? Key(first, length, false) : String(first, length, false);
    }

private:
    [[gnu::noinline]] bool longerNumber(TextStream& is) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const char* const start = is.src_;
        const char* p = start;
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        uint64_t mantissa = 0;
        if (*p == '0') {
            ++p; // a digit after a leading zero is past the number's end
        } else if (isDigit(*p)) {
            p = takeDigits(p, p + 19, mantissa);
            if (isDigit(*p)) return false;
        } else {
            return false;
        }
        if (*p != '.' && (*p | 0x20) != 'e') {
            if (p - digits > 18) {
                // Nineteen digits: beyond what 64 bits hold exactly as a
                // decimal count, converted as RawNumber converts them.
                int64_t i = 0;
                auto [ptr, ec] = std::from_chars(start, p, i);
                if (ec == std::errc() && ptr == p) {
                    if (i >= INT32_MIN && i <= INT32_MAX) add(static_cast<int>(i));
                    else add(static_cast<double>(i));
                } else if (!addGeneral(start, p)) {
                    return false;
                }
            } else {
                const auto i = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
                if (i >= INT32_MIN && i <= INT32_MAX) add(static_cast<int>(i));
                else add(static_cast<double>(i));
            }
            is.src_ = const_cast<char*>(p);
            return true;
        }
        // As readPlainNumber: significant digits from the first one that is
        // not zero, at most 19; more of them leave the number to from_chars.
        bool general = false;
        int64_t places = 0;
        if (*p == '.') {
            const char* const fraction = ++p;
            if (!isDigit(*p)) return false;
            if (mantissa == 0)
                while (*p == '0') ++p;
            const std::ptrdiff_t room = mantissa == 0 ? 19 : 19 - (fraction - 1 - digits);
            p = takeDigits(p, p + room, mantissa);
            if (isDigit(*p)) {
                general = true;
                do ++p;
                while (isDigit(*p));
            }
            places = p - fraction;
        }
        int64_t power = -places;
        if ((*p | 0x20) == 'e') {
            ++p;
            const bool down = *p == '-';
            if (*p == '-' || *p == '+') ++p;
            if (!isDigit(*p)) return false;
            int e = 0;
            for (int n = 0; n < 3 && isDigit(*p); ++n, ++p) e = e * 10 + (*p - '0');
            if (isDigit(*p) || (!down && e > 308)) return false;
            power += down ? -e : e;
        }
        if (general || mantissa > (uint64_t(1) << 53) || power < -22 || power > 22) {
            if (!addGeneral(start, p)) return false;
        } else {
            const double m = static_cast<double>(mantissa);
            const double d = power < 0 ? m / kPow10[-power] : m * kPow10[power];
            add(negative ? -d : d);
        }
        is.src_ = const_cast<char*>(p);
        return true;
    }

    // The correctly rounded double of a number's text, when it is one;
    // false (nothing added) when from_chars finds it out of range.
    bool addGeneral(const char* s, const char* end) {
        double d = 0;
        auto [ptr, ec] = std::from_chars(s, end, d);
        if (ec != std::errc() || ptr != end) return false;
        add(d);
        return true;
    }

    // What readPlainNumber left to the general conversion: an integer
    // longer than 18 digits, or a decimal outside its exact cases.
    enum class Plain { Done, Integer, Decimal };

    // Charts are mostly small integers and times with a few decimals; those
    // are read here in one pass over the text. An integer of up to 18 digits
    // is exact in 64 bits. A decimal (fraction, exponent or both) whose
    // significant digits fit 53 bits and whose power of ten is within 22 is
    // one correctly rounded multiplication or division of two exact doubles,
    // so it is the value from_chars gives. Anything else is said to be an
    // integer or a decimal, and converted by the general path. The parser
    // has already checked the grammar.
    Plain readPlainNumber(const char* p, const char* end) {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        uint64_t mantissa = 0;
        p = takeDigits(p, digits + std::min<std::ptrdiff_t>(19, end - digits), mantissa);
        if (p == end) {
            if (p - digits > 18) return Plain::Integer;
            const auto i = negative ? -static_cast<int64_t>(mantissa) : static_cast<int64_t>(mantissa);
            if (i >= INT32_MIN && i <= INT32_MAX) add(static_cast<int>(i));
            else add(static_cast<double>(i));
            return Plain::Done;
        }
        if (isDigit(*p)) {
            // Twenty digits or more before any point.
            while (p != end && isDigit(*p)) ++p;
            return p == end ? Plain::Integer : Plain::Decimal;
        }
        // Places after the point; significant digits are those from the
        // first one that is not zero, at most 19 (what 64 bits hold).
        int64_t places = 0;
        if (*p == '.') {
            const char* const fraction = ++p;
            if (mantissa == 0)
                while (p != end && *p == '0') ++p;
            const std::ptrdiff_t room = mantissa == 0 ? 19 : 19 - (fraction - 1 - digits);
            p = takeDigits(p, p + std::min(room, end - p), mantissa);
            if (p != end && isDigit(*p)) return Plain::Decimal;
            places = p - fraction;
        }
        int64_t power = -places;
        if (p != end) { // 'e' or 'E'
            ++p;
            const bool down = *p == '-';
            if (*p == '-' || *p == '+') ++p;
            if (end - p > 4) return Plain::Decimal;
            int64_t e = 0;
            for (; p != end; ++p) e = e * 10 + (*p - '0');
            power += down ? -e : e;
        }
        if (mantissa > (uint64_t(1) << 53) || power < -22 || power > 22) return Plain::Decimal;
        const double m = static_cast<double>(mantissa);
        const double d = power < 0 ? m / kPow10[-power] : m * kPow10[power];
        add(negative ? -d : d);
        return Plain::Done;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Appends the digits from p on (up to `stop`) to `value` and returns
    // where they end. The caller bounds their count so that `value` cannot
    // overflow. Up to eight digits are read as one word where eight bytes
    // of the text's storage remain (parseWith's copy leaves eight zeros
    // after the text; a file's own storage ends at its NUL), and the bytes
    // at and past `stop` are cut off; the last few, one by one.
    const char* takeDigits(const char* p, const char* stop, uint64_t& value) const {
        if constexpr (std::endian::native == std::endian::little) {
            static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
            const char* const wordStop = !lastWord_ ? p : lastWord_ < stop ? lastWord_ + 1 : stop;
            while (p < wordStop) {
                uint64_t chunk;
                std::memcpy(&chunk, p, 8);
                // A byte from '0' to '9' has no top bit set after adding
                // 0x46 (past '9') or subtracting 0x30 (below '0'); the first
                // byte that does is the first that is not a digit, and the
                // digits before it take no carry from it.
                const uint64_t other = ((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080;
                std::ptrdiff_t run = other ? std::countr_zero(other) / 8 : 8;
                run = std::min(run, stop - p);
                if (run == 0) break;
                // The digits as the low bytes of a word of eight, zeros
                // before them: pairs, then fours, then the whole number.
                chunk = (chunk - 0x3030303030303030) << (8 * (8 - run));
                chunk = chunk * 10 + (chunk >> 8);
                constexpr uint64_t kLow = 0x000000FF000000FF;
                chunk = ((chunk & kLow) * (100 + (uint64_t(1000000) << 32)) +
                         ((chunk >> 16) & kLow) * (1 + (uint64_t(10000) << 32))) >>
                        32;
                value = value * kScale[run] + static_cast<uint32_t>(chunk);
                p += run;
                if (run < 8) return p;
            }
        }
        for (; p != stop && isDigit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
        return p;
    }

    // Built in place: the value stack is the hottest path of a parse.
    template <class... V>
    [[gnu::always_inline]] bool add(V&&... v) {
        if (top_ == values_.size()) [[unlikely]]
            growValues();
        // The slot holds null, which owns nothing: it is built over.
        ::new (static_cast<void*>(&values_[top_++])) Dynamic(std::forward<V>(v)...);
        return true;
    }
    [[gnu::noinline]] void growValues() { values_.resize(std::max<size_t>(64, values_.size() * 2)); }
    bool open() {
        if (depth_ >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        ++depth_;
        return true;
    }
    // The finished container takes the place of its first value on the
    // stack (the values were moved into it); only a container without any
    // is pushed.
    bool close(size_t count, Dynamic container) {
        --depth_;
        if (count == 0) return add(std::move(container));
        const size_t first = top_ - count;
        values_[first] = std::move(container);
        top_ = first + 1; // the slots above were moved into the container
        return true;
    }

    static std::vector<Dynamic>& spareValues() {
        thread_local std::vector<Dynamic> spare;
        return spare;
    }

    std::vector<Dynamic> values_;
    size_t top_ = 0;
    const char* lastWord_ = nullptr; // the last place a word can be read from
    std::vector<std::string_view> keys_;
    std::forward_list<std::string> copiedKeys_; // nothing is allocated while empty
    int depth_ = 0;
};

// The parse flags every read uses, beside the caller's leniency.
constexpr unsigned kReadFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

} // namespace
} // namespace rt::Json

// Numbers are most of a chart's text. The library's reader walks a
// number's digits one by one while it checks its grammar, and the builder
// then read them again; for this stream and builder the builder reads and
// checks them in one pass, and hands anything it is unsure of back to the
// library's own reader on a plain in-place stream at the same place (the
// same offsets), which reports faults exactly as before.
#define TAMBLO_JSON_NUMBERS(FLAGS)                                                                                     \
    template <>                                                                                                        \
    template <>                                                                                                        \
    void rapidjson::Reader::ParseNumber<FLAGS, rt::Json::TextStream, rt::Json::Builder>(rt::Json::TextStream & is,   \
                                                                                        rt::Json::Builder & handler) { \
        if (handler.quickNumber(is)) return;                                                                           \
        [&]() __attribute__((noinline, cold)) {                                                                        \
            rapidjson::InsituStringStream plain(is.src_);                                                              \
            plain.head_ = is.head_;                                                                                    \
            ParseNumber<FLAGS>(plain, handler);                                                                        \
            is.src_ = plain.src_;                                                                                      \
        }();                                                                                                           \
    }
#define TAMBLO_JSON_STRINGS(FLAGS)                                                                                     \
    template <>                                                                                                        \
    template <>                                                                                                        \
    void rapidjson::Reader::ParseString<FLAGS, rt::Json::TextStream, rt::Json::Builder>(                               \
        rt::Json::TextStream & is, rt::Json::Builder & handler, bool isKey) {                                          \
        if (handler.quickString(is, isKey)) return;                                                                    \
        [&]() __attribute__((noinline, cold)) {                                                                        \
            rapidjson::InsituStringStream plain(is.src_);                                                              \
            plain.head_ = is.head_;                                                                                    \
            ParseString<FLAGS>(plain, handler, isKey);                                                                 \
            is.src_ = plain.src_;                                                                                      \
        }();                                                                                                           \
    }
TAMBLO_JSON_NUMBERS(rt::Json::kReadFlags)
TAMBLO_JSON_NUMBERS(rt::Json::kReadFlags | rapidjson::kParseCommentsFlag)
TAMBLO_JSON_NUMBERS(rt::Json::kReadFlags | rapidjson::kParseTrailingCommasFlag)
TAMBLO_JSON_NUMBERS(rt::Json::kReadFlags | rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag)
#undef TAMBLO_JSON_NUMBERS
TAMBLO_JSON_STRINGS(rt::Json::kReadFlags)
TAMBLO_JSON_STRINGS(rt::Json::kReadFlags | rapidjson::kParseCommentsFlag)
TAMBLO_JSON_STRINGS(rt::Json::kReadFlags | rapidjson::kParseTrailingCommasFlag)
TAMBLO_JSON_STRINGS(rt::Json::kReadFlags | rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag)
#undef TAMBLO_JSON_STRINGS

namespace rt::Json {
namespace {

// `owned`, when given, is `text`'s own storage, which the parse may use.
template <unsigned Flags>
Dynamic parseWith(std::string_view text, std::string* owned) {
    // A byte-order mark from a text editor is not part of the document.
    size_t skip = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    std::string_view body = text.substr(skip);
    // Parsed in place: strings and numbers then reach the builder without
    // another copy each. The in-place reader stops at a NUL, so a NUL
    // inside the text is refused here rather than ending it early.
    if (size_t nul = body.find('\0'); nul != std::string_view::npos)
        throw JsonError("JSON", text, skip + nul, rapidjson::GetParseError_En(rapidjson::kParseErrorValueInvalid));
    // A text given with its storage is read in that storage, unless it has
    // escapes: reading in place writes each string's unescaped form over
    // its text, and a fault's line and column are counted in the text as
    // it was. Without escapes only each closing quote becomes a NUL, which
    // counts alike. Otherwise the text is copied with eight zeros after it;
    // the reader stops at the first of them, as it would at the text's end.
    std::string buffer;
    char* start;
    size_t readable;
    if (owned && body.find('\\') == std::string_view::npos) {
        start = owned->data() + skip;
        readable = body.size() + 1;
    } else {
        buffer.reserve(body.size() + 8);
        buffer.append(body).append(8, '\0');
        start = buffer.data();
        readable = buffer.size();
    }
    TextStream stream(start);
    rapidjson::Reader reader;
    Builder builder;
    builder.readFrom(start, readable);
    // The recursive parser is the faster one; its depth stays bounded because
    // the builder refuses to open a container beyond kMaxDepth.
    rapidjson::ParseResult ok = reader.Parse<Flags | kReadFlags>(stream, builder);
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

namespace {

Dynamic parseWithOptions(std::string_view text, std::string* owned, const ReadOptions& options) {
    using namespace rapidjson;
    if (options.comments && options.trailingCommas)
        return parseWith<kParseCommentsFlag | kParseTrailingCommasFlag>(text, owned);
    if (options.comments) return parseWith<kParseCommentsFlag>(text, owned);
    if (options.trailingCommas) return parseWith<kParseTrailingCommasFlag>(text, owned);
    return parseWith<kParseDefaultFlags>(text, owned);
}

Dynamic namingFile(std::string_view text, std::string* owned, std::string_view source, const ReadOptions& options) {
    try {
        return parseWithOptions(text, owned, options);
    } catch (const JsonError& e) {
        throw JsonError(std::string(source) + ": " + e.what(), e.offset, e.line, e.column);
    }
}

} // namespace

Dynamic parse(std::string_view text, const ReadOptions& options) { return parseWithOptions(text, nullptr, options); }

Dynamic parseFile(std::string_view text, std::string_view source, const ReadOptions& options) {
    return namingFile(text, nullptr, source, options);
}

Dynamic parseFileInPlace(std::string&& text, std::string_view source, const ReadOptions& options) {
    std::string own = std::move(text);
    return namingFile(own, &own, source, options);
}

std::string stringify(const Dynamic& value, const std::string& indent) { return stringify(value, Replacer(), indent); }

std::string stringify(const Dynamic& value, const Replacer& replacer, const std::string& indent) {
    Writer w(replacer ? &replacer : nullptr, indent);
    w.writeRoot(value);
    return std::move(w.out);
}

} // namespace rt::Json
