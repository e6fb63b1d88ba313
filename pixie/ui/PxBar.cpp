/*
 * Draws a bar as two layers: the sprite's own frame is the empty back, and a clipped copy of the
 * front image shows how full it is. set_value() is the centre: it limits the value to the range,
 * runs the callbacks and has updateFilledBar() cut the front frame to length, which draw() then
 * paints over the back for each camera. With a parent set, update() polls one of its fields and
 * passes changes to set_value(). Generated images go through the bitmap cache under keys built
 * from their settings, so bars that look alike share them.
 */
#include "pixie/ui/PxBar.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxGradient.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <cmath>

namespace {
bool isHorizontal(PxBarFillDirection d) {
    return d == PxBarFillDirection::LEFT_TO_RIGHT || d == PxBarFillDirection::RIGHT_TO_LEFT ||
           d == PxBarFillDirection::HORIZONTAL_INSIDE_OUT || d == PxBarFillDirection::HORIZONTAL_OUTSIDE_IN;
}
} // namespace

PxBar::PxBar(double x, double y, PxBarFillDirection direction, int32_t width, int32_t height,
             const rt::Dynamic& parentRef, const std::string& variable, double newMin, double newMax,
             bool showBorder)
    : PxSprite(x, y) {
    // The order matters from here on: the image keys and bitmaps read the size, updateFilledBar()
    // needs the rectangles, and setRange() reads the axis chosen by set_fillDirection().
    // setRange() comes last because it sets the value and so clips the front image made just
    // before.
    barWidth = width;
    barHeight = height;
    _filledBarPoint = rt::make<PxPoint>(0, 0);
    _filledBarRect = rt::make<PxRect>(0, 0, 0, 0);
    _filledPxRect = PxRect::get(0, 0, 0, 0);
    if (!parentRef.isNull()) {
        parent = parentRef;
        parentVariable = variable;
    }
    set_fillDirection(direction);
    createColoredEmptyBar(0xFF005100, showBorder, 0xFFFFFFFF);
    createColoredFilledBar(0xFF00F400, showBorder, 0xFFFFFFFF);
    setRange(newMin, newMax);
}

PxBar::~PxBar() = default;

// --- model -------------------------------------------------------------------------------

void PxBar::setRange(double newMin, double newMax) {
    // Equal bounds are refused too, so `range` is above zero when it serves as a divisor in
    // get_percent() and updateFilledBar().
    if (newMin >= newMax) throw rt::Error(RANGE_ERROR);
    min = newMin;
    max = newMax;
    range = max - min;
    // pct is value units per percent and pxPerPercent is pixels per percent. If _maxPercent is
    // 100, a range of 0 to 200 on a 50 pixel bar gives 2 and 0.5.
    pct = range / _maxPercent;
    pxPerPercent = static_cast<double>(_fillHorizontal ? barWidth : barHeight) / _maxPercent;
    // Clamping would let a NaN through, so it is replaced by the minimum. Going through
    // set_value() means that a new range can also run the callbacks or kill the bar.
    set_value(std::isnan(value) ? min : std::clamp(value, min, max));
}

double PxBar::set_value(double v) {
    // Written so that NaN passes both comparisons and is stored as it is. With a range of 0 to
    // 100, 150 is stored as 100.
    double c = (v < max || std::isnan(v)) ? v : max;
    if (c < min) c = min;
    value = c;
    // Every landing on a bound calls its callback again; a NaN lands on none.
    if (value == min && emptyCallback) emptyCallback();
    // The field is read again for each check, so a callback that sets another value influences the
    // checks after it. Callbacks see the new value before the bar images are updated.
    if (value == max && filledCallback) filledCallback();
    if (value == min && killOnEmpty) kill();
    updateEmptyBar();
    updateFilledBar();
    // Returns the argument and not the limited value, so a chained assignment passes on what was
    // assigned.
    return v;
}

double PxBar::get_percent() const {
    // `max` is also registered as a plain field, so it can drop below `value` without passing
    // through set_value().
    if (value > max) return _maxPercent;
    // Rounded down: a value of 1 in a range of 0 to 3 gives 33 when _maxPercent is 100.
    return rt::toInt(std::floor((value - min) / range * _maxPercent));
}

