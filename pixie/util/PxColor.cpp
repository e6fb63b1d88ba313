/*
 * Colour arithmetic on plain 32-bit values, alpha in the top byte, then red, green and blue. The
 * HSB, HSL and CMYK forms are turned into float red, green and blue and end in setRGBFloat, which
 * rounds them to bytes; nothing but the four bytes is kept. The component getters therefore work
 * backwards from those bytes, and a component setter reads the other components, replaces one and
 * rebuilds the whole colour. Derived colours and the script registration are built on the same
 * calls.
 */
#include "pixie/util/PxColor.h"

#include "pixie/math/PxMath.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"
#include "runtime/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

// A channel from a real value, truncated. Clamping before the conversion
// keeps huge values at 255 (a 32-bit conversion would wrap them) and sends
// not-a-number to 0.
int32_t channelOf(double v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<int32_t>(v);
}

// A channel from a float 0..1, halves rounding up.
int32_t floatChannel(double x) { return channelOf(rt::roundHalfUp(x * 255)); }

// Stores one channel and answers the value the caller gave, as accessors do.
template <class V>
V storeChannel(uint32_t& c, int shift, int32_t channel, V value) {
    // The channel must already be 0 to 255, or its extra bits would land in the neighbours. The
    // caller's value comes back unbounded: a red of 300 is stored as 255 but answered as 300.
    c = (c & ~(0xFFu << shift)) | static_cast<uint32_t>(channel) << shift;
    return value;
}

// Chroma over brightness; black has no chroma to speak of, so 0 rather than
// the 0 / 0 that would poison every setter reusing it.
double byBrightness(double value, double brightness) { return brightness == 0 ? 0 : value / brightness; }

// The saturation the HSL writes need, so that changing the lightness keeps
// the colour's strength instead of reading it from the HSB model.
double hslSaturation(uint32_t c) {
    double chroma = PxColor::maxColor(c) - PxColor::minColor(c);
    // Inverse of the chroma formula in setHSL. The range is 0 for black and white, which have no
    // strength to measure.
    double range = 1 - std::abs(2 * PxColor::get_lightness(c) - 1);
    return range == 0 ? 0 : chroma / range;
}

// Harmonies turn whole degrees round the full circle.
uint32_t atHue(uint32_t c, int32_t hue) {
    // The wrap covers 360 whole degrees, 0 to 359, so 200 + 180 comes out as 20.
    return PxColor::fromHSB(PxMath::wrap(hue, 0, 359), PxColor::get_saturation(c), PxColor::get_brightness(c),
                            PxColor::get_alphaFloat(c));
}
// The hue's fraction is dropped before turning, so a harmony can sit up to a degree off the exact
// angle.
int32_t wholeHue(uint32_t c) { return rt::toInt(PxColor::get_hue(c)); }

} // namespace

// --- construction ---------------------------------------------------------------

uint32_t PxColor::fromRGBFloat(double red, double green, double blue, double alpha) {
    uint32_t c = 0;
    return setRGBFloat(c, red, green, blue, alpha);
}

uint32_t PxColor::fromCMYK(double cyan, double magenta, double yellow, double black, double alpha) {
    uint32_t c = 0;
    return setCMYK(c, cyan, magenta, yellow, black, alpha);
}

uint32_t PxColor::fromHSB(double hue, double saturation, double brightness, double alpha) {
    // This 0 can come back as the result: setHSChromaMatch leaves the colour as it is when the hue
    // is not finite.
    uint32_t c = 0;
    return setHSB(c, hue, saturation, brightness, alpha);
}

uint32_t PxColor::fromHSL(double hue, double saturation, double lightness, double alpha) {
    uint32_t c = 0;
    return setHSL(c, hue, saturation, lightness, alpha);
}

