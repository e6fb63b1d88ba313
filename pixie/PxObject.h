#pragma once
// The positioned box of the engine: position and size in world units, a
// motion step (velocity, acceleration, drag and limits, linear and angular),
// the position on screen under a camera with scroll factors, bounds queries,
// health, and the flags and parameters overlap and separation read.
//
// Writes of x, y, width, height and angle go through the virtual setters,
// and reads of width and height through the virtual getters, so subclasses
// (sprites, sprite groups) hear of every change.
//
// Construction runs this class's setters and initVars, never a subclass's
// override (C++ dispatches to the class under construction): a subclass
// whose overrides must see the initial values applies them again in its
// own constructor.
#include "pixie/PxBasic.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxPointField.h"
#include "pixie/math/PxRect.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxDirectionFlags.h"

#include <cstdint>
#include <optional>
#include <string>

class PxPath;
class PxBaseTilemap;

// Whether an object is carried along by the object it rests on or pushes
// against (evaluated by separation).
enum class CollisionDragMode : int32_t {
    NO_DRAG = 0,
    ALWAYS_DRAG = 1,
    DRAG_BY_IMMOVABLE = 2,
    DRAG_BY_HEAVIER = 3,
};

class PxObject : public PxBasic {
    PX_CLASS(PxObject, PxBasic)
public:
    using PointRef = rt::Ref<PxPoint>;
    using PointArg = const rt::Ref<PxPoint>&;
    using RectRef = rt::Ref<PxRect>;
    using RectArg = const rt::Ref<PxRect>&;

    // --- statics -----------------------------------------------------------
    // Initial pixelPerfectPosition of new objects; true only under blit
    // rendering (PxG.initRenderMethod).
    static bool defaultPixelPerfectPosition;
    // Extra overlap separation tolerates.
    static double SEPARATE_BIAS;
    static constexpr int32_t LEFT = PxDirectionFlags::LEFT;
    static constexpr int32_t RIGHT = PxDirectionFlags::RIGHT;
    static constexpr int32_t UP = PxDirectionFlags::UP;
    static constexpr int32_t DOWN = PxDirectionFlags::DOWN;
    static constexpr int32_t NONE = PxDirectionFlags::NONE;
    static constexpr int32_t CEILING = PxDirectionFlags::CEILING;
    static constexpr int32_t FLOOR = PxDirectionFlags::FLOOR;
    static constexpr int32_t WALL = PxDirectionFlags::WALL;
    static constexpr int32_t ANY = PxDirectionFlags::ANY;
    // Scratch rectangles of the overlap computation; no meaning between calls.
    static RectRef& _firstSeparatePxRect();
    static RectRef& _secondSeparatePxRect();

    explicit PxObject(double x = 0, double y = 0, double width = 0, double height = 0);
    explicit PxObject(rt::EmptyInit e);
    // from's state (see PxBasic::StateCopy): every point field a new one of
    // the same coordinates, the scratch rectangle owed again (a new one
    // when first asked for), and no path (a path moves one object).
    PxObject(const PxObject& from, StateCopy);
    ~PxObject() override;

    // --- fields (scripts list them in registration order) -----------------
    // Declared by when a frame touches them: first what it never does, then
    // what the motion step reads, then what both the step and the draw read,
    // so that a subclass's per-frame fields follow on and one object's
    // per-frame values share as few cache lines as they can. Point fields
    // keep their coordinates inline.
    double width = 0;
    double height = 0;
    int32_t allowCollisions = ANY;
    CollisionDragMode collisionXDrag = CollisionDragMode::DRAG_BY_IMMOVABLE;
    CollisionDragMode collisionYDrag = CollisionDragMode::NO_DRAG;
    bool immovable = false;
    // Whether _rect is still owed: an object of its own is given one from
    // the pool only when something first needs it (read__rect).
    bool _rectOwed = false;
    double mass = 1;
    double elasticity = 0;
    double health = 1;
    // Scratch values of the screen queries: getBoundingBox returns _rect.
    // _rect is taken from the pool on first use: most objects (a chart's
    // thousands of notes) never ask for their box. Read it through
    // read__rect, as scripts do; null once destroyed.
    PxPointField _point;
    RectRef _rect;

    PxPointField last; // position at the start of the current update
    PxPointField velocity;
    PxPointField acceleration;
    // Applied only while the axis's acceleration is 0.
    PxPointField drag;
    // 0 on an axis means no limit.
    PxPointField maxVelocity;
    double angularVelocity = 0;
    double angularAcceleration = 0;
    double angularDrag = 0;
    double maxAngular = 10000;
    rt::Ref<PxPath> path;
    int32_t touching = NONE;
    int32_t wasTouching = NONE;
    bool moves = true;

    // Round the screen position down to whole pixels.
    bool pixelPerfectPosition = true;
    // Unset: follow the camera's pixelPerfectRender.
    std::optional<bool> pixelPerfectRender;
    double x = 0;
    double y = 0;
    double angle = 0; // degrees
    PxPointField scrollFactor;

    // --- life cycle ------------------------------------------------------
    virtual void initVars();
    void initMotionVars();
    void update(double elapsed) override;
    // Half of each velocity change before the position step, half after.
    void updateMotion(double elapsed);
    // Gives the point and rectangle fields back to their pools; the path
    // stays.
    void destroy() override;
    virtual void reset(double x, double y);

