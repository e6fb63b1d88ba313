// Generates the default content into the output folder: copies the source
// assets folder to <output>/assets, adds the generated content, and writes
// the four asset-library manifests <output>/manifest/<library>.json.
// Usage: content_generator <output folder> <source assets folder>
//
// With --engine-sounds <file.cpp> it instead synthesizes the engine's
// built-in sounds and writes them as embedded resources for the platform
// library; with --engine-images <file.cpp> it draws the engine's generated
// pictures (the transition sheets) the same way.
#include "platform/assets/EngineImages.h"
#include "platform/audio/EngineSounds.h"
#include "platform/audio/OggEncoder.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Libraries other than "default" own the top-level folder of their name.
const char* const kLibraries[] = {"default", "shared", "songs", "videos"};

bool hidden(const fs::path& p) {
    for (const fs::path& part : p)
        if (!part.empty() && part.native()[0] == '.' && part != "." && part != "..") return true;
    return false;
}

// Copies regular files only (no links, which could point anywhere), and
// only when the copy is missing or older, so rebuilds stay cheap.
void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_directory(from, ec)) return;
    for (fs::recursive_directory_iterator it(from, fs::directory_options::none, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path rel = fs::relative(it->path(), from);
        if (hidden(rel) || it->is_symlink()) {
            if (it->is_directory() && !it->is_symlink()) it.disable_recursion_pending();
            continue;
        }
        const fs::path target = to / rel;
        if (it->is_directory()) {
            fs::create_directories(target);
        } else if (it->is_regular_file()) {
            std::error_code tec;
            auto targetTime = fs::last_write_time(target, tec);
            if (tec || targetTime < it->last_write_time())
                fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
        }
    }
    if (ec) throw fs::filesystem_error("copying assets", from, ec);
}

// --- engine sounds ---------------------------------------------------------

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.28318530717958647692;

// A bell-like note: a fundamental with a quieter octave, a 4 ms attack and
// an exponential decay, added into pcm from `at` seconds.
void addNote(std::vector<double>& pcm, double at, double hz, double seconds, double level) {
    const size_t start = size_t(at * kRate), count = size_t(seconds * kRate);
    if (pcm.size() < start + count) pcm.resize(start + count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 5.0 / seconds);
        const double v = std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t);
        pcm[start + i] += level * env * v / 1.3;
    }
}

std::vector<uint8_t> encodeMono(const std::vector<double>& pcm) {
    std::vector<int16_t> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        samples[i] = int16_t(std::lround(std::clamp(pcm[i], -1.0, 1.0) * 32767));
    return platform::ogg::encode(samples.data(), samples.size(), 1, kRate, 0.5f);
}

// The volume tray's beep: one short high note.
std::vector<uint8_t> beep() {
    std::vector<double> pcm;
    addNote(pcm, 0, 1046.5, 0.12, 0.6);
    return encodeMono(pcm);
}

// The splash jingle: three rising notes and a chord.
std::vector<uint8_t> jingle() {
    std::vector<double> pcm;
    const double notes[] = {523.25, 659.25, 783.99};
    for (int i = 0; i < 3; ++i) addNote(pcm, 0.12 * i, notes[i], 0.25, 0.45);
    for (double hz : notes) addNote(pcm, 0.36, hz * 2, 0.6, 0.25);
    return encodeMono(pcm);
}

// The typewriter's click: a very short, bright tick.
std::vector<uint8_t> typeClick() {
    std::vector<double> pcm;
    addNote(pcm, 0, 1975.5, 0.035, 0.5);
    return encodeMono(pcm);
}

void writeArray(std::string& out, const char* var, const std::vector<uint8_t>& bytes) {
    out += "constexpr std::array<uint8_t, " + std::to_string(bytes.size()) + "> " + var + " = {";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i % 24 == 0) out += "\n   ";
        out += " " + std::to_string(bytes[i]) + ",";
    }
    out += "\n};\n";
}

