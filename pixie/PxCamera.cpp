/*
 * Follows a target, runs the screen effects and gathers quads and triangles into batches for one
 * view. Each frame update() moves and clamps the scroll, advances flash and fade, puts flashSprite
 * back in place and then lets the shake displace it. Draw calls extend or append batches, render()
 * walks them in draw order, and clearDrawStack() resets them and keeps them for the next frame.
 * The display tree is flashSprite, _scrollRect, canvas, so changes of size or scale must refresh
 * its positions together.
 */
#include "pixie/PxCamera.h"

#include "pixie/PxCameraQuad.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColorTransformUtil.h"
#include "platform/bitmap/BitmapData.h"

#include <algorithm>

PX_ENUM_DEFINE(PxCameraFollowStyle, "pixie.PxCameraFollowStyle", false, LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT,
               SCREEN_BY_SCREEN, NO_DEAD_ZONE)

double PxCamera::defaultZoom = 1.0;
// The fallback that PxBasic reads for objects without a camera list of their own.
rt::Ref<PxCameraList> PxCamera::_defaultCameras;
// Heads of two spare lists, one per batch kind, linked through nextTyped and shared by the
// cameras. giveBack() pushes at the front and takeBatch() pops there.
rt::Ref<PxDrawQuadsItem> PxCamera::_storageTilesHead;
rt::Ref<PxDrawTrianglesItem> PxCamera::_storageTrianglesHead;

namespace {
// The follow factor that closes the whole gap in one update: 1 at 60 updates a second, 0.5 at 120.
// A rate of 0 or less counts as 60.
double maxFollowLerp() { return 60.0 / (PxG::updateFramerate > 0 ? PxG::updateFramerate : 60); }

// The batch for the next place in the camera's draw order: the one kept
// from that place last frame, else a shared spare, else a new one. Kept and
// spare items were reset on their way in.
template <class Item>
rt::Ref<Item> takeBatch(std::vector<rt::Ref<Item>>& kept, size_t& used, rt::Ref<Item>& pool) {
    // The batch stays in `kept` as well; `used` marks how far this frame has come, so
    // giveBackKept() knows which ones were not taken.
    if (used < kept.size()) return kept[used++];
    if (!pool) return rt::make<Item>();
    rt::Ref<Item> item = pool;
    // The head moves on before the link is cut, otherwise the rest of the spares would be lost.
    // The downcast holds because a pool carries one kind of item.
    pool = rt::Ref<Item>(static_cast<Item*>(item->nextTyped.get()));
    item->nextTyped = nullptr;
    return item;
}

// Files a reset item among the shared spares.
template <class Item>
void giveBack(const rt::Ref<Item>& item, rt::Ref<Item>& pool) {
    // The item must not be in the pool already: filing the head again would link it to itself.
    item->nextTyped = pool;
    pool = item;
}

// Hands the kept items this frame did not take back to the shared spares
// and empties the list.
template <class Item>
void giveBackKept(std::vector<rt::Ref<Item>>& kept, size_t& used, rt::Ref<Item>& pool) {
    // Items before `used` are still linked from this frame's head and must not become spares. With
    // A, B, C kept and one used, B and C go to the pool and A stays with the frame.
    for (size_t i = used; i < kept.size(); ++i) giveBack(kept[i], pool);
    kept.clear();
    used = 0;
}

// Ends a frame's batches of one kind: the kept ones it did not use go back
// to the shared spares, and the ones it used (linked newest first from
// head) are reset and kept in their draw order for the next frame.
template <class Item>
void keepBatches(rt::Ref<Item>& head, std::vector<rt::Ref<Item>>& kept, size_t& used, rt::Ref<Item>& pool) {
    // Must come first: it empties `kept`, which the loop below fills again with the batches of
    // this frame.
    giveBackKept(kept, used, pool);
    rt::Ref<Item> item = std::move(head);
    head = nullptr;
    while (item) {
        // The link is read before reset() and before the handle is moved into `kept`, after which
        // `item` can no longer lead to it.
        rt::Ref<Item> nextItem(static_cast<Item*>(item->nextTyped.get()));
        item->reset();
        kept.push_back(std::move(item));
        item = std::move(nextItem);
    }
    // The walk collected C, B, A for batches drawn as A, B, C. Turned round, the first takeBatch()
    // of the next frame gets the batch from the first place again.
    std::reverse(kept.begin(), kept.end());
}
} // namespace

// Without a scale mode, or before it has a scale, the factor is 1.
double PxCamera::scaleModeX() { return PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->x() : 1.0; }
double PxCamera::scaleModeY() { return PxG::scaleMode && PxG::scaleMode->scale ? PxG::scaleMode->scale->y() : 1.0; }

PxCamera::PxCamera(rt::EmptyInit e) : PxBasic(e) {}

// A width or height below 1 takes the game's size, and a zoom of 0 takes defaultZoom. The points
// and flashSprite are made first because the setters place things through them.
PxCamera::PxCamera(int x, int y, int width, int height, double zoom) {
    targetOffset = PxBasePoint::get();
    followLerp = maxFollowLerp();
    scroll = PxBasePoint::get();
    flashSprite = rt::make<platform::Sprite>();
    // The engine reads the pointer from the stage; a camera's picture takes
    // no pointer events, which also spares the pointer's search its quads.
    flashSprite->mouseEnabled = false;
    flashSprite->mouseChildren = false;
    followLead = PxBasePoint::get();
    _flashOffset = PxBasePoint::get();
    _scrollTarget = PxBasePoint::get();
    _point = PxBasePoint::get();
    _scrollRect = rt::make<platform::Sprite>();
    _bounds = PxRect::get();

    // The canvas does not exist yet, so the size setters skip it here; the update calls further
    // down place it.
    set_x(x);
    set_y(y);
    set_width(width < 1 ? PxG::width : width);
    set_height(height < 1 ? PxG::height : height);

    flashSprite->addChild(_scrollRect);
    // updateScrollRect() leaves a sprite without a scroll rectangle alone, so an empty one is set
    // here for it to replace.
    _scrollRect->setScrollRect(platform::Rectangle());

    pixelPerfectRender = PxG::renderBlit;
    canvas = rt::make<platform::Sprite>();
    _scrollRect->addChild(canvas);

    set_color(0xFFFFFFFF);

    // Must be set before set_zoom(), whose offsets are measured against it. A camera made with
    // zoom 2 has scale 2 and initialZoom 2, so its view offsets are 0.
    initialZoom = zoom == 0 ? defaultZoom : zoom;
    set_zoom(zoom);

    updateScrollRect();
    // The flash offset depends on initialZoom, which the size setters above did not have yet. The
    // position reads the offset, so it follows.
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    if (PxG::cameras) bgColor = PxG::cameras->get_bgColor();
}

