#pragma once
// The runtime's regular-expression type (Perl-compatible syntax).
//
// Options are letters: "i" case-insensitive, "g" global (replace, split and
// map act on every match instead of the first), "m" multi-line (^ and $ at
// line breaks), "s" dot matches line breaks, "u" UTF-8 (the pattern and the
// subject are read as code points instead of bytes).
//
// A regex remembers its last match: matched(n), matchedLeft/Right and
// matchedPos read it. Positions and lengths are in bytes of the subject.
// The pattern is compiled once; matching reuses one match buffer.
#include "runtime/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Regex : public Object {
public:
    // Throws rt::Error with the engine's message and the offset in the
    // pattern when the pattern is invalid, and on an unknown option letter.
    explicit Regex(std::string_view pattern, std::string_view options = "");
    ~Regex() override;
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // Searches the whole text; true when it matches somewhere.
    bool match(std::string_view s);
    // Searches s from byte `pos`, within `len` bytes (-1: to the end).
    // Text before pos still counts for look-behind; positions reported
    // afterwards are positions in s.
    bool matchSub(std::string_view s, int32_t pos, int32_t len = -1);

    // Group n of the last match (0 is the whole match). A group that took no
    // part in the match gives "". Throws rt::Error when there is no match or
    // no such group.
    std::string matched(int32_t n) const;
    // Whether group n took part in the last match (false also for no match
    // or no such group).
    bool groupMatched(int32_t n) const noexcept;
    // Number of groups in the pattern, group 0 included.
    int32_t groupCount() const noexcept;

    // The subject's text before and after the last match. Throw rt::Error
    // when there is no match.
    std::string matchedLeft() const;
    std::string matchedRight() const;
    struct Pos {
        int32_t pos;
        int32_t len;
        bool operator==(const Pos&) const = default;
    };
    Pos matchedPos() const;

    // The pieces between matches: every match with "g", else only the first.
    // Groups are not included; an empty match splits between code points
    // (bytes without "u") but never at the very start or end.
    std::vector<std::string> split(std::string_view s);

    // The first match (every match with "g") replaced by `by`, in which "$1"
    // to "$9" stand for groups and "$$" for a dollar; any other "$" is
    // itself, as is "$n" for a group the pattern does not have.
    std::string replace(std::string_view s, std::string_view by);

    // Like replace, with the replacement given by f, which can read the
    // current match through this regex (matched, matchedPos...).
    std::string map(std::string_view s, const std::function<std::string(Regex&)>& f);

    const std::string& pattern() const noexcept { return pattern_; }
    bool global() const noexcept { return global_; }

    // The text with every character that has a meaning in patterns escaped.
    static std::string escape(std::string_view s);

private:
    struct Impl;
    void setSubject(std::string_view s);
    // Searches subject_ up to byte `end` from byte `start`; with
    // `notEmptyAtStart` an empty match at `start` is refused (how global
    // iteration moves past an empty match). Updates the last match.
    bool search(size_t start, size_t end, bool notEmptyAtStart);
    void appendReplacement(std::string& out, std::string_view by) const;
    // s with the first match (every match with "g") replaced by what `emit`
    // appends for it; the current match is readable from emit.
    template <class Emit>
    std::string substitute(std::string_view s, Emit&& emit);
    void requireMatch() const;

    std::unique_ptr<Impl> impl_;
    std::string pattern_;
    bool global_ = false;
    bool utf_ = false;

    std::string subject_;
    bool matched_ = false;
    std::vector<size_t> groups_; // 2 per group: start, end (npos when unset)
    uint64_t subjectGeneration_ = 0;
};

} // namespace rt