std::optional<uint32_t> PxColor::fromString(std::string_view text) {
    // Compiled once and kept for the program's life; only the main thread parses colours.
    static rt::Regex* pattern = rt::make<rt::Regex>(COLOR_REGEX, "i").detach();
    std::string trimmed = rt::trim(text);
    if (pattern->match(trimmed)) {
        std::string digits = pattern->matched(2);
        uint32_t value = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // Six digits carry no alpha, so the colour is made opaque: FF8000 becomes 0xFFFF8000.
        // Otherwise the digits are taken as the full value.
        if (digits.size() == 6) value |= 0xFF000000;
        return value;
    }
    // The input's case does not matter, but the comparison is exact after this, so a name in
    // colorLookup can be found just when it is stored in upper case.
    std::string upper = rt::toUpper(trimmed);
    for (const auto& [name, value] : colorLookup)
        if (upper == name) return value;
    return std::nullopt;
}

// --- channels -------------------------------------------------------------------

int32_t PxColor::set_alpha(uint32_t& c, int32_t value) { return storeChannel(c, 24, boundChannel(value), value); }
int32_t PxColor::set_red(uint32_t& c, int32_t value) { return storeChannel(c, 16, boundChannel(value), value); }
int32_t PxColor::set_green(uint32_t& c, int32_t value) { return storeChannel(c, 8, boundChannel(value), value); }
int32_t PxColor::set_blue(uint32_t& c, int32_t value) { return storeChannel(c, 0, boundChannel(value), value); }

// The float forms take 0 to 1 and round to the nearest byte: 0.5 is 127.5 and stores 128.
double PxColor::set_alphaFloat(uint32_t& c, double value) { return storeChannel(c, 24, floatChannel(value), value); }
double PxColor::set_redFloat(uint32_t& c, double value) { return storeChannel(c, 16, floatChannel(value), value); }
double PxColor::set_greenFloat(uint32_t& c, double value) { return storeChannel(c, 8, floatChannel(value), value); }
double PxColor::set_blueFloat(uint32_t& c, double value) { return storeChannel(c, 0, floatChannel(value), value); }

// Alpha stays as it was. The top byte of value is not stored but is still part of the answer.
uint32_t PxColor::set_rgb(uint32_t& c, uint32_t value) {
    c = (c & 0xFF000000) | (value & 0xFFFFFF);
    return value;
}

// --- components -------------------------------------------------------------------

double PxColor::maxColor(uint32_t c) { return std::max({get_redFloat(c), get_greenFloat(c), get_blueFloat(c)}); }
double PxColor::minColor(uint32_t c) { return std::min({get_redFloat(c), get_greenFloat(c), get_blueFloat(c)}); }

double PxColor::get_hue(uint32_t c) {
    double r = get_redFloat(c), g = get_greenFloat(c), b = get_blueFloat(c);
    // The hue as an angle: pure green gives atan2(1.73, -1) = 120 degrees, and pure blue -120,
    // which becomes 240 below. For greys both terms are 0, and so is the hue.
    double angle = std::atan2(std::numbers::sqrt3 * (g - b), 2 * r - g - b);
    if (angle == 0) return 0;
    double hue = angle * 180 / std::numbers::pi;
    return hue < 0 ? hue + 360 : hue;
}

double PxColor::get_saturation(uint32_t c) { return byBrightness(maxColor(c) - minColor(c), get_brightness(c)); }
// Undoes setCMYK: with red 0.25, black 0.5 and brightness 0.5 this is (1 - 0.25 - 0.5) / 0.5 =
// 0.5, and (1 - 0.5) * (1 - 0.5) gives the red back.
double PxColor::get_cyan(uint32_t c) { return byBrightness(1 - get_redFloat(c) - get_black(c), get_brightness(c)); }
double PxColor::get_magenta(uint32_t c) {
    return byBrightness(1 - get_greenFloat(c) - get_black(c), get_brightness(c));
}
double PxColor::get_yellow(uint32_t c) { return byBrightness(1 - get_blueFloat(c) - get_black(c), get_brightness(c)); }

