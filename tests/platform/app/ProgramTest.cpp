// Runs the built programs as a player or the build would: the game binary
// (window, frame loop, start-up errors).
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "source/CreditsTable.h"
#include "tools/content/DefaultSongs.h"

#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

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
Child start(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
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
int finish(Child& child, std::string& output) {
    char buffer[4096];
    ssize_t n;
    while ((n = read(child.output, buffer, sizeof buffer)) > 0) output.append(buffer, size_t(n));
    close(child.output);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000 - WTERMSIG(status);
}

Result run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {}) {
    Result result;
    Child child = start(argv, env);
    if (child.pid < 0) return result;
    result.exitCode = finish(child, result.output);
    return result;
}

bool onPath(const std::string& program) {
    return run({"sh", "-c", "command -v " + program}).exitCode == 0;
}

// The picture a screen shot leaves, or null when there is none.
rt::Ref<platform::BitmapData> readPicture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return platform::BitmapData::fromBytes(bytes.data(), bytes.size());
}

// Whether the pixel at (x, y) is within 48 of `rgb` on each channel, as the
// screen tools judge a colour.
bool pixelNear(const platform::BitmapData& picture, int x, int y, uint32_t rgb) {
    const uint32_t p = picture.getPixel32(x, y);
    for (int shift : {0, 8, 16})
        if (std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 48) return false;
    return true;
}

// The game on a virtual screen of its own, walked from screen to screen as a
// player does it: look, press a key, look again. Every step waits for what
// the screen shows, never for a set time. A loaded machine draws few frames:
// a key can go down and up between two of them and be missed, a screen holds
// its input while it fades in, and a fade takes seconds; so a key is pressed
// again while the screen still shows where it was pressed, and what changes
// nothing that shows is never pressed twice. The time limits only matter
// when the game never gets there, and then `log` tells what it did and saw.
class ScreenRun {
public:
    using Picture = platform::BitmapData;
    using Look = std::function<bool(const Picture&)>;

    // A screen the walk may find the game on, and the key it presses there:
    // once the screen has faded in, unless it shows no fade (the black
    // intro).
    struct Stop {
        const char* name;
        Look here;
        const char* key;
        bool fadesIn = true;
    };

    // Whether no fade's black curtain covers the top or the bottom of the
    // screen: a screen holds its input while it fades in (the curtain
    // slides down off it), and one that has taken a key that leaves it
    // fades out (the curtain slides down over it).
    static bool settled(const Picture& p) {
        auto lit = [&](int top) {
            for (int x = 300; x < 1280; x += 4)
                for (int y = top; y < top + 10; ++y)
                    if (p.getPixel32(x, y) & 0xFFFFFF) return true;
            return false;
        };
        return lit(120) && lit(660);
    }

    // Starts ./tamblo in `game` on a fresh virtual screen (by `script`),
    // with the environment changed by `env`; `scratch` takes the run's own
    // files.
    ScreenRun(const fs::path& script, const fs::path& game, const fs::path& scratch,
              const std::map<std::string, std::string>& env)
        : info_(scratch / "screen-run.txt"), shot_((scratch / "screen-run.png").string()) {
        fs::remove(info_);
        // The shell becomes the game (exec), so its process id is the game's.
        child_ = start({"timeout", "600", script.string(), "sh", "-c",
                        "cd \"$2\" && printf '%s\\n%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" $$ >\"$1.part\" && "
                        "mv \"$1.part\" \"$1\" && exec ./tamblo",
                        "sh", info_.string(), game.string()},
                       env);
        if (child_.pid < 0) {
            note("the virtual screen's script did not start");
            return;
        }
        const auto giveUp = Clock::now() + std::chrono::seconds(120);
        while (Clock::now() < giveUp && !ended_ && !fs::exists(info_)) pause(100);
        std::ifstream in(info_);
        std::string display, authority, pid;
        if (std::getline(in, display) && std::getline(in, authority) && std::getline(in, pid) && !display.empty()) {
            screenEnv_ = {{"DISPLAY", display}, {"XAUTHORITY", authority}};
            gamePid_ = std::atoi(pid.c_str());
        } else {
            note("the virtual screen did not come up");
        }
    }
    ~ScreenRun() { finish(); }
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    bool ready() const { return gamePid_ > 0; }
    // Whether the game still runs (as far as the run has seen).
    bool running() const { return child_.pid >= 0 && !ended_; }
    // The display the game draws on, for programs of the test's own.
    const std::map<std::string, std::string>& screenEnvironment() const { return screenEnv_; }

    // The whole screen as it is now; null when it cannot be read.
    rt::Ref<Picture> look() {
        if (!ready()) return nullptr;
        // Captured beside the last picture, which a failed capture leaves in
        // place for keepLast to show.
        const std::string next = shot_ + ".next.png";
        std::error_code error;
        fs::remove(next, error);
        const Result capture = run({"./screen_capture", next}, screenEnv_);
        if (capture.exitCode == 0) fs::rename(next, shot_, error);
        rt::Ref<Picture> picture = capture.exitCode == 0 && !error ? readPicture(shot_) : nullptr;
        if (!picture && failedLooks_++ < 3) note("cannot read the screen: " + capture.output);
        return picture;
    }

    bool press(const std::string& key) {
        note("press " + key);
        return ready() && run({"./screen_keys", "0", key}, screenEnv_).exitCode == 0;
    }

    // Looks until `wanted` shows; the picture that showed it, or null.
    rt::Ref<Picture> waitFor(const char* what, const Look& wanted, double seconds = 120) {
        const auto giveUp = deadline(seconds);
        while (Clock::now() < giveUp && !ended_) {
            if (rt::Ref<Picture> picture = look(); picture && wanted(*picture)) return picture;
            pause(200);
        }
        note(std::string("never showed: ") + what);
        keepLast(what);
        return nullptr;
    }

    // Keeps the first picture on which `wanted` shows as `path`. When it
    // never shows, the last picture is kept all the same (for the test's
    // checks to tell what is wrong with it) and the result is false.
    bool shoot(const std::string& path, const char* what, const Look& wanted, double seconds = 120) {
        const bool shown = waitFor(what, wanted, seconds) != nullptr;
        std::error_code error;
        fs::copy_file(shot_, path, fs::copy_options::overwrite_existing, error);
        return shown && !error;
    }

    // Walks until `goal` shows, pressing the key of whichever stop of
    // `route` shows (the last one listed that does) on two looks in a row,
    // so that no screen passing by in a fade counts: at once when the game
    // gets there, and again while it stays there, at growing intervals.
    bool walk(const std::vector<Stop>& route, const char* goalName, const Look& goal, double seconds = 180) {
        const auto giveUp = deadline(seconds);
        int pressedAt = -1, before = -1;
        auto lastPress = Clock::now();
        std::chrono::milliseconds again{0};
        while (Clock::now() < giveUp && !ended_) {
            rt::Ref<Picture> picture = look();
            if (picture && goal(*picture)) return true;
            int at = -1;
            for (int i = int(route.size()) - 1; picture && i >= 0 && at < 0; --i)
                if (route[size_t(i)].here(*picture) && (!route[size_t(i)].fadesIn || settled(*picture))) at = i;
            const bool stays = at == before;
            before = at;
            if (at >= 0 && stays && (at != pressedAt || Clock::now() - lastPress >= again)) {
                note(std::string("on ") + route[size_t(at)].name);
                again = at != pressedAt ? kFirstRetry : std::min(again * 2, kLongestRetry);
                pressedAt = at;
                press(route[size_t(at)].key);
                lastPress = Clock::now();
            }
            pause(200);
        }
        note(std::string("never reached: ") + goalName);
        keepLast(goalName);
        return false;
    }

    // Moves a menu's highlight to entry `wanted` with Down and Up, as
    // `selected` reads it from the screen (-1 while it shows none). A key
    // that moved nothing is pressed again a while later.
    bool select(const char* menu, const std::function<int(const Picture&)>& selected, int wanted, double seconds = 120) {
        const auto giveUp = deadline(seconds);
        int seen = -1;
        auto lastPress = Clock::now();
        std::chrono::milliseconds again{0};
        while (Clock::now() < giveUp && !ended_) {
            rt::Ref<Picture> picture = look();
            const int now = picture && settled(*picture) ? selected(*picture) : -1;
            if (now == wanted) return true;
            if (now >= 0 && (now != seen || Clock::now() - lastPress >= again)) {
                note(std::string(menu) + " on entry " + std::to_string(now));
                // A move shows at the next frame: a shorter wait will do.
                again = now != seen ? kFirstRetry / 2 : std::min(again * 2, kLongestRetry);
                seen = now;
                press(now < wanted ? "Down" : "Up");
                lastPress = Clock::now();
            }
            pause(200);
        }
        note(std::string(menu) + ": entry " + std::to_string(wanted) + " never selected");
        keepLast(menu);
        return false;
    }

