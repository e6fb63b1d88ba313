/*
 * Turns a parameter's doubles into the float and int arrays GL takes and sends them with the
 * glUniform call its type selects. Both forms are filled for either kind of type, and uploadArray
 * reads the one it needs. A single value goes through stack arrays, several through the writer's
 * kept vectors. The glUniform calls write to the program in use, so the parameter's program must
 * be bound first.
 */
#include "platform/gl/Uniforms.h"

#include <algorithm>

namespace platform::gl {

int toGlInt(double x) {
    // NaN alone differs from itself, and casting it to int is undefined.
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    // Written as a difference because 2147483648 is no int literal.
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(x);
}

void UniformWriter::upload(const Program::Param& p, const double* v, uint32_t count) {
    float f[16] = {};
    int iv[4] = {};
    const int comps = p.comps;
    // Arrays of uniforms: upload as many whole values as given.
    const uint32_t elems = std::max<uint32_t>(1, count / static_cast<uint32_t>(comps));
    if (elems > 1) {
        std::vector<float>& fa = floats_;
        std::vector<int>& ia = ints_;
        fa.assign(static_cast<size_t>(elems) * comps, 0.0f);
        ia.assign(fa.size(), 0);
        for (size_t k = 0; k < fa.size() && k < count; ++k) {
            fa[k] = static_cast<float>(v[k]);
            ia[k] = toGlInt(v[k]);
        }
        uploadArray(p, fa.data(), ia.data(), static_cast<GLsizei>(elems));
        return;
    }
    for (int k = 0; k < comps && k < 16; ++k) {
        const double x = (v && static_cast<uint32_t>(k) < count) ? v[k] : 0.0;
        f[k] = static_cast<float>(x);
        if (k < 4) iv[k] = toGlInt(x);
    }
    uploadArray(p, f, iv, 1);
}

void UniformWriter::uploadArray(const Program::Param& p, const float* f, const int* iv, GLsizei n) {
    switch (p.type) {
    case ShaderParameterType::BOOL: case ShaderParameterType::INT: glUniform1iv(p.loc, n, iv); break;
    case ShaderParameterType::BOOL2: case ShaderParameterType::INT2: glUniform2iv(p.loc, n, iv); break;
    case ShaderParameterType::BOOL3: case ShaderParameterType::INT3: glUniform3iv(p.loc, n, iv); break;
    case ShaderParameterType::BOOL4: case ShaderParameterType::INT4: glUniform4iv(p.loc, n, iv); break;
    case ShaderParameterType::FLOAT: glUniform1fv(p.loc, n, f); break;
    case ShaderParameterType::FLOAT2: glUniform2fv(p.loc, n, f); break;
    case ShaderParameterType::FLOAT3: glUniform3fv(p.loc, n, f); break;
    case ShaderParameterType::FLOAT4: glUniform4fv(p.loc, n, f); break;
    case ShaderParameterType::MATRIX2X2: glUniformMatrix2fv(p.loc, n, GL_FALSE, f); break;
    case ShaderParameterType::MATRIX3X3: glUniformMatrix3fv(p.loc, n, GL_FALSE, f); break;
    case ShaderParameterType::MATRIX4X4: glUniformMatrix4fv(p.loc, n, GL_FALSE, f); break;
    }
}

} // namespace platform::gl
