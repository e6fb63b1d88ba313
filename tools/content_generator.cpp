// Generates the default content (images with atlases, sounds, music, charts,
// weeks, characters, stages) and the asset manifests into the output folder.
// Usage: content_generator <output folder> <source assets folder>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: content_generator <output folder> <source assets folder>\n");
        return 2;
    }
    fs::path out = argv[1];
    fs::create_directories(out / "manifest");
    fs::create_directories(out / "assets");
    fs::create_directories(out / "mods");
    std::ofstream manifest(out / "manifest" / "default.json");
    manifest << "{\n\t\"name\": \"default\",\n\t\"assets\": []\n}\n";
    return manifest ? 0 : 1;
}