double PxBar::set_percent(double p) {
    // A percentage outside the range, or NaN, is ignored rather than limited. With min 50 and pct
    // 2, 25 percent sets the value 100.
    if (p >= 0 && p <= _maxPercent) set_value(min + p * pct);
    return p;
}

int32_t PxBar::set_numDivisions(int32_t n) {
    // Zero and negative counts become 100, which keeps the step length in updateFilledBar() from
    // dividing by zero.
    numDivisions = n > 0 ? n : 100;
    updateFilledBar();
    return n;
}

PxBarFillDirection PxBar::set_fillDirection(PxBarFillDirection direction) {
    fillDirection = direction;
    _fillHorizontal = isHorizontal(direction);
    return direction;
}

void PxBar::setCallbacks(const rt::Callback<void()>& onEmpty, const rt::Callback<void()>& onFilled,
                         bool kill) {
    // A null callback leaves the current one in place, so this call can add or replace callbacks
    // but not remove them; the kill flag is overwritten each time.
    if (onEmpty) emptyCallback = onEmpty;
    if (onFilled) filledCallback = onFilled;
    killOnEmpty = kill;
}

void PxBar::setParent(const rt::Dynamic& parentRef, const std::string& variable, bool track, int32_t offsetX,
                      int32_t offsetY) {
    // The parent has to be stored first, since both calls below read from it.
    parent = parentRef;
    parentVariable = variable;
    if (track) trackParent(offsetX, offsetY);
    updateValueFromParent();
}

void PxBar::trackParent(int32_t offsetX, int32_t offsetY) {
    fixedPosition = false;
    positionOffset = PxPoint::get(offsetX, offsetY);
    // The scroll factor is copied once, here, so that the bar scrolls like its parent; a later
    // change to the parent's factor is not followed.
    const rt::Dynamic factor = rt::getProperty(parent, "scrollFactor");
    if (!factor.isNull() && scrollFactor)
        scrollFactor->set(rt::getProperty(factor, "x").asNumber(0), rt::getProperty(factor, "y").asNumber(0));
}

// Only the position is released. The parent stays set, so update() goes on reading the value from
// it.
void PxBar::stopTrackingParent(int32_t posX, int32_t posY) {
    fixedPosition = true;
    set_x(posX);
    set_y(posY);
}

rt::Dynamic PxBar::readParentField() const {
    if (parent.isNull()) return rt::Dynamic();
    return rt::getProperty(parent, parentVariable);
}

void PxBar::updateValueFromParent() {
    const rt::Dynamic v = readParentField();
    // A missing parent or field counts as 0, which set_value() then limits: in a range of 10 to 20
    // the bar lands on 10 and reports empty.
    set_value(v.isNull() ? 0 : v.asFloat());
}

// --- images ------------------------------------------------------------------------------

std::string PxBar::sizeKey(const char* prefix) const {
    // For a 100 by 10 bar and the prefix "empty: " this gives "empty: 100x10". Whatever affects
    // the pixels must be part of the key, or cachedImage() would return an image made with other
    // settings.
    return prefix + std::to_string(barWidth) + "x" + std::to_string(barHeight);
}

std::string PxBar::borderKey(bool showBorder, uint32_t border) {
    // The border colour enters the key only when the border is drawn, so bars without one share an
    // image whatever border colour was passed.
    return showBorder ? ",border: " + PxColor::toHexString(border) : std::string();
}

// The prefix is the same for the empty and the filled layer, so equal gradient settings use one
// cached graphic for both.
std::string PxBar::gradientKey(const Colors& colors, uint32_t chunkSize, int32_t rotation, bool showBorder,
                               uint32_t border) const {
    std::string key = sizeKey("Gradient:") + ",colors:[";
    for (uint32_t c : colors) key += PxColor::toHexString(c) + ",";
    return key + "],chunkSize: " + std::to_string(chunkSize) + ",rotation: " + std::to_string(rotation) +
           borderKey(showBorder, border);
}

