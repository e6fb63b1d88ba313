// The reader of Sparrow XML atlases (every character, note and menu of the game).
#include "AtlasFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return atlasfuzz::run(data, size, [](const rt::Dynamic& image, const std::string& text) {
        return PxAtlasFrames::fromSparrow(image, text);
    });
}
