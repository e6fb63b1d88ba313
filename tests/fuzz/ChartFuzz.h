#pragma once
// The chart and stage readers take their text from files, so their fuzz
// targets write each input into a game folder of their own in the
// temporary directory (never the build's content) and read it the way the
// game does. Any error must name the file it came from.
#include "platform/assets/PngEncoder.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace chartfuzz {

// Made on first use and kept to the end of the process (never destroyed,
// so the exit handler that removes the folder can still read it).
inline const std::filesystem::path& gameFolder() {
    static const std::filesystem::path* dir = [] {
        auto* d = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("tamblo_chart_fuzz_" + std::to_string(::getpid())));
        std::filesystem::create_directories(*d);
        std::filesystem::current_path(*d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::current_path(gameFolder().parent_path(), ec);
            std::filesystem::remove_all(gameFolder(), ec);
        });
        // The readers trace every tempo map; a fuzzer runs millions.
        rt::setTraceSink([](std::string_view) {});
        return d;
    }();
    return *dir;
}

// Writes the input as `file` (relative to the game folder).
inline void writeInput(const std::string& file, const uint8_t* data, size_t size) {
    const std::filesystem::path path = gameFolder() / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

inline void writeText(const std::string& file, const std::string& text) {
    writeInput(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// A small Sparrow atlas <key>.png and <key>.xml: one 8 × 8 frame per name,
// in a row.
inline void writeAtlas(const std::string& key, const std::vector<std::string>& names) {
    const int count = static_cast<int>(names.size());
    std::vector<uint32_t> pixels(size_t(8 * count * 8), 0xFF3366AA);
    const std::vector<uint8_t> png = platform::png::encode(8 * count, 8, pixels.data());
    writeInput(key + ".png", png.data(), png.size());
    const std::string image = key.substr(key.find_last_of('/') + 1) + ".png";
    std::string xml = "<TextureAtlas imagePath=\"" + image + "\">";
    for (int i = 0; i < count; ++i)
        xml += "<SubTexture name=\"" + names[size_t(i)] + "\" x=\"" + std::to_string(i * 8) +
               "\" y=\"0\" width=\"8\" height=\"8\"/>";
    writeText(key + ".xml", xml + "</TextureAtlas>");
}

// Runs a read; an error that does not name `file` stops the run.
template <class Read>
void readNamingErrors(const std::string& file, Read&& read) {
    try {
        read();
    } catch (const rt::Error& e) {
        if (std::string(e.what()).find(file) == std::string::npos) {
            std::fprintf(stderr, "error without the file's name: %s\n", e.what());
            std::abort();
        }
    }
}

} // namespace chartfuzz
