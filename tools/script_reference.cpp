// Writes the mod makers' script reference (docs/SCRIPTING.md) from the
// game's own tables: the callback rows, the globals a script starts with,
// the hooks the game calls and the classes registered by name. Nothing in
// the reference is written by hand, so it cannot drift from the game.
//
//   script_reference FILE          writes the reference to FILE
//   script_reference --check FILE  exits 1 (and says how to regenerate)
//                                  when FILE differs from what it would write
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"
#include "source/TambloLua.h"
#include "source/TambloLua/Hooks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kind = TambloLua::Callback::Kind;
using Result = TambloLua::Callback::Result;

// Gives the word the Arguments column shows for an argument kind. The switch has no default case,
// and a value outside it falls through to "any", so a new kind needs its own case or the table
// will describe it as unconverted.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Text: return "text";
    case Kind::Integer: return "integer";
    case Kind::Number: return "number";
    case Kind::Flag: return "boolean";
    case Kind::Any: return "any";
    }
    return "any";
}

// Works like kindName but for what a callback hands back; the one extra case, None, reads
// "nothing" in the Result column.
const char* resultName(Result r) {
    switch (r) {
    case Result::None: return "nothing";
    case Result::Text: return "text";
    case Result::Integer: return "integer";
    case Result::Number: return "number";
    case Result::Flag: return "boolean";
    case Result::Any: return "any";
    }
    return "any";
}

// A value as a script writes it.
std::string luaText(const rt::Dynamic& v) {
    // Null is tested first so that it gets Lua's own word. Strings keep quotes to set them apart
    // from other values: the string 5 prints as "5", the number 5 as 5.
    if (v.isNull()) return "nil";
    if (v.isString()) return "\"" + v.toString() + "\"";
    return v.toString();
}

// Table cells keep their bars.
std::string cell(std::string text) {
    // A bare bar would end the table column early, so a|b becomes a\|b. Callers pass finished
    // text, after defaults and quotes are added, so that bars inside those are escaped too.
    std::string out;
    for (char c : text) {
        if (c == '|') out += "\\|";
        else out += c;
    }
    return out;
}

// Writes one table row per callback in table order. That order carries meaning, since a later row
// replaces an earlier one of the same name, so the rows must not be sorted or merged here.
void callbacks(std::ostream& out) {
    const auto& rows = TambloLua::callbacks();
    out << "## Callbacks\n\n"
        << "The " << rows.size()
        << " functions a play-screen script can call, in the order they are bound: a later row of the same name "
           "replaces an earlier one. Each argument is converted to its kind on the way in (text, integer, number, "
           "boolean; \"any\" is passed as it is); an argument left out takes the default after its \"=\", or nil. "
           "Rows marked \"shaders\" are bound only while the shaders setting is on.\n\n"
        << "| # | Callback | Arguments | Result | Bound |\n"
        << "|---|---|---|---|---|\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const TambloLua::Callback& row = rows[i];
        std::string args;
        for (size_t k = 0; k < row.kinds.size(); ++k) {
            if (k) args += ", ";
            args += kindName(row.kinds[k]);
            // The defaults list may be shorter than the kinds list, so the index is checked before
            // it is read. A null default prints nothing, which the introduction explains as nil:
            // kinds Text and Number with defaults null and 1 give "text, number = 1".
            if (k < row.defaults.size() && !row.defaults[k].isNull()) args += " = " + luaText(row.defaults[k]);
        }
        out << "| " << i + 1 << " | `" << row.name << "` | " << cell(args) << " | " << resultName(row.result)
            << " | " << (row.shadersOnly ? "shaders" : "always") << " |\n";
    }
    out << "\n";
}

void globals(std::ostream& out) {
    const auto list = TambloLua::startGlobals();
    out << "## Globals\n\n"
        << "The " << list.size()
        << " globals a script finds from its onCreate on, in the order they are set, with their values for a "
           "script started outside a song (chart and play-screen values read nil there; in a song they hold the "
           "song's). The game keeps the counters and flags among them up to date as the song runs.\n\n"
        << "| Global | Start value |\n"
        << "|---|---|\n";
    // luaText runs before cell, so a bar inside a string value is escaped along with the rest.
    for (const auto& [name, value] : list) out << "| `" << name << "` | " << cell(luaText(value)) << " |\n";
    out << "\n";
}

