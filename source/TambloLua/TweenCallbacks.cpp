// Tweens and timers started by scripts, one of each per tag, kept on the
// play screen's registries. Their completions are closures holding only the
// tag: they tell every script through a hook and forget the tag, in the
// order each kind of tween or timer has always used (scripts rely on it
// when they start a new one under the same tag inside the hook).
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/PxSprite.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/PlayState.h"
#include "source/StrumNote.h"
#include "source/TambloLua/LuaValues.h"
#include "source/TambloLua/ObjectLookup.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace tamblolua::cb {

namespace {

using Kind = TambloLua::Callback::Kind;

rt::Ref<PlayState> play() { return PlayState::instance.lock(); }

std::string textOf(const rt::Dynamic& value) { return value.isString() ? value.asString() : value.toString(); }

rt::Dynamic registered(const rt::Ref<rt::Map>& registry, const std::string& tag) {
    if (!registry || registry->size() == 0) return {};
    return registry->get(rt::Dynamic(tag));
}

void forget(const rt::Ref<rt::Map>& registry, const std::string& tag) {
    if (registry) registry->remove(rt::Dynamic(tag));
}

void keep(const rt::Ref<rt::Map>& registry, const std::string& tag, const rt::Dynamic& value) {
    if (registry) registry->set(rt::Dynamic(tag), value);
}

void tellScripts(const char* hook, std::initializer_list<rt::Dynamic> args) {
    if (rt::Ref<PlayState> s = play()) s->callOnLuas(hook, rt::make<rt::Array>(args));
}

// The tag's tween or timer stopped without its completion, and the tag
// forgotten. Held meanwhile: one cancelled inside its own completion (a new
// start under its tag in the hook) is still running it.
template <class T>
void cancelTagged(rt::Ref<rt::Map> PlayState::*registry, const std::string& tag) {
    rt::Ref<PlayState> s = play();
    if (!s) return;
    rt::Ref<T> running(registered(s.get()->*registry, tag).template as<T>());
    if (!running) return;
    running->cancel();
    running->destroy();
    forget(s.get()->*registry, tag);
}

// Object and receptor tweens: the hook first, then the tag goes, so a tween
// started under the tag inside the hook is no longer registered afterwards.
PxTween::TweenCallback hookThenForget(const std::string& tag) {
    return [tag](PxTween*) {
        tellScripts("onTweenCompleted", {rt::Dynamic(tag)});
        if (rt::Ref<PlayState> s = play()) forget(s->modchartTweens, tag);
    };
}

// Colour tweens: the tag goes first, so one started in the hook stays.
PxTween::TweenCallback forgetThenHook(const std::string& tag) {
    return [tag](PxTween*) {
        if (rt::Ref<PlayState> s = play()) forget(s->modchartTweens, tag);
        tellScripts("onTweenCompleted", {rt::Dynamic(tag)});
    };
}

rt::Dynamic tweenOptions(const rt::Dynamic& easeName, PxTween::TweenCallback done) {
    auto options = rt::make<rt::Anon>();
    const std::string name = easeName.isNull() ? std::string() : textOf(easeName);
    options->set("ease", rt::Dynamic(PxTween::EaseFunction(TambloLua::getPxEaseByString(name)).function()));
    options->set("onComplete", rt::Dynamic(done.function()));
    return rt::Dynamic(options);
}

// A property tween of target under tag. The engine reads the start value
// in the tween's first update and stops the game when it is no number, so
// a property that is none (a camera's zoom asked of a sprite, a number
// reached by the path) starts nothing.
bool startPropertyTween(TambloLua& host, const std::string& tag, const rt::Dynamic& target, const char* property,
                        rt::Args args) {
    if (std::isnan(pxTweenNumber(rt::getProperty(target, property), NAN))) {
        host.luaTrace(std::string("Couldnt tween ") + property + " of: " + textOf(args[1]));
        return false;
    }
    auto values = rt::make<rt::Anon>();
    values->set(property, args[2]);
    rt::Ref<PxTween> tween = PxTween::tween(target, rt::Dynamic(values), args[3].asFloat(),
                                            tweenOptions(args[4], hookThenForget(tag)));
    if (rt::Ref<PlayState> s = play()) keep(s->modchartTweens, tag, rt::Dynamic(tween));
    return true;
}

// The target of an object or colour tween (the tag's tween cancelled on
// the way); none, after telling the script, when the path finds nothing.
rt::Dynamic tweenTarget(TambloLua& host, const std::string& tag, const rt::Dynamic& pathArg) {
    const std::string path = textOf(pathArg);
    rt::Dynamic target = TambloLua::tweenShit(tag, path);
    if (target.isNull()) host.luaTrace("Couldnt find object: " + path);
    return target;
}

template <const char* Property>
rt::Dynamic objectTween(TambloLua& host, rt::Args args) {
    const std::string tag = textOf(args[0]);
    if (const rt::Dynamic target = tweenTarget(host, tag, args[1]); !target.isNull())
        startPropertyTween(host, tag, target, Property, args);
    return {};
}

template <const char* Property>
rt::Dynamic receptorTween(TambloLua& host, rt::Args args) {
    const std::string tag = textOf(args[0]);
    TambloLua::cancelTween(tag);
    const int32_t index = std::max(args[1].asInt(), 0);
    rt::Ref<PlayState> s = play();
    const int32_t count = s && s->strumLineNotes ? s->strumLineNotes->length : 0;
    // Scripts have always met an empty receptor row this way: their
    // function ends there and the game goes on.
    if (count == 0) throw rt::Error("Mod by 0 Error.");
    StrumNote* receptor = s->strumLineNotes->member(index % count);
    if (!receptor) return {};
    startPropertyTween(host, tag, rt::Dynamic(receptor), Property, args);
    return {};
}

constexpr char kX[] = "x";
constexpr char kY[] = "y";
constexpr char kAngle[] = "angle";
constexpr char kAlpha[] = "alpha";
constexpr char kZoom[] = "zoom";
constexpr char kDirection[] = "direction";

// The alpha byte of a start colour: alpha × 255 to the nearest whole number, within 0..255.
uint32_t alphaByte(double alpha) {
    const double byte = std::floor(alpha * 255 + 0.5);
    if (!(byte > 0)) return 0;
    return byte >= 255 ? 255u : static_cast<uint32_t>(byte);
}

uint32_t colourOf(const rt::Dynamic& value) {
    if (!value.isNumber()) return 0;
    return value.isInt() ? static_cast<uint32_t>(value.asInt()) : static_cast<uint32_t>(rt::toInt(value.asFloat()));
}

} // namespace

