// The screen-effect rows: each builds a new effect from its arguments (a
// left-out or nil one took its default on the way in; anything else that
// is no number counts as 0, no flag as false) and hands it to the play
// screen with the camera name exactly as the script gave it.
#include "source/TambloLua/CallbackBodies.h"

#include "source/PlayState.h"
#include "source/ShaderEffects.h"
#include "source/TambloLua/LuaValues.h"

#include <string>

namespace tamblolua::cb {

namespace {

using Kind = TambloLua::Callback::Kind;

double number(const rt::Dynamic& value) { return toKind(Kind::Number, value).asFloat(); }
bool flag(const rt::Dynamic& value) { return toKind(Kind::Flag, value).asBool(); }

template <class E>
rt::Dynamic attach(const rt::Dynamic& camera, const rt::Ref<E>& effect) {
    if (rt::Ref<PlayState> s = PlayState::instance.lock())
        s->addShaderToCamera(camera.isNull() ? std::string() : camera.toString(), rt::Dynamic(effect));
    return {};
}

// The bloom's blur size comes in 512ths of a texture unit.
constexpr double kBloomBlurUnits = 512;

} // namespace

rt::Dynamic addChromaticAbberationEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<ChromaticAberrationEffect>(number(args[1])));
}

rt::Dynamic addScanlineEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<ScanlineEffect>(flag(args[1])));
}

rt::Dynamic addGrainEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<GrainEffect>(number(args[1]), number(args[2]), flag(args[3])));
}

rt::Dynamic addTiltshiftEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<TiltshiftEffect>(number(args[1]), number(args[2])));
}

rt::Dynamic addVCREffect(TambloLua&, rt::Args args) {
    return attach(args[0],
                  rt::make<VCRDistortionEffect>(number(args[1]), flag(args[2]), flag(args[3]), flag(args[4])));
}

rt::Dynamic addGlitchEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<GlitchEffect>(number(args[1]), number(args[2]), number(args[3])));
}

rt::Dynamic addPulseEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<PulseEffect>(number(args[1]), number(args[2]), number(args[3])));
}

rt::Dynamic addDistortionEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<DistortBGEffect>(number(args[1]), number(args[2]), number(args[3])));
}

rt::Dynamic addInvertEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<InvertColorsEffect>(flag(args[1])));
}

rt::Dynamic addGreyscaleEffect(TambloLua&, rt::Args args) { return attach(args[0], rt::make<GreyscaleEffect>()); }

rt::Dynamic add3DEffect(TambloLua&, rt::Args args) {
    return attach(args[0],
                  rt::make<ThreeDEffect>(number(args[1]), number(args[2]), number(args[3]), number(args[4])));
}

rt::Dynamic addBloomEffect(TambloLua&, rt::Args args) {
    return attach(args[0], rt::make<BloomEffect>(number(args[2]) / kBloomBlurUnits, number(args[1])));
}

} // namespace tamblolua::cb
