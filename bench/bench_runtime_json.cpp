// JSON to and from dynamic values on a chart-sized document (charts are the
// largest JSON the game reads while the player waits), and the regex and
// code-point helpers on short game-sized texts, each beside its baseline.
#include "runtime/Json.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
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

// A baseline for the one above: the JSON library's own full-precision
// document parse of the same text, shown for where the time goes. The goal
// is against the library's default parse below: reading into dynamic values
// takes at most 1.5 times BM_JsonParseChartLibraryDefault.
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

// The goal's baseline: the library's default parse, which converts numbers
// faster and less exactly (what a reader that accepts its rounding would
// pay). BM_JsonParseChart stays within 1.5 times this.
void BM_JsonParseChartLibraryDefault(benchmark::State& state) {
    const std::string text = chartText();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.HasParseError());
        benchmark::DoNotOptimize(doc.MemberCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParseChartLibraryDefault);

void BM_JsonStringifyChartTabs(benchmark::State& state) {
    const rt::Dynamic chart = rt::Json::parse(chartText());
    for (auto _ : state) benchmark::DoNotOptimize(rt::Json::stringify(chart, "\t"));
}
BENCHMARK(BM_JsonStringifyChartTabs);

const char* const kSongName = "Some Song (Remix) - Hard!";
const char* const kSongNamePattern = "[^a-z0-9\\-]";

void BM_RegexReplaceGlobal(benchmark::State& state) {
    rt::Regex re(kSongNamePattern, "gi");
    const std::string name = kSongName;
    for (auto _ : state) benchmark::DoNotOptimize(re.replace(name, "-"));
}
BENCHMARK(BM_RegexReplaceGlobal);

// The baseline for the one above: the regex library's own global
// substitution, compiled once, into a buffer made once.
void BM_RegexReplaceGlobalLibrary(benchmark::State& state) {
    int err = 0;
    PCRE2_SIZE errOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kSongNamePattern), PCRE2_ZERO_TERMINATED,
                                     PCRE2_CASELESS, &err, &errOffset, nullptr);
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const std::string name = kSongName;
    PCRE2_UCHAR out[128];
    auto substitute = [&] {
        PCRE2_SIZE outLength = sizeof out;
        int rc = pcre2_substitute(code, reinterpret_cast<PCRE2_SPTR>(name.data()), name.size(), 0,
                                  PCRE2_SUBSTITUTE_GLOBAL, data, nullptr, reinterpret_cast<PCRE2_SPTR>("-"), 1, out,
                                  &outLength);
        benchmark::DoNotOptimize(out);
        return rc;
    };
    if (substitute() < 0) {
        state.SkipWithError("substitution failed");
    } else {
        for (auto _ : state) benchmark::DoNotOptimize(substitute());
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
}
BENCHMARK(BM_RegexReplaceGlobalLibrary);

const std::string kTypewriterText =
    "Typewriter text with an accent: caf\xC3\xA9, and a note \xF0\x9F\x8E\xB5 at the end.";

void BM_Utf8Length(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(rt::utf8Length(kTypewriterText));
}
BENCHMARK(BM_Utf8Length);

// The baseline for the one above: counting the bytes that are not
// continuation bytes, which trusts the text to be well formed.
void BM_Utf8LengthUncheckedCount(benchmark::State& state) {
    const std::string& text = kTypewriterText;
    auto startsCodePoint = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
    for (auto _ : state) benchmark::DoNotOptimize(std::count_if(text.begin(), text.end(), startsCodePoint));
}
BENCHMARK(BM_Utf8LengthUncheckedCount);

} // namespace
