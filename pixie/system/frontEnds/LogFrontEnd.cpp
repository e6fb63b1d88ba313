/*
 * Reroutes the runtime's trace output into the log while redirectTraces is on. The sink is a plain
 * function, so it finds its front end through a file-wide pointer, which the setter and the
 * destructor keep up to date.
 */
#include "pixie/system/frontEnds/LogFrontEnd.h"

#include "pixie/system/debug/log/LogStyle.h"

namespace {
// Not an owner. There is one target at a time: the last front end to turn redirection on.
LogFrontEnd* g_redirectTarget = nullptr;

void redirectedTrace(std::string_view line) {
    if (g_redirectTarget) g_redirectTarget->processTraceData(rt::Dynamic(line), rt::Dynamic());
}
} // namespace

LogFrontEnd::LogFrontEnd() {
    // Whatever receives traces now (standard output unless a test captures
    // them) is restored when redirection ends.
    _standardTraceFunction = rt::traceSink();
}

LogFrontEnd::~LogFrontEnd() {
    // A front end that is not the target leaves the current redirection untouched.
    if (g_redirectTarget == this) {
        g_redirectTarget = nullptr;
        rt::setTraceSink(_standardTraceFunction);
    }
}

bool LogFrontEnd::set_redirectTraces(bool redirect) {
    if (redirect) {
        // Set before the sink, so the first redirected line already finds its target.
        g_redirectTarget = this;
        rt::setTraceSink(&redirectedTrace);
    } else {
        if (g_redirectTarget == this) g_redirectTarget = nullptr;
        rt::setTraceSink(_standardTraceFunction);
    }
    redirectTraces = redirect;
    return redirect;
}

void LogFrontEnd::processTraceData(rt::Dynamic data, rt::Dynamic info) {
    auto params = rt::make<rt::Array>();
    params->items.push_back(data);
    // Data "x" with customParams [1, 2] becomes ["x", 1, 2]; redirected traces pass null info, so
    // their array holds the line alone.
    rt::Dynamic extra = info.isNull() ? rt::Dynamic() : rt::getField(info, "customParams");
    if (auto* list = extra.asArray())
        for (const auto& p : list->items) params->items.push_back(p);
    advanced(rt::Dynamic(params), nullptr, false);
}


PX_REGISTER(LogFrontEnd, "pixie.system.frontEnds.LogFrontEnd") {
    r.property("redirectTraces", &LogFrontEnd::redirectTraces, nullptr, &LogFrontEnd::set_redirectTraces);
    r.method("add", &LogFrontEnd::add);
    r.method("warn", &LogFrontEnd::warn);
    r.method("error", &LogFrontEnd::error);
    r.method("notice", &LogFrontEnd::notice);
    r.method("advanced", &LogFrontEnd::advanced, {rt::Dynamic(), rt::Dynamic(false)});
    r.method("clear", &LogFrontEnd::clear);
    r.method("processTraceData", &LogFrontEnd::processTraceData, {rt::Dynamic()});
}
