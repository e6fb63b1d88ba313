// Test videos for the video bitmap and the cut-scene player: colour bars
// drawn here, encoded by Debian's ffmpeg (started with an argument vector,
// never a shell) into MP4 with a silent audio track, and a file of random
// bytes under an .mp4 name. Nothing in the game plays them by name.
#include "Families.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace content {

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kSampleRate = 44100;

void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start ffmpeg: run scripts/deps.sh (ffmpeg)");
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("ffmpeg failed making " + args.back());
}

// Colour bars of `width` × `height`, RGB bytes: eight bars left to right,
// in reverse order over the bottom quarter, so a picture turned over or a
// row that slips shows.
void barsVideo(const fs::path& folder, const std::string& name, int width, int height, int seconds = 2) {
    const fs::path frames = folder / (name + ".rgb"), silence = folder / (name + ".pcm");
    std::vector<uint8_t> picture(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int bar = x * 8 / width;
            if (y >= height * 3 / 4) bar = 7 - bar;
            const uint32_t rgb = kTestVideoBars[bar];
            uint8_t* p = &picture[(size_t(y) * size_t(width) + size_t(x)) * 3];
            p[0] = uint8_t(rgb >> 16);
            p[1] = uint8_t(rgb >> 8);
            p[2] = uint8_t(rgb);
        }
    std::vector<uint8_t> all;
    all.reserve(picture.size() * kFramesPerSecond * size_t(seconds));
    for (int f = 0; f < kFramesPerSecond * seconds; ++f) all.insert(all.end(), picture.begin(), picture.end());
    writeBytes(frames, all);
    writeBytes(silence, std::vector<uint8_t>(size_t(kSampleRate) * size_t(seconds) * 2 * 2, 0));
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    try {
        run({"ffmpeg", "-nostdin", "-v", "error", "-y",
             "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-r", std::to_string(kFramesPerSecond),
             "-i", frames.string(),
             "-f", "s16le", "-ar", std::to_string(kSampleRate), "-ac", "2", "-i", silence.string(),
             "-c:v", "libx264", "-preset", "veryfast", "-crf", "10", "-pix_fmt", "yuv420p",
             "-c:a", "aac", "-b:a", "32k", "-shortest", "-fflags", "+bitexact",
             "-flags:v", "+bitexact", "-flags:a", "+bitexact", "-movflags", "+faststart",
             (folder / (name + ".mp4")).string()});
    } catch (...) {
        fs::remove(frames);
        fs::remove(silence);
        throw;
    }
    fs::remove(frames);
    fs::remove(silence);
}

} // namespace

int writeTestVideos(const std::string& folder) {
    try {
        fs::create_directories(folder);
        barsVideo(folder, "bars", 320, 180);
        barsVideo(folder, "bars100x50", 100, 50);
        // Long enough for a test that changes the game's volume several
        // times while it plays, however busy the machine is.
        barsVideo(folder, "bars6s", 320, 180, 6);
        // Not a video at all: a fixed sequence from a small generator.
        std::vector<uint8_t> noise(16384);
        uint32_t state = 0x2545F491u;
        for (uint8_t& b : noise) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            b = uint8_t(state);
        }
        writeBytes(fs::path(folder) / "random.mp4", noise);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: test videos: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace content
