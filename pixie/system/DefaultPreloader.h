#pragma once
// The loading screen's base: hears the start-up loader's events and turns
// them into three overridable calls. On "complete" it holds the game back
// (the event's default is prevented) until the screen dispatches "unload".
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

class DefaultPreloader : public platform::Sprite {
    PX_CLASS(DefaultPreloader, platform::Sprite)
public:
    DefaultPreloader();
    ~DefaultPreloader() override;

    virtual void onInit() {}
    virtual void onUpdate(int bytesLoaded, int bytesTotal) {}
    // Dispatches "unload": the game may start.
    virtual void onLoaded();

private:
    void onAddedToStage();
    void onComplete(platform::Event& event);
    platform::ListenerId addedListener_ = 0;
    platform::ListenerId progressListener_ = 0;
    platform::ListenerId completeListener_ = 0;
};
