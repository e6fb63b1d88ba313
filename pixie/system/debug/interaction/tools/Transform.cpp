/*
 * Lets the mouse turn and resize the target sprite through four corner markers. While the tool is
 * active and has a target, each update works out the pointer, the target's area and the markers in
 * that order, then looks for a press on a marker, and last applies the running action. The start
 * values of an action are frozen at the press, and scaling is worked out from them anew each time.
 * draw only reads the marker positions that update left behind.
 */
#include "pixie/system/debug/interaction/tools/Transform.h"

#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxAngle.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/TooltipOverlay.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorDefault.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorRotate.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleX.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleXY.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformCursorScaleY.h"
#include "pixie/system/debug/interaction/tools/GraphicTransformTool.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "platform/display/Graphics.h"
#include "platform/text/TextField.h"
#include "runtime/Num.h"

#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr uint32_t kMagenta = 0xFFFF00FF;

// Without a camera or its scroll point the offset is 0, so world and screen coordinates are then
// the same.
double scrollX() {
    PxCamera* camera = PxG::camera.get();
    return camera && camera->scroll ? camera->scroll->x() : 0;
}
double scrollY() {
    PxCamera* camera = PxG::camera.get();
    return camera && camera->scroll ? camera->scroll->y() : 0;
}
} // namespace

Transform::Transform()
    : _actionTargetStartScale(rt::make<PxBasePoint>()), _actionStartPoint(rt::make<PxBasePoint>()),
      _actionScaleDirection(rt::make<PxBasePoint>()), _targetArea(rt::make<PxRect>()),
      _mouseCursor(rt::make<PxBasePoint>()) {}

// Has work to do only if destroy has not already removed the listener and cleared the field.
Transform::~Transform() {
    if (stateSwitchListener_ && PxG::signals) PxG::signals->preStateSwitch->remove(stateSwitchListener_);
}

Tool* Transform::init(Interaction* brain) {
    Tool::init(brain);
    // Set before the button and the cursor, which both take the tool's name as it is at that
    // moment.
    _name = "Transform";
    setButton<GraphicTransformTool>();
    setCursor(rt::make<GraphicTransformCursorDefault>());
    brain->registerCustomCursor(CURSOR_ROTATE, rt::make<GraphicTransformCursorRotate>());
    brain->registerCustomCursor(CURSOR_SCALE_X, rt::make<GraphicTransformCursorScaleX>());
    brain->registerCustomCursor(CURSOR_SCALE_Y, rt::make<GraphicTransformCursorScaleY>());
    brain->registerCustomCursor(CURSOR_SCALE_XY, rt::make<GraphicTransformCursorScaleXY>());
    _tooltip = Tooltip::add(nullptr, "");
    if (_tooltip->textField) _tooltip->textField->setWordWrap(false);
    for (int i = 0; i < 4; ++i) _markers.push_back(rt::make<PxBasePoint>(0, 0));
    // Comes after the tooltip is made, because it also hides it until an action has something to
    // show.
    stopAction();
    // The function holds the tool weakly, so listening to the signal does not keep the tool alive.
    // It is stored in a field so that destroy and the destructor can hand the same object to
    // remove.
    stateSwitchListener_ = rt::Callback<void()>([self = rt::Weak<Transform>(this)] {
                               if (rt::Ref<Transform> t = self.lock()) t->_target = nullptr;
                           }).function();
    if (PxG::signals) PxG::signals->preStateSwitch->add(stateSwitchListener_);
    return this;
}

void Transform::destroy() {
    if (stateSwitchListener_ && PxG::signals) PxG::signals->preStateSwitch->remove(stateSwitchListener_);
    stateSwitchListener_ = nullptr;
    _target = nullptr;
}

// An index outside 0 to 3 gives an empty name, which the marker handling takes as no special
// cursor.
std::string Transform::getCursorNameByMarker(int marker) {
    switch (marker) {
    case MARKER_ROTATE: return CURSOR_ROTATE;
    case MARKER_SCALE_X: return CURSOR_SCALE_X;
    case MARKER_SCALE_XY: return CURSOR_SCALE_XY;
    case MARKER_SCALE_Y: return CURSOR_SCALE_Y;
    default: return {};
    }
}

// Needs init first, as _brain is used unchecked. The old target is dropped before the search, so
// an empty selection leaves the tool without one, and update and draw then do nothing.
void Transform::activate() {
    _target = nullptr;
    const PxTypedGroup<PxBasic>* selection = _brain->selectedItems.get();
    if (selection && selection->members && selection->length > 0) {
        const std::vector<rt::Ref<PxBasic>> list = selection->members->items;
        for (const rt::Ref<PxBasic>& member : list) {
            auto* object = dynamic_cast<PxObject*>(member.get());
            if (!object || !object->scrollFactor || !object->isOnScreen()) continue;
            _target = rt::Ref<PxSprite>(dynamic_cast<PxSprite*>(object));
            break;
        }
    }
    // The tool draws an outline of its own, so the window's drawing of the selection is off until
    // deactivate turns it on again.
    _brain->shouldDrawItemsSelection = false;
}

