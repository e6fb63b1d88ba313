#include "pixie/PxSprite.h"

#include "pixie/PxCamera.h"
#include "pixie/PxCameraQuad.h"
#include "pixie/PxObjectStep.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/math/PxAngle.h"
#include "pixie/util/PxBitmapDataUtil.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxColorTransformUtil.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <typeinfo>
#if defined(__x86_64__) && defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
PxCamera* orDefault(PxCamera* camera) { return camera ? camera : PxG::camera.get(); }

// Where a frame is painted into the sprite's own pixels: their corner.
const platform::Point kOrigin;

// PxObject::isPixelPerfectRender, in this file so the draw of every sprite
// need not call out for it two or three times.
inline bool pixelPerfect(const PxObject& o, PxCamera* camera) {
    if (o.pixelPerfectRender) return *o.pixelPerfectRender;
    camera = orDefault(camera);
    return camera && camera->pixelPerfectRender;
}

// rt::toInt, without the call for the values a screen position takes; the
// rest still goes to it.
#if defined(__x86_64__) && defined(__SSE2__)
// v truncated to 64 bits, in one instruction. False where the truncation
// answers the lowest 64-bit integer: for what it cannot take (NaN, 2^63 and
// beyond) and for -2^63 itself.
[[gnu::always_inline]] inline bool truncated64(double v, long long& wide) noexcept {
    wide = _mm_cvttsd_si64(_mm_set_sd(v));
    return wide != INT64_MIN;
}
#endif

inline int32_t toIntNear(double v) noexcept {
#if defined(__x86_64__) && defined(__SSE2__)
    // Any answer the truncation takes is rt::toInt's, its low 32 bits: one
    // test instead of two.
    if (long long wide; truncated64(v, wide)) [[likely]]
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(wide)));
    return rt::toInt(v);
#else
    return v > -2147483648.0 && v < 2147483648.0 ? static_cast<int32_t>(v) : rt::toInt(v);
#endif
}

// What the on-screen test and the draw's matrix both read of the sprite's
// points, read once: every read of a point field first asks where its
// coordinates live.
using Geometry = PxSprite::DrawPoints;
using Pair = PxSprite::DrawPair;
using PairMask = decltype(Pair{} < Pair{});

[[gnu::always_inline]] inline Pair pairOf(const PxPointField& f) { return Pair{f.x(), f.y()}; }

[[gnu::always_inline]] inline Geometry geometryOf(const PxSprite& s) {
    return {pairOf(s.scale), pairOf(s.origin), pairOf(s.offset)};
}

[[gnu::always_inline]] inline Pair absOf(Pair v) noexcept {
    return reinterpret_cast<Pair>(reinterpret_cast<PairMask>(v) & PairMask{INT64_MAX, INT64_MAX});
}

// std::max(a, b) of each lane, NaN and the sign of zero as it answers.
[[gnu::always_inline]] inline Pair maxOf(Pair a, Pair b) noexcept { return a < b ? b : a; }

// Whether a < b and c < d in both lanes; whether a <= b or c <= d in
// either. (NaN compares false, as in the scalar tests.)
#if defined(__x86_64__) && defined(__SSE2__)
[[gnu::always_inline]] inline bool allLess(Pair a, Pair b, Pair c, Pair d) noexcept {
    const __m128d both = _mm_and_pd(_mm_cmplt_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)),
                                    _mm_cmplt_pd(reinterpret_cast<__m128d>(c), reinterpret_cast<__m128d>(d)));
    return _mm_movemask_pd(both) == 3;
}
[[gnu::always_inline]] inline bool anyNotAbove(Pair a, Pair b, Pair c, Pair d) noexcept {
    const __m128d either = _mm_or_pd(_mm_cmple_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b)),
                                     _mm_cmple_pd(reinterpret_cast<__m128d>(c), reinterpret_cast<__m128d>(d)));
    return _mm_movemask_pd(either) != 0;
}
#else
[[gnu::always_inline]] inline bool allLess(Pair a, Pair b, Pair c, Pair d) noexcept {
    return a[0] < b[0] && a[1] < b[1] && c[0] < d[0] && c[1] < d[1];
}
[[gnu::always_inline]] inline bool anyNotAbove(Pair a, Pair b, Pair c, Pair d) noexcept {
    return a[0] <= b[0] || a[1] <= b[1] || c[0] <= d[0] || c[1] <= d[1];
}
#endif

// toIntNear of each lane, as doubles.
[[gnu::always_inline]] inline Pair wholePartsOf(Pair v) noexcept {
#if defined(__x86_64__) && defined(__SSE2__)
    // Both truncated to 32 bits at once: any answer but the lowest integer
    // (what the conversion gives for what it cannot take) is toIntNear's.
    const __m128i whole = _mm_cvttpd_epi32(reinterpret_cast<__m128d>(v));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi32(whole, _mm_set1_epi32(INT32_MIN))) & 0xFF) == 0) [[likely]]
        return reinterpret_cast<Pair>(_mm_cvtepi32_pd(whole));
#endif
    return Pair{static_cast<double>(toIntNear(v[0])), static_cast<double>(toIntNear(v[1]))};
}

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

// False only for a finite value with a fraction: below 2^52 in size, adding
// and taking away 2^52 gives back exactly the whole values (in any
// rounding mode); all larger values are whole. Cheaper than std::floor.
[[gnu::always_inline]] inline bool maybeWhole(double v) noexcept {
    const double m = std::abs(v);
    return !(m < 0x1p52) || (m + 0x1p52) - 0x1p52 == m;
}

// What the on-screen test and the draw's matrix both read of the camera,
// read once for both (nothing runs between them).
using CameraTerms = PxSprite::DrawCamera;
[[gnu::always_inline]] inline CameraTerms cameraTermsOf(const PxSprite& s, PxCamera* camera) {
    const Pair scroll = camera ? Pair{camera->scroll->x(), camera->scroll->y()} * pairOf(s.scrollFactor) : Pair{0, 0};
    return {scroll, pixelPerfect(s, camera), Pair{0, 0}};
}

// screenPositionOf with the terms' scroll, less the offset, plus the
// origin (where the draw's matrix is placed), into terms.place.
[[gnu::always_inline]] inline void placeWith(const PxSprite& s, const Geometry& g, CameraTerms& terms) {
    Pair at{s.x, s.y};
    if (s.pixelPerfectPosition) at = Pair{std::floor(at[0]), std::floor(at[1])};
    terms.place = at - terms.scroll - g.offset + g.origin;
}

// Whether the angle turns the sprite's screen box. Whole turns leave the
// box as it is, exactly (only a whole number of degrees can be one: the
// remainder is not worked out for the others).
[[gnu::always_inline]] inline bool turnsBox(double angle) noexcept {
    if (angle == 0) return false;
#if defined(__x86_64__) && defined(__SSE2__)
    // Below 2^63 in size the truncation gives back exactly the whole values:
    // one conversion each way in place of maybeWhole's tests.
    if (long long wide; truncated64(angle, wide)) [[likely]]
        return static_cast<double>(wide) != angle || std::fmod(angle, 360.0) != 0;
#endif
    return !(maybeWhole(angle) && std::fmod(angle, 360.0) == 0);
}

// The screen box before the sprite's turn: its corner and its size, each
// axis worked out as the other (a lane each).
struct PairBox {
    Pair at, size;
};
[[gnu::always_inline]] inline PairBox unturnedBounds(const PxSprite& s, const Geometry& g, const CameraTerms& terms) {
    // Rounded as PxRect.floor rounds.
    auto floorInt = [](Pair v) {
        return Pair{static_cast<double>(toIntNear(std::floor(v[0]))), static_cast<double>(toIntNear(std::floor(v[1])))};
    };
    const Pair scaledOrigin = g.origin * g.scale;
    Pair at{s.x, s.y};
    if (s.pixelPerfectPosition) at = floorInt(at);
    // Negated as a double: a huge, infinite or NaN scroll reads as the
    // lowest integer, which has no negation among the integers.
    at += -wholePartsOf(terms.scroll) - g.offset + g.origin - scaledOrigin;
    if (terms.pixelPerfect) at = floorInt(at);
    return {at, absOf(g.scale) * Pair{static_cast<double>(s.frameWidth), static_cast<double>(s.frameHeight)}};
}

// The values by copy: a reference would keep the callers' locals in memory
// on the way that never comes here.
[[gnu::noinline]] Box turnBounds(PxSprite& s, const Geometry g, const Box unturned) {
    // The box turned about (x, y) + the scaled origin, with the cached sine
    // and cosine.
    s.updateTrig();
    Box result = unturned;
    const double sox = g.origin[0] * g.scale[0], soy = g.origin[1] * g.scale[1];
    const double c = s._cosAngle, sn = s._sinAngle;
    const double left = -sox, right = result.width - sox, top = -soy, bottom = result.height - soy;
    const double xs[4] = {left * c - top * sn, right * c - top * sn, left * c - bottom * sn, right * c - bottom * sn};
    const double ys[4] = {left * sn + top * c, right * sn + top * c, left * sn + bottom * c, right * sn + bottom * c};
    const double minX = std::min({xs[0], xs[1], xs[2], xs[3]}), maxX = std::max({xs[0], xs[1], xs[2], xs[3]});
    const double minY = std::min({ys[0], ys[1], ys[2], ys[3]}), maxY = std::max({ys[0], ys[1], ys[2], ys[3]});
    result.x = result.x + sox + minX;
    result.y = result.y + soy + minY;
    result.width = maxX - minX;
    result.height = maxY - minY;
    return result;
}

