/*
 * Holds the local players as shared static state and binds gamepads to them by slot. init makes
 * whichever players are missing, counts them in numPlayers and then hands out the gamepads.
 * initAtStartup wraps it and turns an exception into a false result, while reset drops both
 * players so that the next init builds them anew.
 */
#include "source/PlayerSettings.h"

#include "pixie/PxG.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "runtime/Error.h"
#include "runtime/Trace.h"

#include <exception>
#include <string>

rt::Ref<PlayerSettings> PlayerSettings::player1;
rt::Ref<PlayerSettings> PlayerSettings::player2;
int32_t PlayerSettings::numPlayers = 0;
int32_t PlayerSettings::numAvatars = 0;
rt::Ref<PxSignal1> PlayerSettings::onAvatarAdd = rt::make<PxSignal1>();
rt::Ref<PxSignal1> PlayerSettings::onAvatarRemove = rt::make<PxSignal1>();

namespace {
// Binds the default layout of gamepad `slot` to the player, or throws when
// that slot is empty.
void assignGamepad(PlayerSettings& player, int32_t slot) {
    if (!PxG::gamepads || !PxG::gamepads->getByID(slot))
        throw rt::Error("Unexpected null gamepad. id:" + std::to_string(slot));
    player.controls->addDefaultGamepad(slot);
}
} // namespace

PlayerSettings::PlayerSettings(int32_t id, KeyboardSchemeRef scheme)
    : id(id), controls(rt::make<Controls>("player" + std::to_string(id), scheme)) {}

void PlayerSettings::init() {
    // A player that exists is kept and not counted again, so init may be repeated; the gamepad
    // binding below runs on each call.
    if (!player1) {
        player1 = rt::make<PlayerSettings>(0, KeyboardScheme::Solo());
        ++numPlayers;
    }
    // Without a gamepad manager the count is 0, and player 1 is left with the keyboard alone.
    const int32_t gamepads = PxG::gamepads ? PxG::gamepads->get_numActiveGamepads() : 0;
    // The count says how many gamepads are active, not where they sit. Two of them in slots 1 and
    // 2 give a count of 2, yet slot 0 is empty, so this throws before player 2 is made.
    if (gamepads >= 1) assignGamepad(*player1, 0);
    if (gamepads >= 2) {
        if (!player2) {
            player2 = rt::make<PlayerSettings>(1, KeyboardScheme::None());
            ++numPlayers;
        }
        assignGamepad(*player2, 1);
    }
}

bool PlayerSettings::initAtStartup() {
    try {
        init();
        return true;
    } catch (const std::exception& e) {
        PX_TRACE(e.what());
        return false;
    }
}

// numAvatars and the two signals are left as they are.
void PlayerSettings::reset() {
    player1 = nullptr;
    player2 = nullptr;
    numPlayers = 0;
}

void PlayerSettings::setKeyboardScheme(KeyboardSchemeRef scheme) { controls->setKeyboardScheme(scheme.get()); }

PX_REGISTER(PlayerSettings, "PlayerSettings") {
    r.field("id", &PlayerSettings::id);
    r.field("controls", &PlayerSettings::controls);
    r.staticField("player1", &PlayerSettings::player1);
    r.staticField("player2", &PlayerSettings::player2);
    r.staticField("numPlayers", &PlayerSettings::numPlayers);
    r.staticField("numAvatars", &PlayerSettings::numAvatars);
    r.staticField("onAvatarAdd", &PlayerSettings::onAvatarAdd);
    r.staticField("onAvatarRemove", &PlayerSettings::onAvatarRemove);
    r.staticMethod("init", &PlayerSettings::init);
    r.staticMethod("reset", &PlayerSettings::reset);
    r.method("setKeyboardScheme", &PlayerSettings::setKeyboardScheme);
    r.constructor<int32_t, KeyboardSchemeRef>({rt::Dynamic(0), rt::Dynamic()});
}
