/*
 * Turns command-line arguments into window settings, one at a time and in order, so a repeated
 * attribute takes its last value. An argument with the window prefix is split into name and value,
 * and the value goes through the parser for its kind. Those parsers throw on a bad value, and the
 * settings made by earlier arguments then stay changed. Arguments without the prefix, apart from
 * "-v", are handed back to the caller.
 */
#include "platform/app/WindowAttributes.h"

#include "runtime/Error.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// Being noreturn, it lets the parsers below end on a call to it without returning a value.
[[noreturn]] void bad(const std::string& arg) { throw rt::Error("Invalid window argument \"" + arg + "\""); }

bool parseBool(const std::string& value, const std::string& arg) {
    std::string v = rt::toLower(value);
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    bad(arg);
}

// Accepts the value only if the whole string is one number from lo to hi. With allowHex,
// "0xFF8000" loses its prefix and is read in base 16 as 16744448.
long long parseWhole(const std::string& value, const std::string& arg, long long lo, long long hi, bool allowHex = false) {
    if (value.empty()) bad(arg);
    int base = 10;
    std::string digits = value;
    if (allowHex && (value.rfind("0x", 0) == 0 || value.rfind("0X", 0) == 0)) {
        base = 16;
        digits = value.substr(2);
        // strtoll would accept a sign after the stripped prefix, so "0x-1" has to be refused here.
        if (digits.empty() || digits[0] == '-' || digits[0] == '+') bad(arg);
    }
    // strtoll reports overflow through errno but does not clear it, so an old error would
    // otherwise look like a new one. It also skips leading spaces and stops at the first odd
    // character, hence the checks for " 12" and "12px".
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(digits.c_str(), &end, base);
    if (errno != 0 || end == digits.c_str() || *end != '\0' || std::isspace(static_cast<unsigned char>(digits[0])) ||
        v < lo || v > hi)
        bad(arg);
    return v;
}

double parseNumber(const std::string& value, const std::string& arg, double lo, double hi) {
    if (value.empty() || std::isspace(static_cast<unsigned char>(value[0]))) bad(arg);
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(value.c_str(), &end);
    // strtod also reads "inf" and "nan". The finite check matters most for NaN, which would pass
    // both range comparisons because they are false for it.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) bad(arg);
    return v;
}

} // namespace

CommandLineResult applyCommandLine(WindowAttributes& a, const std::vector<std::string>& args) {
    CommandLineResult result;
    static const std::string prefix = "--window-";
    for (const std::string& arg : args) {
        if (arg == "-v") {
            result.verbose = true;
            continue;
        }
        if (arg.rfind(prefix, 0) != 0) {
            result.unhandled.push_back(arg);
            continue;
        }
        // Splits at the first '=', so "--window-title=a=b" sets the title to "a=b". Without any
        // '=' the argument is refused, even when its name is unknown.
        size_t eq = arg.find('=', prefix.size());
        if (eq == std::string::npos) bad(arg);
        std::string name = rt::toLower(arg.substr(prefix.size(), eq - prefix.size()));
        std::string value = arg.substr(eq + 1);
        constexpr long long kMaxSize = 16384;
        if (name == "width") a.width = int(parseWhole(value, arg, 1, kMaxSize));
        else if (name == "height") a.height = int(parseWhole(value, arg, 1, kMaxSize));
        else if (name == "x") a.x = int(parseWhole(value, arg, -100000, 100000));
        else if (name == "y") a.y = int(parseWhole(value, arg, -100000, 100000));
        else if (name == "framerate") a.frameRate = parseNumber(value, arg, 1, 1000);
        else if (name == "title") a.title = value;
        else if (name == "allowhighdpi") a.allowHighDPI = parseBool(value, arg);
        else if (name == "alwaysontop") a.alwaysOnTop = parseBool(value, arg);
        else if (name == "borderless") a.borderless = parseBool(value, arg);
        else if (name == "fullscreen") a.fullscreen = parseBool(value, arg);
        else if (name == "hidden") a.hidden = parseBool(value, arg);
        else if (name == "maximized") a.maximized = parseBool(value, arg);
        else if (name == "minimized") a.minimized = parseBool(value, arg);
        else if (name == "resizable") a.resizable = parseBool(value, arg);
        else if (name == "antialiasing") a.antialiasing = int(parseWhole(value, arg, 0, 16));
        else if (name == "background") a.background = uint32_t(parseWhole(value, arg, 0, 0xFFFFFF, true));
        else if (name == "colordepth") a.colorDepth = int(parseWhole(value, arg, 16, 32));
        else if (name == "depth") a.depth = parseBool(value, arg);
        else if (name == "hardware") a.hardware = parseBool(value, arg);
        else if (name == "stencil") a.stencil = parseBool(value, arg);
        else if (name == "vsync") a.vsync = parseBool(value, arg);
        else if (name == "type") {
            std::string t = rt::toLower(value);
            if (t != "opengl" && t != "") bad(arg);  // only GL is drawn here
            a.type = t;
        } else {
            // An unknown attribute is dropped here and does not reach the unhandled list.
            PX_TRACE("ignoring unknown window attribute in \"" + arg + "\"");
        }
    }
    return result;
}

} // namespace platform
