/*
 * Parses and runs console commands against one shared interpreter, and prepares field names for
 * completion. init makes the parser and the interpreter, and has to come before parsing, running
 * or registering. A command goes through parseCommand to an expression and then to the
 * interpreter; registered names land in that interpreter's variables, where later commands find
 * them. getFields, sortFields and log work without init.
 */
#include "pixie/system/debug/console/ConsoleUtil.h"

#include "pixie/PxG.h"
#include "pixie/system/debug/log/LogStyle.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/util/PxStringUtil.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

#include <algorithm>

rt::Ref<platform::expr::Parser> ConsoleUtil::parser;
rt::Ref<ConsoleInterp> ConsoleUtil::interp;

namespace {

// The parser and the interpreter exist only from init on.
[[noreturn]] void notInitialised(const char* what) {
    throw rt::Error(std::string("ConsoleUtil.") + what + " was called before ConsoleUtil.init");
}

// Gives a reference, so callers need no null check; what names the calling operation in the error
// text.
platform::expr::Parser& theParser(const char* what) {
    if (!ConsoleUtil::parser) notInitialised(what);
    return *ConsoleUtil::parser;
}

ConsoleInterp& theInterp(const char* what) {
    if (!ConsoleUtil::interp) notInitialised(what);
    return *ConsoleUtil::interp;
}

bool isObjectValue(const rt::Dynamic& v) {
    return v.isInstance() || v.isAnon() || v.isClass() || v.isArray() || v.isMap();
}

} // namespace

void ConsoleUtil::init() {
    parser = rt::make<platform::expr::Parser>();
    parser->allowJSON = true;
    parser->allowTypes = true;
    // A second init replaces the interpreter, and the variables registered in the old one go with
    // it.
    interp = rt::make<ConsoleInterp>();
}

rt::Ref<platform::expr::Expr> ConsoleUtil::parseCommand(const std::string& input) {
    platform::expr::Parser& p = theParser("parseCommand");
    // Just the last character is dropped: "a;;" reaches the parser as "a;".
    if (rt::endsWith(input, ";")) return p.parseString(input.substr(0, input.size() - 1));
    return p.parseString(input);
}

rt::Dynamic ConsoleUtil::runCommand(const std::string& command) {
    // Fetched before parsing, so a missing init is reported under runCommand and not under
    // parseCommand.
    ConsoleInterp& i = theInterp("runCommand");
    return i.expr(parseCommand(command));
}

rt::Dynamic ConsoleUtil::runExpr(const rt::Ref<platform::expr::Expr>& expression) {
    return theInterp("runExpr").expr(expression);
}

void ConsoleUtil::registerObject(const std::string& alias, const rt::Dynamic& object) {
    // None is let through, so an alias can be set back to nothing. A value of another kind is
    // dropped before the interpreter is asked for, and therefore raises no error even before init.
    if (object.isNull() || isObjectValue(object)) theInterp("registerObject").variables->set(rt::Dynamic(alias), object);
}

void ConsoleUtil::registerFunction(const std::string& alias, const rt::Dynamic& function) {
    if (function.isFunction()) theInterp("registerFunction").variables->set(rt::Dynamic(alias), function);
}

rt::Ref<rt::Array> ConsoleUtil::getFields(const rt::Dynamic& object) {
    std::vector<std::string> names;
    if (const rt::ClassInfo* c = object.asClass()) names = c->staticFields();
    else if (object.isInstance()) names = object.asObject()->getClass().instanceFields();
    std::erase(names, "__constructs__");

    std::vector<std::string> out;
    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const std::string& name : names) {
        // Both prefixes are four characters long. Accessors stand for their field once, and not at
        // all if a real field has that name: x, get_x, get_alpha and set_alpha give x and alpha.
        if (rt::startsWith(name, "get_") || rt::startsWith(name, "set_")) {
            std::string field = name.substr(4);
            if (!has(names, field) && !has(out, field)) out.push_back(std::move(field));
        } else {
            out.push_back(name);
        }
    }
    auto list = rt::make<rt::Array>();
    for (std::string& name : out) list->push(rt::Dynamic(std::move(name)));
    return sortFields(list);
}

// Fills new lists, so the given one keeps its order, and none gives an empty result. The two
// groups are sorted apart and then joined: "_b", "c", "A" become "A", "c", "_b".
rt::Ref<rt::Array> ConsoleUtil::sortFields(const rt::Ref<rt::Array>& fields) {
    auto plain = rt::make<rt::Array>();
    auto underscored = rt::make<rt::Array>();
    if (fields)
        for (const rt::Dynamic& f : fields->items) (rt::startsWith(f.asString(), "_") ? underscored : plain)->push(f);
    PxStringUtil::sortAlphabetically(plain);
    PxStringUtil::sortAlphabetically(underscored);
    for (rt::Dynamic& f : underscored->items) plain->push(std::move(f));
    return plain;
}

void ConsoleUtil::log(const rt::Dynamic& text) {
    // Without a log front end the text is dropped silently.
    if (!PxG::log) return;
    auto data = rt::make<rt::Array>();
    data->push(text);
    PxG::log->advanced(rt::Dynamic(data), LogStyle::CONSOLE, false);
}

PX_REGISTER(ConsoleUtil, "pixie.system.debug.console.ConsoleUtil") {
    r.staticOnly();
    r.staticField("parser", &ConsoleUtil::parser);
    r.staticField("interp", &ConsoleUtil::interp);
    r.staticMethod("init", &ConsoleUtil::init);
    r.staticMethod("parseCommand", &ConsoleUtil::parseCommand);
    r.staticMethod("runCommand", &ConsoleUtil::runCommand);
    r.staticMethod("runExpr", &ConsoleUtil::runExpr);
    r.staticMethod("registerObject", &ConsoleUtil::registerObject);
    r.staticMethod("registerFunction", &ConsoleUtil::registerFunction);
    r.staticMethod("getFields", &ConsoleUtil::getFields);
    r.staticMethod("sortFields", &ConsoleUtil::sortFields);
    r.staticMethod("log", &ConsoleUtil::log);
}
