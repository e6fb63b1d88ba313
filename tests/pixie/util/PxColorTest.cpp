/*
 * Checks the helpers that pack, unpack and convert colours held as 0xAARRGGBB integers, by
 * comparing results with exact expected values. Values pass through channel setters, text forms,
 * HSB, HSL and CMYK conversion, blending and harmonies, and several checks send a result back the
 * other way to see that it survives. Setters change the colour passed to them, so consecutive
 * checks on one variable depend on their order. The last test reaches the same functions through
 * the runtime's class lookup, where colours are signed integers and results arrive as Dynamic.
 */
#include "pixie/util/PxColor.h"

#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace pxcolortest {

using C = PxColor;
using rt::Dynamic;

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(PxColor, ChannelsClampAndRound) {
    EXPECT_EQ(C::fromRGB(300, -5, 128), 0xFFFF0080u);
    EXPECT_EQ(C::fromRGB(1, 2, 3, 999), 0xFF010203u);
    EXPECT_EQ(C::fromRGBFloat(0.5, 0, 1), 0xFF8000FFu); // 0.5 * 255 rounds up to 128
    // Out-of-range floats saturate instead of wrapping through a 32-bit
    // conversion; not-a-number is 0.
    EXPECT_EQ(C::fromRGBFloat(1e10, kNaN, -3, 2), 0xFFFF0000u);

    uint32_t c = C::RED;
    EXPECT_EQ(C::set_green(c, 300), 300); // answers the value given...
    EXPECT_EQ(c, 0xFFFFFF00u);            // ...and stores it clamped
    // 0.5 * 255 is 127.5 and rounds up, so alpha is stored as 128 while the call still answers
    // 0.5.
    EXPECT_EQ(C::set_alphaFloat(c, 0.5), 0.5);
    EXPECT_EQ(C::get_alpha(c), 128);
    // The top byte of the argument, 0x12, is answered back but not stored: c keeps the alpha 0x80
    // set just before.
    EXPECT_EQ(C::set_rgb(c, 0x12345678u), 0x12345678u);
    EXPECT_EQ(c, 0x80345678u); // alpha kept
    EXPECT_EQ(C::to24Bit(c), 0x345678u);
    EXPECT_DOUBLE_EQ(C::get_blueFloat(c), 0x78 / 255.0);

    // Each colour channel becomes 255 minus itself, so 0x10 turns into 0xEF, and alpha stays 0x80.
    EXPECT_EQ(C::getInverted(0x80102030u), 0x80EFDFCFu);
    // Unlike set_rgb, this replaces alpha too: with none given it becomes 255, and the new colour
    // is the answer.
    EXPECT_EQ(C::setRGB(c, 1, 2, 3), 0xFF010203u);
    EXPECT_EQ(c, 0xFF010203u);
}

