#pragma once
// trace: "file:line: message" on standard output, written in one call per
// line so lines from several threads never interleave.
#include <string_view>

namespace rt {

void trace(std::string_view file, int line, std::string_view message);

// Tests capture trace output; null restores standard output.
using TraceSink = void (*)(std::string_view line);
void setTraceSink(TraceSink sink);
TraceSink traceSink();

} // namespace rt

#define PX_TRACE(msg) ::rt::trace(__FILE__, __LINE__, (msg))
