/*
 * Swaps the trace sink for one that copies lines into a static list, and puts the former sink back
 * on destruction. The list is shared by all captures and emptied by each new one, so nested
 * captures must end in reverse order.
 */
#pragma once
// Collects the trace lines written while one is alive (tests only).
#include "runtime/Trace.h"

#include <string>
#include <string_view>
#include <vector>

namespace rt::testing {

class TraceCapture {
public:
    TraceCapture() : previous_(rt::traceSink()) {
        lines().clear();
        rt::setTraceSink(&collect);
    }
    ~TraceCapture() { rt::setTraceSink(previous_); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    static std::vector<std::string>& lines() {
        static std::vector<std::string> captured;
        return captured;
    }

private:
    static void collect(std::string_view line) { lines().emplace_back(line); }
    rt::TraceSink previous_;
};

} // namespace rt::testing
