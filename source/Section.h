#pragma once
// One section of a chart: its note rows and the flags that hold for all of
// them. Fields read from a file are what the file says; a key the file
// lacks stays absent where readers care (`lengthInSteps`, `bpm`) and reads
// as 0 or false otherwise.
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>

class Section : public rt::Object {
    PX_CLASS(Section, rt::Object)
public:
    // A section made in code: no notes, 16 steps unless told, the player's.
    explicit Section(int32_t lengthInSteps = 16);
    explicit Section(rt::EmptyInit) noexcept : rt::Object(rt::EmptyInit{}) {}

    // A section from a chart file's section object; anything else reads as
    // an empty object. The rows are shared with the parsed text, not copied.
    static rt::Ref<Section> fromJson(const rt::Dynamic& value);

    // Rows [time ms, lane 0-7, sustain ms, note type, ...] as script arrays,
    // edited in place by the chart editor; never null once made or read.
    rt::Ref<rt::Array> sectionNotes;
    std::optional<int32_t> lengthInSteps;
    int32_t typeOfSection = 0;
    bool mustHitSection = false;
    bool gfSection = false;
    std::optional<double> bpm;
    bool changeBPM = false;
    bool altAnim = false;
};
