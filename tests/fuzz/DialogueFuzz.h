#pragma once
// The dialogue fuzz targets' game folder: a small atlas standing for the
// speech bubble and the portraits, and a default portrait file naming it,
// written once into the fuzz folder (never the build's content).
#include "ChartFuzz.h"

#include "pixie/PxG.h"
#include "platform/assets/PngEncoder.h"

#include <string>
#include <vector>

namespace dialoguefuzz {

inline void writeText(const std::string& file, const std::string& text) {
    chartfuzz::writeInput(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// `names`: frame names, one 8 × 8 cell each, in an atlas <key>.png/.xml.
inline void writeAtlas(const std::string& key, const std::vector<std::string>& names) {
    const int w = 8 * int(names.size());
    std::vector<uint32_t> pixels(size_t(w) * 8, 0xFF3366AA);
    const std::vector<uint8_t> png = platform::png::encode(w, 8, pixels.data());
    chartfuzz::writeInput(key + ".png", png.data(), png.size());
    std::string xml = "<TextureAtlas imagePath=\"x.png\">";
    for (size_t i = 0; i < names.size(); ++i)
        xml += "<SubTexture name=\"" + names[i] + "\" x=\"" + std::to_string(i * 8) +
               "\" y=\"0\" width=\"8\" height=\"8\"/>";
    writeText(key + ".xml", xml + "</TextureAtlas>");
}

inline void prepareOnce() {
    static const bool ready = [] {
        PxG::staticInit();
        PxG::width = 1280;
        PxG::height = 720;
        writeAtlas("mods/images/speech_bubble",
                   {"speech bubble normal0000", "Speech Bubble Normal Open0000", "Speech Bubble Normal Open0001",
                    "AHH speech bubble0000", "speech bubble loud open0000", "speech bubble middle0000",
                    "Speech Bubble Middle Open0000", "AHH Speech Bubble middle0000",
                    "speech bubble Middle loud open0000"});
        writeAtlas("mods/images/dialogue/fuzz", {"talk0000", "talk0001", "idle0000"});
        writeText("assets/images/dialogue/bf.json",
                  R"({"image": "fuzz", "dialogue_pos": "left", "scale": 1, "animations": [)"
                  R"({"anim": "talk", "loop_name": "talk", "loop_offsets": [1, 2], "idle_name": "idle"}]})");
        return true;
    }();
    (void)ready;
}

} // namespace dialoguefuzz
