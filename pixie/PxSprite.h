#pragma once
// The textured, animated display object most of the game is built from: a
// cached texture (graphic), the frames cut from it (frames), the frame shown
// (frame, with _frame its private copy, clipped when clipRect is set), an
// animation controller, and how it is drawn: scale, origin, offset, flips
// and facing, colour and alpha, blend mode, smoothing, clip rectangle and
// shader.
//
// width and height are the hitbox, apart from the drawn size: loading a
// graphic makes them the frame size with origin at the frame centre;
// setGraphicSize changes only scale, and updateHitbox then brings width,
// height, offset and origin in line with it.
//
// A frame pixel p lands on screen at
//   R(angle) · S(scale) · (F(p) − origin) + origin + screen position − offset
// with F the frame's matrix (trim offset, atlas turn, mirroring).
//
// Use counts: the graphic setter gives the new graphic one use and takes one
// from the old (which may drop it from the cache), so a sprite holds exactly
// one use of its graphic until its frames change or it is destroyed.
//
// Only tile rendering is built: cameras queue quads. framePixels, the frame
// baked into a bitmap with flips and colour, is made only when something
// reads pixels (getPixelAt, stamp, drawFrame) or useFramePixels is set.
//
// Construction runs this class's initVars from its own constructor (the
// base constructor only reaches PxObject's). The loaders return the sprite
// as a plain pointer: the constructor runs them before any handle exists.
#include "pixie/PxControllerField.h"
#include "pixie/PxObject.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxMatrix.h"
#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Dynamic.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform {
class BitmapData;
}
class PxAnimation;
class PxAnimationController;
class PxFramesCollection;
class PxGraphic;
class PxGraphicsShader;

class PxSprite : public PxObject {
    PX_CLASS(PxSprite, PxObject)
public:
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using FrameRef = rt::Ref<PxFrame>;
    using GraphicRef = rt::Ref<PxGraphic>;
    using CollectionRef = rt::Ref<PxFramesCollection>;
    using SpriteRef = rt::Ref<PxSprite>;

    // The engine's image shown by a sprite drawn before it had a frame.
    static constexpr const char* DEFAULT_GRAPHIC = "pixie/images/logo/default.png";
    static bool defaultAntialiasing;

    // graphic: what PxG.bitmap.add takes (a graphic, a bitmap, an asset key).
    explicit PxSprite(double x = 0, double y = 0, const rt::Dynamic& simpleGraphic = rt::Dynamic());
    explicit PxSprite(rt::EmptyInit e);
    // from's state (see PxBasic::StateCopy), for a sprite that must show,
    // step and draw exactly as from does: a controller of its own in the
    // same state (PxAnimationController::copyFor), the frames, the frame
    // shown and its shared copy shared as sprites showing one frame share
    // them, the shader and clip rectangle shared as a setter stores them,
    // one more use of the graphic (none with useGraphic false: for a copy
    // kept only to make others from, dropped without a destroy), point
    // fields and the scratch rectangle and matrix as PxObject's copy makes
    // them. Only for a sprite copyable() accepts. With fromKept, from is a
    // pattern that nobody changes or reaches again while it lives: the
    // copy's controller is owed (see PxControllerField), made when first
    // reached.
    PxSprite(const PxSprite& from, StateCopy tag, bool useGraphic, bool fromKept = false);
    // Whether the copy above makes a sprite equal to this one: a frame copy
    // shared or none, no baked pixels or frame graphic of its own, no path,
    // and a controller of its own that copyFor copies.
    bool copyable() const;
    ~PxSprite() override;

    // --- fields (scripts list them in registration order) ---------------------
    // Declared by when a frame touches them, after PxObject's own: first
    // what only the step reads and writes (the controller and a frame
    // change), then what both the step and the draw read, then what only
    // the draw reads, then what neither does. The step part then ends, and
    // the draw part begins, where PxObject's do (see setSpriteFrameParts):
    // each pass brings in as few of a sprite's lines as it can.