// The screen box, turned where the angle turns it (turned: turnsBox).
inline Box screenBoxOf(PxSprite& s, const Geometry& g, const CameraTerms& terms, bool turned) {
    const PairBox box = unturnedBounds(s, g, terms);
    const Box unturned{box.at[0], box.at[1], box.size[0], box.size[1]};
    return turned ? turnBounds(s, g, unturned) : unturned;
}

// PxSprite::isOnScreen past its camera and destroyed tests (camera is not
// null); TrigUpToDate: the caller has already brought a turned sprite's
// sine and cosine up to date. Bounds in locals: the draw of every sprite asks this on every
// camera, and the shared scratch rectangle would be one more object to touch.
template <bool TrigUpToDate = false>
[[gnu::always_inline]] inline bool onScreenWith(PxSprite& s, const Geometry& g, PxCamera* camera,
                                                const CameraTerms& terms, bool turned) {
    PairBox bounds = unturnedBounds(s, g, terms);
    // Read here, not first: fewer values held at once.
    const Pair viewAt{camera->viewOffsetX, camera->viewOffsetY};
    const Pair viewEnd{camera->viewOffsetWidth, camera->viewOffsetHeight};
    if (turned) {
        // However it is turned, the box stays within `reach` of its pivot
        // (its corner plus the scaled origin) on each axis: a sprite well
        // inside or well outside the view is settled without turning its
        // corners. Only a sprite across an edge pays for the exact box.
        // (NaN or infinite values fail every comparison here and take the
        // exact way, as does a sine or cosine written from outside beyond
        // 1.)
        if constexpr (!TrigUpToDate) s.updateTrig();
        const Pair scaledOrigin = g.origin * g.scale;
        const Pair pivot = bounds.at + scaledOrigin;
        const Pair extent = maxOf(absOf(scaledOrigin), absOf(bounds.size - scaledOrigin));
        const double reach = extent[0] + extent[1];
        const bool unit = std::abs(s._cosAngle) <= 1 && std::abs(s._sinAngle) <= 1;
        const Pair pivotSize = absOf(pivot);
        const double r = reach + 1e-9 * (reach + pivotSize[0] + pivotSize[1]) + 1e-9;
        const Pair low = pivot - r, high = pivot + r;
        if (unit && allLess(viewAt, low, high, viewEnd)) return true;
        if (unit && anyNotAbove(high, viewAt, viewEnd, low)) return false;
        const Box box = turnBounds(s, g, Box{bounds.at[0], bounds.at[1], bounds.size[0], bounds.size[1]});
        bounds = {Pair{box.x, box.y}, Pair{box.width, box.height}};
    }
    return allLess(viewAt, bounds.at + bounds.size, bounds.at, viewEnd);
}

// PxSprite::set_angle's body: PxObject's write, then the turn noted and
// the clip told.
[[gnu::always_inline]] inline void turnTo(PxSprite& s, double value) {
    const bool changed = s.angle != value;
    s.angle = value;
    if (!changed) return;
    s._angleChanged = true;
    if (s._animationActive && s.animation) s.animation->angleChanged();
}

// The setters of a sprite whose class keeps the engine's own
// (keptOverriders().setters): their bodies, the same writes in the same
// order.
struct InPlaceSetters {
    static constexpr bool kQuiet = true;
    static void x(PxObject& o, double v) { o.x = v; }
    static void y(PxObject& o, double v) { o.y = v; }
    static void angle(PxObject& o, double v) { turnTo(static_cast<PxSprite&>(o), v); }
};

// The sprite whose set_frames has just shown a collection's first frame and
// now has its controller show that same frame again: that second time the
// copy made a moment before stands, as nothing has touched it in between.
const PxSprite* g_reshowingFirst = nullptr;

// The sprite of the innermost open OneFrameCopy, and the frame whose shared
// copy it still owes (null once its copy is taken).
PxSprite* g_oneCopyOf = nullptr;
rt::Ref<PxFrame> g_copyOwedFor;
} // namespace

// Inline: every frame change of an animated sprite ends here.
[[gnu::always_inline]] inline void PxSprite::keepDrawnFrame() {
    PxFrame* f = _frame.get();
    const PxFrameDrawn* shared = f && _frameShared ? f->sharedDrawn() : nullptr;
    if (shared) {
        _drawnAt = shared;
    } else if (f && f->frame && f->tileMatrix.size() >= 6) {
        // What PxFrameDrawn::keep keeps: a frame it would not keep leaves
        // the draw reading _frame itself, with no block made for nothing.
        if (!_ownDrawn) _ownDrawn = std::make_unique<PxFrameDrawn>();
        _ownDrawn->keep(*f);
        _drawnAt = _ownDrawn.get();
    } else {
        _drawnAt = nullptr;
    }
    _frameKept = _drawnAt && _drawnAt->kept;
}

PxSprite::OneFrameCopy::OneFrameCopy(PxSprite& sprite, Known* known)
    : sprite_(sprite), outer_(g_oneCopyOf), known_(known) {
    // An enclosing scope's sprite takes what it owes now: its next frames
    // are deferred again once this scope closes.
    if (rt::Ref<PxFrame> owed = std::move(g_copyOwedFor); owed && outer_) take(*outer_, owed, nullptr);
    g_oneCopyOf = &sprite;
}

PxSprite::OneFrameCopy::~OneFrameCopy() {
    if (rt::Ref<PxFrame> owed = std::move(g_copyOwedFor)) take(sprite_, owed, known_);
    g_oneCopyOf = outer_;
}

void PxSprite::OneFrameCopy::take(PxSprite& sprite, const FrameRef& owed, Known* known) {
    bool found = false;
    for (size_t i = 0; known && !found && i < std::size(known->copies); ++i) {
        if (known->copies[i].first != owed) continue;
        sprite._frame = known->copies[i].second;
        found = true;
    }
    if (!found) {
        sprite._frame = owed->sharedCopy();
        if (known) {
            known->copies[known->next] = {owed, sprite._frame};
            known->next = (known->next + 1) % std::size(known->copies);
        }
    }
    sprite._frameShared = true;
    sprite.keepDrawnFrame();
}

bool PxSprite::defaultAntialiasing = false;

PxSprite::PxSprite(double newX, double newY, const rt::Dynamic& simpleGraphic) : PxObject(newX, newY) {
    // The base constructor reached only PxObject's initVars.
    initSpriteVars(true);
    set_useFramePixels(PxG::renderBlit);
    antialiasing = defaultAntialiasing;
    if (!simpleGraphic.isNull()) loadGraphic(simpleGraphic);
    setSpriteFrameParts();
}

PxSprite::PxSprite(double newX, double newY, NoSpriteVars) : PxObject(newX, newY) {
    set_useFramePixels(PxG::renderBlit);
    antialiasing = defaultAntialiasing;
    setSpriteFrameParts();
}

PxSprite::PxSprite(rt::EmptyInit e) : PxObject(e) { setSpriteFrameParts(); }

PxSprite::PxSprite(const PxSprite& from, StateCopy tag, bool useGraphic, bool fromKept)
    : PxObject(from, tag), frame(from.frame), frames(from.frames), clipRect(from.clipRect),
      numFrames(from.numFrames), _frameShared(from._frameShared), _animationActive(from._animationActive),
      _flashRect(from._flashRect), _frame(from._frame), frameWidth(from.frameWidth), frameHeight(from.frameHeight),
      _angleChanged(from._angleChanged), dirty(from.dirty), _frameKept(from._frameKept), _clipKept(from._clipKept),
      _clipFlipX(from._clipFlipX), _clipFlipY(from._clipFlipY), useFramePixels(from.useFramePixels),
      antialiasing(from.antialiasing), flipX(from.flipX), flipY(from.flipY),
      _matrixOwed(from._matrixOwed || from._matrix), alpha(from.alpha), bakedRotationAngle(from.bakedRotationAngle),
      _sinAngle(from._sinAngle), _cosAngle(from._cosAngle), blend(from.blend), shader(from.shader),
      colorTransform(from.colorTransform), facing(from.facing), color(from.color),
      useColorTransform(from.useColorTransform), _facingHorizontalMult(from._facingHorizontalMult),
      _facingVerticalMult(from._facingVerticalMult) {
    // Not copied: framePixels and _frameGraphic (copyable() accepts none).
    // A field added to the class must be copied here, and the size below
    // updated.
    static_assert(sizeof(PxSprite) == 840, "PxSprite changed: update its state copy");
    // A copy owed is made from the very state copied here: nothing changes
    // the pattern's controller meanwhile. A pattern that noted its step
    // hints has its copy made now, so the copy notes them too.
    if (from.animation) {
        if (fromKept && !from._stepAhead[0] && !from.animation.owed())
            animation.owe(from.animation.ref());
        else
            animation = from.animation->copyFor(this);
    }
    if (from._stepAhead[0] && animation) noteStepAhead(animation.get());
    _halfSize.takeCopyOf(from._halfSize);
    scale.takeCopyOf(from.scale);
    origin.takeCopyOf(from.origin);
    offset.takeCopyOf(from.offset);
    _scaledOrigin.takeCopyOf(from._scaledOrigin);
    // The sprite's own draw block only while it is the one shown: a block
    // not shown is written in full before it is shown again.
    if (from._drawnAt && from._drawnAt == from._ownDrawn.get() && from._frameKept) {
        _ownDrawn = std::make_unique<PxFrameDrawn>(*from._ownDrawn);
        _drawnAt = _ownDrawn.get();
    } else {
        _drawnAt = from._drawnAt == from._ownDrawn.get() ? nullptr : from._drawnAt;
    }
    if (useGraphic) set_graphic(from.graphic);
    else graphic = from.graphic;
    if (from._facingFlip && !from._facingFlip->empty())
        _facingFlip = std::make_unique<std::unordered_map<int32_t, std::pair<bool, bool>>>(*from._facingFlip);
}

