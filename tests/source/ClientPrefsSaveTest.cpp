// Settings and key bindings through the two save slots, on a fresh per-user
// data folder per test.
#include "source/ClientPrefs.h"

#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/app/Application.h"
#include "platform/assets/Files.h"
#include "runtime/Serializer.h"
#include "source/Achievements.h"
#include "source/PlayerSettings.h"
#include "source/TitleState.h"
#include "tests/pixie/util/UserDataFolder.h"
#include "../pixie/input/actions/ActionsFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace clientprefssavetest {

using rt::Dynamic;

namespace {

// Checks that preferences, modifiers, achievements and key bindings survive a save and a load, and
// that damaged or odd stored values do no harm. Most of what is tested lives in static fields, so
// the fixture imitates a program start: it drops cached save objects, restores the defaults and
// binds the main slot again. A test then either saves, resets and loads, or puts values straight
// into the slot's data before loading. Bindings have a slot of their own, and loading them also
// updates the player's controls and the volume keys. Results are mostly compared as text.
rt::Ref<rt::Array> list(std::initializer_list<Dynamic> items) { return rt::make<rt::Array>(items); }

// Goes through the class's field table by name, so a table of cases can name the field to check. A
// string comparison also tells 90 from 90.9.
std::string prefText(const char* name) { return rt::getStatic(ClientPrefs::staticClass(), name).toString(); }

// The code under test writes to globals that other tests use as well. SetUp therefore notes the
// frame rates and the sound settings before a test can change them, and TearDown puts them back.
class ClientPrefsSave : public actionstest::ActionsFixture {
protected:
    void SetUp() override {
        // Read before the base SetUp and restored after the base TearDown, so changes made by the
        // base fixture are undone too.
        oldRates[0] = PxG::updateFramerate;
        oldRates[1] = PxG::drawFramerate;
        ActionsFixture::SetUp();
        folder.emplace("tamblo_prefs_");
        // An object cached from an earlier test would still hold that test's data, although the
        // folder is new.
        PxSharedObject::resetCache();
        resetRun();
        // Created only when there is none, and before the values below are noted, because they are
        // read from it.
        if (!PxG::sound) PxG::sound = rt::make<SoundFrontEnd>();
        oldSound[0] = PxG::sound->muteKeys;
        oldSound[1] = PxG::sound->volumeDownKeys;
        oldSound[2] = PxG::sound->volumeUpKeys;
        oldVolume = PxG::sound->volume;
        oldMuted = PxG::sound->muted;
    }
    void TearDown() override {
        PxG::sound->muteKeys = oldSound[0];
        PxG::sound->volumeDownKeys = oldSound[1];
        PxG::sound->volumeUpKeys = oldSound[2];
        PxG::sound->volume = oldVolume;
        PxG::sound->muted = oldMuted;
        ClientPrefs::staticInit();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        Achievements::achievementsMap = rt::make<rt::Map>();
        Achievements::henchmenDeath = 0;
        // Null is what these lists hold until reloadControls first runs, and the first-run test
        // relies on it.
        TitleState::muteKeys = TitleState::volumeDownKeys = TitleState::volumeUpKeys = nullptr;
        PlayerSettings::reset();
        // The cache goes before the folder, so no cached object is left standing for deleted
        // files.
        PxSharedObject::resetCache();
        folder.reset();
        ActionsFixture::TearDown();
        PxG::updateFramerate = oldRates[0];
        PxG::drawFramerate = oldRates[1];
    }

    // What a new run has before the title screen loads: defaults, the
    // built-in bindings, player 1 and the main slot bound; nothing cached
    // from files read earlier.
    void resetRun() {
        // Must come before the bind below: only with an empty cache does bind read the file again
        // instead of returning the object already in memory.
        PxSharedObject::resetCache();
        ClientPrefs::staticInit();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        PlayerSettings::reset();
        PlayerSettings::init();
        PxG::save = rt::make<PxSave>();
        // A failed ASSERT leaves only this method. The caller carries on, but the test is already
        // marked as failed.
        ASSERT_TRUE(PxG::save->bind("tamblo", Dynamic("mosswick99")));
    }
    std::string read(const std::string& rel) const {
        // An absent file gives a visible marker, so a failed comparison tells it apart from an
        // empty one.
        return platform::files::readText((folder->root / rel).string()).value_or("<none>");
    }
    // Writes the bindings slot as an earlier run would have.
    static void saveBindings(const rt::Ref<rt::Map>& binds) {
        auto slot = rt::make<PxSave>();
        ASSERT_TRUE(slot->bind("controls_v2", Dynamic("mosswick99")));
        slot->data->set("customControls", binds);
        ASSERT_TRUE(slot->flush());
        // Without this the next bind would get the object from memory and the file would go
        // unread.
        PxSharedObject::resetCache();
    }

