/*
 * Selects objects by a click or a dragged rectangle. A press stores the start point, updates
 * stretch the area to the cursor, and the release asks the Interaction for the items inside and
 * passes them to the selection. A cancelled drag finds nothing and leaves the selection as it was.
 */
#include "pixie/system/debug/interaction/tools/Pointer.h"

#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"
#include "platform/display/Graphics.h"

Pointer::Pointer()
    : _selectionStartPoint(rt::make<PxBasePoint>()), _selectionEndPoint(rt::make<PxBasePoint>()),
      _selectionArea(rt::make<PxRect>()) {}

Pointer::~Pointer() = default;

Tool* Pointer::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Pointer";
    setButton<GraphicCursorCross>();
    setCursor(rt::make<GraphicCursorCross>());
    return this;
}

void Pointer::update() {
    if (!_brain || !isActive()) return;
    // Start and release are both tested in one update, so a press and release that arrive together
    // still work as a click.
    if (_brain->pointerJustPressed && !_selectionHappening) startSelection();
    if (_selectionHappening) {
        _selectionEndPoint->setBoth(_brain->pixiePointer->x(), _brain->pixiePointer->y());
        calculateSelectionArea();
    }
    if (_brain->pointerJustReleased) {
        if (_selectionHappening) stopSelection(true);
        if (!_itemsInSelectionArea.empty()) {
            handleItemAddition(_itemsInSelectionArea);
        } else if (!_brain->keyPressed(Interaction::KEY_CONTROL) && !_selectionCancelled) {
            _brain->clearSelection();
        }
    }
}

void Pointer::startSelection() {
    _selectionHappening = true;
    _selectionCancelled = false;
    _selectionStartPoint->setBoth(_brain->pixiePointer->x(), _brain->pixiePointer->y());
    // Drops the previous result, so a cancelled rectangle cannot hand old items to the release.
    _itemsInSelectionArea.clear();
}

// Makes the size non-negative whichever way the drag went. From (50, 40) to (20, 60) the width is
// -30, so it becomes 30 and x moves to 20; the height is 20 and y stays 40.
void Pointer::calculateSelectionArea() {
    PxRect& area = *_selectionArea;
    area.x = _selectionStartPoint->x();
    area.y = _selectionStartPoint->y();
    area.width = _selectionEndPoint->x() - area.x;
    area.height = _selectionEndPoint->y() - area.y;
    if (area.width < 0) {
        area.width = -area.width;
        area.x -= area.width;
    }
    if (area.height < 0) {
        area.height = -area.height;
        area.y -= area.height;
    }
}

void Pointer::stopSelection(bool findItems) {
    if (!_selectionHappening) return;
    _selectionEndPoint->setBoth(_brain->pixiePointer->x(), _brain->pixiePointer->y());
    calculateSelectionArea();
    // The search has to run before the area is zeroed below.
    if (findItems) _brain->findItemsWithinState(_itemsInSelectionArea, PxG::get_state(), *_selectionArea);
    _selectionHappening = false;
    _selectionArea->x = _selectionArea->y = _selectionArea->width = _selectionArea->height = 0;
}

void Pointer::cancelSelection() {
    if (!_selectionHappening) return;
    // Set before stopping and kept until the next startSelection, so the release that follows can
    // still see it.
    _selectionCancelled = true;
    stopSelection(false);
}

// Without control the items replace the selection; with it each one is toggled. If A and B are
// selected and the area holds B and C, control gives A and C, and no control gives B and C.
void Pointer::handleItemAddition(const std::vector<rt::Ref<PxBasic>>& items) {
    const bool adding = _brain->keyPressed(Interaction::KEY_CONTROL);
    if (items.empty()) return;
    if (!adding) _brain->clearSelection();
    PxTypedGroup<PxBasic>& selection = *_brain->selectedItems;
    for (const rt::Ref<PxBasic>& item : items) {
        if (adding && selection.members && selection.members->indexOf(item.get()) >= 0)
            selection.remove(item.get(), true);
        else
            selection.add(item.get());
    }
}

void Pointer::draw() {
    if (!_brain) return;
    // Fetched before the check for a running selection because the call also clears the surface,
    // which removes the last rectangle once the drag has ended.
    platform::Graphics* g = _brain->getDebugGraphics();
    if (!g || !_selectionHappening) return;
    PxCamera* camera = PxG::camera.get();
    // The area is in world coordinates, so the camera's scroll is subtracted: x 120 with a scroll
    // of 100 is drawn at 20. Without a camera or scroll the offset is 0.
    const double sx = camera && camera->scroll ? camera->scroll->x() : 0;
    const double sy = camera && camera->scroll ? camera->scroll->y() : 0;
    g->lineStyle(0.9, 0xBB0000);
    g->drawRect(_selectionArea->x - sx, _selectionArea->y - sy, _selectionArea->width, _selectionArea->height);
}

PX_REGISTER(Pointer, "pixie.system.debug.interaction.tools.Pointer") {
    r.method("cancelSelection", &Pointer::cancelSelection);
}
