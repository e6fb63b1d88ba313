#include "source/ColorSwap.h"

#include "runtime/Num.h"
#include "source/ClientPrefs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <map>
#include <typeinfo>
#include <vector>

namespace {

// Premultiplied colour goes through HSV as it is: the hue and saturation of
// a premultiplied texel are its straight colour's, and the value carries
// the alpha, which the way back multiplies in again. The small epsilon
// keeps grey and black at hue 0, saturation 0.
const char* const kColorSwapProgram = R"(
uniform vec3 uTime;
uniform bool awesomeOutline;

vec3 rgb2hsv(vec3 c)
{
	vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
	vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
	vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
	float d = q.x - min(q.w, q.y);
	float e = 1.0e-10;
	return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 hsv2rgb(vec3 c)
{
	vec4 K = vec4(1.0, 2.0 / 3.0, 1.0 / 3.0, 3.0);
	vec3 p = abs(fract(c.xxx + K.xyz) * 6.0 - K.www);
	return c.z * mix(K.xxx, clamp(p - K.xxx, 0.0, 1.0), c.y);
}

void main()
{
	vec2 uv = openfl_TextureCoordv;
	vec4 color = pixie_texture2D(bitmap, uv);
	vec3 hsv = rgb2hsv(color.rgb);
	hsv.x += uTime.x;
	hsv.y = clamp(hsv.y + uTime.y, 0.0, 1.0);
	hsv.z *= 1.0 + uTime.z;
	color = vec4(hsv2rgb(hsv), color.a);

	if (awesomeOutline && color.a <= 0.5)
	{
		float w = 3.0 / openfl_TextureSize.x;
		float h = 3.0 / openfl_TextureSize.y;
		if (texture2D(bitmap, vec2(uv.x + w, uv.y)).a != 0.0
			|| texture2D(bitmap, vec2(uv.x - w, uv.y)).a != 0.0
			|| texture2D(bitmap, vec2(uv.x, uv.y + h)).a != 0.0
			|| texture2D(bitmap, vec2(uv.x, uv.y - h)).a != 0.0)
			color = vec4(1.0, 1.0, 1.0, 1.0);
	}
	gl_FragColor = color;
}
)";

const std::string& stockProgram() {
    static const std::string text = std::string(PxGraphicsShader::fragmentHeader) + "\n" + kColorSwapProgram;
    return text;
}

// Every note, receptor and splash makes one: they all share this record.
const std::shared_ptr<const platform::ShaderProgramTexts>& stockTexts() {
    static const std::shared_ptr<const platform::ShaderProgramTexts> texts =
        PxGraphicsShader::textsOf(stockProgram());
    return texts;
}

// The values a colour shift draws with, as one list: for each of the two
// parameters whether it is there, whether it holds a value, its length and
// its components.
template <class T>
bool appendKey(std::vector<double>& key, const platform::ShaderParameter<T>* p) {
    key.push_back(p ? 1 : 0);
    if (!p) return true;
    key.push_back(p->value ? 1 : 0);
    if (!p->value) return true;
    key.push_back(static_cast<double>(p->value->size()));
    for (const T& v : *p->value) {
        const double d = static_cast<double>(v);
        // NaN equals nothing, itself included: such a shift batches alone.
        if (d != d) return false;
        key.push_back(d);
    }
    return true;
}

// One id per distinct set of values. Ids only grow, so after the table is
// forgotten (a mod that keeps making new values must not grow it without
// end) an old id can only miss a batch, never join a wrong one.
uint64_t internLook(std::vector<double>& key) {
    static std::map<std::vector<double>, uint64_t> ids;
    static uint64_t next = 0;
    if (auto it = ids.find(key); it != ids.end()) return it->second;
    if (ids.size() >= 4096) ids.clear();
    return ids.emplace(std::move(key), ++next).first->second;
}

} // namespace

ColorSwapShader::ColorSwapShader(std::string fragmentSource, std::string vertexSource)
    : PxGraphicsShader(fragmentSource.empty() && vertexSource.empty()
                           ? stockTexts()
                           : PxGraphicsShader::textsOf(fragmentSource.empty() ? std::string_view(stockProgram())
                                                                                   : std::string_view(fragmentSource),
                                                            vertexSource)) {
    const bool stock = programTexts() == stockTexts() || (glVertexSource() == PxGraphicsShader::vertexSource() &&
                                                          glFragmentSource() == stockProgram());
    // The base constructor has bound its own fields on these texts already.
    bindOwnParameters();
    if (stock) stockVersion_ = sourceVersion();
}

void ColorSwapShader::bindParameters() {
    PxGraphicsShader::bindParameters();
    bindOwnParameters();
}

