/*
 * Drives a sine-wave distortion shader. WiggleEffect keeps the script-facing settings and a
 * WiggleShader keeps the uniform parameters; each setter stores its value in the field and then
 * copies it to the matching parameter. Time lives in the shader alone: update adds to uTime and
 * setValue replaces it, so the wave moves only while something calls them. Assigning another
 * shader copies nothing across, so the setters have to run again for the new one to get the
 * settings.
 */
#include "source/WiggleEffect.h"

#include "runtime/AnyKindSetters.h"

#include <array>
#include <string_view>
#include <vector>

// The order here, in kTypeNames and in the shader's EFFECT_TYPE constants has to stay the same,
// since the position of a name is the number sent to the shader.
PX_ENUM_DEFINE(WiggleEffectType, "WiggleEffectType", false, DREAMY, WAVY, HEAT_WAVE_HORIZONTAL, HEAT_WAVE_VERTICAL,
               FLAG)

namespace {

// The x phase below is a leftover of an older wave: it stays a field,
// reaching no program.
const char* const kWiggle = R"(
// uniform float tx;  x phase of the wave, superseded by uTime
uniform float uTime;

const int EFFECT_TYPE_DREAMY = 0;
const int EFFECT_TYPE_WAVY = 1;
const int EFFECT_TYPE_HEAT_WAVE_HORIZONTAL = 2;
const int EFFECT_TYPE_HEAT_WAVE_VERTICAL = 3;
const int EFFECT_TYPE_FLAG = 4;

uniform int effectType;
uniform float uSpeed;
uniform float uFrequency;
uniform float uWaveAmplitude;

float wave(float a)
{
	return sin(a + uTime * uSpeed) * uWaveAmplitude;
}

vec2 sineWave(vec2 pt)
{
	float x = 0.0;
	float y = 0.0;
	if (effectType == EFFECT_TYPE_DREAMY)
	{
		pt.x += wave(pt.y * uFrequency);
	}
	else if (effectType == EFFECT_TYPE_WAVY)
	{
		pt.y += wave(pt.x * uFrequency);
	}
	else if (effectType == EFFECT_TYPE_HEAT_WAVE_HORIZONTAL)
	{
		x = wave(pt.x * uFrequency);
	}
	else if (effectType == EFFECT_TYPE_HEAT_WAVE_VERTICAL)
	{
		y = wave(pt.y * uFrequency);
	}
	else if (effectType == EFFECT_TYPE_FLAG)
	{
		y = wave(pt.y * uFrequency + 10.0 * pt.x);
		x = wave(pt.x * uFrequency + 5.0 * pt.y);
	}
	return vec2(pt.x + x, pt.y + y);
}

void main()
{
	gl_FragColor = texture2D(bitmap, sineWave(openfl_TextureCoordv));
}
)";

// The pattern names in the order of their numbers.
constexpr std::array<std::string_view, 5> kTypeNames = {"DREAMY", "WAVY", "HEAT_WAVE_HORIZONTAL",
                                                        "HEAT_WAVE_VERTICAL", "FLAG"};

// Replaces the whole value with a single element; a null parameter is passed over. T is deduced
// from both arguments, so a float uniform needs 0.0, as a plain 0 would not compile.
template <class T>
void write(const rt::Ref<platform::ShaderParameter<T>>& p, T v) {
    if (p) p->value = std::vector<T>{v};
}

} // namespace

WiggleShader::WiggleShader(std::string fragmentSource, std::string vertexSource)
    : PxGraphicsShader(fragmentSource.empty() ? std::string(fragmentHeader) + "\n" + kWiggle
                                              : std::move(fragmentSource),
                       std::move(vertexSource)) {
    // While the base constructor runs, a virtual call cannot reach this class's override, so the
    // parameters declared here are bound once the base is complete.
    WiggleShader::bindParameters();
}

void WiggleShader::bindParameters() {
    PxGraphicsShader::bindParameters();
    tx = floatParameter("tx");
    uTime = floatParameter("uTime");
    effectType = intParameter("effectType");
    uSpeed = floatParameter("uSpeed");
    uFrequency = floatParameter("uFrequency");
    uWaveAmplitude = floatParameter("uWaveAmplitude");
}

PX_REGISTER(WiggleShader, "WiggleShader") {
    r.field("tx", &WiggleShader::tx);
    r.field("uTime", &WiggleShader::uTime);
    r.field("effectType", &WiggleShader::effectType);
    r.field("uSpeed", &WiggleShader::uSpeed);
    r.field("uFrequency", &WiggleShader::uFrequency);
    r.field("uWaveAmplitude", &WiggleShader::uWaveAmplitude);
}

WiggleEffect::WiggleEffect()
    : shader(rt::make<WiggleShader>()), effectType(rt::toDynamic(WiggleEffectType::DREAMY)) {
    write(shader->uTime, 0.0);
}

WiggleEffect::~WiggleEffect() = default;

// A script may have put another shader, or none, in `shader` by name: the
// methods then have nothing to write.
void WiggleEffect::update(double elapsed) {
    if (!shader || !shader->uTime) return;
    auto& value = shader->uTime->value;
    // Adds in place, so after setValue(2.0) an update(0.5) leaves 2.5; a parameter without a value
    // starts at elapsed.
    if (value && !value->empty()) (*value)[0] += elapsed;
    else value = std::vector<double>{elapsed};
}

void WiggleEffect::setValue(double value) {
    if (shader) write(shader->uTime, value);
}

// The match is exact: "WAVY" gives 1, while "wavy" gives -1, which no branch of the shader takes.
// The field keeps v either way.
rt::Dynamic WiggleEffect::set_effectType(const rt::Dynamic& v) {
    effectType = v;
    const std::string text = v.toString();
    int index = -1;
    for (size_t i = 0; i < kTypeNames.size(); ++i)
        if (kTypeNames[i] == text) index = static_cast<int>(i);
    if (shader) write(shader->effectType, index);
    return v;
}

double WiggleEffect::set_waveSpeed(double v) {
    waveSpeed = v;
    if (shader) write(shader->uSpeed, v);
    return v;
}

// Radians of phase per unit of texture coordinate: about 6.28 fits one full wave into one unit.
double WiggleEffect::set_waveFrequency(double v) {
    waveFrequency = v;
    if (shader) write(shader->uFrequency, v);
    return v;
}

// Measured in texture coordinates, so 0.1 shifts a sample by at most a tenth of the texture along
// each displaced axis.
double WiggleEffect::set_waveAmplitude(double v) {
    waveAmplitude = v;
    if (shader) write(shader->uWaveAmplitude, v);
    return v;
}

PX_REGISTER(WiggleEffect, "WiggleEffect") {
    r.field("shader", &WiggleEffect::shader);
    // Any value: its text form picks the pattern.
    r.property("effectType", &WiggleEffect::effectType, nullptr, &WiggleEffect::set_effectType);
    rt::markSetterTakesAnyKind(WiggleEffect::staticClass(), "effectType");
    // Writes by name go through the setters and so reach the shader; C++ code that assigns the
    // field directly changes the field alone.
    r.property("waveSpeed", &WiggleEffect::waveSpeed, nullptr, &WiggleEffect::set_waveSpeed);
    r.property("waveFrequency", &WiggleEffect::waveFrequency, nullptr, &WiggleEffect::set_waveFrequency);
    r.property("waveAmplitude", &WiggleEffect::waveAmplitude, nullptr, &WiggleEffect::set_waveAmplitude);
    r.method("update", &WiggleEffect::update);
    r.method("setValue", &WiggleEffect::setValue);
}