struct Embedded {
    const char* global;   // the registration's variable
    const char* resource; // the resource name constant
    const char* array;    // the byte array's name
    const std::vector<uint8_t>& bytes;
};

// Writes the generated source registering each entry as an embedded resource
// in namespace ns; flag and header name what produced it and what it defines.
int writeSource(const std::string& path, const char* what, const char* flag, const char* header, const char* ns,
                const std::vector<Embedded>& entries) {
    for (const Embedded& e : entries)
        if (e.bytes.empty()) {
            std::fprintf(stderr, "content_generator: cannot encode %s\n", what);
            return 1;
        }
    std::string headers[] = {"platform/assets/Resources.h", header};
    std::sort(std::begin(headers), std::end(headers));
    std::string src = std::string("// Generated by tools/content_generator ") + flag + "; do not edit.\n";
    for (const std::string& h : headers) src += "#include \"" + h + "\"\n";
    src += std::string("\n#include <array>\n#include <cstdint>\n\nnamespace ") + ns + " {\nnamespace {\n";
    for (const Embedded& e : entries) writeArray(src, e.array, e.bytes);
    src += "} // namespace\n\n";
    for (const Embedded& e : entries)
        src += std::string("PX_EMBED_RESOURCE(") + e.global + ", " + e.resource + ", " + e.array + ");\n";
    src += std::string("\n} // namespace ") + ns + "\n";
    if (!platform::files::writeAtomic(path, src.data(), src.size())) {
        std::fprintf(stderr, "content_generator: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

int writeEngineSounds(const std::string& path) {
    const std::vector<uint8_t> b = beep(), j = jingle(), t = typeClick();
    return writeSource(path, "the engine sounds", "--engine-sounds", "platform/audio/EngineSounds.h", "platform::engine_sounds",
                       {{"g_beep", "kBeepResource", "kBeep", b},
                        {"g_jingle", "kJingleResource", "kJingle", j},
                        {"g_typeClick", "kTypeSoundResource", "kTypeClick", t}});
}

// --- engine images ----------------------------------------------------------

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A compressed PNG of w × h pixels from pixel(x, y) -> 0xAARRGGBB.
std::vector<uint8_t> drawPng(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = pixel(x, y);
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = uint8_t(c >> 24);
        }
    std::vector<uint8_t> png;
    if (!stbi_write_png_to_func(&appendBytes, &png, w, h, 4, rgba.data(), w * 4)) png.clear();
    return png;
}

// A sheet of 17 white tiles on transparent: tile 0 empty, tile 16 full, and
// tile k between covering the pixels for which inside(k, dx, dy) holds,
// (dx, dy) being the pixel centre's offset from the tile centre.
std::vector<uint8_t> tileSheet(const std::function<bool(int, double, double)>& inside) {
    namespace ei = platform::engine_images;
    const int size = ei::kTransTileSize, frames = ei::kTransTileFrames;
    return drawPng(size * frames, size, [&](int x, int y) -> uint32_t {
        const int k = x / size;
        if (k == 0) return 0;
        if (k == frames - 1) return 0xFFFFFFFF;
        const double dx = (x % size) + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
        return inside(k, dx, dy) ? 0xFFFFFFFF : 0;
    });
}

int writeEngineImages(const std::string& path) {
    namespace ei = platform::engine_images;
    const double half = ei::kTransTileSize / 2.0, steps = ei::kTransTileFrames - 2;
    // Square k has side 2k; disc and diamond reach the tile's corners at tile 15.
    const std::vector<uint8_t> square =
        tileSheet([](int k, double dx, double dy) { return std::abs(dx) < k && std::abs(dy) < k; });
    const std::vector<uint8_t> circle = tileSheet([&](int k, double dx, double dy) {
        const double r = k * half * std::sqrt(2.0) / steps;
        return dx * dx + dy * dy <= r * r;
    });
    const std::vector<uint8_t> diamond =
        tileSheet([&](int k, double dx, double dy) { return std::abs(dx) + std::abs(dy) <= k * 2 * half / steps; });
    // Grey by x + y: white up to 84, black from 172, a straight ramp between.
    const int g = ei::kDiagonalGradientSize;
    const std::vector<uint8_t> gradient = drawPng(g, g, [](int x, int y) -> uint32_t {
        const double t = std::clamp((172.0 - (x + y)) / (172.0 - 84.0), 0.0, 1.0);
        const uint32_t v = uint32_t(std::lround(t * 255));
        return 0xFF000000u | v << 16 | v << 8 | v;
    });
    return writeSource(path, "the engine images", "--engine-images", "platform/assets/EngineImages.h", "platform::engine_images",
                       {{"g_transSquare", "kTransTileSquareResource", "kSquare", square},
                        {"g_transCircle", "kTransTileCircleResource", "kCircle", circle},
                        {"g_transDiamond", "kTransTileDiamondResource", "kDiamond", diamond},
                        {"g_diagonalGradient", "kDiagonalGradientResource", "kGradient", gradient}});
}

// --- manifests -------------------------------------------------------------

std::map<std::string, platform::Manifest> buildManifests(const fs::path& out) {
    std::map<std::string, platform::Manifest> manifests;
    for (const char* name : kLibraries) manifests[name].name = name;

    // The engine's built-in images live in the executable.
    manifests["default"].assets.push_back(
        {platform::engine_images::kButtonPath, "IMAGE", "", platform::engine_images::kButtonResource});
    manifests["default"].assets.push_back(
        {platform::engine_images::kLogoPath, "IMAGE", "", platform::engine_images::kLogoResource});
    // So are its sounds.
    manifests["default"].assets.push_back(
        {platform::engine_sounds::kBeepPath, "SOUND", "", platform::engine_sounds::kBeepResource});
    manifests["default"].assets.push_back(
        {platform::engine_sounds::kJinglePath, "SOUND", "", platform::engine_sounds::kJingleResource});

    std::vector<std::string> files;
    const fs::path assets = out / "assets";
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assets, ec), end; !ec && it != end; it.increment(ec)) {
        fs::path rel = fs::relative(it->path(), out);
        if (hidden(fs::relative(it->path(), assets))) continue;
        if (it->is_regular_file()) files.push_back(rel.generic_string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        // "assets/<top>/...": the top folder picks the library.
        std::string top = path.substr(7, path.find('/', 7) == std::string::npos ? 0 : path.find('/', 7) - 7);
        std::string library = manifests.count(top) && top != "default" ? top : "default";
        manifests[library].assets.push_back({path, platform::assetTypeForPath(path), path, ""});
    }
    return manifests;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--engine-sounds") return writeEngineSounds(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--engine-images") return writeEngineImages(argv[2]);
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: content_generator <output folder> <source assets folder> [<font file>=<name> ...]\n");
        return 2;
    }
    try {
        const fs::path out = argv[1];
        fs::create_directories(out / "manifest");
        fs::create_directories(out / "assets");
        fs::create_directories(out / "mods");
        copyTree(argv[2], out / "assets");
        // Generated content goes into out/assets here, before the manifests
        // list what is there.
        // The game's fonts: faces of the Debian font packages under the file
        // names the game asks for.
        for (int i = 3; i < argc; ++i) {
            const std::string pair = argv[i];
            const size_t eq = pair.rfind('=');
            const std::string name = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
            if (name.empty() || !platform::isContainedRelativePath(name) || name.find('/') != std::string::npos) {
                std::fprintf(stderr, "content_generator: bad font argument %s\n", pair.c_str());
                return 2;
            }
            fs::create_directories(out / "assets" / "fonts");
            fs::copy_file(pair.substr(0, eq), out / "assets" / "fonts" / name, fs::copy_options::overwrite_existing);
        }

        for (const auto& [name, manifest] : buildManifests(out)) {
            std::string path = (out / "manifest" / (name + ".json")).string();
            if (!platform::files::writeAtomic(path, manifest.toJson())) {
                std::fprintf(stderr, "content_generator: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
