/*
 * Parses a text script into steps and plays them into a running application, with time and sound
 * driven by a manual clock. install() supplies that clock and the loopback output and belongs
 * before the first frame; attach() then hooks the script into the frame loop. Before each frame it
 * mixes the elapsed sound, looks for a new state and sends due input; after drawing it takes
 * pictures and quits. Steps wait in keys_ and afterDrawing_, sorted by frame with an index to the
 * next one, or in waiting_ until their state shows.
 */
#include "platform/app/TestScript.h"

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/assets/Files.h"
#include "platform/assets/PngEncoder.h"
#include "platform/audio/Audio.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace platform {

namespace {

constexpr int kSoundRate = 44100;

std::string trimmed(const std::string& text) {
    // The '\r' is there for scripts with Windows line ends, which getline leaves on the line. A
    // blank line comes out empty.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The modifier bit a key holds down, or 0 for ordinary keys, so that sendKey() can apply the
// result to held_ for every key.
uint16_t modifierOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_LSHIFT: return KMOD_LSHIFT;
    case SDLK_RSHIFT: return KMOD_RSHIFT;
    case SDLK_LCTRL: return KMOD_LCTRL;
    case SDLK_RCTRL: return KMOD_RCTRL;
    case SDLK_LALT: return KMOD_LALT;
    case SDLK_RALT: return KMOD_RALT;
    case SDLK_LGUI: return KMOD_LGUI;
    case SDLK_RGUI: return KMOD_RGUI;
    default: return 0;
    }
}

// Low byte first, as WAV files need, whatever the machine's own order: 0x1234 is written as 34 12.
void put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// Returns the steps sorted by frame, those of one frame in the order of the script, and throws
// rt::Error at the first bad line. Blank and comment lines count in the reported line number.
std::vector<ScriptStep> parseTestScript(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw rt::Error("Test script line " + std::to_string(number) + ": " + why + " (\"" + line + "\")");
        };
        size_t frameEnd = line.find_first_of(" \t");
        int32_t frame = 0;
        std::string on;
        // "on menu shot a.png" has a state in place of a frame number: `on` becomes "menu", the
        // frame stays 0, and frameEnd moves past the state so that the rest is read the same way
        // in both forms.
        if (line.substr(0, frameEnd) == "on") {
            const size_t stateAt = line.find_first_not_of(" \t", frameEnd);
            if (stateAt == std::string::npos) fail("no state after on");
            frameEnd = line.find_first_of(" \t", stateAt);
            on = line.substr(stateAt, frameEnd == std::string::npos ? std::string::npos : frameEnd - stateAt);
        } else if (!rt::parseInt(line.substr(0, frameEnd), frame) || frame < 1) {
            fail("no frame number (1 or more)");
        }
        const std::string rest = frameEnd == std::string::npos ? std::string() : trimmed(line.substr(frameEnd));
        const size_t wordEnd = rest.find_first_of(" \t");
        const std::string word = rest.substr(0, wordEnd);
        // Everything after the word, inner spaces included, since key names such as "Left Shift"
        // and paths may hold them.
        const std::string argument = wordEnd == std::string::npos ? std::string() : trimmed(rest.substr(wordEnd));
        ScriptStep step;
        step.frame = frame;
        step.on = on;
        if (word == "down" || word == "up" || word == "press") {
            const SDL_Keycode key = SDL_GetKeyFromName(argument.c_str());
            if (key == SDLK_UNKNOWN) fail("no key \"" + argument + "\"");
            step.key = key;
            step.keyName = argument;
            step.kind = word == "up" ? ScriptStep::Kind::Up : ScriptStep::Kind::Down;
            steps.push_back(step);
            // "10 press A" becomes a down at frame 10 and an up at frame 11. A state gives no
            // frame number to count on from, so there the pair is refused.
            if (word == "press") {
                if (!on.empty()) fail("a key on a state goes down and up in steps of its own");
                step.kind = ScriptStep::Kind::Up;
                step.frame = frame + 1;
                steps.push_back(step);
            }
        } else if (word == "click") {
            std::istringstream at(argument);
            std::string xs, ys, extra;
            // `extra` stays empty unless something follows the two numbers, which makes the line
            // an error.
            at >> xs >> ys >> extra;
            if (!rt::parseInt(xs, step.x) || !rt::parseInt(ys, step.y) || !extra.empty())
                fail("a click names its window pixel (x y)");
            if (!on.empty()) fail("a click on a state goes down and up in steps of its own");
            step.kind = ScriptStep::Kind::MouseDown;
            steps.push_back(step);
            step.kind = ScriptStep::Kind::MouseUp;
            step.frame = frame + 1;
            steps.push_back(step);
        } else if (word == "shot") {
            if (argument.empty()) fail("no picture path");
            step.kind = ScriptStep::Kind::Shot;
            step.path = argument;
            steps.push_back(step);
        } else if (word == "quit") {
            if (!argument.empty()) fail("nothing may follow quit");
            // The kind stays at ScriptStep's default here; the other branches each set theirs.
            steps.push_back(step);
        } else {
            fail("no step \"" + word + "\" (down, up, press, click, shot or quit)");
        }
    }
    // The sort must be stable. "5 press A" followed by "5 down B" is stored as A down, A up, B
    // down and becomes A down, B down, A up, with A still ahead of B in frame 5.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return steps;
}

