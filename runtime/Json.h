#pragma once
// JSON to and from dynamic values.
//
// Reading keeps what the game's files rely on: objects become anonymous
// objects with their keys in file order (a repeated key keeps its first
// position and takes the last value), a key present with null stays present,
// integers that fit 32 bits become Int and every other number Float.
//
// Writing: compact, or pretty with an indentation string per level (the
// editors use one tab); whole floats without ".0"; NaN and infinities as
// null; anonymous objects and instances field by field in their order; maps
// as objects keyed by the keys' text; enumeration values as their index.
#include "runtime/Dynamic.h"
#include "runtime/Error.h"

#include <functional>
#include <string>
#include <string_view>

namespace rt {

// A parse failure; the message says where (line and column, 1-based, the
// column counted in code points) and what.
class JsonError : public ParseError {
public:
    using ParseError::ParseError;
};

namespace Json {

struct ReadOptions {
    bool comments = false;       // accept // and /* */ comments
    bool trailingCommas = false; // accept [1, 2,] and {"a": 1,}
};

// Throws JsonError on malformed input, and on nesting deeper than kMaxDepth.
Dynamic parse(std::string_view text, const ReadOptions& options = {});
// The same for the text of a file: the error's message starts with
// `source` (the file's path) and ": ", so a player learns which file of a
// mod is broken; the position is kept.
Dynamic parseFile(std::string_view text, std::string_view source, const ReadOptions& options = {});
// parseFile on a text the reader takes, and may read in its own storage
// instead of a copy of it (what the text then holds is unspecified).
Dynamic parseFileInPlace(std::string&& text, std::string_view source, const ReadOptions& options = {});

// Called for every value before it is written: first for the whole value
// with the key "", then for each object field with the field name, each
// array element with its index (Int) and each map entry with the key's
// text. What it returns is written instead (and its own contents pass
// through the replacer in turn).
using Replacer = std::function<Dynamic(const Dynamic& key, const Dynamic& value)>;

// `indent` empty: compact. Otherwise every nesting level is indented by one
// copy of it, with ": " after keys. Function values are left out of objects
// and written as null in arrays. Throws rt::Error for values nested deeper
// than kMaxDepth (which is what a cycle looks like).
std::string stringify(const Dynamic& value, const std::string& indent = "");
std::string stringify(const Dynamic& value, const Replacer& replacer, const std::string& indent = "");

inline constexpr int kMaxDepth = 512;

} // namespace Json

} // namespace rt