PxCamera::~PxCamera() {
    // A stack item holds the next one through `next`, and that one holds it
    // back through `nextTyped`: unlink, or a stack never cleared keeps its
    // items (and their textures) alive for good.
    rt::Ref<PxDrawBaseItem> item = std::move(_headOfDrawStack);
    while (item) item = std::move(item->next);
}

// --- geometry -----------------------------------------------------------------

void PxCamera::dispatchResized() {
    // Not while constructing: a handle to a camera whose count is still 0
    // would free it when the listener lets go.
    if (refCount() <= 0 || !PxG::cameras) return;
    PxG::cameras->cameraResized->dispatchWith<PxCamera*>(this);
}

// Refreshes what depends on scale, then reports a resize. It does not write `zoom`, which
// updateScroll() and updateShake() read, so use set_zoom() to change both together.
void PxCamera::setScale(double sx, double sy) {
    scaleX = sx;
    scaleY = sy;
    totalScaleX = sx * scaleModeX();
    totalScaleY = sy * scaleModeY();
    calcOffsetX();
    calcOffsetY();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized();
}

// Finds the part of the view left visible by zooming about the centre. For width 640, initialZoom
// 1 and scale 2 the offset is 0.5 * 640 * 1 / 2 = 160, the far edge 480 and the visible width 320.
void PxCamera::calcOffsetX() {
    viewOffsetX = 0.5 * width * (scaleX - initialZoom) / scaleX;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - 2 * viewOffsetX;
}

void PxCamera::calcOffsetY() {
    viewOffsetY = 0.5 * height * (scaleY - initialZoom) / scaleY;
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - 2 * viewOffsetY;
}

// Half the view's size on the stage. It puts flashSprite's origin at the centre of the view, with
// _scrollRect shifted back by the same half.
void PxCamera::updateFlashOffset() {
    if (!_flashOffset) return;
    _flashOffset->set(width * 0.5 * scaleModeX() * initialZoom, height * 0.5 * scaleModeY() * initialZoom);
}

void PxCamera::updateFlashSpritePosition() {
    if (!flashSprite || !_flashOffset) return;
    flashSprite->setX(x * scaleModeX() + _flashOffset->x());
    flashSprite->setY(y * scaleModeY() + _flashOffset->y());
}

// The clip uses initialZoom, not the present scale: zooming changes what is seen inside the
// window, not the window's size on the stage.
void PxCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->scrollRect()) return;
    const double w = width * initialZoom * scaleModeX();
    const double h = height * initialZoom * scaleModeY();
    _scrollRect->setScrollRect(platform::Rectangle(0, 0, w, h));
    _scrollRect->setX(-0.5 * w);
    _scrollRect->setY(-0.5 * h);
}

// Shifts the scaled canvas so that zooming keeps the centre still. With width 640, initialZoom 1
// and scale 2 the shift is -320, and canvas x 160, the left view offset, lands on 160 * 2 - 320 =
// 0.
void PxCamera::updateInternalSpritePositions() {
    if (!canvas) return;
    canvas->setX(-0.5 * width * (scaleX - initialZoom) * scaleModeX());
    canvas->setY(-0.5 * height * (scaleY - initialZoom) * scaleModeY());
    canvas->setScaleX(totalScaleX);
    canvas->setScaleY(totalScaleY);
}

double PxCamera::set_x(double v) {
    x = v;
    updateFlashSpritePosition();
    return v;
}

double PxCamera::set_y(double v) {
    y = v;
    updateFlashSpritePosition();
    return v;
}

// A value of 0 or less, or the present width, changes nothing and reports no resize. The argument
// is returned even when it was refused.
int PxCamera::set_width(int v) {
    if (v > 0 && v != width) {
        width = v;
        calcOffsetX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized();
    }
    return v;
}

int PxCamera::set_height(int v) {
    if (v > 0 && v != height) {
        height = v;
        calcOffsetY();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized();
    }
    return v;
}

// Takes 0 as a request for defaultZoom and returns the zoom really set.
double PxCamera::set_zoom(double v) {
    zoom = v == 0 ? defaultZoom : v;
    setScale(zoom, zoom);
    return zoom;
}

// The cap depends on the update rate: at 120 updates a second a value of 1 is stored as 0.5, which
// already means an immediate follow.
double PxCamera::set_followLerp(double v) { return followLerp = std::clamp(v, 0.0, maxFollowLerp()); }

void PxCamera::setPosition(double px, double py) {
    set_x(px);
    set_y(py);
}

// Each side that changes reports its own resize, so listeners may be called twice, the first time
// with the old height.
void PxCamera::setSize(int w, int h) {
    set_width(w);
    set_height(h);
}

// The scale mode's factors may have changed while the scale did not, so the totals are computed
// anew. setScale() does not cover the flash offset, hence the separate call.
void PxCamera::onResize() {
    updateFlashOffset();
    setScale(scaleX, scaleY);
}

