#include "source/ApplicationMain.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxPreloader.h"
#include "platform/app/Application.h"
#include "platform/app/GameInput.h"
#include "platform/app/Preloader.h"
#include "platform/app/TestScript.h"
#include "platform/app/Window.h"
#include "platform/audio/Audio.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Stage.h"
#include "runtime/Num.h"
#include "source/Main.h"
#include "source/ManifestResources.h"
#include "source/PxVideo.h"
#include "source/TambloLua/Watchdog.h"
#include "source/vlc/VlcBitmap.h"
#include "source/openfl/display/FPS.h"

#include <csignal>
#include <cstdlib>
#include <memory>

std::vector<std::string> ApplicationMain::arguments;

namespace {

// Whether a video cut-scene shows a picture of its video: copied pictures
// land opaque on a bitmap that is clear until the first, and the decoder's
// buffers are black until it has written one, so a few pixels of anything
// but black tell.
bool videoPictureShown() {
    const vlc::VlcBitmap* video = PxVideo::vlcBitmap.get();
    const platform::BitmapData* picture = video ? video->bitmapData().get() : nullptr;
    if (!picture || !video->isPlaying || !video->stage() || picture->width() <= 0 || picture->height() <= 0) return false;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t p = picture->getPixel32(picture->width() * (2 * x + 1) / 32, picture->height() * (2 * y + 1) / 18);
            if ((p >> 24) && (p & 0xFFFFFF)) return true;
        }
    return false;
}

// The state the game shows and its open sub-states, as "PlayState/PauseSubState",
// with "+video" while a video cut-scene shows its pictures (a video runs on
// its decoder's clock, not the frames'); the first answer also fixes the
// random numbers, so a scripted run draws the same pictures each time.
std::string describeScreen() {
    if (!PxG::game || !PxG::game->_state) return "";
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        if (PxG::random) PxG::random->set_initialSeed(1);
    }
    std::string text;
    for (PxState* state = PxG::game->_state.get(); state; state = state->subState.get())
        text += (text.empty() ? "" : "/") + state->getClass().simpleName();
    if (videoPictureShown()) text += "+video";
    return text;
}

} // namespace

int ApplicationMain::main() { return create(rt::Dynamic()); }

const std::map<std::string, std::string>& ApplicationMain::metadata() {
    static const std::map<std::string, std::string> meta = {
        {"build", "6"},       {"company", "Dorn"},
        {"file", "Orbelune"}, {"name", "QXT Orbelune"},
        {"packageName", "com.dorn.orbelune2"}, {"version", "0.2.7"}};
    return meta;
}

platform::WindowAttributes ApplicationMain::windowAttributes(const rt::Dynamic& config) {
    platform::WindowAttributes attributes;
    attributes.allowHighDPI = false;
    attributes.alwaysOnTop = false;
    attributes.borderless = false;
    attributes.frameRate.reset();
    attributes.fullscreen = false;
    attributes.height = 720;
    attributes.hidden = false;
    attributes.maximized = false;
    attributes.minimized = false;
    attributes.resizable = true;
    attributes.title = "QXT Orbelune";
    attributes.width = 1280;
    attributes.x.reset();
    attributes.y.reset();
    attributes.antialiasing = 0;
    attributes.background = 0x000000;
    attributes.colorDepth = 32;
    attributes.depth = true;
    attributes.hardware = true;
    attributes.stencil = true;
    attributes.type.clear();
    attributes.vsync = false;

    if (auto* fields = dynamic_cast<rt::Anon*>(config.asObject())) {
        // The names the window understands, attributes and render context
        // alike; a configuration value goes the same checked way as the
        // command line's.
        static const char* const kNames[] = {"allowHighDPI", "alwaysOnTop", "borderless", "frameRate", "fullscreen",
                                             "height", "hidden", "maximized", "minimized", "resizable", "title",
                                             "width", "x", "y", "antialiasing", "background", "colorDepth",
                                             "depth", "hardware", "stencil", "type", "vsync"};
        std::vector<std::string> overrides;
        for (const char* name : kNames)
            if (fields->has(name)) {
                const rt::Dynamic value = fields->get(name);
                if (!value.isNull()) overrides.push_back(std::string("--window-") + name + "=" + value.toString());
            }
        platform::applyCommandLine(attributes, overrides);
    }
    return attributes;
}

