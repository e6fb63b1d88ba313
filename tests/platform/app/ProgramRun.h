#pragma once
// Runs the built game as the program tests do: on the test clock, from a
// script of keys and pictures by frame number (TAMBLO_TEST_SCRIPT), in a game
// folder of the test's own. Nothing waits on the wall clock: the same script
// gives the same pictures on any machine at any load.
//
// A walk is one row of a table: a name, what the game folder holds besides
// the build's program and content, the keys by frame, and the pictures to
// take with the state the game must show at each and the checks on it. Each
// picture is kept as test-artefacts/<walk>-<picture>.frame<N>.png, and a
// failed check names its frame and that file.
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace program {

namespace fs = std::filesystem;
using Picture = platform::BitmapData;

struct Result {
    int exitCode = -1000;
    std::string output;  // standard output and error together
};

struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of standard output and error together
};

// Starts argv with the current environment changed by env (an empty value
// removes the variable). With ownGroup the child leads a process group of
// its own and takes SIGINT as a terminal's child does.
inline Child start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                   bool ownGroup = false) {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string key = entry.substr(0, entry.find('='));
        if (!env.count(key)) envStrings.push_back(entry);
    }
    for (const auto& [k, v] : env)
        if (!v.empty()) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (auto& s : argCopy) args.push_back(s.data());
    args.push_back(nullptr);

    Child child;
    int fds[2];
    if (pipe(fds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (ownGroup) {
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
    }
    int rc = posix_spawnp(&child.pid, args[0], &actions, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        child.pid = -1;
        return child;
    }
    child.output = fds[0];
    return child;
}

// Collects the rest of the child's output and waits for it; the exit code,
// or -1000 - signal when a signal ended it.
inline int finish(Child& child, std::string& output) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.output, buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    close(child.output);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
}

inline Result run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {}) {
    Result result;
    Child child = start(argv, env);
    if (child.pid < 0) return result;
    result.exitCode = finish(child, result.output);
    return result;
}

// The picture a shot left, or null when there is none.
inline rt::Ref<Picture> readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return Picture::fromBytes(bytes.data(), bytes.size());
}

// Pixels of the picture inside the box whose red, green and blue `wanted`
// accepts.
template <typename Wanted>
int count(const Picture& picture, int left, int top, int width, int height, Wanted wanted) {
    int n = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            const uint32_t p = picture.getPixel32(x, y);
            n += wanted(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
        }
    return n;
}

// Lit pixels of the picture inside the box.
inline int lit(const Picture& picture, int left, int top, int width, int height) {
    return count(picture, left, top, width, height, [](int r, int g, int b) { return (r | g | b) != 0; });
}

// Whether a colour is within `within` of rgb on each channel.
inline auto near(uint32_t rgb, int within = 30) {
    return [rgb, within](int r, int g, int b) {
        return std::abs(r - int(rgb >> 16)) < within && std::abs(g - int((rgb >> 8) & 0xFF)) < within &&
               std::abs(b - int(rgb & 0xFF)) < within;
    };
}

// Whether the pixel at (x, y) is within 48 of `rgb` on each channel.
inline bool pixelNear(const Picture& picture, int x, int y, uint32_t rgb) {
    const uint32_t p = picture.getPixel32(x, y);
    for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 48) return false;
    return true;
}

// The game folder of one run: links to the build's program, assets and
// manifests, and a mods folder of its own.
struct GameFolder {
    fs::path game;   // where the game runs
    fs::path data;   // its per-user data folder
    std::map<std::string, std::string> env;  // more of the game's environment

    // The main save as a run that answered the flashing-lights warning
    // left it, so the game goes straight to the title.
    void answeredWarning(bool flashing = true) const {
        fs::create_directories(data / "mosswick99");
        std::ofstream(data / "mosswick99" / "tamblo.sol") << (flashing ? "oy8:flashingtg" : "oy8:flashingfg");
    }
    // A file in the game's mods folder, its folders made on the way.
    void mod(const std::string& path, const std::string& text) const {
        fs::create_directories((game / "mods" / path).parent_path());
        std::ofstream(game / "mods" / path, std::ios::binary) << text;
    }
    // Adds a text file to the game's own content, as the build would ship
    // it: on disk under its id, which the game reads some files by, and
    // listed in the default asset list, which the game asks first. The
    // linked folders on the way become folders of links, so the build's own
    // content stays as it is.
    void shipText(const std::string& id, const std::string& text) const {
        auto unfold = [](const fs::path& link) {
            if (!fs::is_symlink(link)) return;
            const fs::path target = fs::read_symlink(link);
            fs::remove(link);
            fs::create_directory(link);
            for (const fs::directory_entry& entry : fs::directory_iterator(target))
                fs::create_symlink(entry.path(), link / entry.path().filename());
        };
        fs::path at = game;
        for (const fs::path& part : fs::path(id).parent_path()) {
            at /= part;
            unfold(at);
            fs::create_directories(at);
        }
        std::ofstream(game / id) << text;
        unfold(game / "manifest");
        const fs::path list = game / "manifest" / "default.json";
        platform::Manifest manifest = platform::Manifest::parse(platform::files::readText(list.string()).value_or(""));
        fs::remove(list);
        manifest.assets.push_back({id, "TEXT", id, ""});
        std::ofstream(list) << manifest.toJson();
    }
};

