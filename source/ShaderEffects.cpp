/*
 * Wraps each shader in an effect object that scripts can create and adjust. Constructors and
 * setters push values into the shader's parameters through the small write and add helpers, which
 * do nothing when the shader or the parameter is null. The animated effects also hand their update
 * to the running PlayState's shaderUpdates list at the end of construction, and each update adds
 * the elapsed time to the shader's time parameter. An effect made with no play screen running is
 * not registered, so its time moves only if something else calls update. The PX_REGISTER blocks
 * list what scripts can reach.
 */
#include "source/ShaderEffects.h"

#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "platform/display/Stage.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/PlayState.h"

#include <vector>

namespace {

// Replaces the whole value with a new one-element array, whatever it held before. T must match the
// parameter's own type, hence the typed overloads below.
template <class T>
void write(const rt::Ref<platform::ShaderParameter<T>>& p, T v) {
    if (p) p->value = std::vector<T>{v};
}

// Element 0 moves by `by`; an array never written counts from 0.
void add(const rt::Ref<platform::ShaderParameter<double>>& p, double by) {
    if (!p) return;
    // Changes element 0 in place, so further elements keep their values.
    if (p->value && !p->value->empty()) (*p->value)[0] += by;
    else p->value = std::vector<double>{by};
}

// Names the parameter by member pointer, so the shader is tested for null before the member is
// read. The value's type is fixed as double here, and the inner call has two arguments, which
// selects the helper above.
template <class S>
void write(const rt::Ref<S>& shader, rt::Ref<platform::ShaderParameter<double>> S::*p, double v) {
    if (shader) write((*shader).*p, v);
}
// The same for flags; the type of the member pointed to decides between this overload and the
// double one.
template <class S>
void write(const rt::Ref<S>& shader, rt::Ref<platform::ShaderParameter<bool>> S::*p, bool v) {
    if (shader) write((*shader).*p, v);
}
template <class S>
void add(const rt::Ref<S>& shader, rt::Ref<platform::ShaderParameter<double>> S::*p, double by) {
    if (shader) add((*shader).*p, by);
}

// The running play screen's update list gets the effect's update, bound to
// it (which keeps it alive as long as the list). No screen, no list.
template <class E>
void registerUpdate(E* effect) {
    // The play screen is held weakly, so it is locked first and stays alive during the push. Each
    // call adds one more entry without looking for an earlier one, so an effect should register
    // once, in its constructor.
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (!play || !play->shaderUpdates) return;
    play->shaderUpdates->push(rt::Dynamic(rt::bindMethod(effect, &E::update)));
}

} // namespace

// Sets a parameter by its name in the shader, for callers that hold only a dynamic value. A value
// that is not a shader, or a name the shader does not know, leaves everything unchanged.
void Effect::setValue(const rt::Dynamic& shader, const std::string& variable, double value) {
    auto* s = dynamic_cast<platform::Shader*>(shader.asObject());
    platform::ShaderParameterBase* p = s ? s->parameter(variable) : nullptr;
    if (!p) return;
    // The kind tells which concrete type the parameter has, which is what makes each static_cast
    // below valid; a new case must pair the kind with its matching element type.
    switch (p->kind()) {
    case platform::ShaderParameterBase::Kind::FLOAT:
        static_cast<platform::ShaderParameter<double>*>(p)->value = std::vector<double>{value};
        break;
    case platform::ShaderParameterBase::Kind::INT:
        static_cast<platform::ShaderParameter<int>*>(p)->value = std::vector<int>{rt::toInt(value)};
        break;
    case platform::ShaderParameterBase::Kind::BOOL:
        // Any number but 0 counts as true, so 0.5 switches the flag on.
        static_cast<platform::ShaderParameter<bool>*>(p)->value = std::vector<bool>{value != 0};
        break;
    }
}

PX_REGISTER(Effect, "Effect") { r.method("setValue", &Effect::setValue); }

// --- still pictures -------------------------------------------------------------------------

ChromaticAberrationEffect::ChromaticAberrationEffect(double offset)
    : shader(rt::make<ChromaticAberrationShader>()) {
    setChrome(offset);
}

// Pushes red and blue apart by equal and opposite amounts and leaves green in place: 0.005 gives
// 0.005, 0 and -0.005. An offset of 0 brings the three together again.
void ChromaticAberrationEffect::setChrome(double chromeOffset) {
    using S = ChromaticAberrationShader;
    write(shader, &S::rOffset, chromeOffset);
    write(shader, &S::gOffset, 0.0);
    write(shader, &S::bOffset, -chromeOffset);
}

