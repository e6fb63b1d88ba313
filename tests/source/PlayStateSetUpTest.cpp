// The play screen's set-up inside a running game: the chart and modifiers
// it reads, the stage it chooses and builds (files, defaults, broken files,
// props, layer order, the "Blammed Lights" backdrop), the characters'
// places, the HUD in its variants and the credits card, the keyboard
// listeners, and a picture of the screen.
#include "PlayFixture.h"
#include "PlayPicture.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/addons/effects/PxTrail.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "source/AttachedSprite.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/NoteSplash.h"
#include "source/StrumNote.h"
#include "source/ModchartSprite.h"
#include "source/TrackerPxText.h"

#include <gtest/gtest.h>

PX_REGISTER(PlayLobby, "test.PlayLobby") {}

namespace {

using playtest::PlayTest;
using playtest::PlayWorld;

// The screen's members of class T, in drawing order.
template <class T>
std::vector<T*> membersOf(PlayState& s) {
    // Every entry is tried with a cast, so subclasses of T count too, empty slots drop out, and
    // sprites inside a group are missed because only the screen's direct members are looked at.
    // The pointers are borrowed: they hold only while the screen keeps its members.
    std::vector<T*> out;
    for (int32_t i = 0; i < s.members->length(); ++i)
        if (auto* m = dynamic_cast<T*>(s.members->at(i))) out.push_back(m);
    return out;
}

// Gives -1 for something that is not a direct member of the screen, so a test that compares two
// positions should know that both are present.
int32_t indexOf(PlayState& s, PxBasic* member) { return s.members->indexOf(member); }

// Used to name stage files, so that two tests never write the same one. Call it from a test body
// only: outside a running test there is no current test info to read.
std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

TEST_F(PlayTest, WithoutAChartTheTutorialPlaysUnderTheModifiers) {
    // An empty map leaves each modifier to its fallback: gain and loss 1, the switches off.
    ClientPrefs::gameplaySettings = rt::make<rt::Map>();
    rt::Ref<PlayState> s = world.play(playtest::ScriptTestHost::holdCountdown);
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Tutorial");
    EXPECT_EQ(PlayState::instance.get(), s.get());
    EXPECT_EQ(s->healthGain, 1);
    EXPECT_EQ(s->healthLoss, 1);
    EXPECT_FALSE(s->instakillOnMiss || s->practiceMode || s->cpuControlled);
    EXPECT_EQ(s->songSpeedType, "multiplicative");
    EXPECT_FALSE(s->botplayTxt->visible);
    // What every set-up leaves (the count held back): the clock far before
    // the song, the cameras
    // in their order, the fade on the top camera, rich presence told.
    EXPECT_TRUE(s->startingSong);
    EXPECT_EQ(Conductor::songPosition, -5000);
    ASSERT_EQ(PxG::cameras->list->length(), 3);
    EXPECT_EQ(PxG::cameras->list->at(0), s->camGame.get());
    EXPECT_EQ(PxG::cameras->list->at(2), s->camOther.get());
    // The top byte of the colour is its alpha. It has to be 0, or the HUD camera would paint over
    // the game camera that lies below it in the list.
    EXPECT_EQ(s->camHUD->bgColor >> 24, 0u);
    EXPECT_EQ(PlayState::curStage, "stage");
    EXPECT_EQ(s->storyDifficultyText, "Normal");
    EXPECT_EQ(s->detailsPausedText, "Paused - Freeplay");
    ASSERT_TRUE(DiscordClient::currentPresence());
    EXPECT_EQ(DiscordClient::currentPresence()->state, "Tutorial (Normal)");
    EXPECT_EQ(s->keysPressed->toString(), "[false,false,false,false]");
    // A new screen does hold a note type map, as the data tests show; set-up uses it up and drops
    // it, so later code must not count on it.
    EXPECT_FALSE(s->noteTypeMap || s->eventPushedMap);
    EXPECT_FALSE(PxG::fixedTimestep);
}

TEST_F(PlayTest, ModifiersComeFromTheModifierMap) {
    auto modifiers = rt::make<rt::Map>();
    modifiers->set(rt::Dynamic(std::string("healthgain")), rt::Dynamic(1.5));
    modifiers->set(rt::Dynamic(std::string("healthloss")), rt::Dynamic(0.5));
    modifiers->set(rt::Dynamic(std::string("botplay")), rt::Dynamic(true));
    modifiers->set(rt::Dynamic(std::string("practice")), rt::Dynamic(true));
    ClientPrefs::gameplaySettings = modifiers;
    PlayState::SONG = PlayWorld::chart("Morning Lane");
    PlayState::storyDifficulty = 5; // outside the list
    rt::Ref<PlayState> s = world.play();
    // An index past the end of the difficulty list gives an empty text instead of failing.
    EXPECT_EQ(s->storyDifficultyText, "");
    EXPECT_EQ(s->healthGain, 1.5);
    EXPECT_EQ(s->healthLoss, 0.5);
    EXPECT_TRUE(s->cpuControlled && s->practiceMode);
    // The map has no entry for this one, so the fallback applies beside the values that were read.
    EXPECT_FALSE(s->instakillOnMiss);
    EXPECT_TRUE(s->botplayTxt->visible);
}

TEST_F(PlayTest, AStageThatHidesTheCompanionHasNone) {
    // The file must exist before the screen is played, as set-up reads it then, and its name must
    // be the one given to the chart below.
    world.writeStage(testName(), R"({"hide_girlfriend": true, "girlfriend": [300, 50],
                                     "camera_girlfriend": [120, -40], "defaultZoom": 0.8})");
    PlayState::SONG = PlayWorld::chart("Tutorial", testName());
    rt::Ref<PlayState> s = world.play();
    EXPECT_FALSE(s->gf);
    EXPECT_EQ(s->gfGroup->group->length, 0);
    // With no companion to take a midpoint from, the camera's start is the stage's offset alone,
    // 120 and -40; the next test shows the case with a midpoint.
    EXPECT_EQ(s->camFollow->x(), 120);
    EXPECT_EQ(s->camFollow->y(), -40);
    EXPECT_EQ(s->defaultCamZoom, 0.8);
    EXPECT_EQ(s->GF_X, 300);
    // The group is made and placed at the stage's mark even though it stays empty.
    EXPECT_EQ(s->gfGroup->x, 300);
}

