#pragma once
// How a log message is shown (prefix, colour, size, font style) and what
// else it sets off (a sound, opening the console, a callback). The five
// ready-made styles are made at start-up by staticInit, from the entry
// point's ordered list.
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>

class LogStyle : public rt::Object {
    PX_CLASS(LogStyle, rt::Object)
public:
    explicit LogStyle(std::string prefix = "", std::string color = "FFFFFF", int size = 12, bool bold = false,
                      bool italic = false, bool underlined = false, std::optional<std::string> errorSound = std::nullopt,
                      bool openConsole = false, rt::Callback<void()> callbackFunction = nullptr);

    static rt::Ref<LogStyle> NORMAL;
    static rt::Ref<LogStyle> WARNING;
    static rt::Ref<LogStyle> ERROR;
    static rt::Ref<LogStyle> NOTICE;
    // The style of what the console writes (ConsoleUtil::log).
    static rt::Ref<LogStyle> CONSOLE;
    // Makes the five styles in their order, once.
    static void staticInit();

    std::string prefix;
    std::string color; // RRGGBB
    int size;
    bool bold;
    bool italic;
    bool underlined;
    std::optional<std::string> errorSound; // asset path of a sound, or none
    bool openConsole;
    rt::Callback<void()> callbackFunction;
};
