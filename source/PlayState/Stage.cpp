// Which stage a song plays on, its file or the defaults, the props of the
// stages the program draws itself ("stage", "void", "zenlofty"), and the
// order of the layers: props, companion, after-images, opponent, player,
// foreground.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "runtime/Trace.h"
#include "source/BGSprite.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/DebugLuaText.h"
#include "source/ModchartSprite.h"
#include "source/Song.h"
#include "source/StageData.h"
#include "source/StageDescriptor.h"

#include <exception>

namespace {

rt::Ref<rt::Array> numberList(const std::vector<double>& values) {
    auto list = rt::make<rt::Array>();
    for (double v : values) list->push(rt::Dynamic(v));
    return list;
}

// A position list of the stage file; an absent list (or one that was not a
// list, which reads as empty) takes the value a stage without a file has.
void position(const std::vector<double>& given, const std::vector<double>& fallback, double& x, double& y) {
    const std::vector<double>& at = given.empty() ? fallback : given;
    x = at.size() > 0 ? at[0] : 0;
    y = at.size() > 1 ? at[1] : 0;
}

rt::Ref<BGSprite> prop(const std::string& image, double x, double y, double scroll) {
    return rt::make<BGSprite>(image, x, y, scroll, scroll);
}

// Resized to the whole-number part of `factor` times its width, the height
// in proportion.
void widen(PxSprite* sprite, double factor) {
    sprite->setGraphicSize(static_cast<int32_t>(sprite->width * factor));
    sprite->updateHitbox();
}

} // namespace

void PlayState::chooseStage(const std::string& songKey) {
    curStage = SONG->stage && !SONG->stage->empty() ? *SONG->stage : StageData::builtInStage(songKey);

    // A stage file that cannot be read must not end the game: it counts as
    // no file.
    rt::Ref<StageDescriptor> file;
    try {
        file = StageData::getStageFile(curStage);
    } catch (const std::exception& e) {
        PX_TRACE(std::string("Stage \"") + curStage + "\" uses the defaults: " + e.what());
    }
    // A stage the game does not build shows nothing but what its file and
    // scripts add: without a file the mod maker must hear why it is black.
    if (!file && !StageData::isBuiltInStage(curStage))
        PX_TRACE("Stage \"" + curStage + "\": there is no stage file \"stages/" + curStage +
                 ".json\" in the mods or the assets; it uses the defaults");
    const auto defaults = rt::make<StageDescriptor>();
    if (!file) file = defaults;

    defaultCamZoom = file->defaultZoom;
    isPixelStage = file->isPixelStage;
    position(file->boyfriend, defaults->boyfriend, BF_X, BF_Y);
    position(file->girlfriend, defaults->girlfriend, GF_X, GF_Y);
    position(file->opponent, defaults->opponent, DAD_X, DAD_Y);
    if (file->camera_speed) cameraSpeed = *file->camera_speed;
    const std::vector<double> none{0, 0};
    boyfriendCameraOffset = numberList(file->camera_boyfriend.value_or(none));
    opponentCameraOffset = numberList(file->camera_opponent.value_or(none));
    girlfriendCameraOffset = numberList(file->camera_girlfriend.value_or(none));
    hideGirlfriend_ = file->hide_girlfriend;

    boyfriendGroup = rt::make<PxSpriteGroup>(BF_X, BF_Y);
    dadGroup = rt::make<PxSpriteGroup>(DAD_X, DAD_Y);
    gfGroup = rt::make<PxSpriteGroup>(GF_X, GF_Y);
}

void PlayState::buildStageProps() {
    if (curStage == "stage") {
        add(prop("stageback", -600, -200, 0.9).get());
        rt::Ref<BGSprite> front = prop("stagefront", -650, 600, 0.9);
        widen(front.get(), 1.1);
        add(front.get());
        if (!ClientPrefs::lowQuality) {
            rt::Ref<BGSprite> left = prop("stage_light", -125, -100, 0.9);
            widen(left.get(), 1.1);
            add(left.get());
            rt::Ref<BGSprite> right = prop("stage_light", 1225, -100, 0.9);
            widen(right.get(), 1.1);
            right->set_flipX(true);
            add(right.get());
            rt::Ref<BGSprite> curtains = prop("stagecurtains", -500, -300, 1.3);
            widen(curtains.get(), 0.9);
            add(curtains.get());
        }
    } else if (curStage == "void") {
        rt::Ref<BGSprite> bg = prop("tricky/bg", -570, -350, 0.45);
        bg->updateHitbox();
        add(bg.get());
    } else if (curStage == "zenlofty") {
        struct Layer {
            rt::Ref<BGSprite> PlayState::*field;
            const char* image;
            double x, y, scroll, scale;
            bool antialiased, visible;
        };
        // The retro backdrop and the cave set start hidden (the cave at a
        // vanishing scale); the song's events and step table bring them in.
        const Layer layers[] = {
            {&PlayState::zenloftyBG, "sky_clouds", -600, -200, 0.75, 1.2, true, true},
            {&PlayState::zenloftyBT, "trees_behind_trees", -600, -200, 0.85, 1.2, true, true},
            {&PlayState::zenloftyGround, "groundfull", -600, -200, 1, 1.2, true, true},
            {&PlayState::zenloftyFG, "front_grass", -550, 100, 1.4, 1.2, true, true},
            {&PlayState::zenloftyRetroBG, "retrozenlofty", 0, 300, 1, 5, false, false},
            {&PlayState::zenloftyBGevil, "cave/skyBlurred", -700, -250, 0.4, 0.00000001, true, false},
            {&PlayState::zenloftyCave, "cave/caveback", -700, -250, 0.5, 0.00000001, true, false},
            {&PlayState::zenloftyTop1, "cave/top2", -700, -200, 0.6, 0.00000001, true, false},
            {&PlayState::zenloftyTop2, "cave/top", -700, -150, 0.8, 0.00000001, true, false},
            {&PlayState::zenloftyGroundEvil, "cave/platform", -600, -100, 1, 0.00000001, true, false},
        };
        for (const Layer& layer : layers) {
            rt::Ref<BGSprite> sprite = prop(std::string("one-shots/zenlofty/") + layer.image, layer.x, layer.y,
                                            layer.scroll);
            sprite->antialiasing = layer.antialiased && ClientPrefs::globalAntialiasing;
            sprite->scale.set(layer.scale, layer.scale);
            sprite->set_visible(layer.visible);
            this->*layer.field = sprite;
            // The foreground grass goes in front of the characters later.
            if (layer.field != &PlayState::zenloftyFG) add(sprite.get());
        }
    }
    if (isPixelStage) introSoundsSuffix = "-pixel";
}

