// The reader of LibGDX text atlases.
#include "AtlasFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return atlasfuzz::run(data, size, [](const rt::Dynamic& image, const std::string& text) {
        return PxAtlasFrames::fromLibGdx(image, text);
    });
}