// The other components are read into arguments before setHSB overwrites c. A grey has saturation
// 0, so a new hue does not change it.
double PxColor::set_hue(uint32_t& c, double value) {
    setHSB(c, value, get_saturation(c), get_brightness(c), get_alphaFloat(c));
    return value;
}
double PxColor::set_saturation(uint32_t& c, double value) {
    setHSB(c, get_hue(c), value, get_brightness(c), get_alphaFloat(c));
    return value;
}
// Brightness 0 makes the colour black, and its hue and saturation are gone: raising the brightness
// to 1 afterwards gives white, not the old colour.
double PxColor::set_brightness(uint32_t& c, double value) {
    setHSB(c, get_hue(c), get_saturation(c), value, get_alphaFloat(c));
    return value;
}
// Black and white read as saturation 0, so a new lightness turns them grey.
double PxColor::set_lightness(uint32_t& c, double value) {
    setHSL(c, get_hue(c), hslSaturation(c), value, get_alphaFloat(c));
    return value;
}
double PxColor::set_cyan(uint32_t& c, double value) {
    setCMYK(c, value, get_magenta(c), get_yellow(c), get_black(c), get_alphaFloat(c));
    return value;
}
double PxColor::set_magenta(uint32_t& c, double value) {
    setCMYK(c, get_cyan(c), value, get_yellow(c), get_black(c), get_alphaFloat(c));
    return value;
}
double PxColor::set_yellow(uint32_t& c, double value) {
    setCMYK(c, get_cyan(c), get_magenta(c), value, get_black(c), get_alphaFloat(c));
    return value;
}
double PxColor::set_black(uint32_t& c, double value) {
    setCMYK(c, get_cyan(c), get_magenta(c), get_yellow(c), value, get_alphaFloat(c));
    return value;
}

// --- setters of several components ----------------------------------------------

uint32_t PxColor::setRGB(uint32_t& c, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    return c = fromRGB(red, green, blue, alpha);
}

// The common end of the float paths. Channels are limited and rounded one by one, so inputs
// outside 0 to 1 saturate instead of wrapping.
uint32_t PxColor::setRGBFloat(uint32_t& c, double red, double green, double blue, double alpha) {
    return c = fromRGB(floatChannel(red), floatChannel(green), floatChannel(blue), floatChannel(alpha));
}

// Black scales what the inks leave: cyan 0.5 with black 0.5 leaves red 0.5 * 0.5 = 0.25, stored as
// 64.
uint32_t PxColor::setCMYK(uint32_t& c, double cyan, double magenta, double yellow, double black, double alpha) {
    return setRGBFloat(c, (1 - cyan) * (1 - black), (1 - magenta) * (1 - black), (1 - yellow) * (1 - black), alpha);
}

// chroma is the spread between the largest and smallest channel, and the match passed on is the
// smallest. Saturation 0.5 at brightness 0.8 gives a spread of 0.4 above 0.4, so the top channel
// is 0.8, the brightness.
uint32_t PxColor::setHSB(uint32_t& c, double hue, double saturation, double brightness, double alpha) {
    double chroma = brightness * saturation;
    return setHSChromaMatch(c, hue, chroma, brightness - chroma, alpha);
}

// Here the channels spread evenly around the lightness, and the possible spread shrinks towards
// black and white: lightness 0.75 at saturation 1 gives chroma 0.5 and match 0.5, so the channels
// run from 0.5 to 1.
uint32_t PxColor::setHSL(uint32_t& c, double hue, double saturation, double lightness, double alpha) {
    double chroma = (1 - std::abs(2 * lightness - 1)) * saturation;
    return setHSChromaMatch(c, hue, chroma, lightness - chroma / 2, alpha);
}