    // The step's own.
    PxControllerField animation;
    // Where the next step will read the controller, its clip and the clip's
    // list, noted at the end of each step with a clip: a group asks for
    // these lines a few members ahead (see PxBasic::_aheadAt), since each
    // is one more trip to memory the step would otherwise wait for.
    const void* _stepAhead[6] = {};
    // What a frame change reads and writes (a clip changes frames every
    // few steps), in their old order among themselves, so they are let go
    // in it too.
    FrameRef frame;
    CollectionRef frames;
    RectRef clipRect;
    int32_t numFrames = 0;
    // Whether _frame is the shown frame's shared copy (sharedCopy), which
    // this sprite must neither refill nor destroy.
    bool _frameShared = false;
    // Whether animation has a clip or a prerotated set to run (kept by the
    // controller): without one, steps and draws leave it untouched.
    bool _animationActive = false;
    // Half the frame size, rewritten by every frame change: inline, like
    // the other points a step writes.
    PxPointField _halfSize;
    platform::Rectangle _flashRect;

    // The step's and the draw's.
    FrameRef _frame;
    GraphicRef _frameGraphic;
    // What a draw needs of _frame (while _frameKept), brought up to date
    // whenever _frame is set or refilled: the shared copy's own block, or
    // _ownDrawn for a copy of the sprite's own. (_frame is the sprite's
    // copy: change what is shown through `frame`.)
    const PxFrameDrawn* _drawnAt = nullptr;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    bool _angleChanged = true;
    bool dirty = true;
    // Whether _drawnAt holds what a draw needs of _frame.
    bool _frameKept = false;
    // The current clip's mirroring, kept by the sprite's own controller
    // whenever its clip or that clip's flips change (_clipKept): the draw
    // then reaches neither the controller nor the clip. A controller set
    // from outside may be shared, so it is always asked.
    bool _clipKept = false;
    bool _clipFlipX = false;
    bool _clipFlipY = false;

    // The draw's own.
    bool useFramePixels = false;
    bool antialiasing = false;
    bool flipX = false;
    bool flipY = false;
    // Whether _matrix is still owed: a sprite's scratch matrix is made only
    // when something first needs it (read__matrix).
    bool _matrixOwed = false;
    GraphicRef graphic;
    // Scratch matrix of the draws that build one in place (bars, texts,
    // stamps): made on first use, as most sprites (a chart's thousands of
    // notes) never need it. Read it through read__matrix, as scripts do;
    // null once destroyed.
    rt::Ref<PxMatrix> _matrix;
    double alpha = 1;
    double bakedRotationAngle = 0;
    double _sinAngle = 0;
    double _cosAngle = 1;
    // Unset: drawn normally.
    std::optional<platform::BlendMode> blend;
    rt::Ref<PxGraphicsShader> shader;
    PxPointField scale;
    PxPointField origin;
    PxPointField offset;
    platform::ColorTransform colorTransform;

    // Neither's.
    BitmapRef framePixels;
    int32_t facing = PxDirectionFlags::RIGHT;
    // Tint 0xRRGGBB; an alpha byte counts as a tint too (updateColorTransform).
    uint32_t color = 0xFFFFFF;
    bool useColorTransform = false;
    int32_t _facingHorizontalMult = 1;
    int32_t _facingVerticalMult = 1;
    PxPointField _scaledOrigin;
    // Flips (x, y) per facing direction, made when the first is set: most
    // sprites (every note of a chart) never set one.
    std::unique_ptr<std::unordered_map<int32_t, std::pair<bool, bool>>> _facingFlip;
    // The draw block of a frame copy of the sprite's own (see _drawnAt),
    // made when the sprite first keeps one: a sprite showing shared copies
    // (every note of a chart) never does.
    std::unique_ptr<PxFrameDrawn> _ownDrawn;

