#include "platform/app/TestScript.h"

#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::ScriptStep;
using Kind = ScriptStep::Kind;

// A step as "<frame> <kind> <key or path>", for comparing whole scripts.
std::string text(const ScriptStep& s) {
    static const char* const kinds[] = {"down", "up", "shot", "quit", "mouse-down", "mouse-up"};
    std::string out = (s.on.empty() ? std::to_string(s.frame) : "on " + s.on) + " " + kinds[int(s.kind)];
    if (s.kind == Kind::Down || s.kind == Kind::Up) out += " " + s.keyName;
    if (s.kind == Kind::Shot) out += " " + s.path;
    if (s.kind == Kind::MouseDown || s.kind == Kind::MouseUp) out += " " + std::to_string(s.x) + "," + std::to_string(s.y);
    return out;
}

TEST(TestScript, ReadsStepsInFrameOrder) {
    struct Case {
        const char* script;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        // A press is down before its frame and up before the next.
        {"10 press Return\n", {"10 down Return", "11 up Return"}},
        // Steps come out by frame; those of one frame keep their order.
        {"30 shot /tmp/a b.png\n5 down Left Shift\n30 quit\n5 press Down\n40 up Left Shift\n",
         {"5 down Left Shift", "5 down Down", "6 up Down", "30 shot /tmp/a b.png", "30 quit", "40 up Left Shift"}},
        // Comments, blank lines, spaces and Windows line ends say nothing.
        {"# walk\r\n\r\n   \t\n  7   press   Escape  \r\n", {"7 down Escape", "8 up Escape"}},
        {"", {}},
        // A click is the left button down at its pixel, and up a frame later.
        {"12 click 970 190\n", {"12 mouse-down 970,190", "13 mouse-up 970,190"}},
        // Steps on a state have no frame yet: they come first, in their
        // order, which they keep once the state shows.
        {"3 press A\non PlayState+video shot /tmp/v.png\non PlayState+video quit\n",
         {"on PlayState+video shot /tmp/v.png", "on PlayState+video quit", "3 down A", "4 up A"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const ScriptStep& step : platform::parseTestScript(c.script)) got.push_back(text(step));
        EXPECT_EQ(got, c.steps) << c.script;
    }
}

TEST(TestScript, KeysGoBySdlsNames) {
    const std::vector<ScriptStep> steps = platform::parseTestScript("1 down Space\n2 down Left Shift\n");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].key, ' ');                   // SDL's key code of the space bar
    EXPECT_EQ(steps[1].key, (1 << 30) | 225);       // a key without a character: its scan code, marked
}

TEST(TestScript, AClickNeedsItsPixel) {
    for (const char* script : {"5 click\n", "5 click 10\n", "5 click a b\n", "5 click 1 2 3\n", "on X click 1 2\n"})
        EXPECT_THROW(platform::parseTestScript(script), rt::Error) << script;
}

// A shot waiting on a state is taken in a frame that still shows that state
// once drawn: here the state begins at frame 3 but the frame's own work ends
// it (as a video finishing during a frame does); it holds again from frame 6.
TEST(TestScript, AShotOnAStateWaitsForAFrameThatEndsInIt) {
    platform::setClock(std::make_shared<platform::ManualClock>());
    auto app = std::make_unique<platform::Application>();
    app->windowAttributes.width = 64;
    app->windowAttributes.height = 48;
    app->createWindow();
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    {
        platform::TestScript script(platform::parseTestScript("on Play+video shot picture.png\n"));
        std::string state = "Play";
        script.describe = [&] { return state; };
        script.report = report;
        script.attach(*app);
        app->stage()->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
            const int64_t frame = app->frameCount();
            if (frame == 2) state = "Play+video";     // seen before frame 3 begins
            else if (frame == 3) state = "Play";      // ended by frame 3's own work
            else if (frame == 5) state = "Play+video";
        });
        for (int i = 0; i < 8; ++i) app->stepFrame();
    }
    std::rewind(report);
    std::string lines;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, report)) lines += buffer;
    std::fclose(report);
    app.reset();
    platform::setClock(nullptr);
    EXPECT_EQ(lines.find("frame 3 shot"), std::string::npos) << lines;
    EXPECT_NE(lines.find("frame 6 shot picture.png"), std::string::npos) << lines;
    EXPECT_TRUE(std::filesystem::exists("picture.png"));
}

} // namespace
