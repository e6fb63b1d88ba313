#pragma once
// The wiggle effect: the picture bent by one of five sine-wave patterns.
// The play screen keeps one (`wiggleShit`) and neither drives nor attaches
// it; a script that wants it attaches its shader and moves its time.
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "runtime/Enum.h"
#include "runtime/Reflect.h"

#include <string>

// The patterns, in the order of their numbers in the shader.
enum class WiggleEffectType { DREAMY, WAVY, HEAT_WAVE_HORIZONTAL, HEAT_WAVE_VERTICAL, FLAG };
PX_ENUM_DECLARE(WiggleEffectType)

// Samples the picture displaced by w(a) = sin(a + uTime × uSpeed) ×
// uWaveAmplitude along the coordinate the pattern picks; an effectType
// outside 0..4 displaces nothing. The output is the raw sample.
class WiggleShader : public PxGraphicsShader {
    PX_CLASS(WiggleShader, PxGraphicsShader)
public:
    explicit WiggleShader(std::string fragmentSource = {}, std::string vertexSource = {});
    void bindParameters() override;

    rt::Ref<platform::ShaderParameter<double>> tx;
    rt::Ref<platform::ShaderParameter<double>> uTime;
    rt::Ref<platform::ShaderParameter<int>> effectType;
    rt::Ref<platform::ShaderParameter<double>> uSpeed;
    rt::Ref<platform::ShaderParameter<double>> uFrequency;
    rt::Ref<platform::ShaderParameter<double>> uWaveAmplitude;
};

class WiggleEffect : public rt::Object {
    PX_CLASS(WiggleEffect, rt::Object)
public:
    // Writes uTime = 0 and nothing else: until a setter runs the program
    // sees type 0 with amplitude 0, which displaces nothing.
    WiggleEffect();
    ~WiggleEffect() override;

    rt::Ref<WiggleShader> shader;
    // Whatever was last set: a WiggleEffectType, or any value a script
    // wrote by name (its text form picks the pattern).
    rt::Dynamic effectType;
    double waveSpeed = 0;
    double waveFrequency = 0;
    double waveAmplitude = 0;

    void update(double elapsed);
    void setValue(double value);

    // The shader's effectType becomes the position of the value's text form
    // among the pattern names, or -1 when it names none of them.
    rt::Dynamic set_effectType(const rt::Dynamic& v);
    double set_waveSpeed(double v);
    double set_waveFrequency(double v);
    double set_waveAmplitude(double v);
};