TestScript::TestScript(std::vector<ScriptStep> steps, std::string soundPath) : soundPath_(std::move(soundPath)) {
    // The steps are split but not sorted here, so they must arrive in frame order, as
    // parseTestScript() returns them.
    for (ScriptStep& step : steps) {
        if (!step.on.empty()) {
            waiting_.push_back(std::move(step));
            continue;
        }
        (step.input() ? keys_ : afterDrawing_).push_back(std::move(step));
    }
}

// Both hooks capture this object, so they are taken off before it goes.
TestScript::~TestScript() {
    if (app_ && app_->window()) app_->window()->onDrawn = nullptr;
    if (app_) app_->beforeFrame = nullptr;
}

std::vector<ScriptStep> TestScript::load(const std::string& path) {
    const std::optional<std::string> text = files::readText(path);
    if (!text) throw rt::Error("Cannot read the test script \"" + path + "\"");
    return parseTestScript(*text);
}

void TestScript::install() {
    // Time moves only when the loop waits for the next frame, and then
    // straight to it: a frame's step is the same however slow the drawing.
    setClock(std::make_shared<ManualClock>());
    audio::openLoopback(kSoundRate);
}

void TestScript::attach(Application& app) {
    app_ = &app;
    app.beforeFrame = [this](int64_t frame) { beforeFrame(frame); };
    // Without a window nothing is drawn, so only the input steps run.
    if (Window* window = app.window()) window->onDrawn = [this] { drawn(app_->frameCount()); };
    app.addExitListener([this](int) {
        // The recorded sound is written before the output is closed.
        writeSound();
        // The loopback device is the run's own: it goes with it.
        if (audio::output() == audio::Output::Loopback) audio::close();
    });
}

// Moves every step waiting on this state into the list it belongs to, due at once.
void TestScript::reached(const std::string& state, int64_t frame) {
    // Into the lists at this frame, after the steps already due at it.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->on != state) {
            ++it;
            continue;
        }
        ScriptStep step = std::move(*it);
        it = waiting_.erase(it);
        step.frame = frame;
        // Read before the step is moved into the list below.
        const bool key = step.input();
        std::vector<ScriptStep>& list = key ? keys_ : afterDrawing_;
        // The search starts at the next unplayed step: an insert before it would shift the list
        // under the index and play a step twice. With steps at 8, 8 and 12 left and the state
        // reached at frame 8, the new one goes between the second 8 and the 12, and several
        // waiting steps keep their order.
        const size_t from = key ? nextKey_ : nextAfter_;
        auto at = std::upper_bound(list.begin() + static_cast<std::ptrdiff_t>(from), list.end(), frame,
                                   [](int64_t f, const ScriptStep& s) { return f < s.frame; });
        list.insert(at, std::move(step));
    }
}

void TestScript::beforeFrame(int64_t frame) {
    // First, so the sound for the time already passed is mixed before this frame's input can
    // change it.
    mixSound();
    if (describe) {
        const std::string now = describe();
        // Only a change counts, so a state that lasts many frames is reported once.
        if (now != shown_) {
            shown_ = now;
            std::fprintf(report, "frame %lld state %s\n", static_cast<long long>(frame), now.c_str());
            std::fflush(report);
            // Before the input is sent, so a key waiting on this state goes out in the same frame.
            reached(now, frame);
        }
    }
    while (nextKey_ < keys_.size() && keys_[nextKey_].frame <= frame) sendKey(keys_[nextKey_++]);
    // Steps of frames that draw nothing (the window closed) are passed over.
    while (nextAfter_ < afterDrawing_.size() && afterDrawing_[nextAfter_].frame < frame) ++nextAfter_;
}

