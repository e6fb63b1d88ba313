// JSON to and from dynamic values on a chart-sized document (charts are the
// largest JSON the game reads while the player waits), and the regex and
// code-point helpers on short game-sized texts.
#include "runtime/Json.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

namespace {

// About 64 sections of 32 notes each, in the shape of a song chart.
std::string chartText() {
    std::string s = R"({"song":{"song":"Bench","bpm":150.5,"needsVoices":true,"speed":2.4,"notes":[)";
    for (int sec = 0; sec < 64; ++sec) {
        if (sec) s += ',';
        s += R"({"lengthInSteps":16,"mustHitSection":)";
        s += sec % 2 ? "true" : "false";
        s += R"(,"sectionNotes":[)";
        for (int n = 0; n < 32; ++n) {
            if (n) s += ',';
            double t = sec * 1600.0 + n * 50.25;
            s += '[' + std::to_string(t) + ',' + std::to_string(n % 8) + ',' + (n % 5 ? "0" : "150.5") + ']';
        }
        s += "]}";
    }
    s += R"(],"player1":"bf","player2":"dad"}})";
    return s;
}

void BM_JsonParseChart(benchmark::State& state) {
    const std::string text = chartText();
    for (auto _ : state) benchmark::DoNotOptimize(rt::Json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseChart);

// The baseline for the one above: the JSON library's own full-precision
// document parse of the same text. Reading into dynamic values should stay
// within twice its time.
void BM_JsonParseChartLibraryDocument(benchmark::State& state) {
    const std::string text = chartText();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(doc.HasParseError());
        benchmark::DoNotOptimize(doc.MemberCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseChartLibraryDocument);

void BM_JsonStringifyChartTabs(benchmark::State& state) {
    const rt::Dynamic chart = rt::Json::parse(chartText());
    for (auto _ : state) benchmark::DoNotOptimize(rt::Json::stringify(chart, "\t"));
}
BENCHMARK(BM_JsonStringifyChartTabs);

void BM_RegexReplaceGlobal(benchmark::State& state) {
    rt::Regex re("[^a-z0-9\\-]", "gi");
    const std::string name = "Some Song (Remix) - Hard!";
    for (auto _ : state) benchmark::DoNotOptimize(re.replace(name, "-"));
}
BENCHMARK(BM_RegexReplaceGlobal);

void BM_Utf8Length(benchmark::State& state) {
    const std::string text = "Typewriter text with an accent: caf\xC3\xA9, and a note \xF0\x9F\x8E\xB5 at the end.";
    for (auto _ : state) benchmark::DoNotOptimize(rt::utf8Length(text));
}
BENCHMARK(BM_Utf8Length);

} // namespace