bool PxSprite::copyable() const {
    return (!_frame || _frameShared) && !framePixels && !_frameGraphic && !path && animation &&
           animation->_sprite == this && animation->copyable();
}

void PxSprite::setSpriteFrameParts() {
    // The step runs from the motion fields to the fields it shares with the
    // draw; the draw from the screen-position fields to the colour
    // transform.
    setFrameParts(&last, lastByteOf(_frameKept), &pixelPerfectPosition, lastByteOf(colorTransform));
    const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(_stepAhead) - reinterpret_cast<const char*>(this));
    // The hints are counted in only once a step with a clip has noted them:
    // a sprite without one costs its group no extra read.
    if (at % 8 == 0 && at / 8 <= 255) _aheadAt = static_cast<uint8_t>(at / 8);
}
PxSprite::~PxSprite() {
    // A script may still hold the controller: it must not reach this sprite.
    // (An owed copy was never handed to anyone.)
    if (animation && !animation.owed()) animation->_sprite = nullptr;
}

void PxSprite::initVars() {
    PxObject::initVars();
    initSpriteVars();
}

void PxSprite::initSpriteVars(bool fresh) {
    animation = rt::make<PxAnimationController>(this);
    // A new sprite's scratch geometry and colour transform are already
    // their initial values: only a sprite set up again is reset.
    if (!fresh) {
        _flashRect = {};
        colorTransform = platform::ColorTransform();
        _matrix = nullptr;
    }
    offset.takeNew(0, 0);
    origin.takeNew(0, 0);
    scale.takeNew(1, 1);
    _halfSize.takeNew(0, 0);
    // Made when first asked for (read__matrix), as a new identity matrix.
    _matrixOwed = true;
    _scaledOrigin.takeNew(0, 0);
    noteClip();
}

// --- a frame change in place (inline in the step) ---------------------------------

[[gnu::always_inline]] inline void PxSprite::takeFrameSize() {
    // toIntNear: rt::toInt without the call for the sizes frames have.
    const PxPointField& size = frame->sourceSize;
#if defined(__x86_64__) && defined(__SSE2__)
    // Both sides at once where both points live in their fields: the pair
    // truncated to 32 bits answers the lowest integer for whatever it
    // cannot take (NaN, 2^31 in size and beyond) and for -2^31 itself,
    // which go the one-by-one way below; any other answer is toIntNear's.
    // No point here runs code on a write, so the order of writes is not
    // seen.
    if (size.inPlace() && _halfSize.inPlace()) {
        const __m128i whole = _mm_cvttpd_epi32(_mm_set_pd(size.y(), size.x()));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi32(whole, _mm_set1_epi32(INT32_MIN))) & 0xFF) == 0) [[likely]] {
            frameWidth = _mm_cvtsi128_si32(whole);
            frameHeight = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1));
            const __m128d sides = _mm_cvtepi32_pd(whole);
            const __m128d halves = _mm_mul_pd(sides, _mm_set1_pd(0.5));
            if (!_halfSize.inPlace()) __builtin_unreachable();
            _halfSize.set(_mm_cvtsd_f64(halves), _mm_cvtsd_f64(_mm_unpackhi_pd(halves, halves)));
            _flashRect.setTo(0, 0, _mm_cvtsd_f64(sides), _mm_cvtsd_f64(_mm_unpackhi_pd(sides, sides)));
            dirty = true;
            return;
        }
    }
#endif
    frameWidth = size ? toIntNear(size.x()) : 0;
    frameHeight = size ? toIntNear(size.y()) : 0;
    if (_halfSize) {
        _halfSize.set_x(frameWidth * 0.5);
        _halfSize.set_y(frameHeight * 0.5);
    }
    _flashRect.setTo(0, 0, frameWidth, frameHeight);
    dirty = true;
}

[[gnu::always_inline]] inline void PxSprite::showSharedCopy() {
    _frame = frame->sharedCopy();
    _frameShared = true;
    keepDrawnFrame();
}

[[gnu::always_inline]] inline bool PxSprite::showsInPlace(PxFrame* value) {
    // set_frame's way for a frame shown as its shared copy, where nothing
    // else applies: no first frame shown again, no copy owed, no clip
    // rectangle, no copy of the sprite's own that someone else holds, no
    // frame graphic to let go of.
    if (!value || g_reshowingFirst == this || g_oneCopyOf == this || clipRect ||
        (_frame && !_frameShared && _frame->refCount() > 1) || (PxG::renderTile && _frameGraphic))
        return false;
    frame = value;
    takeFrameSize();
    showSharedCopy();
    return true;
}

// --- life cycle ---------------------------------------------------------------------

namespace {
// updateAnimation's body, inline in the sprite's own step (every animated
// sprite takes it each frame) and called by the rest.
[[gnu::always_inline]] inline void animateStep(PxSprite& s, double elapsed) {
    if (!s._animationActive) return;
    if (PxAnimationController* c = s.animation.get()) {
        if (PxAnimation* clip = c->_curAnim.get(); clip && &typeid(*clip) == &typeid(PxAnimation)) {
            if (!(clip->delay > 0) || clip->finished || clip->paused) {
                s.noteStepAhead(c);
                return;
            }
            s.runClip(*c, *clip, elapsed);
            return;
        }
    }
    if (rt::Ref<PxAnimationController> controller = s.animation) {
        controller->update(elapsed);
        s.noteStepAhead(controller.get());
    }
}
} // namespace

namespace {
// The step of a class with setters of its own: each part through the calls.
[[gnu::noinline]] void stepByCalls(PxSprite& s, double elapsed) {
    s.PxObject::update(elapsed);
    s.updateAnimation(elapsed);
}

// A plain clip's step once its clock passed its delay (t: the clock with
// this step's time added): its next position in place where it can be,
// else through the calls. Out of line: only some steps change frames, and
// the rest of the step then needs none of the registers this takes.
[[gnu::noinline]] void clipPastDelay(PxSprite& s, PxAnimationController& c, PxAnimation& clip, double t,
                                     double elapsed, bool ownFrameSetter) {
    if (s.advanceInPlace(c, clip, t, ownFrameSetter)) {
        s.noteStepAhead(&c, &clip);
        return;
    }
    if (rt::Ref<PxAnimationController> controller = s.animation) {
        controller->update(elapsed);
        s.noteStepAhead(controller.get());
    }
}
} // namespace

void PxSprite::update(double elapsed) {
    // Copied: a script run further on may ask for another class's record.
    const KeptOverriders kept = keptOverriders();
    if (!kept.setters) return stepByCalls(*this, elapsed);
    // The common step, taken here at once when it runs no code but the
    // sprite's own: a plain motion (pxstep::stepPlainly) and either no
    // clip to run or a plain clip whose clock the turn leaves as it is (a
    // turn tells the clip with update(0), which steps it only past its
    // delay). The turn's word to the clip (angleChanged) then waits until
    // the motion is done, as nothing between can see it, and what the
    // clip's step reads is read once for both. Every other step, and the
    // frame change, is out of line: this way needs no registers saved.
    PxAnimationController* c = _animationActive ? animation.get() : nullptr;
    PxAnimation* clip = c ? c->_curAnim.get() : nullptr;
    const bool plainClip = clip && &typeid(*clip) == &typeid(PxAnimation);
    const bool runs = plainClip && clip->clockRuns();
    // The clock as the turn leaves it (angleChanged adds 0), read once.
    const double timer = runs ? clip->_frameTimer : 0.0, turnedTimer = timer + 0.0;
    bool turned = false;
    auto turn = [&](double value) {
        turned = angle != value;
        angle = value;
        if (turned) _angleChanged = true;
    };
    if ((c && !plainClip) || (runs && turnedTimer > clip->delay) || !pxstep::stepPlainly(*this, elapsed, turn))
        return stepChanging(elapsed);
    if (!c) return;
    if (!runs) return noteStepAhead(c, clip);
    // angleChanged's own write: the clock plus 0.
    if (turned) clip->_frameTimer = turnedTimer;
    const double t = (turned ? turnedTimer : timer) + elapsed;
    if (t > clip->delay) return clipPastDelay(*this, *c, *clip, t, elapsed, kept.frameSetter);
    clip->_frameTimer = t;
    noteStepAhead(c, clip);
}

void PxSprite::stepChanging(double elapsed) {
    // A motion whose points are all the sprite's own and whose turn runs
    // no other code (the angle stays, or no controller hears of it): the
    // pop-ups of every hit, speeding up as they fall. Their step is then
    // worked out in place, the turn written last; the rest take the parts.
    if (!pxstep::movesInPlace(*this)) return stepInParts(elapsed);
    const double av = angularVelocity;
    const double da = pxstep::halfChange(av, angularAcceleration, angularDrag, maxAngular, elapsed);
    const double to = angle + (av + da) * elapsed;
    const bool turns = angle != to;
    if (turns && _animationActive && animation) return stepInParts(elapsed);
    pxstep::moveInPlace(*this, elapsed, av, da);
    // turnTo, with no controller to tell.
    angle = to;
    if (turns) _angleChanged = true;
    // Called, not inline: a sprite without a clip then needs no registers saved.
    if (_animationActive) updateAnimation(elapsed);
}

void PxSprite::stepInParts(double elapsed) {
    stepWith<InPlaceSetters>(elapsed);
    animateStep(*this, elapsed);
}

void PxSprite::updateAnimation(double elapsed) { animateStep(*this, elapsed); }