void Transform::deactivate() { _brain->shouldDrawItemsSelection = true; }

void Transform::update() {
    if (!_brain || !isActive() || !_target) return;
    _mouseCursor->setBoth(_brain->pixiePointer->x() - scrollX(), _brain->pixiePointer->y() - scrollY());
    updateTargetArea();
    updateMarkersPosition();
    handleInteractionsWithMarkersUI();
    if (_actionHappening) {
        // Runs in the frame of the press too, and once more in the frame of the release, so the
        // last movement still counts before the action ends.
        updateAction();
        if (_brain->pointerJustReleased) stopAction();
    }
}

void Transform::updateTargetArea() {
    PxRect& area = *_targetArea;
    if (_target) {
        area.x = _target->x - scrollX();
        area.y = _target->y - scrollY();
        area.width = _target->width;
        area.height = _target->height;
    } else {
        area.x = area.y = area.width = area.height = 0;
    }
}

// Goes clockwise from the top-left corner, and the index of each marker has to match the MARKER_
// constants. An area at (80, 40) of 32 by 16 gives (75, 35), (117, 35), (117, 61) and (75, 61).
void Transform::updateMarkersPosition() {
    const double x = _targetArea->x, y = _targetArea->y, w = _targetArea->width, h = _targetArea->height;
    const double p = OUTLINE_PADDING;
    _markers[0]->setBoth(x - p, y - p);
    _markers[1]->setBoth(x - p + w + 2 * p, y - p);
    _markers[2]->setBoth(x - p + w + 2 * p, y - p + h + 2 * p);
    _markers[3]->setBoth(x - p, y - p + h + 2 * p);
    if (_target && _target->angle != 0) updateMarkersRotation(w + 2 * p, h + 2 * p);
}

// Turns the markers about the centre of the outline. The centre is taken before the loop, since
// marker 0, from which it is derived, is itself moved there. For an outline of 42 by 26 at (75,
// 35) the centre is (96, 48), and at 90 degrees marker 0 goes from (75, 35) to about (109, 27).
void Transform::updateMarkersRotation(double width, double height) {
    const double cx = _markers[0]->x() + width / 2;
    const double cy = _markers[0]->y() + height / 2;
    const double r = _target->angle * kPi / 180;
    const double c = PxMath::fastCos(r), s = PxMath::fastSin(r);
    for (const rt::Ref<PxBasePoint>& marker : _markers) {
        const double dx = marker->x() - cx, dy = marker->y() - cy;
        marker->setBoth(cx + dx * c - dy * s, cy + dx * s + dy * c);
    }
}

void Transform::handleInteractionsWithMarkersUI() {
    // During an action neither the marker nor the cursor changes, even when the pointer leaves the
    // marker.
    if (_actionHappening) return;
    std::string cursorName;
    for (int i = 0; i < static_cast<int>(_markers.size()); ++i) {
        const PxBasePoint& m = *_markers[i];
        const double distance = std::hypot(m.x() - _mouseCursor->x(), m.y() - _mouseCursor->y());
        // The limit itself counts: an offset of (3, 4) is a distance of 5 and hits, while (4, 4)
        // is about 5.7 and misses.
        if (distance <= MARKER_INTERACTION_DISTANCE) {
            cursorName = getCursorNameByMarker(i);
            if (_brain->pointerJustPressed) {
                startAction(i);
                break;
            }
        }
    }
    // Reached in each update without a running action, so the tool's own cursor comes back once
    // the pointer leaves a marker.
    if (cursorName.empty()) useDefaultCursor();
    else setCursorInUse(cursorName);
}

void Transform::startAction(int marker) {
    if (_actionHappening) return;
    _actionHappening = true;
    _actionMarker = marker;
    _actionStartPoint->setBoth(_brain->pixiePointer->x() - scrollX(), _brain->pixiePointer->y() - scrollY());
    _actionTargetStartAngle = PxAngle::angleBetweenPoint(_target.get(), _markers[0], true);
    // The numbers are copied, not the point, as the target's scale changes during the action while
    // the start has to stay fixed.
    _actionTargetStartScale->setBoth(_target->scale.x(), _target->scale.y());
}

void Transform::stopAction() {
    _actionHappening = false;
    _actionMarker = -1;
    if (_tooltip) _tooltip->setVisible(false);
}