PxBar::BitmapRef PxBar::coloredImage(uint32_t color, bool showBorder, uint32_t border) const {
    // With a border, the whole bitmap starts in the border colour and the inside is painted over
    // it, leaving a one pixel frame: a 100 by 10 bar gets an inner area of 98 by 8 at (1, 1).
    auto bitmap = rt::make<platform::BitmapData>(barWidth, barHeight, true, showBorder ? border : color);
    if (showBorder) bitmap->fillRect(platform::Rectangle(1, 1, barWidth - 2, barHeight - 2), color);
    return bitmap;
}

PxBar::BitmapRef PxBar::gradientImage(const Colors& colors, uint32_t chunkSize, int32_t rotation, bool showBorder,
                                      uint32_t border) const {
    if (!showBorder) return PxGradient::createGradientBitmapData(barWidth, barHeight, colors, chunkSize, rotation);
    auto bitmap = rt::make<platform::BitmapData>(barWidth, barHeight, true, border);
    // The gradient is built for the inner size, so its full run of colours fits inside the border
    // instead of being cut off by it.
    return PxGradient::overlayGradientOnBitmapData(bitmap, barWidth - 2, barHeight - 2, colors, 1, 1, chunkSize,
                                                   rotation);
}

// `make` runs only when the key is not in the cache. It runs before this function returns, which
// is why the callers' lambdas can capture their arguments by reference.
template <class Make>
PxBar::ImageFrameRef PxBar::cachedImage(const std::string& key, Make make) {
    BitmapFrontEnd& cache = *PxG::bitmap;
    GraphicRef graphic(cache.get(key));
    if (!graphic) graphic = cache.add(rt::Dynamic(make()), false, key);
    return graphic ? ImageFrameRef(graphic->get_imageFrame()) : nullptr;
}

PxBar* PxBar::createFilledBar(uint32_t empty, uint32_t fill, bool showBorder, uint32_t border) {
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return this;
}

PxBar* PxBar::createColoredEmptyBar(uint32_t empty, bool showBorder, uint32_t border) {
    const std::string key = sizeKey("empty: ") + ":" + PxColor::toHexString(empty) + borderKey(showBorder, border);
    set_frames(cachedImage(key, [&] { return coloredImage(empty, showBorder, border); }));
    return this;
}

PxBar* PxBar::createColoredFilledBar(uint32_t fill, bool showBorder, uint32_t border) {
    const std::string key = sizeKey("filled: ") + ":" + PxColor::toHexString(fill) + borderKey(showBorder, border);
    set_frontFrames(cachedImage(key, [&] { return coloredImage(fill, showBorder, border); }));
    return this;
}

PxBar* PxBar::createGradientBar(const Colors& empty, const Colors& fill, uint32_t chunkSize, int32_t rotation,
                                bool showBorder, uint32_t border) {
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return this;
}

PxBar* PxBar::createGradientEmptyBar(const Colors& empty, uint32_t chunkSize, int32_t rotation, bool showBorder,
                                     uint32_t border) {
    set_frames(cachedImage(gradientKey(empty, chunkSize, rotation, showBorder, border),
                           [&] { return gradientImage(empty, chunkSize, rotation, showBorder, border); }));
    return this;
}

PxBar* PxBar::createGradientFilledBar(const Colors& fill, uint32_t chunkSize, int32_t rotation, bool showBorder,
                                      uint32_t border) {
    set_frontFrames(cachedImage(gradientKey(fill, chunkSize, rotation, showBorder, border),
                                [&] { return gradientImage(fill, chunkSize, rotation, showBorder, border); }));
    return this;
}

PxBar* PxBar::createImageBar(const rt::Dynamic& empty, const rt::Dynamic& fill, uint32_t emptyBackground,
                             uint32_t fillBackground) {
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return this;
}

PxBar* PxBar::createImageEmptyBar(const rt::Dynamic& empty, uint32_t emptyBackground) {
    // A missing image falls back to the background colour instead of leaving
    // the bar without a back.
    GraphicRef graphic = empty.isNull() ? nullptr : PxG::bitmap->add(empty);
    if (!graphic) return createColoredEmptyBar(emptyBackground);
    set_frames(ImageFrameRef(graphic->get_imageFrame()));
    return this;
}

