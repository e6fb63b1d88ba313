/*
 * Runs the debugger's tool window: it collects mouse and key events, hands them to the tools once
 * per update, and swaps the mouse cursor for the active tool's own. Stage listeners only record
 * state, such as pressed keys, pointer position and click flags; update lets the tools read it,
 * then advances the turn and clears the one-turn flags. postDraw lets the tools draw and outlines
 * the selected items. Both do nothing unless the debugger and this window are visible.
 * setActiveTool is the one place where a tool is switched on or off, and it keeps buttons, cursor
 * and game mouse in step.
 */
#include "pixie/system/debug/interaction/Interaction.h"

#include "pixie/PxBasic.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxPointer.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/GraphicInteractive.h"
#include "pixie/system/debug/PxDebugger.h"
#include "pixie/system/debug/interaction/tools/Eraser.h"
#include "pixie/system/debug/interaction/tools/Mover.h"
#include "pixie/system/debug/interaction/tools/Pointer.h"
#include "pixie/system/debug/interaction/tools/Tool.h"
#include "pixie/system/debug/interaction/tools/Transform.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "pixie/util/PxSpriteUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Graphics.h"
#include "platform/display/Stage.h"

#include <cmath>

namespace {
using platform::KeyboardEvent;
using platform::MouseEvent;

} // namespace

Interaction::Interaction(const rt::Ref<platform::Sprite>& container)
    : Window("Tools", rt::make<GraphicInteractive>(0, 0), 40, 25, false, std::nullopt, false, true) {
    _pixiePointer = rt::make<PxPointer>();
    pixiePointer = rt::make<PxBasePoint>(0, 0);
    selectedItems = rt::make<PxTypedGroup<PxBasic>>();
    reposition(2, 100);

    _container = container;
    _customCursor = rt::make<platform::Sprite>();
    // Keeps this sprite from becoming the target of mouse events meant for what lies under the
    // pointer.
    _customCursor->mouseEnabled = false;
    if (_container) _container->addChild(_customCursor);

    // Comes after _customCursor is made, because registerCustomCursor drops icons while that
    // sprite is missing. The order here also sets the button places and the order of updating and
    // drawing.
    addTool(rt::make<Pointer>());
    addTool(rt::make<Mover>());
    addTool(rt::make<Eraser>());
    addTool(rt::make<Transform>());

    // The signals and event listeners below hold this weak reference, so they do not keep the
    // window alive and do nothing once it is gone.
    rt::Weak<Interaction> self(this);
    // Kept in a member because destroy needs the same function to remove it from the signal again.
    postDrawListener_ = rt::Callback<void()>([self] {
                            if (rt::Ref<Interaction> i = self.lock()) i->postDraw();
                        }).function();
    visibilityListener_ = rt::Callback<void()>([self] {
                              if (rt::Ref<Interaction> i = self.lock()) i->handleDebuggerVisibilityChanged();
                          }).function();
    if (PxG::signals) PxG::signals->postDraw->add(postDrawListener_);
    if (PxG::debugger) PxG::debugger->visibilityChanged->add(visibilityListener_);

    // Prefers the stage the container is on and falls back to the game's; with neither, no stage
    // events are heard.
    platform::Stage* on = _container && _container->stage() ? _container->stage() : PxG::get_stage();
    if (on) {
        stage_ = rt::Weak<platform::Stage>(on);
        // Wraps a member function as a listener. The static cast relies on the wrapper being used
        // for mouse event types alone.
        auto mouse = [self](void (Interaction::*method)(const MouseEvent&)) {
            return [self, method](platform::Event& e) {
                if (rt::Ref<Interaction> i = self.lock()) ((*i).*method)(static_cast<const MouseEvent&>(e));
            };
        };
        auto key = [self](platform::Event& e) {
            if (rt::Ref<Interaction> i = self.lock()) i->handleKeyEvent(static_cast<const KeyboardEvent&>(e));
        };
        stageListeners_[0] = on->addEventListener(MouseEvent::MOUSE_MOVE, mouse(&Interaction::updateMouse));
        stageListeners_[1] = on->addEventListener(MouseEvent::MOUSE_DOWN, mouse(&Interaction::handleMouseClick));
        stageListeners_[2] = on->addEventListener(MouseEvent::MOUSE_UP, mouse(&Interaction::handleMouseClick));
        stageListeners_[3] = on->addEventListener(KeyboardEvent::KEY_DOWN, key);
        stageListeners_[4] = on->addEventListener(KeyboardEvent::KEY_UP, key);
    }
    if (_container) {
        auto inDebugger = [self](platform::Event& e) {
            if (rt::Ref<Interaction> i = self.lock()) i->handleMouseInDebugger(static_cast<MouseEvent&>(e));
        };
        containerListeners_[0] = _container->addEventListener(MouseEvent::MOUSE_OVER, inDebugger);
        containerListeners_[1] = _container->addEventListener(MouseEvent::MOUSE_OUT, inDebugger);
    }
}