void Transform::updateAction() {
    if (_actionMarker < 0) return;
    if (_actionMarker == MARKER_ROTATE) updateRotateAction();
    else updateScaleAction();
}

void Transform::updateRotateAction() {
    const double angle =
        PxAngle::angleBetweenPoint(_target.get(), _brain->pixiePointer, true) - _actionTargetStartAngle;
    _target->set_angle(angle);
    // The angle is in degrees and converted for the second line: 90 shows as 1.571 radians at a
    // precision of 3.
    showTooltip("deg: " + formatFloat(angle) + "\nrad: " + formatFloat(angle * kPi / 180));
}

void Transform::updateScaleActionDirection() {
    _actionScaleDirection->setBoth(_mouseCursor->x() - _actionStartPoint->x() >= 0 ? 1 : -1,
                                   _mouseCursor->y() - _actionStartPoint->y() >= 0 ? 1 : -1);
}

// Adds the distance dragged since the press, divided by RESIZE_STEP, to the scale at the press.
// With a start scale of 1, a drag from x 100 to 125 gives 25 / 10 + 1 = 3.5, and one to 80 gives
// -20 / 10 + 1 = -1. As nothing builds up from frame to frame, going back to the start point
// restores the scale.
void Transform::updateScaleAction() {
    updateScaleActionDirection();
    if (_actionMarker == MARKER_SCALE_X || _actionMarker == MARKER_SCALE_XY)
        _target->scale.set_x(std::abs(_mouseCursor->x() - _actionStartPoint->x()) * _actionScaleDirection->x() /
                                 RESIZE_STEP +
                             _actionTargetStartScale->x());
    if (_actionMarker == MARKER_SCALE_XY || _actionMarker == MARKER_SCALE_Y)
        _target->scale.set_y(std::abs(_mouseCursor->y() - _actionStartPoint->y()) * _actionScaleDirection->y() /
                                 RESIZE_STEP +
                             _actionTargetStartScale->y());
    // Follows the new scale and comes before the tooltip, which reads the target's width and
    // height.
    _target->updateHitbox();
    // The origin is the middle of the unscaled frame: a frame of 32 by 16 gives (16, 8) at
    // whatever scale.
    _target->origin.set(_target->frameWidth * 0.5, _target->frameHeight * 0.5);
    showTooltip("w: " + formatFloat(_target->width) + "\nh: " + formatFloat(_target->height));
}

std::string Transform::formatFloat(double value) {
    // Without a debugger three decimals are kept, so 1.23456 becomes 1.235.
    const int precision = PxG::debugger ? PxG::debugger->precision : 3;
    return rt::numberToString(PxMath::roundDecimal(value, precision));
}

void Transform::showTooltip(const std::string& message) {
    if (!_tooltip || !_target) return;
    if (!_tooltip->visible()) _tooltip->setVisible(true);
    _tooltip->reposition(_target->x - scrollX(), _target->y - scrollY());
    _tooltip->setText(message);
}

void Transform::draw() {
    if (!_brain) return;
    platform::Graphics* g = _brain->getDebugGraphics();
    if (!g || !_target || !isActive()) return;
    drawTargetAreaOutline(*g);
    drawMarkers(*g);
}

void Transform::drawTargetAreaOutline(platform::Graphics& g) {
    g.lineStyle(0.9, kMagenta, 1, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE,
                platform::JointStyle::ROUND, 3);
    g.moveTo(_markers[0]->x(), _markers[0]->y());
    // The first line has no length, as the pen is already at marker 0; the closing 0 joins the
    // last corner to the first.
    for (int i : {0, 1, 2, 3, 0}) g.lineTo(_markers[i]->x(), _markers[i]->y());
}

void Transform::drawMarkers(platform::Graphics& g) {
    g.lineStyle(0.9, kMagenta, 1, false, platform::LineScaleMode::NORMAL, platform::CapsStyle::SQUARE,
                platform::JointStyle::ROUND, 3);
    g.beginFill(kMagenta);
    g.drawCircle(_markers[0]->x(), _markers[0]->y(), 2.7);
    // Squares are centred on their markers. Dividing by 2.0 keeps the half of 3 at 1.5, where
    // whole numbers would give 1 and shift them: a marker at (117, 35) gives a corner at (115.5,
    // 33.5).
    for (int i = 1; i < 4; ++i)
        g.drawRect(_markers[i]->x() - MARKER_SIZE / 2.0, _markers[i]->y() - MARKER_SIZE / 2.0, MARKER_SIZE,
                   MARKER_SIZE);
    // Ends the fill so that it does not carry over to shapes drawn later on the same graphics.
    g.endFill();
}

PX_REGISTER(Transform, "pixie.system.debug.interaction.tools.Transform") {
    r.method("stopAction", &Transform::stopAction);
}