[[gnu::always_inline]] inline void PxSprite::runClip(PxAnimationController& c, PxAnimation& clip, double elapsed) {
    // A plain clip whose clock runs and stays within its delay this step
    // only adds the time: PxAnimation::update's own first steps, taken
    // here without the two calls (and the holds, as nothing runs that
    // could let go). Most steps of a clip slower than the game change no
    // frame.
    const double t = clip._frameTimer + elapsed;
    if (!(t > clip.delay)) {
        clip._frameTimer = t;
        noteStepAhead(&c);
        return;
    }
    clipPastDelay(*this, c, clip, t, elapsed, keptOverriders().frameSetter);
}

[[gnu::always_inline]] inline bool PxSprite::advanceInPlace(PxAnimationController& c, PxAnimation& clip, double t,
                                                             bool ownFrameSetter) {
    // PxAnimation::update's loop run once, with set_curFrame, set_curIndex
    // and the controller's set_frameIndex in place, for the step that moves
    // a clip one position within its list: nothing that step runs is a
    // script's (no frame callback, this class's own set_frame), so nothing
    // can change the clip or the controller between its writes. Any other
    // step (several positions, a delay too small to count, a position that
    // finishes the clip or wraps round, a controller another sprite shows,
    // no frames) takes the calls. Nothing is written before it is known.
    const double rest = t - clip.delay;
    if (rest == t || rest > clip.delay || c.callback || clip.parent != &c || c._sprite != this) return false;
    PxFramesCollection* collection = frames.get();
    const PxAnimation::FrameList& list = clip.frames;
    if (!collection || numFrames <= 0 || !list || !ownFrameSetter) return false;
    const int32_t last = list->length() - 1;
    int32_t next;
    if (!clip.reversed) next = clip.looped && clip.curFrame == last ? clip.loopPoint : clip.curFrame + 1;
    else next = clip.looped && clip.curFrame == clip.loopPoint ? last : clip.curFrame - 1;
    if (next < 0 || next > last) return false;
    const int32_t index = list->items[static_cast<size_t>(next)].asInt();
    if (index < 0) return false;
    clip._frameTimer = rest;
    clip.curFrame = next;
    clip.curIndex = index;
    const int32_t shown = index < numFrames ? index : index % numFrames;
    if (PxFrame* next = collection->getByIndex(shown); !showsInPlace(next)) PxSprite::set_frame(FrameRef(next));
    c.frameIndex = shown;
    return true;
}

[[gnu::always_inline]] inline void PxSprite::noteStepAhead(const PxAnimationController* controller) noexcept {
    noteStepAhead(controller, controller->_curAnim.get());
}

[[gnu::always_inline]] inline void PxSprite::noteStepAhead(const PxAnimationController* controller,
                                                           const PxAnimation* clip) noexcept {
    // Read right after the step, while these lines are still in cache.
    const rt::Array* list = clip ? clip->frames.get() : nullptr;
    // Most steps follow one of the same controller and clip with the same
    // list: its hints stand (the count was set with them).
    if (clip && _stepAhead[5] == clip && _stepAhead[1] == &controller->_curAnim && _stepAhead[3] == list) return;
    _stepAhead[0] = &controller->frameIndex;
    _stepAhead[1] = &controller->_curAnim;
    _stepAhead[2] = clip ? &clip->_frameTimer : nullptr;
    // The list's storage is looked up only for a list new to these hints:
    // most steps change no frame and would otherwise wait on the list
    // object just for this. A hint left stale by a list that grew since
    // costs a wasted request, nothing more.
    if (list != _stepAhead[3]) {
        _stepAhead[3] = list;
        _stepAhead[4] = list && !list->items.empty() ? list->items.data() : nullptr;
    }
    // The clip's first line too: its use count and class, touched first.
    _stepAhead[5] = clip;
    if (_aheadAt) _aheadCount = static_cast<uint8_t>(std::size(_stepAhead));
}

rt::Ref<PxAnimationController> PxSprite::read_animation() const { return animation; }

void PxSprite::takeMatrix() {
    _matrixOwed = false;
    _matrix = rt::make<PxMatrix>();
}

void PxSprite::write__matrix(const rt::Ref<PxMatrix>& value) {
    _matrixOwed = false;
    _matrix = value;
}

void PxSprite::write_animation(const rt::Ref<PxAnimationController>& controller) {
    animation = controller;
    _animationActive = true;
    _clipKept = false;
}

void PxSprite::noteClip() {
    // Only a controller that reports to this sprite keeps it up to date.
    const bool own = !animation || animation->_sprite == this;
    const PxAnimation* clip = currentClip();
    _clipKept = own;
    _clipFlipX = clip && clip->flipX;
    _clipFlipY = clip && clip->flipY;
}

template <bool OwnPosition>
[[gnu::always_inline]] inline void PxSprite::drawComplexWith(PxCamera* camera, const DrawPoints& points,
                                                             const DrawCamera* terms, const PxFrameDrawn* drawn,
                                                             bool turned) {
    // The kept copy serves while its graphic is one this sprite holds (so
    // it is alive).
    const bool kept = drawn && drawn->graphic &&
                      (drawn->graphic == graphic.get() || drawn->graphic == _frameGraphic.get());
    bool clipFlipX = _clipFlipX, clipFlipY = _clipFlipY;
    if (!_clipKept) {
        const PxAnimation* clip = currentClip();
        clipFlipX = clip && clip->flipX;
        clipFlipY = clip && clip->flipY;
    }
    // The matrix in plain locals: the sprite's own is one more object to
    // write, and a matrix whose address goes to a call stays in memory.
    // Its a and b, c and d, tx and ty in pairs: translated and scaled as
    // pairs, the x lane by the origin's and scale's x, the y lane by y.
    Pair ab, cd, t;
    // Mirrored only where the sprite's and the animation's flips differ.
    if (kept && !PxG::renderBlit && flipX == clipFlipX && flipY == clipFlipY) {
        const double* m = drawn->matrix;
        ab = Pair{m[0], m[1]}, cd = Pair{m[2], m[3]}, t = Pair{m[4], m[5]};
    } else {
        const rt::Ref<PxMatrix>& own = read__matrix();
        _frame->prepareMatrix(own, 0, checkFlipX(), checkFlipY());
        const PxMatrix& o = *own;
        ab = Pair{o.a, o.b}, cd = Pair{o.c, o.d}, t = Pair{o.tx, o.ty};
    }
    // Matrix::translate, Matrix::scale and PxMatrix::rotateWithTrig written
    // out (the same operations in the same order): each is a call for every
    // sprite drawn.
    t += -points.origin;
    ab *= points.scale;
    cd *= points.scale;
    t *= points.scale;
    double ma = ab[0], mb = ab[1], mc = cd[0], md = cd[1], mtx = t[0], mty = t[1];
    if (bakedRotationAngle <= 0) {
        // A turned sprite's sine and cosine are already up to date, and its
        // angle is not 0.
        if (!turned) updateTrig();
        if (turned || angle != 0) {
            const double cs = _cosAngle, sn = _sinAngle;
            const double a1 = ma * cs - mb * sn;
            mb = ma * sn + mb * cs;
            ma = a1;
            const double c1 = mc * cs - md * sn;
            md = mc * sn + md * cs;
            mc = c1;
            const double tx1 = mtx * cs - mty * sn;
            mty = mtx * sn + mty * cs;
            mtx = tx1;
        }
    }
    bool perfect;
    if constexpr (OwnPosition) {
        mtx += terms->place[0];
        mty += terms->place[1];
        perfect = terms->pixelPerfect;
    } else {
        double sx, sy;
        screenPosition(camera, sx, sy);
        perfect = pixelPerfect(*this, camera);
        mtx += sx - points.offset[0] + points.origin[0];
        mty += sy - points.offset[1] + points.origin[1];
    }
    if (perfect) {
        mtx = std::floor(mtx);
        mty = std::floor(mty);
    }
    const platform::BlendMode mode = blend.value_or(platform::BlendMode::NORMAL);
    // PxCamera::drawQuad in place: the call would hand over the matrix.
    if (kept) {
        const platform::Matrix m(ma, mb, mc, md, mtx, mty);
        pxcamera::recordQuad(*camera, drawn->graphic, drawn->rect, m, &colorTransform, mode, antialiasing,
                             shader.get());
    } else {
        const platform::Matrix m(ma, mb, mc, md, mtx, mty);
        camera->drawPixels(_frame.get(), framePixels.get(), m, &colorTransform, mode, antialiasing, shader.get());
    }
}

template <bool Checked>
[[gnu::always_inline]] inline void PxSprite::drawOwnOn(PxCamera* camera, const PxFrameDrawn* drawn) {
    // The on-screen test of a turned sprite takes the sine and cosine:
    // worked out first, so no value read below waits across the call.
    const bool turned = turnsBox(angle);
    if (turned) updateTrig();
    const DrawPoints points = geometryOf(*this);
    DrawCamera terms = cameraTermsOf(*this, camera);
    // Worked out before the on-screen test, so the scroll and the offset
    // need not be held across it.
    placeWith(*this, points, terms);
    if (!onScreenWith<true>(*this, points, camera, terms, turned)) return;
    if (isSimpleRender(camera)) drawSimple(camera);
    else if constexpr (!Checked) drawComplexWith<true>(camera, points, &terms, drawn, turned);
    else if (_frame && !destroyed())
        drawComplexWith<true>(camera, points, &terms, _frameKept ? _drawnAt : nullptr, false);
}