void PlayState::layerStage() {
    add(gfGroup.get());
    if (doubleGhostsOn) {
        dadGhost = rt::make<PxSprite>();
        bfGhost = rt::make<PxSprite>();
        add(bfGhost.get());
        add(dadGhost.get());
    }
    if (curStage == "limo" && limo) add(limo.get());
    add(dadGroup.get());
    add(boyfriendGroup.get());
    if (curStage == "spooky" && halloweenWhite) add(halloweenWhite.get());
    if (curStage == "zenlofty" && zenloftyFG) add(zenloftyFG.get());

    luaDebugGroup = rt::make<PxTypedGroup<DebugLuaText>>();
    auto other = rt::make<PxCameraList>();
    other->push(camOther);
    luaDebugGroup->set_cameras(other);
    add(luaDebugGroup.get());

    if (curStage == "philly") {
        phillyCityLightsEvent = rt::make<PxTypedGroup<BGSprite>>();
        for (int i = 0; i < 5; ++i) {
            rt::Ref<BGSprite> light = prop("philly/win" + std::to_string(i), -10, 0, 0.3);
            light->set_visible(false);
            widen(light.get(), 0.85);
            phillyCityLightsEvent->add(light.get());
        }
    }
}

void PlayState::placeBlammedLightsBackdrop() {
    const rt::Dynamic tag(std::string("blammedLightsBlack"));
    if (!modchartSprites->exists(tag)) {
        auto black = rt::make<ModchartSprite>(-0.5 * PxG::width, -0.5 * PxG::height);
        black->makeGraphic(PxG::width * 2, PxG::height * 2, 0xFF000000);
        int32_t at = members->indexOf(gfGroup.get());
        if (members->indexOf(boyfriendGroup.get()) < at) at = members->indexOf(boyfriendGroup.get());
        else if (members->indexOf(dadGroup.get()) < at) at = members->indexOf(dadGroup.get());
        insert(at, black.get());
        black->wasAdded = true;
        modchartSprites->set(tag, rt::Dynamic(black.get()));
    }
    blammedLightsBlack = rt::Ref<ModchartSprite>(dynamic_cast<ModchartSprite*>(modchartSprites->get(tag).asObject()));
    if (curStage == "philly" && phillyCityLightsEvent && blammedLightsBlack)
        insert(members->indexOf(blammedLightsBlack.get()) + 1, phillyCityLightsEvent.get());
    if (blammedLightsBlack) blammedLightsBlack->set_alpha(0);
}

std::string PlayState::companionName() {
    std::string name = SONG->gfVersion.value_or("");
    if (name.empty()) {
        if (curStage == "limo") name = "gf-car";
        else if (curStage == "mall" || curStage == "mallEvil") name = "gf-christmas";
        else if (curStage == "school" || curStage == "schoolEvil") name = "gf-pixel";
        else name = "gf";
    }
    // Written back so scripts and every later reader see the choice.
    SONG->gfVersion = name;
    return name;
}

void PlayState::afterCharacters() {
    // The older stages' props are built by their scripts, if at all; what
    // is missing is passed over.
    if (curStage == "limo" && fastCar) {
        resetFastCar();
        insert(members->indexOf(gfGroup.get()) - 1, fastCar.get());
    }
    if (curStage == "schoolEvil" && dad) {
        auto trail = rt::make<PxTrail>(rt::Ref<PxSprite>(dad.get()), rt::Dynamic(), 4, 24, 0.3, 0.069);
        insert(members->indexOf(dadGroup.get()) - 1, trail.get());
    }
}
