/*
 * Moves the selected objects by the distance the cursor travelled since the last update. A press
 * first marks the drag, later updates with the button held shift the objects, and the release ends
 * it.
 */
#include "pixie/system/debug/interaction/tools/Mover.h"

#include "pixie/PxObject.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/GraphicMoverTool.h"
#include "pixie/system/debug/interaction/tools/Pointer.h"

Mover::~Mover() = default;

Tool* Mover::init(Interaction* brain) {
    Tool::init(brain);
    _lastCursorPosition = rt::make<PxBasePoint>();
    _name = "Mover";
    _shortcut = "Shift";
    setButton<GraphicMoverTool>();
    setCursor(rt::make<GraphicMoverTool>());
    return this;
}

void Mover::update() {
    if (!_brain) return;
    if (!isActive() && !_brain->keyPressed(Interaction::KEY_SHIFT)) return;
    if (_brain->pointerPressed) {
        if (_dragging) doDragging();
        else startDragging();
    } else if (_brain->pointerJustReleased) {
        _dragging = false;
    }
    // Stored after the move, so the next update measures from here. The first update of a press
    // moves nothing, which keeps an old position from causing a jump.
    _lastCursorPosition->setBoth(_brain->pixiePointer->x(), _brain->pixiePointer->y());
}

void Mover::startDragging() {
    if (_dragging) return;
    _dragging = true;
    // When borrowed through shift, the same press may have begun the pointer's rectangle;
    // cancelling it keeps the selection being dragged from changing on release.
    if (!isActive())
        if (auto* pointer = dynamic_cast<Pointer*>(_brain->activeTool.get())) pointer->cancelSelection();
}

void Mover::doDragging() {
    const double dx = _brain->pixiePointer->x() - _lastCursorPosition->x();
    const double dy = _brain->pixiePointer->y() - _lastCursorPosition->y();
    const PxTypedGroup<PxBasic>& selection = *_brain->selectedItems;
    if (!selection.members) return;
    const std::vector<rt::Ref<PxBasic>> list = selection.members->items;
    // Members that are not a PxObject are skipped. With the cursor going from 100 to 104, an
    // object at x 30 lands at 34.
    for (const rt::Ref<PxBasic>& item : list)
        if (auto* object = dynamic_cast<PxObject*>(item.get())) {
            object->set_x(object->x + dx);
            object->set_y(object->y + dy);
        }
}

PX_REGISTER(Mover, "pixie.system.debug.interaction.tools.Mover") {
    r.method("stopDragging", &Mover::stopDragging);
}