    std::optional<UserDataFolder> folder;
    rt::Ref<rt::Array> oldSound[3];
    double oldVolume = 1;
    bool oldMuted = false;
    int oldRates[2] = {60, 60};
};

// The main slot after saving the values below into an empty slot: the
// stored keys in saving order, the achievements' two among them.
const char* const kGoldenTamblo =
    "oy7:shadersty10:downScrollty12:middleScrollty7:showFPSfy8:flashingfy18:globalAntialiasingf"
    "y12:noteSplashesfy10:lowQualityty9:frameratei144y8:camZoomsfy10:noteOffseti-25y7:hideHudt"
    "y8:arrowHSVaai10i-20i30hazzzhazi5zhai-180zi100hhy13:imagesPersistty12:ghostTappingf"
    "y11:timeBarTypey11:Song%20Namey9:scoreZoomfy7:noResetty14:healthBarAlphad0.5"
    "y11:comboOffsetai1i-2i3i-4hy15:achievementsMapby10:full_combothy13:henchmenDeathi7"
    "y12:ratingOffseti3y10:sickWindowi40y10:goodWindowi80y9:badWindowi120y10:safeFramesd8.5"
    "y16:gameplaySettingsby11:scrollspeedi1y10:scrolltypey14:multiplicativey9:songspeedi1"
    "y10:healthgaini1y10:healthlossi1y9:instakillfy8:practicefy7:botplayty12:opponentplayfh"
    "y14:controllerModety14:hitsoundVolumed0.25y10:pauseMusicy9:Breakfasty14:directionalCamf"
    "y18:doubleNoteGhostsOnfg";

// Every stored preference with a value other than its default.
const std::pair<const char*, Dynamic> kStored[] = {
    {"directionalCam", false},  {"doubleNoteGhostsOn", false}, {"shaders", true},     {"downScroll", true},
    {"middleScroll", true},     {"showFPS", false},            {"flashing", false},   {"globalAntialiasing", false},
    {"noteSplashes", false},    {"lowQuality", true},          {"framerate", 144},    {"camZooms", false},
    {"hideHud", true},          {"noteOffset", -25},           {"ghostTapping", false}, {"timeBarType", "Song Name"},
    {"scoreZoom", false},       {"noReset", true},             {"healthBarAlpha", 0.5}, {"controllerMode", true},
    {"hitsoundVolume", 0.25},   {"pauseMusic", "Breakfast"},   {"ratingOffset", 3},   {"sickWindow", 40},
    {"goodWindow", 80},         {"badWindow", 120},            {"safeFrames", 8.5},
};

TEST_F(ClientPrefsSave, SavedSettingsComeBackInANewRun) {
    // Stops at the first name that cannot be set, so a renamed field shows up here and not as a
    // puzzling difference in the saved text.
    for (const auto& [name, value] : kStored) ASSERT_TRUE(rt::setStatic(ClientPrefs::staticClass(), name, value)) << name;
    ClientPrefs::arrowHSV = list({list({10, -20, 30}), list({0, 0, 0}), list({0, 5, 0}), list({-180, 0, 100})});
    ClientPrefs::comboOffset = list({1, -2, 3, -4});
    ClientPrefs::imagesPersist = true;
    // Moved off their default of true, so that finding true again after the load proves they were
    // not stored.
    ClientPrefs::cursing = false;
    ClientPrefs::violence = false;
    ClientPrefs::gameplaySettings->set("botplay", true);
    Achievements::achievementsMap->set("full_combo", true);
    Achievements::henchmenDeath = 7;
    ClientPrefs::keyBinds->set("reset", list({PxKey::T, PxKey::NONE}));

    ClientPrefs::saveSettings();
    // The comparison is exact, so it fixes the order of the keys and the type of each value as
    // well: 144 is stored as i144, but 0.5 as d0.5.
    EXPECT_EQ(read("mosswick99/tamblo.sol"), kGoldenTamblo);
    const rt::Dynamic binds = rt::unserialize(read("mosswick99/controls_v2.sol"));
    ASSERT_TRUE(binds.asAnon());
    EXPECT_EQ(binds.asAnon()->get("customControls").toString(), ClientPrefs::keyBinds->toString());

    // From here on the values can only come from the files, since every field is back at its
    // default.
    resetRun();
    // The achievements are in the slot as soon as it is bound, before loadPrefs has run.
    EXPECT_EQ(PxG::save->data->get("achievementsMap").toString(), "{full_combo => true}");
    ClientPrefs::loadPrefs();
    for (const auto& [name, value] : kStored) EXPECT_EQ(prefText(name), value.toString()) << name;
    EXPECT_EQ(prefText("arrowHSV"), "[[10,-20,30],[0,0,0],[0,5,0],[-180,0,100]]");
    EXPECT_EQ(prefText("comboOffset"), "[1,-2,3,-4]");
    EXPECT_EQ(ClientPrefs::gameplaySettings->get("botplay"), Dynamic(true));
    EXPECT_EQ(ClientPrefs::keyBinds->get("reset").toString(), "[84,-1]");
    // Written but not read back, and never stored.
    EXPECT_FALSE(ClientPrefs::imagesPersist);
    EXPECT_TRUE(ClientPrefs::cursing);
    EXPECT_TRUE(ClientPrefs::violence);
}

TEST_F(ClientPrefsSave, FirstRunKeepsEveryDefaultAndAppliesNoBindings) {
    const std::string before = rt::getStatic(ClientPrefs::staticClass(), "gameplaySettings").toString();
    // M serves as a marker. The built-in mute key is 48, so a call of reloadControls would replace
    // this 77.
    PxG::sound->muteKeys = list({PxKey::M});
    ClientPrefs::loadPrefs();
    EXPECT_EQ(prefText("framerate"), "60");
    EXPECT_EQ(prefText("timeBarType"), "Time Left");
    EXPECT_EQ(prefText("gameplaySettings"), before);
    EXPECT_EQ(ClientPrefs::keyBinds->toString(), ClientPrefs::builtInKeyBinds()->toString());
    // reloadControls did not run: the sound keys are untouched.
    EXPECT_EQ(PxG::sound->muteKeys->toString(), "[77]");
    EXPECT_FALSE(TitleState::muteKeys);
}

// Stored values the fields take, convert or refuse; a refused one keeps the
// default.
TEST_F(ClientPrefsSave, StoredValuesAreConvertedOrIgnoredByFieldType) {
    struct Case {
        const char* field;
        Dynamic stored;
        const char* loaded;
    };
    // Whole-number fields cut fractions toward zero, so -12.7 gives -12 and not -13. A bool
    // becomes a number, but 1 does not become a bool and "12" is not parsed. Values far out of
    // range, such as -99999 or an alpha of 7.5, are taken as they are.
    const Case cases[] = {
        {"framerate", 90.9, "90"},          {"noteOffset", -12.7, "-12"},      {"noteOffset", true, "1"},
        {"healthBarAlpha", 0, "0"},         {"hitsoundVolume", true, "1"},     {"noteOffset", -99999, "-99999"},
        {"healthBarAlpha", 7.5, "7.5"},     {"framerate", 1000, "1000"},       {"timeBarType", "Disabled", "Disabled"},
        // Refused: a type the field cannot take, a rate that cannot run, a
        // list of the wrong shape.
        {"sickWindow", "12", "45"},         {"downScroll", 1, "false"},        {"timeBarType", 5, "Time Left"},
        {"framerate", 0, "60"},             {"framerate", -30, "60"},          {"framerate", "fast", "60"},
        {"comboOffset", list({1, 2, 3}), "[0,0,0,0]"},
        {"comboOffset", list({1, 2, "x", 4}), "[0,0,0,0]"},
        {"comboOffset", 5, "[0,0,0,0]"},
        {"arrowHSV", list({list({1, 2, 3}), list({1, 2, 3}), list({1, 2, 3})}), "[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]"},
        {"arrowHSV", list({list({1, 2, 3}), list({1, 2}), list({1, 2, 3}), list({1, 2, 3})}),
         "[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]"},
        {"arrowHSV", list({1, 2, 3, 4}), "[[0,0,0],[0,0,0],[0,0,0],[0,0,0]]"},
    };
    for (const Case& c : cases) {
        // Every case starts from the defaults with a single stored key, so a refused value must
        // show the default and not the result of the case before.
        ClientPrefs::staticInit();
        PxG::save->data = rt::make<rt::Anon>();
        PxG::save->data->set(c.field, c.stored);
        ClientPrefs::loadPrefs();
        EXPECT_EQ(prefText(c.field), c.loaded) << c.field << " = " << c.stored.toString();
    }
}

TEST_F(ClientPrefsSave, SavedModifiersMergeIntoTheDefaultsAndUnknownOnesSurvive) {
    auto saved = rt::make<rt::Map>();
    // Only two keys are stored: one known modifier and one that the defaults do not have.
    saved->set("botplay", true);
    saved->set("modchart", "wobbly");
    PxG::save->data->set("gameplaySettings", saved);
    ClientPrefs::loadPrefs();
    // The text also fixes the order: botplay changes in its old place, while the unknown key goes
    // to the end.
    EXPECT_EQ(prefText("gameplaySettings"),
              "{scrollspeed => 1, scrolltype => multiplicative, songspeed => 1, healthgain => 1, healthloss => 1, "
              "instakill => false, practice => false, botplay => true, opponentplay => false, modchart => wobbly}");

    ClientPrefs::saveSettings();
    resetRun();
    ClientPrefs::loadPrefs();
    // The fallback is null, so a lost key would show as null and could not pass for the saved
    // value.
    EXPECT_EQ(ClientPrefs::getGameplaySetting("modchart", Dynamic()), Dynamic("wobbly"));
    EXPECT_EQ(ClientPrefs::getGameplaySetting("botplay", Dynamic()), Dynamic(true));

    // Saved and loaded in one run the map is read into itself.
    ClientPrefs::saveSettings();
    ClientPrefs::loadPrefs();
    // Nine defaults and "modchart" make ten. Copying the map onto itself must neither lose an
    // entry nor add one.
    EXPECT_EQ(ClientPrefs::gameplaySettings->size(), 10u);
}

TEST_F(ClientPrefsSave, VolumeAndMuteAreReadButNeverWritten) {
    PxG::save->data->set("volume", 0.3);
    PxG::save->data->set("mute", true);
    ClientPrefs::loadPrefs();
    EXPECT_DOUBLE_EQ(PxG::sound->volume, 0.3);
    EXPECT_TRUE(PxG::sound->muted);

    // A fresh object, because the two keys set above would otherwise still be there and look as if
    // saveSettings had written them.
    PxG::save->data = rt::make<rt::Anon>();
    ClientPrefs::saveSettings();
    EXPECT_FALSE(PxG::save->data->has("volume"));
    EXPECT_FALSE(PxG::save->data->has("mute"));
}

TEST_F(ClientPrefsSave, SavedBindingsReplaceSingleBindsAndReachThePlayerAndTheVolumeKeys) {
    auto binds = rt::make<rt::Map>();
    binds->set("accept", list({PxKey::Q, PxKey::NONE}));
    // The empty first place is deliberate: the key list made from this must be just 77, wherever
    // the -1 stands.
    binds->set("volume_mute", list({PxKey::NONE, PxKey::M}));
    // A list with one key is accepted as it is and not filled up to two.
    binds->set("taunt", list({PxKey::H}));
    // Damaged entries leave the built-in binds.
    binds->set("back", "escape");
    binds->set("pause", list({PxKey::P, "x"}));
    // One bad entry refuses the whole list. The valid T is not taken either, and "reset" stays at
    // 82.
    binds->set("reset", list({PxKey::T, 1.5}));
    // Goes through the file because loadPrefs opens the bindings slot itself; the main slot's data
    // has no part in this.
    saveBindings(binds);

    ClientPrefs::loadPrefs();
    EXPECT_EQ(ClientPrefs::keyBinds->get("accept").toString(), "[81,-1]");  // -1 kept
    EXPECT_EQ(ClientPrefs::keyBinds->get("taunt").toString(), "[72]");
    EXPECT_EQ(ClientPrefs::keyBinds->get("debug_2").toString(), "[56,-1]");  // not in the save
    EXPECT_EQ(ClientPrefs::keyBinds->get("back").toString(), "[8,27]");
    EXPECT_EQ(ClientPrefs::keyBinds->get("pause").toString(), "[13,27]");
    EXPECT_EQ(ClientPrefs::keyBinds->get("reset").toString(), "[82,-1]");

    // -1 stays out of the key lists, which the title screen and the sound
    // front end share.
    EXPECT_EQ(PxG::sound->muteKeys->toString(), "[77]");
    EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys);
    // The save held nothing for the volume keys, so the built-in ones must arrive here.
    EXPECT_EQ(PxG::sound->volumeUpKeys->toString(), "[107,187]");
    EXPECT_EQ(PxG::sound->volumeDownKeys, TitleState::volumeDownKeys);

