/*
 * Builds one PxInput per entry of PxKey::keys() and maps platform key events to the codes those
 * inputs are filed under. The constructor makes the correction table once, and resolveKeyCode
 * consults it for each event. Record and playback carry key states out to replay data and back,
 * matched by key code.
 */
#include "pixie/input/keyboard/PxKeyboard.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/replay/CodeValuePair.h"
#include "platform/display/Event.h"

#include <string>
#include "runtime/Callback.h"

namespace {

// The digit and numpad rows share the character codes 48 to 57, so only the pair tells them apart:
// "48_224" gives ZERO while "48_64" gives NUMPADZERO.
rt::Ref<rt::Map> makeCorrectionTable() {
    auto table = rt::make<rt::Map>(rt::Map::KeyKind::String);
    auto row = [&](int charCode, int keyCode, int32_t code) {
        table->set(rt::Dynamic(std::to_string(charCode) + "_" + std::to_string(keyCode)), rt::Dynamic(code));
    };
    row(0, 64, PxKey::INSERT);
    row(0, 65, PxKey::END);
    row(0, 67, PxKey::PAGEDOWN);
    row(0, 69, PxKey::NONE);
    row(0, 73, PxKey::PAGEUP);
    row(0, 266, PxKey::DELETE);
    row(123, 222, PxKey::LBRACKET);
    row(125, 187, PxKey::RBRACKET);
    row(126, 233, PxKey::GRAVEACCENT);
    // Adding i relies on the function key codes being consecutive: "0_80" gives F1 and "0_90"
    // gives F1 + 10.
    for (int i = 0; i <= 10; ++i) row(0, 80 + i, PxKey::F1 + i);  // F1..F11
    // Indexed by the digit itself: for 1 the row is "49_38", giving ZERO + 1.
    const int digitKeyCodes[10] = {224, 38, 233, 34, 222, 40, 189, 232, 95, 231};
    for (int i = 0; i < 10; ++i) row(48 + i, digitKeyCodes[i], PxKey::ZERO + i);
    for (int i = 0; i < 10; ++i) row(48 + i, 64 + i, PxKey::NUMPADZERO + i);
    row(43, 75, PxKey::NUMPADPLUS);
    row(45, 77, PxKey::NUMPADMINUS);
    row(47, 79, PxKey::SLASH);
    row(46, 78, PxKey::NUMPADPERIOD);
    row(42, 74, PxKey::NUMPADMULTIPLY);
    return table;
}

} // namespace

PxKeyboard::PxKeyboard()
    : PxKeyManager([](int32_t status, PxKeyManager* manager) -> rt::Ref<PxBaseKeyList> {
          return rt::make<PxKeyList>(status, manager);
      }) {
    for (const PxKeyName& k : PxKey::keys()) addKey(rt::make<PxInput>(k.value));
    _nativeCorrection = makeCorrectionTable();
}

int32_t PxKeyboard::resolveKeyCode(const platform::KeyboardEvent& event) {
    // The table is a field scripts can reach, so it may be null; the platform's code then stands.
    if (!_nativeCorrection) return event.keyCode;
    rt::Dynamic corrected =
        _nativeCorrection->get(rt::Dynamic(std::to_string(event.charCode) + "_" + std::to_string(event.keyCode)));
    // A pair without a row yields no number and keeps its own code. NONE is a number as well, so
    // "0_69" really is turned into NONE.
    return corrected.isNumber() ? corrected.asInt() : event.keyCode;
}

rt::Ref<rt::Array> PxKeyboard::record() const {
    rt::Ref<rt::Array> data;
    for (const auto& key : _keyListArray) {
        if (!key || !key->get_pressed()) continue;
        // Made at the first pressed key, which is what keeps the result null when there is none.
        if (!data) data = rt::make<rt::Array>();
        data->push(rt::Dynamic(rt::make<CodeValuePair>(key->ID, key->current)));
    }
    return data;
}

void PxKeyboard::playback(const rt::Ref<rt::Array>& record) {
    if (!record) return;
    for (const rt::Dynamic& entry : record->items) {
        auto* pair = dynamic_cast<CodeValuePair*>(entry.asObject());
        if (!pair) continue;
        // Written straight into the state; press() and release() are not run.
        if (PxInput* key = getKey(pair->code)) key->current = pair->value;
    }
}

PX_REGISTER(PxKeyboard, "pixie.input.keyboard.PxKeyboard") {
    r.field("_nativeCorrection", &PxKeyboard::_nativeCorrection);
    r.method("record", &PxKeyboard::record);
    r.method("playback", &PxKeyboard::playback);
}
