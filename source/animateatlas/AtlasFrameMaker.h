#pragma once
// Bakes an animation-tool atlas folder ("images/<key>/": Animation.json,
// spritemap.json, spritemap.png) into an ordinary frame collection: the
// main timeline is stepped through every frame of each label and each frame
// drawn into a bitmap of its own, named label + index ("idle0", "idle1",
// ...), so sprites play it like any other atlas.
//
// A folder that cannot be baked (a "spritemap1.json" beside the files,
// either JSON file missing or broken, no sprite-map image, or content past
// the library's limits) is traced and gives null. Drawing is on the CPU, so
// the frames are the same with or without a GPU.
#include "runtime/Reflect.h"

#include <string>
#include <vector>

class PxFrame;
class PxFramesCollection;
class SpriteMovieClip;

class AtlasFrameMaker : public rt::Object {
    PX_CLASS(AtlasFrameMaker, rt::Object)
public:
    static constexpr const char* kUnsupportedMessage = "Only Spritemaps made with Adobe Animate 2018 are supported";

    // labels null: every label of the main timeline, in frame order.
    static rt::Ref<PxFramesCollection> construct(const std::string& key, const rt::Ref<rt::Array>& labels = nullptr,
                                                 bool noAntialiasing = false);
    // The frames of one label; none when the timeline has no such label.
    static std::vector<rt::Ref<PxFrame>> getFramesArray(SpriteMovieClip* clip, const std::string& label);

private:
    AtlasFrameMaker() = default;
};
