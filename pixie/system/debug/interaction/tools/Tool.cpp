/*
 * Ties a tool to the interaction window it works in. init stores the window; from then on a click
 * on the button asks it to make this tool the active one, and isActive checks whether that is so.
 * The name and the shortcut are read at the moment the button and the cursor are set up, so they
 * have to be set before that.
 */
#include "pixie/system/debug/interaction/tools/Tool.h"

#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/TooltipOverlay.h"
#include "pixie/system/debug/interaction/Interaction.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "platform/bitmap/BitmapData.h"

Tool::~Tool() = default;

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

// Being the chosen tool is not enough: while the window is hidden, no tool is active.
bool Tool::isActive() const { return _brain && _brain->activeTool.get() == this && _brain->visible(); }

void Tool::makeButton(const rt::Ref<platform::BitmapData>& icon) {
    // The button lives in the brain's window and so may outlive a tool
    // dropped from it: it holds the tool weakly.
    button = rt::make<PxSystemButton>(icon,
                                      [self = rt::Weak<Tool>(this)] {
                                          if (rt::Ref<Tool> t = self.lock()) t->onButtonClicked();
                                      },
                                      true);
    button->set_toggled(true);
    std::string text = _name;
    if (_shortcut) text += " (" + *_shortcut + ")";
    Tooltip::add(button, text);
}

void Tool::setCursor(const rt::Ref<platform::BitmapData>& icon) {
    cursor = icon;
    // Before init there is no window, so the icon is kept but not registered.
    if (_brain) _brain->registerCustomCursor(_name, icon);
}

void Tool::onButtonClicked() {
    if (_brain) _brain->setActiveTool(this);
}

PX_REGISTER(Tool, "pixie.system.debug.interaction.tools.Tool") {
    r.field("cursorInUse", &Tool::cursorInUse);
    r.field("_name", &Tool::_name);
    r.method("isActive", &Tool::isActive);
    r.method("useDefaultCursor", &Tool::useDefaultCursor);
    r.method("onButtonClicked", &Tool::onButtonClicked);
}