// Covers a window dropped without destroy. Each id is set to 0 once removed, so after destroy
// there is nothing left to remove here.
Interaction::~Interaction() {
    if (rt::Ref<platform::Stage> on = stage_.lock())
        for (platform::ListenerId& id : stageListeners_)
            if (id) on->removeEventListener(id), id = 0;
    if (_container)
        for (platform::ListenerId& id : containerListeners_)
            if (id) _container->removeEventListener(id), id = 0;
}

void Interaction::destroy() {
    if (PxG::signals && postDrawListener_) PxG::signals->postDraw->remove(postDrawListener_);
    if (PxG::debugger && visibilityListener_) PxG::debugger->visibilityChanged->remove(visibilityListener_);
    if (rt::Ref<platform::Stage> on = stage_.lock())
        for (platform::ListenerId& id : stageListeners_)
            if (id) on->removeEventListener(id), id = 0;
    if (_container)
        for (platform::ListenerId& id : containerListeners_)
            if (id) _container->removeEventListener(id), id = 0;
    // Later calls test _customCursor for null, as restoreSystemCursor does, so it is cleared as
    // well as taken off its parent.
    if (_customCursor) {
        if (auto* parent = _customCursor->parent()) parent->removeChild(_customCursor.get());
        _customCursor->removeChildren();
        _customCursor = nullptr;
    }
    for (const rt::Ref<Tool>& tool : _tools) tool->destroy();
    _tools.clear();
    activeTool = nullptr;
    if (selectedItems) selectedItems->destroy();
    selectedItems = nullptr;
    pixiePointer = nullptr;
    _keysDown.clear();
    _keysUp.clear();
}

void Interaction::addTool(const rt::Ref<Tool>& tool) {
    // Runs before the button is looked at, so a button made in init gets its place too.
    tool->init(this);
    _tools.push_back(tool);
    if (!tool->button) return;
    // The new tool is already in _tools, so b is at least 1 and lines cannot be 0 in the division
    // below.
    const int b = countToolsWithUIButton();
    const int lines = static_cast<int>(std::ceil(b / 2.0));
    // Two buttons fit on a line, and slot comes out as 1 or 2. The third button has lines = 2 and
    // slot = 3 / 2 = 1, so it sits at x 10, y 40, and the window becomes 60 by 60.
    const int slot = b / lines;
    tool->button->setX(slot * 25 - 15);
    tool->button->setY(lines * 20);
    addChild(tool->button);
    resize(std::min(b, 2) * 25 + 10, lines * 25 + 10);
}

Tool* Interaction::getTool(const rt::ClassInfo& cls) const {
    // The first match in the order of adding wins; _tools keeps the ownership.
    for (const rt::Ref<Tool>& tool : _tools)
        if (tool->getClass().isSubclassOf(cls)) return tool.get();
    return nullptr;
}

int Interaction::countToolsWithUIButton() const {
    int count = 0;
    for (const rt::Ref<Tool>& tool : _tools)
        if (tool->button) ++count;
    return count;
}

