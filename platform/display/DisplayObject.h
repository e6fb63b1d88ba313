#pragma once
// The display tree: objects placed by a 2D transform, with alpha, colour
// transform, visibility, blend mode, scroll-rect clipping and filters, kept
// in containers whose children draw in index order (later ones on top).
//
// Containers own their children (Ref); parent and stage are non-owning
// back-pointers cleared when an object leaves its container.
#include "platform/display/BlendMode.h"
#include "platform/display/EventDispatcher.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class BitmapFilter;
class DisplayObjectContainer;
class Renderer;
class Stage;

// What the renderer hands an object when it draws: its concatenated state.
struct RenderState {
    Matrix world;
    double alpha = 1;
    ColorTransform colorTransform;
    BlendMode blend = BlendMode::NORMAL;
};

class DisplayObject : public EventDispatcher {
public:
    DisplayObject();
    ~DisplayObject() override;

    std::string name;

    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double v);
    void setY(double v);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void setScaleX(double v);
    void setScaleY(double v);
    // Degrees, clockwise on screen.
    double rotation() const { return rotation_; }
    void setRotation(double degrees);

    // Stored as given (a value above 1 is kept); the renderer clamps.
    double alpha() const { return alpha_; }
    void setAlpha(double v) { alpha_ = v; }
    bool visible() const { return visible_; }
    void setVisible(bool v) { visible_ = v; }

    // The local transform made from x, y, scale and rotation; setting it
    // derives those back.
    const Matrix& matrix() const { return matrix_; }
    void setMatrix(const Matrix& m);
    const ColorTransform& colorTransform() const { return colorTransform_; }
    void setColorTransform(const ColorTransform& ct) { colorTransform_ = ct; }

    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    // Clips the object to this rectangle of its own space and shows the
    // rectangle's top-left at the object's origin.
    const std::optional<Rectangle>& scrollRect() const { return scrollRect_; }
    void setScrollRect(const std::optional<Rectangle>& r) { scrollRect_ = r; }

    // Each filter runs over the picture of this object and its children,
    // in list order.
    const std::vector<rt::Ref<BitmapFilter>>& filters() const { return filters_; }
    void setFilters(std::vector<rt::Ref<BitmapFilter>> filters);

    // Pointer events (Stage::dispatchMouseEvent) go to the top-most object
    // under the pointer that can take them: a container or a text field
    // (interactive()) whose mouseEnabled is set. A plain picture (a bitmap,
    // a shape) is no target itself: a press on it goes to the container
    // holding it. An object whose mouseEnabled is false passes the pointer
    // on to what lies under it, its children still take it.
    bool mouseEnabled = true;
    virtual bool interactive() const { return false; }
    // Whether a point of this object's content space falls on its own
    // content (children aside): its content bounds.
    virtual bool hitTestContent(const Point& local) const;
    // Whether the stage point falls on this object or a child, visible
    // ones only; the mouse flags play no part.
    bool hitTestPoint(double stageX, double stageY) const;

    DisplayObjectContainer* parent() const { return parent_; }
    Stage* stage() const { return stage_; }
    DisplayObject* root() const;

    // Size of the bounds in the parent's space; setting it scales.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    // Bounds of the object and its children in target's space (null: the
    // stage / world).
    Rectangle getBounds(const DisplayObject* targetCoordinateSpace = nullptr) const;
    // Local to world and back.
    Matrix concatenatedMatrix() const;
    Point localToGlobal(const Point& p) const;
    Point globalToLocal(const Point& p) const;
    // The stage's mouse position in this object's space.
    double mouseX() const;
    double mouseY() const;

    // Renderer hooks. renderSelf draws the object's own content (not its
    // children); localContentBounds reports that content's extent.
    virtual void renderSelf(Renderer& renderer, const RenderState& state) const {}
    virtual bool localContentBounds(Rectangle& out) const { return false; }
    virtual const std::vector<rt::Ref<DisplayObject>>* childList() const { return nullptr; }
    // The local transform including the scroll rect's offset: maps the
    // object's content to its parent's space.
    Matrix renderMatrix() const;
    // Bounds of content and children mapped through toTarget (content
    // space to target), clipped by the scroll rect; false when empty.
    bool boundsIn(const Matrix& toTarget, Rectangle& out) const;

protected:
    EventDispatcher* bubbleParent() const override;
    // Objects listening for "enterFrame" are known to every stage, so those
    // on no stage hear the frames too.
    void listenerAdded(std::string_view type) override;
    void listenersRemoved(std::string_view type) override;

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    void updateMatrix();
    Point mouseLocal() const;
    void setStageRecursive(Stage* stage);

    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    double alpha_ = 1;
    bool visible_ = true;
    Matrix matrix_;
    ColorTransform colorTransform_;
    BlendMode blendMode_ = BlendMode::NORMAL;
    std::optional<Rectangle> scrollRect_;
    std::vector<rt::Ref<BitmapFilter>> filters_;
    DisplayObjectContainer* parent_ = nullptr;
    Stage* stage_ = nullptr;
    bool hearsFrames_ = false;
};

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    // False: a pointer over any child takes the container itself as its
    // target.
    bool mouseChildren = true;
    bool interactive() const override { return true; }

    int numChildren() const { return static_cast<int>(children_.size()); }
    // Adding an object that has a parent moves it. Indices out of range
    // throw rt::Error, as does adding an object to itself or its own child.
    DisplayObject* addChild(const rt::Ref<DisplayObject>& child);
    DisplayObject* addChildAt(const rt::Ref<DisplayObject>& child, int index);
    // Null when child is not a child of this container.
    rt::Ref<DisplayObject> removeChild(DisplayObject* child);
    rt::Ref<DisplayObject> removeChildAt(int index);
    void removeChildren(int beginIndex = 0, int endIndex = 0x7fffffff);
    // Null for an index out of range.
    DisplayObject* getChildAt(int index) const;
    DisplayObject* getChildByName(const std::string& name) const;
    // -1 when not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    // True for the container itself and anything below it.
    bool contains(const DisplayObject* object) const;

    const std::vector<rt::Ref<DisplayObject>>* childList() const override { return &children_; }

private:
    std::vector<rt::Ref<DisplayObject>> children_;
};

// For the stage. The object taking a pointer at the point (in o's parent's
// content space) among o and what it holds, or null.
DisplayObject* pointerTarget(DisplayObject& o, const Point& inParent);
// Objects on no stage that listen for "enterFrame", in the order they began
// to listen, and whether one still does.
std::vector<DisplayObject*> offStageFrameHearers();
bool hearsFramesOffStage(const DisplayObject* o);

} // namespace platform
