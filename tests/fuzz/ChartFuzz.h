#pragma once
// The chart and stage readers take their text from files, so their fuzz
// targets write each input into a game folder of their own in the
// temporary directory (never the build's content) and read it the way the
// game does. Any error must name the file it came from.
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