    // --- overlap tests (boxes; edges that only touch do not overlap) -----
    virtual bool overlaps(PxBasic* objectOrGroup, bool inScreenSpace = false, PxCamera* camera = nullptr);
    virtual bool overlapsAt(double x, double y, PxBasic* objectOrGroup, bool inScreenSpace = false,
                            PxCamera* camera = nullptr);
    // Left and top edges inside, right and bottom outside; a weak point is
    // given back.
    virtual bool overlapsPoint(PointArg point, bool inScreenSpace = false, PxCamera* camera = nullptr);
    bool overlapsCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);
    bool overlapsAtCallback(PxBasic* objectOrGroup, double x, double y, bool inScreenSpace, PxCamera* camera);

    // --- separation (static) ------------------------------------------------
    // Both axes always run, x first; true when either moved something.
    static bool separate(PxObject* object1, PxObject* object2);
    static bool separateX(PxObject* object1, PxObject* object2);
    static bool separateY(PxObject* object1, PxObject* object2);
    // The signed overlap of the two swept boxes along the axis, 0 when none,
    // when the objects moved alike, when a side does not collide or (with
    // checkMaxOverlap) when the overlap is more than this update's movement
    // plus SEPARATE_BIAS. Sets the touching flags of a counted overlap.
    static double computeOverlapX(PxObject* object1, PxObject* object2, bool checkMaxOverlap = true);
    static double computeOverlapY(PxObject* object1, PxObject* object2, bool checkMaxOverlap = true);
    // Whether object1 is carried along by object2.
    static bool allowCollisionDrag(CollisionDragMode type, PxObject* object1, PxObject* object2);
    // The touching flags separation would set, moving nothing.
    static bool updateTouchingFlags(PxObject* object1, PxObject* object2);
    static bool updateTouchingFlagsX(PxObject* object1, PxObject* object2);
    static bool updateTouchingFlagsY(PxObject* object1, PxObject* object2);

    // --- position and bounds ---------------------------------------------
    // (x, y), rounded down under pixelPerfectPosition, minus the camera's
    // scroll times scrollFactor. A new pooled point unless one is given;
    // the camera defaults to PxG.camera (no camera: no scroll).
    virtual PointRef getScreenPosition(PointArg point = nullptr, PxCamera* camera = nullptr);
    // The screen box against the camera's view edges, strict on all sides.
    virtual bool isOnScreen(PxCamera* camera = nullptr);
    virtual void setPosition(double x = 0, double y = 0);
    virtual void setSize(double width, double height);
    virtual RectRef getRotatedBounds(RectArg newRect = nullptr);
    PointRef getPosition(PointArg point = nullptr);
    PointRef getMidpoint(PointArg point = nullptr);
    RectRef getHitbox(RectArg rect = nullptr);
    // The screen box through the camera's transform, in the shared _rect
    // (the caller must not keep it). Throws without a camera or once
    // destroyed.
    RectRef getBoundingBox(PxCamera* camera);
    bool isPixelPerfectRender(PxCamera* camera = nullptr);
    bool inWorldBounds();
    rt::Ref<PxObject> screenCenter(int32_t axes = PxAxes::XY);

    // --- health and contacts ---------------------------------------------
    void hurt(double damage);
    bool isTouching(int32_t direction) const;
    bool justTouched(int32_t direction) const;

    // --- accessors -------------------------------------------------------
    virtual double set_x(double value) { return x = value; }
    virtual double set_y(double value) { return y = value; }
    virtual double set_width(double value);
    virtual double set_height(double value);
    virtual double get_width();
    virtual double get_height();
    bool get_solid() const { return (allowCollisions & ANY) != NONE; }
    virtual bool set_solid(bool value);
    virtual double set_angle(double value) { return angle = value; }
    virtual bool set_moves(bool value);
    virtual bool set_immovable(bool value);
    virtual std::optional<bool> set_pixelPerfectRender(std::optional<bool> value);
    int32_t set_allowCollisions(int32_t value) { return allowCollisions = value; }
    // The bool view of collisionXDrag (the name is spelled so on purpose:
    // scripts use it).
    bool get_collisonXDrag() const { return collisionXDrag == CollisionDragMode::DRAG_BY_IMMOVABLE; }
    bool set_collisonXDrag(bool value);
    rt::Ref<PxPath> set_path(const rt::Ref<PxPath>& value);
    // _rect, taken from the pool first if still owed.
    const RectRef& read__rect() {
        if (_rectOwed) takeRect();
        return _rect;
    }
    void write__rect(const RectRef& value);

    std::string toString() const override;

private:
    void takeRect();
    static PxBaseTilemap* asTilemap(PxBasic* basic);
    static double computeOverlap(PxObject* object1, PxObject* object2, bool checkMaxOverlap, bool horizontal);
    static bool separateAxis(PxObject* object1, PxObject* object2, bool horizontal);
    static bool updateTouchingFlagsAxis(PxObject* object1, PxObject* object2, bool horizontal);
    // The box test against one object with this object's corner at (atX, atY).
    bool overlapsObjectAt(PxObject* object, double atX, double atY, bool atOwnPosition, bool inScreenSpace,
                          PxCamera* camera);

protected:
    // The screen-position rule applied to (atX, atY); camera may be null.
    void screenPositionOf(double atX, double atY, PxCamera* camera, double& sx, double& sy) const;

    void setObjectFrameParts();
    // update and updateMotion with x, y and angle written through Setters
    // (defined in PxObjectStep.h): a subclass that knows its class keeps
    // the final overriders it passes runs the same step without the calls.
    template <class Setters>
    void stepWith(double elapsed);
    template <class Setters>
    void motionWith(double elapsed);
    template <class Setters>
    void linearWith(double elapsed);
    // Where getScreenPosition places this object, without a point: the draw
    // path asks every frame. Subclasses that draw elsewhere override this.
    virtual void screenPosition(PxCamera* camera, double& sx, double& sy);
};
