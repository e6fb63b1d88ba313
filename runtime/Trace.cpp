/*
 * Builds one line of text per call and hands it to the installed sink or, without one, to standard
 * output. The sink is a single atomic pointer, so it can be swapped while other threads trace.
 */
#include "runtime/Trace.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace rt {

namespace {
std::atomic<TraceSink> g_sink{nullptr};

std::string_view baseName(std::string_view file) {
    auto slash = file.find_last_of("/\\");
    return slash == std::string_view::npos ? file : file.substr(slash + 1);
}
} // namespace

void trace(std::string_view file, int line, std::string_view message) {
    std::string text;
    text.reserve(file.size() + message.size() + 16);
    text.append(baseName(file)).append(":").append(std::to_string(line)).append(": ").append(message);
    // The sink gets the line without a newline; only the standard output path adds one.
    if (TraceSink sink = g_sink.load()) {
        sink(text);
        return;
    }
    text.push_back('\n');
    // One write per line: std::fwrite may split a long line across calls.
    std::fflush(stdout);
    const char* p = text.data();
    size_t left = text.size();
    // write may take part of the line, so the rest is sent again; an error or a zero result drops
    // what is left.
    while (left > 0) {
        ssize_t n = ::write(STDOUT_FILENO, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void setTraceSink(TraceSink sink) { g_sink.store(sink); }
TraceSink traceSink() { return g_sink.load(); }

} // namespace rt
