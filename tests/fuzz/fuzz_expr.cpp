// The debugger console's expression engine runs whatever is typed: any
// text must parse and run to a value or to one of the engine's own errors,
// never a crash, a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/expr/Interp.h"
#include "platform/expr/Parser.h"
#include "platform/expr/ScriptError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto parser = rt::make<platform::expr::Parser>();
  parser->allowJSON = true;
  parser->allowTypes = true;
  auto interp = rt::make<platform::expr::Interp>();
  try {
    rt::Ref<platform::expr::Expr> e = parser->parseString(text);
    rt::Dynamic value = interp->expr(e);
    // What "+" would make of the result, the way a console shows it.
    (void)platform::expr::textOf(value);
  } catch (const platform::expr::ScriptError&) {
  }
  // Rings the commands tied (o.self = o) are let go, so leaks stay findings.
  interp->dispose();
  return 0;
}
