/*
 * Builds and queries the tree of display objects: placement, bounds, hit testing, and adding,
 * removing and ordering children. An object's position, scale and rotation are kept beside its
 * matrix, and renderMatrix() folds in the scroll offset. Queries chain these matrices: points go
 * down the tree through inverted ones, rectangles come up through plain ones. Changes to the tree
 * send events whose listeners may change it again, so the methods here hold references, walk
 * snapshots or search again after dispatching. One list shared by all objects records who listens
 * for enterFrame.
 */
#include "platform/display/DisplayObject.h"

#include "platform/display/Shader.h"
#include "platform/display/Stage.h"
#include "runtime/Error.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kDegToRad = M_PI / 180.0;
}

// The match is exact and case-sensitive, so "Add" gives NORMAL. The names must stay equal to those
// of blendModeName for a mode to survive the trip to text and back.
BlendMode blendModeFromString(std::string_view n) {
    static const struct {
        const char* name;
        BlendMode mode;
    } table[] = {{"normal", BlendMode::NORMAL},     {"add", BlendMode::ADD},
                 {"alpha", BlendMode::ALPHA},       {"darken", BlendMode::DARKEN},
                 {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE},
                 {"hardlight", BlendMode::HARDLIGHT}, {"invert", BlendMode::INVERT},
                 {"layer", BlendMode::LAYER},       {"lighten", BlendMode::LIGHTEN},
                 {"multiply", BlendMode::MULTIPLY}, {"overlay", BlendMode::OVERLAY},
                 {"screen", BlendMode::SCREEN},     {"shader", BlendMode::SHADER},
                 {"subtract", BlendMode::SUBTRACT}};
    for (auto& e : table)
        if (n == e.name) return e.mode;
    return BlendMode::NORMAL;
}

const char* blendModeName(BlendMode mode) {
    switch (mode) {
    case BlendMode::NORMAL: return "normal";
    case BlendMode::ADD: return "add";
    case BlendMode::ALPHA: return "alpha";
    case BlendMode::DARKEN: return "darken";
    case BlendMode::DIFFERENCE: return "difference";
    case BlendMode::ERASE: return "erase";
    case BlendMode::HARDLIGHT: return "hardlight";
    case BlendMode::INVERT: return "invert";
    case BlendMode::LAYER: return "layer";
    case BlendMode::LIGHTEN: return "lighten";
    case BlendMode::MULTIPLY: return "multiply";
    case BlendMode::OVERLAY: return "overlay";
    case BlendMode::SCREEN: return "screen";
    case BlendMode::SHADER: return "shader";
    case BlendMode::SUBTRACT: return "subtract";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "normal";
}

// --- DisplayObject ---

namespace {
// Display objects with "enterFrame" listeners, in the order they began to
// listen; an object leaves the list when it stops listening or is freed.
// Never freed itself: objects held in statics leave it at exit.
std::vector<DisplayObject*>& frameHearers() {
    static auto* list = new std::vector<DisplayObject*>;
    return *list;
}
} // namespace

// Returns a copy, because a listener run for one entry may change the list. The pointers hold no
// reference, so each must pass hearsFramesOffStage before it is used.
std::vector<DisplayObject*> offStageFrameHearers() {
    std::vector<DisplayObject*> out;
    for (DisplayObject* o : frameHearers())
        if (!o->stage()) out.push_back(o);
    return out;
}

bool hearsFramesOffStage(const DisplayObject* o) {
    // Membership first: o may have been freed since the list was copied.
    const auto& list = frameHearers();
    // The order of the two tests matters: o is dereferenced only once it was found in the list,
    // which freed objects have left.
    return std::find(list.begin(), list.end(), o) != list.end() && !o->stage();
}

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // The flag spares other objects the search through the shared list.
    if (hearsFrames_) std::erase(frameHearers(), this);
}

void DisplayObject::listenerAdded(std::string_view type) {
    // The flag keeps an object in the list at most once, however many enterFrame listeners it
    // gets.
    if (hearsFrames_ || type != Event::ENTER_FRAME) return;
    hearsFrames_ = true;
    frameHearers().push_back(this);
}

void DisplayObject::listenersRemoved(std::string_view) {
    // Must run after the listeners are gone: what is still registered decides, not the type passed
    // in. With two enterFrame listeners, removing one leaves the object in the list.
    if (!hearsFrames_ || hasEventListener(Event::ENTER_FRAME)) return;
    hearsFrames_ = false;
    std::erase(frameHearers(), this);
}

// Tests the bounding rectangle of the object's own content, not its shape. Without content bounds
// nothing is hit.
bool DisplayObject::hitTestContent(const Point& local) const {
    Rectangle r;
    return localContentBounds(r) && r.contains(local.x, local.y);
}