    // --- life cycle ------------------------------------------------------------
    void initVars() override;
    void update(double elapsed) override;
    void updateAnimation(double elapsed);
    void noteStepAhead(const PxAnimationController* controller) noexcept;
    // The same where the caller holds the controller's current clip.
    void noteStepAhead(const PxAnimationController* controller, const PxAnimation* clip) noexcept;
    // A plain clip's step to its next position, taken in place when it
    // can be (t: the clip's clock with this step's time added, past its
    // delay; ownFrameSetter: the class keeps this class's set_frame);
    // false, with nothing written, when it must take the calls.
    bool advanceInPlace(PxAnimationController& controller, PxAnimation& clip, double t, bool ownFrameSetter);
    // update where the step is not the plain one: worked out in place
    // where the motion's points are the sprite's own and its turn runs no
    // other code (a speed that changes: a falling pop-up), else stepInParts.
    void stepChanging(double elapsed);
    // The motion step with this class's setters in place, then
    // updateAnimation's body.
    [[gnu::noinline]] void stepInParts(double elapsed);
    // updateAnimation past its checks, for a plain clip whose clock runs.
    void runClip(PxAnimationController& controller, PxAnimation& clip, double elapsed);
    // set_frame(value) where it comes to showing value's shared copy and
    // nothing else, run here; false, with nothing written, elsewhere.
    bool showsInPlace(PxFrame* value);
    // Parts of set_frame: the new frame's size taken, its shared copy shown.
    void takeFrameSize();
    void showSharedCopy();
    void draw() override;
    // Whether a draw now would show the sprite on no camera and change
    // nothing on the way: the draw's own tests, for an owner that leaves
    // such sprites out before reaching the rest of them. False wherever the
    // draw would first load a graphic or bake its frame.
    bool shownByNoCamera();
    void destroy() override;

    // --- graphics and frames -----------------------------------------------------
    virtual SpriteRef clone();
    virtual PxSprite* loadGraphicFromSprite(const SpriteRef& sprite);
    // Animated: square frames as tall as the image unless sizes are given.
    virtual PxSprite* loadGraphic(const rt::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                                  int32_t frameHeight = 0, bool unique = false, const std::string& key = {});
    // The graphic (or the square frame `frame` of a strip of square frames)
    // baked at `rotations` evenly spaced angles; the sprite then shows the
    // baked frame nearest its angle instead of being turned when drawn. The
    // sheet is cached under the source's key, the frame, the rotation count
    // and the buffer flag, so equal requests share it.
    virtual PxSprite* loadRotatedGraphic(const rt::Dynamic& graphic, int32_t rotations = 16, int32_t frame = -1,
                                         bool antiAliasing = false, bool autoBuffer = false,
                                         const std::string& key = {});
    // The same for one frame of an atlas, cut out and cached first.
    PxSprite* loadRotatedFrame(const FrameRef& frame, int32_t rotations = 16, bool antiAliasing = false,
                               bool autoBuffer = false);
    virtual PxSprite* makeGraphic(int32_t width, int32_t height, uint32_t color = 0xFFFFFFFF, bool unique = false,
                                  const std::string& key = {});
    // Keeps the named animations (and the current one's place) across the swap.
    PxSprite* setFrames(const CollectionRef& frames, bool saveAnimations = true);
    virtual void graphicLoaded() {}
    void resetFrame();
    void resetFrameSize();
    void resetSize();
    void resetSizeFromFrame();
    virtual void resetHelpers();

    // --- geometry -------------------------------------------------------------------
    void setGraphicSize(int32_t width = 0, int32_t height = 0);
    virtual void updateHitbox();
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    PointRef getGraphicMidpoint(PointArg point = nullptr);
    RectRef getRotatedBounds(RectArg rect = nullptr) override;
    void setFacingFlip(int32_t direction, bool flipX, bool flipY);
    bool checkFlipX() const;
    bool checkFlipY() const;

    // --- drawing ----------------------------------------------------------------------
    void drawComplex(PxCamera* camera);
    void drawSimple(PxCamera* camera);
    bool isSimpleRender(PxCamera* camera = nullptr);
    bool isSimpleRenderBlit(PxCamera* camera = nullptr);
    void updateTrig();
    virtual void updateColorTransform();
    void setColorTransform(double redMultiplier = 1, double greenMultiplier = 1, double blueMultiplier = 1,
                           double alphaMultiplier = 1, int32_t redOffset = 0, int32_t greenOffset = 0,
                           int32_t blueOffset = 0, int32_t alphaOffset = 0);
    bool isOnScreen(PxCamera* camera = nullptr) override;
    // The box the drawn image covers on the camera's screen.
    RectRef getScreenBounds(RectArg rect = nullptr, PxCamera* camera = nullptr);
    virtual void calcFrame(bool runOnNative = false);
    virtual void drawFrame(bool force = false);
    BitmapRef updateFramePixels();