TEST_F(PlayTest, AnOpponentNamedGfTakesTheCompanionsPlace) {
    PlayState::SONG = PlayWorld::chart("Tutorial", "stage");
    PlayState::SONG->player2 = "gf";
    rt::Ref<PlayState> s = world.play();
    ASSERT_TRUE(s->gf);
    EXPECT_EQ(s->dad->x, s->GF_X);
    EXPECT_EQ(s->dad->y, s->GF_Y);
    // The companion is hidden, not removed: its midpoint still sets the camera's start below.
    EXPECT_FALSE(s->gf->visible);
    EXPECT_EQ(s->dad->danceEveryNumBeats, 2);
    // The camera starts on the companion, at its midpoint and offsets.
    rt::Ref<PxPoint> mid = s->gf->getGraphicMidpoint();
    EXPECT_EQ(s->camFollow->x(), mid->x() + s->gf->cameraPosition[0]);
    mid->put();
    EXPECT_EQ(s->camFollowPos->x, s->camFollow->x());
}

TEST_F(PlayTest, KeyListenersFollowTheControllerSetting) {
    rt::Ref<PlayState> s = world.play();
    EXPECT_TRUE(s->listensToKeys());
    // Destroying the screen has to detach its listeners, since one left registered would call into
    // a screen that is gone. The script list is emptied but still there to be read.
    s->destroy();
    EXPECT_FALSE(s->listensToKeys());
    EXPECT_EQ(s->luaArray->length(), 0);

    // Set before the screen is played, because set-up decides on the listeners; in this mode none
    // is attached.
    ClientPrefs::controllerMode = true;
    rt::Ref<PlayState> pad = world.play();
    EXPECT_FALSE(pad->listensToKeys());
    // Turning the setting off mid-song cannot leave a listener behind either.
    ClientPrefs::controllerMode = false;
    pad->destroy();
    EXPECT_FALSE(pad->listensToKeys());
}