namespace {

// The handlers that were there before ours (SDL's, which queue a quit).
struct sigaction g_previousTerm, g_previousInt;

// A quit by signal is also told to the script watchdog: the loop that would
// take SDL's quit event may be held up inside a script.
void onQuitSignal(int signal) {
    tamblolua::watchdog::requestQuit();
    const struct sigaction& previous = signal == SIGTERM ? g_previousTerm : g_previousInt;
    if (previous.sa_handler == SIG_IGN) return;
    if (previous.sa_handler == SIG_DFL) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    if (previous.sa_flags & SA_SIGINFO) previous.sa_sigaction(signal, nullptr, nullptr);
    else previous.sa_handler(signal);
}

void watchScripts() {
    struct sigaction ours {};
    ours.sa_handler = &onQuitSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = SA_RESTART;
    for (auto [signal, previous] : {std::pair{SIGTERM, &g_previousTerm}, std::pair{SIGINT, &g_previousInt}}) {
        sigaction(signal, nullptr, previous);
        // A signal ignored when the program started (a background job's
        // SIGINT) stays ignored.
        if (previous->sa_handler != SIG_IGN) sigaction(signal, &ours, nullptr);
    }
    tamblolua::watchdog::setQuitProbe(&platform::Application::quitPending);
    tamblolua::watchdog::start();
}

} // namespace

int ApplicationMain::create(const rt::Dynamic& config) {
    platform::Application app;
    ManifestResources::init(config);
    app.meta = metadata();
    if (!app.window()) {
        app.windowAttributes = windowAttributes(config);
        const platform::CommandLineResult commandLine = platform::applyCommandLine(app.windowAttributes, arguments);
        if (commandLine.verbose) app.verbose = true;
    }
    // Smoke tests end the run after a number of frames.
    if (const char* frames = std::getenv("TAMBLO_TEST_FRAMES")) {
        int32_t n = 0;
        if (rt::parseInt(frames, n) && n > 0) app.quitAfterFrames = n;
    }
    // Program tests run the game on a test clock from a script of keys and
    // pictures by frame number.
    std::unique_ptr<platform::TestScript> script;
    if (const char* path = std::getenv("TAMBLO_TEST_SCRIPT"); path && *path) {
        const char* sound = std::getenv("TAMBLO_TEST_SOUND");
        script = std::make_unique<platform::TestScript>(platform::TestScript::load(path), sound ? sound : "");
        script->install();
        script->describe = describeScreen;
    }
    platform::Window& window = app.createWindow();
    if (script) script->attach(app);
    // After the window: SDL puts its signal handlers in place as it starts.
    watchScripts();
    struct StopWatching {
        ~StopWatching() { tamblolua::watchdog::stop(); }
    } stopWatching;
    platform::GameInput::startControllers();
    platform::Stage* stage = &window.stage();

    platform::PreloaderHost screen(*stage, rt::make<PxPreloader>());
    platform::LibraryPreloader loader;
    loader.onProgress = [&screen](int loaded, int total) { screen.update(loaded, total); };
    loader.onComplete = [&screen] { screen.start(); };
    screen.onComplete = [stage] { start(stage); };
    for (const auto& library : ManifestResources::preloadLibraries) loader.addLibrary(library);
    for (const std::string& name : ManifestResources::preloadLibraryNames) loader.addLibraryName(name);
    loader.load();

    const int result = app.exec();
    // The game reaches into the window's stage; let it go while both exist.
    PxG::game = nullptr;
    Main::fpsVar = nullptr;
    stage->removeChildren();
    // OpenAL reports a device still open when the process ends. Sounds the
    // game still holds only lose their sources and buffers here, and a
    // channel stopped or dropped later finds the device closed and lets go
    // of nothing more.
    platform::audio::close();
    return result;
}

void ApplicationMain::start(platform::Stage* stage) {
    if (!stage) return;
    ManifestResources::registerFonts();
    Main::main();
    platform::Event resize(platform::Event::RESIZE);
    stage->dispatchEvent(resize);
    if (stage->displayState() != "normal") {
        platform::FullScreenEvent fullScreen(platform::Event::FULLSCREEN, true, true);
        stage->dispatchEvent(fullScreen);
    }
}

PX_REGISTER(ApplicationMain, "ApplicationMain") {
    r.staticOnly();
    r.staticMethod("main", &ApplicationMain::main);
    r.staticMethod("create", &ApplicationMain::create);
}