// Uses the same fallback as the empty side: without a usable image the front becomes a plain
// coloured one.
PxBar* PxBar::createImageFilledBar(const rt::Dynamic& fill, uint32_t fillBackground) {
    GraphicRef graphic = fill.isNull() ? nullptr : PxG::bitmap->add(fill);
    if (!graphic) return createColoredFilledBar(fillBackground);
    set_frontFrames(ImageFrameRef(graphic->get_imageFrame()));
    return this;
}

PxBar::ImageFrameRef PxBar::get_backFrames() const {
    // Gives null when the sprite's current frames are of another kind than a single image.
    return ImageFrameRef(dynamic_cast<PxImageFrame*>(frames.get()));
}

PxBar::ImageFrameRef PxBar::set_backFrames(const ImageFrameRef& value) {
    set_frames(value);
    return value;
}

PxBar::ImageFrameRef PxBar::set_frontFrames(const ImageFrameRef& value) {
    frontFrames = value;
    PxFrame* source = value ? value->get_frame() : nullptr;
    // The bar works on its own copy, because updateFilledBar() replaces _frontFrame with a clipped
    // version and needs the full source frame for the next cut. The copy shows the whole image
    // until that method next runs.
    _frontFrame = source ? source->copyTo(_frontFrame) : nullptr;
    return value;
}

// Assigning pixels changes nothing on a bar; the argument is simply handed back. The images come
// from the create methods and the frame setters.
PxBar::BitmapRef PxBar::set_pixels(const BitmapRef& pixels) { return pixels; }

void PxBar::updateBar() {
    updateEmptyBar();
    updateFilledBar();
}

void PxBar::updateFilledBar() {
    // Destroyed (a callback may destroy the bar inside set_value).
    if (!_filledBarRect) return;
    PxRect& r = *_filledBarRect;
    r.width = barWidth;
    r.height = barHeight;
    const double fraction = (value - min) / range;
    const double percent = fraction * 100;
    const double maxScale = _fillHorizontal ? barWidth : barHeight;
    // The size of one visible step. A 50 pixel bar with 10 divisions moves in steps of 5 pixels,
    // so a fraction of 0.37 (18.5 pixels) is 3.7 steps and shows 3 of them, 15 pixels.
    const double interval = maxScale / numDivisions;
    // Snapped down to a whole step, then to a whole pixel.
    const double length = rt::roundHalfUp(std::trunc(fraction * maxScale / interval) * interval);
    if (_fillHorizontal) r.width = length;
    else r.height = length;
    // At zero the previous cut stays in _frontFrame; draw() leaves the front out when
    // get_percent() is 0.
    if (percent > 0) {
        // One axis moves: x and width for the horizontal directions, y and
        // height for the vertical ones (by the direction itself, even when
        // _fillHorizontal was changed by name).
        const bool across = isHorizontal(fillDirection);
        double& pos = across ? r.x : r.y;
        double& size = across ? r.width : r.height;
        const double full = across ? barWidth : barHeight;
        auto paste = [&](double at) { across ? _filledBarPoint->set_x(at) : _filledBarPoint->set_y(at); };
        switch (fillDirection) {
        case PxBarFillDirection::LEFT_TO_RIGHT:
        case PxBarFillDirection::TOP_TO_BOTTOM: break;
        case PxBarFillDirection::RIGHT_TO_LEFT:
        case PxBarFillDirection::BOTTOM_TO_TOP:
            // The filled part sits against the far edge: 15 of 50 pixels start at 35.
            pos = full - length;
            paste(pos);
            break;
        case PxBarFillDirection::HORIZONTAL_INSIDE_OUT:
        case PxBarFillDirection::VERTICAL_INSIDE_OUT:
            // The filled part is centred and grows both ways: 15 of 50 pixels start at 25 - 7.5 =
            // 17.5, cut to 17.
            pos = std::trunc(full * 0.5 - length * 0.5);
            paste(pos);
            break;
        case PxBarFillDirection::HORIZONTAL_OUTSIDE_IN:
        case PxBarFillDirection::VERTICAL_OUTSIDE_IN:
            size = std::trunc(full - length);
            paste(std::trunc((full - size) * 0.5));
            break;
        }
        if (frontFrames && _filledPxRect) {
            _filledPxRect->set(rt::roundHalfUp(r.x), rt::roundHalfUp(r.y), rt::roundHalfUp(r.width),
                               rt::roundHalfUp(r.height));
            PxFrame* source = frontFrames->get_frame();
            // Each cut is taken from the full source frame and not from the last result, so the
            // bar can grow again after shrinking. A fill below 1 percent makes no new cut.
            if (std::trunc(percent) > 0 && source) _frontFrame = source->clipTo(_filledPxRect, _frontFrame);
        }
    }
}

