#pragma once
// The debugger's "Tools" window: a row of tool buttons (pointer, mover,
// transform; the eraser has none and acts on the delete key) that pick,
// move, delete and transform the current state's objects with the mouse
// while the debugger is shown. It reads the mouse and keys from the stage's
// events itself, apart from the engine's input managers, so it sees them
// even while the engine mouse is turned off for the game; it keeps the
// selection and swaps the system cursor for the active tool's.
//
// Events are recorded whether or not the debugger is shown; update and
// postDraw run the tools only while it is (isActive).
#include "pixie/PxBasic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxPointer.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/debug/Window.h"
#include "pixie/system/debug/interaction/tools/Tool.h"
#include "runtime/Callback.h"

#include <unordered_map>
#include <vector>

class PxRect;
class PxState;
namespace platform {
class DisplayObject;
class Graphics;
class KeyboardEvent;
class MouseEvent;
class Stage;
} // namespace platform

class Interaction : public Window {
    PX_CLASS(Interaction, Window)
public:
    static constexpr int KEY_SHIFT = 16;
    static constexpr int KEY_CONTROL = 17;
    static constexpr int KEY_DELETE = 46;

    explicit Interaction(const rt::Ref<platform::Sprite>& container);
    ~Interaction() override;

    rt::Ref<Tool> activeTool;
    rt::Ref<PxTypedGroup<PxBasic>> selectedItems;
    rt::Ref<PxBasePoint> pixiePointer;
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    bool shouldDrawItemsSelection = true;

    rt::Ref<platform::Sprite> _container;
    rt::Ref<platform::Sprite> _customCursor;
    std::vector<rt::Ref<Tool>> _tools;
    int _turn = 2;
    std::unordered_map<int, bool> _keysDown;
    std::unordered_map<int, int> _keysUp;
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    bool _debuggerInteraction = false;
    rt::Ref<PxPointer> _pixiePointer;

    void destroy() override;
    void toggleVisible() override;
    void update() override;

    void addTool(const rt::Ref<Tool>& tool);
    // The first tool that is an instance of the class, or null.
    Tool* getTool(const rt::ClassInfo& cls) const;
    template <class T>
    T* getTool() const {
        return static_cast<T*>(getTool(T::staticClass()));
    }
    int countToolsWithUIButton() const;
    // Choosing the active tool again puts it down.
    void setActiveTool(Tool* tool);
    bool isActive() const;
    bool isInUse() const;
    bool keyPressed(int keyCode) const;
    // True during the second update after the key's release.
    bool keyJustPressed(int keyCode) const;

    void clearSelection();
    // Sprites of the state (and of its open sub-states) whose hitbox
    // overlaps the area, appended frontmost first.
    void findItemsWithinState(std::vector<rt::Ref<PxBasic>>& items, PxState* state, const PxRect& area);
    void findItemsWithinArea(std::vector<rt::Ref<PxBasic>>& items, PxTypedGroupBase* members, const PxRect& area);
    void drawItemsSelection();
    // The engine's shared drawing surface, cleared, when the engine renders
    // by blitting; null otherwise (this program renders with tiles).
    platform::Graphics* getDebugGraphics();

    void registerCustomCursor(const std::string& name, const rt::Ref<platform::BitmapData>& icon);
    void updateCustomCursors();
    void setSystemCursorVisibility(bool value);
    void setToolsCursorVisibility(bool value);
    void saveSystemCursorInfo();
    void restoreSystemCursor();

    void updateMouse(const platform::MouseEvent& event);
    void handleMouseClick(const platform::MouseEvent& event);
    void handleKeyEvent(const platform::KeyboardEvent& event);
    void handleMouseInDebugger(platform::MouseEvent& event);
    void handleDebuggerVisibilityChanged();
    void postDraw();
    // The object or one of its ancestors is the debugger's layer.
    static bool belongsToDebugger(const platform::DisplayObject* object);

private:
    rt::Ref<rt::Function> postDrawListener_;
    rt::Ref<rt::Function> visibilityListener_;
    rt::Weak<platform::Stage> stage_;
    platform::ListenerId stageListeners_[5] = {};
    platform::ListenerId containerListeners_[2] = {};
};