void TestScript::drawn(int64_t frame) {
    // A step waiting on a state is done only in a frame that still shows it
    // once drawn: what the frame did can end the state it began in (a video
    // that finishes during the frame), and its picture would show the next.
    std::string now;
    // describe() is asked at most once per drawn frame, and only if a step tied to a state is due.
    bool known = false;
    for (; nextAfter_ < afterDrawing_.size() && afterDrawing_[nextAfter_].frame <= frame; ++nextAfter_) {
        ScriptStep& step = afterDrawing_[nextAfter_];
        if (!step.on.empty() && describe) {
            if (!known) {
                now = describe();
                known = true;
            }
            if (now != step.on) {
                if (now != shown_) {
                    shown_ = now;
                    std::fprintf(report, "frame %lld state %s\n", static_cast<long long>(frame), now.c_str());
                    std::fflush(report);
                }
                // The step goes back to wait for its state to come round again. What is left of it
                // in afterDrawing_ is passed over by the loop's increment.
                step.frame = 0;
                waiting_.push_back(std::move(step));
                continue;
            }
        }
        if (step.kind == ScriptStep::Kind::Quit) {
            app_->quit(0);
            continue;
        }
        Renderer* renderer = app_->window() ? app_->window()->renderer() : nullptr;
        // A missing window, renderer or picture does not stop the run: the shot is reported as
        // failed.
        rt::Ref<BitmapData> picture = renderer ? renderer->readFramebuffer() : nullptr;
        bool written = false;
        if (picture) {
            // The window is opaque: its read-back alpha says nothing.
            std::vector<uint32_t> pixels(picture->pixels(), picture->pixels() + size_t(picture->width()) * picture->height());
            // Sets the top byte, the alpha, to full: 0x00123456 becomes 0xFF123456.
            for (uint32_t& p : pixels) p |= 0xFF000000u;
            const std::vector<uint8_t> png = png::encode(uint32_t(picture->width()), uint32_t(picture->height()), pixels.data());
            written = files::writeAtomic(step.path, png.data(), png.size());
        }
        std::fprintf(report, "frame %lld shot %s%s\n", static_cast<long long>(frame), step.path.c_str(),
                     written ? "" : " failed");
        std::fflush(report);
    }
}

void TestScript::mixSound() {
    if (audio::output() != audio::Output::Loopback) return;
    const double now = clock().now();
    // Rounded down to whole sample frames. After 16 ms, 705.6 are due and 705 are mixed.
    const int frames = static_cast<int>((now - mixedUntil_) * kSoundRate / 1000.0);
    if (frames <= 0) return;
    // Advances by what was mixed, not to `now`, so the fraction left over is carried on: those 705
    // frames move it by about 15.99 ms, and rounding does not add up over a long run.
    mixedUntil_ += frames * 1000.0 / kSoundRate;
    // Without a sound path the mixer still runs, so playback moves on as it would in a recorded
    // run, but the buffer is reused and emptied each time. Each frame takes two floats, one per
    // channel.
    const size_t at = soundPath_.empty() ? 0 : sound_.size();
    sound_.resize(at + size_t(frames) * 2);
    audio::render(sound_.data() + at, frames);
    if (soundPath_.empty()) sound_.clear();
}

void TestScript::sendKey(const ScriptStep& step) {
    if (step.kind == ScriptStep::Kind::MouseDown || step.kind == ScriptStep::Kind::MouseUp) {
        const bool press = step.kind == ScriptStep::Kind::MouseDown;
        const uint32_t windowId = app_->window() ? app_->window()->id() : 0;
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        // A motion to the same pixel goes first, as from a real mouse, so the pointer is there
        // when the button changes.
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = step.x;
        event.motion.y = step.y;
        // The left button is not yet down before a press and is still down before a release.
        event.motion.state = press ? 0 : SDL_BUTTON_LMASK;
        app_->handleEvent(event);
        std::memset(&event, 0, sizeof event);
        event.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = press ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = step.x;
        event.button.y = step.y;
        app_->handleEvent(event);
        return;
    }
    const bool down = step.kind == ScriptStep::Kind::Down;
    const uint16_t modifier = modifierOf(step.key);
    // Updated before the event is built, so a modifier's own press carries its bit and its release
    // does not. Left and right have separate bits: letting go of one Shift leaves the other held.
    if (down) held_ |= modifier;
    else held_ &= uint16_t(~modifier);
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = app_->window() ? app_->window()->id() : 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = step.key;
    // The scan code from the keyboard layout, which SDL knows once its video
    // is up (the script is read before).
    event.key.keysym.scancode = SDL_GetScancodeFromKey(step.key);
    event.key.keysym.mod = held_;
    app_->handleEvent(event);
}

void TestScript::writeSound() {
    if (soundPath_.empty()) return;
    const uint32_t bytes = uint32_t(sound_.size() * sizeof(float));
    std::string wav = "RIFF";
    // The size counts all that follows this field: 4 bytes for "WAVE", 24 for the format chunk and
    // 8 for the data chunk's header make 36, then the samples.
    put32(wav, 36 + bytes);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 3);  // IEEE float
    put16(wav, 2);
    put32(wav, kSoundRate);
    // Bytes per second: 44100 frames of two 4-byte floats, 352800. The next field is the size of
    // one such frame, 8 bytes.
    put32(wav, kSoundRate * 2 * 4);
    put16(wav, 2 * 4);
    put16(wav, 32);
    wav += "data";
    put32(wav, bytes);
    wav.append(reinterpret_cast<const char*>(sound_.data()), bytes);
    files::writeAtomic(soundPath_, wav);
}

} // namespace platform
