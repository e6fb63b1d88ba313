#pragma once
// The base of the interaction window's tools: a name, an optional shortcut,
// an optional toggle button in the window (dimmed while the tool is not in
// use) and an optional cursor shown in place of the system one while the
// tool is in use. The window ("brain") owns its tools and outlives them.
#include "pixie/system/ui/PxSystemButton.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Sprite.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>

class Interaction;

class Tool : public platform::Sprite {
    PX_CLASS(Tool, platform::Sprite)
public:
    Tool() = default;
    ~Tool() override;

    rt::Ref<PxSystemButton> button;
    rt::Ref<platform::BitmapData> cursor;
    // The registered cursor to show instead of the tool's own; empty: its own.
    std::string cursorInUse;
    std::string _name = "(Unknown tool)";
    std::optional<std::string> _shortcut;
    Interaction* _brain = nullptr;

    virtual Tool* init(Interaction* brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    virtual void destroy() {}

    bool isActive() const;
    // A toggle button showing a new Icon(0, 0), with a tooltip of the name
    // and the shortcut; the brain puts it in its window.
    template <class Icon>
    void setButton() {
        makeButton(rt::make<Icon>(0, 0));
    }
    // Registers the icon with the brain under the tool's name.
    void setCursor(const rt::Ref<platform::BitmapData>& icon);
    void setCursorInUse(const std::string& name) { cursorInUse = name; }
    void useDefaultCursor() { cursorInUse.clear(); }
    void onButtonClicked();
    const std::string& getName() const { return _name; }

private:
    void makeButton(const rt::Ref<platform::BitmapData>& icon);
};