// Shares the chroma out by hue. The circle is six sectors of 60 degrees, and in each one channel
// is at the top, one at the bottom and one in between. A hue that is not finite leaves c as it
// was.
uint32_t PxColor::setHSChromaMatch(uint32_t& c, double hue, double chroma, double match, double alpha) {
    if (!std::isfinite(hue)) return c;
    // Any angle names a hue: -90 is 270, not a colour left unwritten.
    double h = std::fmod(hue, 360);
    if (h < 0) h += 360;
    // A full turn would select sector 6, past the end of the table.
    if (h >= 360) h = 0; // a tiny negative angle rounds up to a full turn
    double d = h / 60;
    // mid rises through one sector and falls through the next: hue 90 is d = 1.5, halfway, so it
    // gets half the chroma; hue 60 is d = 1, where mid equals top and gives yellow.
    double mid = chroma * (1 - std::abs(std::fmod(d, 2) - 1)) + match;
    double top = chroma + match;
    double rgb[6][3] = {
        {top, mid, match}, {mid, top, match}, {match, top, mid},
        {match, mid, top}, {mid, match, top}, {top, match, mid},
    };
    // h is below 360, so d is below 6 and the index stays within the six rows. Hue 90 picks row 1,
    // where green is at the top and red is mid.
    const double* sector = rgb[static_cast<int>(d)];
    return setRGBFloat(c, sector[0], sector[1], sector[2], alpha);
}

// --- derived colours --------------------------------------------------------------

uint32_t PxColor::getDarkened(uint32_t c, double factor) {
    factor = PxMath::bound(factor, 0, 1);
    // Scales the lightness towards 0: 0.6 with factor 0.25 becomes 0.45, and factor 1 gives black.
    // c is a copy, so the caller's colour is unchanged.
    set_lightness(c, get_lightness(c) * (1 - factor));
    return c;
}

uint32_t PxColor::getLightened(uint32_t c, double factor) {
    factor = PxMath::bound(factor, 0, 1);
    double lightness = get_lightness(c);
    // Covers that share of the way left to white: 0.6 with factor 0.25 becomes 0.6 + 0.4 * 0.25 =
    // 0.7.
    set_lightness(c, lightness + (1 - lightness) * factor);
    return c;
}

uint32_t PxColor::getComplementHarmony(uint32_t c) { return atHue(c, wholeHue(c) + 180); }

PxColor::Harmony PxColor::getAnalogousHarmony(uint32_t c, int32_t threshold) {
    int32_t hue = wholeHue(c);
    // Hue 10 with threshold 30 gives 340, wrapped in atHue, and 40.
    return {c, atHue(c, hue - threshold), atHue(c, hue + threshold)};
}

PxColor::Harmony PxColor::getSplitComplementHarmony(uint32_t c, int32_t threshold) {
    int32_t opposite = PxMath::wrap(wholeHue(c) + 180, 0, 359);
    return {c, atHue(c, opposite - threshold), atHue(c, opposite + threshold)};
}

PxColor::TriadicHarmony PxColor::getTriadicHarmony(uint32_t c) {
    uint32_t second = atHue(c, wholeHue(c) + 120);
    // The third turns from the second's measured hue, with the original's
    // saturation, brightness and alpha.
    return {c, second, atHue(c, wholeHue(second) + 120)};
}

// --- text -------------------------------------------------------------------------

std::string PxColor::toHexString(uint32_t c, bool alpha, bool prefix) {
    std::string text = prefix ? "0x" : "";
    // The digit count is fixed, so 0xFF001020 without alpha reads 0x001020, not 0x1020.
    return text + (alpha ? rt::hex(c, 8) : rt::hex(get_rgb(c), 6));
}

std::string PxColor::toWebString(uint32_t c) { return "#" + toHexString(c, false, false); }

std::string PxColor::getColorInfo(uint32_t c) {
    auto num = [](double v) { return rt::numberToString(PxMath::roundDecimal(v, 2)); };
    std::string info = toHexString(c) + "\n";
    info += "Alpha: " + std::to_string(get_alpha(c)) + " Red: " + std::to_string(get_red(c)) +
            " Green: " + std::to_string(get_green(c)) + " Blue: " + std::to_string(get_blue(c)) + "\n";
    info += "Hue: " + num(get_hue(c)) + " Saturation: " + num(get_saturation(c)) +
            " Brightness: " + num(get_brightness(c)) + " Lightness: " + num(get_lightness(c));
    return info;
}