    // Presses `key` `times` times, where what a press changes shows only as
    // `sign` reading otherwise: each press waits for the screen to hold
    // still (two looks in a row read alike), and a press after which it
    // still reads as before a while later was missed and is made again.
    bool presses(const char* key, int times, const std::function<uint64_t(const Picture&)>& sign,
                 double seconds = 180) {
        const auto giveUp = deadline(seconds);
        int done = 0;
        bool seen = false;  // whether `last` holds the previous look's reading
        uint64_t last = 0;
        while (done < times && Clock::now() < giveUp && !ended_) {
            rt::Ref<Picture> picture = look();
            const uint64_t now = picture ? sign(*picture) : 0;
            const bool still = picture && seen && now == last;
            seen = bool(picture);
            last = now;
            if (!still) {
                pause(200);
                continue;
            }
            press(key);
            const auto missed = std::min(Clock::now() + kLongestRetry, giveUp);
            bool changed = false;
            while (!changed && Clock::now() < missed && !ended_) {
                pause(200);
                rt::Ref<Picture> after = look();
                changed = after && sign(*after) != now;
            }
            if (changed) ++done;
            seen = false;
        }
        if (done < times) {
            note(std::string(key) + " made its change " + std::to_string(done) + " of " + std::to_string(times) +
                 " times");
            keepLast(key);
        }
        return done == times;
    }

    // Ends the game (it quits on SIGTERM) and the screen; the script's exit
    // status.
    int finish() {
        if (child_.pid < 0) return exitCode_;
        if (gamePid_ > 0) kill(gamePid_, SIGTERM);
        exitCode_ = ::finish(child_, output_);
        child_.pid = -1;
        return exitCode_;
    }

    // Waits, taking in what the game prints meanwhile so that it never
    // blocks on a full pipe.
    void pause(int ms) {
        if (child_.pid < 0 || ended_) {
            usleep(useconds_t(ms) * 1000);
            return;
        }
        pollfd p{child_.output, POLLIN, 0};
        if (poll(&p, 1, ms) > 0) {
            char buffer[4096];
            const ssize_t n = read(child_.output, buffer, sizeof buffer);
            if (n > 0) output_.append(buffer, size_t(n));
            else {
                ended_ = true;
                note("the game ended");
            }
        }
    }
    // What the run did and saw, and what the game printed so far.
    std::string report() const { return log_ + "--- the game's output:\n" + output_; }

private:
    using Clock = std::chrono::steady_clock;
    // A key that leaves a screen shows nothing for a second of the game's
    // time (a confirmation's flicker) before the fade starts, and a loaded
    // machine draws that second in a few of its own: a key is pressed
    // again only once that is surely over.
    static constexpr std::chrono::milliseconds kFirstRetry{8000}, kLongestRetry{16000};

    static Clock::time_point deadline(double seconds) {
        return Clock::now() + std::chrono::milliseconds(int64_t(seconds * 1000));
    }
    void note(const std::string& line) {
        const double at = std::chrono::duration<double>(Clock::now() - started_).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%7.1f s  ", at);
        log_ += stamp + line + "\n";
    }
    // Keeps the screen's last picture beside the test's pictures, for a
    // person to see where a failed walk stopped.
    void keepLast(const std::string& what) {
        std::error_code error;
        fs::create_directories("test-artefacts", error);
        std::string name;
        for (char c : what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        const fs::path kept = fs::absolute("test-artefacts") / ("stuck-" + name + ".png");
        fs::copy_file(shot_, kept, fs::copy_options::overwrite_existing, error);
        if (!error) note("its last picture: " + kept.string());
    }

    fs::path info_;
    std::string shot_;
    Child child_;
    bool ended_ = false;
    int failedLooks_ = 0;
    int exitCode_ = -1000;
    pid_t gamePid_ = -1;
    std::map<std::string, std::string> screenEnv_;
    std::string output_, log_;
    Clock::time_point started_ = Clock::now();
};

// The game runs with a per-user data folder of its own, so what it saves
// (settings at exit) never reaches the user's.
class GameProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists("./tamblo")) GTEST_SKIP() << "the game binary is not built";
        folder.emplace("tamblo_program_");
    }
    // The main save as a run that answered the flashing-lights warning left
    // it ({flashing: true}), so the game goes straight to the title.
    void answeredWarning(bool flashing = true) const {
        fs::create_directories(folder->root / "mosswick99");
        std::ofstream(folder->root / "mosswick99" / "tamblo.sol") << (flashing ? "oy8:flashingtg" : "oy8:flashingfg");
    }
    // Why the tests on a virtual screen cannot run here, or "" when they can:
    // Xvfb, and the capture tool (and the key presser) built.
    static std::string missingScreenTools(bool keys) {
        if (!onPath("Xvfb") || !onPath("xauth")) return "Xvfb is not installed";
        if (!fs::exists("./screen_capture")) return "screen_capture is not built";
        if (keys && !fs::exists("./screen_keys")) return "screen_keys is not built";
        return "";
    }
    // The script that runs a command on a virtual screen of its own; empty
    // when the test data's folder is not known.
    static fs::path displayScript() {
        const char* data = std::getenv("TAMBLO_TEST_DATA");
        return data ? fs::path(data).parent_path().parent_path() / "scripts" / "virtual-display.sh" : fs::path();
    }
    // Pixels of the picture inside the box whose red, green and blue
    // `wanted` accepts.
    template <typename Wanted>
    static int count(const platform::BitmapData& picture, int left, int top, int width, int height, Wanted wanted) {
        int n = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                const uint32_t p = picture.getPixel32(x, y);
                n += wanted((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            }
        return n;
    }
    // Lit pixels of the picture inside the box.
    static int lit(const platform::BitmapData& picture, int left, int top, int width, int height) {
        return count(picture, left, top, width, height,
                     [](uint32_t r, uint32_t g, uint32_t b) { return (r | g | b) != 0; });
    }
    static rt::Ref<platform::BitmapData> readPng(const std::string& path) { return readPicture(path); }
    // A game folder of its own, for a test that brings content or scripts:
    // links to the build's program, assets and manifests, and a mods folder.
    fs::path ownGameFolder() const {
        const fs::path game = folder->root / "game";
        fs::create_directories(game / "mods");
        for (const char* item : {"tamblo", "assets", "manifest"}) fs::create_symlink(fs::absolute(item), game / item);
        return game;
    }
    // Adds a text file to the game's own content in `game` (made by
    // ownGameFolder), as the build would ship it: on disk under its id, which
    // the game reads some files by, and listed in the default asset list,
    // which the game asks first. The linked folders on the way become folders
    // of links, so the build's own content stays as it is.
    static void shipText(const fs::path& game, const std::string& id, const std::string& text) {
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
    // The game on a virtual screen, in `game` (the build's folder when
    // empty), with the environment the screen tests share changed by `env`.
    std::unique_ptr<ScreenRun> screenRun(const fs::path& game = {},
                                         const std::map<std::string, std::string>& env = {}) const {
        std::map<std::string, std::string> all = {
            {"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"}, {"TAMBLO_TEST_FRAMES", "9000"}};
        for (const auto& [key, value] : env) all[key] = value;
        return std::make_unique<ScreenRun>(displayScript(), game.empty() ? fs::absolute(".") : game, folder->root, all);
    }

    // The screens as the left edge's middle tells them apart, each in its
    // own backdrop colour.
    // The title: its grey as it is revealed, or its logo's yellow letters
    // (it settles on black).
    static bool onTitle(const platform::BitmapData& p) {
        return pixelNear(p, 20, 360, 0x474747) ||
               count(p, 100, 80, 660, 130, [](uint32_t r, uint32_t g, uint32_t b) { return r > 220 && g > 180 && b < 100; }) >
                   3000;
    }
    static bool onMainMenu(const platform::BitmapData& p) { return pixelNear(p, 20, 360, 0xF8A34C); }
    static bool onFreePlay(const platform::BitmapData& p) { return pixelNear(p, 20, 360, 0x7359C6); }
    // The options hub: its magenta, also where the note colours page has its
    // dark band, and the letters of its first and last entries (the pages
    // over it on the same backdrop have none there).
    static bool onOptionsHub(const platform::BitmapData& p) {
        auto letters = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 160 && b > 200; };
        return pixelNear(p, 20, 360, 0xD053B1) && pixelNear(p, 1050, 200, 0xD053B1) &&
               count(p, 200, 20, 880, 80, letters) > 300 && count(p, 200, 620, 880, 80, letters) > 300;
    }
    // The title's intro: a line of glyphs across the middle of the black,
    // nothing above or below it (but the counter's text in the top left
    // corner), as no screen fading in or out shows.
    static bool onIntro(const platform::BitmapData& p) {
        return pixelNear(p, 20, 360, 0x000000) && lit(p, 240, 150, 800, 200) > 0 && lit(p, 240, 0, 1040, 100) == 0 &&
               lit(p, 0, 600, 1280, 120) == 0;
    }

    // The main menu's highlighted entry: the one of its three rows that
    // wears the selected frames' purple outline; -1 while none (or more
    // than one) does.
    static int mainMenuEntry(const platform::BitmapData& p) {
        if (!onMainMenu(p)) return -1;
        int selected = -1;
        for (int entry = 0; entry < 3; ++entry) {
            const int purple = count(p, 340, 100 + 200 * entry, 600, 120, [](uint32_t r, uint32_t g, uint32_t b) {
                return r > 70 && r < 170 && g < 90 && b > 100;
            });
            if (purple > 2000) selected = selected < 0 ? entry : -2;
            else if (purple > 500) return -1;
        }
        return std::max(selected, -1);
    }
    // The options hub's highlighted entry: of its seven rows a hundred
    // pixels apart, the one in full white (the others are dimmed).
    static int optionsHubEntry(const platform::BitmapData& p) {
        if (!onOptionsHub(p)) return -1;
        int selected = -1;
        for (int entry = 0; entry < 7; ++entry) {
            const int white = count(p, 200, 20 + 100 * entry, 880, 80,
                                    [](uint32_t r, uint32_t g, uint32_t b) { return r > 230 && g > 230 && b > 230; });
            if (white > 1000) selected = selected < 0 ? entry : -2;
        }
        return std::max(selected, -1);
    }

    // From the start to the main menu as a player gets there: ENTER skips
    // the title's intro once its first line shows, ENTER leaves the title.
    static bool toMainMenu(ScreenRun& s) {
        return s.walk({{"the intro", onIntro, "Return", false}, {"the title", onTitle, "Return", false}},
                      "the main menu", onMainMenu, 300);
    }
    // From the main menu into free play, its first entry.
    static bool toFreePlay(ScreenRun& s) {
        return s.select("the main menu", mainMenuEntry, 0) &&
               s.walk({{"the main menu", onMainMenu, "Return"}}, "free play", onFreePlay);
    }
    // From the main menu to the options hub, its third entry.
    static bool toOptionsHub(ScreenRun& s) {
        return s.select("the main menu", mainMenuEntry, 2) &&
               s.walk({{"the main menu", onMainMenu, "Return"}}, "the options hub", onOptionsHub);
    }

    // Runs the game of `game` on a virtual screen and takes it into free
    // play as a player does (toMainMenu, toFreePlay). Then `steps` run,
    // shell commands that find the screen tools as "$T/screen_keys" and the
    // test's own arguments as "$1"...; the game is ended after them and
    // their status is the result's. The output tells how the game got there.
    Result runIntoFreePlay(const fs::path& game, const std::string& steps, const std::vector<std::string>& args) const {
        Result result;
        std::unique_ptr<ScreenRun> s = screenRun(game);
        if (s->ready() && toMainMenu(*s) && toFreePlay(*s)) {
            std::vector<std::string> argv = {"sh", "-c", "cd \"$1\" && T=$2 && shift 2 && { " + steps + "; }", "sh",
                                             game.string(), fs::absolute(".").string()};
            argv.insert(argv.end(), args.begin(), args.end());
            result = run(argv, s->screenEnvironment());
        }
        s->finish();
        result.output += s->report();
        return result;
    }

    std::optional<UserDataFolder> folder;
};

