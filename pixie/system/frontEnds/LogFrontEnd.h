#pragma once
// PxG.log: the entry point of the in-game log window. The engine is built
// without its debugger, so every message is accepted and dropped; only the
// trace redirection does something (it silences traces).
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"
#include "runtime/Trace.h"

class LogStyle;

class LogFrontEnd : public rt::Object {
    PX_CLASS(LogFrontEnd, rt::Object)
public:
    LogFrontEnd();
    // A front end that goes while it redirects puts the captured trace
    // output back, so no trace reaches a front end that is gone.
    ~LogFrontEnd() override;

    // Property: true sends every trace into processTraceData (which drops it).
    bool redirectTraces = false;
    // The trace output in use when the front end was made (null: standard
    // output).
    rt::TraceSink _standardTraceFunction = nullptr;

    bool set_redirectTraces(bool redirect);

    void add(rt::Dynamic data) {}
    void warn(rt::Dynamic data) {}
    void error(rt::Dynamic data) {}
    void notice(rt::Dynamic data) {}
    void advanced(rt::Dynamic data, const rt::Ref<LogStyle>& style, bool fireOnce) {}
    void clear() {}
    // The redirected trace: [data, extra parameters...] handed to advanced.
    void processTraceData(rt::Dynamic data, rt::Dynamic info);
};