void PxSprite::draw() {
    // Destroyed: nothing left to draw with.
    if (destroyed()) return;
    // The default image loaded first: its load may run a subclass's code.
    if (!_frame) return drawLoaded();
    if (alpha == 0) return;
    if (_frameKept ? _drawnAt->empty : _frame->type == PxFrameKind::EMPTY) return;
    // A tile render bakes nothing: this class's calcFrame would return at once.
    // A copy: the bake may draw a sprite of another class.
    const KeptOverriders kept = keptOverriders();
    if (dirty && !(PxG::renderTile && !useFramePixels && kept.calcFrame)) {
        calcFrame(useFramePixels);
        return drawByCalls(kept.geometry);
    }
    // Past here, where the class keeps the engine's own on-screen test and
    // screen position, a draw runs no code but the engine's own (no
    // overrider, no script, no listener: a point's reads are plain), and
    // none of it replaces a camera list, lets go of a camera, or changes
    // the frame, its draw block, the scale, the angle or whether the
    // sprite is destroyed. So the list needs no hold and its length no
    // re-reading, and what the tests above found (a frame, not destroyed)
    // stands for every camera. Any other sprite takes the called draw,
    // which holds and re-reads.
    if (!kept.geometry || !scale) return drawByCalls(kept.geometry);
    // get_cameras, without the call.
    const PxCameraList* cameras = _cameras ? _cameras.get() : PxCamera::_defaultCameras.get();
    if (!cameras) return;
    const PxFrameDrawn* drawn = _frameKept ? _drawnAt : nullptr;
    for (const rt::Ref<PxCamera>& held : cameras->items) {
        PxCamera* camera = held.get();
        if (!camera || !camera->visible || !camera->exists) continue;
        drawOwnOn<false>(camera, drawn);
    }
}


void PxSprite::drawLoaded() {
    loadGraphic(rt::Dynamic(DEFAULT_GRAPHIC));
    if (alpha == 0 || !_frame) return;
    if (_frameKept ? _drawnAt->empty : _frame->type == PxFrameKind::EMPTY) return;
    const KeptOverriders kept = keptOverriders();
    if (dirty && !(PxG::renderTile && !useFramePixels && kept.calcFrame)) calcFrame(useFramePixels);
    drawByCalls(kept.geometry);
}

void PxSprite::drawByCalls(bool own) {
    // Held, as the list may be replaced while drawing.
    rt::Ref<PxCameraList> cameras = _cameras ? _cameras : PxCamera::_defaultCameras;
    if (!cameras) return;
    // Re-read each step: a camera list may change while drawing.
    for (int32_t i = 0; i < cameras->length(); ++i) {
        PxCamera* camera = cameras->at(i);
        if (!own) {
            if (!drawsOn(camera)) continue;
            if (isSimpleRender(camera)) drawSimple(camera);
            else drawComplex(camera);
            continue;
        }
        // drawsOn and drawComplex as this class has them, sharing one
        // reading of the points.
        if (!camera || !camera->visible || !camera->exists || !scale) continue;
        drawOwnOn<true>(camera, nullptr);
    }
}

bool PxSprite::drawsOn(PxCamera* camera) {
    return camera && camera->visible && camera->exists && isOnScreen(camera);
}

bool PxSprite::shownByNoCamera() {
    // As draw() asks, in its order; what draw() would load or bake first is
    // left to it.
    if (destroyed() || !_frame || alpha == 0) return false;
    if (dirty && (useFramePixels || !PxG::renderTile)) return false;
    const PxCameraList* cameras = _cameras ? _cameras.get() : PxCamera::_defaultCameras.get();
    if (!cameras) return false;
    // Where the class keeps the engine's own on-screen test, it runs here
    // in place: it runs no other code, so the list stands for the whole
    // walk (most of a dense chart's notes are asked this every frame).
    if (keptOverriders().geometry) {
        if (!scale) return true; // destroyed: no camera takes it
        for (const rt::Ref<PxCamera>& held : cameras->items) {
            PxCamera* camera = held.get();
            if (camera && camera->visible && camera->exists &&
                onScreenWith(*this, geometryOf(*this), camera, cameraTermsOf(*this, camera), turnsBox(angle)))
                return false;
        }
        return true;
    }
    for (int32_t i = 0; i < cameras->length(); ++i)
        if (drawsOn(cameras->at(i))) return false;
    return true;
}

void PxSprite::destroy() {
    PxObject::destroy();
    if (animation.owed()) {
        // What destroying the copy would leave in this sprite: no clip
        // running and none kept, as its emptied controller reports. The
        // copy itself, reached by no one, need not be made to go.
        animation = nullptr;
        _animationActive = false;
        _clipKept = true;
        _clipFlipX = _clipFlipY = false;
    } else {
        animation = PxDestroyUtil::destroy(animation.ref());
    }
    for (PxPointField* point : {&offset, &origin, &scale}) point->put();
    _halfSize.put();
    _scaledOrigin.put();
    framePixels = PxDestroyUtil::dispose(framePixels.get());
    // A matrix never made has nothing to give back, and none is made later.
    _matrixOwed = false;
    _matrix = nullptr;
    colorTransform = platform::ColorTransform();
    set_blend(std::nullopt);
    set_frames(nullptr);
    set_graphic(nullptr);
    if (_frameShared) _frame = nullptr;
    else _frame = PxDestroyUtil::destroy(_frame);
    _frameShared = false;
    _frameKept = false;
    _frameGraphic = PxDestroyUtil::destroy(_frameGraphic);
    shader = nullptr;
}

// --- graphics and frames -------------------------------------------------------------

PxSprite::SpriteRef PxSprite::clone() {
    auto copy = rt::make<PxSprite>();
    copy->loadGraphicFromSprite(SpriteRef(this));
    return copy;
}

PxSprite* PxSprite::loadGraphicFromSprite(const SpriteRef& sprite) {
    if (!sprite) return this;
    set_frames(sprite->frames);
    bakedRotationAngle = sprite->bakedRotationAngle;
    if (bakedRotationAngle > 0) {
        set_width(sprite->get_width());
        set_height(sprite->get_height());
        centerOffsets();
    }
    antialiasing = sprite->antialiasing;
    if (animation) animation->copyFrom(sprite->animation.get());
    graphicLoaded();
    set_clipRect(sprite->clipRect);
    return this;
}

PxSprite* PxSprite::loadGraphic(const rt::Dynamic& source, bool animated, int32_t fw, int32_t fh,
                                          bool unique, const std::string& key) {
    GraphicRef cached = PxG::bitmap->add(source, unique, key);
    if (!cached) return this;
    if (!animated) {
        set_frames(CollectionRef(cached->get_imageFrame()));
        return this;
    }
    if (fw == 0) fw = std::min(cached->width, cached->height);
    if (fh == 0) fh = std::min(fw, cached->height);
    set_frames(PxTileFrames::fromGraphic(cached, PxPoint::get(fw, fh)));
    return this;
}

PxSprite* PxSprite::loadRotatedGraphic(const rt::Dynamic& source, int32_t rotations, int32_t frameNumber,
                                       bool antiAliasing, bool autoBuffer, const std::string& key) {
    GraphicRef brushGraphic = PxG::bitmap->add(source, false, key);
    if (!brushGraphic || !brushGraphic->bitmap) return this;
    BitmapRef brush = brushGraphic->bitmap;
    std::string sheetKey = brushGraphic->key;
    if (frameNumber >= 0) {
        // One row of square frames as tall as the bitmap.
        const int32_t side = brush->height();
        const int32_t count = side > 0 ? brush->width() / side : 0;
        if (count <= frameNumber && count != 0) frameNumber %= count;
        sheetKey += ":" + std::to_string(frameNumber);
        auto square = rt::make<platform::BitmapData>(side, side, true, 0);
        square->copyPixels(*brush, platform::Rectangle(frameNumber * side, 0, side, side), platform::Point());
        brush = square;
    }
    sheetKey += ":" + std::to_string(rotations) + ":" + (autoBuffer ? "true" : "false");
    GraphicRef sheet(PxG::bitmap->get(sheetKey));
    if (!sheet)
        sheet = PxGraphic::fromBitmapData(PxBitmapDataUtil::generateRotations(brush, rotations, antiAliasing, autoBuffer),
                                          false, sheetKey);
    int32_t tile = std::max(brush->width(), brush->height());
    if (autoBuffer) tile = rt::toInt(tile * 1.5);
    set_frames(PxTileFrames::fromGraphic(sheet, PxPoint::get(tile, tile)));
    if (autoBuffer) {
        set_width(brush->width());
        set_height(brush->height());
        centerOffsets();
    }
    bakedRotationAngle = 360.0 / rotations;
    if (animation) animation->createPrerotated();
    return this;
}

PxSprite* PxSprite::loadRotatedFrame(const FrameRef& source, int32_t rotations, bool antiAliasing, bool autoBuffer) {
    if (!source) return this;
    PxGraphic* parent = source->get_parent();
    std::string key = parent ? parent->key : std::string();
    key += ":" + (source->name ? *source->name : source->frame ? source->frame->toString() : std::string());
    GraphicRef cached(PxG::bitmap->get(key));
    if (!cached) {
        BitmapRef pixels = source->paint();
        if (!pixels) return this; // a frame of a graphic already destroyed
        cached = PxGraphic::fromBitmapData(pixels, false, key);
    }
    return loadRotatedGraphic(rt::Dynamic(cached), rotations, -1, antiAliasing, autoBuffer);
}

PxSprite* PxSprite::makeGraphic(int32_t w, int32_t h, uint32_t fill, bool unique, const std::string& key) {
    GraphicRef cached = PxG::bitmap->create(w, h, fill, unique, key);
    set_frames(cached ? CollectionRef(cached->get_imageFrame()) : nullptr);
    return this;
}

