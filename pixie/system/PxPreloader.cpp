/*
 * Draws the loading screen and animates it from the progress value alone. create builds all
 * display objects inside _buffer, which is shown at double size, and update then sets the bar, the
 * text and the logo's alphas each time it is called. destroy drops everything, after which update
 * does nothing. Children are added from back to front, so the order in create is also the
 * layering.
 */
#include "pixie/system/PxPreloader.h"

#include "pixie/PxG.h"
#include "pixie/system/GraphicLogoCorners.h"
#include "pixie/system/GraphicLogoLight.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/PxVersion.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorPicture.h"
#include "platform/text/TextField.h"
#include "runtime/Num.h"

#include <random>

namespace {
// The logo's flicker while loading; nothing needs it to repeat.
double flickerValue() {
    // Seeded once, on the first call; later calls continue the same sequence.
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0, 1)(engine);
}
} // namespace

PxPreloader::PxPreloader(double minDisplayTime) : PxBasePreloader(minDisplayTime) {}

PxPreloader::~PxPreloader() = default;

rt::Ref<platform::Sprite> PxPreloader::makeLogo() const {
    auto logo = rt::make<platform::Sprite>();
    PxAssets::drawLogo(logo->graphics());
    if (auto picture = platform::pictureOfVectorGraphics(logo->graphics())) logo->addChild(picture);
    // The logo is drawn 100 units high, so this makes it half the screen's height: a _height of
    // 240 gives 1.2, hence 120 units.
    const double scale = _height / 8.0 * 0.04;
    logo->setScaleX(scale);
    logo->setScaleY(scale);
    // Centring reads the logo's width and height, so it has to follow the scaling.
    logo->setX((_width - logo->width()) / 2);
    logo->setY((_height - logo->height()) / 2);
    return logo;
}

void PxPreloader::create() {
    _buffer = rt::make<platform::Sprite>();
    _buffer->setScaleX(2);
    _buffer->setScaleY(2);
    addChild(_buffer);
    if (platform::Stage* s = stage()) {
        // Halved because _buffer doubles everything: a 640 × 480 stage is laid out as 320 × 240.
        // The layout below depends on these two values.
        _width = s->stageWidth() / 2;
        _height = s->stageHeight() / 2;
    }
    _buffer->addChild(rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(_width, _height, false, 0xFF00345Eu)));

    _buffer->addChild(createBitmap(&GraphicLogoLight::staticClass(), [this](platform::Bitmap& light) {
        light.smoothing = true;
        light.setWidth(_height);
        light.setHeight(_height);
        light.setX((_width - light.width()) / 2);
    }));

    // One unit wide, so that update can use the horizontal scale as the bar's length. At 7 high
    // and 11 above the bottom, it leaves a margin of 4.
    _bmpBar = rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(1, 7, false, 0xFF5F6AFFu));
    _bmpBar->setX(4);
    _bmpBar->setY(_height - 11);
    _buffer->addChild(_bmpBar);

    _text = rt::make<platform::TextField>();
    _text->setDefaultTextFormat(platform::TextFormat(std::string(PxAssets::FONT_DEFAULT), 8.0, 0x5F6AFFu));
    _text->embedFonts = true;
    _text->selectable = false;
    _text->multiline = false;
    _text->setX(2);
    _text->setY(_bmpBar->y() - 11);
    _text->setWidth(200);
    _buffer->addChild(_text);

    _logo = makeLogo();
    _buffer->addChild(_logo);
    // A second copy exactly over the first; screen blending lets it brighten the logo as its alpha
    // rises.
    _logoGlow = makeLogo();
    _logoGlow->setBlendMode(platform::BlendMode::SCREEN);
    _buffer->addChild(_logoGlow);

    _buffer->addChild(createBitmap(&GraphicLogoCorners::staticClass(), [this](platform::Bitmap& corners) {
        corners.smoothing = true;
        corners.setWidth(_width);
        corners.setHeight(_height);
    }));

    auto lines = rt::make<platform::BitmapData>(_width, _height, false, 0xFFFFFFFFu);
    // Blackens every other row of a white picture, starting with row 0; overlaid at a quarter
    // strength, it gives faint scan lines.
    for (int y = 0; y < _height; y += 2) lines->fillRect(platform::Rectangle(0, y, _width, 1), 0xFF000000u);
    auto scanLines = rt::make<platform::Bitmap>(lines);
    scanLines->setBlendMode(platform::BlendMode::OVERLAY);
    scanLines->setAlpha(0.25);
    _buffer->addChild(scanLines);
}

void PxPreloader::destroy() {
    // A second call, or one before create, finds no buffer and removes nothing.
    if (_buffer) removeChild(_buffer.get());
    _buffer = nullptr;
    _bmpBar = nullptr;
    _text = nullptr;
    _logo = nullptr;
    _logoGlow = nullptr;
}

void PxPreloader::update(double percent) {
    if (!_buffer) return;
    // Leaves 4 units free on both sides: at a _width of 320, half the progress is 156 units of the
    // full 312.
    _bmpBar->setScaleX(percent * (_width - 8));
    const std::string version = PxG::VERSION ? PxG::VERSION->toString() : std::string();
    _text->setText(version + " " + rt::numberToString(rt::toInt(percent * 100)) + "%");

    // The logo's timetable: dark, glow flickers, dark, logo flickers, then the logo stays lit
    // while the glow builds up. Between 0.7 and 0.8 no branch applies, so the alphas last set
    // remain.
    if (percent < 0.1) {
        _logoGlow->setAlpha(0);
        _logo->setAlpha(0);
    } else if (percent < 0.15) {
        _logoGlow->setAlpha(flickerValue());
        _logo->setAlpha(0);
    } else if (percent < 0.2) {
        _logoGlow->setAlpha(0);
        _logo->setAlpha(0);
    } else if (percent < 0.25) {
        _logoGlow->setAlpha(0);
        _logo->setAlpha(flickerValue());
    } else if (percent < 0.7) {
        // Negative up to 0.45: drawn as invisible.
        _logoGlow->setAlpha((percent - 0.45) / 0.45);
        _logo->setAlpha(1);
    } else if (percent > 0.8 && percent < 0.9) {
        // The logo is switched off and the glow alone fades out: 0.85 gives half strength.
        _logoGlow->setAlpha(1 - (percent - 0.8) / 0.1);
        _logo->setAlpha(0);
    } else if (percent > 0.9) {
        // Fades the whole screen, bar and text included: 0.95 gives 0.5, and 1 leaves nothing
        // visible.
        _buffer->setAlpha(1 - (percent - 0.9) / 0.1);
    }
}

PX_REGISTER(PxPreloader, "pixie.system.PxPreloader") {
    r.field("_buffer", &PxPreloader::_buffer);
    r.field("_bmpBar", &PxPreloader::_bmpBar);
    r.field("_text", &PxPreloader::_text);
    r.field("_logo", &PxPreloader::_logo);
    r.field("_logoGlow", &PxPreloader::_logoGlow);
    r.constructor<double>({rt::Dynamic(0)});
}