TEST_F(PlayTest, StagesAndTheirProps) {
    // The stage is the one named in the chart, where nothing at all differs from an empty text in
    // the file though both lead to a choice by song. The props are the screen's direct members of
    // class BGSprite, so 0 does not mean a bare screen.
    struct Case {
        const char* song;
        std::optional<std::string> stage;
        bool lowQuality;
        const char* chosen;
        size_t props;
    };
    // Tutorial without a stage gets "stage", thorns gets "schoolEvil". Low quality cuts the props
    // of "stage" from 5 to 2. An unknown name is kept as it is and builds no props, rather than
    // being replaced by the default stage.
    const Case cases[] = {
        {"Tutorial", std::string("void"), false, "void", 1},
        {"Tutorial", std::nullopt, false, "stage", 5},
        {"Tutorial", std::string(""), true, "stage", 2},
        {"thorns", std::nullopt, false, "schoolEvil", 0},
        {"Tutorial", std::string("no-such-stage"), false, "no-such-stage", 0},
    };
    for (const Case& c : cases) {
        ClientPrefs::lowQuality = c.lowQuality;
        PlayState::SONG = PlayWorld::chart(c.song, c.stage);
        rt::Ref<PlayState> s = world.play();
        EXPECT_EQ(PlayState::curStage, c.chosen) << c.song;
        EXPECT_EQ(membersOf<BGSprite>(*s).size(), c.props) << c.chosen;
    }
}

TEST_F(PlayTest, TheZenloftyLayers) {
    // On, so that the retro layer's lack of smoothing below is that layer's own and not the
    // setting's.
    ClientPrefs::globalAntialiasing = true;
    PlayState::SONG = PlayWorld::chart("Zenlofty", "zenlofty");
    rt::Ref<PlayState> s = world.play();
    // Nine layers behind the characters, the grass in front of them.
    const std::vector<BGSprite*> props = membersOf<BGSprite>(*s);
    ASSERT_EQ(props.size(), 10u);
    const std::vector<BGSprite*> order = {s->zenloftyBG.get(),     s->zenloftyBT.get(),   s->zenloftyGround.get(),
                                          s->zenloftyRetroBG.get(), s->zenloftyBGevil.get(), s->zenloftyCave.get(),
                                          s->zenloftyTop1.get(),   s->zenloftyTop2.get(), s->zenloftyGroundEvil.get(),
                                          s->zenloftyFG.get()};
    // The pointers are compared one by one, so two layers swapped in drawing order fail here even
    // though the count is right.
    EXPECT_EQ(props, order);
    EXPECT_EQ(indexOf(*s, s->zenloftyFG.get()), indexOf(*s, s->boyfriendGroup.get()) + 1);
    EXPECT_EQ(s->zenloftyBT->scrollFactor->x(), 0.85);
    EXPECT_EQ(s->zenloftyGround->scale.y(), 1.2);
    EXPECT_TRUE(s->zenloftyFG->visible && s->zenloftyFG->antialiasing);
    EXPECT_FALSE(s->zenloftyRetroBG->visible || s->zenloftyRetroBG->antialiasing);
    EXPECT_EQ(s->zenloftyRetroBG->scale.x(), 5);
    EXPECT_FALSE(s->zenloftyCave->visible);
    // Compared exactly, so a scale rounded to 0 would fail.
    EXPECT_EQ(s->zenloftyCave->scale.x(), 0.00000001);
    // Its credits card names the makers in its own font.
    EXPECT_EQ(s->creditTitle->get_size(), 26);
}

TEST_F(PlayTest, TheEvilSchoolTrailsTheOpponent) {
    PlayState::SONG = PlayWorld::chart("thorns");
    // Without a version in the chart, set-up picks one to suit the stage and writes it back into
    // the chart, which is why both the chart and the character are checked.
    PlayState::SONG->gfVersion.reset();
    rt::Ref<PlayState> s = world.play();
    EXPECT_EQ(PlayState::SONG->gfVersion, "gf-pixel");
    EXPECT_EQ(s->gf->curCharacter, "gf-pixel");
    std::vector<PxTrail*> trails = membersOf<PxTrail>(*s);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0]->target.get(), s->dad.get());
    // Inserted below the member right under the opponent group (the
    // opponent's after-image), so that member now sits between them.
    const int32_t trail = indexOf(*s, trails[0]);
    // With the opponent group at 9, the trail is at 7 and the after-image at 8. This needs the
    // after-images on: without them the member right under the opponent is the companion group.
    EXPECT_EQ(trail, indexOf(*s, s->dadGroup.get()) - 2);
    EXPECT_EQ(s->members->at(trail + 1), s->dadGhost.get());
}