    // --- pixels ------------------------------------------------------------------------
    // The unpremultiplied ARGB pixel under a world point, null off the frame.
    std::optional<uint32_t> getPixelAt(PointArg worldPoint, PxCamera* camera = nullptr);
    std::optional<uint32_t> getPixelAtScreen(PointArg screenPoint, PxCamera* camera = nullptr);
    virtual bool pixelsOverlapPoint(PointArg worldPoint, int32_t mask = 0xFF, PxCamera* camera = nullptr);
    PointRef transformWorldToPixels(PointArg worldPoint, PxCamera* camera = nullptr, PointArg result = nullptr);
    PointRef transformScreenToPixels(PointArg screenPoint, PxCamera* camera = nullptr, PointArg result = nullptr);
    PointRef transformWorldToPixelsSimple(PointArg worldPoint, PointArg result = nullptr);
    // Draws the brush's current frame into this sprite's graphic (shared by
    // every sprite using it) at (x, y) of the frame shown.
    virtual void stamp(const SpriteRef& brush, int32_t x = 0, int32_t y = 0);
    // Positions changed, or null when nothing changed and none were asked for.
    virtual rt::Ref<rt::Array> replaceColor(uint32_t color, uint32_t newColor, bool fetchPositions = false);

    // --- accessors -------------------------------------------------------------------------
    double set_angle(double value) override;
    virtual BitmapRef get_pixels() const;
    virtual BitmapRef set_pixels(const BitmapRef& pixels);
    virtual FrameRef set_frame(const FrameRef& frame);
    virtual int32_t set_facing(int32_t direction);
    virtual double set_alpha(double value);
    virtual uint32_t set_color(uint32_t value);
    virtual std::optional<platform::BlendMode> set_blend(std::optional<platform::BlendMode> value);
    virtual GraphicRef set_graphic(const GraphicRef& value);
    virtual RectRef set_clipRect(const RectRef& rect);
    virtual CollectionRef set_frames(const CollectionRef& frames);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);
    bool set_antialiasing(bool value) { return antialiasing = value; }
    bool set_useFramePixels(bool value);

    // The controller by name; one set from outside is always asked.
    rt::Ref<PxAnimationController> read_animation() const;
    // _frame by name: a drawn frame set from outside is kept as the
    // sprite's own would be.
    // A script reaching _frame gets a copy of this sprite's own.
    FrameRef read__frame();
    void write__frame(const FrameRef& value);
    void write_animation(const rt::Ref<PxAnimationController>& controller);
    // _matrix, made first if still owed.
    const rt::Ref<PxMatrix>& read__matrix() {
        if (_matrixOwed) takeMatrix();
        return _matrix;
    }
    void write__matrix(const rt::Ref<PxMatrix>& value);
    // Whether the sprite was destroyed: it has no matrix and is owed none.
    // (A scratch matrix cleared by hand has always stopped the draws too.)
    bool destroyed() const noexcept { return !_matrix && !_matrixOwed; }
    // Run by a controller after its current clip or that clip's flips
    // changed: refreshes what the sprite keeps of them.
    void noteClip();

    // Script view of _facingFlip: direction → {x, y}.
    rt::Ref<rt::Map> get__facingFlip() const;

    // While one is open for a sprite, the shared frame copy its frame
    // changes would take (set_frame) is taken once, for the frame shown
    // last, when the scope closes: a sprite given its frames and then a
    // clip to play at once (a chart's thousands of notes) would take two.
    // Only for code that neither draws the sprite nor reads _frame before
    // the scope closes, and runs no script meanwhile.
    class OneFrameCopy {
    public:
        // The shared copies scopes took, for the next scopes of a caller
        // that knows no frame changes in between (no script runs): taken
        // again for the same frame without asking the frame whether it
        // changed. The caller empties it before frames may change.
        struct Known {
            // A few frames (a chart's notes show one or two per lane),
            // the oldest given over first.
            std::pair<FrameRef, FrameRef> copies[16];
            size_t next = 0;
        };
        explicit OneFrameCopy(PxSprite& sprite, Known* known = nullptr);
        ~OneFrameCopy();
        OneFrameCopy(const OneFrameCopy&) = delete;
        OneFrameCopy& operator=(const OneFrameCopy&) = delete;

    private:
        // Gives sprite the shared copy of owed.
        static void take(PxSprite& sprite, const FrameRef& owed, Known* known);

        PxSprite& sprite_;
        PxSprite* outer_; // the enclosing scope's sprite
        Known* known_;
    };