// --- life cycle ----------------------------------------------------------------------------

void PxBar::update(double elapsed) {
    // Value and position are polled in every update, ahead of the sprite's own update, so the
    // latter already works with the position taken from the parent.
    if (!parent.isNull()) {
        const rt::Dynamic v = readParentField();
        // An unchanged field sets nothing (and so calls no callback); NaN
        // never equals, so a NaN field is set every time.
        if (v.isNull() || !(v.asFloat() == value)) updateValueFromParent();
        if (!fixedPosition && positionOffset) {
            set_x(rt::getProperty(parent, "x").asNumber(0) + positionOffset->x());
            set_y(rt::getProperty(parent, "y").asNumber(0) + positionOffset->y());
        }
    }
    PxSprite::update(elapsed);
}

void PxBar::draw() {
    // The sprite paints the empty back first; the front has to follow so that it covers it.
    PxSprite::draw();
    if (destroyed() || !PxG::renderTile) return;
    if (alpha == 0 || get_percent() <= 0 || !_frontFrame || _frontFrame->type == PxFrameKind::EMPTY) return;
    rt::Ref<PxCameraList> cameras = get_cameras();
    if (!cameras) return;
    for (int32_t i = 0; i < cameras->length(); ++i) {
        PxCamera* camera = cameras->at(i);
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera)) continue;
        // _point becomes the bar's position on this camera less the sprite's offset, and is
        // recomputed for each camera because their views differ.
        getScreenPosition(_point, camera)->subtract(offset->x(), offset->y());
        const rt::Ref<PxMatrix>& matrix = read__matrix();
        _frontFrame->prepareMatrix(matrix, 0, flipX, flipY);
        // Moving the origin to (0, 0) first makes the scaling and rotation turn about it; adding
        // the origin to _point further down moves it back. With origin 50 and scale 2, the left
        // edge goes to -50, then -100, and ends 50 pixels left of the screen position.
        matrix->translate(-origin->x(), -origin->y());
        matrix->scale(scale->x(), scale->y());
        if (angle != 0) {
            updateTrig();
            matrix->rotateWithTrig(_cosAngle, _sinAngle);
        }
        _point->add(origin->x(), origin->y());
        // Rounding down to whole pixels happens after the origin is added, so that it applies to
        // the final translation.
        if (isPixelPerfectRender(camera)) _point->set(std::floor(_point->x()), std::floor(_point->y()));
        matrix->translate(_point->x(), _point->y());
        camera->drawPixels(_frontFrame.get(), nullptr, *matrix, &colorTransform,
                           blend.value_or(platform::BlendMode::NORMAL), antialiasing, shader.get());
    }
}

void PxBar::destroy() {
    // The offset and _filledPxRect were taken from pools and are handed back; the other rectangle
    // and point were made directly and are only released.
    positionOffset = PxDestroyUtil::put(positionOffset);
    _frontFrame = nullptr;
    _filledPxRect = PxDestroyUtil::put(_filledPxRect);
    // This null is what updateFilledBar() checks when a callback destroys the bar in the middle of
    // set_value().
    _filledBarRect = nullptr;
    _filledBarPoint = nullptr;
    parent = rt::Dynamic();
    emptyCallback = nullptr;
    filledCallback = nullptr;
    PxSprite::destroy();
}