void ColorSwapShader::bindOwnParameters() {
    uTime = floatParameter("uTime");
    awesomeOutline = boolParameter("awesomeOutline");
}

namespace {
uint64_t versionOf(const platform::ShaderParameterBase* p) { return p ? p->version() : 0; }
} // namespace

uint64_t ColorSwapShader::lookId() const {
    if (!stockVersion_ || stockVersion_ != sourceVersion()) return 0;
    const platform::ShaderParameterBase* time = uTime.get();
    const platform::ShaderParameterBase* outline = awesomeOutline.get();
    if (lookTime_ == time && lookOutline_ == outline && look_) {
        // No parameter anywhere written since: the versions cannot have moved.
        if (lookTouches_ == platform::ShaderParameterBase::touches()) return look_;
        if (lookTimeVersion_ == versionOf(time) && lookOutlineVersion_ == versionOf(outline)) {
            lookTouches_ = platform::ShaderParameterBase::touches();
            return look_;
        }
    }
    // Kept between calls: each note's shader works its id out once, when
    // it is first drawn, and the key's storage is needed again only when a
    // new set of values is remembered.
    static std::vector<double> key;
    key.clear();
    const bool comparable = appendKey(key, uTime.get()) && appendKey(key, awesomeOutline.get());
    look_ = comparable ? internLook(key) : 0;
    lookTime_ = time;
    lookOutline_ = outline;
    lookTimeVersion_ = versionOf(time);
    lookOutlineVersion_ = versionOf(outline);
    lookTouches_ = platform::ShaderParameterBase::touches();
    return look_;
}

bool ColorSwapShader::drawsLike(const PxGraphicsShader& other) const {
    if (this == &other) return true;
    if (typeid(other) != typeid(*this)) return false;
    const uint64_t look = lookId();
    return look && look == static_cast<const ColorSwapShader&>(other).lookId();
}

PX_REGISTER(ColorSwapShader, "ColorSwapShader") {
    r.field("uTime", &ColorSwapShader::uTime);
    r.field("awesomeOutline", &ColorSwapShader::awesomeOutline);
}

namespace {
// A stock colour shift with these values, as a deferred swap makes its
// own: what the shared shaders are made as.
rt::Ref<ColorSwapShader> stockShaderOf(double hue, double saturation, double brightness) {
    auto made = rt::make<ColorSwapShader>();
    if (made->uTime) made->uTime->value = std::vector<double>{hue, saturation, brightness};
    if (made->awesomeOutline) made->awesomeOutline->value = std::vector<bool>{false};
    return made;
}

// The shared shaders of the last few sets of values: a chart has one per
// lane colour or two. Values are matched by their bits, so -0 and 0 keep
// shaders of their own (which still batch together through drawsLike).
struct SharedLook {
    uint64_t bits[3] = {0, 0, 0};
    rt::Ref<ColorSwapShader> shader;
};
constexpr size_t kSharedLooks = 8;
struct SharedLooks {
    std::array<SharedLook, kSharedLooks> looks;
    size_t last = 0;
    size_t next = 0;
};
// Never destroyed: its shaders must not outlive the graphics at exit.
SharedLooks& sharedLooks() {
    static auto* looks = new SharedLooks();
    return *looks;
}
} // namespace

ColorSwap::ColorSwap() : shader(rt::make<ColorSwapShader>()) {
    if (shader->uTime) shader->uTime->value = std::vector<double>{0, 0, 0};
    if (shader->awesomeOutline) shader->awesomeOutline->value = std::vector<bool>{false};
}

ColorSwap::ColorSwap(Deferred) noexcept : deferred_(true) {}

rt::Ref<ColorSwap> ColorSwap::deferredCopy() const {
    if (!copiesDeferred()) return nullptr;
    auto copy = rt::make<ColorSwap>(Deferred{});
    copy->hue = hue;
    copy->saturation = saturation;
    copy->brightness = brightness;
    return copy;
}

void ColorSwap::makeShader() {
    deferred_ = false;
    // The values the setters would have written into it one by one.
    shader = stockShaderOf(hue, saturation, brightness);
    first_ = shader;
}

const rt::Ref<ColorSwapShader>& ColorSwap::shaderNow() {
    if (deferred_) makeShader();
    return shader;
}

rt::Ref<ColorSwapShader> ColorSwap::firstShader() {
    if (deferred_) makeShader();
    return first_ ? first_ : shader;
}