namespace {
// A point of the parent's content space in o's content space, and whether
// o's scroll rect lets it through.
bool intoContent(const DisplayObject& o, const Point& inParent, Point& out) {
    out = o.renderMatrix().inverted().transformPoint(inParent);
    const auto& clip = o.scrollRect();
    return !clip || clip->contains(out.x, out.y);
}

// True when the point hits o or any visible descendant. Mouse flags play no part here, unlike in
// pointerTarget. A scroll rect that excludes the point cuts off the whole subtree, since the
// children are not asked.
bool covers(const DisplayObject& o, const Point& inParent) {
    Point p;
    if (!o.visible() || !intoContent(o, inParent, p)) return false;
    if (auto* kids = o.childList())
        for (auto it = kids->rbegin(); it != kids->rend(); ++it)
            if (*it && covers(**it, p)) return true;
    return o.hitTestContent(p);
}
} // namespace

bool DisplayObject::hitTestPoint(double stageX, double stageY) const {
    Point inParent(stageX, stageY);
    // covers() expects a point in the parent's content space; without a parent, stage coordinates
    // already serve as that.
    if (parent_) inParent = parent_->concatenatedMatrix().inverted().transformPoint(inParent);
    return covers(*this, inParent);
}

// Finds the object that should receive the pointer, or null. inParent is in the content space of
// o's parent, and each level converts it once before handing p to the children.
DisplayObject* pointerTarget(DisplayObject& o, const Point& inParent) {
    Point p;
    if (!o.visible() || !o.interactive() || !intoContent(o, inParent, p)) return nullptr;
    auto* container = dynamic_cast<DisplayObjectContainer*>(&o);
    if (!container) return o.mouseEnabled && o.hitTestContent(p) ? &o : nullptr;
    // With mouseChildren off the container answers for its whole subtree. covers() is given
    // inParent rather than p because it does the conversion itself.
    if (!container->mouseChildren) {
        if (!o.mouseEnabled) return nullptr;
        return covers(o, inParent) ? &o : nullptr;
    }
    // Top-most child first. No listener runs during the search, so the
    // lists hold still.
    const auto& kids = *container->childList();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        DisplayObject* c = it->get();
        if (!c) continue;
        // An interactive child that yields no target does not end the search: siblings below it
        // are still tried. A child that is not interactive can't be a target, so a hit on it goes
        // to this container if its mouse is enabled.
        if (c->interactive()) {
            if (DisplayObject* t = pointerTarget(*c, p)) return t;
        } else if (o.mouseEnabled && covers(*c, p)) {
            return &o;
        }
    }
    return o.mouseEnabled && o.hitTestContent(p) ? &o : nullptr;
}

void DisplayObject::setX(double v) {
    // Only the translation is written, so a skew given through setMatrix survives a move. Changing
    // scale or rotation goes through updateMatrix, which rebuilds the matrix from the five fields
    // and loses the skew.
    x_ = v;
    matrix_.tx = v;
}
void DisplayObject::setY(double v) {
    y_ = v;
    matrix_.ty = v;
}
void DisplayObject::setScaleX(double v) {
    scaleX_ = v;
    updateMatrix();
}
void DisplayObject::setScaleY(double v) {
    scaleY_ = v;
    updateMatrix();
}
void DisplayObject::setRotation(double degrees) {
    // Kept within -180..180 as the display kit reports it.
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, and -190 becomes 170. Both 180 and -180 stay as they are.
    if (r > 180) r -= 360;
    else if (r < -180) r += 360;
    rotation_ = r;
    updateMatrix();
}

void DisplayObject::updateMatrix() {
    matrix_.createBox(scaleX_, scaleY_, rotation_ * kDegToRad, x_, y_);
}

void DisplayObject::setMatrix(const Matrix& m) {
    matrix_ = m;
    x_ = m.tx;
    y_ = m.ty;
    // The scales are the lengths of the transformed axes, so they come out positive and any
    // mirroring must be recovered from the determinant.
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    // A mirror is always booked on the y axis. A horizontal flip (a = -1, d = 1) has determinant
    // -1 and reads back as scaleX 1, scaleY -1, rotation 180, which describes the same matrix.
    if (m.a * m.d - m.b * m.c < 0) scaleY_ = -scaleY_;
    rotation_ = (scaleX_ != 0) ? std::atan2(m.b, m.a) / kDegToRad : 0;
}