TEST_F(GameProgram, HeadlessRunDrawsFramesAndExitsWithZero) {
    Result r = run({"timeout", "120", "./tamblo", "-v"}, {{"TAMBLO_TEST_FRAMES", "30"}, {"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window 1280x720"), std::string::npos) << r.output;
}

TEST_F(GameProgram, OpensARealWindowUnderXvfb) {
    if (!onPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    // The X11 driver, not the offscreen one: a real window on a virtual screen.
    Result r = run({"timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "./tamblo", "-v"},
                   {{"TAMBLO_TEST_FRAMES", "30"}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("window 1280x720 on the \"x11\" video driver"), std::string::npos) << r.output;
}

// Ctrl+C in a terminal signals the whole foreground process group. On the
// virtual screen that ./run gives a machine without a display, the game
// must close and leave nothing on the terminal.
TEST_F(GameProgram, InterruptOnTheVirtualScreenQuitsQuietly) {
    if (!onPath("Xvfb") || !onPath("xauth")) GTEST_SKIP() << "Xvfb is not installed";
    const fs::path script = displayScript();
    ASSERT_FALSE(script.empty());
    ASSERT_TRUE(fs::exists(script)) << script;

    Child child = start({script.string(), "./tamblo", "-v"},
                        {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"}}, true);
    ASSERT_GE(child.pid, 0);

    // Interrupt once the window is open and a few frames have run.
    std::string output;
    char buffer[4096];
    bool interrupted = false;
    for (int waited = 0; waited < 1200 && !interrupted; ++waited) {
        pollfd p{child.output, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(child.output, buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, size_t(n));
        }
        if (output.find("on the \"x11\" video driver") != std::string::npos) {
            usleep(500 * 1000);
            kill(-child.pid, SIGINT);
            interrupted = true;
        }
    }
    if (!interrupted) kill(-child.pid, SIGKILL);
    const int exitCode = finish(child, output);
    ASSERT_TRUE(interrupted) << output;
    EXPECT_EQ(exitCode, 0) << output;
    for (const char* noise : {"XIO", "X connection", "X server"})
        EXPECT_EQ(output.find(noise), std::string::npos) << output;
}

TEST_F(GameProgram, StartUpErrorPrintsItsTextAndExitsWithMinusOne) {
    Result r = run({"./tamblo", "--window-width=abc"}, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(r.exitCode, 255) << r.output;  // -1 as the process sees it
    EXPECT_NE(r.output.find("Invalid window argument \"--window-width=abc\""), std::string::npos) << r.output;
}

TEST_F(GameProgram, WindowFromTheGamesAttributesAndTheCommandLine) {
    struct Case {
        std::vector<std::string> args;
        const char* size;
    };
    for (const Case& c : {Case{{}, "window 1280x720 "}, Case{{"--window-width=800"}, "window 800x720 "}}) {
        std::vector<std::string> argv = {"timeout", "120", "./tamblo", "-v"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        Result r = run(argv, {{"TAMBLO_TEST_FRAMES", "5"}, {"SDL_VIDEODRIVER", "offscreen"}});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.size), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("window title \"QXT Orbelune\""), std::string::npos) << r.output;
    }
}

TEST_F(GameProgram, MissingManifestsStopTheStartWithTheirPath) {
    const fs::path empty = fs::temp_directory_path() / ("tamblo_empty_" + std::to_string(getpid()));
    fs::create_directories(empty);
    const std::string game = fs::absolute("./tamblo").string();
    Result r = run({"sh", "-c", "cd \"$1\" && exec \"$2\"", "sh", empty.string(), game},
                   {{"SDL_VIDEODRIVER", "offscreen"}, {"TAMBLO_NO_DIALOGS", "1"}});
    fs::remove_all(empty);
    EXPECT_EQ(r.exitCode, 255) << r.output;
    EXPECT_NE(r.output.find("Cannot read asset manifest \"./manifest/videos.json\""), std::string::npos) << r.output;
}

// The running program on a virtual screen: the picture is kept beside the
// tests (test-artefacts/running-program.png) for people to look at; the
// test checks the window showed something other than black.
TEST_F(GameProgram, ScreenshotOfTheRunningProgram) {
    if (const std::string why = missingScreenTools(false); !why.empty()) GTEST_SKIP() << why;
    const fs::path script = displayScript();
    ASSERT_FALSE(script.empty());
    fs::create_directories("test-artefacts");
    const std::string picture = fs::absolute("test-artefacts/running-program.png").string();
    fs::remove(picture);
    Result r = run({"timeout", "120", script.string(), "sh", "-c",
                    // A background job ignores SIGINT; the game quits on SIGTERM too.
                    "./tamblo & game=$!; ./screen_capture \"$1\" 3000 60000; status=$?; kill -TERM $game; wait $game; "
                    "exit $status",
                    "sh", picture},
                   {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"}, {"TAMBLO_TEST_FRAMES", "1200"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ASSERT_TRUE(fs::exists(picture)) << r.output;
    std::ifstream in(picture, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rt::Ref<platform::BitmapData> screen = platform::BitmapData::fromBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(screen);
    // The screen is the window's size; the counter's text sits in its
    // top-left corner over the first run's warning, on black. It is white, or red when
    // a loaded machine drops the frame rate, so any lit pixel counts.
    EXPECT_EQ(screen->width(), 1280);
    EXPECT_GT(lit(*screen, 0, 0, 200, 50), 20) << "no counter text in the top-left corner";
}

// The title on a virtual screen, twice: the first intro line (the middle
// of the screen lit over the intro's black layer) and, later, the revealed
// title with its logo and dancer. Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotsOfTheTitle) {
    if (const std::string why = missingScreenTools(false); !why.empty()) GTEST_SKIP() << why;
    const fs::path script = displayScript();
    ASSERT_FALSE(script.empty());
    answeredWarning();
    fs::create_directories("test-artefacts");
    const std::string intro = fs::absolute("test-artefacts/title-intro.png").string();
    const std::string title = fs::absolute("test-artefacts/title.png").string();
    fs::remove(intro);
    fs::remove(title);
    Result r = run({"timeout", "180", script.string(), "sh", "-c",
                    "./tamblo & game=$!; ./screen_capture \"$1\" 500 60000 240 150 800 200 && "
                    "./screen_capture \"$2\" 12000; status=$?; kill -TERM $game; wait $game; exit $status",
                    "sh", intro, title},
                   {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"TAMBLO_NO_DIALOGS", "1"}, {"TAMBLO_TEST_FRAMES", "3600"}});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    rt::Ref<platform::BitmapData> introPicture = readPng(intro), titlePicture = readPng(title);
    ASSERT_TRUE(introPicture && titlePicture) << r.output;
    // A line of glyphs across the middle; the corners stay black.
    EXPECT_GT(lit(*introPicture, 240, 150, 800, 200), 500);
    EXPECT_EQ(lit(*introPicture, 1200, 600, 80, 120), 0);
    // The logo at the top left and the dancer on the right.
    EXPECT_GT(lit(*titlePicture, 60, 60, 600, 220), 20000);
    EXPECT_GT(lit(*titlePicture, 800, 150, 320, 400), 20000);
}

} // namespace

// The main menu on a virtual screen, reached as a player does: ENTER skips
// the title's intro, ENTER again leaves the title, DOWN moves from
// "freeplay" to "credits". Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotOfTheMainMenuOnCredits) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning();
    fs::create_directories("test-artefacts");
    const std::string menu = fs::absolute("test-artefacts/main-menu-credits.png").string();
    fs::remove(menu);
    auto purple = [](const platform::BitmapData& p, int top) {
        return count(p, 340, top, 600, 120,
                     [](uint32_t r, uint32_t g, uint32_t b) { return r > 70 && r < 170 && g < 90 && b > 100; });
    };
    // The menu's backdrop fills the screen, corners included (once its
    // fade-in is over); only the middle entry wears the highlighted frames'
    // purple outline.
    auto shown = [&](const platform::BitmapData& p) {
        return lit(p, 0, 0, 80, 80) > 6000 && lit(p, 1200, 640, 80, 80) > 6000 && purple(p, 300) > 2000 &&
               purple(p, 100) < 500 && purple(p, 500) < 500;
    };
    std::unique_ptr<ScreenRun> s = screenRun({}, {{"TAMBLO_TEST_FRAMES", "3600"}});
    ASSERT_TRUE(s->ready()) << s->report();
    ASSERT_TRUE(toMainMenu(*s)) << s->report();
    ASSERT_TRUE(s->select("the main menu", mainMenuEntry, 1)) << s->report();
    EXPECT_TRUE(s->shoot(menu, "the menu on credits", shown)) << s->report();
    s->finish();
    rt::Ref<platform::BitmapData> picture = readPng(menu);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(lit(*picture, 0, 0, 80, 80), 6000);
    EXPECT_GT(lit(*picture, 1200, 640, 80, 80), 6000);
    EXPECT_GT(purple(*picture, 300), 2000);
    EXPECT_LT(purple(*picture, 100), 500);
    EXPECT_LT(purple(*picture, 500), 500);
}

// The story menu on a virtual screen with the second default week locked
// below the selected first one. The main menu does not list story mode, and
// only the screens that leave a story song lead there, so the game runs in a
// game folder of its own (the build's program, assets and manifests, and a
// mods folder) whose global script turns the free-play song it starts into
// a story song and ends it at once; its week is none of the default ones,
// so no week is completed, and its bot player unlocks no achievement whose
// toast would hold the end back. Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotOfTheStoryMenuWithALockedWeek) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    const fs::path script = displayScript();
    ASSERT_FALSE(script.empty());
    answeredWarning();
    const fs::path game = ownGameFolder();
    fs::create_directories(game / "mods" / "scripts");
    std::ofstream(game / "mods" / "scripts" / "to-story.lua")
        << "function onCreatePost()\n"
           "  setPropertyFromClass('PlayState', 'isStoryMode', true)\n"
           "  setPropertyFromClass('PlayState', 'storyWeek', -1)\n"
           "  setProperty('cpuControlled', true)\n"
           "end\n"
           "function onSongStart() endSong() end\n";
    fs::create_directories("test-artefacts");
    const std::string story = fs::absolute("test-artefacts/story-menu-locked-week.png").string();
    fs::remove(story);
    // ENTER in free play starts its first song; the story menu shows once
    // the locked week's padlock does.
    Result r = runIntoFreePlay(game,
                               "\"$T/screen_keys\" 20,360,7359c6 Return && \"$T/screen_keys\" 826,650,e8c04a Shift_L && "
                               "\"$T/screen_capture\" \"$1\" 1500",
                               {story});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    rt::Ref<platform::BitmapData> picture = readPng(story);
    ASSERT_TRUE(picture) << r.output;

    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 230 && g > 230 && b > 230; };
    auto dimmed = [](uint32_t r, uint32_t g, uint32_t b) {
        return r > 120 && r < 200 && g > 120 && g < 200 && b > 120 && b < 200;
    };
    // The padlock's gold body.
    auto gold = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 150 && g < 220 && b < 120; };
    // Black above the band, the week's backdrop inside it.
    auto black = [](uint32_t r, uint32_t g, uint32_t b) { return r + g + b < 40; };
    EXPECT_GT(count(*picture, 0, 0, 1280, 50, black), 1280 * 50 * 9 / 10);
    // The selected week's title in full white in its row; the locked week
    // below it dimmed, with its lock beside it.
    EXPECT_GT(count(*picture, 440, 470, 400, 100, white), 2000);
    EXPECT_GT(count(*picture, 440, 580, 400, 110, dimmed), 1000);
    EXPECT_LT(count(*picture, 440, 580, 400, 110, white), 200);
    EXPECT_GT(count(*picture, 820, 580, 200, 110, gold), 300);
}

namespace {

// A tone's strength in one second of a recording (mono samples): the
// magnitude of its frequency bin, by the Goertzel filter.
double toneIn(const std::vector<float>& samples, size_t start, int rate, double hz) {
    const double w = 2 * std::numbers::pi * hz / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const size_t end = std::min(samples.size(), start + size_t(rate));
    for (size_t i = start; i < end; ++i) {
        const double s = samples[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / double(end - start);
}

// The samples of a WAV file as the audio library's file writer leaves it
// (the sizes may be unset when the program is ended): 16-bit or float
// samples, channels mixed down to one. Empty when the file is no WAV.
std::vector<float> wavSamples(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return uint32_t(d[at] | d[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::vector<float> samples;
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF") return samples;
    int channels = 0, bits = 0;
    bool isFloat = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + long(at), d.begin() + long(at) + 4);
        const size_t size = u32(at + 4);
        if (id == "fmt " && at + 8 + 16 <= d.size()) {
            uint32_t format = u16(at + 8);
            channels = int(u16(at + 10));
            rate = int(u32(at + 12));
            bits = int(u16(at + 22));
            if (format == 0xFFFE && at + 8 + 26 <= d.size()) format = u16(at + 8 + 24); // extensible: its sub-format
            isFloat = format == 3;
        } else if (id == "data" && channels > 0) {
            const size_t frame = size_t(channels * bits / 8);
            for (size_t f = at + 8; frame && f + frame <= d.size(); f += frame) {
                double sum = 0;
                for (int ch = 0; ch < channels; ++ch) {
                    const size_t s = f + size_t(ch * bits / 8);
                    if (isFloat && bits == 32) {
                        const uint32_t raw = u32(s);
                        float v;
                        std::memcpy(&v, &raw, 4);
                        sum += v;
                    } else if (bits == 16) {
                        sum += int16_t(u16(s)) / 32768.0;
                    }
                }
                samples.push_back(float(sum / channels));
            }
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

} // namespace

// Free play on a virtual screen with a song's preview playing, reached as a
// player does: ENTER skips the title's intro, ENTER leaves the title, ENTER
// opens free play, the menu's first entry, and SPACE starts the first
// song's preview. A preview shows nothing on the screen, so the sound output
// is kept too, through the audio library's file writer: the menu music's
// off-beat tick (5274 Hz) gives way to the song's (3520 Hz). SPACE again on
// the same song changes nothing, so it is pressed again while the song is
// not heard (a slow frame can miss a press). Kept in test-artefacts/ for
// people to see.
TEST_F(GameProgram, ScreenshotOfFreePlayWithAPreviewPlaying) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning();
    const fs::path sound = folder->root / "output.wav", soundConfig = folder->root / "openal.conf";
    std::ofstream(soundConfig) << "[wave]\nfile=" << sound.string() << "\n";
    fs::create_directories("test-artefacts");
    const std::string shot = fs::absolute("test-artefacts/freeplay-preview.png").string();
    fs::remove(shot);

    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 230 && g > 230 && b > 230; };
    // The light grey backdrop tinted by the song's colour (146, 113, 253):
    // blue well over red, red over green, along the left edge.
    auto tinted = [](uint32_t r, uint32_t g, uint32_t b) { return b > r + 50 && r > g + 10; };
    // The selected song's row in white letters, centred on the screen's
    // height; the row below it dimmed. The best-score box at the top right,
    // with its white text.
    auto shown = [&](const platform::BitmapData& p) {
        return count(p, 0, 80, 60, 240, tinted) > 60 * 240 * 9 / 10 && count(p, 90, 330, 480, 100, white) > 5000 &&
               count(p, 100, 490, 480, 100, white) < 500 && count(p, 820, 0, 450, 60, white) > 1000;
    };
    // Within the last five seconds of the recording (a slow build takes a
    // while to load the song), a second of the song's instrumental, not the
    // menu music.
    auto songHeard = [](const std::vector<float>& samples, int rate) {
        if (rate <= 0) return false;
        for (size_t back = size_t(rate); back <= 5 * size_t(rate) && back <= samples.size(); back += size_t(rate) / 4) {
            const size_t at = samples.size() - back;
            if (toneIn(samples, at, rate, 3520) > 2e-5 &&
                toneIn(samples, at, rate, 3520) > 4 * toneIn(samples, at, rate, 5274))
                return true;
        }
        return false;
    };

    std::unique_ptr<ScreenRun> s =
        screenRun({}, {{"TAMBLO_TEST_FRAMES", "7200"}, {"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", soundConfig.string()}});
    ASSERT_TRUE(s->ready()) << s->report();
    ASSERT_TRUE(toMainMenu(*s) && toFreePlay(*s)) << s->report();
    bool heard = false;
    for (int press = 0; press < 9 && !heard && s->running(); ++press) {
        s->press("space");
        for (int listen = 0; listen < 4 && !heard && s->running(); ++listen) {
            s->pause(2500);
            int rate = 0;
            const std::vector<float> samples = wavSamples(sound.string(), rate);
            heard = songHeard(samples, rate);
        }
    }
    EXPECT_TRUE(s->shoot(shot, "free play", shown)) << s->report();
    s->finish();
    rt::Ref<platform::BitmapData> picture = readPng(shot);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(count(*picture, 0, 80, 60, 240, tinted), 60 * 240 * 9 / 10);
    EXPECT_GT(count(*picture, 90, 330, 480, 100, white), 5000);
    EXPECT_LT(count(*picture, 100, 490, 480, 100, white), 500);
    EXPECT_GT(count(*picture, 820, 0, 450, 60, white), 1000);

    int rate = 0;
    const std::vector<float> samples = wavSamples(sound.string(), rate);
    ASSERT_GT(rate, 0) << "no sound was written";
    ASSERT_GT(samples.size(), size_t(rate) * 4) << "the sound ends early";
    EXPECT_TRUE(songHeard(samples, rate)) << "the preview is heard";
    // Before it, the menu music played: its tick shows in some second.
    bool menuMusic = false;
    for (size_t at = 0; at + 2 * size_t(rate) < samples.size() && !menuMusic; at += size_t(rate) / 2)
        menuMusic = toneIn(samples, at, rate, 5274) > 4 * toneIn(samples, at, rate, 3520) &&
                    toneIn(samples, at, rate, 5274) > 2e-5;
    EXPECT_TRUE(menuMusic) << "the recording tells the two musics apart";
}

// The gameplay modifiers over free play, the options hub and the graphics
// page with its character preview, on a virtual screen in one run, reached
// as a player does: ENTER skips the title's intro, ENTER leaves the title,
// ENTER opens free play, CONTROL opens the modifiers; ESCAPE twice returns
// to the menu, DOWN twice and ENTER open the hub (its magenta shows only
// there, as the save has flashing lights off, so the menu does not flicker
// it); DOWN three times and ENTER open the graphics page (on its blue) and
// DOWN twice selects "Anti-Aliasing", which shows the preview (each press
// seen to change the description at the bottom). ESCAPE returns to the hub. Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotsOfTheModifiersTheOptionsHubAndTheGraphicsPage) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning(false);
    fs::create_directories("test-artefacts");
    const std::string modifiers = fs::absolute("test-artefacts/modifiers-over-freeplay.png").string();
    const std::string hub = fs::absolute("test-artefacts/options-hub.png").string();
    const std::string graphics = fs::absolute("test-artefacts/options-graphics.png").string();
    for (const std::string& f : {modifiers, hub, graphics}) fs::remove(f);

    using Picture = platform::BitmapData;
    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b > 200; };
    // The modifiers: free play's tinted backdrop darkened to about two
    // fifths along the left edge, the rows' white letters in the middle.
    auto dimmedTint = [](uint32_t r, uint32_t g, uint32_t b) { return b > r + 15 && r > g && b < 130; };
    auto modifiersShown = [&](const Picture& p) {
        return count(p, 0, 80, 60, 240, dimmedTint) > 60 * 240 * 9 / 10 && count(p, 300, 200, 700, 320, white) > 3000;
    };
    // The hub: the magenta backdrop at the edges (the counter's text, a long
    // entry and the backdrop's rings cross them), the entries' letters in
    // the middle column.
    auto magenta = [](uint32_t r, uint32_t g, uint32_t b) { return r > 150 && b > 120 && g < 130; };
    auto hubShown = [&](const Picture& p) {
        return count(p, 0, 0, 60, 720, magenta) > 60 * 720 * 8 / 10 &&
               count(p, 1220, 0, 60, 720, magenta) > 60 * 720 * 8 / 10 &&
               count(p, 300, 40, 680, 640, magenta) < 680 * 640 * 9 / 10;
    };
    // The graphics page: the blue backdrop on the left edge; where the
    // preview stands (right of the rows) something other than the backdrop;
    // the description box along the bottom, darkened backdrop with white
    // text, which tells the rows apart.
    auto blue = [](uint32_t r, uint32_t g, uint32_t b) { return b > 150 && b > r + 60 && b > g + 30; };
    auto graphicsShown = [&](const Picture& p) { return count(p, 0, 80, 40, 400, blue) > 40 * 400 * 9 / 10; };
    auto previewShown = [&](const Picture& p) {
        return graphicsShown(p) && 300 * 300 - count(p, 880, 200, 300, 300, blue) > 2000 &&
               count(p, 100, 560, 1080, 120, white) > 1000;
    };
    auto description = [](const Picture& p) {
        uint64_t hash = 14695981039346656037ull;
        for (int y = 560; y < 680; ++y)
            for (int x = 100; x < 1180; ++x) {
                const uint32_t c = p.getPixel32(x, y);
                if ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200)
                    hash = (hash ^ uint64_t(y * 1280 + x)) * 1099511628211ull;
            }
        return hash;
    };

    std::unique_ptr<ScreenRun> s = screenRun();
    ASSERT_TRUE(s->ready()) << s->report();
    ASSERT_TRUE(toMainMenu(*s) && toFreePlay(*s)) << s->report();
    ASSERT_TRUE(s->walk({{"free play", onFreePlay, "Control_L"}}, "the modifiers", modifiersShown)) << s->report();
    EXPECT_TRUE(s->shoot(modifiers, "the modifiers", modifiersShown)) << s->report();
    ASSERT_TRUE(s->walk({{"the modifiers", modifiersShown, "Escape"}, {"free play", onFreePlay, "Escape"}},
                        "the main menu", onMainMenu))
        << s->report();
    ASSERT_TRUE(toOptionsHub(*s)) << s->report();
    ASSERT_TRUE(s->select("the options hub", optionsHubEntry, 3)) << s->report();
    ASSERT_TRUE(s->walk({{"the options hub", onOptionsHub, "Return"}}, "the graphics page", graphicsShown))
        << s->report();
    ASSERT_TRUE(s->presses("Down", 2, description)) << s->report();
    EXPECT_TRUE(s->shoot(graphics, "the graphics page", previewShown)) << s->report();
    ASSERT_TRUE(s->walk({{"the graphics page", graphicsShown, "Escape"}}, "the options hub", hubShown))
        << s->report();
    EXPECT_TRUE(s->shoot(hub, "the options hub", hubShown)) << s->report();
    s->finish();

    rt::Ref<Picture> picture = readPng(modifiers);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(count(*picture, 0, 80, 60, 240, dimmedTint), 60 * 240 * 9 / 10);
    EXPECT_GT(count(*picture, 300, 200, 700, 320, white), 3000);

    picture = readPng(hub);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(count(*picture, 0, 0, 60, 720, magenta), 60 * 720 * 8 / 10);
    EXPECT_GT(count(*picture, 1220, 0, 60, 720, magenta), 60 * 720 * 8 / 10);
    EXPECT_LT(count(*picture, 300, 40, 680, 640, magenta), 680 * 640 * 9 / 10) << "the entries cover part of it";

    picture = readPng(graphics);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(count(*picture, 0, 80, 40, 400, blue), 40 * 400 * 9 / 10);
    EXPECT_GT(300 * 300 - count(*picture, 880, 200, 300, 300, blue), 2000) << "the character preview shows";
    EXPECT_GT(count(*picture, 100, 560, 1080, 120, white), 1000);
}

// The note colours and controls pages over the options hub, on a virtual
// screen in one run, reached as a player does: ENTER skips the intro, ENTER
// leaves the title, DOWN twice and ENTER open the hub, ENTER opens "Note
// Colors"; ESCAPE closes it, DOWN and ENTER open "Controls". Kept in
// test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotsOfTheNoteColoursAndControlsPages) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning(false);
    fs::create_directories("test-artefacts");
    const std::string notes = fs::absolute("test-artefacts/options-note-colours.png").string();
    const std::string controls = fs::absolute("test-artefacts/options-controls.png").string();
    for (const std::string& f : {notes, controls}) fs::remove(f);

    using Picture = platform::BitmapData;
    // The grey backdrop tinted pink (the rings and the counter cross it).
    auto pink = [](uint32_t r, uint32_t g, uint32_t b) { return r > 130 && b > 130 && g < 130; };
    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 230 && g > 230 && b > 230; };
    // Note colours: the first lane selected under its dark band, its hue in
    // white.
    auto band = [](uint32_t r, uint32_t g, uint32_t b) { return r < 150 && g < 90 && b < 160 && r > 60; };
    auto notesShown = [&](const Picture& p) {
        return count(p, 0, 80, 40, 600, pink) > 40 * 600 * 8 / 10 && count(p, 1000, 170, 60, 40, band) > 60 * 40 * 9 / 10 &&
               count(p, 480, 95, 60, 75, white) > 300;
    };
    // Controls: the selected control's label in white.
    auto controlsShown = [&](const Picture& p) {
        return !onOptionsHub(p) && count(p, 0, 80, 40, 600, pink) > 40 * 600 * 8 / 10 &&
               count(p, 200, 340, 220, 65, white) > 2000;
    };

    std::unique_ptr<ScreenRun> s = screenRun();
    ASSERT_TRUE(s->ready()) << s->report();
    ASSERT_TRUE(toMainMenu(*s) && toOptionsHub(*s)) << s->report();
    ASSERT_TRUE(s->select("the options hub", optionsHubEntry, 0)) << s->report();
    ASSERT_TRUE(s->walk({{"the options hub", onOptionsHub, "Return"}}, "the note colours", notesShown)) << s->report();
    EXPECT_TRUE(s->shoot(notes, "the note colours", notesShown)) << s->report();
    // Back on the hub, whose magenta shows where the page had its dark band.
    ASSERT_TRUE(s->walk({{"the note colours", notesShown, "Escape"}}, "the options hub", onOptionsHub)) << s->report();
    ASSERT_TRUE(s->select("the options hub", optionsHubEntry, 1)) << s->report();
    ASSERT_TRUE(s->walk({{"the options hub", onOptionsHub, "Return"}}, "the controls", controlsShown)) << s->report();
    EXPECT_TRUE(s->shoot(controls, "the controls", controlsShown)) << s->report();
    s->finish();

    // Note colours: besides the above, the other lanes' notes dimmed but in
    // their own colours.
    rt::Ref<Picture> picture = readPng(notes);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(count(*picture, 0, 80, 40, 600, pink), 40 * 600 * 8 / 10);
    EXPECT_GT(count(*picture, 1000, 170, 60, 40, band), 60 * 40 * 9 / 10);
    EXPECT_GT(count(*picture, 480, 95, 60, 75, white), 300) << "the selected number";
    EXPECT_LT(count(*picture, 480, 260, 60, 75, white), 50) << "a dimmed number";
    auto blue = [](uint32_t r, uint32_t, uint32_t b) { return b > r + 40; };
    auto green = [](uint32_t r, uint32_t g, uint32_t b) { return g > r + 10 && g > b; };
    auto red = [](uint32_t r, uint32_t g, uint32_t b) { return r > b + 40 && r > g + 60; };
    EXPECT_GT(count(*picture, 258, 228, 100, 100, blue), 1000);
    EXPECT_GT(count(*picture, 258, 393, 100, 100, green), 1000);
    EXPECT_GT(count(*picture, 258, 558, 100, 100, red), 1000);

    // Controls: the selected control's label and its first key in white,
    // the rows below dimmed.
    picture = readPng(controls);
    ASSERT_TRUE(picture) << s->report();
    EXPECT_GT(count(*picture, 0, 80, 40, 600, pink), 40 * 600 * 8 / 10);
    EXPECT_GT(count(*picture, 200, 340, 220, 65, white), 2000) << "the selected row";
    EXPECT_GT(count(*picture, 600, 340, 40, 45, white), 25) << "its first key, thin normal glyphs";
    EXPECT_LT(count(*picture, 600, 415, 40, 45, white), 10) << "the next row's, dimmed";
    EXPECT_LT(count(*picture, 200, 415, 300, 220, white), 300) << "the other rows";
}

