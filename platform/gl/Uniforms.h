#pragma once
// Shader parameter values to GL uniforms: numbers from scripts, so ints
// and bools are converted with care, and arrays upload as many whole
// values as they are given.
#include "platform/gl/Programs.h"

#include <cstdint>
#include <vector>

namespace platform::gl {

// Values of int and bool uniforms come from scripts: NaN and numbers out of
// range must not reach a plain conversion.
int toGlInt(double x);

class UniformWriter {
public:
    // Uploads count numbers at v (null: zeros) to the parameter's uniform.
    void upload(const Program::Param& p, const double* v, uint32_t count);

private:
    static void uploadArray(const Program::Param& p, const float* f, const int* iv, GLsizei n);

    // Scratch kept across draws: no allocation per batch.
    std::vector<float> floats_;
    std::vector<int> ints_;
};

} // namespace platform::gl
