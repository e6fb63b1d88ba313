#pragma once
// The game's root display object: sizes the game to the window, creates
// the game object on the first state and puts the frame-rate and memory
// counter above it.
#include "platform/display/Sprite.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>

class FPS;

class Main : public platform::Sprite {
    PX_CLASS(Main, platform::Sprite)
public:
    Main();
    ~Main() override;

    int32_t gameWidth = 1280;
    int32_t gameHeight = 720;
    const rt::ClassInfo* initialState = nullptr;
    // -1: computed from the stage size, adapting the game size to it.
    double zoom = -1;
    int32_t framerate = 60;
    bool skipSplash = true;
    bool startFullscreen = false;

    // The counter, once setupGame has run.
    static rt::Ref<FPS> fpsVar;

    // Creates the root object and adds it to the application's stage.
    static void main();
    void init();
    void setupGame();

    rt::Dynamic get_initialState() const { return rt::Dynamic::fromClass(initialState); }
    rt::Dynamic set_initialState(const rt::Dynamic& cls) {
        initialState = cls.asClass();
        return get_initialState();
    }

private:
    platform::ListenerId addedListener_ = 0;
};
