// Chart events during play: firing on the song clock, how early they fire,
// what loading one prepares, the built-in effects with their lenient value
// readings, and the characters made ahead of a swap.
#include "SongScreen.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/ui/PxBar.h"
#include "source/Achievements.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/HealthIcon.h"
#include "source/ModchartSprite.h"

#include <filesystem>

namespace {

using playtest::SongScreenTest;

// A value not given is left out of the object altogether, as opposed to being stored as null.
// Tests can thus check that a missing field reaches the scripts as an empty value.
rt::Dynamic eventNote(double time, const char* name, rt::Dynamic value1 = {}, rt::Dynamic value2 = {}) {
    auto note = rt::make<rt::Anon>();
    note->set("strumTime", rt::Dynamic(time));
    note->set("event", rt::Dynamic(std::string(name)));
    if (!value1.isNull()) note->set("value1", value1);
    if (!value2.isNull()) note->set("value2", value2);
    return rt::Dynamic(note);
}

rt::Dynamic text(const char* t) { return rt::Dynamic(std::string(t)); }

// The name is matched by part, so callers need not know the full path. Entries that are not
// scripts of this type are passed over. A count is returned, not a yes or no, so a script loaded
// twice shows up.
int scriptsNamed(const PlayState& s, const std::string& part) {
    int n = 0;
    for (const rt::Dynamic& item : s.luaArray->items)
        if (auto* script = dynamic_cast<TambloLua*>(item.asObject()))
            n += script->scriptName.find(part) != std::string::npos;
    return n;
}

// --- firing --------------------------------------------------------------------------------------

TEST_F(SongScreenTest, DueEventsFireInListOrderInOneFrameEachWithItsOnEvent) {
    // At 99 nothing is due. At 150 both events for 100 fire within one call, in list order, and
    // leave the list, while the one for 250 stays. The scripts get the raw texts, so even the
    // unused "x" arrives unchanged.
    play({{}});
    s->eventNotes->push(eventNote(100, "First"));
    s->eventNotes->push(eventNote(100, "Set GF Speed", text("3"), text("x")));
    s->eventNotes->push(eventNote(250, "Later"));
    Conductor::songPosition = 99;
    s->checkEventNote();
    EXPECT_TRUE(host->calls.empty());
    Conductor::songPosition = 150;
    s->checkEventNote();
    EXPECT_EQ(callsOf("onEvent"),
              (std::vector<std::string>{"[First,,]", "[Set GF Speed,3,x]"}));
    EXPECT_EQ(s->gfSpeed, 3);
    ASSERT_EQ(s->eventNotes->length(), 1);
    EXPECT_EQ(s->eventNotes->get(0).asAnon()->get("event").asString(), "Later");
}

TEST_F(SongScreenTest, ScriptsCanMakeAnEventFireEarlier) {
    play({{}});
    // The script answers 500 for one name and 0 for the others. An answer of 0 leaves the built-in
    // lead in force, which is 280 for "Kill Henchmen" and 0 for "Hey!".
    host->reply["eventEarlyTrigger"] = [](const rt::Ref<rt::Array>& args) {
        return args->get(0).asString() == "Custom" ? rt::Dynamic(500) : rt::Dynamic(0);
    };
    EXPECT_EQ(s->eventNoteEarlyTrigger(eventNote(0, "Custom")), 500);
    EXPECT_EQ(s->eventNoteEarlyTrigger(eventNote(0, "Kill Henchmen")), 280);
    EXPECT_EQ(s->eventNoteEarlyTrigger(eventNote(0, "Hey!")), 0);
    EXPECT_EQ(callsOf("eventEarlyTrigger").front(), "[Custom]");
}

TEST_F(SongScreenTest, ChartEventsFireOnTheRunningClockAsEarlyAsTheScriptsAsk) {
    play({{}, {}});
    host->answers["eventEarlyTrigger"] = rt::Dynamic(500);
    // The row built here has the chart's shape: a time, then a list of events, each a name with up
    // to two values. This one amounts to [1000, [["Custom"]]].
    auto row = rt::make<rt::Array>();
    row->push(rt::Dynamic(1000));
    auto triple = rt::make<rt::Array>();
    triple->push(text("Custom"));
    auto triples = rt::make<rt::Array>();
    triples->push(rt::Dynamic(triple)); // no values: both read as empty
    row->push(rt::Dynamic(triples));
    PlayState::SONG->events = rt::make<rt::Array>();
    PlayState::SONG->events->push(rt::Dynamic(row));
    // The list is emptied first, so the length checked below counts only what this call reads from
    // the chart.
    s->eventNotes = rt::make<rt::Array>();
    s->generateSong(PlayState::SONG->song);
    ASSERT_EQ(s->eventNotes->length(), 1);

    s->startingSong = false;
    Conductor::songPosition = 0;
    // With a lead of 500 the event for 1000 is due at 500. These 29 frames bring the clock to 493
    // ms, just short of it. The next 36 bring it to 1105 ms, past beats 1 and 2 at 500 ms each but
    // not yet at beat 3.
    for (int t = 0; t < 480; t += 17) world.frame(17);
    EXPECT_TRUE(callsOf("onEvent").empty());
    for (int t = 0; t < 600; t += 17) world.frame(17);
    EXPECT_EQ(callsOf("onEvent"), std::vector<std::string>{"[Custom,,]"});
    // The same frames ran the step and beat hooks: beats 1 and 2 so far.
    EXPECT_EQ(host->count("onBeatHit"), 2);
    EXPECT_EQ(host->globals["curBeat"].asInt(), 2);
}

TEST_F(SongScreenTest, KillHenchmenFiresEarlyAndReachesTheStage) {
    play({{}});
    PlayState::curStage = "limo";
    s->triggerEventNote("Kill Henchmen", "", "");
    EXPECT_EQ(s->limoKillingState, 1);
    // This counter is global and the kill above may have changed it, so it goes back to 0 for
    // later tests.
    Achievements::henchmenDeath = 0;
}

TEST_F(SongScreenTest, LoadingAnEventPreparesItsCharactersAndNotesItsName) {
    play({{}});
    // A new map keeps names noted while the song was loaded out of the count below.
    s->eventPushedMap = rt::make<rt::Map>();
    s->eventPushed(eventNote(0, "Change Character", text("dad"), text("gf")));
    // The number 7 stands for none of the roles used here, and the player's map must not gain "bf"
    // because of it.
    s->eventPushed(eventNote(0, "Change Character", text("7"), text("bf")));
    s->eventPushed(eventNote(0, "Zenlofty Retro ON"));
    s->eventPushed(eventNote(0, "Hey!"));
    EXPECT_TRUE(s->dadMap->exists(text("gf")));
    EXPECT_FALSE(s->boyfriendMap->exists(text("bf")));
    EXPECT_TRUE(s->boyfriendMap->exists(text("vuvidid-retro")));
    EXPECT_TRUE(s->dadMap->exists(text("2011-retro")));
    // Four events were loaded but two share a name, and the map holds each name once: "Change
    // Character", "Zenlofty Retro ON" and "Hey!".
    EXPECT_EQ(s->eventPushedMap->size(), 3u);
    EXPECT_TRUE(s->eventPushedMap->get(text("Hey!")).asBool());
}

// --- built-in events -----------------------------------------------------------------------------

TEST_F(SongScreenTest, NumbersAreReadLenientlyWithDefaults) {
    play({{}});
    // The reading skips leading spaces, drops a fraction and stops at the first character that is
    // no digit, so "2.9" gives 2 and "4beats" gives 4. Text without a number gives the default 1,
    // and results below 1 are raised to 1.
    struct Case {
        const char* value;
        int32_t gfSpeed;
    } speeds[] = {{"0", 1}, {"x", 1}, {"", 1}, {"-2", 1}, {" 3", 3}, {"2.9", 2}, {"4beats", 4}};
    for (const Case& c : speeds) {
        s->triggerEventNote("Set GF Speed", c.value, "");
        EXPECT_EQ(s->gfSpeed, c.gfSpeed) << c.value;
    }

    // One number is enough to pin the camera, and the missing one counts as 0. Only when both are
    // empty is the pin released, and the target then stays where it was.
    s->triggerEventNote("Camera Follow Pos", "100", "");
    EXPECT_EQ(s->camFollow->x(), 100);
    EXPECT_EQ(s->camFollow->y(), 0);
    EXPECT_TRUE(s->isCameraOnForcedPos);
    s->triggerEventNote("Camera Follow Pos", "", "");
    EXPECT_FALSE(s->isCameraOnForcedPos);
    EXPECT_EQ(s->camFollow->x(), 100);

    ClientPrefs::camZooms = true;
    // At 1.35 the game camera is at its limit and gets no zoom. Below it, 0.1 takes the zoom from
    // 1 to 1.1, while the unreadable second value falls back to the default 0.03.
    s->camGame->set_zoom(1.35);
    s->camHUD->set_zoom(1);
    s->triggerEventNote("Add Camera Zoom", "", "");
    EXPECT_EQ(s->camGame->zoom, 1.35);
    s->camGame->set_zoom(1);
    s->triggerEventNote("Add Camera Zoom", "0.1", "nope");
    EXPECT_DOUBLE_EQ(s->camGame->zoom, 1.1);
    EXPECT_DOUBLE_EQ(s->camHUD->zoom, 1.03);
    // Seven speeds, two camera positions and two zooms make 11 calls. The scripts hear of an event
    // even when it changed nothing.
    EXPECT_EQ(host->count("onEvent"), 11);
}

TEST_F(SongScreenTest, AScreenShakeNeedsADurationAndANonZeroIntensity) {
    play({{}});
    // A value reads as duration, then intensity, with spaces around either ignored. The rows that
    // shake nothing lack an intensity, have a duration of 0 or have one that is no number. A
    // negative intensity counts, as only zero is ruled out.
    struct Case {
        const char* value;
        bool shakes;
    } cases[] = {{"1", false}, {"1, -0.01", true}, {" 0.5 ,0.02", true}, {"0, 0.05", false}, {"x,0.05", false}};
    for (const Case& c : cases) {
        // The durations are cleared before each row, or a shake left from the row before would
        // look like a new one.
        s->camGame->_fxShakeDuration = 0;
        s->camHUD->_fxShakeDuration = 0;
        s->triggerEventNote("Screen Shake", c.value, c.value);
        EXPECT_EQ(s->camGame->_fxShakeDuration > 0, c.shakes) << c.value;
        EXPECT_EQ(s->camHUD->_fxShakeDuration > 0, c.shakes) << c.value;
    }
    s->triggerEventNote("Screen Shake", "1, -0.01", "");
    EXPECT_DOUBLE_EQ(s->camGame->_fxShakeIntensity, -0.01);
}

TEST_F(SongScreenTest, BlammedLightsPickColoursAndTurnOffOnTheShownId) {
    play({{}});
    ASSERT_TRUE(s->blammedLightsBlack);
    // With the lights off, the first colour comes in gradually, through a tween on the black layer
    // and one on each character.
    s->triggerEventNote("Blammed Lights", "1", "");
    EXPECT_EQ(s->curLightEvent, 1);
    EXPECT_TRUE(s->blammedLightsBlackTween);
    EXPECT_TRUE(s->boyfriend->colorTween && s->gf->colorTween && s->dad->colorTween);
    // Lights already on: the colour is set at once.
    s->blammedLightsBlack->set_alpha(1);
    s->triggerEventNote("Blammed Lights", "2", "");
    EXPECT_FALSE(s->boyfriend->colorTween);
    // The mask removes the top byte, the alpha, so only red, green and blue are compared.
    EXPECT_EQ(s->dad->color & 0xFFFFFF, 0x31FD8Cu);
    // The shown id turns them off.
    s->triggerEventNote("Blammed Lights", "2", "");
    EXPECT_EQ(s->curLightEvent, 0);
    EXPECT_TRUE(s->boyfriend->colorTween);
    // Past 5: any other of the five.
    for (int i = 0; i < 40; ++i) {
        // The shown id is set back to 3 each time, since every pick replaces it. The pick is
        // random, hence the 40 rounds: a draw from all five would avoid 3 that often with a chance
        // of only about 0.8 to the power of 40, or 0.0001.
        s->curLightEvent = 3;
        s->triggerEventNote("Blammed Lights", "9", "");
        EXPECT_TRUE(s->curLightEvent >= 1 && s->curLightEvent <= 5 && s->curLightEvent != 3) << s->curLightEvent;
    }
}

TEST_F(SongScreenTest, HeyAndAnimationEventsPickTheirTargetsByName) {
    play({{}});
    // The target is matched without regard to case or outer spaces. The time "x" is no number and
    // gives the default of 0.6 seconds.
    s->triggerEventNote("Hey!", " GF ", "x");
    EXPECT_TRUE(s->gf->specialAnim);
    EXPECT_DOUBLE_EQ(s->gf->heyTimer, 0.6);
    EXPECT_FALSE(s->boyfriend->specialAnim);
    s->triggerEventNote("Hey!", "bf", "2");
    EXPECT_DOUBLE_EQ(s->boyfriend->heyTimer, 2);
    // The second event was for the player alone, so her timer keeps the value from the first.
    EXPECT_DOUBLE_EQ(s->gf->heyTimer, 0.6);

    // "bf" and "1" pick the player, "girlfriend" and "2" the companion, and a name that is not
    // known falls to the opponent.
    struct Case {
        const char* target;
        Character* picked;
    } cases[] = {{" BF ", s->boyfriend.get()}, {"2", s->gf.get()}, {"girlfriend", s->gf.get()},
                 {"1", s->boyfriend.get()}, {"anyone", s->dad.get()}};
    for (const Case& c : cases) {
        // All three flags are cleared, so the one found set belongs to this row. The cast gives
        // the list a single element type, which the loop needs to deduce it.
        for (Character* ch : {static_cast<Character*>(s->boyfriend.get()), s->gf.get(), s->dad.get()})
            ch->specialAnim = false;
        s->triggerEventNote("Play Animation", "idle", c.target);
        EXPECT_TRUE(c.picked->specialAnim) << c.target;
    }
    s->triggerEventNote("Alt Idle Animation", "Boyfriend", "-alt");
    EXPECT_EQ(s->boyfriend->idleSuffix, "-alt");
    // A companion that is not there is no target.
    s->gf = nullptr;
    // The last row of the table left this flag set. It must stay clear below: a missing companion
    // does not pass her event on to the opponent.
    s->dad->specialAnim = false;
    s->triggerEventNote("Play Animation", "idle", "gf");
    EXPECT_FALSE(s->dad->specialAnim);
}

TEST_F(SongScreenTest, AScrollSpeedChangeInConstantModeIsNotAnEvent) {
    play({{}});
    // The event's value multiplies the chart's speed, so 1.5 gives 2 * 1.5 = 3. With a duration as
    // the second value the change runs through a tween instead.
    PlayState::SONG->speed = 2;
    s->triggerEventNote("Change Scroll Speed", "1.5", "");
    EXPECT_DOUBLE_EQ(s->songSpeed, 3);
    s->triggerEventNote("Change Scroll Speed", "", "0.5");
    EXPECT_TRUE(s->songSpeedTween);
    // In this mode the event returns before the scripts are told, so the count stays at 2. The
    // speed is still 3 and not 2 * 4 = 8, and since no frame has run, the tween has not moved it
    // either.
    s->songSpeedType = "constant";
    s->triggerEventNote("Change Scroll Speed", "4", "");
    EXPECT_EQ(host->count("onEvent"), 2);
    EXPECT_DOUBLE_EQ(s->songSpeed, 3);
}

TEST_F(SongScreenTest, TheRetroSwitchChangesBothSingersEachAsAnEvent) {
    play({{}});
    // The two swaps are triggered from inside this event, and the scripts hear of an event only
    // after its effect. The inner calls therefore come first and the switch itself last.
    s->triggerEventNote("Zenlofty Retro ON", "", "");
    EXPECT_EQ(callsOf("onEvent"), (std::vector<std::string>{"[Change Character,0,vuvidid-retro]",
                                                            "[Change Character,1,2011-retro]",
                                                            "[Zenlofty Retro ON,,]"}));
    EXPECT_EQ(s->defaultCamZoom, 0.7);
    EXPECT_EQ(s->boyfriend->curCharacter, "vuvidid-retro");
    EXPECT_EQ(s->dad->curCharacter, "2011-retro");
}

// --- character swaps -----------------------------------------------------------------------------

std::string fillKey(PlayState& s) {
    // The key of the graphic behind the bar's front fill changes with its colours, so comparing
    // keys before and after shows whether the bar was redrawn. Without frames or graphic the
    // result is empty.
    auto frames = s.healthBar->get_frontFrames();
    PxGraphic* graphic = frames ? frames->get_parent() : nullptr;
    return graphic ? graphic->key : std::string();
}

TEST_F(SongScreenTest, ChangingToTheShownCharacterOnlyRefreshesItsNameAndTheBar) {
    play({{}});
    // This reference keeps the original object at hand, so the test can tell a refresh from a
    // replacement by a new character of the same name.
    rt::Ref<Boyfriend> shown = s->boyfriend;
    // The colours are changed by hand after the bar was drawn. Only a real refresh can pick them
    // up and give the bar another key.
    shown->healthColorArray = {1, 2, 3};
    const std::string before = fillKey(*s);
    s->triggerEventNote("Change Character", "0", shown->curCharacter);
    EXPECT_EQ(s->boyfriend.get(), shown.get());
    EXPECT_EQ(s->boyfriendMap->size(), 0u);
    EXPECT_EQ(host->globals["boyfriendName"].asString(), shown->curCharacter);
    EXPECT_NE(fillKey(*s), before);
    // A role number without a character refreshes the bar all the same.
    s->triggerEventNote("Change Character", "5", "dad");
    EXPECT_EQ(host->count("onEvent"), 2);
}

TEST_F(SongScreenTest, AnOpponentSwapToACompanionHidesTheCompanionUntilSwappedBack) {
    play({{}});
    rt::Ref<Character> first = s->dad;
    // The half transparency must pass to the new opponent, while the old one is turned almost
    // invisible and not removed.
    first->set_alpha(0.5);
    s->triggerEventNote("Change Character", "dad", "gf");
    ASSERT_NE(s->dad.get(), first.get());
    EXPECT_EQ(s->dad->curCharacter, "gf");
    EXPECT_DOUBLE_EQ(s->dad->alpha, 0.5);
    EXPECT_DOUBLE_EQ(first->alpha, 0.00001);
    // The new opponent is named like a companion, so it stands on her spot, shifted by its own
    // offset, and not on the opponent's. She is hidden because both would share that place.
    EXPECT_EQ(s->dad->x, s->GF_X + s->dad->positionArray[0]);
    EXPECT_EQ(s->iconP2->getCharacter(), s->dad->healthIcon);
    EXPECT_FALSE(s->gf->visible);
    EXPECT_EQ(host->globals["dadName"].asString(), "gf");
    s->triggerEventNote("Change Character", "opponent", "dad");
    EXPECT_TRUE(s->gf->visible);
    EXPECT_EQ(s->dadMap->size(), 2u); // the first opponent was never cached: a new one is made
}

TEST_F(SongScreenTest, ACharacterIsMadeOnceWithOneScript) {
    play({{}});
    write("mods/characters/extra.lua", "-- a character script\n");
    // The second request finds the character in the map, so it adds neither another object nor
    // another run of its script.
    s->addCharacterToList("extra", 0);
    s->addCharacterToList("extra", 0);
    EXPECT_EQ(s->boyfriendMap->size(), 1u);
    EXPECT_EQ(scriptsNamed(*s, "characters/extra.lua"), 1);
    auto made = rt::Ref<Character>(dynamic_cast<Character*>(s->boyfriendMap->get(text("extra")).asObject()));
    ASSERT_TRUE(made);
    // The character made ahead already belongs to its group but is almost invisible, so a later
    // swap only has to bring it into view.
    EXPECT_DOUBLE_EQ(made->alpha, 0.00001);
    EXPECT_GE(s->boyfriendGroup->group->members->indexOf(made.get()), 0);

    // An opponent named like a companion stands in the companion's place.
    s->addCharacterToList("gf-x", 1);
    auto gfx = rt::Ref<Character>(dynamic_cast<Character*>(s->dadMap->get(text("gf-x")).asObject()));
    ASSERT_TRUE(gfx);
    EXPECT_EQ(gfx->x, s->GF_X + gfx->positionArray[0]);
    EXPECT_EQ(gfx->y, s->GF_Y + gfx->positionArray[1]);
    EXPECT_EQ(gfx->danceEveryNumBeats, 2);

    // With no companion on the stage, a request for her role adds nothing to her map.
    s->gf = nullptr;
    s->addCharacterToList("extra", 2);
    EXPECT_EQ(s->gfMap->size(), 0u);
}

TEST_F(SongScreenTest, ACharacterNameLeavingTheGameFoldersLoadsNothingFromThere) {
    play({{}});
    // The icon name is the marker: a character read from one of these files would carry
    // "outsider", and nothing else here sets it.
    const std::string file = R"({"image": "characters/BOYFRIEND", "healthicon": "outsider", "animations": []})";
    write("outside/evil.json", file);
    write("outside/evil.lua", "-- must not run\n");
    const std::filesystem::path absolute = std::filesystem::absolute("outside/abs");
    write(absolute.string() + ".json", file);
    write(absolute.string() + ".lua", "-- must not run\n");
    // The two names leave the folders in different ways, one by climbing up with "..", the other
    // as a full path. The extensions are not part of either name, as the game adds them itself.
    for (const std::string& name : {std::string("../../outside/evil"), absolute.string()}) {
        s->triggerEventNote("Change Character", "0", name);
        // The character still takes the requested name, so the name alone does not tell whether
        // the file was read. The icon, the script count and the trace do.
        EXPECT_EQ(s->boyfriend->curCharacter, name);
        EXPECT_NE(s->boyfriend->healthIcon, "outsider") << name;
    }
    EXPECT_EQ(scriptsNamed(*s, "outside"), 0);
    EXPECT_TRUE(playtest::PlayWorld::traced("refused"));
}

} // namespace
