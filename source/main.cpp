// Program entry: boots the platform layer inside the entry guard, opens the
// window and runs the frame loop until the window closes. An error that
// escapes start-up or the loop shows the "Error" box and ends with -1.
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "platform/app/Application.h"
#include "platform/app/GameInput.h"
#include "platform/app/Window.h"
#include "platform/display/Stage.h"
#include "platform/system/MessageBox.h"
#include "runtime/EntryGuard.h"
#include "runtime/Num.h"

#include <cstdlib>

int main(int argc, char** argv) {
    platform::installMessageBox();
    return rt::runGuarded([&]() -> int {
        platform::Application app;
        app.meta = {{"build", "6"}, {"company", "Dorn"}, {"file", "Orbelune"},
                    {"name", "QXT Orbelune"}, {"packageName", "com.dorn.orbelune2"}, {"version", "0.2.7"}};
        app.windowAttributes.title = "QXT Orbelune";
        app.parseArguments(argc, argv);
        // Smoke tests end the run after a number of frames.
        if (const char* frames = std::getenv("TAMBLO_TEST_FRAMES")) {
            int32_t n = 0;
            if (rt::parseInt(frames, n) && n > 0) app.quitAfterFrames = n;
        }
        platform::Window& window = app.createWindow();
        platform::GameInput::startControllers();
        // Start-up work in its fixed order, inside the guard.
        PxG::staticInit();
        // Until the title screen exists the game starts on an empty state.
        window.stage().addChild(rt::make<PxGame>(1280, 720, &PxState::staticClass(), 60, 60, true));
        int result = app.exec();
        // The game reaches into the window's stage; let it go while both exist.
        PxG::game = nullptr;
        return result;
    });
}