void hooks(std::ostream& out) {
    const auto& list = tamblolua::hooks();
    out << "## Hooks\n\n"
        << "The " << list.size()
        << " functions the game calls in every running script that defines them. An answer is read only where "
           "the last column says what it does; any other answer (or none) lets the game go on "
           "(Function_Continue).\n\n"
        << "| Hook | Arguments | Called | Answer |\n"
        << "|---|---|---|---|\n";
    // The result text must be a valid pointer because its first character is read; an empty string
    // marks a hook whose answer is ignored and prints "not read".
    for (const tamblolua::Hook& h : list)
        out << "| `" << h.name << "` | " << cell(h.arguments) << " | " << cell(h.when) << " | "
            << cell(*h.result ? h.result : "not read") << " |\n";
    out << "\n";
}

// Writes one bullet of backquoted names separated by commas. An empty list writes nothing, not
// even the label, so classes can call it for each group without testing first.
void names(std::ostream& out, const char* label, const std::vector<std::string>& list) {
    if (list.empty()) return;
    out << "- " << label << ": ";
    for (size_t i = 0; i < list.size(); ++i) out << (i ? ", " : "") << "`" << list[i] << "`";
    out << "\n";
}

void classes(std::ostream& out) {
    std::vector<const rt::ClassInfo*> all = rt::allClasses();
    // Sorts a local copy of the list by name, so the page does not depend on the order in which
    // the registry returns the classes. Members are left in declaration order, as the introduction
    // says.
    std::sort(all.begin(), all.end(),
              [](const rt::ClassInfo* a, const rt::ClassInfo* b) { return a->name() < b->name(); });
    out << "## Classes\n\n"
        << "The " << all.size()
        << " classes scripts reach by name (getPropertyFromClass, setPropertyFromClass, and the dotted paths of "
           "getProperty and setProperty), with their own members in declaration order; a class also has its base "
           "classes' members.\n\n";
    for (const rt::ClassInfo* c : all) {
        out << "### `" << c->name() << "`";
        if (c->super()) out << " (extends `" << c->super()->name() << "`)";
        out << "\n\n";
        std::vector<std::string> fields, statics, methods, staticMethods;
        for (const rt::MemberInfo& m : c->ownMembers()) {
            // Properties are listed with fields, and static properties with static fields, since
            // the page makes no difference between them. A new member kind needs a case here, or
            // its members would be left out of the page.
            switch (m.kind) {
            case rt::MemberKind::Field:
            case rt::MemberKind::Property: fields.push_back(m.name); break;
            case rt::MemberKind::StaticField:
            case rt::MemberKind::StaticProperty: statics.push_back(m.name); break;
            case rt::MemberKind::Method: methods.push_back(m.name); break;
            case rt::MemberKind::StaticMethod: staticMethods.push_back(m.name); break;
            }
        }
        names(out, "Fields", fields);
        names(out, "Static fields", statics);
        names(out, "Methods", methods);
        names(out, "Static methods", staticMethods);
        // With four empty groups names has written nothing, so this line keeps the heading from
        // standing alone.
        if (fields.empty() && statics.empty() && methods.empty() && staticMethods.empty())
            out << "- No members of its own.\n";
        out << "\n";
    }
}

// Builds the whole page in memory, so writing and checking use the same text. The output must be
// the same on each run, as --check compares it exactly.
std::string reference() {
    std::ostringstream out;
    out << "# Script reference\n\n"
        << "What a mod's Lua scripts can call, read and define. Generated by `tools/script_reference.cpp` from the "
           "game's own tables (source/TambloLua/Callbacks.cpp, Globals.cpp, Hooks.cpp and the class registry): do "
           "not edit it by hand. After changing any of them, regenerate it with\n\n"
        << "    build/tools/script_reference docs/SCRIPTING.md\n\n"
        << "A test fails while this file differs from what the tool writes.\n\n";
    callbacks(out);
    globals(out);
    hooks(out);
    classes(out);
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when it exists.
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: script_reference FILE | script_reference --check FILE\n");
        return 2;
    }
    // The file is the last argument in both forms: argv[1] when writing, argv[2] after --check.
    const std::string path = argv[argc - 1];
    const std::string text = reference();
    if (check) {
        // Binary mode here and in the writing branch keeps line endings untranslated, so the
        // comparison is byte for byte.
        std::ifstream in(path, std::ios::binary);
        std::stringstream have;
        have << in.rdbuf();
        // A file that cannot be opened leaves the stream failed and counts as different, so a
        // missing reference also ends with exit code 1.
        if (in && have.str() == text) return 0;
        std::fprintf(stderr,
                     "%s is not what the game's tables say (a callback, global, hook or registered class changed).\n"
                     "Regenerate it with: %s %s\n",
                     path.c_str(), argv[0], path.c_str());
        return 1;
    }
    // Opening empties an existing file, so the text is built beforehand: an exception in reference
    // leaves the old page as it was.
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