// --- arithmetic on pairs ------------------------------------------------------------

uint32_t PxColor::interpolate(uint32_t color1, uint32_t color2, double factor) {
    // Moves a channel, alpha included, from a to b and truncates: 0 to 255 at 0.5 gives 127. A
    // factor outside 0 to 1 runs past the two colours until channelOf stops it at 0 or 255, so an
    // ease that overshoots is allowed.
    auto channel = [&](int32_t (*get)(uint32_t)) {
        double a = get(color1), b = get(color2);
        return channelOf((b - a) * factor + a);
    };
    return fromRGB(channel(get_red), channel(get_green), channel(get_blue), channel(get_alpha));
}

// Both ends are part of the list: 3 steps give t = 0, 0.5 and 1. An empty ease means an even run,
// and a count of 0 or less an empty list.
std::vector<uint32_t> PxColor::gradient(uint32_t color1, uint32_t color2, int32_t steps, const EaseFunction& ease) {
    std::vector<uint32_t> colors;
    if (steps <= 0) return colors;
    colors.reserve(static_cast<size_t>(steps));
    for (int32_t i = 0; i < steps; ++i) {
        // A single step is the first colour, not 0 / 0.
        double t = steps == 1 ? 0 : static_cast<double>(i) / (steps - 1);
        colors.push_back(interpolate(color1, color2, ease ? ease(t) : t));
    }
    return colors;
}

// Works in 0 to 1, so white changes nothing and black gives black. Neither alpha takes part; the
// result gets fromRGBFloat's default.
uint32_t PxColor::multiply(uint32_t lhs, uint32_t rhs) {
    return fromRGBFloat(get_redFloat(lhs) * get_redFloat(rhs), get_greenFloat(lhs) * get_greenFloat(rhs),
                        get_blueFloat(lhs) * get_blueFloat(rhs));
}

// Channel sums may reach 510 and are passed on as they are; bounding is left to fromRGB. The
// alphas are not added.
uint32_t PxColor::add(uint32_t lhs, uint32_t rhs) {
    return fromRGB(get_red(lhs) + get_red(rhs), get_green(lhs) + get_green(rhs), get_blue(lhs) + get_blue(rhs));
}

uint32_t PxColor::subtract(uint32_t lhs, uint32_t rhs) {
    return fromRGB(get_red(lhs) - get_red(rhs), get_green(lhs) - get_green(rhs), get_blue(lhs) - get_blue(rhs));
}

// Entry i is the full-strength colour of hue i, so index 120 is green. Alpha is a byte value here,
// so it is set after the float build.
std::vector<uint32_t> PxColor::getHSBColorWheel(int32_t alpha) {
    std::vector<uint32_t> wheel;
    wheel.reserve(360);
    for (int32_t hue = 0; hue < 360; ++hue) {
        uint32_t c = fromHSB(hue, 1, 1);
        set_alpha(c, alpha);
        wheel.push_back(c);
    }
    return wheel;
}

// --- by name --------------------------------------------------------------------------

namespace {

rt::Dynamic colorList(const std::vector<uint32_t>& colors) {
    auto list = rt::make<rt::Array>();
    list->items.reserve(colors.size());
    for (uint32_t c : colors) list->push(rt::Dynamic(c));
    return rt::Dynamic(list);
}

rt::Dynamic record(std::initializer_list<std::pair<const char*, uint32_t>> fields) {
    auto anon = rt::make<rt::Anon>();
    for (const auto& [name, c] : fields) anon->set(name, rt::Dynamic(c));
    return rt::Dynamic(anon);
}

// Scripts read these field names, so they are part of the interface.
rt::Dynamic harmonyRecord(const PxColor::Harmony& h) {
    return record({{"original", h.original}, {"warmer", h.warmer}, {"colder", h.colder}});
}

} // namespace