// A song with a global script that makes four sprites, in a game folder of
// its own (links to the game and its assets, a mods folder holding only the
// script and its atlas), reached as a player does: ENTER through the title,
// the menu and free play starts the first song. The script hides the notes,
// receptors and HUD furniture so that only the stage, the characters and
// its sprites show: a magenta wall behind the characters, a yellow animated sprite in
// front, a dark green square added onto the wall and a cyan square on the
// HUD camera. Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotOfScriptSpritesInASong) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    const fs::path script = displayScript();
    ASSERT_FALSE(script.empty());
    answeredWarning();
    const fs::path game = ownGameFolder();
    fs::create_directories(game / "mods" / "scripts");
    fs::create_directories(game / "mods" / "images");
    // Two frames of the animated sprite, yellow and orange, 120 pixels square.
    std::vector<uint32_t> pixels(240 * 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) pixels[y * 240 + x] = x < 120 ? 0xFFFFFF00u : 0xFFFFC000u;
    const std::vector<uint8_t> png = platform::png::encode(240, 120, pixels.data());
    std::ofstream(game / "mods" / "images" / "script_blink.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::ofstream(game / "mods" / "images" / "script_blink.xml")
        << "<TextureAtlas imagePath=\"script_blink.png\">\n"
           "<SubTexture name=\"blink0000\" x=\"0\" y=\"0\" width=\"120\" height=\"120\"/>\n"
           "<SubTexture name=\"blink0001\" x=\"120\" y=\"0\" width=\"120\" height=\"120\"/>\n</TextureAtlas>\n";
    std::ofstream(game / "mods" / "scripts" / "sprites.lua") << R"(
function onCreatePost()
    for _, name in ipairs({'notes', 'strumLineNotes', 'healthBar', 'healthBarBG', 'iconP1', 'iconP2',
                           'scoreTxt', 'timeBar', 'timeBarBG', 'timeTxt'}) do
        setProperty(name .. '.visible', false)
    end
    makeLuaSprite('wall', '', 0, 0)
    makeGraphic('wall', 1280, 720, 'FF00FF')
    setScrollFactor('wall', 0, 0)
    scaleObject('wall', 2, 2)
    screenCenter('wall')
    addLuaSprite('wall')
    makeAnimatedLuaSprite('blink', 'script_blink', 420, 150)
    addAnimationByPrefix('blink', 'blink', 'blink', 2)
    setScrollFactor('blink', 0, 0)
    addLuaSprite('blink', true)
    makeLuaSprite('glow', '', 740, 130)
    makeGraphic('glow', 200, 200, '008000')
    setScrollFactor('glow', 0, 0)
    setBlendMode('glow', 'add')
    addLuaSprite('glow', true)
    makeLuaSprite('badge', '', 1080, 420)
    makeGraphic('badge', 200, 200, '00FFFF')
    setObjectCamera('badge', 'hud')
    addLuaSprite('badge', true)
end
)";
    fs::create_directories("test-artefacts");
    const std::string shot = fs::absolute("test-artefacts/script-sprites.png").string();
    fs::remove(shot);
    Result r = runIntoFreePlay(
        game, "\"$T/screen_keys\" 20,360,7359c6 Return 1180,520,00ffff Shift_L && \"$T/screen_capture\" \"$1\" 1500",
        {shot});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    rt::Ref<platform::BitmapData> picture = readPng(shot);
    ASSERT_TRUE(picture) << r.output;

    auto near = [](int r, int g, int b, int wr, int wg, int wb) {
        return std::abs(r - wr) < 24 && std::abs(g - wg) < 24 && std::abs(b - wb) < 24;
    };
    auto magenta = [&](int r, int g, int b) { return near(r, g, b, 255, 0, 255); };
    // The game camera's zoom moves sprites fixed on screen towards or away
    // from the centre, so each is looked for in a box around where it stands
    // (above the characters, who stand at the bottom).
    const int yellow = count(*picture, 250, 0, 450, 400, [&](int r, int g, int b) {
        return near(r, g, b, 255, 255, 0) || near(r, g, b, 255, 192, 0);
    });
    EXPECT_GT(yellow, 6000) << "the animated sprite in front of the wall";
    const int added =
        count(*picture, 650, 0, 500, 450, [&](int r, int g, int b) { return near(r, g, b, 255, 128, 255); });
    EXPECT_GT(added, 20000) << "green added onto magenta";
    EXPECT_LT(count(*picture, 650, 0, 500, 450, [&](int r, int g, int b) { return near(r, g, b, 0, 128, 0); }), 100)
        << "not drawn as it is";
    EXPECT_GT(count(*picture, 1080, 420, 200, 200, [&](int r, int g, int b) { return near(r, g, b, 0, 255, 255); }), 30000)
        << "the HUD square where the HUD puts it";
    // The wall hides the stage; the characters stand in front of it.
    const int wall = count(*picture, 0, 0, 1280, 720, magenta);
    EXPECT_GT(wall, 1280 * 720 / 3);
    const int below = 1040 * 420 - count(*picture, 0, 300, 1040, 420, magenta);
    EXPECT_GT(below, 3000) << "characters drawn over the wall (the HUD's own furniture is hidden)";
}

