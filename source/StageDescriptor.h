#pragma once
// A stage file's record ("stages/<stage>.json"): camera zoom and speed,
// pixel art or not, where the three characters stand, where the camera
// looks at each and which asset library holds the stage.
//
// Made in code it holds the values a stage without a file gets. Read from
// a file it holds only what the file says: `directory`, the three camera
// offsets and `camera_speed` stay absent when the file lacks them (their
// readers apply "", [0, 0] and 1), the rest read as 0, false or empty.
#include "runtime/Reflect.h"

#include <optional>
#include <string>
#include <vector>

class StageDescriptor : public rt::Object {
    PX_CLASS(StageDescriptor, rt::Object)
public:
    StageDescriptor();
    explicit StageDescriptor(rt::EmptyInit) noexcept : rt::Object(rt::EmptyInit{}) {}

    // The record of a stage file's root object (present keys only).
    static rt::Ref<StageDescriptor> fromJson(const rt::Anon& fields);

    std::optional<std::string> directory;
    double defaultZoom = 0;
    bool isPixelStage = false;
    std::vector<double> boyfriend;
    std::vector<double> girlfriend;
    std::vector<double> opponent;
    bool hide_girlfriend = false;
    std::optional<std::vector<double>> camera_boyfriend;
    std::optional<std::vector<double>> camera_opponent;
    std::optional<std::vector<double>> camera_girlfriend;
    std::optional<double> camera_speed;
};