// Choosing the tool that is already active switches it off. The old tool is deactivated before the
// new one is activated, and a button's toggled state is false for the tool in use and true for one
// that is not.
void Interaction::setActiveTool(Tool* tool) {
    rt::Ref<Tool> next(tool);
    // A tool without a button (the eraser, reached by name) has no button
    // to dim or light.
    if (rt::Ref<Tool> current = activeTool) {
        current->deactivate();
        if (current->button) current->button->set_toggled(true);
    }
    if (activeTool == next) next = nullptr;
    activeTool = next;
    if (next) {
        setSystemCursorVisibility(false);
        _customCursor->setVisible(true);
        if (next->button) next->button->set_toggled(false);
        next->activate();
        // Follows activate, so a cursor the tool picks there is shown at once.
        updateCustomCursors();
    } else {
        setSystemCursorVisibility(true);
        _customCursor->setVisible(false);
    }
    // isInUse reads activeTool, so this has to wait until the new tool is stored. The game's mouse
    // is disabled as long as a tool is in use.
    if (PxG::mouse) PxG::mouse->enabled = !isInUse();
}

bool Interaction::isActive() const { return PxG::debugger && PxG::debugger->visible && visible(); }

bool Interaction::isInUse() const { return isActive() && activeTool; }

bool Interaction::keyPressed(int keyCode) const {
    // Uses find and not the index operator, which would add an entry for each key asked about.
    auto it = _keysDown.find(keyCode);
    return it != _keysDown.end() && it->second;
}

bool Interaction::keyJustPressed(int keyCode) const {
    auto it = _keysUp.find(keyCode);
    // Works from releases. A key released in turn 7 gives false in the update that ends turn 7 and
    // true in turn 8, as 8 - 7 = 1. A key with no release on record counts as released in turn 0.
    return _turn - (it == _keysUp.end() ? 0 : it->second) == 1;
}

void Interaction::clearSelection() {
    if (selectedItems) selectedItems->clear();
}

void Interaction::findItemsWithinState(std::vector<rt::Ref<PxBasic>>& items, PxState* state, const PxRect& area) {
    if (!state) return;
    // The state is searched as a group itself, then its substates in turn, so items of a substate
    // come after those of its parent.
    findItemsWithinArea(items, state, area);
    if (state->subState) findItemsWithinState(items, state->subState.get(), area);
}

void Interaction::findItemsWithinArea(std::vector<rt::Ref<PxBasic>>& items, PxTypedGroupBase* members,
                                      const PxRect& area) {
    if (!members || !members->members) return;
    // A copy: nothing here should change the list, but a hitbox getter may.
    const std::vector<rt::Ref<PxBasic>> list = members->members->items;
    // Walks from the last member to the first, so later members come first in the result.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        PxBasic* member = it->get();
        // A hidden or non-existing group is skipped here together with everything in it.
        if (!member || !member->visible || !member->exists) continue;
        // Groups are searched and never reported themselves; members that are neither groups nor
        // sprites are passed over.
        if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(member)) {
            findItemsWithinArea(items, group, area);
            continue;
        }
        auto* sprite = dynamic_cast<PxSprite*>(member);
        if (!sprite) continue;
        // Strictly inside on every side: touching edges do not count.
        if (sprite->x < area.x + area.width && sprite->x + sprite->width > area.x &&
            sprite->y < area.y + area.height && sprite->y + sprite->height > area.y)
            items.push_back(*it);
    }
}

// Gives null when the game does not render by blitting, so callers have to check. The graphics
// object is cleared at each call, which wipes whatever was drawn on it before.
platform::Graphics* Interaction::getDebugGraphics() {
    if (!PxG::renderBlit) return nullptr;
    platform::Graphics& g = PxSpriteUtil::flashGfx();
    g.clear();
    return &g;
}