PxSprite* PxSprite::setFrames(const CollectionRef& newFrames, bool saveAnimations) {
    if (!saveAnimations || !animation) {
        set_frames(newFrames);
        return this;
    }
    rt::Ref<PxAnimationController> controller = animation;
    PxClipTable saved;
    saved.swap(controller->_animations);
    const int32_t index = controller->frameIndex;
    std::optional<std::string> name;
    bool reversed = false;
    int32_t curFrame = 0;
    if (PxAnimation* current = controller->get_curAnim()) {
        name = current->name;
        reversed = current->reversed;
        curFrame = current->curFrame;
    }
    set_frames(newFrames);
    set_frame(newFrames ? FrameRef(newFrames->getByIndex(index)) : nullptr);
    controller->_animations.swap(saved);
    if (name) controller->play(*name, false, reversed, curFrame);
    return this;
}

void PxSprite::resetFrame() { set_frame(frame); }

void PxSprite::resetFrameSize() {
    if (frame && frame->sourceSize) {
        frameWidth = rt::toInt(frame->sourceSize.x());
        frameHeight = rt::toInt(frame->sourceSize.y());
    }
    if (_halfSize) _halfSize.set(frameWidth * 0.5, frameHeight * 0.5);
    resetSize();
}

void PxSprite::resetSize() { _flashRect.setTo(0, 0, frameWidth, frameHeight); }

void PxSprite::resetSizeFromFrame() {
    set_width(frameWidth);
    set_height(frameHeight);
}

void PxSprite::resetHelpers() {
    resetFrameSize();
    resetSizeFromFrame();
    centerOrigin();
}

// --- geometry ------------------------------------------------------------------------------

void PxSprite::setGraphicSize(int32_t w, int32_t h) {
    if ((w <= 0 && h <= 0) || !scale) return;
    // A frame of size 0 gives an infinite or NaN scale, as the division says.
    const double sx = double(w) / frameWidth, sy = double(h) / frameHeight;
    if (w <= 0) scale.set(sy, sy);
    else if (h <= 0) scale.set(sx, sx);
    else scale.set(sx, sy);
}

void PxSprite::updateHitbox() {
    if (!scale) return;
    set_width(std::abs(scale.x()) * frameWidth);
    set_height(std::abs(scale.y()) * frameHeight);
    offset.set(-0.5 * (get_width() - frameWidth), -0.5 * (get_height() - frameHeight));
    centerOrigin();
}

void PxSprite::centerOffsets(bool adjustPosition) {
    if (!offset) return;
    offset.set((frameWidth - get_width()) * 0.5, (frameHeight - get_height()) * 0.5);
    if (adjustPosition) {
        set_x(x + offset.x());
        set_y(y + offset.y());
    }
}

void PxSprite::centerOrigin() {
    if (origin) origin.set(frameWidth * 0.5, frameHeight * 0.5);
}

PxObject::PointRef PxSprite::getGraphicMidpoint(PointArg point) {
    PointRef result = point ? point : PxPoint::get();
    return result->set(x + frameWidth * 0.5, y + frameHeight * 0.5);
}

PxObject::RectRef PxSprite::getRotatedBounds(RectArg rect) {
    RectRef result = rect ? rect : PxRect::get();
    result->set(x, y, get_width(), get_height());
    return result->getRotatedBounds(angle, origin, result);
}

void PxSprite::setFacingFlip(int32_t direction, bool fx, bool fy) {
    if (!_facingFlip) _facingFlip = std::make_unique<std::unordered_map<int32_t, std::pair<bool, bool>>>();
    (*_facingFlip)[direction] = {fx, fy};
}

const PxAnimation* PxSprite::currentClip() const {
    return _animationActive && animation ? animation->_curAnim.get() : nullptr;
}

bool PxSprite::checkFlipX() const {
    bool result = (_frame && _frame->flipX) != flipX;
    if (const PxAnimation* clip = currentClip()) result = result != clip->flipX;
    return result;
}

bool PxSprite::checkFlipY() const {
    bool result = (_frame && _frame->flipY) != flipY;
    if (const PxAnimation* clip = currentClip()) result = result != clip->flipY;
    return result;
}

// --- drawing --------------------------------------------------------------------------------

PxSprite::FrameRef PxSprite::read__frame() {
    if (_frameShared && _frame) {
        _frame = _frame->copyTo();
        _frameShared = false;
        keepDrawnFrame();
    }
    return _frame;
}

void PxSprite::write__frame(const FrameRef& value) {
    _frame = value;
    _frameShared = false;
    keepDrawnFrame();
}


void PxSprite::drawComplex(PxCamera* camera) {
    if (!camera || !_frame || destroyed()) return;
    drawComplexWith<false>(camera, geometryOf(*this), nullptr, _frameKept ? _drawnAt : nullptr, false);
}

void PxSprite::drawSimple(PxCamera* camera) {
    if (!camera || !_frame) return;
    double px, py;
    screenPosition(camera, px, py);
    px -= offset.x();
    py -= offset.y();
    if (isPixelPerfectRender(camera)) {
        px = std::floor(px);
        py = std::floor(py);
    }
    camera->copyPixels(_frame.get(), framePixels.get(), nullptr, px, py, &colorTransform,
                       blend.value_or(platform::BlendMode::NORMAL), antialiasing);
}

bool PxSprite::isSimpleRender(PxCamera* camera) { return !PxG::renderTile && isSimpleRenderBlit(camera); }

bool PxSprite::isSimpleRenderBlit(PxCamera* camera) {
    const bool upright = angle == 0 || bakedRotationAngle > 0;
    const bool unscaled = scale && scale.x() == 1 && scale.y() == 1;
    const bool pixelPerfect = camera ? isPixelPerfectRender(camera) : pixelPerfectRender.value_or(false);
    return upright && unscaled && !blend && pixelPerfect;
}

void PxSprite::updateTrig() {
    if (!_angleChanged) return;
    const double radians = PxAngle::asRadians(angle);
    _sinAngle = std::sin(radians);
    _cosAngle = std::cos(radians);
    _angleChanged = false;
}

void PxSprite::updateColorTransform() {
    useColorTransform = alpha != 1 || color != 0x00FFFFFF;
    if (useColorTransform)
        PxColorTransformUtil::setMultipliers(colorTransform, PxColor::get_redFloat(color),
                                             PxColor::get_greenFloat(color), PxColor::get_blueFloat(color), alpha);
    else PxColorTransformUtil::setMultipliers(colorTransform, 1, 1, 1, 1);
    dirty = true;
}

void PxSprite::setColorTransform(double rm, double gm, double bm, double am, int32_t ro, int32_t go, int32_t bo,
                                 int32_t ao) {
    // An alpha of 0 leaves the colour's own alpha byte clear.
    set_color(PxColor::fromRGBFloat(rm, gm, bm, 0));
    set_alpha(am);
    PxColorTransformUtil::setMultipliers(colorTransform, rm, gm, bm, am);
    PxColorTransformUtil::setOffsets(colorTransform, ro, go, bo, ao);
    useColorTransform = alpha != 1 || color != 0x00FFFFFF || PxColorTransformUtil::hasRGBOffsets(colorTransform);
    dirty = true;
}

bool PxSprite::isOnScreen(PxCamera* camera) {
    camera = orDefault(camera);
    if (!camera || !scale) return false; // destroyed: no scale
    return onScreenWith(*this, geometryOf(*this), camera, cameraTermsOf(*this, camera), turnsBox(angle));
}

// The final overriders are compared by address (a GCC extension);
// elsewhere every draw takes the calls.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
const PxSprite::KeptOverriders& PxSprite::keptOverriders() noexcept {
    // A class's overriders never change: the record of the last class
    // asked is kept, so most draws and steps compare one type record.
    thread_local const std::type_info* knownType = nullptr;
    thread_local KeptOverriders known;
    const std::type_info* type = &typeid(*this);
    if (type == knownType) return known;
    using OnScreenFn = bool (*)(PxSprite*, PxCamera*);
    using ScreenPositionFn = void (*)(PxSprite*, PxCamera*, double&, double&);
    using CalcFrameFn = void (*)(PxSprite*, bool);
    using SetFn = double (*)(PxObject*, double);
    using SpriteSetFn = double (*)(PxSprite*, double);
    known.geometry =
        (OnScreenFn)(this->*(&PxSprite::isOnScreen)) == (OnScreenFn)(&PxSprite::isOnScreen) &&
        (ScreenPositionFn)(this->*(&PxSprite::screenPosition)) == (ScreenPositionFn)(&PxSprite::screenPosition);
    known.calcFrame = (CalcFrameFn)(this->*(&PxSprite::calcFrame)) == (CalcFrameFn)(&PxSprite::calcFrame);
    known.setters = (SetFn)(this->*(&PxObject::set_x)) == (SetFn)(&PxObject::set_x) &&
                    (SetFn)(this->*(&PxObject::set_y)) == (SetFn)(&PxObject::set_y) &&
                    (SpriteSetFn)(this->*(&PxSprite::set_angle)) == (SpriteSetFn)(&PxSprite::set_angle);
    using SetFrameFn = FrameRef (*)(PxSprite*, const FrameRef&);
    known.frameSetter = (SetFrameFn)(this->*(&PxSprite::set_frame)) == (SetFrameFn)(&PxSprite::set_frame);
    knownType = type;
    return known;
}
#pragma GCC diagnostic pop
#else
const PxSprite::KeptOverriders& PxSprite::keptOverriders() noexcept {
    static const KeptOverriders none;
    return none;
}
#endif

