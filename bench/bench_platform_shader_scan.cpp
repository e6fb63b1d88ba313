// Finding a shader's parameters in its source. A mod shader may declare tens
// of thousands of uniforms; the scan must stay linear in the source, so each
// size is compared with the baseline of the same size:
//
//   BM_FindKeywords: the baseline, std::string_view::find of "uniform" on
//                    every line of the same source (no parsing, no lists).
//   BM_ScanUniforms: Shader::parameters() of a fresh shader; the ratio to
//                    the baseline must not grow with the count. Each
//                    round's text differs in a trailing comment, since
//                    shaders of one text share their scan; the round
//                    number runs on across repetitions and sizes, so no
//                    repetition finds the scan of an earlier one.
#include "platform/display/Shader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace {

std::string fragmentWithUniforms(int64_t count) {
    std::string src;
    for (int64_t i = 0; i < count; ++i) src += "uniform float tamblo_u" + std::to_string(i) + ";\n";
    src += "void main() { gl_FragColor = vec4(1.0); }\n";
    return src;
}

void BM_FindKeywords(benchmark::State& state) {
    const std::string src = fragmentWithUniforms(state.range(0));
    for (auto _ : state) {
        size_t found = 0;
        std::string_view rest(src);
        while (!rest.empty()) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            found += rest.substr(0, end).find("uniform") != std::string_view::npos;
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindKeywords)->RangeMultiplier(8)->Range(1000, 64000)->Complexity(benchmark::oN);

void BM_ScanUniforms(benchmark::State& state) {
    const std::string src = fragmentWithUniforms(state.range(0));
    static int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string text = src + "// " + std::to_string(round++) + "\n";
        state.ResumeTiming();
        auto shader = rt::make<platform::Shader>(std::move(text));
        benchmark::DoNotOptimize(shader->parameters().size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScanUniforms)->RangeMultiplier(8)->Range(1000, 64000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

} // namespace