protected:
    // For objects drawn through others (sprite groups): the object's set-up
    // only, without the animation controller, points and drawing helpers a
    // sprite makes; the subclass's own initVars supplies what it needs.
    struct NoSpriteVars {};
    PxSprite(double x, double y, NoSpriteVars);

private:
    void takeMatrix();
public:
    // A point's x and y, worked on at once: lane by lane, each operation
    // on the pair is exactly that operation on each coordinate.
    using DrawPair = double __attribute__((vector_size(16)));
    // The scale, origin and offset read once for a draw (see draw()).
    struct DrawPoints {
        DrawPair scale, origin, offset;
    };
    // The camera's scroll times the scroll factor, and whether the draw
    // rounds to whole pixels, read once for a draw on one camera; the
    // screen position less the offset plus the origin, where the draw
    // works it out in place.
    struct DrawCamera {
        DrawPair scroll;
        bool pixelPerfect;
        DrawPair place;
    };

private:
    // drawComplex past its tests, with the points already read; the
    // screen position worked out in place when the class keeps
    // PxObject's (OwnPosition), from the camera's terms the on-screen
    // test read (terms, null otherwise).
    // drawn: _drawnAt while _frameKept, else null. turned: turnsBox of the
    // angle, with the sine and cosine brought up to date since (false
    // where not known).
    template <bool OwnPosition>
    void drawComplexWith(PxCamera* camera, const DrawPoints& points, const DrawCamera* terms,
                         const PxFrameDrawn* drawn, bool turned);
    // The draw past its entry tests, through the calls and holding the
    // camera list (own: as draw(), where the class keeps the engine's
    // geometry).
    [[gnu::noinline]] void drawByCalls(bool own);
    // One camera's share of the draw, where the class keeps the engine's
    // geometry (camera: visible and alive). Checked: the frame and the
    // destroyed state are tested again before the quad, as a camera's
    // draw may have changed them (the called draw); otherwise the draw's
    // entry tests stand, and drawn and the turn are passed on.
    template <bool Checked>
    void drawOwnOn(PxCamera* camera, const PxFrameDrawn* drawn);
    // The draw of a sprite without a frame: the default image loaded, then
    // as draw().
    [[gnu::noinline]] void drawLoaded();
    // What the sprite's class keeps of the engine's own overriders, which
    // the draw and the step then run in place: this class's isOnScreen
    // and PxObject's screenPosition (geometry), this class's calcFrame,
    // PxObject's set_x and set_y and this class's set_angle (setters),
    // this class's set_frame (frameSetter).
    struct KeptOverriders {
        bool geometry = false, calcFrame = false, setters = false, frameSetter = false;
    };
    const KeptOverriders& keptOverriders() noexcept;
    // Whether the draw shows the sprite on this camera of its list.
    bool drawsOn(PxCamera* camera);
    // fresh: run by the constructor, whose members still hold their
    // initial values, so only what has none is set.
    void initSpriteVars(bool fresh = false);
    void setSpriteFrameParts();
    // The clip whose mirroring drawing adds: the controller's current one.
    const PxAnimation* currentClip() const;
    void keepDrawnFrame();
    struct ScreenBox {
        double x = 0, y = 0, width = 0, height = 0;
    };
    // getScreenBounds in plain numbers.
    void screenBoundsInto(ScreenBox& box, PxCamera* camera);
    // The frame of `frames` at the controller's frame index (null outside).
    FrameRef currentIndexedFrame() const;
    // The point in frame pixels, given the sprite's position in the point's
    // space (screen or world); that position's point is the result.
    PointRef pointToFrame(PointArg point, const PointRef& position);
};