// The delay and combo adjuster in both modes and the credits, on a virtual
// screen in one run, reached as a player does: ENTER skips the title's
// intro, ENTER leaves the title, DOWN twice and ENTER open the options hub,
// DOWN twice and ENTER open the adjuster in its combo mode (its stage's red
// curtain shows); ENTER switches to the delay mode; ESCAPE twice returns to
// the menu (still on "options"), UP and ENTER open the credits (the backdrop
// in the first person's rose). Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotsOfTheAdjustersTwoModesAndTheCredits) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning(false);
    fs::create_directories("test-artefacts");
    const std::string combo = fs::absolute("test-artefacts/adjuster-combo.png").string();
    const std::string delay = fs::absolute("test-artefacts/adjuster-delay.png").string();
    const std::string credits = fs::absolute("test-artefacts/credits.png").string();
    for (const std::string& f : {combo, delay, credits}) fs::remove(f);

    using Picture = platform::BitmapData;
    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 180 && g > 180 && b > 180; };
    auto banner = [&](const Picture& p) { return count(p, 0, 4, 1280, 34, white); };
    auto offsets = [&](const Picture& p) { return count(p, 10, 48, 200, 60, white); };
    auto delayText = [&](const Picture& p) { return count(p, 200, 596, 880, 44, white); };
    // The combo mode: the stage's red curtain, the banner's letters along
    // the top and the four offset texts in the upper left; no delay text
    // near the bottom.
    auto comboShown = [&](const Picture& p) {
        return pixelNear(p, 1240, 300, 0x8A1B2C) && banner(p) > 1500 && offsets(p) > 200 && delayText(p) < 100;
    };
    // The delay mode: the same banner, the offset texts gone, the delay's
    // text ("Current offset: 0 ms") over its bar.
    auto delayShown = [&](const Picture& p) {
        return pixelNear(p, 1240, 300, 0x8A1B2C) && banner(p) > 1500 && offsets(p) < 50 && delayText(p) > 400;
    };
    // The credits: the backdrop tinted in the first person's rose along the
    // left edge, the description's white letters near the bottom.
    auto rose = [](uint32_t r, uint32_t g, uint32_t b) { return r > g + 50 && r > b + 20; };
    auto creditsShown = [&](const Picture& p) {
        return count(p, 0, 80, 40, 400, rose) > 40 * 400 * 8 / 10 && count(p, 100, 580, 1080, 130, white) > 500;
    };

    std::unique_ptr<ScreenRun> s = screenRun();
    ASSERT_TRUE(s->ready()) << s->report();
    ASSERT_TRUE(toMainMenu(*s) && toOptionsHub(*s)) << s->report();
    ASSERT_TRUE(s->select("the options hub", optionsHubEntry, 2)) << s->report();
    ASSERT_TRUE(s->walk({{"the options hub", onOptionsHub, "Return"}}, "the combo mode", comboShown)) << s->report();
    EXPECT_TRUE(s->shoot(combo, "the combo mode", comboShown)) << s->report();
    ASSERT_TRUE(s->walk({{"the combo mode", comboShown, "Return"}}, "the delay mode", delayShown)) << s->report();
    EXPECT_TRUE(s->shoot(delay, "the delay mode", delayShown)) << s->report();
    ASSERT_TRUE(s->walk({{"the delay mode", delayShown, "Escape"}, {"the options hub", onOptionsHub, "Escape"}},
                        "the main menu", onMainMenu))
        << s->report();
    ASSERT_TRUE(s->select("the main menu", mainMenuEntry, 1)) << s->report();
    ASSERT_TRUE(s->walk({{"the main menu", onMainMenu, "Return"}}, "the credits", creditsShown)) << s->report();
    EXPECT_TRUE(s->shoot(credits, "the credits", creditsShown)) << s->report();
    s->finish();

    rt::Ref<Picture> comboPicture = readPng(combo);
    ASSERT_TRUE(comboPicture) << s->report();
    EXPECT_GT(banner(*comboPicture), 1500) << "the banner";
    EXPECT_GT(offsets(*comboPicture), 200) << "the offset texts";
    rt::Ref<Picture> delayPicture = readPng(delay);
    ASSERT_TRUE(delayPicture) << s->report();
    EXPECT_GT(banner(*delayPicture), 1500);
    EXPECT_LT(offsets(*delayPicture), offsets(*comboPicture) / 4);
    EXPECT_GT(delayText(*delayPicture), 400) << "Current offset: 0 ms";
    EXPECT_LT(delayText(*comboPicture), 100);

    rt::Ref<Picture> creditsPicture = readPng(credits);
    ASSERT_TRUE(creditsPicture) << s->report();
    EXPECT_GT(count(*creditsPicture, 0, 80, 40, 400, rose), 40 * 400 * 8 / 10);
    EXPECT_GT(count(*creditsPicture, 100, 580, 1080, 130, white), 500) << "the description";
}

