#pragma once
// A stage to put debugger panels on, pointer events sent through it as the
// window sends them, and a default save slot in a folder of the test's own.
#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/app/Application.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace debugtest {

class DebuggerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder.emplace("tamblo_debugger_");
        app = std::make_unique<platform::Application>();
        app->meta["company"] = "Test Co";
        app->meta["file"] = "TestGame";
        PxSharedObject::resetCache();
        previousSave = PxG::save;
        PxG::save = rt::make<PxSave>();
    }
    void TearDown() override {
        PxG::save = previousSave;
        PxSharedObject::resetCache();
        app.reset();
        folder.reset();
    }

    void bindSave() { ASSERT_TRUE(PxG::save->bind("debugger", rt::Dynamic("tests"))); }

    // The pointer moves to (x, y) and does what the window system reports.
    void pointer(const char* type, double x, double y) {
        stage->setMousePosition(x, y);
        platform::MouseEvent e(type, x, y);
        stage->dispatchMouseEvent(e);
    }
    void move(double x, double y) { pointer(platform::MouseEvent::MOUSE_MOVE, x, y); }
    void press(double x, double y) {
        move(x, y);
        pointer(platform::MouseEvent::MOUSE_DOWN, x, y);
    }
    void release(double x, double y) { pointer(platform::MouseEvent::MOUSE_UP, x, y); }
    void click(double x, double y) {
        press(x, y);
        release(x, y);
    }

    rt::Ref<platform::Stage> stage = rt::make<platform::Stage>(640, 480);
    std::optional<UserDataFolder> folder;
    std::unique_ptr<platform::Application> app;
    rt::Ref<PxSave> previousSave;
};

} // namespace debugtest