// Tests a box of size w by h at the point, in view coordinates: the scroll is not subtracted here.
// Touching an edge is not enough: with a view from 0, a point at -10 needs w above 10. A null
// point is never contained.
bool PxCamera::containsPoint(const rt::Ref<PxBasePoint>& point, double w, double h) {
    if (!point) return false;
    const bool contained = point->x() + w > viewOffsetX && point->x() < viewOffsetWidth &&
                           point->y() + h > viewOffsetY && point->y() < viewOffsetHeight;
    // Comes after the last read, as the point may go back to its pool here.
    point->putWeak();
    return contained;
}

bool PxCamera::containsRect(const rt::Ref<PxRect>& rect) {
    if (!rect) return false;
    const bool contained = rect->x + rect->width > viewOffsetX && rect->x < viewOffsetWidth &&
                           rect->y + rect->height > viewOffsetY && rect->y < viewOffsetHeight;
    rect->putWeak();
    return contained;
}

// Fills the given rectangle, or one from the pool when null. The result is in view coordinates
// without scroll: at width 640, initialZoom 1 and scale 2, x is 160 and the width 480 - 160 = 320.
rt::Ref<PxRect> PxCamera::getViewRect(const rt::Ref<PxRect>& rect) const {
    rt::Ref<PxRect> r = rect ? rect : PxRect::get();
    r->set(viewOffsetX, viewOffsetY, viewOffsetWidth - viewOffsetX, viewOffsetHeight - viewOffsetY);
    return r;
}

// Takes over scroll bounds, target and deadzone, but not scroll, zoom, style or followLerp.
// Setting the bounds clamps this camera's scroll at once. Without a target the present deadzone
// stays.
PxCamera* PxCamera::copyFrom(PxCamera* camera) {
    if (!camera) return this;
    setScrollBounds(camera->minScrollX, camera->maxScrollX, camera->minScrollY, camera->maxScrollY);
    target = camera->target;
    if (target) {
        if (!camera->deadzone) {
            deadzone = nullptr;
        } else {
            // The values are copied into a rectangle of this camera, so changing one camera's
            // deadzone leaves the other's alone.
            if (!deadzone) deadzone = PxRect::get();
            deadzone->set(camera->deadzone->x, camera->deadzone->y, camera->deadzone->width,
                          camera->deadzone->height);
        }
    }
    return this;
}

// Applies to the object the scale, scroll and centring shift that canvas drawing gets. It
// multiplies and subtracts in place, so a second call on the same object would apply them twice.
// The object's own position is not scaled.
platform::DisplayObject* PxCamera::transformObject(platform::DisplayObject* object) const {
    if (!object || !scroll) return object;
    object->setScaleX(object->scaleX() * totalScaleX);
    object->setScaleY(object->scaleY() * totalScaleY);
    object->setX(object->x() - scroll->x() * totalScaleX);
    object->setY(object->y() - scroll->y() * totalScaleY);
    object->setX(object->x() - 0.5 * width * (scaleX - initialZoom) * scaleModeX());
    object->setY(object->y() - 0.5 * height * (scaleY - initialZoom) * scaleModeY());
    return object;
}

// --- scroll -----------------------------------------------------------------

void PxCamera::focusOn(const rt::Ref<PxBasePoint>& point) {
    if (!point) return;
    // Zoom plays no part, since zooming keeps the centre still. With width 640, a point at x 1000
    // gives scroll 680.
    if (scroll) scroll->set(point->x() - width * 0.5, point->y() - height * 0.5);
    point->putWeak();
}

void PxCamera::updateScroll() {
    if (!scroll) return; // destroyed
    // Zoom above 1 shows less of the world, so the scroll may go further out on both sides. Width
    // 640 and zoom 2 give 160: with bounds 0 to 1000 the scroll runs from -160 to 1000 + 160 - 640
    // = 520.
    const double spreadX = (zoom - 1) * width / (2 * zoom);
    const double spreadY = (zoom - 1) * height / (2 * zoom);
    double sx = scroll->x(), sy = scroll->y();
    // A bound without a value leaves its side open. The maximum is tested last, so it wins when
    // the bounds are narrower than the view: bounds 0 to 400 with width 640 at zoom 1 end at -240.
    if (minScrollX && sx < *minScrollX - spreadX) sx = *minScrollX - spreadX;
    if (maxScrollX && sx > *maxScrollX + spreadX - width) sx = *maxScrollX + spreadX - width;
    if (minScrollY && sy < *minScrollY - spreadY) sy = *minScrollY - spreadY;
    if (maxScrollY && sy > *maxScrollY + spreadY - height) sy = *maxScrollY + spreadY - height;
    scroll->set(sx, sy);
}

// The new bounds take effect on the present scroll at once, not at the next update.
void PxCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                               std::optional<double> maxY) {
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    updateScroll();
}

// Turns a position and size into edges: x 100 with width 500 becomes a minimum of 100 and a
// maximum of 600.
void PxCamera::setScrollBoundsRect(double bx, double by, double bw, double bh, bool updateWorld) {
    if (updateWorld && PxG::worldBounds) PxG::worldBounds->set(bx, by, bw, bh);
    setScrollBounds(bx, bx + bw, by, by + bh);
}

// --- the per-frame step ---------------------------------------------------------

