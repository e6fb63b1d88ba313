#pragma once
// A running game over the generated content for the menus' key tests: the
// frame clock moved by hand, keys dispatched on the stage as a player
// presses them, sounds on the loopback device (tests that listen skip
// without it), player one's controls bound, and the main save bound in a
// fresh per-user folder so that saving writes nowhere else.
#include "PlayFixture.h"

#include "pixie/PxSubState.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/audio/LoopbackAudio.h"
#include "platform/audio/Sound.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace menutest {

class MenuKeys {
public:
    void setUp(const std::string& folderPrefix) {
        audio = platform::audio::openLoopback(audiotest::kRate);
        user.emplace(folderPrefix);
        PxSharedObject::resetCache();
        world.setUp();
        PlayerSettings::reset();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        PxG::save->bind("tamblo", rt::Dynamic("mosswick99"));
    }
    void tearDown() {
        if (PxG::sound) {
            PxG::sound->destroy(true);
            PxG::sound->music = nullptr;
        }
        world.tearDown();
        PlayerSettings::reset();
        PxSharedObject::resetCache();
        user.reset();
        if (audio) platform::audio::close();
    }

    // The game shows `screen` from the next frame on, without fades.
    template <class S>
    rt::Ref<S> open(rt::Ref<S> screen) {
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(screen);
        step();
        return screen;
    }
    // `sub` opened over the current screen, as its opener does.
    template <class S>
    rt::Ref<S> over(rt::Ref<S> sub) {
        world.game->_state->openSubState(sub);
        step();
        return sub;
    }

    void step(int ms = 17) {
        world.frame(ms);
        if (audio) {
            audiotest::mix(ms);
            platform::audio::pump();
        }
    }
    void frames(int n, int ms = 17) {
        for (int i = 0; i < n; ++i) step(ms);
    }
    void key(int code, bool down) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code,
                                  -1);
        world.stage->dispatchEvent(e);
    }
    void press(int code) { key(code, true); }
    void release(int code) { key(code, false); }
    // Down for one frame, then up (the release seen by the next frame).
    void tap(int code) {
        key(code, true);
        step();
        key(code, false);
    }

    // Sounds of `key` playing now.
    static int playing(const char* soundKey) {
        int count = 0;
        rt::Ref<platform::Sound> wanted = Paths::sound(std::string(soundKey));
        for (int i = 0; PxG::sound && wanted && i < PxG::sound->list->length; ++i) {
            PxSound* s = PxG::sound->list->member(i);
            count += s && s->get_playing() && s->_sound == wanted;
        }
        return count;
    }

    // The main save as a fresh process would read it from disk.
    static rt::Ref<PxSave> savedOnDisk() {
        PxSharedObject::resetCache();
        auto slot = rt::make<PxSave>();
        slot->bind("tamblo", rt::Dynamic("mosswick99"));
        return slot;
    }

    playtest::PlayWorld world;
    bool audio = false;
    std::optional<UserDataFolder> user;
};

} // namespace menutest
