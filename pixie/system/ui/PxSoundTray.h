#pragma once
// The volume overlay at the top of the window: a dark box with "VOLUME" and
// ten rising bars lit up to the global volume. show() beeps and holds it for
// a second; then it slides up out of view and stores the volume and mute
// flag in the bound save slot. Drawn by the display list at twice its size,
// not by the cameras.
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <string>
#include <vector>

namespace platform {
class Bitmap;
}

class PxSoundTray : public platform::Sprite {
    PX_CLASS(PxSoundTray, platform::Sprite)
public:
    PxSoundTray();
    ~PxSoundTray() override;

    // Showing or sliding; only then does the game object update it.
    bool active = false;
    // Seconds before the slide starts.
    double _timer = 0;
    std::vector<rt::Ref<platform::Bitmap>> _bars;
    int32_t _width = 80;
    double _defaultScale = 2.0;
    // Asset ids without the ".ogg".
    std::string volumeUpSound = "pixie/sounds/beep";
    std::string volumeDownSound = "pixie/sounds/beep";
    bool silent = false;

    // Elapsed whole milliseconds since the last frame.
    void update(double milliseconds);
    void show(bool up = false);
    void screenCenter();
};