void DisplayObject::setFilters(std::vector<rt::Ref<BitmapFilter>> filters) {
    filters_ = std::move(filters);
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

EventDispatcher* DisplayObject::bubbleParent() const { return parent_; }

Matrix DisplayObject::renderMatrix() const {
    if (!scrollRect_) return matrix_;
    // The scroll offset applies before the object's own matrix: with a scroll rect at (10, 20),
    // content point (10, 20) lands where (0, 0) would without one.
    Matrix m(1, 0, 0, 1, -scrollRect_->x, -scrollRect_->y);
    m.concat(matrix_);
    return m;
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = renderMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m.concat(p->renderMatrix());
    return m;
}

Point DisplayObject::localToGlobal(const Point& p) const { return concatenatedMatrix().transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
    return concatenatedMatrix().inverted().transformPoint(p);
}

Point DisplayObject::mouseLocal() const {
    if (!stage_) return {0, 0};
    return globalToLocal({stage_->stageMouseX(), stage_->stageMouseY()});
}

double DisplayObject::mouseX() const { return mouseLocal().x; }
double DisplayObject::mouseY() const { return mouseLocal().y; }

// Unites the object's own content with its children's bounds, visible or not. Returns false,
// leaving out untouched, when there is nothing to measure or the scroll rect cuts everything away.
bool DisplayObject::boundsIn(const Matrix& toTarget, Rectangle& out) const {
    // toTarget maps this object's content space (after its scroll offset)
    // to the target space.
    bool any = false;
    Rectangle acc;
    Rectangle content;
    if (localContentBounds(content)) {
        acc = toTarget.transformRect(content);
        any = true;
    }
    if (auto* kids = childList()) {
        for (auto& child : *kids) {
            if (!child) continue;
            // The child's matrix leads into this object's content space, and toTarget goes on from
            // there, so it must be concatenated second.
            Matrix m = child->renderMatrix();
            m.concat(toTarget);
            Rectangle r;
            if (child->boundsIn(m, r)) {
                // An empty rectangle gives way to the other (acc starts empty).
                acc = acc.unite(r);
                any = true;
            }
        }
    }
    if (scrollRect_) {
        // The scroll rect is in content space.
        Rectangle clip = toTarget.transformRect(*scrollRect_);
        if (!any) return false;
        acc = acc.intersection(clip);
        if (acc.isEmpty()) return false;
    }
    if (any) out = acc;
    return any;
}

// A null target measures in stage coordinates. An object without bounds gives a rectangle of no
// size at the place of its origin.
Rectangle DisplayObject::getBounds(const DisplayObject* target) const {
    Matrix toWorld = concatenatedMatrix();
    if (target) {
        Matrix inv = target->concatenatedMatrix().inverted();
        toWorld.concat(inv);
    }
    Rectangle r;
    if (!boundsIn(toWorld, r)) {
        Point o = toWorld.transformPoint({0, 0});
        return Rectangle(o.x, o.y, 0, 0);
    }
    return r;
}

// Measured in the parent's space, so scale and rotation count: unscaled content of 100 x 20 turned
// by 90 degrees is about 20 wide.
double DisplayObject::width() const {
    Rectangle r;
    if (!boundsIn(renderMatrix(), r)) return 0;
    return r.width;
}

double DisplayObject::height() const {
    Rectangle r;
    if (!boundsIn(renderMatrix(), r)) return 0;
    return r.height;
}

void DisplayObject::setWidth(double w) {
    Rectangle r;
    // The identity matrix measures the content unscaled, so the result does not depend on the
    // present scale: content 50 wide set to 100 gets scaleX 2. Zero width would divide by zero, so
    // the call then changes nothing.
    if (!boundsIn(Matrix(1, 0, 0, 1, 0, 0), r) || r.width == 0) return;
    setScaleX(w / r.width);
}

void DisplayObject::setHeight(double h) {
    Rectangle r;
    if (!boundsIn(Matrix(1, 0, 0, 1, 0, 0), r) || r.height == 0) return;
    setScaleY(h / r.height);
}

void DisplayObject::setStageRecursive(Stage* stage) {
    if (stage_ == stage) return;
    Stage* old = stage_;
    // A listener may drop the last reference to this object while it is still in use here. At a
    // count of 0 none is taken, since releasing it would bring the count back to 0.
    rt::Ref<DisplayObject> keep(refCount() > 0 ? this : nullptr);
    // Sent before stage_ changes, so listeners can still reach the stage being left. Going
    // straight from one stage to another sends both events.
    if (old) {
        Event e(Event::REMOVED_FROM_STAGE);
        dispatchEvent(e);
    }
    stage_ = stage;
    // Parents hear of it before their children, on the way in and out.
    if (stage) {
        Event e(Event::ADDED_TO_STAGE);
        dispatchEvent(e);
    }
    if (auto* kids = childList()) {
        // Children may be removed by listeners: walk a snapshot.
        std::vector<rt::Ref<DisplayObject>> snapshot(*kids);
        // A child moved elsewhere by a listener, or already updated, is skipped. stage_ is passed
        // on rather than the argument because a listener may have changed it meanwhile.
        for (auto& c : snapshot)
            if (c && c->parent_ == this && c->stage_ != stage_) c->setStageRecursive(stage_);
    }
}

// --- DisplayObjectContainer ---

DisplayObjectContainer::DisplayObjectContainer() = default;

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children may outlive the container through other references and must not keep a pointer to
    // it. No events are sent.
    for (auto& c : children_) {
        if (c && c->parent_ == this) {
            c->parent_ = nullptr;
            c->stage_ = nullptr;
        }
    }
}