TEST(PxColor, FromString) {
    struct Case {
        const char* text;
        // Empty means the text must be refused, which keeps a refusal apart from TRANSPARENT, a
        // valid colour.
        std::optional<uint32_t> color;
    };
    // Six digits give an opaque colour and eight carry their own alpha, so "0x00ffffff" stays
    // fully transparent. Surrounding white space is ignored, but three or seven digits, a missing
    // prefix and trailing text are refused.
    const Case cases[] = {
        {"#FF0000", 0xFFFF0000u},  {"0x80FF0000", 0x80FF0000u}, {"0xFF00FF00", 0xFF00FF00u},
        {"#ff0000", 0xFFFF0000u},  {"0XFF0000", 0xFFFF0000u},   {"0x00ffffff", 0x00FFFFFFu},
        {" \tcyan \n", C::CYAN},   {"red", C::RED},             {"Red", C::RED},
        {"transparent", C::TRANSPARENT},
        {"#F00", std::nullopt},    {"FF0000", std::nullopt},    {"violet", std::nullopt},
        {"#FF00000", std::nullopt}, {"#GG0000", std::nullopt},  {"0x", std::nullopt},
        {"", std::nullopt},        {"#FF0000 red", std::nullopt}, {"#FF0000\n#00FF00", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(C::fromString(c.text), c.color) << '"' << c.text << '"';

    // Every name, in any case.
    for (const auto& [name, value] : C::colorLookup) {
        std::string lower = name;
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(C::fromString(lower), value) << lower;
    }
}

TEST(PxColor, TextForms) {
    EXPECT_EQ(C::toHexString(C::LIME), "0xFF00FF00");
    // The first flag controls the alpha digits and the second the prefix, so turning both off
    // leaves six bare digits.
    EXPECT_EQ(C::toHexString(C::ORANGE, false, false), "FFA500");
    EXPECT_EQ(C::toHexString(0x0000000Au, true, false), "0000000A");
    EXPECT_EQ(C::toWebString(C::ORANGE), "#FFA500");
    EXPECT_EQ(C::getColorInfo(C::RED),
              "0xFFFF0000\nAlpha: 255 Red: 255 Green: 0 Blue: 0\nHue: 0 Saturation: 1 Brightness: 1 Lightness: 0.5");
    // 128 / 255 is about 0.50196 yet prints as 0.5, so the info text is rounded and cannot be used
    // to recover exact values.
    EXPECT_EQ(C::getColorInfo(0x80808080u),
              "0x80808080\nAlpha: 128 Red: 128 Green: 128 Blue: 128\nHue: 0 Saturation: 0 Brightness: 0.5 Lightness: 0.5");

    // The text forms read back as the same colour.
    for (uint32_t c : {C::TRANSPARENT, C::BROWN, 0x01020304u, 0x7FFFFFFFu}) {
        EXPECT_EQ(C::fromString(C::toHexString(c)), c);
        // The web form has no alpha digits, so every colour reads back opaque; the expected value
        // therefore has its alpha forced to 255.
        EXPECT_EQ(C::fromString(C::toWebString(c)), c | 0xFF000000u);
    }
}

TEST(PxColor, HsbAndHsl) {
    EXPECT_EQ(C::fromHSB(0, 1, 1), 0xFFFF0000u);
    EXPECT_EQ(C::fromHSB(120, 1, 1), 0xFF00FF00u);
    EXPECT_EQ(C::fromHSB(360, 1, 1), C::fromHSB(0, 1, 1));
    // 270 is halfway from blue at 240 to magenta at 300, so red is half on: 127.5 rounds to 0x80.
    EXPECT_EQ(C::fromHSB(270, 1, 1), 0xFF8000FFu);
    EXPECT_EQ(C::fromHSB(0, 1, 1, 0.5), 0x80FF0000u);
    EXPECT_EQ(C::fromHSB(0, 0, 0.5), 0xFF808080u);
    // A negative angle is the same hue a turn later, not a colour left unwritten.
    EXPECT_EQ(C::fromHSB(-90, 1, 1), C::fromHSB(270, 1, 1));
    // Adding a turn to -1e-20 gives exactly 360 in a double, so a wrapped angle can still equal
    // the upper end and has to count as 0.
    EXPECT_EQ(C::fromHSB(-1e-20, 1, 1), C::RED);
    // A hue that is not a number yields 0, which is transparent black, even though the default
    // alpha is opaque.
    EXPECT_EQ(C::fromHSB(kNaN, 1, 1), 0u);
    EXPECT_EQ(C::fromHSL(0, 1, 0.5), C::RED);
    // At full saturation the strongest channel is twice the lightness, 2 * 0.25 = 0.5, or 0x80.
    // GREEN is therefore the half-bright green and LIME the full one.
    EXPECT_EQ(C::fromHSL(120, 1, 0.25), C::GREEN);
    EXPECT_EQ(C::fromHSL(0, 0, 1), C::WHITE);

    struct Case {
        uint32_t color;
        // Hue is in degrees; the other three run from 0 to 1.
        double hue, saturation, brightness, lightness;
    };
    const Case cases[] = {
        {C::RED, 0, 1, 1, 0.5},     {C::YELLOW, 60, 1, 1, 0.5},  {C::LIME, 120, 1, 1, 0.5},
        {C::CYAN, 180, 1, 1, 0.5},  {C::BLUE, 240, 1, 1, 0.5},   {C::MAGENTA, 300, 1, 1, 0.5},
        {C::GRAY, 0, 0, 128 / 255.0, 128 / 255.0},
        {C::BLACK, 0, 0, 0, 0}, // black has no saturation (not 0 / 0)
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(C::get_hue(c.color), c.hue, 1e-9) << C::toHexString(c.color);
        EXPECT_DOUBLE_EQ(C::get_saturation(c.color), c.saturation) << C::toHexString(c.color);
        EXPECT_DOUBLE_EQ(C::get_brightness(c.color), c.brightness) << C::toHexString(c.color);
        EXPECT_DOUBLE_EQ(C::get_lightness(c.color), c.lightness) << C::toHexString(c.color);
    }

    // Component setters keep the other components and alpha.
    uint32_t c = 0x80FF0000u;
    EXPECT_EQ(C::set_hue(c, 120), 120);
    EXPECT_EQ(c, 0x8000FF00u);
    // Without saturation all channels rise to the brightness, which is 1 here, so the green
    // becomes white and its hue is lost.
    C::set_saturation(c, 0);
    EXPECT_EQ(c, 0x80FFFFFFu);
    C::set_brightness(c, 0.5);
    EXPECT_EQ(c, 0x80808080u);
    // Black reuses hue and saturation 0: its brightness and lightness can be raised.
    c = C::BLACK;
    C::set_brightness(c, 1);
    EXPECT_EQ(c, C::WHITE);
    EXPECT_EQ(C::getLightened(C::BLACK, 0.5), C::GRAY);
}

TEST(PxColor, DarkenedAndLightenedKeepTheHslSaturation) {
    // Lightness changes keep the colour's HSL saturation: a factor of 0
    // changes nothing and lightening raises every channel.
    EXPECT_EQ(C::getDarkened(0xFF804040u, 0), 0xFF804040u);
    EXPECT_EQ(C::getLightened(0xFF804040u, 0), 0xFF804040u);
    // Lightness moves a fifth of the way from about 0.376 to 1, reaching about 0.501. With the
    // saturation of 1/3 kept, the channels land near 170 and 85, which are 0xAA and 0x55.
    EXPECT_EQ(C::getLightened(0xFF804040u, 0.2), 0xFFAA5555u);
    // Darkening scales lightness by 1 - 0.5, from 0.5 to 0.25, which halves the red to 0x80. Alpha
    // is untouched.
    EXPECT_EQ(C::getDarkened(0x80FF0000u, 0.5), 0x80800000u);
    EXPECT_EQ(C::getDarkened(C::RED, 2), C::BLACK);   // factor clamped to 1
    EXPECT_EQ(C::getLightened(C::RED, -1), C::RED);   // and to 0
    EXPECT_EQ(C::getLightened(C::RED, 1), C::WHITE);
}

TEST(PxColor, Cmyk) {
    EXPECT_EQ(C::fromCMYK(0, 1, 1, 0), C::RED);
    // Each channel is (1 - ink) * (1 - black), so 0.5 everywhere; the fifth argument is alpha.
    EXPECT_EQ(C::fromCMYK(0, 0, 0, 0.5, 0.5), 0x80808080u);
    EXPECT_DOUBLE_EQ(C::get_cyan(C::RED), 0);
    EXPECT_DOUBLE_EQ(C::get_magenta(C::RED), 1);
    EXPECT_DOUBLE_EQ(C::get_yellow(C::RED), 1);
    EXPECT_DOUBLE_EQ(C::get_black(C::RED), 0);
    EXPECT_DOUBLE_EQ(C::get_cyan(C::BLACK), 0); // not 0 / 0
    EXPECT_DOUBLE_EQ(C::get_black(C::BLACK), 1);

    uint32_t c = 0x80FF0000u;
    // Red is magenta 1 plus yellow 1. Removing the yellow lets blue through at full strength,
    // giving magenta.
    C::set_yellow(c, 0);
    EXPECT_EQ(c, 0x80FF00FFu);
    C::set_black(c, 0.5);
    EXPECT_EQ(c, 0x80800080u);
    c = C::BLACK;
    // Cyan, magenta and yellow all read as 0 for black, so lowering the black part gives a neutral
    // grey and no tint.
    C::set_black(c, 0.5);
    EXPECT_EQ(c, C::GRAY);
}

TEST(PxColor, InterpolationAndGradients) {
    EXPECT_EQ(C::interpolate(C::BLACK, C::WHITE), 0xFF7F7F7Fu); // truncated, not rounded
    // A factor past 1 stops at the second colour, whether the channels are rising or falling.
    EXPECT_EQ(C::interpolate(C::BLACK, C::WHITE, 2), C::WHITE);
    EXPECT_EQ(C::interpolate(C::WHITE, C::BLACK, 2), C::BLACK);
    EXPECT_EQ(C::interpolate(C::TRANSPARENT, C::WHITE, 0.5), 0x7F7F7F7Fu); // alpha moves too
    EXPECT_EQ(C::interpolate(C::RED, C::BLUE, kNaN), 0u);

    EXPECT_EQ(C::gradient(C::RED, C::BLUE, 3), (std::vector<uint32_t>{C::RED, 0xFF7F007Fu, C::BLUE}));
    // The easing turns the middle position 0.5 into 0.25: red is 255 * 0.75 = 191.25, cut to 0xBF,
    // and blue is 63.75, cut to 0x3F. The ends stay put because 0 and 1 map to themselves.
    EXPECT_EQ(C::gradient(C::RED, C::BLUE, 3, [](double t) { return t * t; }),
              (std::vector<uint32_t>{C::RED, 0xFFBF003Fu, C::BLUE}));
    // One step is the first colour (not the 0 / 0 of the spacing).
    EXPECT_EQ(C::gradient(C::RED, C::BLUE, 1), std::vector<uint32_t>{C::RED});
    EXPECT_TRUE(C::gradient(C::RED, C::BLUE, 0).empty());
    EXPECT_TRUE(C::gradient(C::RED, C::BLUE, -4).empty());
}

TEST(PxColor, Arithmetic) {
    EXPECT_EQ(C::add(0xFF808080u, 0xFF808080u), 0xFFFFFFFFu);
    EXPECT_EQ(C::add(0x00102030u, 0x00010203u), 0xFF112233u); // alpha always opaque
    EXPECT_EQ(C::subtract(C::BLACK, C::WHITE), 0xFF000000u);
    // Channels stop at 0 one by one: blue 0x20 - 0x30 becomes 0 without borrowing from green.
    EXPECT_EQ(C::subtract(0x00804020u, 0x00102030u), 0xFF702000u);
    // 128 * 128 / 255 is about 64.25, stored as 0x40. White acts as 1, which is why ORANGE comes
    // back unchanged below.
    EXPECT_EQ(C::multiply(0xFF808080u, 0x00808080u), 0xFF404040u);
    EXPECT_EQ(C::multiply(C::ORANGE, C::WHITE), C::ORANGE);
}

TEST(PxColor, Harmonies) {
    // Hues turn round the full circle: 180 + 180 is 0, 240 + 180 is 60.
    EXPECT_EQ(C::getComplementHarmony(C::RED), C::CYAN);
    EXPECT_EQ(C::getComplementHarmony(C::CYAN), C::RED);
    EXPECT_EQ(C::getComplementHarmony(C::BLUE), C::YELLOW);
    EXPECT_EQ(C::getComplementHarmony(0x80FF0000u), 0x8000FFFFu);

    C::Harmony a = C::getAnalogousHarmony(C::RED);
    EXPECT_EQ(a.original, C::RED);
    EXPECT_EQ(a.warmer, 0xFFFF0080u); // 330
    EXPECT_EQ(a.colder, 0xFFFF8000u); // 30
    // The two colours lie 30 degrees either side of the complement: 180 - 30 and 180 + 30.
    C::Harmony s = C::getSplitComplementHarmony(C::RED, 30);
    EXPECT_EQ(s.original, C::RED);
    EXPECT_EQ(s.warmer, 0xFF00FF80u); // 150
    EXPECT_EQ(s.colder, 0xFF0080FFu); // 210

    C::TriadicHarmony t = C::getTriadicHarmony(C::RED);
    EXPECT_EQ(t.color1, C::RED);
    EXPECT_EQ(t.color2, C::LIME);
    EXPECT_EQ(t.color3, C::BLUE);

    // The index is the hue in degrees, one entry for each from 0 to 359, and the argument is the
    // alpha given to all of them.
    std::vector<uint32_t> wheel = C::getHSBColorWheel(128);
    ASSERT_EQ(wheel.size(), 360u);
    EXPECT_EQ(wheel[0], 0x80FF0000u);
    EXPECT_EQ(wheel[120], 0x8000FF00u);
    EXPECT_EQ(wheel[240], 0x800000FFu);
    EXPECT_EQ(C::getHSBColorWheel(300)[60], C::YELLOW); // alpha clamped
}

TEST(PxColor, ReachableByName) {
    // The lookup answers null for a name that is not registered, so the assertion has to come
    // before cls is used.
    const rt::ClassInfo* cls = rt::findClass("pixie.util._PxColor.PxColor_Impl_");
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->canCreate());
    const Dynamic klass = Dynamic::fromClass(cls);
    auto call = [&](const char* name, std::vector<Dynamic> args) { return rt::callMethod(klass, name, args); };

    // Colours travel as signed ints.
    EXPECT_EQ(rt::getStatic(*cls, "RED").asInt(), static_cast<int32_t>(C::RED));
    // 0xFFFF0000 read as a signed 32-bit value is -65536, so the expected constants need the cast
    // to compare equal.
    EXPECT_EQ(call("fromRGB", {Dynamic(255), Dynamic(0), Dynamic(0)}).asInt(), static_cast<int32_t>(C::RED));
    // Text that cannot be parsed arrives as null here, where the direct call answers an empty
    // optional.
    EXPECT_TRUE(call("fromString", {Dynamic("#F00")}).isNull());
    EXPECT_EQ(call("fromString", {Dynamic("0xFF00FF00")}).asInt(), static_cast<int32_t>(C::LIME));
    EXPECT_EQ(call("get_red", {Dynamic(static_cast<int32_t>(C::ORANGE))}).asInt(), 255);
    EXPECT_EQ(call("get_hue", {Dynamic(static_cast<int32_t>(C::CYAN))}).asFloat(), 180);
    // A setter reached by name cannot change the caller's copy: it answers its argument.
    EXPECT_EQ(call("set_red", {Dynamic(0), Dynamic(300)}).asInt(), 300);
    EXPECT_EQ(call("setRGB", {Dynamic(0), Dynamic(1), Dynamic(2), Dynamic(3)}).asInt(), static_cast<int32_t>(0xFF010203u));
    EXPECT_EQ(call("toHexString", {Dynamic(static_cast<int32_t>(C::ORANGE)), Dynamic(false)}).asString(), "0xFFA500");
    // With no factor given, 0.2 applies: white's lightness drops to 0.8, and 0.8 * 255 = 204 is
    // 0xCC.
    EXPECT_EQ(call("getDarkened", {Dynamic(static_cast<int32_t>(C::WHITE))}).asInt(), static_cast<int32_t>(0xFFCCCCCCu));

    Dynamic grad = call("gradient", {Dynamic(static_cast<int32_t>(C::BLACK)), Dynamic(static_cast<int32_t>(C::WHITE)),
                                     Dynamic(2)});
    ASSERT_NE(grad.asArray(), nullptr);
    EXPECT_EQ(grad.asArray()->get(1).asInt(), static_cast<int32_t>(C::WHITE));
    Dynamic harmony = call("getAnalogousHarmony", {Dynamic(static_cast<int32_t>(C::RED))});
    ASSERT_NE(harmony.asAnon(), nullptr);
    // The comparison is between ordered lists, so the order in which the fields are set matters as
    // well as their names.
    EXPECT_EQ(harmony.asAnon()->keys(), (std::vector<std::string>{"original", "warmer", "colder"}));
    EXPECT_EQ(harmony.asAnon()->get("colder").asInt(), static_cast<int32_t>(0xFFFF8000u));

    Dynamic lookup = rt::getStatic(*cls, "colorLookup");
    ASSERT_NE(lookup.asMap(), nullptr);
    // Adding or removing a named colour changes this count, so the two must be updated together.
    EXPECT_EQ(lookup.asMap()->size(), 15u);
    EXPECT_EQ(lookup.asMap()->get(Dynamic("BROWN")).asInt(), static_cast<int32_t>(C::BROWN));
}

} // namespace pxcolortest