// The school songs' text box on a virtual screen, "senpai" mid-line. No
// default week holds a school song, so the test's game folder brings one: a
// mod week with the song's chart and instrumental, and the song's text
// dialogue as the game ships such a file (its own content, the only place
// the play state reads it from). Only story mode opens a school song with
// its box, and the main menu does not list story mode: the song's script
// makes the song a story song as it starts, as the story menu would have.
// Reached as a player does: into free play, UP (on the first song's tint)
// wraps to the last song, the mod's, and ENTER (on its green) starts it; the
// black opening lifts, the box opens and the first line types letter by
// letter. The picture is taken soon after the speaker's portrait shows. Kept
// in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotOfTheSchoolTextBoxMidLine) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning();
    const fs::path game = ownGameFolder();
    const fs::path mods = game / "mods";
    for (const char* dir : {"weeks", "data/senpai", "songs/senpai"}) fs::create_directories(mods / dir);
    std::ofstream(mods / "weeks" / "school.json")
        << R"({"songs": [["Senpai", "dad", [40, 170, 90]]], "weekCharacters": ["dad", "bf", "gf"],
"weekBackground": "stage", "weekBefore": "", "storyName": "After School", "weekName": "School",
"freeplayColor": [40, 170, 90], "startUnlocked": true, "hiddenUntilUnlocked": false, "hideStoryMode": false,
"hideFreeplay": false, "difficulties": ""})";
    // The first default song's chart under the school song's name.
    std::string chart = platform::files::readText("assets/data/tutorial/tutorial.json").value_or("");
    const size_t name = chart.find("\"Tutorial\"");
    ASSERT_NE(name, std::string::npos);
    chart.replace(name, 10, "\"Senpai\"");
    std::ofstream(mods / "data" / "senpai" / "senpai.json") << chart;
    fs::copy_file("assets/songs/tutorial/Inst.ogg", mods / "songs" / "senpai" / "Inst.ogg");
    std::ofstream(mods / "data" / "senpai" / "story.lua")
        << "function onCreate()\n  setPropertyFromClass('PlayState', 'isStoryMode', true)\nend\n";
    // A line long enough to type for several seconds over five rows.
    shipText(game, "assets/data/senpai/senpaiDialogue.txt",
             ":dad:So you are the new one at the school gate! Everybody here sings before the first lesson, "
             "and nobody has ever sung better than me. Sing with me this morning, and then again after lunch, "
             "and then once more when the bell rings, and we will see who is still standing by the evening.\n"
             ":bf:Beep!\n");
    fs::create_directories("test-artefacts");
    const std::string shot = fs::absolute("test-artefacts/school-text-box.png").string();
    fs::remove(shot);
    Result r = runIntoFreePlay(game,
                               "\"$T/screen_keys\" 20,360,7359c6 Up 20,360,1f8647 Return 640,110,f2b84b Shift_L && "
                               "\"$T/screen_capture\" \"$1\" 300",
                               {shot});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    rt::Ref<platform::BitmapData> picture = readPng(shot);
    ASSERT_TRUE(picture) << r.output;

    auto near = [](uint32_t rgb) {
        return [rgb](int r, int g, int b) {
            return std::abs(r - int(rgb >> 16)) < 30 && std::abs(g - int((rgb >> 8) & 0xFF)) < 30 &&
                   std::abs(b - int(rgb & 0xFF)) < 30;
        };
    };
    // The bubble's cream paper across the lower part of the screen.
    EXPECT_GT(count(*picture, 100, 420, 1080, 240, near(0xF8F0E0)), 1080 * 240 / 2) << "the box";
    // The speaker's portrait above it: golden hair and a blue shirt.
    EXPECT_GT(count(*picture, 520, 70, 240, 80, near(0xF2B84B)), 5000) << "the portrait's hair";
    EXPECT_GT(count(*picture, 520, 280, 240, 80, near(0x4A6FB0)), 5000) << "the portrait's shirt";
    // Mid-line: dark letters with their pink copy in the first row; the
    // rows the rest of the line will fill are still bare paper.
    EXPECT_GT(count(*picture, 240, 500, 770, 34, near(0x3F2021)), 300) << "the first row's letters";
    EXPECT_GT(count(*picture, 240, 500, 770, 34, near(0xD89494)), 100) << "their copy";
    EXPECT_EQ(count(*picture, 240, 600, 770, 60, near(0x3F2021)), 0) << "the end of the line, not yet typed";
}

