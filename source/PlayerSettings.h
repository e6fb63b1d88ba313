#pragma once
// The local players: player 1 always (once init ran), player 2 only when two
// gamepads were connected. Each holds its logical controls; init decides
// which gamepad goes to whom.
#include "pixie/util/PxSignal.h"
#include "runtime/Reflect.h"
#include "source/Controls.h"

#include <cstdint>

class PlayerSettings : public rt::Object {
    PX_CLASS(PlayerSettings, rt::Object)
public:
    PlayerSettings(int32_t id = 0, KeyboardSchemeRef scheme = nullptr);

    int32_t id = 0;
    rt::Ref<Controls> controls;

    static rt::Ref<PlayerSettings> player1;
    static rt::Ref<PlayerSettings> player2;
    static int32_t numPlayers;
    static int32_t numAvatars;
    static rt::Ref<PxSignal1> onAvatarAdd;
    static rt::Ref<PxSignal1> onAvatarRemove;

    // Makes the missing players and gives gamepad 0 to player 1 and gamepad
    // 1 to player 2. Throws rt::Error "Unexpected null gamepad. id:N" when
    // the gamepads counted do not sit in slots 0 and 1; what was made so
    // far stays.
    static void init();
    // What the title screen calls: init, with its error traced instead of
    // ending the program, so the game goes on with the players as they
    // stand. False when init failed.
    static bool initAtStartup();
    static void reset();
    void setKeyboardScheme(KeyboardSchemeRef scheme);
};