void Interaction::drawItemsSelection() {
    platform::Graphics* g = getDebugGraphics();
    if (!g || !selectedItems || !selectedItems->members) return;
    PxCamera* camera = PxG::camera.get();
    // Turns world positions into camera positions: with a scroll of 400, an object at x 500 is
    // outlined at 100. Without a camera the scroll counts as 0.
    const double sx = camera && camera->scroll ? camera->scroll->x() : 0;
    const double sy = camera && camera->scroll ? camera->scroll->y() : 0;
    const std::vector<rt::Ref<PxBasic>> list = selectedItems->members->items;
    for (const rt::Ref<PxBasic>& member : list) {
        auto* object = dynamic_cast<PxObject*>(member.get());
        if (!object || !object->scrollFactor || !object->isOnScreen(camera)) continue;
        g->lineStyle(0.9, 0xFF0000);
        g->drawRect(object->x - sx, object->y - sy, object->width, object->height);
    }
}

// Adds the icon as a hidden child under the given name; updateCustomCursors later finds it by that
// name, so it has to equal the tool's _name or cursorInUse.
void Interaction::registerCustomCursor(const std::string& name, const rt::Ref<platform::BitmapData>& icon) {
    if (!icon || !_customCursor) return;
    auto sprite = rt::make<platform::Sprite>();
    sprite->name = name;
    sprite->setVisible(false);
    sprite->addChild(rt::make<platform::Bitmap>(icon));
    _customCursor->addChild(sprite);
}

void Interaction::updateCustomCursors() {
    // Over the debugger's own display, or with a tool that has no cursor, the system cursor takes
    // over.
    if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
        setSystemCursorVisibility(true);
        return;
    }
    setToolsCursorVisibility(true);
    // cursorInUse, when set, goes before the tool's name, so one tool can switch between several
    // registered cursors.
    const std::string& name = activeTool->cursorInUse.empty() ? activeTool->_name : activeTool->cursorInUse;
    for (int i = 0; i < _customCursor->numChildren(); ++i) {
        platform::DisplayObject* child = _customCursor->getChildAt(i);
        child->setVisible(child->name == name);
    }
    if (PxG::mouse && PxG::mouse->visible) PxG::mouse->set_visible(false);
}

// The two cursors exclude each other here: showing one hides the other.
void Interaction::setSystemCursorVisibility(bool value) {
    if (PxG::mouse) PxG::mouse->set_useSystemCursor(value);
    if (_customCursor) _customCursor->setVisible(!value);
}

void Interaction::setToolsCursorVisibility(bool value) {
    if (PxG::mouse) PxG::mouse->set_useSystemCursor(false);
    if (!_customCursor) return;
    _customCursor->setVisible(value);
    // The children are hidden one by one too, so showing the parent again reveals nothing until
    // updateCustomCursors picks one. Unlike setSystemCursorVisibility, this leaves the system
    // cursor off in both cases.
    if (!value)
        for (int i = 0; i < _customCursor->numChildren(); ++i) _customCursor->getChildAt(i)->setVisible(false);
}

// Records the game's cursor settings when the debugger appears, for restoreSystemCursor to put
// back when the debugger or this window is hidden.
void Interaction::saveSystemCursorInfo() {
    if (!PxG::mouse) return;
    _wasMouseVisible = PxG::mouse->visible;
    _wasUsingSystemCursor = PxG::mouse->useSystemCursor;
}

void Interaction::restoreSystemCursor() {
    if (PxG::mouse) {
        PxG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
        PxG::mouse->set_visible(_wasMouseVisible);
    }
    if (_customCursor) _customCursor->setVisible(false);
}

void Interaction::updateMouse(const MouseEvent& event) {
    double ox = 0, oy = 0;
    if (activeTool && activeTool->cursor) {
        // Half the cursor's size, divided by the scale mode's scale: a cursor 20 wide at scale 2
        // gives 5. The same offset goes to the drawn cursor and to pixiePointer, which keeps the
        // two together.
        ox = activeTool->cursor->width() / PxCamera::scaleModeX() * 0.5;
        oy = activeTool->cursor->height() / PxCamera::scaleModeY() * 0.5;
    }
    if (_customCursor) {
        _customCursor->setX(event.stageX + ox);
        _customCursor->setY(event.stageY + oy);
    }
    // The pointer divides by the scale mode's scale and truncates.
    _pixiePointer->setGlobalScreenPositionUnsafe(event.stageX, event.stageY);
    if (pixiePointer) pixiePointer->setBoth(_pixiePointer->x + ox, _pixiePointer->y + oy);
}

