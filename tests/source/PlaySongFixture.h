#pragma once
// A play screen inside a running game with its audio on the silent output,
// mixed by the pump at the hand-moved clock's times, and a recording script
// host attached before set-up. Scores, week completion and achievements
// start empty (every achievement already earned, so no toast holds a song
// end up) and the statics a song end or a death touches are put back.
#include "AudiblePlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "platform/display/Event.h"
#include "pixie/input/keyboard/PxKey.h"
#include "source/Achievements.h"
#include "source/Discord.h"
#include "source/Highscore.h"
#include "source/Paths.h"
#include "source/PauseSubState.h"
#include "source/PlayerSettings.h"
#include "source/StoryMenuState.h"
#include "source/TambloLua.h"
#include "source/WeekData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace playtest {

// A chart of one section with a player note at each of `times`.
inline rt::Ref<Song> chartAt(const std::string& name, const std::vector<double>& times) {
    std::string rows;
    for (double t : times) rows += (rows.empty() ? "" : ",") + std::string("[") + std::to_string(t) + ", 4, 0]";
    return Song::parseJSONshit(R"({"song": {"song": ")" + name + R"(", "bpm": 120, "speed": 1, "needsVoices": false,
        "player1": "bf", "player2": "dad", "events": [], "notes": [{"sectionNotes": [)" + rows + "]}]}}");
}

class PlaySong : public AudiblePlayTest {
protected:
    void SetUp() override {
        AudiblePlayTest::SetUp();
        Highscore::songScores = rt::make<rt::Map>();
        Highscore::songRating = rt::make<rt::Map>();
        Highscore::weekScores = rt::make<rt::Map>();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
        savedSafeZone = Conductor::safeZoneOffset;
    }
    void TearDown() override {
        if (controls_) PlayerSettings::reset();
        PauseSubState::songName.reset();
        s = nullptr;
        host = nullptr;
        AudiblePlayTest::TearDown();
        PlayState::startOnTime = 0;
        PlayState::chartingMode = false;
        PlayState::storyPlaylist = rt::make<rt::Array>();
        PlayState::storyWeek = 0;
        PlayState::campaignScore = PlayState::campaignMisses = 0;
        PlayState::curDiscordPortrait.clear();
        PlayState::deathCounter = 0;
        DiscordClient::changePresence("", std::nullopt);
        WeekData::weeksList.clear();
        Conductor::safeZoneOffset = savedSafeZone;
    }

    // Plays `chart` with a recording host attached before set-up.
    void play(const rt::Ref<Song>& chart, const std::function<void(PlayState&)>& before = nullptr) {
        PlayState::SONG = chart;
        // A fade the last screen left running must not switch away from
        // this one when it goes with that screen.
        CustomFadeTransition::finishCallback = nullptr;
        s = world.play([&](PlayState& screen) {
            host = ScriptTestHost::attach(screen);
            if (before) before(screen);
        });
        // The screen came in without its fades; the way out fades as in
        // the game.
        PxTransitionableState::skipNextTransIn = false;
    }

    // Plays `chart` with the count held back by the host's veto.
    void playHeld(const rt::Ref<Song>& chart, const std::function<void(PlayState&)>& before = nullptr) {
        play(chart, [&](PlayState& screen) {
            host->answers["onStartCountdown"] = rt::Dynamic(TambloLua::Function_Stop);
            if (before) before(screen);
        });
    }
    void release() { host->answers.erase("onStartCountdown"); }

    // Plays `chart` with the count held back, then ends it by hand: a song
    // that is playing, of `length` ms.
    void playToEnd(const rt::Ref<Song>& chart, double length = 10000) {
        playHeld(chart);
        s->startingSong = false;
        s->songLength = length;
    }

    std::vector<std::string> ticks() const {
        std::vector<std::string> out;
        for (const ScriptTestHost::Call& c : host->calls)
            if (c.event == "onCountdownTick") out.push_back(c.args->toString());
        return out;
    }

    // Whether a sound made from the asset `key` was played at `volume`.
    static bool played(const std::string& key, double volume) {
        Paths::SoundRef wanted = Paths::sound(key);
        for (int32_t i = 0; wanted && i < PxG::sound->list->length; ++i)
            if (PxSound* sound = PxG::sound->list->member(i))
                if (sound->_sound == wanted && sound->get_volume() == volume) return true;
        return false;
    }

    static bool menuMusicPlays() {
        return PxG::sound->music && PxG::sound->music->_sound == Paths::music(std::string("freakyMenu"));
    }

    // Player 1's controls on the built-in bindings, for keys through the stage.
    void useControls() {
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        controls_ = true;
    }
    void key(int code, bool down) {
        platform::KeyboardEvent event(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                      code, 0);
        world.stage->dispatchEvent(event);
    }
    // A key pressed for one frame, then let go.
    void tap(int code) {
        key(code, true);
        frame(17);
        key(code, false);
    }

    // What the pause key does, then the frame that opens the menu.
    void openPause() {
        s->persistentUpdate = false;
        s->paused = true;
        s->openSubState(rt::make<PauseSubState>());
        frame(17);
        ASSERT_TRUE(dynamic_cast<PauseSubState*>(s->subState.get()));
    }

    template <class T>
    bool switchedTo() {
        for (int i = 0; i < 120 && !dynamic_cast<T*>(world.game->_state.get()); ++i) frame(17);
        return dynamic_cast<T*>(world.game->_state.get()) != nullptr;
    }

    rt::Ref<PlayState> s;
    rt::Ref<ScriptTestHost> host;
    double savedSafeZone = 0;

private:
    bool controls_ = false;
};

} // namespace playtest
