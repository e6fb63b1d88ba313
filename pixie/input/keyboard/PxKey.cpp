#include "pixie/input/keyboard/PxKey.h"

#include "runtime/Text.h"

#include <utility>

namespace {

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

// Both maps hold ANY first, then the keys in table order. Built on first
// use (never during static initialisation) and kept for the whole run.
std::pair<rt::Ref<rt::Map>, rt::Ref<rt::Map>>& maps() {
    static std::pair<rt::Ref<rt::Map>, rt::Ref<rt::Map>> m = [] {
        auto from = rt::make<rt::Map>(rt::Map::KeyKind::String);
        auto to = rt::make<rt::Map>(rt::Map::KeyKind::Int);
        from->set(rt::Dynamic("ANY"), rt::Dynamic(PxKey::ANY));
        to->set(rt::Dynamic(PxKey::ANY), rt::Dynamic("ANY"));
        for (const PxKeyName& k : kKeys) {
            from->set(rt::Dynamic(k.name), rt::Dynamic(k.code));
            to->set(rt::Dynamic(k.code), rt::Dynamic(k.name));
        }
        return std::make_pair(from, to);
    }();
    return m;
}

template <size_t I>
int32_t codeAt() {
    return kKeys[I].code;
}
template <class B, size_t... I>
void registerConstants(B& r, std::index_sequence<I...>) {
    (r.staticProperty(kKeys[I].name, &codeAt<I>), ...);
}

} // namespace

const std::array<PxKeyName, 99>& PxKey::keys() { return kKeys; }

const rt::Ref<rt::Map>& PxKey::get_fromStringMap() { return maps().first; }
const rt::Ref<rt::Map>& PxKey::get_toStringMap() { return maps().second; }

int32_t PxKey::fromString(std::string_view text) {
    rt::Dynamic code = get_fromStringMap()->get(rt::Dynamic(rt::toUpper(text)));
    return code.isNull() ? NONE : code.asInt();
}

std::optional<std::string> PxKey::toString(int32_t code) {
    rt::Dynamic name = get_toStringMap()->get(rt::Dynamic(code));
    if (name.isNull()) return std::nullopt;
    return name.toString();
}

PX_REGISTER(PxKey, "pixie.input.keyboard.PxKey") {
    r.staticOnly();
    r.staticProperty("ANY", +[] { return PxKey::ANY; });
    r.staticProperty("NONE", +[] { return PxKey::NONE; });
    registerConstants(r, std::make_index_sequence<99>{});
    r.staticProperty("fromStringMap", +[] { return PxKey::get_fromStringMap(); });
    r.staticProperty("toStringMap", +[] { return PxKey::get_toStringMap(); });
    r.staticMethod("fromString", +[](const rt::Dynamic& text) {
        return PxKey::fromString(text.isNull() ? std::string() : text.toString());
    });
    r.staticMethod("toString", +[](int32_t code) {
        std::optional<std::string> name = PxKey::toString(code);
        return name ? rt::Dynamic(*name) : rt::Dynamic();
    });
}