std::string PxBar::toString() const {
    return pxDebugText({{"min", min}, {"max", max}, {"range", range}, {"%", pct}, {"px/%", pxPerPercent},
                        {"value", value}});
}

// --- registration ------------------------------------------------------------------------------

PX_REGISTER(PxBar, "pixie.ui.PxBar") {
    using B = PxBar;
    // Shared default arguments for the registrations below, where a list covers the last
    // parameters of a method. Colours are cast to signed 32-bit integers, so opaque white is held
    // as -1.
    const rt::Dynamic none, f(false), zero(0), one(1), white(static_cast<int32_t>(0xFFFFFFFF)),
        black(static_cast<int32_t>(0xFF000000)), lime(static_cast<int32_t>(0xFF00FF00)), half(180);
    r.field("fixedPosition", &B::fixedPosition);
    r.field("pxPerPercent", &B::pxPerPercent);
    r.field("positionOffset", &B::positionOffset);
    r.field("killOnEmpty", &B::killOnEmpty);
    r.property("percent", &B::get_percent, &B::set_percent);
    r.property("value", &B::value, &B::get_value, &B::set_value);
    // Plain fields: writing them by name skips setRange(), so `range`, `pct` and the drawn length
    // are not recomputed.
    r.field("min", &B::min);
    r.field("max", &B::max);
    r.field("range", &B::range);
    r.field("pct", &B::pct);
    r.property("numDivisions", &B::numDivisions, nullptr, &B::set_numDivisions);
    r.field("emptyCallback", &B::emptyCallback);
    r.field("filledCallback", &B::filledCallback);
    r.field("parent", &B::parent);
    r.field("parentVariable", &B::parentVariable);
    r.field("barWidth", &B::barWidth);
    r.field("barHeight", &B::barHeight);
    r.property("frontFrames", &B::frontFrames, &B::get_frontFrames, &B::set_frontFrames);
    r.property("backFrames", &B::get_backFrames, &B::set_backFrames);
    r.property("fillDirection", &B::fillDirection, nullptr, &B::set_fillDirection);
    r.field("_fillHorizontal", &B::_fillHorizontal);
    r.field("_frontFrame", &B::_frontFrame);
    r.field("_filledPxRect", &B::_filledPxRect);
    r.field("_filledBarRect", &B::_filledBarRect);
    r.field("_filledBarPoint", &B::_filledBarPoint);
    r.field("_maxPercent", &B::_maxPercent);

    r.method("setRange", &B::setRange);
    r.method("setCallbacks", &B::setCallbacks, {f});
    r.method("setParent", &B::setParent, {f, zero, zero});
    r.method("trackParent", &B::trackParent);
    r.method("stopTrackingParent", &B::stopTrackingParent);
    r.method("updateValueFromParent", &B::updateValueFromParent);
    r.method("createFilledBar", &B::createFilledBar, {f, white});
    r.method("createColoredEmptyBar", &B::createColoredEmptyBar, {f, white});
    r.method("createColoredFilledBar", &B::createColoredFilledBar, {f, white});
    r.method("createGradientBar", &B::createGradientBar, {one, half, f, white});
    r.method("createGradientEmptyBar", &B::createGradientEmptyBar, {one, half, f, white});
    r.method("createGradientFilledBar", &B::createGradientFilledBar, {one, half, f, white});
    r.method("createImageBar", &B::createImageBar, {none, none, black, lime});
    r.method("createImageEmptyBar", &B::createImageEmptyBar, {none, black});
    r.method("createImageFilledBar", &B::createImageFilledBar, {none, lime});
    r.method("updateBar", &B::updateBar);
    r.method("updateEmptyBar", &B::updateEmptyBar);
    r.method("updateFilledBar", &B::updateFilledBar);
    r.method("toString", &B::toString);
    // By default a bar made by name is 100 by 10, has no parent and no border, and runs from 0 to
    // 100.
    r.constructor<double, double, PxBarFillDirection, int32_t, int32_t, rt::Dynamic, std::string, double, double,
                  bool>({zero, zero, none, rt::Dynamic(100), rt::Dynamic(10), none, rt::Dynamic(""), zero,
                         rt::Dynamic(100), f});
}
