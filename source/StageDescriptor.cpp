/*
 * Makes stage records either complete with default values, through the default constructor, or
 * from a stage file's fields, through fromJson, with the registration at the end naming the fields
 * for reflection.
 */
#include "source/StageDescriptor.h"

StageDescriptor::StageDescriptor()
    : directory(""), defaultZoom(0.9), boyfriend{770, 100}, girlfriend{400, 130}, opponent{100, 100},
      camera_boyfriend(std::vector<double>{0, 0}), camera_opponent(std::vector<double>{0, 0}),
      camera_girlfriend(std::vector<double>{0, 0}), camera_speed(1) {}

rt::Ref<StageDescriptor> StageDescriptor::fromJson(const rt::Anon& fields) {
    // EmptyInit skips the defaults above, so an optional the file lacks stays without a value and
    // can be told from one given as 0 or "".
    auto stage = rt::make<StageDescriptor>(rt::EmptyInit{});
    rt::setFields(stage.get(), fields);
    return stage;
}

PX_REGISTER(StageDescriptor, "StageDescriptor") {
    r.field("directory", &StageDescriptor::directory);
    r.field("defaultZoom", &StageDescriptor::defaultZoom);
    r.field("isPixelStage", &StageDescriptor::isPixelStage);
    r.field("boyfriend", &StageDescriptor::boyfriend);
    r.field("girlfriend", &StageDescriptor::girlfriend);
    r.field("opponent", &StageDescriptor::opponent);
    r.field("hide_girlfriend", &StageDescriptor::hide_girlfriend);
    r.field("camera_boyfriend", &StageDescriptor::camera_boyfriend);
    r.field("camera_opponent", &StageDescriptor::camera_opponent);
    r.field("camera_girlfriend", &StageDescriptor::camera_girlfriend);
    r.field("camera_speed", &StageDescriptor::camera_speed);
}