PX_REGISTER(ChromaticAberrationEffect, "ChromaticAberrationEffect") {
    r.field("shader", &ChromaticAberrationEffect::shader);
    r.method("setChrome", &ChromaticAberrationEffect::setChrome);
    // A script that gives no offset gets 0, so the colours start unsplit.
    r.constructor<double>({rt::Dynamic(0)});
}

ScanlineEffect::ScanlineEffect(bool lockAlpha) : shader(rt::make<Scanline>()) {
    write(shader, &Scanline::lockAlpha, lockAlpha);
}

PX_REGISTER(ScanlineEffect, "ScanlineEffect") {
    r.field("shader", &ScanlineEffect::shader);
    r.constructor<bool>();
}

InvertColorsEffect::InvertColorsEffect(bool) : shader(rt::make<InvertShader>()) {}

PX_REGISTER(InvertColorsEffect, "InvertColorsEffect") {
    r.field("shader", &InvertColorsEffect::shader);
    r.constructor<bool>();
}

GreyscaleEffect::GreyscaleEffect() : shader(rt::make<GreyscaleShader>()) {}

PX_REGISTER(GreyscaleEffect, "GreyscaleEffect") { r.field("shader", &GreyscaleEffect::shader); }

// Both values go to the shader's parameters as given; a later change can be written there through
// Effect::setValue.
TiltshiftEffect::TiltshiftEffect(double blurAmount, double center) : shader(rt::make<Tiltshift>()) {
    write(shader, &Tiltshift::bluramount, blurAmount);
    write(shader, &Tiltshift::center, center);
}

PX_REGISTER(TiltshiftEffect, "TiltshiftEffect") {
    r.field("shader", &TiltshiftEffect::shader);
    r.constructor<double, double>();
}

BloomEffect::BloomEffect(double blurSize, double intensity) : shader(rt::make<BloomShader>()) {
    write(shader, &BloomShader::blurSize, blurSize);
    write(shader, &BloomShader::intensity, intensity);
}

PX_REGISTER(BloomEffect, "BloomEffect") {
    r.field("shader", &BloomEffect::shader);
    r.constructor<double, double>();
}

ThreeDEffect::ThreeDEffect(double xrotation, double yrotation, double zrotation, double depth)
    : shader(rt::make<ThreeDShader>()) {
    // The rotations pass through without any conversion of units, so callers must use whatever the
    // shader expects. The depth goes to the parameter spelt `dept`.
    write(shader, &ThreeDShader::xrot, xrotation);
    write(shader, &ThreeDShader::yrot, yrotation);
    write(shader, &ThreeDShader::zrot, zrotation);
    write(shader, &ThreeDShader::dept, depth);
}

PX_REGISTER(ThreeDEffect, "ThreeDEffect") {
    r.field("shader", &ThreeDEffect::shader);
    r.constructor<double, double, double, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}

FuckingTriangleEffect::FuckingTriangleEffect(double rotX, double rotY) : shader(rt::make<FuckingTriangle>()) {
    write(shader, &FuckingTriangle::rotX, rotX);
    write(shader, &FuckingTriangle::rotY, rotY);
}

PX_REGISTER(FuckingTriangleEffect, "FuckingTriangleEffect") {
    r.field("shader", &FuckingTriangleEffect::shader);
    r.constructor<double, double>();
}

BuildingEffect::BuildingEffect() : shader(rt::make<BuildingShader>()) {
    // Written explicitly so that addAlpha has a number to count from.
    write(shader, &BuildingShader::alphaShit, 0.0);
}

// Traces the value as it was, then adds: at 0.25, addAlpha(0.5) prints 0.25 and leaves 0.75. The
// sum is not limited to 0..1 here. Without a shader or the parameter it returns before tracing.
void BuildingEffect::addAlpha(double alpha) {
    if (!shader || !shader->alphaShit) return;
    // A reference into the parameter, so it must be read before the add below changes it; a value
    // never written, or empty, is traced as "null".
    const auto& value = shader->alphaShit->value;
    PX_TRACE(value && !value->empty() ? rt::Dynamic((*value)[0]).toString() : std::string("null"));
    add(shader, &BuildingShader::alphaShit, alpha);
}

// Replaces the value where addAlpha moves it, so it can also reset the sum.
void BuildingEffect::setAlpha(double alpha) { write(shader, &BuildingShader::alphaShit, alpha); }

PX_REGISTER(BuildingEffect, "BuildingEffect") {
    r.field("shader", &BuildingEffect::shader);
    r.method("addAlpha", &BuildingEffect::addAlpha);
    r.method("setAlpha", &BuildingEffect::setAlpha);
}

// --- animated -----------------------------------------------------------------------------------

