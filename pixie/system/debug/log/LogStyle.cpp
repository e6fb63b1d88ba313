/*
 * Builds the shared log styles and makes the class known to reflection. The five static handles
 * are null until staticInit has run, so code that logs through them has to come after it. Each
 * style is a plain set of values; acting on them is left to whoever shows the message.
 */
#include "pixie/system/debug/log/LogStyle.h"

rt::Ref<LogStyle> LogStyle::NORMAL;
rt::Ref<LogStyle> LogStyle::WARNING;
rt::Ref<LogStyle> LogStyle::ERROR;
rt::Ref<LogStyle> LogStyle::NOTICE;
rt::Ref<LogStyle> LogStyle::CONSOLE;

LogStyle::LogStyle(std::string prefix, std::string color, int size, bool bold, bool italic, bool underlined,
                   std::optional<std::string> errorSound, bool openConsole, rt::Callback<void()> callbackFunction)
    : prefix(std::move(prefix)),
      color(std::move(color)),
      size(size),
      bold(bold),
      italic(italic),
      underlined(underlined),
      errorSound(std::move(errorSound)),
      openConsole(openConsole),
      callbackFunction(std::move(callbackFunction)) {}

void LogStyle::staticInit() {
    // NORMAL is the first one made and so doubles as the mark that the work is done; a second call
    // keeps the existing objects.
    if (NORMAL) return;
    const std::string beep = "pixie/sounds/beep";
    NORMAL = rt::make<LogStyle>();
    // The space at the end of the prefix belongs to it and separates it from the message.
    WARNING = rt::make<LogStyle>("[WARNING] ", "D9F85C", 12, false, false, false, beep, true);
    ERROR = rt::make<LogStyle>("[ERROR] ", "FF8888", 12, false, false, false, beep, true);
    // The arguments left out take their defaults, so this style has no sound and does not open the
    // console.
    NOTICE = rt::make<LogStyle>("[NOTICE] ", "5CF878", 12, false);
    CONSOLE = rt::make<LogStyle>("> ", "5A96FA", 12, false);
}

PX_REGISTER(LogStyle, "pixie.system.debug.log.LogStyle") {
    rt::Dynamic none;
    rt::Dynamic no(false);
    r.field("prefix", &LogStyle::prefix);
    r.field("color", &LogStyle::color);
    r.field("size", &LogStyle::size);
    r.field("bold", &LogStyle::bold);
    r.field("italic", &LogStyle::italic);
    r.field("underlined", &LogStyle::underlined);
    r.field("errorSound", &LogStyle::errorSound);
    r.field("openConsole", &LogStyle::openConsole);
    r.field("callbackFunction", &LogStyle::callbackFunction);
    r.staticField("NORMAL", &LogStyle::NORMAL);
    r.staticField("WARNING", &LogStyle::WARNING);
    r.staticField("ERROR", &LogStyle::ERROR);
    r.staticField("NOTICE", &LogStyle::NOTICE);
    r.staticField("CONSOLE", &LogStyle::CONSOLE);
    // These defaults repeat those of the header's constructor and have to change together with
    // them; the empty value stands for no sound and no callback.
    r.constructor<std::string, std::string, int, bool, bool, bool, std::optional<std::string>, bool,
                  rt::Callback<void()>>({rt::Dynamic(""), rt::Dynamic("FFFFFF"), rt::Dynamic(12), no, no, no, none,
                                         no, none});
}
