#pragma once
// Colours are plain uint32_t values laid out 0xAARRGGBB (through reflection
// they travel as signed ints). This class only carries the named colours and
// the operations, each a static taking the colour first, as scripts call
// them. Accessors that change a component take the colour by reference; the
// ones scripts reach by name cannot change the caller's copy, so there a
// set_ accessor only answers the value it was given, while the set* methods
// answer the changed colour.
//
// Channel writes from floats round halves up and clamp to 0..255 before
// converting, so huge or not-a-number inputs give 255 or 0 instead of
// wrapping.
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PxColor : public rt::Object {
    PX_CLASS(PxColor, rt::Object)
public:
    static constexpr uint32_t TRANSPARENT = 0x00000000;
    static constexpr uint32_t WHITE = 0xFFFFFFFF;
    static constexpr uint32_t GRAY = 0xFF808080;
    static constexpr uint32_t BLACK = 0xFF000000;
    static constexpr uint32_t GREEN = 0xFF008000;
    static constexpr uint32_t LIME = 0xFF00FF00;
    static constexpr uint32_t YELLOW = 0xFFFFFF00;
    static constexpr uint32_t ORANGE = 0xFFFFA500;
    static constexpr uint32_t RED = 0xFFFF0000;
    static constexpr uint32_t PURPLE = 0xFF800080;
    static constexpr uint32_t BLUE = 0xFF0000FF;
    static constexpr uint32_t BROWN = 0xFF8B4513;
    static constexpr uint32_t PINK = 0xFFFFC0CB;
    static constexpr uint32_t MAGENTA = 0xFFFF00FF;
    static constexpr uint32_t CYAN = 0xFF00FFFF;

    // The named colours in a fixed order; text lookups take the first match.
    static constexpr std::pair<const char*, uint32_t> colorLookup[] = {
        {"TRANSPARENT", TRANSPARENT}, {"WHITE", WHITE},   {"GRAY", GRAY},     {"BLACK", BLACK}, {"GREEN", GREEN},
        {"LIME", LIME},               {"YELLOW", YELLOW}, {"ORANGE", ORANGE}, {"RED", RED},     {"PURPLE", PURPLE},
        {"BLUE", BLUE},               {"BROWN", BROWN},   {"PINK", PINK},     {"MAGENTA", MAGENTA}, {"CYAN", CYAN},
    };
    // "0x" or "#" and six or eight hexadecimal digits, any case.
    static constexpr const char* COLOR_REGEX = "^(0x|#)(([A-F0-9]{2}){3,4})$";

    struct Harmony {
        uint32_t original, warmer, colder;
    };
    struct TriadicHarmony {
        uint32_t color1, color2, color3;
    };
    // From progress 0..1 to eased progress; empty means unchanged progress.
    using EaseFunction = rt::Callback<double(double)>;

    // --- construction ---------------------------------------------------------
    static constexpr uint32_t fromInt(uint32_t value) { return value; }
    static constexpr int32_t boundChannel(int32_t value) { return value < 0 ? 0 : value > 255 ? 255 : value; }
    static constexpr uint32_t fromRGB(int32_t red, int32_t green, int32_t blue, int32_t alpha = 255) {
        return static_cast<uint32_t>(boundChannel(alpha)) << 24 | static_cast<uint32_t>(boundChannel(red)) << 16 |
               static_cast<uint32_t>(boundChannel(green)) << 8 | static_cast<uint32_t>(boundChannel(blue));
    }
    static uint32_t fromRGBFloat(double red, double green, double blue, double alpha = 1);
    static uint32_t fromCMYK(double cyan, double magenta, double yellow, double black, double alpha = 1);
    static uint32_t fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    static uint32_t fromHSL(double hue, double saturation, double lightness, double alpha = 1);
    // Surrounding white space is ignored; "#RRGGBB" and "0xRRGGBB" are opaque,
    // "0xAARRGGBB" keeps its alpha, and the named colours match in any case.
    // Anything else (short forms such as "#F00" included) gives nothing.
    static std::optional<uint32_t> fromString(std::string_view text);

    // --- channels -------------------------------------------------------------
    static constexpr int32_t get_alpha(uint32_t c) { return static_cast<int32_t>(c >> 24); }
    static constexpr int32_t get_red(uint32_t c) { return static_cast<int32_t>(c >> 16 & 0xFF); }
    static constexpr int32_t get_green(uint32_t c) { return static_cast<int32_t>(c >> 8 & 0xFF); }
    static constexpr int32_t get_blue(uint32_t c) { return static_cast<int32_t>(c & 0xFF); }
    static int32_t set_alpha(uint32_t& c, int32_t value);
    static int32_t set_red(uint32_t& c, int32_t value);
    static int32_t set_green(uint32_t& c, int32_t value);
    static int32_t set_blue(uint32_t& c, int32_t value);

    static constexpr double get_alphaFloat(uint32_t c) { return get_alpha(c) / 255.0; }
    static constexpr double get_redFloat(uint32_t c) { return get_red(c) / 255.0; }
    static constexpr double get_greenFloat(uint32_t c) { return get_green(c) / 255.0; }
    static constexpr double get_blueFloat(uint32_t c) { return get_blue(c) / 255.0; }
    static double set_alphaFloat(uint32_t& c, double value);
    static double set_redFloat(uint32_t& c, double value);
    static double set_greenFloat(uint32_t& c, double value);
    static double set_blueFloat(uint32_t& c, double value);

    static constexpr uint32_t get_rgb(uint32_t c) { return c & 0xFFFFFF; }
    static constexpr uint32_t to24Bit(uint32_t c) { return get_rgb(c); }
    // Replaces red, green and blue; alpha stays.
    static uint32_t set_rgb(uint32_t& c, uint32_t value);

    // --- HSB, HSL and CMYK components -----------------------------------------
    static double maxColor(uint32_t c);
    static double minColor(uint32_t c);
    // Degrees, 0 <= hue < 360, from the angle of the colour on the chroma
    // plane; 0 for greys.
    static double get_hue(uint32_t c);
    // Of HSB. Black has none (0), as it has no cyan, magenta or yellow.
    static double get_saturation(uint32_t c);
    static double get_brightness(uint32_t c) { return maxColor(c); }
    static double get_lightness(uint32_t c) { return (maxColor(c) + minColor(c)) / 2; }
    static double get_cyan(uint32_t c);
    static double get_magenta(uint32_t c);
    static double get_yellow(uint32_t c);
    static double get_black(uint32_t c) { return 1 - get_brightness(c); }
    static double set_hue(uint32_t& c, double value);
    static double set_saturation(uint32_t& c, double value);
    static double set_brightness(uint32_t& c, double value);
    // Keeps hue and the HSL saturation.
    static double set_lightness(uint32_t& c, double value);
    static double set_cyan(uint32_t& c, double value);
    static double set_magenta(uint32_t& c, double value);
    static double set_yellow(uint32_t& c, double value);
    static double set_black(uint32_t& c, double value);

    // --- setters of several components (answer the changed colour) -------------
    static uint32_t setRGB(uint32_t& c, int32_t red, int32_t green, int32_t blue, int32_t alpha = 255);
    static uint32_t setRGBFloat(uint32_t& c, double red, double green, double blue, double alpha = 1);
    static uint32_t setCMYK(uint32_t& c, double cyan, double magenta, double yellow, double black, double alpha = 1);
    static uint32_t setHSB(uint32_t& c, double hue, double saturation, double brightness, double alpha);
    static uint32_t setHSL(uint32_t& c, double hue, double saturation, double lightness, double alpha);
    // Hue in degrees (any angle; non-finite hues change nothing), chroma and
    // match 0..1: the common core of the HSB and HSL writes.
    static uint32_t setHSChromaMatch(uint32_t& c, double hue, double chroma, double match, double alpha);

    // --- derived colours --------------------------------------------------------
    static constexpr uint32_t getInverted(uint32_t c) { return (c & 0xFF000000) | (~c & 0xFFFFFF); }
    // The factor is clamped to 0..1.
    static uint32_t getDarkened(uint32_t c, double factor = 0.2);
    static uint32_t getLightened(uint32_t c, double factor = 0.2);
    static uint32_t getComplementHarmony(uint32_t c);
    static Harmony getAnalogousHarmony(uint32_t c, int32_t threshold = 30);
    static Harmony getSplitComplementHarmony(uint32_t c, int32_t threshold = 30);
    static TriadicHarmony getTriadicHarmony(uint32_t c);

    // --- text -------------------------------------------------------------------
    // Upper-case digits: "0xFFA500FF"-style, alpha and prefix optional.
    static std::string toHexString(uint32_t c, bool alpha = true, bool prefix = true);
    static std::string toWebString(uint32_t c);
    // Hex form, then the channels, then hue, saturation, brightness and
    // lightness to two decimals, on three lines.
    static std::string getColorInfo(uint32_t c);

    // --- arithmetic on pairs ----------------------------------------------------
    // Every channel, alpha included, moves by the factor and is truncated;
    // factors outside 0..1 clamp at the channel's ends, not-a-number gives 0.
    static uint32_t interpolate(uint32_t color1, uint32_t color2, double factor = 0.5);
    // `steps` colours from color1 to color2 at eased, evenly spaced factors;
    // one step gives color1, none gives an empty list.
    static std::vector<uint32_t> gradient(uint32_t color1, uint32_t color2, int32_t steps,
                                          const EaseFunction& ease = nullptr);
    // Red, green and blue combined; the result is opaque.
    static uint32_t multiply(uint32_t lhs, uint32_t rhs);
    static uint32_t add(uint32_t lhs, uint32_t rhs);
    static uint32_t subtract(uint32_t lhs, uint32_t rhs);
    // 360 colours of full saturation and brightness, one per degree.
    static std::vector<uint32_t> getHSBColorWheel(int32_t alpha = 255);

private:
    PxColor() = default;
};