GrainEffect::GrainEffect(double grainsize, double lumamount, bool lockAlpha) : shader(rt::make<Grain>()) {
    write(shader, &Grain::lumamount, lumamount);
    write(shader, &Grain::grainsize, grainsize);
    write(shader, &Grain::lockAlpha, lockAlpha);
    // Starts the time at a random point from 0 to 8, so that several grain effects need not run in
    // step; without a random generator it starts at 0.
    write(shader, &Grain::uTime, PxG::random ? PxG::random->float_(0, 8) : 0.0);
    // Registered after all the parameters are written, so the first update finds them complete.
    registerUpdate(this);
}

// The time only accumulates and is not wrapped here: from 3.0, two frames of 0.016 give 3.032.
void GrainEffect::update(double elapsed) { add(shader, &Grain::uTime, elapsed); }

PX_REGISTER(GrainEffect, "GrainEffect") {
    r.field("shader", &GrainEffect::shader);
    r.method("update", &GrainEffect::update);
    r.constructor<double, double, bool>();
}

// The three wave effects write their waves through the setters, as a
// script's write by name does.
#define TAMBLO_WAVE_SETTERS(Name)                                                                               \
    double Name::set_waveSpeed(double v) {                                                                      \
        waveSpeed = v;                                                                                          \
        write(shader, &decltype(shader)::element_type::uSpeed, v);                                              \
        return v;                                                                                               \
    }                                                                                                           \
    double Name::set_waveFrequency(double v) {                                                                  \
        waveFrequency = v;                                                                                      \
        write(shader, &decltype(shader)::element_type::uFrequency, v);                                          \
        return v;                                                                                               \
    }                                                                                                           \
    double Name::set_waveAmplitude(double v) {                                                                  \
        waveAmplitude = v;                                                                                      \
        write(shader, &decltype(shader)::element_type::uWaveAmplitude, v);                                      \
        return v;                                                                                               \
    }                                                                                                           \
    void Name::update(double elapsed) { add(shader, &decltype(shader)::element_type::uTime, elapsed); }

// For use inside a PX_REGISTER body, as it relies on `r`; the last line has no semicolon, so the
// use supplies it. The properties carry the setters because a plain field write would change the
// effect's number without reaching the shader.
#define TAMBLO_WAVE_MEMBERS(Name)                                                                               \
    r.field("shader", &Name::shader);                                                                           \
    r.property("waveSpeed", &Name::waveSpeed, nullptr, &Name::set_waveSpeed);                                   \
    r.property("waveFrequency", &Name::waveFrequency, nullptr, &Name::set_waveFrequency);                       \
    r.property("waveAmplitude", &Name::waveAmplitude, nullptr, &Name::set_waveAmplitude)

GlitchEffect::GlitchEffect(double waveSpeed, double waveFrequency, double waveAmplitude)
    : shader(rt::make<GlitchShader>()) {
    write(shader, &GlitchShader::uTime, 0.0);
    // The arguments hide the fields of the same names, so the setters are what fill both the field
    // and the shader's parameter: a speed of 2 ends up in waveSpeed and in uSpeed.
    set_waveSpeed(waveSpeed);
    set_waveFrequency(waveFrequency);
    set_waveAmplitude(waveAmplitude);
    registerUpdate(this);
}

// Expands to the three setters and update. The parameter members are looked up in the type of this
// class's `shader`, so a class using the macro needs a shader with uSpeed, uFrequency,
// uWaveAmplitude and uTime.
TAMBLO_WAVE_SETTERS(GlitchEffect)

PX_REGISTER(GlitchEffect, "GlitchEffect") {
    TAMBLO_WAVE_MEMBERS(GlitchEffect);
    r.method("update", &GlitchEffect::update);
    r.constructor<double, double, double>();
}

DistortBGEffect::DistortBGEffect(double waveSpeed, double waveFrequency, double waveAmplitude)
    : shader(rt::make<DistortBGShader>()) {
    set_waveSpeed(waveSpeed);
    set_waveFrequency(waveFrequency);
    set_waveAmplitude(waveAmplitude);
    // Update adds to this value, so the animation starts from 0 for each new effect. Its place
    // among the writes does not matter as long as registration comes last.
    write(shader, &DistortBGShader::uTime, 0.0);
    registerUpdate(this);
}

TAMBLO_WAVE_SETTERS(DistortBGEffect)

PX_REGISTER(DistortBGEffect, "DistortBGEffect") {
    TAMBLO_WAVE_MEMBERS(DistortBGEffect);
    r.method("update", &DistortBGEffect::update);
    r.constructor<double, double, double>();
}

