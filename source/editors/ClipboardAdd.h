#pragma once
// The editors' paste step for their text fields: the field's text followed
// by the clipboard's text without its line feeds (a field holds one line;
// carriage returns stay, as a user may mean them).
//
// clipboardAdd keeps the old rule that a trailing "v" (either case) of the
// field is the chord's own letter typed by the widget kit, and drops it; our
// kit types nothing for CONTROL+V, so the editors paste with
// clipboardAppend, which keeps every letter the user typed.
#include <optional>
#include <string>
#include <string_view>

namespace clipboardadd {

// Clipboard text that is not valid UTF-8 gives nothing (and a trace), so a
// field never holds broken text.
std::string pasteable(std::string_view clipboard);

// The rule by name: `prefix` minus a trailing "v"/"V", then the pasteable
// clipboard text.
std::string clipboardAdd(std::string_view prefix, std::string_view clipboard);
// What CONTROL+V does in our fields: `prefix` then the pasteable text.
std::string clipboardAppend(std::string_view prefix, std::string_view clipboard);

// The same two on the platform clipboard.
std::string clipboardAdd(std::string_view prefix);
std::string clipboardAppend(std::string_view prefix);

} // namespace clipboardadd
