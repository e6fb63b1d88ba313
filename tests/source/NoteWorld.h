/*
 * Puts the static state that notes read into a known start for each test and returns it
 * afterwards. The fixture forwards its hooks to a world object, which first lets its base set up
 * the content, then records the current values, and only then writes the test values. Teardown
 * runs the other way round, so the base still finds the state it left. The free functions help
 * tests read what a sprite shows and colour a lane.
 */
#pragma once
// Notes, receptors and splashes over the generated skins: the chart, the
// song clock and the settings they read are put back after each test.
#include "GeneratedContent.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxRandom.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <string>

namespace notetest {

// The key of the texture a sprite shows ("" without one).
inline std::string textureOf(const PxSprite& s) { return s.graphic ? s.graphic->key : std::string(); }
// The leading slash makes the whole file name count: "skin" matches "images/skin.png" but not
// "images/myskin.png". The size check must come first, since the unsigned subtraction would wrap
// for a shorter key.
inline bool showsTexture(const PxSprite& s, const std::string& name) {
    const std::string key = textureOf(s);
    const std::string tail = "/" + name + ".png";
    return key.size() >= tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
}
inline std::string playing(const PxSprite& s) {
    return s.animation && s.animation->get_curAnim() ? s.animation->get_name().value_or("") : "";
}
// Writes into the array current at the time, so call it after setUp, which swaps in a fresh one
// and leaves the saved array untouched.
inline void setLaneHSV(int lane, double h, double s, double b) {
    ClientPrefs::arrowHSV->set(lane, rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{h, s, b}));
}

class NoteWorld : public contenttest::ContentWorld {
public:
    void setUp() {
        ContentWorld::setUp();
        saved_ = Saved::take();
        // As the game runs: a skin no sprite shows stays cached.
        PxGraphic::defaultPersist = true;
        ClientPrefs::arrowHSV = rt::make<rt::Array>();
        for (int lane = 0; lane < 4; ++lane) setLaneHSV(lane, 0, 0, 0);
        ClientPrefs::middleScroll = ClientPrefs::downScroll = false;
        ClientPrefs::noteOffset = 0;
        PlayState::SONG = rt::make<Song>("Test", rt::make<rt::Array>(), 100);
        PlayState::isPixelStage = false;
        Conductor::changeBPM(100);
        Conductor::songPosition = 0;
        PxG::random->set_initialSeed(45);
    }
    void tearDown() {
        saved_.restore();
        ContentWorld::tearDown();
    }

private:
    // take() fills the fields by position, and five bools stand in a row, so a changed order here
    // would swap settings without a compile error. Antialiasing and the safe zone are held for
    // tests that change them; setUp leaves both alone.
    struct Saved {
        bool middleScroll, downScroll, antialiasing, pixel, persist;
        int32_t noteOffset;
        rt::Ref<rt::Array> hsv;
        rt::Ref<Song> song;
        double bpm, position, safeZone;
        static Saved take() {
            return {ClientPrefs::middleScroll, ClientPrefs::downScroll, ClientPrefs::globalAntialiasing,
                    PlayState::isPixelStage, PxGraphic::defaultPersist, ClientPrefs::noteOffset, ClientPrefs::arrowHSV, PlayState::SONG,
                    Conductor::bpm, Conductor::songPosition, Conductor::safeZoneOffset};
        }
        void restore() const {
            ClientPrefs::middleScroll = middleScroll;
            ClientPrefs::downScroll = downScroll;
            ClientPrefs::globalAntialiasing = antialiasing;
            PlayState::isPixelStage = pixel;
            PxGraphic::defaultPersist = persist;
            ClientPrefs::noteOffset = noteOffset;
            ClientPrefs::arrowHSV = hsv;
            PlayState::SONG = song;
            Conductor::changeBPM(bpm);
            Conductor::songPosition = position;
            Conductor::safeZoneOffset = safeZone;
        }
    } saved_{};
};

class NoteTestBase : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }

private:
    NoteWorld world_;
};

} // namespace notetest