TEST_F(PlayTest, LayersAndTheBlammedLightsBackdrop) {
    // With after-images: props, backdrop, companion, both after-images,
    // opponent, player, then the diagnostics.
    rt::Ref<PlayState> s = world.play();
    ASSERT_TRUE(s->blammedLightsBlack);
    // Places are counted from the companion group, so more or fewer props below it change nothing
    // here. With it at 6, the backdrop is 5, the after-images 7 and 8, the opponent 9 and the
    // player 10.
    const int32_t gf = indexOf(*s, s->gfGroup.get());
    EXPECT_EQ(indexOf(*s, s->blammedLightsBlack.get()), gf - 1);
    EXPECT_EQ(indexOf(*s, s->bfGhost.get()), gf + 1);
    EXPECT_EQ(indexOf(*s, s->dadGhost.get()), gf + 2);
    EXPECT_EQ(indexOf(*s, s->dadGroup.get()), gf + 3);
    EXPECT_EQ(indexOf(*s, s->boyfriendGroup.get()), gf + 4);
    EXPECT_EQ(s->blammedLightsBlack->alpha, 0);
    EXPECT_TRUE(s->blammedLightsBlack->wasAdded);
    // Twice the screen's 1280, which leaves a margin when the camera zooms out. The story test has
    // to tell this sprite from the flash, which is just as wide.
    EXPECT_EQ(s->blammedLightsBlack->width, 2560);
    EXPECT_FALSE(s->dadGhost->visible);
    EXPECT_EQ(s->dadGhost->alpha, 0.6);
    EXPECT_EQ(s->bfGhost->alpha, 0.45);

    // The saved setting counts at the next set-up: no after-images.
    ClientPrefs::doubleNoteGhostsOn = false;
    s = world.play();
    EXPECT_FALSE(PlayState::doubleGhostsOn);
    EXPECT_FALSE(s->dadGhost || s->bfGhost);
    EXPECT_EQ(indexOf(*s, s->blammedLightsBlack.get()), indexOf(*s, s->gfGroup.get()) - 1);
    // Without the two after-images the opponent moves from three places above the companion to
    // one.
    EXPECT_EQ(indexOf(*s, s->dadGroup.get()), indexOf(*s, s->gfGroup.get()) + 1);

    // A script's own sprite under the tag becomes the backdrop; none is made.
    auto mine = rt::make<PlayState>();
    // The screen is made by hand here because the sprite must be under its tag before set-up looks
    // for it.
    auto own = rt::make<ModchartSprite>(3, 4);
    mine->modchartSprites->set(rt::Dynamic(std::string("blammedLightsBlack")), rt::Dynamic(own.get()));
    PxTransitionableState::skipNextTransIn = true;
    PxG::switchState(mine);
    // The switch is only requested above; this frame carries it out and runs set-up, so the
    // backdrop can be read only afterwards.
    world.frame(17);
    EXPECT_EQ(mine->blammedLightsBlack.get(), own.get());
    // Set-up makes the script's sprite transparent but does not add it to the screen: the count
    // below stays 0.
    EXPECT_EQ(own->alpha, 0);
    EXPECT_EQ(membersOf<ModchartSprite>(*mine).size(), 0u);
}

