/*
 * Fills the graphics page and makes two of its settings take effect while the page is open. The
 * anti-aliasing and frame rate options carry an onChange callback to a method of this class.
 * Neither callback is passed a value: both read ClientPrefs, so the setting has to be written
 * before onChange is called.
 */
#include "source/options/GraphicsSettingsSubState.h"

#include "pixie/PxSprite.h"
#include "pixie/text/PxText.h"
#include "source/ClientPrefs.h"
#include "source/options/Option.h"

GraphicsSettingsSubState::GraphicsSettingsSubState() : BaseOptionsMenu(Page{}) {
    title = "Graphics";
    rpcTitle = "Graphics Settings Menu";

    addOption(rt::make<Option>("Low Quality",
                               std::string("If checked, disables some background details,\ndecreases loading times and "
                                           "improves performance."),
                               "lowQuality", std::string("bool"), rt::Dynamic(false)));
    addOption(rt::make<Option>("Shaders", std::string("Add your Description here."), "shaders", std::string("bool"),
                               rt::Dynamic(false)));

    auto antialiasing = rt::make<Option>(
        "Anti-Aliasing",
        std::string("If unchecked, disables anti-aliasing, increases performance\nat the cost of sharper visuals."),
        "globalAntialiasing", std::string("bool"), rt::Dynamic(true));
    // Makes the base class create the preview character for this row and show it while the row is
    // selected.
    antialiasing->showBoyfriend = true;
    // Bound weakly because the page holds the option through its list; a strong reference back
    // would form a cycle that keeps both alive.
    antialiasing->onChange = rt::weakMethod(this, &GraphicsSettingsSubState::onChangeAntiAliasing);
    addOption(antialiasing);

    auto framerate = rt::make<Option>("Framerate", std::string("Pretty self explanatory, isn't it?"), "framerate",
                                      std::string("int"), rt::Dynamic(60));
    framerate->minValue = rt::Dynamic(60);
    framerate->maxValue = rt::Dynamic(240);
    framerate->displayFormat = "%v FPS";
    framerate->onChange = rt::weakMethod(this, &GraphicsSettingsSubState::onChangeFramerate);
    addOption(framerate);

    build();
}

void GraphicsSettingsSubState::onChangeAntiAliasing() {
    // Walks only the page's direct members, among them the backdrop, the description box and the
    // preview.
    for (int32_t i = 0; members && i < members->length(); ++i) {
        auto* sprite = dynamic_cast<PxSprite*>(members->at(i));
        // The cast gives null for empty places and for members that aren't sprites. Texts are
        // sprites as well, so they need a test of their own to be left out.
        if (sprite && !dynamic_cast<PxText*>(sprite)) sprite->set_antialiasing(ClientPrefs::globalAntialiasing);
    }
}

void GraphicsSettingsSubState::onChangeFramerate() { ClientPrefs::applyFramerate(ClientPrefs::framerate); }

PX_REGISTER(GraphicsSettingsSubState, "options.GraphicsSettingsSubState") {
    using G = GraphicsSettingsSubState;
    r.method("onChangeAntiAliasing", &G::onChangeAntiAliasing);
    r.method("onChangeFramerate", &G::onChangeFramerate);
    r.constructor<>();
}