PxObject::RectRef PxSprite::getScreenBounds(RectArg rect, PxCamera* camera) {
    camera = orDefault(camera);
    RectRef result = rect ? rect : PxRect::get();
    if (!scale) return result; // destroyed
    ScreenBox bounds;
    screenBoundsInto(bounds, camera);
    result->set(bounds.x, bounds.y, bounds.width, bounds.height);
    if (_scaledOrigin) _scaledOrigin.set(origin.x() * scale.x(), origin.y() * scale.y());
    return result;
}

void PxSprite::screenBoundsInto(ScreenBox& result, PxCamera* camera) {
    const Box box = screenBoxOf(*this, geometryOf(*this), cameraTermsOf(*this, camera), turnsBox(angle));
    result = {box.x, box.y, box.width, box.height};
}

void PxSprite::calcFrame(bool runOnNative) {
    if (!_frame) loadGraphic(rt::Dynamic(DEFAULT_GRAPHIC));
    if (!PxG::renderTile || runOnNative) updateFramePixels();
}

void PxSprite::drawFrame(bool) {
    dirty = true;
    calcFrame(true);
}

PxSprite::BitmapRef PxSprite::updateFramePixels() {
    if (!_frame || !dirty) return framePixels;
    if (PxG::renderTile && _frameGraphic) {
        dirty = false;
        return framePixels;
    }
    const bool fx = checkFlipX(), fy = checkFlipY();
    if (!fx && !fy && _frame->type == PxFrameKind::REGULAR)
        framePixels = _frame->paint(framePixels, &kOrigin, false, true);
    else
        framePixels = _frame->paintRotatedAndFlipped(framePixels, &kOrigin, 0, fx, fy, false, true);
    if (useColorTransform) framePixels->colorTransform(_flashRect, colorTransform);
    if (PxG::renderTile && useFramePixels) {
        PxDestroyUtil::destroy(_frameGraphic);
        _frameGraphic = PxGraphic::fromBitmapData(framePixels, false, {}, false);
        // Into a copy of the sprite's own: a shared copy is shown by other
        // sprites too, and must not change under them.
        _frame = _frameGraphic->get_imageFrame()->get_frame()->copyTo(_frameShared ? FrameRef() : _frame);
        _frameShared = false;
        keepDrawnFrame();
    }
    dirty = false;
    return framePixels;
}

bool PxSprite::set_useFramePixels(bool value) {
    if (!PxG::renderTile) {
        useFramePixels = true;
        return value;
    }
    if (value != useFramePixels) {
        useFramePixels = value;
        set_frame(frame);
        if (value) updateFramePixels();
    }
    return value;
}

// --- pixels -----------------------------------------------------------------------------

PxObject::PointRef PxSprite::pointToFrame(PointArg point, const PointRef& position) {
    position->set(point->x() - position->x() + offset->x() - origin->x(),
                  point->y() - position->y() + offset->y() - origin->y());
    // Undo the drawing's turn before its scale: the camera scales first,
    // so with an uneven scale the other order misses the drawn picture.
    position->set_degrees(position->get_degrees() - angle);
    position->scale(1 / scale->x(), 1 / scale->y());
    position->add(origin->x(), origin->y());
    point->putWeak();
    return position;
}

PxObject::PointRef PxSprite::transformScreenToPixels(PointArg screenPoint, PxCamera* camera, PointArg given) {
    return pointToFrame(screenPoint, getScreenPosition(given, camera));
}

PxObject::PointRef PxSprite::transformWorldToPixels(PointArg worldPoint, PxCamera* camera, PointArg result) {
    camera = orDefault(camera);
    const double sx = camera ? camera->scroll->x() : 0, sy = camera ? camera->scroll->y() : 0;
    PointRef screen = PxPoint::weak(worldPoint->x() - sx, worldPoint->y() - sy);
    worldPoint->putWeak();
    return transformScreenToPixels(screen, camera, result);
}

PxObject::PointRef PxSprite::transformWorldToPixelsSimple(PointArg worldPoint, PointArg given) {
    return pointToFrame(worldPoint, getPosition(given));
}

namespace {
// The pixel of the frame buffer at a frame position, null off the frame;
// the far edges lie outside the buffer and read as 0.
std::optional<uint32_t> pixelAt(PxSprite& sprite, const PxPoint& p) {
    if (!(p.x() >= 0 && p.x() <= sprite.frameWidth && p.y() >= 0 && p.y() <= sprite.frameHeight))
        return std::nullopt;
    rt::Ref<platform::BitmapData> pixels = sprite.updateFramePixels();
    if (!pixels) return 0u;
    const int px = rt::toInt(p.x()), py = rt::toInt(p.y());
    if (px >= pixels->width() || py >= pixels->height()) return 0u;
    return pixels->getPixel32(px, py);
}
} // namespace

std::optional<uint32_t> PxSprite::getPixelAt(PointArg worldPoint, PxCamera* camera) {
    if (!worldPoint || !_point) return std::nullopt;
    transformWorldToPixels(worldPoint, camera, _point);
    return pixelAt(*this, *_point);
}

std::optional<uint32_t> PxSprite::getPixelAtScreen(PointArg screenPoint, PxCamera* camera) {
    if (!screenPoint || !_point) return std::nullopt;
    transformScreenToPixels(screenPoint, camera, _point);
    return pixelAt(*this, *_point);
}

bool PxSprite::pixelsOverlapPoint(PointArg worldPoint, int32_t mask, PxCamera* camera) {
    std::optional<uint32_t> pixel = getPixelAt(worldPoint, camera);
    if (!pixel) return false;
    // The frame buffer already carries the sprite's alpha (its colour
    // transform); multiplying by alpha again would count it twice.
    const double pixelAlpha = double(*pixel >> 24);
    return (useColorTransform ? pixelAlpha : pixelAlpha * alpha) >= mask;
}

void PxSprite::stamp(const SpriteRef& brush, int32_t bx, int32_t by) {
    static const char* const kNoGraphics = "Cannot stamp to or from a PxSprite with no graphics.";
    // Tested before the brush's pixels are made: making them would give a
    // brush without a graphic the default image.
    if (!brush || !graphic || !brush->graphic) throw rt::Error(kNoGraphics);
    brush->drawFrame();
    if (!graphic->bitmap || !brush->framePixels) throw rt::Error(kNoGraphics);
    const platform::BitmapData& source = *brush->framePixels;
    const double fx = frame && frame->frame ? frame->frame->x : 0, fy = frame && frame->frame ? frame->frame->y : 0;
    if (isSimpleRenderBlit()) {
        const platform::Rectangle whole(0, 0, source.width(), source.height());
        graphic->bitmap->copyPixels(source, whole, platform::Point(bx + fx, by + fy), nullptr, nullptr, true);
    } else {
        // The sprite's scratch matrix, or one for this stamp if a script
        // cleared it.
        rt::Ref<PxMatrix> matrix = read__matrix();
        if (!matrix) matrix = rt::make<PxMatrix>();
        matrix->identity();
        matrix->translate(-brush->origin->x(), -brush->origin->y());
        matrix->scale(brush->scale->x(), brush->scale->y());
        if (brush->angle != 0) matrix->rotate(PxAngle::asRadians(brush->angle));
        matrix->translate(bx + fx + brush->origin->x(), by + fy + brush->origin->y());
        graphic->bitmap->draw(source, matrix.get(), nullptr, brush->blend.value_or(platform::BlendMode::NORMAL),
                              nullptr, brush->antialiasing);
    }
}

rt::Ref<rt::Array> PxSprite::replaceColor(uint32_t from, uint32_t to, bool fetchPositions) {
    // Nothing to recolour without pixels.
    if (!graphic || !graphic->bitmap) return nullptr;
    auto positions = PxBitmapDataUtil::replaceColor(graphic->bitmap, from, to, fetchPositions);
    if (!positions) return nullptr;
    dirty = true;
    auto list = rt::make<rt::Array>();
    for (const auto& p : *positions) list->push(rt::Dynamic(p));
    return list;
}

// --- accessors ------------------------------------------------------------------------------

double PxSprite::set_angle(double value) {
    turnTo(*this, value);
    return angle;
}

PxSprite::BitmapRef PxSprite::get_pixels() const { return graphic ? graphic->bitmap : nullptr; }

PxSprite::BitmapRef PxSprite::set_pixels(const BitmapRef& pixels) {
    if (!pixels) return pixels;
    const std::string key = PxG::bitmap->findKeyForBitmap(pixels.get());
    GraphicRef newGraphic = key.empty() ? PxG::bitmap->add(rt::Dynamic(pixels), false, PxG::bitmap->getUniqueKey("pixels"))
                                        : GraphicRef(PxG::bitmap->get(key));
    set_graphic(newGraphic);
    set_frames(newGraphic ? CollectionRef(newGraphic->get_imageFrame()) : nullptr);
    return pixels;
}

