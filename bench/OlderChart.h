#pragma once
// The benchmarks' dense chart, as the chart editor writes it.
#include "runtime/Dynamic.h"
#include "runtime/Json.h"

#include <string>

namespace bench {

// 625 sections of 16 notes at 155 bpm (times with long fractions, as odd
// tempos give), one event row in every eighth section; written the way
// the chart editor writes, with tab indentation.
inline std::string olderChart() {
    const double step = 60.0 / 155 * 1000 / 4;
    auto sections = rt::make<rt::Array>();
    for (int sec = 0; sec < 625; ++sec) {
        auto rows = rt::make<rt::Array>();
        for (int n = 0; n < 16; ++n)
            rows->push(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                rt::Dynamic((sec * 16 + n) * step), rt::Dynamic(n % 8), rt::Dynamic(n % 5 ? 0.0 : 2 * step)}));
        if (sec % 8 == 0)
            rows->push(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                rt::Dynamic(sec * 16 * step), rt::Dynamic(-1), rt::Dynamic(std::string("Hey!")),
                rt::Dynamic(std::string("BF")), rt::Dynamic(std::string("0.6"))}));
        sections->push(rt::newAnon({{"lengthInSteps", rt::Dynamic(16)},
                                    {"typeOfSection", rt::Dynamic(0)},
                                    {"mustHitSection", rt::Dynamic(sec % 2 == 1)},
                                    {"bpm", rt::Dynamic(155)},
                                    {"changeBPM", rt::Dynamic(false)},
                                    {"altAnim", rt::Dynamic(false)},
                                    {"sectionNotes", rt::Dynamic(rows)}}));
    }
    rt::Dynamic song = rt::newAnon({{"song", rt::Dynamic(std::string("Bench Song"))},
                                    {"bpm", rt::Dynamic(155)},
                                    {"needsVoices", rt::Dynamic(true)},
                                    {"speed", rt::Dynamic(2.2)},
                                    {"player1", rt::Dynamic(std::string("bf"))},
                                    {"player2", rt::Dynamic(std::string("dad"))},
                                    {"player3", rt::Dynamic(std::string("gf"))},
                                    {"notes", rt::Dynamic(sections)}});
    return rt::Json::stringify(rt::newAnon({{"song", song}}), "\t");
}

} // namespace bench
