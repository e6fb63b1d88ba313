// Services the scripts lean on: screen effects on the three cameras (or on
// one named object), the on-screen lines of script diagnostics, controls
// read by name, and the after-images scripts can start.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "platform/display/Shader.h"
#include "runtime/Text.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/DebugLuaText.h"
#include "source/PlayerSettings.h"
#include "source/Song.h"

#include <algorithm>
#include <vector>

namespace {

enum class CameraName { Game, Hud, Other, None };

CameraName cameraNamed(const std::string& name) {
    const std::string lower = rt::toLower(name);
    if (lower == "camgame" || lower == "game") return CameraName::Game;
    if (lower == "camhud" || lower == "hud") return CameraName::Hud;
    if (lower == "camother" || lower == "other") return CameraName::Other;
    return CameraName::None;
}

// The effect's shader, read by name as every effect class offers it.
rt::Dynamic shaderOf(const rt::Dynamic& effect) { return rt::getProperty(effect, "shader"); }

// The most lines the diagnostics keep: the slot past them is cleared before
// a new line comes.
constexpr int32_t kDebugLineSlots = 34;
constexpr double kDebugLineStep = 20;

// After-images drift this far along their animation's direction.
constexpr double kGhostShift = 30;
constexpr double kGhostAlpha = 0.45;
// The tint is the health colour brightened by this much in each channel.
constexpr int32_t kGhostTintLift = 50;
// Seconds of fade per beat a minute.
constexpr double kGhostFadePerBpm = 0.0015;

// The drift of a sing direction (an animation name past its "sing" prefix).
void ghostShift(const std::string& direction, double& x, double& y) {
    if (direction == "UP" || direction == "UP-alt") y -= kGhostShift;
    else if (direction == "DOWN" || direction == "DOWN-alt") y += kGhostShift;
    else if (direction == "RIGHT" || direction == "RIGHT-alt") x += kGhostShift;
    else if (direction == "LEFT" || direction == "LEFT-alt") x -= kGhostShift;
}

std::string withoutSingPrefix(const std::string& name) { return name.size() > 4 ? name.substr(4) : std::string(); }

} // namespace

// --- screen effects --------------------------------------------------------------------------

rt::Ref<rt::Array>& PlayState::shadersOf(int32_t camera) {
    switch (static_cast<CameraName>(camera)) {
    case CameraName::Hud: return camHUDShaders;
    case CameraName::Other: return camOtherShaders;
    default: return camGameShaders;
    }
}

void PlayState::refreshCameraFilters(int32_t camera) {
    const rt::Ref<PxCamera>& target = static_cast<CameraName>(camera) == CameraName::Hud     ? camHUD
                                      : static_cast<CameraName>(camera) == CameraName::Other ? camOther
                                                                                             : camGame;
    rt::Ref<rt::Array>& effects = shadersOf(camera);
    if (!effects) effects = rt::make<rt::Array>();
    if (!target) return;
    std::vector<rt::Ref<platform::BitmapFilter>> filters;
    filters.reserve(effects->items.size());
    for (const rt::Dynamic& effect : effects->items) {
        // One filter per listed effect, even one without a shader (drawn
        // as if it were not there), so the list and the filters agree.
        rt::Ref<platform::Shader> shader(dynamic_cast<platform::Shader*>(shaderOf(effect).asObject()));
        filters.push_back(rt::make<platform::ShaderFilter>(shader));
    }
    target->setFilters(std::move(filters));
}

void PlayState::addShaderToCamera(const std::string& cam, const rt::Dynamic& effect) {
    const CameraName camera = cameraNamed(cam);
    if (camera != CameraName::None) {
        rt::Ref<rt::Array>& effects = shadersOf(static_cast<int32_t>(camera));
        if (!effects) effects = rt::make<rt::Array>();
        effects->push(effect);
        refreshCameraFilters(static_cast<int32_t>(camera));
        return;
    }
    // One object instead, by the name exactly as given: a script sprite,
    // a script text, else a field of the screen.
    const rt::Dynamic key(cam);
    rt::Dynamic target;
    if (modchartSprites && modchartSprites->exists(key)) target = modchartSprites->get(key);
    else if (modchartTexts && modchartTexts->exists(key)) target = modchartTexts->get(key);
    else target = rt::getProperty(this, cam);
    if (target.asObject()) rt::setProperty(target, "shader", shaderOf(effect));
}

void PlayState::removeShaderFromCamera(const std::string& cam, const rt::Dynamic& effect) {
    CameraName camera = cameraNamed(cam);
    if (camera == CameraName::None) camera = CameraName::Game;
    rt::Ref<rt::Array>& effects = shadersOf(static_cast<int32_t>(camera));
    if (effects) {
        auto& items = effects->items;
        if (auto it = std::find(items.begin(), items.end(), effect); it != items.end()) items.erase(it);
    }
    refreshCameraFilters(static_cast<int32_t>(camera));
}

void PlayState::clearShaderFromCamera(const std::string& cam) {
    CameraName camera = cameraNamed(cam);
    if (camera == CameraName::None) camera = CameraName::Game;
    shadersOf(static_cast<int32_t>(camera)) = rt::make<rt::Array>();
    refreshCameraFilters(static_cast<int32_t>(camera));
}

