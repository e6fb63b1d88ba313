#pragma once
// The scripting core of the debugger console: commands are parsed by the
// expression engine (platform/expr) and run in one interpreter that lives
// for the rest of the run, so what one command declares the next can use.
// The engine registers objects and functions under names commands can
// use, and getFields lists an object's fields for completion.
//
// Nothing makes the console in this build; before init the operations that
// need the parser or the interpreter raise an error saying so.
#include "pixie/system/debug/console/ConsoleInterp.h"
#include "platform/expr/Parser.h"
#include "runtime/Reflect.h"

#include <string>

class ConsoleUtil : public rt::Object {
    PX_CLASS(ConsoleUtil, rt::Object)
public:
    static rt::Ref<platform::expr::Parser> parser;
    static rt::Ref<ConsoleInterp> interp;

    // The parser (JSON keys and type annotations allowed) and the interpreter.
    static void init();

    // One trailing ";" is dropped; parse errors reach the caller.
    static rt::Ref<platform::expr::Expr> parseCommand(const std::string& input);
    static rt::Dynamic runCommand(const std::string& command);
    static rt::Dynamic runExpr(const rt::Ref<platform::expr::Expr>& expression);

    // Objects (instances, anonymous objects, lists, maps, classes) and none
    // are registered; numbers, texts, booleans and functions are not.
    static void registerObject(const std::string& alias, const rt::Dynamic& object);
    // Only functions are registered.
    static void registerFunction(const std::string& alias, const rt::Dynamic& function);

    // A class value's static field names, another object's instance field
    // names (a value without a class has none); an accessor's name stands
    // for its field; ordered by sortFields.
    static rt::Ref<rt::Array> getFields(const rt::Dynamic& object);
    // Case-blind alphabetical, names starting with "_" after the others.
    static rt::Ref<rt::Array> sortFields(const rt::Ref<rt::Array>& fields);

    // Hands the text to the log front end in the console's style.
    static void log(const rt::Dynamic& text);

private:
    ConsoleUtil() = default;
};