void Interaction::handleMouseClick(const MouseEvent& event) {
    // A press on the debugger itself is not meant for the tools. A release is taken wherever it
    // happens, so a drag that ends over the debugger still ends.
    if (event.type == MouseEvent::MOUSE_DOWN &&
        belongsToDebugger(dynamic_cast<const platform::DisplayObject*>(event.target)))
        return;
    pointerJustPressed = event.type == MouseEvent::MOUSE_DOWN;
    pointerJustReleased = event.type == MouseEvent::MOUSE_UP;
    if (pointerJustPressed) pointerPressed = true;
    if (pointerJustReleased) pointerPressed = false;
}

// Records keys even while the window is inactive, so a key let go in that time does not stay down.
// Releases store the turn, which keyJustPressed compares.
void Interaction::handleKeyEvent(const KeyboardEvent& event) {
    if (event.type == KeyboardEvent::KEY_DOWN) {
        _keysDown[event.keyCode] = true;
    } else if (event.type == KeyboardEvent::KEY_UP) {
        _keysDown[event.keyCode] = false;
        _keysUp[event.keyCode] = _turn;
    }
}

void Interaction::handleMouseInDebugger(MouseEvent& event) {
    if (!isActive()) return;
    // updateCustomCursors reads this flag to show the system cursor while the pointer is over the
    // container.
    if (event.type == MouseEvent::MOUSE_OVER) _debuggerInteraction = true;
    else if (event.type == MouseEvent::MOUSE_OUT) _debuggerInteraction = false;
    event.stopPropagation();
}

void Interaction::handleDebuggerVisibilityChanged() {
    if (PxG::debugger && PxG::debugger->visible) saveSystemCursorInfo();
    else restoreSystemCursor();
}

void Interaction::update() {
    if (!isActive()) return;
    updateCustomCursors();
    // A copy: a tool may drop itself or another.
    const std::vector<rt::Ref<Tool>> tools = _tools;
    // The tools run before the turn advances and the flags are cleared, so each of them sees the
    // clicks that came in since the last update.
    for (const rt::Ref<Tool>& tool : tools) tool->update();
    ++_turn;
    pointerJustPressed = false;
    pointerJustReleased = false;
}

void Interaction::postDraw() {
    if (!isActive()) return;
    // Copied for the same reason as in update: the list may change while the tools draw.
    const std::vector<rt::Ref<Tool>> tools = _tools;
    for (const rt::Ref<Tool>& tool : tools) tool->draw();
    if (shouldDrawItemsSelection) drawItemsSelection();
}

void Interaction::toggleVisible() {
    Window::toggleVisible();
    if (!visible()) {
        // Comes before restoreSystemCursor, because switching the tool off turns the system cursor
        // on, and the saved settings have to be applied last.
        setActiveTool(nullptr);
        restoreSystemCursor();
    }
}

bool Interaction::belongsToDebugger(const platform::DisplayObject* object) {
    // Climbs from the clicked object through its parents, so a hit on a nested button counts as
    // well. A null object, as when the event's target is no display object, gives false.
    for (const platform::DisplayObject* o = object; o; o = o->parent())
        if (dynamic_cast<const PxDebugger*>(o)) return true;
    return false;
}

PX_REGISTER(Interaction, "pixie.system.debug.interaction.Interaction") {
    r.field("pointerJustPressed", &Interaction::pointerJustPressed);
    r.field("pointerJustReleased", &Interaction::pointerJustReleased);
    r.field("pointerPressed", &Interaction::pointerPressed);
    r.field("shouldDrawItemsSelection", &Interaction::shouldDrawItemsSelection);
    r.field("_turn", &Interaction::_turn);
    r.method("isActive", &Interaction::isActive);
    r.method("isInUse", &Interaction::isInUse);
    r.method("keyPressed", &Interaction::keyPressed);
    r.method("keyJustPressed", &Interaction::keyJustPressed);
    r.method("clearSelection", &Interaction::clearSelection);
    r.method("countToolsWithUIButton", &Interaction::countToolsWithUIButton);
}
