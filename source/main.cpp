// Program entry: boots the platform layer inside the entry guard, opens the
// window and runs the frame loop until the window closes. An error that
// escapes start-up or the loop shows the "Error" box and ends with -1.
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/system/MessageBox.h"
#include "runtime/EntryGuard.h"
#include "runtime/Num.h"

#include <cstdlib>

namespace {

// Until the engine's game object takes the stage: a slowly turning square,
// so a started window visibly draws.
void addPlaceholder(platform::Stage& stage) {
    auto holder = rt::make<platform::Sprite>();
    platform::Graphics& g = holder->graphics();
    g.beginFill(0x3A6EA5);
    g.drawRect(-40, -40, 80, 80);
    g.endFill();
    platform::Sprite* square = holder.get();
    stage.addChild(holder);
    auto place = [square, &stage](platform::Event&) {
        square->setX(stage.stageWidth() / 2.0);
        square->setY(stage.stageHeight() / 2.0);
    };
    platform::Event initial(platform::Event::RESIZE);
    place(initial);
    stage.addEventListener(platform::Event::RESIZE, place);
    stage.addEventListener(platform::Event::ENTER_FRAME,
                           [square](platform::Event&) { square->setRotation(square->rotation() + 1); });
}

} // namespace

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
        addPlaceholder(window.stage());
        return app.exec();
    });
}
