// A script that fails to load mid-song opens a message box, which holds the
// frame loop for as long as the player leaves it open. The song holds with
// it: music, vocals, the song clock and the frame timer stand still and go
// on together when it closes, so no beat goes unheard and no event fires
// late. The box is a stand-in that stays "open" for a minute of the
// hand-moved clock.
#include "PlaySongFixture.h"

#include "pixie/PxGame.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/app/Clock.h"
#include "runtime/EntryGuard.h"
#include "source/Conductor.h"
#include "source/PlayState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using playtest::PlaySong;

constexpr double kFrameMs = 17;
constexpr int kOpenMs = 60000;

class PlayMessageBox : public PlaySong {
protected:
    void SetUp() override {
        PlaySong::SetUp();
        open_ = this;
        rt::setMessageBoxHandler(&openForAMinute);
    }
    void TearDown() override {
        rt::setMessageBoxHandler(nullptr);
        open_ = nullptr;
        std::error_code ignored;
        if (!broken_.empty()) std::filesystem::remove_all(std::filesystem::path(broken_).parent_path(), ignored);
        PlaySong::TearDown();
    }

    // The box stays up while a minute goes by, for the platform clock and
    // for the game's timer alike (which in this world is its own count).
    static void openForAMinute(const std::string& caption, const std::string&) {
        open_->boxes.push_back(caption);
        open_->clock->advance(kOpenMs);
        open_->world.now += kOpenMs;
    }

    // A script that does not compile, in a folder the screen does not load
    // by itself; its key for the screen's loader.
    std::string writeBroken() {
        const std::string key = "late_scripts/broken.lua";
        broken_ = "mods/" + key;
        std::filesystem::create_directories(std::filesystem::path(broken_).parent_path());
        std::ofstream(broken_) << "function onCreate(\n  this is not Lua\n";
        return key;
    }

    std::vector<std::string> boxes;

private:
    static inline PlayMessageBox* open_ = nullptr;
    std::string broken_;
};

// What the song, its tracks and the timer read at one moment.
struct Reading {
    double song, music, vocals;
    int ticks;
};

TEST_F(PlayMessageBox, AScriptFailingToLoadMidSongHoldsTheSongWhileItsBoxIsOpen) {
    const std::string broken = writeBroken();
    const rt::Ref<Song> chart = Song::parseJSONshit(R"({"song": {"song": "Tutorial", "bpm": 120, "speed": 1,
        "needsVoices": true, "player1": "bf", "player2": "dad", "notes": [{"sectionNotes": []}],
        "events": [[1600, [["Mark", "just after the box", ""]]], [2000, [["Mark", "two", ""]]],
                   [2250, [["Mark", "two and a quarter", ""]]], [3000, [["Mark", "three", ""]]]]}})");

    // Beat 3 (1500 ms) loads the broken script; readings around the load.
    std::vector<int> beats;
    std::vector<std::pair<std::string, double>> fired;
    Reading before{}, after{};
    auto read = [this] {
        return Reading{Conductor::songPosition, PxG::sound->music->positionNow(), s->vocals->positionNow(),
                       world.game->getTicks()};
    };
    play(chart, [&](PlayState&) {
        host->reply["onBeatHit"] = [&](const rt::Ref<rt::Array>&) {
            beats.push_back(host->globals["curBeat"].asInt());
            if (beats.back() == 3) {
                before = read();
                s->startLuaFile(broken);
                after = read();
            }
            return rt::Dynamic(TambloLua::Function_Continue);
        };
        host->reply["onEvent"] = [&](const rt::Ref<rt::Array>& args) {
            fired.emplace_back(args->items[1].toString(), Conductor::songPosition);
            return rt::Dynamic(TambloLua::Function_Continue);
        };
    });

    // Through the count-in and the box, to 3.4 s into the song.
    for (int i = 0; i < 400 && Conductor::songPosition < 3400; ++i) frame(int(kFrameMs));
    ASSERT_EQ(boxes, (std::vector<std::string>{"Error on .LUA script!"}));
    ASSERT_TRUE(PxG::sound->music->get_playing());
    ASSERT_TRUE(s->vocals->get_playing());

    // While the box was open nothing moved, and the tracks play again.
    EXPECT_EQ(after.song, before.song);
    EXPECT_NEAR(after.music, before.music, 0.5);
    EXPECT_NEAR(after.vocals, before.vocals, 0.5);
    EXPECT_EQ(after.ticks, before.ticks);

    // Every beat once, in order, with none lost to the box.
    ASSERT_FALSE(beats.empty());
    EXPECT_LE(beats.front(), 2);
    EXPECT_EQ(beats.back(), 6);
    for (size_t i = 1; i < beats.size(); ++i) EXPECT_EQ(beats[i], beats[i - 1] + 1) << "after beat " << beats[i - 1];

    // Each event fired in the frame that reached its time, not in a burst.
    const std::vector<std::pair<std::string, double>> due = {
        {"just after the box", 1600}, {"two", 2000}, {"two and a quarter", 2250}, {"three", 3000}};
    ASSERT_EQ(fired.size(), due.size());
    for (size_t i = 0; i < due.size(); ++i) {
        EXPECT_EQ(fired[i].first, due[i].first);
        EXPECT_GE(fired[i].second, due[i].second) << due[i].first;
        EXPECT_LT(fired[i].second, due[i].second + kFrameMs + 1) << due[i].first;
    }

    // The song kept to its music all along: it is where the frames since
    // the start put it, the box's minute not counted.
    EXPECT_NEAR(PxG::sound->music->get_time() + Conductor::offset, Conductor::songPosition, 1);
    EXPECT_NEAR(s->vocals->get_time(), PxG::sound->music->get_time(), 1);
    EXPECT_LT(Conductor::songPosition, 3400 + kFrameMs + 1);
}

} // namespace
