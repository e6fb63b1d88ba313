// Characters read from their files: absent keys, the fallback to the
// default file, dancing, the sing hold, and the after-images.
#include "CharacterFolder.h"
#include "source/animateatlas/AtlasJson.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "runtime/Error.h"
#include "runtime/Json.h"

#include <gtest/gtest.h>

namespace {

// Checks how a character is built from a JSON file and an atlas, and how it behaves from then on.
// Each test writes its files first and constructs a Character by name afterwards, because
// construction reads the file, builds the animations and starts the first dance. The test then
// drives it with playAnim, dance, playGhostAnim and step, and compares the animation shown, the
// offsets, the timers and the after-images. Here time moves only through step, which advances the
// tweens and then the character by the same amount, so the expected positions follow from simple
// sums.
class CharacterTest : public contenttest::CharacterFolderTest {
protected:
    // An atlas "chars" holding every name, two frames each.
    static void writeFrames(const std::vector<std::string>& prefixes, const std::string& key = "chars") {
        // A frame name is the prefix with a four-digit number, so "idle" gives idle0000 and
        // idle0001.
        std::vector<std::string> frames;
        for (const std::string& p : prefixes)
            for (int i = 0; i < 2; ++i) frames.push_back(p + "000" + std::to_string(i));
        writeAtlas(key, frames);
    }
    // Steps the character, after-images and tweens by `seconds`.
    void step(Character& c, double seconds) {
        tweens->update(seconds);
        c.update(seconds);
    }
};

TEST_F(CharacterTest, FileWithoutOptionalKeysTakesTheirDefaults) {
    writeFrames({"BF idle dance"});
    writeText("mods/characters/bare.json", R"({"image": "chars"})");
    auto c = rt::make<Character>(10, 20, "bare");
    EXPECT_EQ(c->curCharacter, "bare");
    EXPECT_EQ(c->imageFile, "chars");
    // The file lists no animations, yet "idle" exists: without a list the character makes one from
    // the "BF idle dance" frames, the only prefix in this atlas.
    EXPECT_TRUE(c->animation->exists("idle"));
    EXPECT_EQ(shown(*c), "idle");
    EXPECT_EQ(c->danceEveryNumBeats, 2);
    EXPECT_FALSE(c->danceIdle);
    EXPECT_FALSE(c->settingCharacterUp);
    EXPECT_EQ(c->positionArray, (std::vector<double>{0, 0}));
    EXPECT_EQ(c->cameraPosition, (std::vector<double>{0, 0}));
    EXPECT_EQ(c->healthIcon, "face");
    EXPECT_EQ(c->singDuration, 0);
    EXPECT_EQ(c->jsonScale, 0) << "an absent scale counts as not 1";
    EXPECT_EQ(c->healthColorArray, (std::vector<int32_t>{255, 0, 0}));
    EXPECT_EQ(c->doubleGhosts.size(), 4u);
    EXPECT_TRUE(c->antialiasing);
    EXPECT_EQ(rt::getField(c.get(), "curCharacter").toString(), "bare") << "fields are reachable by name";
}

TEST_F(CharacterTest, FileKeysReachTheirFields) {
    writeFrames({"idle", "sing left"}, "big");
    writeCharacter("full", "big", {anim("idle", "idle", R"("offsets": [3, 4])"), anim("singLEFT", "sing left", R"("offsets": [-5])")},
                   R"("scale": 2, "position": [1, 2], "camera_position": [3, 4], "healthicon": "dad",
                      "sing_duration": 6.5, "flip_x": true, "no_antialiasing": true, "healthbar_colors": [1, 2, 3])");
    auto c = rt::make<Character>(0, 0, "full", true);
    EXPECT_EQ(c->jsonScale, 2);
    EXPECT_DOUBLE_EQ(c->scale->x(), 2);
    // The width includes the scale: 20 at a scale of 2 comes from frames 10 wide.
    EXPECT_DOUBLE_EQ(c->get_width(), 20);
    EXPECT_EQ(c->positionArray, (std::vector<double>{1, 2}));
    EXPECT_EQ(c->cameraPosition, (std::vector<double>{3, 4}));
    EXPECT_EQ(c->healthIcon, "dad");
    EXPECT_EQ(c->singDuration, 6.5);
    // originalFlipX keeps the true read from the file, while flipX is turned over once more for a
    // player and ends up false.
    EXPECT_TRUE(c->originalFlipX);
    EXPECT_FALSE(c->flipX) << "the player's side mirrors what the file set";
    EXPECT_FALSE(c->antialiasing);
    EXPECT_TRUE(c->noAntialiasing);
    EXPECT_EQ(c->healthColorArray, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_EQ(c->animationsArray.size(), 2u);
    EXPECT_EQ(c->animationsArray[1]->anim, "singLEFT");
    EXPECT_DOUBLE_EQ(c->offset->x(), 3) << "idle plays at its offset";
    // The file gives singLEFT the single offset -5. It is dropped and the sprite goes to 0, so the
    // 3 left by idle must not linger either.
    c->playAnim("singLEFT");
    EXPECT_DOUBLE_EQ(c->offset->x(), 0) << "an offset of one entry is not used";
    c->playAnim("nothing");
    EXPECT_EQ(shown(*c), "singLEFT") << "an unknown name keeps the animation";

    // Two colours are too few; the default stays.
    writeCharacter("short", "big", {anim("idle", "idle")}, R"("healthbar_colors": [1, 2])");
    EXPECT_EQ(rt::make<Character>(0, 0, "short")->healthColorArray, (std::vector<int32_t>{255, 0, 0}));
}

TEST_F(CharacterTest, AlternatingDanceStartsRightAndSuffixesRecount) {
    writeFrames({"idle", "idle alt"});
    std::vector<std::string> sway;
    for (int i = 0; i < 4; ++i) sway.push_back("sway000" + std::to_string(i));
    // Both dance sides use the one prefix "sway" and split its four frames by index, so a first
    // index of 2 below proves that the right half was picked.
    writeAtlas("gfchars", sway);
    writeCharacter("gf-test", "gfchars",
                   {anim("danceLeft", "sway", R"("indices": [0, 1])"), anim("danceRight", "sway", R"("indices": [2, 3])")});
    auto gf = rt::make<Character>(0, 0, "gf-test");
    EXPECT_TRUE(gf->danceIdle);
    EXPECT_EQ(gf->danceEveryNumBeats, 1);
    // Construction has already danced once, which is why the right side shows before any call here
    // and the next dance gives the left.
    EXPECT_EQ(shown(*gf), "danceRight");
    EXPECT_EQ(gf->animation->get_curAnim()->frames->get(0).asInt(), 2);
    gf->dance();
    EXPECT_EQ(shown(*gf), "danceLeft");
    gf->dance();
    EXPECT_EQ(shown(*gf), "danceRight");

    writeCharacter("alt", "chars", {anim("idle", "idle"), anim("danceLeft-alt", "idle alt"), anim("danceRight-alt", "idle alt")});
    // Only the "-alt" names form a left and right pair. With an empty suffix this character dances
    // by its plain idle, on every second beat.
    auto alt = rt::make<Character>(0, 0, "alt");
    EXPECT_EQ(alt->danceEveryNumBeats, 2);
    alt->idleSuffix = "-alt";
    alt->recalculateDanceIdle();
    // With the suffix both sides are found, so the dance alternates and 2 beats are halved to 1.
    // Clearing the suffix doubles them back to 2.
    EXPECT_EQ(alt->danceEveryNumBeats, 1);
    alt->idleSuffix = "";
    alt->recalculateDanceIdle();
    EXPECT_EQ(alt->danceEveryNumBeats, 2);
    alt->recalculateDanceIdle();
    EXPECT_EQ(alt->danceEveryNumBeats, 2) << "no change, no recount";
    // Halving rounds halves up and never goes below one.
    alt->danceEveryNumBeats = 3;
    alt->idleSuffix = "-alt";
    alt->recalculateDanceIdle();
    // Half of 3 is 1.5, which becomes 2.
    EXPECT_EQ(alt->danceEveryNumBeats, 2);
    // Starting from 1, the change to the plain idle doubles the count to 2 and the change back
    // halves it to 1 again.
    alt->danceEveryNumBeats = 1;
    alt->idleSuffix = "";
    alt->recalculateDanceIdle();
    alt->idleSuffix = "-alt";
    alt->recalculateDanceIdle();
    EXPECT_EQ(alt->danceEveryNumBeats, 1);
}

TEST_F(CharacterTest, OpponentStopsSingingAfterItsStepsAndThePlayerNever) {
    writeFrames({"idle", "sing left"});
    writeCharacter("singer", "chars", {anim("idle", "idle"), anim("singLEFT", "sing left")}, R"("sing_duration": 4)");
    for (bool player : {false, true}) {
        SCOPED_TRACE(player ? "player" : "opponent");
        // Both passes read the same file, so any difference between them comes from the player
        // flag alone.
        auto c = rt::make<Character>(0, 0, "singer", player);
        c->playAnim("singLEFT", true);
        // 100 bpm: a step is 150 ms, so four steps are 0.6 s.
        for (int i = 0; i < 4; ++i) step(*c, 0.125);
        EXPECT_EQ(shown(*c), "singLEFT");
        // Four steps make 0.5 s, still short of 0.6 s; this fifth one makes 0.625 s and passes it.
        // Steps of 0.125 are exact in binary, so no rounding error moves the limit.
        step(*c, 0.125);
        EXPECT_EQ(shown(*c), player ? "singLEFT" : "idle");
        EXPECT_EQ(c->holdTimer, 0) << "a player's hold timer is Boyfriend's to run";
        // Another 1.25 s must change nothing: the opponent stays in idle and the player goes on
        // holding the note.
        for (int i = 0; i < 10; ++i) step(*c, 0.125);
        EXPECT_EQ(shown(*c), player ? "singLEFT" : "idle");
    }
}

TEST_F(CharacterTest, SpecialAnimationsHeyTimerAndLoopTails) {
    writeFrames({"idle", "hey", "cheer", "pose", "pose loop"});
    writeCharacter("poser", "chars",
                   {anim("idle", "idle"), anim("hey", "hey"), anim("cheer", "cheer"), anim("pose", "pose"),
                    anim("pose-loop", "pose loop")},
                   R"("sing_duration": 100)");
    auto c = rt::make<Character>(0, 0, "poser");
    c->playAnim("hey", true);
    c->specialAnim = true;
    // The timer, not the length of the animation, decides when "hey" ends: 0.6 - 0.5 leaves 0.1 s,
    // so it still shows after the first step.
    c->heyTimer = 0.6;
    c->dance();
    EXPECT_EQ(shown(*c), "hey") << "dance waits for a special animation";
    step(*c, 0.5);
    EXPECT_EQ(shown(*c), "hey");
    step(*c, 0.2);
    EXPECT_EQ(shown(*c), "idle");
    EXPECT_FALSE(c->specialAnim);
    // The second step overshoots by 0.1 s, yet the timer reads exactly 0 and not a negative rest.
    EXPECT_EQ(c->heyTimer, 0);

    // A special animation without a timer ends when it finishes.
    c->playAnim("pose", true);
    c->specialAnim = true;
    // Too short a step to get through the two frames, so the animation must still be showing.
    step(*c, 0.01);
    EXPECT_EQ(shown(*c), "pose");
    step(*c, 0.2);
    // The long step runs the frames out. This short one gives the character a further update, so
    // the check holds whether the end is noticed at once or one update later.
    step(*c, 0.01);
    EXPECT_EQ(shown(*c), "idle");

    // A finished animation with a "-loop" partner goes on to it.
    c->playAnim("pose", true);
    // Unlike the run above, specialAnim is off here. With it on, the same "pose" went back to idle
    // although "pose-loop" exists.
    step(*c, 0.2);
    step(*c, 0.01);
    EXPECT_EQ(shown(*c), "pose-loop");
}

TEST_F(CharacterTest, MissAnimationsCountOnlyWithOffsets) {
    writeFrames({"idle", "miss"});
    writeCharacter("plain", "chars", {anim("idle", "idle"), anim("singLEFTmiss", "miss")});
    EXPECT_FALSE(rt::make<Character>(0, 0, "plain")->hasMissAnimations);
    // Offsets of zero are enough: what counts is that the file gives them, not their value.
    writeCharacter("missing", "chars", {anim("idle", "idle"), anim("singUPmiss", "miss", R"("offsets": [0, 0])")});
    EXPECT_TRUE(rt::make<Character>(0, 0, "missing")->hasMissAnimations);
}

TEST_F(CharacterTest, CompanionSingsKeepTheDanceSide) {
    writeFrames({"idle", "sing"});
    writeCharacter("gf-sings", "chars", {anim("idle", "idle"), anim("singUP", "sing"), anim("singLEFT", "sing"),
                                         anim("singRIGHT", "sing")});
    auto gf = rt::make<Character>(0, 0, "gf-sings");
    // Taken from the character and not assumed, since construction may already have changed the
    // side. singUP flips it, so two calls bring it back.
    const bool before = gf->danced;
    gf->playAnim("singUP");
    EXPECT_NE(gf->danced, before);
    gf->playAnim("singUP");
    EXPECT_EQ(gf->danced, before);
    gf->playAnim("singLEFT");
    // Left and right set the side outright instead of flipping it, so the result does not depend
    // on the earlier calls.
    EXPECT_TRUE(gf->danced);
    gf->playAnim("singRIGHT");
    EXPECT_FALSE(gf->danced);

    // Any other name leaves it alone.
    writeCharacter("dad-sings", "chars", {anim("idle", "idle"), anim("singLEFT", "sing")});
    auto dad = rt::make<Character>(0, 0, "dad-sings");
    dad->playAnim("singLEFT");
    // For a companion the same call would have left this true, as it did above.
    EXPECT_FALSE(dad->danced);
}

TEST_F(CharacterTest, UnusableFilesReadTheDefaultCharacter) {
    writeText("mods/characters/broken.json", R"({"image": "chars", "animations": [)");
    writeText("mods/characters/listed.json", R"([1, 2])");
    writeText("assets/characters/gf-lost.json", "not json");
    writeText("../outside.json", R"({"healthicon": "outside"})");
    // A null trace skips the trace check: "nobody" has no file at all, while the other four names
    // must each leave a line that tells why they were refused.
    const struct {
        const char* name;
        const char* trace;
    } cases[] = {
        {"nobody", nullptr},
        {"broken", "broken.json"},
        {"listed", "one JSON object"},
        {"gf-lost", "gf-lost.json"},
        {"../outside", "leaves the mods and assets folders"},
    };
    for (const auto& [name, trace] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each case, or a line from an earlier name could satisfy the check.
        contenttest::chartTraces().clear();
        auto c = rt::make<Character>(0, 0, name);
        EXPECT_EQ(c->curCharacter, name) << "the requested name stays";
        // "bf" and 5, 6 can only come from the default file, because a file without these keys
        // gives "face" and 0, 0.
        EXPECT_EQ(c->healthIcon, "bf");
        EXPECT_EQ(c->positionArray, (std::vector<double>{5, 6}));
        EXPECT_EQ(shown(*c), "idle");
        if (trace) { EXPECT_TRUE(traced(trace)); }
    }
    // The companion rule follows the requested name.
    auto gf = rt::make<Character>(0, 0, "gf-lost");
    gf->playAnim("singLEFT");
    EXPECT_TRUE(gf->danced);
}

TEST_F(CharacterTest, ABrokenDefaultFileIsFatal) {
    writeText("assets/characters/bf.json", "{");
    // There is nothing left to fall back on after the default file, so the error reaches the
    // caller: a JSON error for damaged text, a general one once the file is gone.
    EXPECT_THROW(rt::make<Character>(0, 0, "nobody"), rt::JsonError);
    std::filesystem::remove("assets/characters/bf.json");
    EXPECT_THROW(rt::make<Character>(0, 0, "nobody"), rt::Error);
    Character::DEFAULT_CHARACTER = "../bf";
    EXPECT_THROW(rt::make<Character>(0, 0, "nobody"), rt::Error);
}

TEST_F(CharacterTest, ImagesOutsideTheGameFoldersAndUnreadableAtlasesGiveNoFrames) {
    writeFrames({"idle"});
    writeText("mods/characters/escape.json", R"({"image": "../../outside/chars", "animations": [{"anim": "idle", "name": "idle"}]})");
    auto escape = rt::make<Character>(0, 0, "escape");
    // The character is still built, only without frames or animations. A bad image path does not
    // send it to the default file.
    EXPECT_FALSE(escape->frames);
    EXPECT_FALSE(escape->animation->exists("idle"));
    EXPECT_TRUE(traced("leaves the mods and assets folders"));

    // An animation-tool folder wins over the Sparrow sheet beside it; one
    // the frame maker refuses leaves the character without frames.
    writeText("mods/images/chars/Animation.json", "{}");
    writeText("mods/characters/tool.json", R"({"image": "chars", "animations": [{"anim": "idle", "name": "idle"}]})");
    // The sheet written at the top of this test would have served for "chars", so missing frames
    // show that the folder's failure does not fall through to it.
    EXPECT_FALSE(rt::make<Character>(0, 0, "tool")->frames);

    // A damaged sheet is traced, never thrown.
    writeText("mods/images/bad.png", "x");
    writeText("mods/images/bad.xml", "<TextureAtlas><SubTexture name=");
    writeText("mods/characters/bad.json", R"({"image": "bad"})");
    EXPECT_NO_THROW(rt::make<Character>(0, 0, "bad"));
}

TEST_F(CharacterTest, AfterImagesDriftAndFade) {
    writeFrames({"idle", "sing"});
    writeCharacter("ghosty", "chars", {anim("idle", "idle"), anim("singDOWN", "sing", R"("offsets": [7, 8])"),
                                       anim("singLEFT-alt", "sing")},
                   R"("healthbar_colors": [300, -5, 16], "sing_duration": 100)");
    auto c = rt::make<Character>(100, 100, "ghosty");
    c->set_alpha(0.5);
    c->playGhostAnim(2, "singDOWN");
    // The four after-images are kept and reused by index, so this reference stays good through the
    // restart below.
    PxSprite& g = *c->doubleGhosts[2];
    EXPECT_TRUE(g.visible);
    EXPECT_DOUBLE_EQ(g.alpha, 0.3);
    // 300 is cut to 255, -5 is raised to 0 and 16 stays, which gives FF, 00 and 10.
    EXPECT_EQ(g.color & 0xFFFFFF, 0xFF0010u) << "channels clamped";
    EXPECT_EQ(shown(g), "singDOWN");
    EXPECT_DOUBLE_EQ(g.offset->x(), 7);
    EXPECT_FALSE(c->doubleGhosts[0]->visible);
    // Half of the 0.75 s run. The drift is linear over 45 pixels, so y has moved 22.5 from 100 and
    // x not at all.
    step(*c, 0.375);
    EXPECT_DOUBLE_EQ(g.x, 100);
    EXPECT_NEAR(g.y, 122.5, 1e-9);

    // Again before the end: it starts over from the character.
    c->x = 200;
    c->playGhostAnim(2, "singDOWN");
    EXPECT_DOUBLE_EQ(g.x, 200);
    EXPECT_DOUBLE_EQ(g.y, 100);
    // The first run had 0.375 s left, so if it were still alive it would hide the sprite within
    // this step. The new run needs 0.75 s and must still be visible.
    step(*c, 0.5);
    EXPECT_TRUE(g.visible);
    step(*c, 0.25);
    EXPECT_NEAR(g.y, 145, 1e-9);
    EXPECT_NEAR(g.alpha, 0, 1e-9);
    EXPECT_FALSE(g.visible);
    // The slot is emptied at the end, so a finished tween is not mistaken for a running one.
    EXPECT_FALSE(c->ghostTweenGRP[2]);

    // "-alt" names drift too; a name that is not a sing fades in place.
    c->playGhostAnim(0, "singLEFT-alt");
    c->playGhostAnim(1, "idle");
    step(*c, 0.75);
    // The character stands at x 200 now, and a full run to the left takes off 45.
    EXPECT_NEAR(c->doubleGhosts[0]->x, 155, 1e-9);
    EXPECT_NEAR(c->doubleGhosts[1]->x, 200, 1e-9);
    EXPECT_NEAR(c->doubleGhosts[1]->y, 100, 1e-9);
    // Only indices 0 to 3 exist; others must be ignored without touching memory outside the list.
    c->playGhostAnim(7, "singDOWN");
    c->playGhostAnim(-1, "singDOWN");
}

TEST_F(CharacterTest, AfterImagesStayHiddenWhenSwitchedOff) {
    writeFrames({"idle", "sing"});
    writeCharacter("ghosty", "chars", {anim("idle", "idle"), anim("singUP", "sing")});
    auto c = rt::make<Character>(100, 100, "ghosty");
    PlayState::doubleGhostsOn = false;
    c->playGhostAnim(3, "singUP");
    PxSprite& g = *c->doubleGhosts[3];
    EXPECT_FALSE(g.visible);
    EXPECT_EQ(g.alpha, 0);
    step(*c, 0.375);
    // Up is the negative direction: 100 - 22.5 after half the time.
    EXPECT_NEAR(g.y, 77.5, 1e-9) << "the tween still runs";
    EXPECT_FALSE(g.visible);
}

} // namespace

TEST_F(CharacterTest, AnimationToolFoldersBakeIntoFramesTheFileNamesByLabel) {
    using namespace atlasjson;
    // "idle" on frames 0-2 and "singLEFT" on 3-4 over one 8 x 8 sprite.
    std::vector<std::string> art;
    // Five frames of one tick each, every one placing the same sprite with a different number,
    // under labels that cover frames 0 to 2 and 3 to 4.
    for (int i = 0; i < 5; ++i) art.push_back(keyframe(i, 1, {atlasSprite("body", i, 0)}));
    writeText("mods/images/tool/Animation.json",
              animation(symbol("guy", {layer("labels", {keyframe(0, 3, {}, "idle"), keyframe(3, 2, {}, "singLEFT")}),
                                       layer("art", art)})));
    writeText("mods/images/tool/spritemap.json", spritemap({{"body", 0, 0, 8, 8}}));
    writePng("mods/images/tool/spritemap.png", 8, 8);
    // A Sparrow sheet of the same name loses to the folder.
    writeFrames({"idle"}, "tool");
    writeCharacter("tooled", "tool", {anim("idle", "idle"), anim("singLEFT", "singLEFT")});

    auto c = rt::make<Character>(0, 0, "tooled");
    ASSERT_TRUE(c->frames);
    // The Sparrow sheet holds just two frames, so five can only come from the baked folder.
    EXPECT_EQ(c->frames->get_numFrames(), 5);
    EXPECT_EQ(c->animation->getByName("idle")->get_numFrames(), 3);
    c->playAnim("singLEFT", true);
    EXPECT_EQ(shown(*c), "singLEFT");
    // Baked frames are named by label and counted from 0 within it: frame 3 of the timeline
    // becomes singLEFT0.
    EXPECT_EQ(c->frame->name, "singLEFT0");
}