namespace {

// A song script that opens a cut-scene before the countdown by a script
// callback, as a mod's song does: `call` runs when the countdown would start
// and holds it back; when the cut-scene is over the countdown asks again,
// and the script lets it go once `call` has run `times` times. A callback
// that fails is traced with `what`.
std::string cutsceneScript(const std::string& call, int times, const std::string& what) {
    return "local runs = 0\n"
           "function onStartCountdown()\n"
           "    if runs >= " + std::to_string(times) + " then return Function_Continue end\n"
           "    runs = runs + 1\n"
           "    local ok, err = pcall(function() " + call + " end)\n"
           "    if not ok then\n"
           "        debugPrint('" + what + " not started: ', err)\n"
           "        runs = " + std::to_string(times) + "\n"
           "        return Function_Continue\n"
           "    end\n"
           "    return Function_Stop\n"
           "end\n";
}

} // namespace

// The JSON dialogue box on a virtual screen, mid-line twice: first with the
// speaker on the right, then with the one on the left. The first default
// song's folder in the test's mods holds a dialogue file of two long lines
// and a song script that opens it before the countdown. Reached as a player
// does: into free play, ENTER (on its tint) starts the first song; once the
// screen has gone black on the way (free play's tint is near the portrait's
// purple) and the right portrait's purple shows, a picture; ENTER shows the
// rest of the line, ENTER again brings the second line, and once the left
// portrait's red shows, another picture. SHIFT, pressed meanwhile, does
// nothing there. Kept in test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotsOfTheDialogueBoxWithBothPortraits) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    answeredWarning();
    const fs::path game = ownGameFolder();
    const fs::path song = game / "mods" / "data" / "tutorial";
    fs::create_directories(song);
    std::ofstream(song / "dialogue.json") << R"({"dialogue": [
{"portrait": "dad", "expression": "talk", "speed": 0.08, "text": "Back again? The stage lights are warm and the crowd is waiting, so let us see whether you remember the steps I showed you."},
{"portrait": "bf", "expression": "talk", "speed": 0.08, "text": "Beep bop! Every single one of them, and a few new ones that nobody has seen yet, so keep your eyes on the arrows."}
]})";
    std::ofstream(song / "dialogue.lua") << cutsceneScript("startDialogue('dialogue')", 1, "dialogue");
    fs::create_directories("test-artefacts");
    const std::string right = fs::absolute("test-artefacts/dialogue-box-right.png").string();
    const std::string left = fs::absolute("test-artefacts/dialogue-box-left.png").string();
    for (const std::string& f : {right, left}) fs::remove(f);
    Result r = runIntoFreePlay(game,
                               "\"$T/screen_keys\" 20,360,7359c6 Return 20,360,000000 Shift_L 1095,420,7a3fa8 Shift_L && "
                               "\"$T/screen_capture\" \"$1\" 300 && \"$T/screen_keys\" 100 Return 500 Return "
                               "150,420,e04848 Shift_L && \"$T/screen_capture\" \"$2\" 300",
                               {right, left});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    rt::Ref<platform::BitmapData> rightPicture = readPng(right), leftPicture = readPng(left);
    ASSERT_TRUE(rightPicture && leftPicture) << r.output;

    auto near = [](uint32_t rgb) {
        return [rgb](int r, int g, int b) {
            return std::abs(r - int(rgb >> 16)) < 30 && std::abs(g - int((rgb >> 8) & 0xFF)) < 30 &&
                   std::abs(b - int(rgb & 0xFF)) < 30;
        };
    };
    auto paper = [](int r, int g, int b) { return r > 245 && g > 245 && b > 245; };
    auto ink = [](int r, int g, int b) { return r < 70 && g < 70 && b < 80; };
    // Where each portrait stands, and the bubble's tail, which points up
    // at the speaker: over the bubble's right part, or mirrored over its left.
    const int rightX = 960, leftX = 20, portraitY = 140, portraitW = 260, portraitH = 320;
    struct Shot {
        const char* name;
        const platform::BitmapData* picture;
        uint32_t speakerHair, speakerShirt, otherShirt;
        int speakerX, otherX, tailX, otherTailX;
    };
    for (const Shot& s : {Shot{"right", rightPicture.get(), 0x2A1A3A, 0x7A3FA8, 0xE04848, rightX, leftX, 880, 300},
                          Shot{"left", leftPicture.get(), 0x2F6FD8, 0xE04848, 0x7A3FA8, leftX, rightX, 300, 880}}) {
        SCOPED_TRACE(s.name);
        const platform::BitmapData& p = *s.picture;
        EXPECT_GT(count(p, s.speakerX, portraitY, portraitW, 100, near(s.speakerHair)), 5000) << "the speaker's hair";
        EXPECT_GT(count(p, s.speakerX, portraitY + 220, portraitW, 100, near(s.speakerShirt)), 8000)
            << "the speaker's shirt";
        EXPECT_LT(count(p, s.otherX, portraitY, portraitW, portraitH, near(s.otherShirt)), 200)
            << "the other portrait is away";
        EXPECT_GT(count(p, 160, 470, 900, 170, paper), 900 * 170 / 2) << "the bubble";
        EXPECT_GT(count(p, s.tailX, 395, 50, 40, paper), 300) << "the tail";
        EXPECT_LT(count(p, s.otherTailX, 395, 50, 40, paper), 50) << "no tail on the other side";
        // Mid-line: the first row's letters, and nothing yet where the
        // rest of the line will go.
        EXPECT_GT(count(p, 170, 500, 900, 40, ink), 400) << "the first row's letters";
        EXPECT_EQ(count(p, 170, 560, 900, 70, ink), 0) << "the end of the line, not yet typed";
    }
}