DisplayObject* DisplayObjectContainer::addChild(const rt::Ref<DisplayObject>& child) {
    int index = numChildren();
    // Adding a present child again moves it to the top. Among three children its last slot is 2,
    // while a new child goes in at 3.
    if (child && child->parent_ == this) index = numChildren() - 1;
    return addChildAt(child, index);
}

DisplayObject* DisplayObjectContainer::addChildAt(const rt::Ref<DisplayObject>& child, int index) {
    if (!child) throw rt::Error("Parameter child must be non-null.");
    if (child.get() == this) throw rt::Error("Error #2024: An object cannot be added as a child of itself.");
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get())) {
        // Without this check the parent chain would form a loop, and walks such as root() would
        // never end.
        if (asContainer->contains(this))
            throw rt::Error("Error #2150: An object cannot be added as a child to one of it's children (or children's children, etc.).");
    }
    rt::Ref<DisplayObject> keep = child;
    if (child->parent_ == this) {
        if (index < 0 || index >= numChildren()) throw rt::Error("Error #2006: The supplied index is out of bounds.");
        setChildIndex(child.get(), index);
        return child.get();
    }
    // Checked before the child leaves its old parent, so a bad index throws with both lists
    // unchanged.
    if (index < 0 || index > numChildren()) throw rt::Error("Error #2006: The supplied index is out of bounds.");
    if (child->parent_) child->parent_->removeChild(child.get());
    children_.insert(children_.begin() + index, child);
    // Set before the event is sent, because bubbling follows parent_ through bubbleParent().
    child->parent_ = this;
    Event added(Event::ADDED, true);
    child->dispatchEvent(added);
    // An ADDED listener may have taken the child out again, in which case it must not be given
    // this stage.
    if (stage() && child->parent_ == this) child->setStageRecursive(stage());
    return child.get();
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    int i = getChildIndex(child);
    if (i < 0) return nullptr;
    return removeChildAt(i);
}

rt::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    rt::Ref<DisplayObject> child = children_[index];
    Event removed(Event::REMOVED, true);
    // Both events go out while parent_ is still set, so REMOVED can bubble to the old ancestors.
    child->dispatchEvent(removed);
    if (child->stage_) child->setStageRecursive(nullptr);
    // Listeners may have moved it already.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        children_.erase(it);
        child->parent_ = nullptr;
    }
    return child;
}

void DisplayObjectContainer::removeChildren(int beginIndex, int endIndex) {
    endIndex = std::min(endIndex, numChildren() - 1);
    // Going backwards keeps the indices still to be visited valid: with four children, range 1 to
    // 9 is cut to 3 and removes 3, 2, 1. The inner check covers listeners that shorten the list
    // themselves.
    for (int i = endIndex; i >= beginIndex && i >= 0; --i) {
        if (i < numChildren()) removeChildAt(i);
    }
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[index].get();
}

// Looks at direct children only; with duplicate names the lowest one wins.
DisplayObject* DisplayObjectContainer::getChildByName(const std::string& n) const {
    for (auto& c : children_)
        if (c->name == n) return c.get();
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    int cur = getChildIndex(child);
    if (cur < 0) throw rt::Error("Error #2025: The supplied DisplayObject must be a child of the caller.");
    if (index < 0 || index >= numChildren()) throw rt::Error("Error #2006: The supplied index is out of bounds.");
    if (cur == index) return;
    rt::Ref<DisplayObject> keep = children_[cur];
    children_.erase(children_.begin() + cur);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C leaves B,
    // C and then gives B, C, A. No events are sent.
    children_.insert(children_.begin() + index, keep);
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw rt::Error("Error #2025: The supplied DisplayObject must be a child of the caller.");
    std::swap(children_[ia], children_[ib]);
}

// An object contains itself, and null is contained nowhere.
bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent()) {
        if (o == this) return true;
    }
    return false;
}

} // namespace platform
