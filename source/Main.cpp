/*
 * Builds the running game once the root object is on a stage: it derives the game's size from the
 * stage, creates the game object as a child and adds the counter after it. main puts a new Main on
 * the stage; the constructor runs init at once if it already has a stage, otherwise the
 * added-to-stage event does, and init hands over to setupGame.
 */
#include "source/Main.h"

#include "pixie/PxGame.h"
#include "pixie/graphics/PxGraphic.h"
#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "source/ClientPrefs.h"
#include "source/TitleState.h"
#include "source/openfl/display/FPS.h"

#include <cmath>

rt::Ref<FPS> Main::fpsVar;

Main::Main() : initialState(&TitleState::staticClass()) {
    if (stage()) init();
    else addedListener_ = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { init(); });
}

Main::~Main() = default;

void Main::main() {
    platform::Application* app = platform::Application::current();
    platform::Stage* stage = app ? app->stage() : nullptr;
    if (stage) stage->addChild(rt::make<Main>());
}

void Main::init() {
    // Dropping the listener keeps a later return to the stage from building a second game. The id
    // is 0 when the constructor found a stage.
    if (addedListener_) removeEventListener(addedListener_);
    addedListener_ = 0;
    setupGame();
}

void Main::setupGame() {
    platform::Stage* s = stage();
    const int stageWidth = s ? s->stageWidth() : 0;
    const int stageHeight = s ? s->stageHeight() : 0;
    // A stage with an empty side cannot give a zoom: the game keeps its
    // default size instead of dividing by zero.
    if (zoom == -1 && stageWidth > 0 && stageHeight > 0) {
        const double ratioX = double(stageWidth) / gameWidth;
        const double ratioY = double(stageHeight) / gameHeight;
        // The smaller ratio makes both sides fit, and the other side of the game grows. A 1000x720
        // stage gives 0.78125 and 1, so the game becomes 1280x922, 921.6 being rounded up.
        zoom = std::min(ratioX, ratioY);
        gameWidth = int32_t(std::ceil(stageWidth / zoom));
        gameHeight = int32_t(std::ceil(stageHeight / zoom));
    }
    initialState = &TitleState::staticClass();
    ClientPrefs::loadDefaultKeys();
    PxGraphic::defaultPersist = true;
    addChild(rt::make<PxGame>(gameWidth, gameHeight, initialState, framerate, framerate, skipSplash, startFullscreen));

    fpsVar = rt::make<FPS>(10, 3, 0xFFFFFF);
    addChild(fpsVar);

    if (s) {
        s->align = "TL";
        s->scaleMode = "noScale";
    }
    if (fpsVar) fpsVar->setVisible(ClientPrefs::showFPS);
}

PX_REGISTER(Main, "Main") {
    r.field("gameWidth", &Main::gameWidth);
    r.field("gameHeight", &Main::gameHeight);
    r.property("initialState", &Main::get_initialState, &Main::set_initialState);
    r.field("zoom", &Main::zoom);
    r.field("framerate", &Main::framerate);
    r.field("skipSplash", &Main::skipSplash);
    r.field("startFullscreen", &Main::startFullscreen);
    r.staticField("fpsVar", &Main::fpsVar);
    r.staticMethod("main", &Main::main);
    r.method("init", &Main::init);
    r.method("setupGame", &Main::setupGame);
}
