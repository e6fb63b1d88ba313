/*
 * Wraps PCRE2 for matching, splitting and replacing over 8-bit text. The constructor compiles the
 * pattern once; setSubject then stores a copy of the text, and search runs the matcher on it and
 * copies the resulting offsets into groups_. The group and position accessors read that stored
 * state, so they are valid only after a successful search and until the next one or a new subject.
 * split and substitute drive search in a loop, and the g option decides whether they go past the
 * first hit.
 */
#include "runtime/Regex.h"

#include "runtime/Error.h"

// Must come before pcre2.h, which uses it to map the generic pcre2_ names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace rt {

namespace {
std::string pcreMessage(int code) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(code, buf, sizeof buf);
    // A negative result means PCRE2 has no text for the code or the buffer was too small, so the
    // bare number is reported instead.
    return n < 0 ? "error " + std::to_string(code) : std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}
} // namespace

struct Regex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
    bool jit = false;
    // Either pointer can still be null, because the Regex constructor may throw after creating
    // Impl; this destructor then frees whatever was already allocated.
    ~Impl() {
        if (data) pcre2_match_data_free(data);
        if (code) pcre2_code_free(code);
    }
};

Regex::Regex(std::string_view pattern, std::string_view options) : impl_(std::make_unique<Impl>()), pattern_(pattern) {
    uint32_t flags = 0;
    for (char c : options) {
        switch (c) {
        case 'i': flags |= PCRE2_CASELESS; break;
        case 'm': flags |= PCRE2_MULTILINE; break;
        case 's': flags |= PCRE2_DOTALL; break;
        case 'u': utf_ = true; break;
        case 'g': global_ = true; break;
        default: throw Error("Unknown regular expression option '" + std::string(1, c) + "' in \"" + std::string(options) + "\"");
        }
    }
    // Text from files and mods may hold broken UTF-8; it must not make a
    // match fail with an error.
    if (utf_) flags |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &err, &errOffset, nullptr);
    if (!impl_->code)
        throw Error("Invalid regular expression \"" + pattern_ + "\": " + pcreMessage(err) + " at offset " +
                    std::to_string(errOffset));
    // Failure here is not an error: pcre2_match uses the interpreter when there is no JIT code.
    impl_->jit = pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE) == 0;
    impl_->data = pcre2_match_data_create_from_pattern(impl_->code, nullptr);
    if (!impl_->data) throw Error("Out of memory for a regular expression");
}

// Defaulted here because destroying impl_ needs the complete Impl type.
Regex::~Regex() = default;

// Includes group 0, the whole match: "(a)(b)" gives 3, so valid group numbers are 0 to 2.
int32_t Regex::groupCount() const noexcept {
    return static_cast<int32_t>(pcre2_get_ovector_count(impl_->data));
}

void Regex::setSubject(std::string_view s) {
    subject_.assign(s.data(), s.size());
    ++subjectGeneration_;
    matched_ = false;
}

// Searches from start but hands PCRE2 the text from its beginning, so lookbehind sees what
// precedes start and ^ does not match there merely because the search begins there. In contrast,
// end acts as the end of the text. notEmptyAtStart refuses an empty match at start itself, which
// lets loops move on after one.
bool Regex::search(size_t start, size_t end, bool notEmptyAtStart) {
    matched_ = false;
    if (end > subject_.size()) end = subject_.size();
    if (start > end) return false;
    uint32_t opts = notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0;
    auto run = [&](uint32_t extra) {
        return pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(subject_.data()), end, start, opts | extra,
                           impl_->data, nullptr);
    };
    int rc = run(0);
    // The compiled matcher has a small fixed stack; deep patterns fall back
    // to the interpreter instead of failing.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT) rc = run(PCRE2_NO_JIT);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throw Error("Regular expression \"" + pattern_ + "\" failed: " + pcreMessage(rc));
    uint32_t pairs = pcre2_get_ovector_count(impl_->data);
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(impl_->data);
    // rc is one more than the highest group set. For "(a)|(b)" on "a", rc is 2 and pairs is 3, so
    // group 2 must be marked unset below.
    groups_.assign(ov, ov + 2 * pairs);
    // Pairs past the last one set hold stale values from earlier matches.
    for (uint32_t i = static_cast<uint32_t>(rc); i < pairs; ++i) groups_[2 * i] = groups_[2 * i + 1] = std::string::npos;
    matched_ = true;
    return true;
}

bool Regex::match(std::string_view s) {
    setSubject(s);
    return search(0, subject_.size(), false);
}

// A negative len means up to the end of the text. With pos 2 and len 3 the search covers bytes 2
// to 4; search clamps an end beyond the text.
bool Regex::matchSub(std::string_view s, int32_t pos, int32_t len) {
    setSubject(s);
    if (pos < 0) pos = 0;
    size_t start = static_cast<size_t>(pos);
    size_t end = len < 0 ? subject_.size() : start + static_cast<size_t>(len);
    return search(start, end, false);
}

