#pragma once
// The engine's animated start logo: five shapes appear in time with a
// jingle, the engine's name under them in the latest shape's colour, then
// everything fades out over three seconds and the game's first state
// (nextState) takes over. The shapes and the name sit on the stage, above
// everything the engine draws; keyboard input is off meanwhile.
#include "pixie/PxState.h"
#include "runtime/Callback.h"

#include <vector>

namespace platform {
class Bitmap;
class Graphics;
class Sprite;
class TextField;
}
class PxTimer;
class PxTween;

class PxSplash : public PxState {
    PX_CLASS(PxSplash, PxState)
public:
    PxSplash();
    ~PxSplash() override;

    static const rt::ClassInfo* nextState;
    static bool muted;

    rt::Ref<platform::Sprite> _sprite;
    rt::Ref<platform::Graphics> _gfx;
    rt::Ref<platform::TextField> _text;
    std::vector<double> _times;
    std::vector<uint32_t> _colors;
    std::vector<rt::Callback<void()>> _functions;
    int _curPart = 0;
    uint32_t _cachedBgColor = 0;
    bool _cachedTimestep = true;
    bool _cachedAutoPause = true;

    void create() override;
    void destroy() override;
    void onResize(int width, int height) override;
    void timerCallback(PxTimer* timer);
    void onComplete(PxTween* tween);

    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

private:
    // The shapes drawn so far, as pixels the GL renderer can show.
    void refreshPicture();
    // One of the logo's shapes, then the picture again.
    void drawShape(int shape);
    // Restores what create changed and takes the shapes and name off the
    // stage, once: at the end of the fade, or when the splash goes earlier.
    void giveBack();
    rt::Ref<platform::Bitmap> picture_;
    bool changedSettings_ = false;
};