// A video cut-scene over the play screen on a virtual screen: the first
// default song's script in the test's mods plays a video from the mods'
// videos/ folder before the countdown (the test data's colour bars). Reached
// as a player does: into free play, ENTER (on its tint) starts the first
// song; the picture is taken the moment the yellow bar shows. The video is
// two seconds long, so the script plays it up to ten times: a loaded
// machine, slow to draw its first frames, still shows it. Kept in
// test-artefacts/ for people to see.
TEST_F(GameProgram, ScreenshotOfAVideoCutSceneOverThePlayScreen) {
    if (const std::string why = missingScreenTools(true); !why.empty()) GTEST_SKIP() << why;
    ASSERT_FALSE(displayScript().empty());
    if (!fs::exists("testvideos/bars.mp4")) GTEST_SKIP() << "the test videos are not made";
    answeredWarning();
    const fs::path game = ownGameFolder();
    fs::create_directories(game / "mods" / "videos");
    fs::create_directories(game / "mods" / "data" / "tutorial");
    fs::copy_file("testvideos/bars.mp4", game / "mods" / "videos" / "bars.mp4");
    std::ofstream(game / "mods" / "data" / "tutorial" / "video.lua") << cutsceneScript("startVideo('bars')", 10, "video");
    fs::create_directories("test-artefacts");
    const std::string shot = fs::absolute("test-artefacts/video-cutscene.png").string();
    fs::remove(shot);
    Result r = runIntoFreePlay(game, "\"$T/screen_keys\" 20,360,7359c6 Return && \"$T/screen_capture\" \"$1\" 240,200,ffff00 60000",
                               {shot});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    rt::Ref<platform::BitmapData> picture = readPng(shot);
    ASSERT_TRUE(picture) << r.output;

    // The 320 × 180 bars fill the 1280 × 720 window: eight bars of 160
    // pixels, in the other order over the bottom quarter. Each bar's middle
    // is its colour within the codec's error (the counter's text crosses the
    // top left, above the rows looked at).
    constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int bar = 0; bar < 8; ++bar) {
        auto near = [](uint32_t rgb) {
            return [rgb](int r, int g, int b) {
                return std::abs(r - int(rgb >> 16)) < 40 && std::abs(g - int((rgb >> 8) & 0xFF)) < 40 &&
                       std::abs(b - int(rgb & 0xFF)) < 40;
            };
        };
        const int left = bar * 160 + 40;
        EXPECT_GT(count(*picture, left, 80, 80, 420, near(kBars[bar])), 80 * 420 * 9 / 10) << "bar " << bar;
        EXPECT_GT(count(*picture, left, 570, 80, 140, near(kBars[7 - bar])), 80 * 140 * 9 / 10)
            << "bottom bar " << bar;
    }
}
