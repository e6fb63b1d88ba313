#include "source/ModchartText.h"

#include "pixie/PxCamera.h"
#include "source/Paths.h"
#include "source/PlayState.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
} // namespace

ModchartText::ModchartText(double x, double y, const std::string& text, double width)
    : PxText(x, y, width, text, 16) {
    // A mod's own "fonts/vcr.ttf" wins over the game's.
    setFormat(Paths::font("vcr.ttf"), 16, kWhite, std::string("center"), PxTextBorderStyle::OUTLINE, kBlack);
    // Made during gameplay: the HUD camera stays its camera even when the
    // text is later shown on the game-over screen.
    // Outside a play screen with a HUD camera it keeps the default cameras.
    if (rt::Ref<PlayState> play = PlayState::instance.lock(); play && play->camHUD) {
        auto hud = rt::make<PxCameraList>();
        hud->push(play->camHUD);
        set_cameras(hud);
    }
    scrollFactor->set(0, 0);
    set_borderSize(2);
}

PX_REGISTER(ModchartText, "ModchartText") {
    r.field("wasAdded", &ModchartText::wasAdded);
    r.constructor<double, double, std::string, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(""), rt::Dynamic(0)});
}