    keyDown(PxKey::Q);
    step();
    EXPECT_TRUE(PlayerSettings::player1->controls->get_ACCEPT());
    // Q is let go before SPACE goes down, so an ACCEPT in the next step could only come from
    // SPACE, which the saved bind no longer includes.
    keyUp(PxKey::Q);
    keyDown(PxKey::SPACE);
    step();
    EXPECT_FALSE(PlayerSettings::player1->controls->get_ACCEPT());
}

TEST_F(ClientPrefsSave, ReloadControlsHandsFreshListsAndNeedsNoPlayer) {
    // Nothing has been loaded, so these are the built-in keys.
    ClientPrefs::reloadControls();
    EXPECT_EQ(PxG::sound->muteKeys->toString(), "[48]");
    EXPECT_EQ(PxG::sound->volumeUpKeys->toString(), "[107,187]");
    EXPECT_EQ(PxG::sound->volumeDownKeys->toString(), "[109,189]");
    // Later edits of the table reach the sound keys only through the next call.
    ClientPrefs::keyBinds->get("volume_mute").asArray()->set(0, PxKey::M);
    // The front end holds a copy: the table already says M, but 48 stays in force.
    EXPECT_EQ(PxG::sound->muteKeys->toString(), "[48]");

    PlayerSettings::reset();
    // Must get by without player 1 and still refresh the sound keys, now with the M set above.
    ClientPrefs::reloadControls();
    EXPECT_EQ(PxG::sound->muteKeys->toString(), "[77]");
}

// A raised rate goes to the update rate first: the longest allowed frame is
// then worked out from the new, shorter step.
TEST_F(ClientPrefsSave, SavedFrameRateIsAppliedUpdateFirstWhenRaised) {
    // Both rates start from a known 60, which makes the change to 240 a real raise.
    PxG::set_updateFramerate(60);
    PxG::set_drawFramerate(60);
    PxG::save->data->set("framerate", 240);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(PxG::updateFramerate, 240);
    EXPECT_EQ(PxG::drawFramerate, 240);
    // About 7.33 ms. A step at the old 60 takes 16.67 ms, longer than this whole limit, so a limit
    // based on the old step would not match.
    EXPECT_DOUBLE_EQ(game->_maxAccumulation, 2000.0 / 240 - 1);

    // Now the rate falls from 240 to 30 within the same run, and the limit grows to about 65.67
    // ms.
    PxG::save->data->set("framerate", 30);
    ClientPrefs::loadPrefs();
    EXPECT_EQ(PxG::updateFramerate, 30);
    EXPECT_EQ(PxG::drawFramerate, 30);
    EXPECT_DOUBLE_EQ(game->_maxAccumulation, 2000.0 / 30 - 1);
}

} // namespace

} // namespace clientprefssavetest