// A picture a walk takes: at the end of frame `frame`, with the game on
// `state` (as it reports it, sub-states after a "/"), and what must hold on
// it. Frame 0 takes it at the first frame the game reports that state, for
// what frame numbers cannot tell (a video on its decoder's clock); the walk
// then ends there.
struct Shot {
    int frame;
    const char* name;
    const char* state;
    std::function<void(const Picture&)> check;
};

struct Walk {
    const char* name;
    // Fills the game folder (the warning is answered before, with flashing
    // lights on); may be empty.
    std::function<void(GameFolder&)> setUp;
    // Script lines of keys by frame ("<frame> press Return", ...).
    std::string keys;
    std::vector<Shot> shots;
    // Checks on the run as a whole once the game has ended (its output, the
    // files it left); may be empty.
    std::function<void(const GameFolder&, const std::string& output)> after;
};

// Walks go by their names in test names and messages.
inline void PrintTo(const Walk& walk, std::ostream* out) { *out << walk.name; }

// The state the run's output says the game showed at `frame`: the last
// "frame <n> state <name>" line at or before it.
inline std::string stateAt(const std::string& output, int frame) {
    std::istringstream in(output);
    std::string line, state;
    while (std::getline(in, line)) {
        long long at = 0;
        char name[256] = {};
        if (std::sscanf(line.c_str(), "frame %lld state %255s", &at, name) == 2 && at <= frame) state = name;
    }
    return state;
}

// The frame the run's output says it took the picture `path` at, or 0.
inline int shotFrame(const std::string& output, const std::string& path) {
    std::istringstream in(output);
    std::string line;
    const std::string tail = " shot " + path;
    while (std::getline(in, line)) {
        long long at = 0;
        if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0 &&
            std::sscanf(line.c_str(), "frame %lld", &at) == 1)
            return int(at);
    }
    return 0;
}

// Runs `walk` in a game folder under `root` (the test's own folder), with
// the build's program and content from the working folder, and checks its
// pictures. The picture files go to test-artefacts/ there.
inline void runWalk(const Walk& walk, const fs::path& root) {
    SCOPED_TRACE(std::string("walk ") + walk.name);
    GameFolder folder{root / "game", root / "data", {}};
    fs::create_directories(folder.game / "mods");
    fs::create_directories(folder.data);
    for (const char* item : {"tamblo", "assets", "manifest"})
        fs::create_symlink(fs::absolute(item), folder.game / item);
    folder.answeredWarning();
    if (walk.setUp) walk.setUp(folder);
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) return;

    std::string script = walk.keys;
    int last = 1;
    bool waits = false;
    for (const Shot& shot : walk.shots) {
        const std::string when = shot.frame > 0 ? std::to_string(shot.frame) : std::string("on ") + shot.state;
        script += "\n" + when + " shot " + (root / (std::string(shot.name) + ".png")).string();
        if (shot.frame == 0) script += "\n" + when + " quit";
        waits = waits || shot.frame == 0;
        last = std::max(last, shot.frame);
    }
    // A state that never shows ends the run this long after the last key
    // (40 seconds of the game's time); its picture is then missing.
    if (waits) last += 2400;
    script += "\n" + std::to_string(last) + " quit\n";
    const fs::path scriptFile = root / "walk.txt";
    std::ofstream(scriptFile) << script;

    std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ""},
                                              {"TAMBLO_NO_DIALOGS", "1"}, {"TAMBLO_TEST_FRAMES", ""},
                                              {"TAMBLO_TEST_SCRIPT", scriptFile.string()},
                                              {"XDG_DATA_HOME", folder.data.string()}};
    for (const auto& [key, value] : folder.env) env[key] = value;
    // The time limit only ends a game that hangs; the run itself keeps to
    // its frames.
    const Result r = run({"sh", "-c", "cd \"$1\" && exec timeout 600 ./tamblo", "sh", folder.game.string()}, env);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::error_code error;
    fs::create_directories("test-artefacts", error);
    for (const Shot& shot : walk.shots) {
        const fs::path taken = root / (std::string(shot.name) + ".png");
        const int frame = shot.frame > 0 ? shot.frame : shotFrame(r.output, taken.string());
        ASSERT_GT(frame, 0) << "the game never showed " << shot.state << "\n" << r.output;
        const std::string kept = (fs::absolute("test-artefacts") / (std::string(walk.name) + "-" + shot.name + ".frame" +
                                                                    std::to_string(frame) + ".png"))
                                     .string();
        fs::copy_file(taken, kept, fs::copy_options::overwrite_existing, error);
        SCOPED_TRACE("picture \"" + std::string(shot.name) + "\" at frame " + std::to_string(frame) + ", kept as " + kept);
        rt::Ref<Picture> picture = readPicture(kept);
        ASSERT_TRUE(picture) << r.output;
        EXPECT_EQ(stateAt(r.output, frame), shot.state) << r.output;
        if (shot.check) shot.check(*picture);
    }
    if (walk.after) walk.after(folder, r.output);
}

} // namespace program