TEST_F(PlayTest, StageFilesTheirGapsAndBrokenOnes) {
    struct Case {
        const char* text;
        double bfX, bfY, gfX, gfY, dadX, dadY;
        bool traced;
    };
    // The gaps are filled mark by mark. In the first case the opponent's [5] gives 5 and 0, not 5
    // and 100, while the girlfriend, absent altogether, gets 400 and 130.
    const Case cases[] = {
        // Absent or not a list: the value of a stage without a file; a
        // missing entry is 0.
        {R"({"boyfriend": [1, 2], "opponent": [5]})", 1, 2, 400, 130, 5, 0, false},
        {R"({"girlfriend": "left", "boyfriend": 3})", 770, 100, 400, 130, 100, 100, false},
        // Not JSON, not an object: traced, and the defaults as without a file.
        {R"({"boyfriend": [1, )", 770, 100, 400, 130, 100, 100, true},
        {R"([1, 2])", 770, 100, 400, 130, 100, 100, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A number per case gives each text its own file, so no case can meet the stage of the one
        // before.
        const std::string name = testName() + std::to_string(n++);
        world.writeStage(name, c.text);
        // Traces pile up from one screen to the next; without this the last case would pass on the
        // trace of the third.
        playtest::traces().clear();
        PlayState::SONG = PlayWorld::chart("Tutorial", name);
        rt::Ref<PlayState> s = world.play();
        ASSERT_EQ(PlayState::curStage, name);
        EXPECT_EQ(s->BF_X, c.bfX) << c.text;
        EXPECT_EQ(s->BF_Y, c.bfY) << c.text;
        EXPECT_EQ(s->GF_X, c.gfX) << c.text;
        EXPECT_EQ(s->GF_Y, c.gfY) << c.text;
        EXPECT_EQ(s->DAD_X, c.dadX) << c.text;
        EXPECT_EQ(s->DAD_Y, c.dadY) << c.text;
        EXPECT_EQ(PlayWorld::traced("uses the defaults"), c.traced) << c.text;
        // A new screen holds 1.05, so 0.9 shows that the defaults were really applied after the
        // file failed.
        if (c.traced) { EXPECT_EQ(s->defaultCamZoom, 0.9) << c.text; }
        EXPECT_EQ(s->girlfriendCameraOffset->toString(), "[0,0]") << c.text;
        EXPECT_EQ(s->cameraSpeed, 1) << c.text;
    }
}

// --- HUD -------------------------------------------------------------------------------------

TEST_F(PlayTest, TheHudAtTheTopAndTheBottom) {
    rt::Ref<PlayState> s = world.play();
    EXPECT_EQ(s->strumLine->x, 42);
    EXPECT_EQ(s->strumLine->y, 50);
    // This is 392 to the right of the strum anchor at 42; the variants test moves the anchor to
    // 100 and finds the text at 492, the same distance away.
    EXPECT_EQ(s->timeTxt->x, 434);
    EXPECT_EQ(s->timeTxt->y, 19);
    // Transparent yet visible: the time bar setting governs visibility, while alpha keeps the text
    // unseen for now. The picture test therefore raises alpha by hand.
    EXPECT_EQ(s->timeTxt->alpha, 0);
    EXPECT_TRUE(s->timeTxt->visible && s->timeBar->visible && s->timeBarBG->visible && s->updateTime);
    EXPECT_EQ(s->timeBarBG->y, 19 + s->timeTxt->get_height() / 4);
    EXPECT_EQ(s->timeBar->x, s->timeBarBG->x + 4);
    EXPECT_EQ(s->timeBar->numDivisions, 800);
    // This is 640.8, a product that is not exact in binary, hence the tolerant comparison;
    // scrolling down puts the bar at 720 * 0.11 = 79.2.
    EXPECT_DOUBLE_EQ(s->healthBarBG->y, 720 * 0.89);
    EXPECT_EQ(s->healthBarBG->x, (1280 - s->healthBarBG->width) / 2);
    EXPECT_EQ(s->iconP1->y, s->healthBar->y - 75);
    EXPECT_EQ(s->scoreTxt->y, s->healthBarBG->y + 36);
    EXPECT_EQ(s->botplayTxt->y, s->timeBarBG->y + 55);
    EXPECT_EQ(s->grpNoteSplashes->length, 1);
    // The HUD draws on its own camera, the card on the top one.
    for (PxBasic* hud : std::initializer_list<PxBasic*>{s->healthBar.get(), s->iconP2.get(), s->timeTxt.get(),
                                                        s->strumLineNotes.get(), s->scoreTxt.get()})
        EXPECT_EQ(hud->get_cameras()->at(0), s->camHUD.get());
    EXPECT_EQ(s->start_credit->get_cameras()->at(0), s->camOther.get());
}

TEST_F(PlayTest, HudVariantsBySetting) {
    ClientPrefs::downScroll = true;
    rt::Ref<PlayState> s = world.play();
    // Measured from the bottom edge now: 720 - 44 for the text and 720 - 150 for the strum line.
    EXPECT_EQ(s->timeTxt->y, 676);
    EXPECT_EQ(s->strumLine->y, 570);
    EXPECT_DOUBLE_EQ(s->healthBarBG->y, 79.2);
    EXPECT_EQ(s->botplayTxt->y, s->timeBarBG->y - 78);

    // Settings outlast a screen and are read at set-up, so each block puts the last one back,
    // changes its own and plays a new screen.
    ClientPrefs::downScroll = false;
    ClientPrefs::middleScroll = true;
    s = world.play();
    EXPECT_EQ(s->strumLine->x, -278);
    // Middle scroll moves the strum line but not the anchor, and the time text follows the anchor.
    EXPECT_EQ(s->timeTxt->x, 434);

    ClientPrefs::middleScroll = false;
    ClientPrefs::timeBarType = "Disabled";
    s = world.play();
    EXPECT_FALSE(s->timeTxt->visible || s->timeBar->visible || s->timeBarBG->visible || s->updateTime);
    EXPECT_TRUE(s->healthBar->visible);

    ClientPrefs::timeBarType = "Song Name";
    PlayState::SONG = PlayWorld::chart("Morning Lane");
    s = world.play();
    EXPECT_EQ(s->timeTxt->text, "Morning Lane");
    EXPECT_EQ(s->timeTxt->get_size(), 24);
    // The song's name is set smaller and 3 lower than the time, 19 + 3.
    EXPECT_EQ(s->timeTxt->y, 22);

    ClientPrefs::timeBarType = "Time Left";
    ClientPrefs::hideHud = true;
    s = world.play();
    EXPECT_FALSE(s->healthBar->visible || s->healthBarBG->visible || s->iconP1->visible || s->iconP2->visible ||
                 s->scoreTxt->visible);
    // Hiding the HUD leaves the time display alone; only its own setting turns that off.
    EXPECT_TRUE(s->timeTxt->visible);

    // The anchor changed by name before set-up moves the time text as well.
    ClientPrefs::hideHud = false;
    rt::setStatic(PlayState::staticClass(), "STRUM_X", rt::Dynamic(100));
    s = world.play();
    EXPECT_EQ(s->strumLine->x, 100);
    EXPECT_EQ(s->timeTxt->x, 492);
}

TEST_F(PlayTest, TheCreditsCard) {
    PlayState::SONG = PlayWorld::chart("morning-lane");
    rt::Ref<PlayState> s = world.play();
    // The dash becomes a space and the letters capitals. A song without known makers gets the
    // large title and an empty description.
    EXPECT_EQ(s->creditTitle->text, "MORNING LANE");
    EXPECT_EQ(s->creditTitle->get_size(), 34);
    EXPECT_EQ(s->descriptionText->text, "");
    EXPECT_EQ(s->descriptionText->get_size(), 24);
    EXPECT_EQ(s->start_credit->width, 250);
    // The card waits off screen: its right edge is at -1000 + 250 = -750.
    EXPECT_EQ(s->start_credit->x, -1000);
    EXPECT_EQ(s->start_credit->alpha, 0.5);
    // The two heights are added before the fraction is cut: 40.6 and 28.6 give 69, while cutting
    // each first would give 68.
    const int32_t height = static_cast<int32_t>(s->creditTitle->get_height() + s->descriptionText->get_height()) + 30;
    EXPECT_EQ(s->start_credit->height, height);
    // Dividing by 2.0 keeps the half of an odd remainder: a height of 99 gives 310.5.
    EXPECT_EQ(s->start_credit->y, (720 - height) / 2.0);

    // Our own songs carry their makers under the headings, below the title.
    PlayState::SONG = PlayWorld::chart("Step It Up");
    s = world.play();
    EXPECT_EQ(s->creditTitle->text, "STEP IT UP");
    EXPECT_EQ(s->creditTitle->get_size(), 26);
    EXPECT_EQ(s->descriptionText->get_size(), 16);
    const std::string& body = s->descriptionText->text;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with two line breaks, the room left for the title.
    EXPECT_EQ(body.rfind("\n\n", 0), 0u);
    for (const char* heading : {"! Artists !", "! Composers !", "! Charters !", "! Coders !", "! Extra Help !"})
        EXPECT_NE(body.find(std::string("\n") + heading + "\n"), std::string::npos) << heading;
}

// --- story openings ------------------------------------------------------------------------

TEST_F(PlayTest, StoryOpeningsPlayOnceThenTheCountdownComes) {
    PxG::fixedTimestep = false;
    PlayState::isStoryMode = true;
    PlayState::SONG = PlayWorld::chart("Monster", "stage");
    rt::Ref<PlayState> s = world.play();
    // A white flash over the stage, the HUD hidden until it has faded.
    EXPECT_TRUE(PlayState::seenCutscene);
    EXPECT_TRUE(s->inCutscene);
    EXPECT_FALSE(s->camHUD->visible);
    // The flash has no field of its own, so it is found by its width; the backdrop is equally wide
    // and must be left out.
    std::vector<PxSprite*> covers;
    for (int32_t i = 0; i < s->members->length(); ++i)
        if (auto* m = dynamic_cast<PxSprite*>(s->members->at(i)); m && m->width == 2560 && m != s->blammedLightsBlack.get())
            covers.push_back(m);
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_EQ(covers[0]->blend, platform::BlendMode::ADD);
    // 26 frames of 50 each, enough for the flash to fade and be taken off the screen.
    for (int t = 0; t < 1300; t += 50) world.frame(50);
    EXPECT_TRUE(s->camHUD->visible);
    // Only the address is compared. The pointer does not keep the flash alive, so it must not be
    // followed here.
    EXPECT_EQ(s->members->indexOf(covers[0]), -1);

    // The same song again (a restart): the opening has been seen.
    s = world.play();
    EXPECT_FALSE(s->inCutscene);
    EXPECT_TRUE(s->camHUD->visible);

    // The flag is a static that knows nothing of songs; left set, it would skip this opening too.
    PlayState::seenCutscene = false;
    PlayState::SONG = PlayWorld::chart("Winter Horrorland", "stage");
    s = world.play();
    EXPECT_TRUE(s->inCutscene);
    EXPECT_FALSE(s->camHUD->visible);
    EXPECT_EQ(PxG::camera->zoom, 1.5);
    EXPECT_EQ(s->camFollow->x(), 400);
    EXPECT_EQ(s->camFollow->y(), -2050);
    for (int t = 0; t < 900; t += 50) world.frame(50);
    EXPECT_TRUE(s->camHUD->visible);
    // The HUD is back after the first 900, but the zoom needs longer to come down from 1.5. Its
    // end is the result of eased steps, hence the small tolerance.
    for (int t = 0; t < 2600; t += 50) world.frame(50);
    EXPECT_NEAR(PxG::camera->zoom, s->defaultCamZoom, 1e-9);
}

// --- a picture -------------------------------------------------------------------------------

using PlayPicture = playtest::PlayPictureTest;

TEST_F(PlayPicture, TheStageWithItsCharactersAndHud) {
    PlayState::SONG = PlayWorld::chart("Morning Lane", "stage");
    rt::Ref<PlayState> s = world.play();
    s->timeTxt->set_alpha(1);
    s->timeBar->set_alpha(1);
    s->timeBarBG->set_alpha(1);
    s->health = 1.5;
    // A frame has to pass for the bar and icons to take up the new health before the picture is
    // drawn.
    world.frame(17);
    std::vector<uint32_t> px = renderStage(*world.stage);
    // The picture is for looking at. Only one pixel is checked, with its alpha byte masked off,
    // since opaque black, 0xFF000000, would otherwise count as drawn.
    pixietest::saveScreenshot(px, "play_screen.png");
    // The stage is drawn: no black corner under the backdrop.
    EXPECT_NE(at(px, 640, 100) & 0xFFFFFF, 0u);
}

} // namespace