rt::Dynamic doTweenX(TambloLua& h, rt::Args a) { return objectTween<kX>(h, a); }
rt::Dynamic doTweenY(TambloLua& h, rt::Args a) { return objectTween<kY>(h, a); }
rt::Dynamic doTweenAngle(TambloLua& h, rt::Args a) { return objectTween<kAngle>(h, a); }
rt::Dynamic doTweenAlpha(TambloLua& h, rt::Args a) { return objectTween<kAlpha>(h, a); }
rt::Dynamic doTweenZoom(TambloLua& h, rt::Args a) { return objectTween<kZoom>(h, a); }

rt::Dynamic doTweenColor(TambloLua& host, rt::Args args) {
    const std::string tag = textOf(args[0]);
    const rt::Dynamic target = tweenTarget(host, tag, args[1]);
    if (target.isNull()) return {};
    const uint32_t to = colorFromText(textOf(args[2]));
    const uint32_t from = (colourOf(rt::getProperty(target, "color")) & 0xFFFFFFu) |
                          alphaByte(pxTweenNumber(rt::getProperty(target, "alpha"), 0)) << 24;
    // Colour and alpha move together; a target that is no sprite is handed
    // over as none, and the tween then changes nothing.
    rt::Ref<PxTween> tween =
        PxTween::color(target.as<PxSprite>(), args[3].asFloat(), from, to, tweenOptions(args[4], forgetThenHook(tag)));
    if (rt::Ref<PlayState> s = play()) keep(s->modchartTweens, tag, rt::Dynamic(tween));
    return {};
}

rt::Dynamic noteTweenX(TambloLua& h, rt::Args a) { return receptorTween<kX>(h, a); }
rt::Dynamic noteTweenY(TambloLua& h, rt::Args a) { return receptorTween<kY>(h, a); }
rt::Dynamic noteTweenAngle(TambloLua& h, rt::Args a) { return receptorTween<kAngle>(h, a); }
rt::Dynamic noteTweenDirection(TambloLua& h, rt::Args a) { return receptorTween<kDirection>(h, a); }
rt::Dynamic noteTweenAlpha(TambloLua& h, rt::Args a) { return receptorTween<kAlpha>(h, a); }