namespace {
// sharedShader past the values asked for last: the other kept sets, else a
// slot given over to these values. Out of line: the notes of one colour
// ask one after another, so nearly every call finds the last set.
[[gnu::noinline]] ColorSwapShader* sharedLookOf(const uint64_t (&bits)[3], double hue, double saturation,
                                                double brightness) {
    // NaN equals nothing, itself included: each such shift stays alone.
    if (hue != hue || saturation != saturation || brightness != brightness) return nullptr;
    SharedLooks& shared = sharedLooks();
    auto holds = [&](const SharedLook& look) {
        return look.shader && look.bits[0] == bits[0] && look.bits[1] == bits[1] && look.bits[2] == bits[2];
    };
    for (size_t i = 0; i < kSharedLooks; ++i) {
        if (!holds(shared.looks[i])) continue;
        shared.last = i;
        return shared.looks[i].shader.get();
    }
    // A slot given over to new values: sprites drawing with its old shader
    // keep it alive.
    SharedLook& slot = shared.looks[shared.next];
    shared.last = shared.next;
    shared.next = (shared.next + 1) % kSharedLooks;
    std::copy(std::begin(bits), std::end(bits), std::begin(slot.bits));
    slot.shader = stockShaderOf(hue, saturation, brightness);
    return slot.shader.get();
}
} // namespace

ColorSwapShader* ColorSwap::sharedShader() const {
    if (!deferred_) return nullptr;
    const uint64_t bits[3] = {std::bit_cast<uint64_t>(hue), std::bit_cast<uint64_t>(saturation),
                              std::bit_cast<uint64_t>(brightness)};
    // No kept set holds a NaN (such values get no shared shader), so a
    // match with the last set needs no test for one.
    const SharedLooks& shared = sharedLooks();
    const SharedLook& last = shared.looks[shared.last];
    if (last.shader && ((last.bits[0] ^ bits[0]) | (last.bits[1] ^ bits[1]) | (last.bits[2] ^ bits[2])) == 0)
        return last.shader.get();
    return sharedLookOf(bits, hue, saturation, brightness);
}

void ColorSwap::write_shader(const rt::Ref<ColorSwapShader>& value) {
    // The one it would have had is made first: a sprite drawing with this
    // swap still gets it.
    if (deferred_) makeShader();
    shader = value;
}

void ColorSwap::store(size_t component, double value) {
    // A deferred shader takes the fields' values when it is made.
    if (deferred_ || !shader || !shader->uTime) return;
    auto& v = shader->uTime->value;
    // The very number it holds changes nothing drawn, so the parameter's
    // count stays where it is: a receptor or a splash set to the colour it
    // has (as every hit does) leaves what every note's shader worked out
    // from its values standing. Compared as bits: -0 over 0 is written.
    if (v && component < v->size() && std::bit_cast<uint64_t>((*v)[component]) == std::bit_cast<uint64_t>(value))
        return;
    // Written in place: every shader drawing with this parameter sees it.
    shader->uTime->touch();
    if (!v) v.emplace();
    if (v->size() <= component) v->resize(component + 1, 0.0);
    (*v)[component] = value;
}

double ColorSwap::set_hue(double value) {
    hue = value;
    store(0, value);
    return value;
}

double ColorSwap::set_saturation(double value) {
    saturation = value;
    store(1, value);
    return value;
}

double ColorSwap::set_brightness(double value) {
    brightness = value;
    store(2, value);
    return value;
}

LaneShift laneShiftOf(int32_t lane) {
    double hsv[3] = {0, 0, 0};
    if (lane >= 0 && ClientPrefs::arrowHSV) {
        // Read in place: every note of a chart comes through here, and a
        // copy of each value costs more than the rest together.
        if (const rt::Array* row = ClientPrefs::arrowHSV->at(static_cast<size_t>(rt::imod(lane, 4))).asArray())
            for (size_t i = 0; i < 3; ++i) hsv[i] = row->at(i).asNumber(0);
    }
    return {hsv[0] / 360, hsv[1] / 100, hsv[2] / 100};
}

void applyLaneShift(ColorSwap& swap, const LaneShift& shift) {
    swap.set_hue(shift.hue);
    swap.set_saturation(shift.saturation);
    swap.set_brightness(shift.brightness);
}

void applyLaneColor(ColorSwap& swap, int32_t lane) { applyLaneShift(swap, laneShiftOf(lane)); }

PX_REGISTER(ColorSwap, "ColorSwap") {
    using C = ColorSwap;
    r.storedProperty("shader", &C::read_shader, &C::write_shader);
    r.property("hue", &C::hue, nullptr, &C::set_hue);
    r.property("saturation", &C::saturation, nullptr, &C::set_saturation);
    r.property("brightness", &C::brightness, nullptr, &C::set_brightness);
    r.constructor<>();
}