// --- script diagnostics ------------------------------------------------------------------------

void PlayState::addTextToDebug(const std::string& text) {
    // A screen already left (the atlas loader reaches the last one through
    // `instance`) has no lines to show it on.
    if (!members || !luaDebugGroup || !luaDebugGroup->members) return;
    PxTypedGroup<DebugLuaText>& lines = *luaDebugGroup;
    for (int32_t i = 0; i < lines.length; ++i)
        if (DebugLuaText* line = lines.member(i); line && line->alive) line->set_y(line->y + kDebugLineStep);
    // The slot past the kept lines empties for good; a line that already
    // faded there left nothing to take away.
    if (lines.members->length() > kDebugLineSlots) {
        if (rt::Ref<DebugLuaText> last(lines.member(kDebugLineSlots)); last) {
            last->destroy();
            lines.remove(last.get());
        }
    }
    auto line = rt::make<DebugLuaText>(text, luaDebugGroup);
    lines.insert(0, line.get());
}

// --- controls by name ----------------------------------------------------------------------------

bool PlayState::getControl(const std::string& key) {
    if (!PlayerSettings::player1 || !PlayerSettings::player1->controls) return false;
    const rt::Dynamic value = rt::getProperty(PlayerSettings::player1->controls.get(), key);
    return value.isBool() && value.asBool();
}

// --- after-images --------------------------------------------------------------------------------

void PlayState::doGhostAnim(const std::string& character, const std::string& animation) {
    const std::string who = rt::toLower(rt::trim(character));
    const bool player = who == "bf" || who == "boyfriend" || who == "0";
    const bool opponent = who == "dad" || who == "opponent" || who == "1";
    // Any other name shows the opponent's after-image without its tint and
    // without taking over its tween.
    rt::Ref<PxSprite> ghost = player ? bfGhost : dadGhost;
    rt::Ref<Character> source = player ? rt::Ref<Character>(boyfriend) : dad;
    if (!ghost || !source) return; // made only with after-images on at set-up

    const std::string direction = withoutSingPrefix(animation);
    const std::string current =
        source->animation && source->animation->get_curAnim() ? source->animation->get_name().value_or("") : "";

    ghost->set_frames(source->frames);
    ghost->animation->copyFrom(source->animation.get());
    ghost->set_x(source->x);
    ghost->set_y(source->y);
    ghost->animation->play(animation, true);
    // A source without an offset for the animation gives none.
    rt::Array* offset = source->animOffsets ? source->animOffsets->get(rt::Dynamic(animation)).asArray() : nullptr;
    ghost->offset->set(offset ? offset->get(0).asNumber(0) : 0, offset ? offset->get(1).asNumber(0) : 0);
    ghost->set_flipX(source->flipX);
    ghost->set_flipY(source->flipY);
    ghost->scale->set(source->scale->x(), source->scale->y());
    ghost->set_blend(platform::BlendMode::HARDLIGHT);
    ghost->set_alpha(doubleGhostsOn ? kGhostAlpha : 0);
    ghost->set_visible(doubleGhostsOn);

    double toX = source->x, toY = source->y;
    ghostShift(direction, toX, toY);
    ghostShift(withoutSingPrefix(current), toX, toY);

    rt::Ref<PxTween>* side = player ? &bfGhostTween : opponent ? &dadGhostTween : nullptr;
    if (side) {
        if (*side) (*side)->cancel();
        const std::vector<int32_t>& c = source->healthColorArray;
        auto lifted = [&](size_t i) {
            return uint32_t(std::clamp((i < c.size() ? c[i] : 0) + kGhostTintLift, 0, 255));
        };
        ghost->set_color(0xFF000000u | lifted(0) << 16 | lifted(1) << 8 | lifted(2));
    }

    auto values = rt::make<rt::Anon>();
    values->set("x", rt::Dynamic(toX));
    values->set("y", rt::Dynamic(toY));
    values->set("alpha", rt::Dynamic(0));
    auto options = rt::make<rt::Anon>();
    options->set("ease", rt::Dynamic(PxTween::EaseFunction(&PxEase::quadInOut).function()));
    if (side) {
        // Weak: the screen keeps the tween, the tween must not keep the screen.
        const bool isPlayer = player;
        rt::Callback<void(PxTween*)> done = [self = rt::Weak<PlayState>(this), isPlayer](PxTween* finished) {
            rt::Ref<PlayState> screen = self.lock();
            if (!screen) return;
            rt::Ref<PxTween>& running = isPlayer ? screen->bfGhostTween : screen->dadGhostTween;
            if (running.get() == finished) running = nullptr;
        };
        options->set("onComplete", rt::Dynamic(done.function()));
    }
    const double bpm = SONG ? SONG->bpm : 0;
    rt::Ref<VarTween> tween = PxTween::tween(rt::Dynamic(ghost), rt::Dynamic(values), bpm * kGhostFadePerBpm,
                                             rt::Dynamic(options));
    if (side) *side = rt::Ref<PxTween>(tween.get());
}