rt::Dynamic runTimer(TambloLua&, rt::Args args) {
    const std::string tag = textOf(args[0]);
    TambloLua::cancelTimer(tag);
    const double time = toKind(Kind::Number, args[1]).asFloat();
    const int32_t loops = toKind(Kind::Integer, args[2]).asInt();
    auto timer = rt::make<PxTimer>();
    // A timer of no length without end goes off once a frame: the engine's
    // timer guards that case itself.
    timer->start(time, [tag](PxTimer* t) {
        if (t->finished)
            if (rt::Ref<PlayState> s = play()) forget(s->modchartTimers, tag);
        tellScripts("onTimerCompleted", {rt::Dynamic(tag), rt::Dynamic(t->loops), rt::Dynamic(t->get_loopsLeft())});
    }, loops);
    if (rt::Ref<PlayState> s = play()) keep(s->modchartTimers, tag, rt::Dynamic(timer));
    return {};
}

rt::Dynamic cancelTween(TambloLua&, rt::Args args) {
    TambloLua::cancelTween(textOf(args[0]));
    return {};
}

rt::Dynamic cancelTimer(TambloLua&, rt::Args args) {
    TambloLua::cancelTimer(textOf(args[0]));
    return {};
}

} // namespace tamblolua::cb

void TambloLua::cancelTween(const std::string& tag) {
    tamblolua::cb::cancelTagged<PxTween>(&PlayState::modchartTweens, tag);
}

void TambloLua::cancelTimer(const std::string& tag) {
    tamblolua::cb::cancelTagged<PxTimer>(&PlayState::modchartTimers, tag);
}

rt::Dynamic TambloLua::tweenShit(const std::string& tag, const std::string& path) {
    cancelTween(tag);
    std::string joined = path;
    joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
    const tamblolua::PathHead head = tamblolua::splitHead(joined);
    const std::string first(head.first);
    rt::Dynamic start = tamblolua::readMember(rt::Dynamic(getInstance()), first);
    if (rt::Ref<PlayState> s = PlayState::instance.lock()) {
        if (rt::Dynamic sprite = tamblolua::cb::registered(s->modchartSprites, first); !sprite.isNull()) start = sprite;
        if (rt::Dynamic text = tamblolua::cb::registered(s->modchartTexts, first); !text.isNull()) start = text;
    }
    if (!head.more) return start;
    return tamblolua::readPath(start, head.rest);
}

TambloLua::Ease TambloLua::getPxEaseByString(const std::string& name) {
    struct Named {
        std::string_view name;
        Ease ease;
    };
    static constexpr Named eases[] = {
        {"backin", &PxEase::backIn},
        {"backinout", &PxEase::backInOut},
        {"backout", &PxEase::backOut},
        {"bouncein", &PxEase::bounceIn},
        {"bounceinout", &PxEase::bounceInOut},
        {"bounceout", &PxEase::bounceOut},
        {"circin", &PxEase::circIn},
        {"circinout", &PxEase::circInOut},
        {"circout", &PxEase::circOut},
        {"cubein", &PxEase::cubeIn},
        {"cubeinout", &PxEase::cubeInOut},
        {"cubeout", &PxEase::cubeOut},
        {"elasticin", &PxEase::elasticIn},
        {"elasticinout", &PxEase::elasticInOut},
        {"elasticout", &PxEase::elasticOut},
        {"expoin", &PxEase::expoIn},
        {"expoinout", &PxEase::expoInOut},
        {"expoout", &PxEase::expoOut},
        {"quadin", &PxEase::quadIn},
        {"quadinout", &PxEase::quadInOut},
        {"quadout", &PxEase::quadOut},
        {"quartin", &PxEase::quartIn},
        {"quartinout", &PxEase::quartInOut},
        {"quartout", &PxEase::quartOut},
        {"quintin", &PxEase::quintIn},
        {"quintinout", &PxEase::quintInOut},
        {"quintout", &PxEase::quintOut},
        {"sinein", &PxEase::sineIn},
        {"sineinout", &PxEase::sineInOut},
        {"sineout", &PxEase::sineOut},
        {"smootherstepin", &PxEase::smootherStepIn},
        {"smootherstepinout", &PxEase::smootherStepInOut},
        {"smootherstepout", &PxEase::smootherStepOut},
        {"smoothstepin", &PxEase::smoothStepIn},
        {"smoothstepinout", &PxEase::smoothStepInOut},
        {"smoothstepout", &PxEase::smoothStepOut},
    };
    const std::string key = rt::trim(rt::toLower(name));
    for (const Named& named : eases)
        if (named.name == key) return named.ease;
    return &PxEase::linear;
}
