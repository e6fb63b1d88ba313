/*
 * Translates gamepad input identifiers to names and back from one pair of constant tables. The
 * same tables feed the lookup maps, the span handed out by inputs() and the constants registered
 * for reflection, so an input added to the table reaches all three. The maps are built on the
 * first lookup and shared afterwards.
 */
#include "pixie/input/gamepad/PxGamepadInputID.h"

#include "pixie/input/PxNamedInts.h"

namespace {

using G = PxGamepadInputID;

// The length must equal NUM_INPUTS: inputs() returns a span of that fixed extent, and an entry too
// many or too few stops it compiling.
constexpr PxNamedInt kInputs[] = {
    {"A", G::A}, {"B", G::B}, {"X", G::X}, {"Y", G::Y},
    {"LEFT_SHOULDER", G::LEFT_SHOULDER}, {"RIGHT_SHOULDER", G::RIGHT_SHOULDER},
    {"BACK", G::BACK}, {"START", G::START},
    {"LEFT_STICK_CLICK", G::LEFT_STICK_CLICK}, {"RIGHT_STICK_CLICK", G::RIGHT_STICK_CLICK},
    {"GUIDE", G::GUIDE},
    {"DPAD_UP", G::DPAD_UP}, {"DPAD_DOWN", G::DPAD_DOWN}, {"DPAD_LEFT", G::DPAD_LEFT}, {"DPAD_RIGHT", G::DPAD_RIGHT},
    {"LEFT_TRIGGER_BUTTON", G::LEFT_TRIGGER_BUTTON}, {"RIGHT_TRIGGER_BUTTON", G::RIGHT_TRIGGER_BUTTON},
    {"LEFT_TRIGGER", G::LEFT_TRIGGER}, {"RIGHT_TRIGGER", G::RIGHT_TRIGGER},
    {"LEFT_ANALOG_STICK", G::LEFT_ANALOG_STICK}, {"RIGHT_ANALOG_STICK", G::RIGHT_ANALOG_STICK},
    {"DPAD", G::DPAD},
    {"TILT_PITCH", G::TILT_PITCH}, {"TILT_ROLL", G::TILT_ROLL},
    {"POINTER_X", G::POINTER_X}, {"POINTER_Y", G::POINTER_Y},
    {"EXTRA_0", G::EXTRA_0}, {"EXTRA_1", G::EXTRA_1}, {"EXTRA_2", G::EXTRA_2}, {"EXTRA_3", G::EXTRA_3},
    {"LEFT_STICK_DIGITAL_UP", G::LEFT_STICK_DIGITAL_UP}, {"LEFT_STICK_DIGITAL_RIGHT", G::LEFT_STICK_DIGITAL_RIGHT},
    {"LEFT_STICK_DIGITAL_DOWN", G::LEFT_STICK_DIGITAL_DOWN}, {"LEFT_STICK_DIGITAL_LEFT", G::LEFT_STICK_DIGITAL_LEFT},
    {"RIGHT_STICK_DIGITAL_UP", G::RIGHT_STICK_DIGITAL_UP}, {"RIGHT_STICK_DIGITAL_RIGHT", G::RIGHT_STICK_DIGITAL_RIGHT},
    {"RIGHT_STICK_DIGITAL_DOWN", G::RIGHT_STICK_DIGITAL_DOWN},
    {"RIGHT_STICK_DIGITAL_LEFT", G::RIGHT_STICK_DIGITAL_LEFT},
};

// ANY must stay first, because maps() takes just the first entry.
constexpr PxNamedInt kPseudo[] = {{"ANY", G::ANY}, {"NONE", G::NONE}};

// ANY first, then the inputs in table order.
const PxNameMaps& maps() {
    // NONE is cut off here, so toString(-2) gives ANY while toString(-1) finds no name.
    static const PxNameMaps m({std::span(kPseudo).first(1), kInputs});
    return m;
}

} // namespace

std::span<const PxNamedInt, PxGamepadInputID::NUM_INPUTS> PxGamepadInputID::inputs() { return kInputs; }

const rt::Ref<rt::Map>& PxGamepadInputID::get_fromStringMap() { return maps().fromString; }
const rt::Ref<rt::Map>& PxGamepadInputID::get_toStringMap() { return maps().toString; }

// NONE is the fallback value, so the text "NONE" still yields -1 although the maps do not hold it.
int32_t PxGamepadInputID::fromString(std::string_view text) { return maps().valueOf(text, NONE); }
std::optional<std::string> PxGamepadInputID::toString(int32_t id) { return maps().nameOf(id); }

PX_REGISTER(PxGamepadInputID, "pixie.input.gamepad.PxGamepadInputID") {
    r.staticOnly();
    // Registers the whole table, so NONE is a constant here as well.
    pxRegisterNamedInts<kPseudo>(r);
    pxRegisterNamedInts<kInputs>(r);
    r.staticProperty("fromStringMap", +[] { return PxGamepadInputID::get_fromStringMap(); });
    r.staticProperty("toStringMap", +[] { return PxGamepadInputID::get_toStringMap(); });
    r.staticMethod("fromString", +[](const rt::Dynamic& text) {
        // A null text is looked up as an empty string rather than refused.
        return PxGamepadInputID::fromString(text.isNull() ? std::string() : text.toString());
    });
    r.staticMethod("toString", +[](int32_t id) {
        std::optional<std::string> name = PxGamepadInputID::toString(id);
        // An identifier without a name becomes null for the caller.
        return name ? rt::Dynamic(*name) : rt::Dynamic();
    });
}