void PxCamera::update(double elapsed) {
    // Following comes before the clamp, so the target cannot pull the view past the bounds.
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    if (flashSprite) {
        if (filtersEnabled && _filters) {
            // Compared first, so an unchanged filter list is not handed to the sprite again each
            // frame.
            if (flashSprite->filters() != *_filters) flashSprite->setFilters(*_filters);
        } else if (!flashSprite->filters().empty()) {
            // Switching filtersEnabled off clears the sprite but not `_filters`, so switching it
            // on again brings them back.
            flashSprite->setFilters({});
        }
    }
    // Sets the position from x and y anew, which wipes out last frame's shake. It must stay ahead
    // of updateShake(), or displacements would add up or be lost.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

bool PxCamera::set_visible(bool v) {
    if (flashSprite) flashSprite->setVisible(v);
    return visible = v;
}

// Takes the display tree apart, returns pooled objects and drops the callbacks with whatever they
// hold. The null scroll, canvas and flashSprite left behind are what the other methods test before
// they work.
void PxCamera::destroy() {
    if (flashSprite && _scrollRect) flashSprite->removeChild(_scrollRect.get());
    if (_scrollRect && canvas) _scrollRect->removeChild(canvas.get());
    if (canvas) {
        canvas->removeChildren();
        canvas = nullptr;
    }
    // Must precede the two calls below: it files this frame's batches as kept and sets the used
    // counts to 0, so that all of them reach the spares.
    clearDrawStack();
    // A destroyed camera draws no more: its batches serve the others.
    giveBackKept(_keptTiles, _keptTilesUsed, _storageTilesHead);
    giveBackKept(_keptTriangles, _keptTrianglesUsed, _storageTrianglesHead);
    _bounds = nullptr;
    if (scroll) scroll->put();
    scroll = nullptr;
    if (targetOffset) targetOffset->put();
    targetOffset = nullptr;
    if (deadzone) deadzone->put();
    deadzone = nullptr;
    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    _fxFlashComplete = {};
    _fxFadeComplete = {};
    _fxShakeComplete = {};
    PxBasic::destroy();
}

// --- effects ------------------------------------------------------------------

void PxCamera::flash(uint32_t c, double duration, rt::Callback<void()> onComplete, bool force) {
    // While a flash is running a new one is ignored, its callback included, unless forced.
    if (!force && _fxFlashAlpha > 0) return;
    _fxFlashColor = c;
    // updateFlash() divides by the duration. This tiny value avoids a division by 0 and ends the
    // flash at the next update of ordinary length.
    if (duration <= 0) duration = 0.000001;
    _fxFlashDuration = duration;
    _fxFlashComplete = std::move(onComplete);
    _fxFlashAlpha = 1.0;
}

void PxCamera::fade(uint32_t c, double duration, bool fadeIn, rt::Callback<void()> onComplete, bool force) {
    // Tests the duration, not the alpha: a finished fade out keeps alpha 1 but must not block the
    // next fade.
    if (!force && _fxFadeDuration > 0) return;
    _fxFadeColor = c;
    if (duration <= 0) duration = 0.000001;
    _fxFadeIn = fadeIn;
    _fxFadeDuration = duration;
    _fxFadeComplete = std::move(onComplete);
    // Starts just inside the range, above 0 both ways, so drawFX() paints the fade even before its
    // first update.
    _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
}

void PxCamera::shake(double intensity, double duration, rt::Callback<void()> onComplete, bool force, int axes) {
    if (!force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = intensity;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    _fxShakeAxes = axes;
}

// Ends the effects without calling their callbacks, and moves flashSprite back from where a shake
// left it.
void PxCamera::stopFX() {
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxFadeDuration = 0;
    _fxShakeDuration = 0;
    updateFlashSpritePosition();
}

// Alpha falls evenly from 1: with a duration of 0.5, an update of 0.1 takes off 0.2. Once it is 0
// or less the first test returns, so the callback runs once per flash.
void PxCamera::updateFlash(double elapsed) {
    if (_fxFlashAlpha <= 0) return;
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
        auto callback = _fxFlashComplete; // the callback may start a new flash
        callback();
    }
}

// A duration of 0 marks that no fade is running. Fading in lowers the cover's alpha towards 0,
// fading out raises it towards 1.
void PxCamera::updateFade(double elapsed) {
    if (_fxFadeDuration == 0) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            // Alpha stays at 1 after a fade out, so drawFX() goes on covering the view until
            // another fade or stopFX().
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void PxCamera::completeFade() {
    // Cleared before the callback, so that the callback can start another fade without forcing it.
    _fxFadeDuration = 0;
    if (_fxFadeComplete) {
        // Called through a copy, because a fade started inside it replaces _fxFadeComplete while
        // the call is still running.
        auto callback = _fxFadeComplete;
        callback();
    }
}

void PxCamera::updateShake(double elapsed) {
    if (_fxShakeDuration <= 0) return;
    _fxShakeDuration -= elapsed;
    // The last step adds no displacement, so the picture rests at the position update() has just
    // set. The time is already used up when the callback runs, so it can start a new shake.
    if (_fxShakeDuration <= 0) {
        if (_fxShakeComplete) {
            auto callback = _fxShakeComplete;
            callback();
        }
        return;
    }
    if (!flashSprite || !PxG::random) return;
    // Intensity is a share of the view's size: 0.05 at width 640 gives a random shift between -32
    // and 32, then multiplied by zoom and the scale mode.
    if (PxAxes::get_x(_fxShakeAxes)) {
        const double r = PxG::random->float_(-_fxShakeIntensity * width, _fxShakeIntensity * width);
        flashSprite->setX(flashSprite->x() + r * zoom * scaleModeX());
    }
    if (PxAxes::get_y(_fxShakeAxes)) {
        const double r = PxG::random->float_(-_fxShakeIntensity * height, _fxShakeIntensity * height);
        flashSprite->setY(flashSprite->y() + r * zoom * scaleModeY());
    }
}

// Paints the flash first and the fade over it, as covers on the canvas. It appends to the canvas
// graphics, so it has to follow the batches it should hide.
void PxCamera::drawFX() {
    if (!canvas) return;
    platform::Graphics& g = canvas->graphics();
    // A batch's blend override stays in force for the commands after it.
    bool blendReset = false;
    auto paint = [&](uint32_t c, double fxAlpha) {
        double a = (c >> 24) & 0xFF;
        // A colour without an alpha byte counts as opaque: 0xFF0000 paints like 0xFFFF0000. The
        // effect's own alpha then scales it, so an opaque colour at 0.5 gives 127.5 / 255 = 0.5.
        if (a == 0) a = 255;
        a *= fxAlpha;
        // Issued once, and not at all in a frame without a flash or fade.
        if (!blendReset) {
            g.overrideBlendMode(platform::BlendMode::NORMAL);
            blendReset = true;
        }
        fill(c & 0xFFFFFF, true, a / 255.0, &g);
    };
    if (_fxFlashAlpha > 0) paint(_fxFlashColor, _fxFlashAlpha);
    if (_fxFadeAlpha > 0) paint(_fxFadeColor, _fxFadeAlpha);
}

void PxCamera::fill(uint32_t c, bool /*blendAlpha*/, double fxAlpha, platform::Graphics* graphics) {
    if (fxAlpha == 0) return;
    platform::Graphics* g = graphics ? graphics : (canvas ? &canvas->graphics() : nullptr);
    if (!g) return;
    g->beginFill(c, fxAlpha);
    // Covers the visible part in canvas coordinates, with one unit to spare on each side.
    g->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
    g->endFill();
}

double PxCamera::set_alpha(double v) {
    alpha = std::clamp(v, 0.0, 1.0);
    if (canvas) canvas->setAlpha(v);
    return v;
}

double PxCamera::set_angle(double v) {
    angle = v;
    // flashSprite's origin is the centre of the view, so the picture turns about its middle.
    if (flashSprite) flashSprite->setRotation(v);
    return v;
}

uint32_t PxCamera::set_color(uint32_t v) {
    color = v;
    if (canvas) {
        // Starts from the present transform, so its alpha multiplier and offsets survive. The top
        // byte of the colour is ignored: 0xFF8000 gives red 1, green about 0.5 and blue 0.
        platform::ColorTransform ct = canvas->colorTransform();
        ct.redMultiplier = ((v >> 16) & 0xFF) / 255.0;
        ct.greenMultiplier = ((v >> 8) & 0xFF) / 255.0;
        ct.blueMultiplier = (v & 0xFF) / 255.0;
        canvas->setColorTransform(ct);
    }
    return v;
}

bool PxCamera::set_antialiasing(bool v) { return antialiasing = v; }

// Stores the list only; the next update() passes it to flashSprite. No value means no filters.
void PxCamera::setFilters(std::optional<std::vector<rt::Ref<platform::BitmapFilter>>> filters) {
    _filters = std::move(filters);
}


// --- follow -------------------------------------------------------------------

void PxCamera::follow(const rt::Ref<PxObject>& newTarget, std::optional<PxCameraFollowStyle> givenStyle,
                      std::optional<double> lerp) {
    const PxCameraFollowStyle newStyle = givenStyle.value_or(PxCameraFollowStyle::LOCKON);
    style = newStyle;
    target = newTarget;
    set_followLerp(lerp.value_or(maxFollowLerp()));
    // Forgotten so that the first follow step records the new target's position, and the lead does
    // not take the distance between two targets for movement.
    _lastTargetPosition = nullptr;

    const double W = width, H = height;
    const double w = newTarget ? newTarget->get_width() : 0;
    const double h = newTarget ? newTarget->get_height() : 0;
    // The deadzone is in view coordinates: the area in which the target can move without moving
    // the view. For a 640 by 480 view PLATFORMER gives 80 by 160 at (280, 120), a quarter of its
    // height above the centre, and TOPDOWN gives 160 by 160 at (240, 160).
    switch (newStyle) {
    case PxCameraFollowStyle::LOCKON:
        deadzone = PxRect::get((W - w) / 2, (H - h) / 2 - h * 0.25, w, h);
        break;
    case PxCameraFollowStyle::PLATFORMER: {
        const double dw = W / 8, dh = H / 3;
        deadzone = PxRect::get((W - dw) / 2, (H - dh) / 2 - dh * 0.25, dw, dh);
        break;
    }
    case PxCameraFollowStyle::TOPDOWN: {
        const double m = std::max(W, H) / 4;
        deadzone = PxRect::get((W - m) / 2, (H - m) / 2, m, m);
        break;
    }
    case PxCameraFollowStyle::TOPDOWN_TIGHT: {
        const double m = std::max(W, H) / 8;
        deadzone = PxRect::get((W - m) / 2, (H - m) / 2, m, m);
        break;
    }
    case PxCameraFollowStyle::SCREEN_BY_SCREEN: deadzone = PxRect::get(0, 0, W, H); break;
    case PxCameraFollowStyle::NO_DEAD_ZONE: deadzone = nullptr; break;
    }
}

// Uses the follow step to find _scrollTarget and then goes there in full, without the followLerp
// easing. Scroll bounds are applied later, by updateScroll().
void PxCamera::snapToTarget() {
    if (!scroll) return; // destroyed
    updateFollow();
    // Without a deadzone the follow step centred the target itself and left
    // _scrollTarget behind: taking it would throw the view off the target.
    if (!deadzone) return;
    scroll->set(_scrollTarget->x(), _scrollTarget->y());
}

// Works out in _scrollTarget where the view should be, adds the lead for sprites, then moves the
// scroll there at once or by a share. Without a deadzone it centres the target directly and skips
// lead and easing.
void PxCamera::updateFollow() {
    // The camera does not keep its target alive; once the target is gone there is nothing to
    // follow. The local handle holds it for the length of the step.
    rt::Ref<PxObject> t = target.lock();
    if (!t) return;
    if (!deadzone) {
        t->getMidpoint(_point);
        _point->addPoint(targetOffset);
        focusOn(_point);
        return;
    }
    const double tx = t->x + targetOffset->x();
    const double ty = t->y + targetOffset->y();
    const double tw = t->get_width(), th = t->get_height();
    // Moves by whole screens: with width 640 and scroll 0, a target at x 650 sends _scrollTarget
    // from 0 to 640.
    if (style == PxCameraFollowStyle::SCREEN_BY_SCREEN) {
        if (tx >= scroll->x() + width) _scrollTarget->set_x(_scrollTarget->x() + width);
        else if (tx < scroll->x()) _scrollTarget->set_x(_scrollTarget->x() - width);
        if (ty >= scroll->y() + height) _scrollTarget->set_y(_scrollTarget->y() + height);
        else if (ty < scroll->y()) _scrollTarget->set_y(_scrollTarget->y() - height);
    } else {
        // Moves just enough to bring the target back inside the deadzone. With a zone from 280 to
        // 360, a target at 500 with width 32 and _scrollTarget 0, the left test asks for at most
        // 220 and passes, and the right test needs 500 + 32 - 280 - 80 = 172. For a target larger
        // than the zone the right and bottom edges win.
        double edge = tx - deadzone->x;
        if (_scrollTarget->x() > edge) _scrollTarget->set_x(edge);
        edge = tx + tw - deadzone->x - deadzone->width;
        if (_scrollTarget->x() < edge) _scrollTarget->set_x(edge);
        edge = ty - deadzone->y;
        if (_scrollTarget->y() > edge) _scrollTarget->set_y(edge);
        edge = ty + th - deadzone->y - deadzone->height;
        if (_scrollTarget->y() < edge) _scrollTarget->set_y(edge);
    }

    // The lead looks ahead of sprites only.
    static const rt::ClassInfo* spriteClass = rt::findClass("pixie.PxSprite");
    // The class was looked up by name once and kept; if it was not registered by then, no target
    // gets a lead.
    if (spriteClass && t->getClass().isSubclassOf(*spriteClass)) {
        if (!_lastTargetPosition) _lastTargetPosition = PxBasePoint::get(t->x, t->y);
        // Adds the movement since the last step times the lead: 4 units with a lead of 2 shift the
        // view 8 further. The old position is overwritten only after both axes have read it.
        _scrollTarget->set_x(_scrollTarget->x() + (t->x - _lastTargetPosition->x()) * followLead->x());
        _scrollTarget->set_y(_scrollTarget->y() + (t->y - _lastTargetPosition->y()) * followLead->y());
        _lastTargetPosition->set(t->x, t->y);
    }

    if (followLerp >= maxFollowLerp()) {
        scroll->set(_scrollTarget->x(), _scrollTarget->y());
    } else {
        // Turns the factor into a share of the remaining distance per update: 0.25 at 120 updates
        // a second gives 0.5. Values reaching this branch are below the cap of 60 / rate, so the
        // share stays under 1 and cannot overshoot.
        const double k = followLerp * PxG::updateFramerate / 60.0;
        scroll->set(scroll->x() + (_scrollTarget->x() - scroll->x()) * k,
                    scroll->y() + (_scrollTarget->y() - scroll->y()) * k);
    }
}

// --- drawing ------------------------------------------------------------------

PxDrawQuadsItem* PxCamera::startQuadBatch(PxGraphic* graphic, bool colored, bool hasColorOffsets,
                                          platform::BlendMode blend, bool smooth, PxGraphicsShader* shader) {
    if (PxDrawQuadsItem* same =
            pxcamera::currentQuadBatch(*this, graphic, colored, hasColorOffsets, blend, smooth, shader))
        return same;

    // The batch may have served another graphic or blend before, so the fields that identify it
    // are all written below.
    rt::Ref<PxDrawQuadsItem> item = takeBatch(_keptTiles, _keptTilesUsed, _storageTilesHead);
    item->graphics = graphic;
    item->antialiasing = smooth;
    item->colored = colored;
    item->hasColorOffsets = hasColorOffsets;
    item->blending = PxDrawBaseItem::blendToInt(blend);
    item->blend = blend;
    item->shader = shader;

    // A batch is in two lists: nextTyped runs newest first through its own kind, for
    // keepBatches(), and `next` runs in draw order across kinds, for render().
    item->nextTyped = _headTiles;
    _headTiles = item;
    linkDrawItem(item);
    return item.get();
}

// _currentDrawItem is the tail of the draw order. The first batch also becomes the head, from
// which render() starts.
void PxCamera::linkDrawItem(const rt::Ref<PxDrawBaseItem>& item) {
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item;
    _currentDrawItem = item;
}

// Extends the newest triangle batch only when it is also the last item drawn. After a quad batch a
// new one is needed, or the triangles would be painted beneath those quads.
PxDrawTrianglesItem* PxCamera::startTrianglesBatch(PxGraphic* graphic, bool smoothing, bool isColored,
                                                   platform::BlendMode blend) {
    // Only the blending number is compared, never the blend value itself.
    if (_currentDrawItem && _currentDrawItem->type == PxDrawItemType::TRIANGLES && _headTriangles &&
        _headTriangles->graphics.get() == graphic && _headTriangles->antialiasing == smoothing &&
        _headTriangles->colored == isColored && _headTriangles->blending == PxDrawBaseItem::blendToInt(blend))
        return _headTriangles.get();
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend);
}

// Starts a batch without looking for a match, which also lets a caller force a break between two
// batches.
PxDrawTrianglesItem* PxCamera::getNewDrawTrianglesItem(PxGraphic* graphic, bool smoothing, bool isColored,
                                                       platform::BlendMode blend) {
    rt::Ref<PxDrawTrianglesItem> item = takeBatch(_keptTriangles, _keptTrianglesUsed, _storageTrianglesHead);
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = isColored;
    item->blending = PxDrawBaseItem::blendToInt(blend);

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    linkDrawItem(item);
    return item.get();
}

PxDrawTrianglesItem* PxCamera::trianglesBatchFor(PxGraphic* graphic, bool smoothing, bool isColored,
                                                 platform::BlendMode blend) {
    // A destroyed camera (no canvas or bounds) collects nothing.
    if (!graphic || !canvas || !_bounds) return nullptr;
    // Set at each call because the camera may have been resized; the callers pass this rectangle
    // on to the batch.
    _bounds->set(0, 0, width, height);
    return startTrianglesBatch(graphic, smoothing, isColored, blend);
}

void PxCamera::drawTriangles(PxGraphic* graphic, const std::vector<double>& vertices,
                             const std::vector<int32_t>& indices, const std::vector<double>& uvtData,
                             const std::vector<int32_t>* colors, const rt::Ref<PxBasePoint>& position,
                             platform::BlendMode blend, bool, bool smoothing) {
    // Missing and empty colours are the same: both go to a batch without colours. A null batch
    // means that nothing is recorded.
    const bool isColored = colors && !colors->empty();
    if (PxDrawTrianglesItem* item = trianglesBatchFor(graphic, smoothing, isColored, blend))
        item->addTriangles(vertices, indices, uvtData, colors, position, _bounds);
}

void PxCamera::drawTrianglesByName(PxGraphic* graphic, const rt::Dynamic& vertices, const rt::Dynamic& indices,
                                   const rt::Dynamic& uvtData, const rt::Dynamic& colors,
                                   const rt::Ref<PxBasePoint>& position, platform::BlendMode blend, bool,
                                   bool smoothing) {
    // Anything but a filled array counts as no colours, in line with the typed version above.
    const bool isColored = colors.isArray() && !colors.asArray()->items.empty();
    if (PxDrawTrianglesItem* item = trianglesBatchFor(graphic, smoothing, isColored, blend))
        item->addTrianglesByName(vertices, indices, uvtData, colors, position, _bounds);
}

void PxCamera::drawPixels(PxFrame* frame, platform::BitmapData*, const platform::Matrix& matrix,
                          const platform::ColorTransform* transform, platform::BlendMode blend, bool smoothing,
                          PxGraphicsShader* shader) {
    // A frame without a rectangle has no area to draw. The bitmap argument is not used; the
    // picture comes from the frame's parent.
    if (!frame || !frame->frame) return;
    const PxRect& r = *frame->frame;
    pxcamera::recordQuad(*this, frame->get_parent(), {r.x, r.y, r.width, r.height}, matrix, transform, blend,
                         smoothing, shader);
}

void PxCamera::drawQuad(PxGraphic* graphic, const double (&frameRect)[4], const platform::Matrix& matrix,
                        const platform::ColorTransform* transform, platform::BlendMode blend, bool smoothing,
                        PxGraphicsShader* shader) {
    // For callers that have the source rectangle as x, y, width and height and need no frame
    // object.
    pxcamera::recordQuad(*this, graphic, frameRect, matrix, transform, blend, smoothing, shader);
}

void PxCamera::copyPixels(PxFrame* frame, platform::BitmapData* pixels, const PxRect*, double destX, double destY,
                          const platform::ColorTransform* transform, platform::BlendMode blend, bool smoothing,
                          PxGraphicsShader* shader) {
    if (!frame) return;
    const double ox = frame->offset ? frame->offset->x() : 0, oy = frame->offset ? frame->offset->y() : 0;
    // The destination becomes a pure shift with the frame's offset added: destination 100 and
    // offset 4 give 104. The source rectangle argument is not used.
    _helperMatrix = platform::Matrix(1, 0, 0, 1, destX + ox, destY + oy);
    drawPixels(frame, pixels, _helperMatrix, transform, blend, smoothing, shader);
}

// Closes the frame, so it must come after render(). The batches move to the kept lists first, then
// the draw order lets go of them.
void PxCamera::clearDrawStack() {
    keepBatches(_headTiles, _keptTiles, _keptTilesUsed, _storageTilesHead);
    keepBatches(_headTriangles, _keptTriangles, _keptTrianglesUsed, _storageTrianglesHead);
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
}

// Leaves the stack as it is. The walk uses plain pointers, so an item's render() must not clear
// this stack.
void PxCamera::render() {
    PxDrawBaseItem* item = _headOfDrawStack.get();
    while (item) {
        item->render(this);
        item = item->next.get();
    }
}

void PxCamera::setFiltersByName(const rt::Dynamic& filters) {
    // Anything but an array removes the filters, whereas an empty array stores an empty list.
    if (!filters.isArray()) {
        setFilters(std::nullopt);
        return;
    }
    std::vector<rt::Ref<platform::BitmapFilter>> list;
    // Entries that are not bitmap filters are dropped without a report.
    for (const rt::Dynamic& f : filters.asArray()->items)
        if (auto* filter = dynamic_cast<platform::BitmapFilter*>(f.asObject())) list.emplace_back(filter);
    setFilters(std::move(list));
}

// Null when no target is set or the one followed has been freed.
rt::Ref<PxObject> PxCamera::get_target() const { return target.lock(); }

// Changes the target alone: style, deadzone and the last position stay from before, whereas
// follow() sets them anew.
rt::Ref<PxObject> PxCamera::set_target(const rt::Ref<PxObject>& t) {
    target = t;
    return t;
}

PX_REGISTER(PxCamera, "pixie.PxCamera") {
    using C = PxCamera;
    // Members registered with a setter keep the view in step. Plain fields such as scaleX do not:
    // after writing one, setScale() is what refreshes the offsets and sprites.
    r.property("x", &C::x, nullptr, &C::set_x);
    r.property("y", &C::y, nullptr, &C::set_y);
    r.field("scaleX", &C::scaleX);
    r.field("scaleY", &C::scaleY);
    r.field("totalScaleX", &C::totalScaleX);
    r.field("totalScaleY", &C::totalScaleY);
    r.field("style", &C::style);
    r.property("target", &C::get_target, &C::set_target);
    r.field("targetOffset", &C::targetOffset);
    r.property("followLerp", &C::followLerp, nullptr, &C::set_followLerp);
    r.field("deadzone", &C::deadzone);
    r.field("minScrollX", &C::minScrollX);
    r.field("maxScrollX", &C::maxScrollX);
    r.field("minScrollY", &C::minScrollY);
    r.field("maxScrollY", &C::maxScrollY);
    r.field("scroll", &C::scroll);
    r.field("bgColor", &C::bgColor);
    r.field("useBgAlphaBlending", &C::useBgAlphaBlending);
    r.field("flashSprite", &C::flashSprite);
    r.field("pixelPerfectRender", &C::pixelPerfectRender);
    r.property("width", &C::width, nullptr, &C::set_width);
    r.property("height", &C::height, nullptr, &C::set_height);
    r.property("zoom", &C::zoom, nullptr, &C::set_zoom);
    r.field("viewOffsetX", &C::viewOffsetX);
    r.field("viewOffsetY", &C::viewOffsetY);
    r.field("viewOffsetWidth", &C::viewOffsetWidth);
    r.field("viewOffsetHeight", &C::viewOffsetHeight);
    r.field("viewWidth", &C::viewWidth);
    r.field("viewHeight", &C::viewHeight);
    r.property("alpha", &C::alpha, nullptr, &C::set_alpha);
    r.property("angle", &C::angle, nullptr, &C::set_angle);
    r.property("color", &C::color, nullptr, &C::set_color);
    r.property("antialiasing", &C::antialiasing, nullptr, &C::set_antialiasing);
    r.field("followLead", &C::followLead);
    r.field("filtersEnabled", &C::filtersEnabled);
    r.field("_flashOffset", &C::_flashOffset);
    r.field("_fxFlashColor", &C::_fxFlashColor);
    r.field("_fxFlashDuration", &C::_fxFlashDuration);
    r.field("_fxFlashComplete", &C::_fxFlashComplete);
    r.field("_fxFlashAlpha", &C::_fxFlashAlpha);
    r.field("_fxFadeColor", &C::_fxFadeColor);
    r.field("_lastTargetPosition", &C::_lastTargetPosition);
    r.field("_scrollTarget", &C::_scrollTarget);
    r.field("_fxFadeDuration", &C::_fxFadeDuration);
    r.field("_fxFadeIn", &C::_fxFadeIn);
    r.field("_fxFadeComplete", &C::_fxFadeComplete);
    r.field("_fxFadeAlpha", &C::_fxFadeAlpha);
    r.field("_fxShakeIntensity", &C::_fxShakeIntensity);
    r.field("_fxShakeDuration", &C::_fxShakeDuration);
    r.field("_fxShakeComplete", &C::_fxShakeComplete);
    r.field("_fxShakeAxes", &C::_fxShakeAxes);
    r.field("_point", &C::_point);
    r.field("initialZoom", &C::initialZoom);
    r.field("_scrollRect", &C::_scrollRect);
    r.field("_bounds", &C::_bounds);
    r.field("canvas", &C::canvas);
    r.field("_currentDrawItem", &C::_currentDrawItem);
    r.field("_headOfDrawStack", &C::_headOfDrawStack);
    r.field("_headTiles", &C::_headTiles);
    r.field("_headTriangles", &C::_headTriangles);
    r.staticField("defaultZoom", &C::defaultZoom);
    r.staticField("_defaultCameras", &C::_defaultCameras);
    r.staticField("_storageTilesHead", &C::_storageTilesHead);
    r.staticField("_storageTrianglesHead", &C::_storageTrianglesHead);
    r.staticProperty("defaultCameras", &C::get_defaultCameras, &C::set_defaultCameras);
    // The list holds defaults for the last parameters. Here style and lerp may be left out, and
    // follow() then picks LOCKON and the full factor.
    r.method("follow", &C::follow, {rt::Dynamic(), rt::Dynamic()});
    r.method("focusOn", &C::focusOn);
    r.method("snapToTarget", &C::snapToTarget);
    r.method("updateFollow", &C::updateFollow);
    r.method("updateScroll", &C::updateScroll);
    r.method("setScrollBounds", &C::setScrollBounds);
    r.method("setScrollBoundsRect", &C::setScrollBoundsRect,
             {rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(false)});
    r.method("setPosition", &C::setPosition, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("setSize", &C::setSize);
    r.method("setScale", &C::setScale);
    r.method("onResize", &C::onResize);
    r.method("containsPoint", &C::containsPoint, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("containsRect", &C::containsRect);
    r.method("getViewRect", &C::getViewRect, {rt::Dynamic()});
    r.method("copyFrom", &C::copyFrom);
    r.method("transformObject", &C::transformObject);
    r.method("transformPoint", &C::transformPoint);
    r.method("transformRect", &C::transformRect);
    r.method("transformVector", &C::transformVector);
    r.method("calcOffsetX", &C::calcOffsetX);
    r.method("calcOffsetY", &C::calcOffsetY);
    r.method("updateFlashOffset", &C::updateFlashOffset);
    r.method("updateFlashSpritePosition", &C::updateFlashSpritePosition);
    r.method("updateScrollRect", &C::updateScrollRect);
    r.method("updateInternalSpritePositions", &C::updateInternalSpritePositions);
    r.method("checkResize", &C::checkResize);
    r.method("flash", &C::flash, {rt::Dynamic(0xFFFFFFFFu), rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic(false)});
    r.method("fade", &C::fade,
             {rt::Dynamic(0xFF000000u), rt::Dynamic(1.0), rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(false)});
    // By name a shake is forced by default, so it replaces a running one, while flash and fade
    // default to waiting their turn out.
    r.method("shake", &C::shake,
             {rt::Dynamic(0.05), rt::Dynamic(0.5), rt::Dynamic(), rt::Dynamic(true), rt::Dynamic(0x11)});
    r.method("stopFX", &C::stopFX);
    r.method("updateFlash", &C::updateFlash);
    r.method("updateFade", &C::updateFade);
    r.method("updateShake", &C::updateShake);
    r.method("completeFade", &C::completeFade);
    r.method("drawFX", &C::drawFX);
    r.method("fill", &C::fill, {rt::Dynamic(true), rt::Dynamic(1.0), rt::Dynamic()});
    // Registered with the forms that take dynamic values, as is drawTriangles below, so scripts
    // can pass plain arrays.
    r.method("setFilters", &C::setFiltersByName);
    r.method("drawTriangles", &C::drawTrianglesByName,
             {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(false)});
    r.method("startTrianglesBatch", &C::startTrianglesBatch, {rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic()});
    r.method("getNewDrawTrianglesItem", &C::getNewDrawTrianglesItem,
             {rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic()});
    r.method("clearDrawStack", &C::clearDrawStack);
    r.method("render", &C::render);
    // The zeros reach the constructor's own fallbacks: the game's width and height, and
    // defaultZoom.
    r.constructor<int, int, int, int, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0),
                                                rt::Dynamic(0.0)});
}
