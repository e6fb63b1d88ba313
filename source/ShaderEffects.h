#pragma once
// Screen effects: small objects that each own one shader of
// source/Shaders.h and write its parameters. Scripts make them through
// their effect callbacks and the play screen attaches their `shader` (read
// by name) to a camera or an object. Writing a parameter p = v gives it the
// one-element array [v].
//
// The animated effects (glitch, distorted outline, pulse, VCR, grain) hand
// their `update` to the running play screen's `shaderUpdates` as the last
// step of their constructor; that list keeps them alive and advances them
// every frame until the screen ends. Made with no play screen running
// (by class name, say) they register nothing.
//
// A script may write `shader` by name (another shader, or none): the
// methods then write what is there, or nothing.
#include "runtime/Reflect.h"
#include "source/Shaders.h"

#include <string>

class Effect : public rt::Object {
    PX_CLASS(Effect, rt::Object)
public:
    // The shader's parameter named `variable` = value; a shader without
    // such a parameter, or no shader, is left alone.
    void setValue(const rt::Dynamic& shader, const std::string& variable, double value);
};

// Red from `offset` to the left, blue from as far to the right.
class ChromaticAberrationEffect : public Effect {
    PX_CLASS(ChromaticAberrationEffect, Effect)
public:
    explicit ChromaticAberrationEffect(double offset = 0);
    rt::Ref<ChromaticAberrationShader> shader;
    void setChrome(double chromeOffset);
};

class ScanlineEffect : public Effect {
    PX_CLASS(ScanlineEffect, Effect)
public:
    explicit ScanlineEffect(bool lockAlpha = false);
    rt::Ref<Scanline> shader;
};

// The flag is taken and has no effect: the inversion always covers alpha.
class InvertColorsEffect : public Effect {
    PX_CLASS(InvertColorsEffect, Effect)
public:
    explicit InvertColorsEffect(bool lockAlpha = false);
    rt::Ref<InvertShader> shader;
};

class GreyscaleEffect : public Effect {
    PX_CLASS(GreyscaleEffect, Effect)
public:
    GreyscaleEffect();
    rt::Ref<GreyscaleShader> shader;
};

class TiltshiftEffect : public Effect {
    PX_CLASS(TiltshiftEffect, Effect)
public:
    explicit TiltshiftEffect(double blurAmount = 0, double center = 0);
    rt::Ref<Tiltshift> shader;
};

class BloomEffect : public Effect {
    PX_CLASS(BloomEffect, Effect)
public:
    explicit BloomEffect(double blurSize = 0, double intensity = 0);
    rt::Ref<BloomShader> shader;
};

class ThreeDEffect : public Effect {
    PX_CLASS(ThreeDEffect, Effect)
public:
    explicit ThreeDEffect(double xrotation = 0, double yrotation = 0, double zrotation = 0, double depth = 0);
    rt::Ref<ThreeDShader> shader;
};

// Its time starts at a random point in [0, 8) seconds.
class GrainEffect : public Effect {
    PX_CLASS(GrainEffect, Effect)
public:
    explicit GrainEffect(double grainsize = 0, double lumamount = 0, bool lockAlpha = false);
    rt::Ref<Grain> shader;
    void update(double elapsed);
};

class GlitchEffect : public Effect {
    PX_CLASS(GlitchEffect, Effect)
public:
    explicit GlitchEffect(double waveSpeed = 0, double waveFrequency = 0, double waveAmplitude = 0);
    rt::Ref<GlitchShader> shader;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    void update(double elapsed);
    double set_waveSpeed(double v);
    double set_waveFrequency(double v);
    double set_waveAmplitude(double v);
};

class DistortBGEffect : public Effect {
    PX_CLASS(DistortBGEffect, Effect)
public:
    explicit DistortBGEffect(double waveSpeed = 0, double waveFrequency = 0, double waveAmplitude = 0);
    rt::Ref<DistortBGShader> shader;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    void update(double elapsed);
    double set_waveSpeed(double v);
    double set_waveFrequency(double v);
    double set_waveAmplitude(double v);
};

// Starts with uampmul 0, at which the shader changes nothing, whatever the
// waves: something must raise it first.
class PulseEffect : public Effect {
    PX_CLASS(PulseEffect, Effect)
public:
    explicit PulseEffect(double waveSpeed = 0, double waveFrequency = 0, double waveAmplitude = 0);
    rt::Ref<PulseShader> shader;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;
    bool Enabled = false;

    void update(double elapsed);
    double set_waveSpeed(double v);
    double set_waveFrequency(double v);
    double set_waveAmplitude(double v);
    bool set_Enabled(bool v);
};

// Its resolution follows the stage: written at construction and again at
// every update.
class VCRDistortionEffect : public Effect {
    PX_CLASS(VCRDistortionEffect, Effect)
public:
    explicit VCRDistortionEffect(double glitchFactor = 0, bool distortion = true, bool perspectiveOn = true,
                                 bool vignetteMoving = true);
    rt::Ref<VCRDistortionShader> shader;

    void update(double elapsed);
    void setVignette(bool state);
    void setPerspective(bool state);
    void setGlitchModifier(double modifier);
    void setDistortion(bool state);
    void setScanlines(bool state);
    void setVignetteMoving(bool state);

private:
    void writeResolution();
};

// Not an Effect. Nothing in the game makes one; it is reachable by name.
class BuildingEffect : public rt::Object {
    PX_CLASS(BuildingEffect, rt::Object)
public:
    BuildingEffect();
    rt::Ref<BuildingShader> shader;
    // Traces the value before adding.
    void addAlpha(double alpha);
    void setAlpha(double alpha);
};

// Nothing in the game makes one; it is reachable by name.
class FuckingTriangleEffect : public Effect {
    PX_CLASS(FuckingTriangleEffect, Effect)
public:
    explicit FuckingTriangleEffect(double rotX = 0, double rotY = 0);
    rt::Ref<FuckingTriangle> shader;
};