// Scripts reach the colour operations under this name, the colour first.
PX_REGISTER(PxColor, "pixie.util._PxColor.PxColor_Impl_") {
    using C = PxColor;
    r.staticOnly();
    // Getters without setters, so the constants can be read by name but not assigned.
    r.staticProperty("TRANSPARENT", +[] { return C::TRANSPARENT; });
    r.staticProperty("WHITE", +[] { return C::WHITE; });
    r.staticProperty("GRAY", +[] { return C::GRAY; });
    r.staticProperty("BLACK", +[] { return C::BLACK; });
    r.staticProperty("GREEN", +[] { return C::GREEN; });
    r.staticProperty("LIME", +[] { return C::LIME; });
    r.staticProperty("YELLOW", +[] { return C::YELLOW; });
    r.staticProperty("ORANGE", +[] { return C::ORANGE; });
    r.staticProperty("RED", +[] { return C::RED; });
    r.staticProperty("PURPLE", +[] { return C::PURPLE; });
    r.staticProperty("BLUE", +[] { return C::BLUE; });
    r.staticProperty("BROWN", +[] { return C::BROWN; });
    r.staticProperty("PINK", +[] { return C::PINK; });
    r.staticProperty("MAGENTA", +[] { return C::MAGENTA; });
    r.staticProperty("CYAN", +[] { return C::CYAN; });
    // A fresh copy per read: scripts cannot change what colour names mean.
    r.staticProperty("colorLookup", +[] {
        auto map = rt::make<rt::Map>();
        for (const auto& [name, c] : C::colorLookup) map->set(rt::Dynamic(name), rt::Dynamic(c));
        return rt::Dynamic(map);
    });

    // A colour is its own integer, so these conversions return the argument.
    for (const char* name : {"fromInt", "_new", "toInt", "getThis", "get_self"})
        r.staticMethod(name, +[](uint32_t c) { return c; });
    r.staticMethod("fromRGB", +[](int32_t cr, int32_t cg, int32_t cb, int32_t ca) { return C::fromRGB(cr, cg, cb, ca); },
                   {rt::Dynamic(255)});
    r.staticMethod("fromRGBFloat", &C::fromRGBFloat, {rt::Dynamic(1.0)});
    r.staticMethod("fromCMYK", &C::fromCMYK, {rt::Dynamic(1.0)});
    r.staticMethod("fromHSB", &C::fromHSB, {rt::Dynamic(1.0)});
    r.staticMethod("fromHSL", &C::fromHSL, {rt::Dynamic(1.0)});
    r.staticMethod("fromString", +[](std::string text) { return C::fromString(text); });
    r.staticMethod("boundChannel", +[](int32_t v) { return C::boundChannel(v); });

    // Component accessors: the setters work on the argument's copy, so they
    // only answer the value given.
#define PX_COLOR_ACCESSORS(name, T)                                                   \
    r.staticMethod("get_" #name, +[](uint32_t c) { return C::get_##name(c); });       \
    r.staticMethod("set_" #name, +[](uint32_t c, T v) { return C::set_##name(c, v); });
    // The second argument is the setter's value type and has to fit the accessor: int32_t for
    // bytes, double for components, uint32_t for rgb.
    PX_COLOR_ACCESSORS(red, int32_t)
    PX_COLOR_ACCESSORS(green, int32_t)
    PX_COLOR_ACCESSORS(blue, int32_t)
    PX_COLOR_ACCESSORS(alpha, int32_t)
    PX_COLOR_ACCESSORS(redFloat, double)
    PX_COLOR_ACCESSORS(greenFloat, double)
    PX_COLOR_ACCESSORS(blueFloat, double)
    PX_COLOR_ACCESSORS(alphaFloat, double)
    PX_COLOR_ACCESSORS(rgb, uint32_t)
    PX_COLOR_ACCESSORS(hue, double)
    PX_COLOR_ACCESSORS(saturation, double)
    PX_COLOR_ACCESSORS(brightness, double)
    PX_COLOR_ACCESSORS(lightness, double)
    PX_COLOR_ACCESSORS(cyan, double)
    PX_COLOR_ACCESSORS(magenta, double)
    PX_COLOR_ACCESSORS(yellow, double)
    PX_COLOR_ACCESSORS(black, double)
#undef PX_COLOR_ACCESSORS
    r.staticMethod("to24Bit", +[](uint32_t c) { return C::to24Bit(c); });

    // Unlike the set_ accessors, this and the setters below answer the new colour. The change is
    // made to the lambda's copy, so a script must keep the returned value.
    r.staticMethod(
        "setRGB", +[](uint32_t c, int32_t cr, int32_t cg, int32_t cb, int32_t ca) { return C::setRGB(c, cr, cg, cb, ca); },
        {rt::Dynamic(255)});
    r.staticMethod(
        "setRGBFloat", +[](uint32_t c, double cr, double cg, double cb, double ca) { return C::setRGBFloat(c, cr, cg, cb, ca); },
        {rt::Dynamic(1.0)});
    r.staticMethod(
        "setCMYK", +[](uint32_t c, double cc, double cm, double cy, double ck, double ca) { return C::setCMYK(c, cc, cm, cy, ck, ca); },
        {rt::Dynamic(1.0)});
    r.staticMethod("setHSB", +[](uint32_t c, double h, double s, double v, double a) { return C::setHSB(c, h, s, v, a); });
    r.staticMethod("setHSL", +[](uint32_t c, double h, double s, double l, double a) { return C::setHSL(c, h, s, l, a); });
    r.staticMethod("setHSChromaMatch",
                   +[](uint32_t c, double h, double chroma, double match, double a) {
                       return C::setHSChromaMatch(c, h, chroma, match, a);
                   });

    r.staticMethod("getInverted", +[](uint32_t c) { return C::getInverted(c); });
    r.staticMethod("getDarkened", &C::getDarkened, {rt::Dynamic(0.2)});
    r.staticMethod("getLightened", &C::getLightened, {rt::Dynamic(0.2)});
    r.staticMethod("getComplementHarmony", &C::getComplementHarmony);
    r.staticMethod(
        "getAnalogousHarmony", +[](uint32_t c, int32_t t) { return harmonyRecord(C::getAnalogousHarmony(c, t)); },
        {rt::Dynamic(30)});
    r.staticMethod(
        "getSplitComplementHarmony",
        +[](uint32_t c, int32_t t) { return harmonyRecord(C::getSplitComplementHarmony(c, t)); }, {rt::Dynamic(30)});
    r.staticMethod("getTriadicHarmony", +[](uint32_t c) {
        C::TriadicHarmony h = C::getTriadicHarmony(c);
        return record({{"color1", h.color1}, {"color2", h.color2}, {"color3", h.color3}});
    });

    r.staticMethod("toHexString", &C::toHexString, {rt::Dynamic(true), rt::Dynamic(true)});
    r.staticMethod("toWebString", &C::toWebString);
    r.staticMethod("getColorInfo", &C::getColorInfo);
    r.staticMethod("maxColor", &C::maxColor);
    r.staticMethod("minColor", &C::minColor);
    r.staticMethod("validate", +[](uint32_t) {});

    r.staticMethod("interpolate", &C::interpolate, {rt::Dynamic(0.5)});
    r.staticMethod(
        "gradient",
        +[](uint32_t c1, uint32_t c2, int32_t steps, C::EaseFunction ease) {
            return colorList(C::gradient(c1, c2, steps, ease));
        },
        {rt::Dynamic()});
    r.staticMethod("multiply", &C::multiply);
    r.staticMethod("add", &C::add);
    r.staticMethod("subtract", &C::subtract);
    r.staticMethod("getHSBColorWheel", +[](int32_t alpha) { return colorList(C::getHSBColorWheel(alpha)); },
                   {rt::Dynamic(255)});
}