PxSprite::FrameRef PxSprite::set_frame(const FrameRef& value) {
    const bool copyOnce = g_oneCopyOf == this;
    if (g_reshowingFirst == this && value && value.get() == frame.get() && (_frame || (copyOnce && g_copyOwedFor))) {
        g_reshowingFirst = nullptr;
        dirty = true;
        return frame;
    }
    frame = value;
    if (frame) {
        takeFrameSize();
    } else if (frames && frames->frames && numFrames > 0 && frames->getByIndex(0)) {
        frame = frames->getByIndex(0);
        dirty = true;
    } else {
        return nullptr;
    }
    if (PxG::renderTile) _frameGraphic = PxDestroyUtil::destroy(_frameGraphic);
    // A copy still owed stands in for _frame: the shared copy it would
    // have been, to replace now.
    const bool owed = copyOnce && g_copyOwedFor;
    if (copyOnce) g_copyOwedFor = nullptr;
    if (clipRect) {
        _frame = frame->clipTo(clipRect, _frameShared || owed ? FrameRef() : _frame);
        _frameShared = false;
    } else if (_frame && !_frameShared && !owed && _frame->refCount() > 1) {
        // Someone holds this sprite's own copy (a script that read
        // _frame): it goes on showing the sprite's frame.
        _frame = frame->copyTo(_frame);
    } else if (copyOnce) {
        g_copyOwedFor = frame;
        return frame;
    } else {
        // Sprites without a clip show the frame as it is: thousands of
        // notes of one skin hold one copy instead of one each.
        showSharedCopy();
        return frame;
    }
    keepDrawnFrame();
    return frame;
}

int32_t PxSprite::set_facing(int32_t direction) {
    if (_facingFlip) {
        auto it = _facingFlip->find(direction);
        if (it != _facingFlip->end()) {
            set_flipX(it->second.first);
            set_flipY(it->second.second);
        }
    }
    return facing = direction;
}

double PxSprite::set_alpha(double value) {
    if (value == alpha) return value;
    // NaN stays NaN through clamp; such a sprite is treated as transparent.
    alpha = rt::unitClamp(value);
    updateColorTransform();
    return alpha;
}

uint32_t PxSprite::set_color(uint32_t value) {
    if (value == color) return color;
    color = value;
    updateColorTransform();
    return color;
}

std::optional<platform::BlendMode> PxSprite::set_blend(std::optional<platform::BlendMode> value) {
    return blend = value;
}

PxSprite::GraphicRef PxSprite::set_graphic(const GraphicRef& value) {
    if (graphic != value) {
        if (value) value->set_useCount(value->get_useCount() + 1);
        // Held: the last use going may drop the graphic from the cache.
        if (GraphicRef old = graphic) old->set_useCount(old->get_useCount() - 1);
    }
    return graphic = value;
}

PxSprite::FrameRef PxSprite::currentIndexedFrame() const {
    if (!frames || !animation) return nullptr;
    return FrameRef(frames->getByIndex(animation->frameIndex));
}

PxObject::RectRef PxSprite::set_clipRect(const RectRef& rect) {
    if (rect) rect->round();
    clipRect = rect;
    if (frames) set_frame(currentIndexedFrame());
    return rect;
}

PxSprite::CollectionRef PxSprite::set_frames(const CollectionRef& value) {
    if (animation) animation->destroyAnimations();
    if (value) {
        set_graphic(GraphicRef(value->get_parent()));
        frames = value;
        set_frame(FrameRef(value->getByIndex(0)));
        numFrames = value->get_numFrames();
        resetHelpers();
        bakedRotationAngle = 0;
        if (animation) {
            const PxSprite* outer = g_reshowingFirst;
            g_reshowingFirst = this;
            animation->set_frameIndex(0);
            g_reshowingFirst = outer;
        }
        graphicLoaded();
    } else {
        frames = nullptr;
        set_frame(nullptr);
        set_graphic(nullptr);
    }
    return value;
}

bool PxSprite::set_flipX(bool value) {
    if (PxG::renderTile) _facingHorizontalMult = value ? -1 : 1;
    if (value != flipX) dirty = true;
    return flipX = value;
}

bool PxSprite::set_flipY(bool value) {
    if (PxG::renderTile) _facingVerticalMult = value ? -1 : 1;
    if (value != flipY) dirty = true;
    return flipY = value;
}

rt::Ref<rt::Map> PxSprite::get__facingFlip() const {
    auto map = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    if (_facingFlip)
        for (const auto& [direction, flips] : *_facingFlip)
            map->set(rt::Dynamic(direction), rt::newAnon({{"x", rt::Dynamic(flips.first)}, {"y", rt::Dynamic(flips.second)}}));
    return map;
}

// --- registration ------------------------------------------------------------------------------

PX_REGISTER(PxSprite, "pixie.PxSprite") {
    using S = PxSprite;
    rt::Dynamic none, f(false), t(true), zero(0), one(1);
    r.storedProperty("animation", &S::read_animation, &S::write_animation);
    r.field("framePixels", &S::framePixels);
    r.property("useFramePixels", &S::useFramePixels, nullptr, &S::set_useFramePixels);
    r.property("antialiasing", &S::antialiasing, nullptr, &S::set_antialiasing);
    r.field("dirty", &S::dirty);
    r.property("pixels", &S::get_pixels, &S::set_pixels);
    r.property("frame", &S::frame, nullptr, &S::set_frame);
    r.field("frameWidth", &S::frameWidth);
    r.field("frameHeight", &S::frameHeight);
    r.field("numFrames", &S::numFrames);
    r.property("frames", &S::frames, nullptr, &S::set_frames);
    r.property("graphic", &S::graphic, nullptr, &S::set_graphic);
    r.field("bakedRotationAngle", &S::bakedRotationAngle);
    r.property("alpha", &S::alpha, nullptr, &S::set_alpha);
    r.property("facing", &S::facing, nullptr, &S::set_facing);
    r.property("flipX", &S::flipX, nullptr, &S::set_flipX);
    r.property("flipY", &S::flipY, nullptr, &S::set_flipY);
    r.field("origin", &S::origin);
    r.field("offset", &S::offset);
    r.field("scale", &S::scale);
    r.property("blend", &S::blend, nullptr, &S::set_blend);
    r.property("color", &S::color, nullptr, &S::set_color);
    r.field("useColorTransform", &S::useColorTransform);
    r.property("clipRect", &S::clipRect, nullptr, &S::set_clipRect);
    r.field("shader", &S::shader);
    r.storedProperty("_frame", &S::read__frame, &S::write__frame);
    r.field("_frameGraphic", &S::_frameGraphic);
    r.field("_facingHorizontalMult", &S::_facingHorizontalMult);
    r.field("_facingVerticalMult", &S::_facingVerticalMult);
    r.storedProperty("_matrix", &S::read__matrix, &S::write__matrix);
    r.field("_halfSize", &S::_halfSize);
    r.field("_scaledOrigin", &S::_scaledOrigin);
    r.field("_sinAngle", &S::_sinAngle);
    r.field("_cosAngle", &S::_cosAngle);
    r.field("_angleChanged", &S::_angleChanged);
    r.property("_facingFlip", &S::get__facingFlip);
    r.staticField("defaultAntialiasing", &S::defaultAntialiasing);

    r.method("initVars", &S::initVars);
    r.method("updateAnimation", &S::updateAnimation);
    r.method("clone", &S::clone);
    r.method("loadGraphicFromSprite", &S::loadGraphicFromSprite);
    r.method("loadGraphic", &S::loadGraphic, {f, zero, zero, f, none});
    r.method("loadRotatedGraphic", &S::loadRotatedGraphic, {rt::Dynamic(16), rt::Dynamic(-1), f, f, none});
    r.method("loadRotatedFrame", &S::loadRotatedFrame, {rt::Dynamic(16), f, f});
    r.method("makeGraphic", &S::makeGraphic, {rt::Dynamic(-1), f, none});
    r.method("setFrames", &S::setFrames, {t});
    r.method("graphicLoaded", &S::graphicLoaded);
    r.method("resetFrame", &S::resetFrame);
    r.method("resetFrameSize", &S::resetFrameSize);
    r.method("resetSize", &S::resetSize);
    r.method("resetSizeFromFrame", &S::resetSizeFromFrame);
    r.method("resetHelpers", &S::resetHelpers);
    r.method("setGraphicSize", &S::setGraphicSize, {zero, zero});
    r.method("updateHitbox", &S::updateHitbox);
    r.method("centerOffsets", &S::centerOffsets, {f});
    r.method("centerOrigin", &S::centerOrigin);
    r.method("getGraphicMidpoint", &S::getGraphicMidpoint, {none});
    r.method("setFacingFlip", &S::setFacingFlip);
    r.method("checkFlipX", &S::checkFlipX);
    r.method("checkFlipY", &S::checkFlipY);
    r.method("drawComplex", &S::drawComplex);
    r.method("drawSimple", &S::drawSimple);
    r.method("isSimpleRender", &S::isSimpleRender, {none});
    r.method("isSimpleRenderBlit", &S::isSimpleRenderBlit, {none});
    r.method("updateTrig", &S::updateTrig);
    r.method("updateColorTransform", &S::updateColorTransform);
    r.method("setColorTransform", &S::setColorTransform, {one, one, one, one, zero, zero, zero, zero});
    r.method("getScreenBounds", &S::getScreenBounds, {none, none});
    r.method("calcFrame", &S::calcFrame, {f});
    r.method("drawFrame", &S::drawFrame, {f});
    r.method("updateFramePixels", &S::updateFramePixels);
    r.method("getPixelAt", &S::getPixelAt, {none});
    r.method("getPixelAtScreen", &S::getPixelAtScreen, {none});
    r.method("pixelsOverlapPoint", &S::pixelsOverlapPoint, {rt::Dynamic(0xFF), none});
    r.method("transformWorldToPixels", &S::transformWorldToPixels, {none, none});
    r.method("transformScreenToPixels", &S::transformScreenToPixels, {none, none});
    r.method("transformWorldToPixelsSimple", &S::transformWorldToPixelsSimple, {none});
    r.method("stamp", &S::stamp, {zero, zero});
    r.method("replaceColor", &S::replaceColor, {f});
    r.constructor<double, double, rt::Dynamic>({zero, zero, none});
}