void Regex::requireMatch() const {
    if (!matched_) throw Error("No regular expression match");
}

bool Regex::groupMatched(int32_t n) const noexcept {
    if (!matched_ || n < 0 || n >= groupCount()) return false;
    return groups_[2 * static_cast<size_t>(n)] != std::string::npos;
}

// A group that took no part in the match gives an empty string, as does one that matched nothing;
// groupMatched tells them apart.
std::string Regex::matched(int32_t n) const {
    requireMatch();
    if (n < 0 || n >= groupCount()) throw Error("Invalid regular expression group " + std::to_string(n));
    size_t a = groups_[2 * static_cast<size_t>(n)], b = groups_[2 * static_cast<size_t>(n) + 1];
    if (a == std::string::npos || b < a) return "";
    return subject_.substr(a, b - a);
}

std::string Regex::matchedLeft() const {
    requireMatch();
    return subject_.substr(0, groups_[0]);
}

// Runs to the end of the whole subject, even when matchSub limited the search to a shorter range.
std::string Regex::matchedRight() const {
    requireMatch();
    return subject_.substr(groups_[1]);
}

// Position and length count bytes, not characters, also with the u option.
Regex::Pos Regex::matchedPos() const {
    requireMatch();
    return {static_cast<int32_t>(groups_[0]), static_cast<int32_t>(groups_[1] - groups_[0])};
}

std::vector<std::string> Regex::split(std::string_view s) {
    setSubject(s);
    std::vector<std::string> out;
    const size_t size = subject_.size();
    size_t piece = 0, at = 0;
    bool notEmpty = false;
    while (search(at, size, notEmpty)) {
        size_t ms = groups_[0], me = groups_[1];
        bool empty = ms == me;
        at = me;
        notEmpty = empty;
        // No empty piece from an empty match where a piece starts, and no
        // split at the very end.
        if (empty && ms >= size) break;
        // With an empty pattern and g, "abc" first matches at 0 and is skipped here, then matches
        // at 1 and 2, giving "a", "b" and "c".
        if (me == piece) continue;
        out.push_back(subject_.substr(piece, ms - piece));
        piece = me;
        if (!global_) break;
    }
    out.push_back(subject_.substr(piece));
    return out;
}

void Regex::appendReplacement(std::string& out, std::string_view by) const {
    for (size_t i = 0; i < by.size(); ++i) {
        char c = by[i];
        if (c != '$' || i + 1 >= by.size()) {
            out += c;
            continue;
        }
        char next = by[i + 1];
        if (next == '$') {
            out += '$';
            // Only one digit is read, so "$12" is group 1 followed by "2". "$0", or a number the
            // pattern has no group for, is copied unchanged.
            ++i;
        } else if (next >= '1' && next <= '9' && next - '0' < groupCount()) {
            out += matched(next - '0');
            ++i;
        } else {
            out += c;
        }
    }
}

template <class Emit>
std::string Regex::substitute(std::string_view s, Emit&& emit) {
    // emit may use this regex on other text; the subject is put back afterwards.
    setSubject(s);
    uint64_t generation = subjectGeneration_;
    std::string out;
    size_t copied = 0, at = 0;
    bool notEmpty = false;
    while (search(at, s.size(), notEmpty)) {
        // Kept in locals because emit may run another match on this object and overwrite groups_.
        size_t ms = groups_[0], me = groups_[1];
        out.append(s, copied, ms - copied);
        emit(out);
        // A changed counter shows that emit replaced the subject. Without restoring it, the next
        // search would apply offsets of s to other text. setSubject raises the counter too, so it
        // is read again.
        if (subjectGeneration_ != generation) {
            setSubject(s);
            generation = subjectGeneration_;
        }
        copied = me;
        if (!global_) break;
        at = me;
        notEmpty = ms == me;
    }
    out.append(s.substr(copied));
    return out;
}

std::string Regex::replace(std::string_view s, std::string_view by) {
    return substitute(s, [&](std::string& out) { appendReplacement(out, by); });
}

// The callback's result is inserted as it is; "$1" in it is not expanded, unlike in replace.
std::string Regex::map(std::string_view s, const std::function<std::string(Regex&)>& f) {
    return substitute(s, [&](std::string& out) { out += f(*this); });
}

std::string Regex::escape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\': case '^': case '$': case '.': case '|': case '?': case '*': case '+':
        case '(': case ')': case '[': case ']': case '{': case '}': case '/': case '-':
            out += '\\';
            break;
        default: break;
        }
        out += c;
    }
    return out;
}

} // namespace rt
