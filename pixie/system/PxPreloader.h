#pragma once
// The engine's loading screen: a dark blue ground with the logo, its glow,
// a progress bar, the version and percent text, darkened corners and scan
// lines, all in a buffer drawn at twice its size. On the desktop loading
// completes at once, so the screen shows for about a frame.
#include "pixie/system/PxBasePreloader.h"

namespace platform {
class Bitmap;
class TextField;
}

class PxPreloader : public PxBasePreloader {
    PX_CLASS(PxPreloader, PxBasePreloader)
public:
    explicit PxPreloader(double minDisplayTime = 0);
    ~PxPreloader() override;

    rt::Ref<platform::Sprite> _buffer;
    rt::Ref<platform::Bitmap> _bmpBar;
    rt::Ref<platform::TextField> _text;
    rt::Ref<platform::Sprite> _logo;
    rt::Ref<platform::Sprite> _logoGlow;

    void create() override;
    void destroy() override;
    void update(double percent) override;

private:
    rt::Ref<platform::Sprite> makeLogo() const;
};
