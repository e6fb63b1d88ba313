#pragma once
// A parameter of a screen effect's shader as the program would get it;
// none while never written.
#include "platform/display/Shader.h"
#include "runtime/Reflect.h"

#include <optional>
#include <vector>

namespace effecttest {

using Values = std::optional<std::vector<double>>;

inline Values valuesOf(const rt::Dynamic& effect, const char* name) {
    auto* shader = dynamic_cast<platform::Shader*>(rt::getField(effect, "shader").asObject());
    platform::ShaderParameterBase* p = shader ? shader->parameter(name) : nullptr;
    std::vector<double> out;
    if (!p || !p->appendValues(out)) return std::nullopt;
    return out;
}

inline Values one(double v) { return std::vector<double>{v}; }

} // namespace effecttest
