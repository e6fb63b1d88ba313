#pragma once
// A scripted run of the program, for the program tests: the game on a test
// clock, where every frame moves time on by the frame's step however long
// the machine takes to draw it, keys sent at frame numbers and pictures read
// back at frame numbers, so a run shows the same pictures on any machine at
// any load. The script is a text file, one step a line:
//
//   <frame> down <key>     the key goes down before that frame
//   <frame> up <key>       the key goes up before that frame
//   <frame> press <key>    down before that frame, up before the next
//   <frame> click <x> <y>  the left mouse button down at window pixel (x, y)
//                          before that frame, up before the next
//   <frame> shot <path>    that frame's picture as a PNG file
//   <frame> quit           the program ends after that frame
//
// Frames count from 1. Keys go by SDL's key names ("Return", "Escape",
// "Down", "Left Shift", "Space", "A"), the rest of the line. Blank lines and
// lines starting with '#' say nothing.
//
// In place of a frame, "on <state>" waits for a state the program reports
// (below): the step belongs to the first frame that starts with the program
// on that state, whenever that is. For what runs on a clock of its own (a
// video's decoder), which frame numbers cannot tell.
//
// A key is handed to Application::handleEvent as the window system's event
// would be, so the same code runs as for a real key. Sound goes to a loopback
// output mixed as the clock moves, so songs keep to the frames too; with a
// sound path the mix is kept as a WAV file (32-bit float stereo).
//
// Where a test needs to know what the program shows, the run prints
// "frame <n> state <name>" whenever `describe` (set by the game: its state's
// class name) answers differently from the frame before.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Application;

struct ScriptStep {
    enum class Kind { Down, Up, Shot, Quit, MouseDown, MouseUp };
    int64_t frame = 0;     // 0 with `on`: not yet known
    std::string on;        // the state the step waits for, or ""
    Kind kind = Kind::Quit;
    int32_t key = 0;       // SDL key code (Down, Up)
    std::string keyName;   // as the script names it (Down, Up)
    std::string path;      // Shot
    int32_t x = 0, y = 0;  // MouseDown, MouseUp: window pixels
    // Whether the step goes in before its frame (keys and buttons).
    bool input() const { return kind == Kind::Down || kind == Kind::Up || kind == Kind::MouseDown || kind == Kind::MouseUp; }
};

// The steps of a script, by frame (a press becomes a down and an up).
// Throws rt::Error naming the line of a step it cannot read.
std::vector<ScriptStep> parseTestScript(const std::string& text);

class TestScript {
public:
    explicit TestScript(std::vector<ScriptStep> steps, std::string soundPath = {});
    ~TestScript();
    TestScript(const TestScript&) = delete;
    TestScript& operator=(const TestScript&) = delete;

    // Reads the script file; throws rt::Error when it cannot be read.
    static std::vector<ScriptStep> load(const std::string& path);

    // Puts the test clock in place and the loopback output; before the
    // window opens.
    void install();
    // Hooks the run into the application's frames; once its window is open.
    void attach(Application& app);

    // What the program shows now ("" while nothing).
    std::function<std::string()> describe;
    // Where the state lines go (standard output unless a test says).
    std::FILE* report = stdout;

private:
    void beforeFrame(int64_t frame);
    // Puts the steps waiting for `state` on `frame`.
    void reached(const std::string& state, int64_t frame);
    void drawn(int64_t frame);
    void mixSound();
    void sendKey(const ScriptStep& step);
    void writeSound();

    Application* app_ = nullptr;
    // Keys, before their frames; pictures and the end, after theirs. Each
    // by frame, with the first not yet due.
    std::vector<ScriptStep> keys_, afterDrawing_;
    size_t nextKey_ = 0, nextAfter_ = 0;
    std::vector<ScriptStep> waiting_;  // steps on a state not yet shown
    uint16_t held_ = 0;   // modifiers down, as SDL's key modifier bits
    std::string shown_;
    std::string soundPath_;
    std::vector<float> sound_;
    double mixedUntil_ = 0;
};

} // namespace platform