PulseEffect::PulseEffect(double waveSpeed, double waveFrequency, double waveAmplitude)
    : shader(rt::make<PulseShader>()) {
    set_waveSpeed(waveSpeed);
    set_waveFrequency(waveFrequency);
    set_waveAmplitude(waveAmplitude);
    write(shader, &PulseShader::uTime, 0.0);
    // The wave setters and update leave uampmul alone, so it stays 0 until something writes the
    // shader's parameter itself.
    write(shader, &PulseShader::uampmul, 0.0);
    // The shader starts switched off, whatever wave values were given, and waits for
    // set_Enabled(true).
    write(shader, &PulseShader::uEnabled, false);
    registerUpdate(this);
}

TAMBLO_WAVE_SETTERS(PulseEffect)

bool PulseEffect::set_Enabled(bool v) {
    // Keeps the field and the shader's flag equal. Update does not look at the flag, so time goes
    // on adding up while the effect is off and the wave resumes further along, not where it
    // stopped.
    Enabled = v;
    write(shader, &PulseShader::uEnabled, v);
    return v;
}

PX_REGISTER(PulseEffect, "PulseEffect") {
    TAMBLO_WAVE_MEMBERS(PulseEffect);
    // Bound with its setter, so that a script's assignment to Enabled also reaches the shader.
    r.property("Enabled", &PulseEffect::Enabled, nullptr, &PulseEffect::set_Enabled);
    r.method("update", &PulseEffect::update);
    r.constructor<double, double, double>();
}

VCRDistortionEffect::VCRDistortionEffect(double glitchFactor, bool distortion, bool perspectiveOn,
                                         bool vignetteMoving)
    : shader(rt::make<VCRDistortionShader>()) {
    using S = VCRDistortionShader;
    write(shader, &S::iTime, 0.0);
    // The vignette and the scanlines always start on; only their setters below turn them off.
    // Distortion, perspective and the moving vignette start as the arguments say.
    write(shader, &S::vignetteOn, true);
    write(shader, &S::perspectiveOn, perspectiveOn);
    write(shader, &S::distortionOn, distortion);
    write(shader, &S::scanlinesOn, true);
    write(shader, &S::vignetteMoving, vignetteMoving);
    write(shader, &S::glitchModifier, glitchFactor);
    // Gives the shader a size at once, before the first update has run.
    writeResolution();
    registerUpdate(this);
}

// The size of the stage the game is on; 0 × 0 with none.
void VCRDistortionEffect::writeResolution() {
    // Written directly because the helpers above make one-element arrays and this parameter needs
    // width and height: a 1280 × 720 stage gives {1280, 720}.
    if (!shader || !shader->iResolution) return;
    platform::Stage* stage = PxG::get_stage();
    shader->iResolution->value = std::vector<double>{stage ? double(stage->stageWidth()) : 0.0,
                                                     stage ? double(stage->stageHeight()) : 0.0};
}

void VCRDistortionEffect::update(double elapsed) {
    add(shader, &VCRDistortionShader::iTime, elapsed);
    // Read afresh at each update, so a stage that changes size, or appears only later, is
    // followed.
    writeResolution();
}

// This and the setters below write straight to the shader's parameter and store nothing in the
// effect, so the value is in place without waiting for an update.
void VCRDistortionEffect::setVignette(bool state) { write(shader, &VCRDistortionShader::vignetteOn, state); }
void VCRDistortionEffect::setPerspective(bool state) { write(shader, &VCRDistortionShader::perspectiveOn, state); }
// Replaces the factor given to the constructor; it does not add to it.
void VCRDistortionEffect::setGlitchModifier(double modifier) {
    write(shader, &VCRDistortionShader::glitchModifier, modifier);
}
void VCRDistortionEffect::setDistortion(bool state) { write(shader, &VCRDistortionShader::distortionOn, state); }
void VCRDistortionEffect::setScanlines(bool state) { write(shader, &VCRDistortionShader::scanlinesOn, state); }
void VCRDistortionEffect::setVignetteMoving(bool state) {
    write(shader, &VCRDistortionShader::vignetteMoving, state);
}

PX_REGISTER(VCRDistortionEffect, "VCRDistortionEffect") {
    using E = VCRDistortionEffect;
    r.field("shader", &E::shader);
    r.method("update", &E::update);
    r.method("setVignette", &E::setVignette);
    r.method("setPerspective", &E::setPerspective);
    r.method("setGlitchModifier", &E::setGlitchModifier);
    r.method("setDistortion", &E::setDistortion);
    r.method("setScanlines", &E::setScanlines);
    r.method("setVignetteMoving", &E::setVignetteMoving);
    // Scripts that leave out the three flags get them as true.
    r.constructor<double, bool, bool, bool>({rt::Dynamic(), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true)});
}
