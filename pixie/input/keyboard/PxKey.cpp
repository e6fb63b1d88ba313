/*
 * Gives key codes their names and names their codes, both for C++ callers and for reflection. One
 * constant table feeds the ordered key list, the two lookup maps and the registered constants, so
 * a key added there reaches them all. The maps are built on first use and shared by every lookup.
 */
#include "pixie/input/keyboard/PxKey.h"

namespace {

// The array size is written out and has to follow the table: too many rows fail to compile, while
// too few leave empty entries at the end that would go into the maps as well.
constexpr std::array<PxKeyName, 99> kKeys = {{
    {"A", PxKey::A}, {"B", PxKey::B}, {"C", PxKey::C}, {"D", PxKey::D}, {"E", PxKey::E}, {"F", PxKey::F},
    {"G", PxKey::G}, {"H", PxKey::H}, {"I", PxKey::I}, {"J", PxKey::J}, {"K", PxKey::K}, {"L", PxKey::L},
    {"M", PxKey::M}, {"N", PxKey::N}, {"O", PxKey::O}, {"P", PxKey::P}, {"Q", PxKey::Q}, {"R", PxKey::R},
    {"S", PxKey::S}, {"T", PxKey::T}, {"U", PxKey::U}, {"V", PxKey::V}, {"W", PxKey::W}, {"X", PxKey::X},
    {"Y", PxKey::Y}, {"Z", PxKey::Z},
    {"ZERO", PxKey::ZERO}, {"ONE", PxKey::ONE}, {"TWO", PxKey::TWO}, {"THREE", PxKey::THREE},
    {"FOUR", PxKey::FOUR}, {"FIVE", PxKey::FIVE}, {"SIX", PxKey::SIX}, {"SEVEN", PxKey::SEVEN},
    {"EIGHT", PxKey::EIGHT}, {"NINE", PxKey::NINE},
    {"PAGEUP", PxKey::PAGEUP}, {"PAGEDOWN", PxKey::PAGEDOWN}, {"HOME", PxKey::HOME},
    {"END", PxKey::END}, {"INSERT", PxKey::INSERT}, {"ESCAPE", PxKey::ESCAPE},
    {"MINUS", PxKey::MINUS}, {"PLUS", PxKey::PLUS}, {"DELETE", PxKey::DELETE},
    {"BACKSPACE", PxKey::BACKSPACE}, {"LBRACKET", PxKey::LBRACKET}, {"RBRACKET", PxKey::RBRACKET},
    {"BACKSLASH", PxKey::BACKSLASH}, {"CAPSLOCK", PxKey::CAPSLOCK}, {"SCROLL_LOCK", PxKey::SCROLL_LOCK},
    {"NUMLOCK", PxKey::NUMLOCK}, {"SEMICOLON", PxKey::SEMICOLON}, {"QUOTE", PxKey::QUOTE},
    {"ENTER", PxKey::ENTER}, {"SHIFT", PxKey::SHIFT}, {"COMMA", PxKey::COMMA},
    {"PERIOD", PxKey::PERIOD}, {"SLASH", PxKey::SLASH}, {"GRAVEACCENT", PxKey::GRAVEACCENT},
    {"CONTROL", PxKey::CONTROL}, {"ALT", PxKey::ALT}, {"SPACE", PxKey::SPACE},
    {"UP", PxKey::UP}, {"DOWN", PxKey::DOWN}, {"LEFT", PxKey::LEFT},
    {"RIGHT", PxKey::RIGHT}, {"TAB", PxKey::TAB}, {"WINDOWS", PxKey::WINDOWS},
    {"MENU", PxKey::MENU}, {"PRINTSCREEN", PxKey::PRINTSCREEN}, {"BREAK", PxKey::BREAK},
    {"F1", PxKey::F1}, {"F2", PxKey::F2}, {"F3", PxKey::F3}, {"F4", PxKey::F4}, {"F5", PxKey::F5},
    {"F6", PxKey::F6}, {"F7", PxKey::F7}, {"F8", PxKey::F8}, {"F9", PxKey::F9}, {"F10", PxKey::F10},
    {"F11", PxKey::F11}, {"F12", PxKey::F12},
    {"NUMPADZERO", PxKey::NUMPADZERO}, {"NUMPADONE", PxKey::NUMPADONE}, {"NUMPADTWO", PxKey::NUMPADTWO},
    {"NUMPADTHREE", PxKey::NUMPADTHREE}, {"NUMPADFOUR", PxKey::NUMPADFOUR}, {"NUMPADFIVE", PxKey::NUMPADFIVE},
    {"NUMPADSIX", PxKey::NUMPADSIX}, {"NUMPADSEVEN", PxKey::NUMPADSEVEN}, {"NUMPADEIGHT", PxKey::NUMPADEIGHT},
    {"NUMPADNINE", PxKey::NUMPADNINE},
    {"NUMPADMINUS", PxKey::NUMPADMINUS}, {"NUMPADPLUS", PxKey::NUMPADPLUS}, {"NUMPADPERIOD", PxKey::NUMPADPERIOD},
    {"NUMPADMULTIPLY", PxKey::NUMPADMULTIPLY}, {"NUMPADSLASH", PxKey::NUMPADSLASH},
}};

// ANY has to stay first, because maps() takes just the first entry. NONE is registered as a
// constant but is not in the maps.
constexpr PxNamedInt kPseudo[] = {{"ANY", PxKey::ANY}, {"NONE", PxKey::NONE}};

// Both maps hold ANY first, then the keys in table order.
const PxNameMaps& maps() {
    // A local static is built once, at the first call, and lives until the program ends, so the
    // map references handed out below stay valid.
    static const PxNameMaps m({std::span(kPseudo).first(1), kKeys});
    return m;
}

} // namespace

const std::array<PxKeyName, 99>& PxKey::keys() { return kKeys; }

const rt::Ref<rt::Map>& PxKey::get_fromStringMap() { return maps().fromString; }
const rt::Ref<rt::Map>& PxKey::get_toStringMap() { return maps().toString; }

// NONE is the answer for a failed lookup, so "none" gives -1 although the maps do not hold it.
// "ANY" gives -2.
int32_t PxKey::fromString(std::string_view text) { return maps().valueOf(text, NONE); }
// Code 65 gives "A" and -2 gives "ANY", while -1 gives nothing.
std::optional<std::string> PxKey::toString(int32_t code) { return maps().nameOf(code); }

// The class is registered as static only, in line with its private constructor.
PX_REGISTER(PxKey, "pixie.input.keyboard.PxKey") {
    r.staticOnly();
    pxRegisterNamedInts<kPseudo>(r);
    pxRegisterNamedInts<kKeys>(r);
    r.staticProperty("fromStringMap", +[] { return PxKey::get_fromStringMap(); });
    r.staticProperty("toStringMap", +[] { return PxKey::get_toStringMap(); });
    // Null text becomes an empty string, which matches no key, so the caller gets NONE rather than
    // an error.
    r.staticMethod("fromString", +[](const rt::Dynamic& text) {
        return PxKey::fromString(text.isNull() ? std::string() : text.toString());
    });
    // A code without a name is passed on as null, the reflected form of the empty optional.
    r.staticMethod("toString", +[](int32_t code) {
        std::optional<std::string> name = PxKey::toString(code);
        return name ? rt::Dynamic(*name) : rt::Dynamic();
    });
}
