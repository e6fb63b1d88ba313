// Character files come from mods: whatever the file holds, the character is
// built (from the default file when this one is unusable) and plays, dances
// and updates without a crash, and never throws.
#include "ChartFuzz.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "platform/assets/PngEncoder.h"
#include "source/Character.h"

#include <vector>

namespace {

void writeText(const std::string& file, const std::string& text) {
    chartfuzz::writeInput(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The default character and a small atlas both files may name.
void prepareOnce() {
    static const bool ready = [] {
        PxG::staticInit();
        std::vector<uint32_t> pixels(8 * 4 * 8, 0xFF3366AA);
        const std::vector<uint8_t> png = platform::png::encode(8 * 4, 8, pixels.data());
        chartfuzz::writeInput("mods/images/fuzz.png", png.data(), png.size());
        std::string xml = "<TextureAtlas imagePath=\"fuzz.png\">";
        const char* names[] = {"idle0000", "idle0001", "sing0000", "sing0001"};
        for (int i = 0; i < 4; ++i)
            xml += std::string("<SubTexture name=\"") + names[i] + "\" x=\"" + std::to_string(i * 8) +
                   "\" y=\"0\" width=\"8\" height=\"8\"/>";
        writeText("mods/images/fuzz.xml", xml + "</TextureAtlas>");
        writeText("assets/characters/bf.json",
                  R"({"image": "fuzz", "animations": [{"anim": "idle", "name": "idle", "fps": 24, "loop": false}]})");
        return true;
    }();
    (void)ready;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepareOnce();
    chartfuzz::writeInput("mods/characters/fuzz.json", data, size);
    chartfuzz::readNamingErrors("characters/fuzz.json", [] {
        auto c = rt::make<Character>(0, 0, "fuzz");
        for (const auto& entry : c->animationsArray) c->playAnim(entry->anim, true);
        c->playAnim("singLEFT");
        c->dance();
        c->update(0.5);
        c->recalculateDanceIdle();
        c->idleSuffix = "-alt";
        c->recalculateDanceIdle();
        c->dance();
        c->update(0.5);
        c->destroy();
    });
    return 0;
}
