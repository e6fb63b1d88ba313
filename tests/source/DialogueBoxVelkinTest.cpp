// The JSON dialogue box and its portraits over the generated content (the
// speech bubble and the bf, dad and gf portraits), in a running game with a
// hand-moved clock and accept pressed through the stage: the line defaults,
// portrait files and expressions, the bubble's forms and flips, the slides,
// closing, the faults a broken portrait file used to cause, and a picture
// of the box mid-line.
#include "AudiblePlayFixture.h"
#include "PlayPicture.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "platform/display/Event.h"
#include "runtime/Json.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/DialogueBoxVelkin.h"
#include "source/DialogueCharacter.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace dialogueboxvelkintest {

namespace {

using playtest::PlayWorld;

// The game runs at a fixed step of a sixtieth of a second.
constexpr double kStep = 1.0 / 60;

// Runs the JSON dialogue box and its portraits from construction to the finish callback. open()
// parses a dialogue, builds the box, hooks three counters to its callbacks and adds it to the
// running state; frames and ENTER presses then carry it through typing, skipping, the next line
// and closing. Tests that need special portraits write JSON files under mods first, because a
// portrait reads its file while it is made. The default portrait name, the typing sound and the
// random seed are static or global, so the fixture sets or restores what the tests depend on.
class Dialogue : public playtest::AudiblePlayTest {
protected:
    // The random seed is fixed last, so that an expression picked at random is the same in each
    // run.
    void SetUp() override {
        AudiblePlayTest::SetUp();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        PxG::random->set_initialSeed(7);
    }
    // One test changes the static default portrait, so it is put back here, and the portrait files
    // written by the test are deleted so that later tests do not load them.
    void TearDown() override {
        box = nullptr;
        DialogueCharacter::DEFAULT_CHARACTER = "bf";
        for (const std::filesystem::path& file : written) std::filesystem::remove(file);
        AudiblePlayTest::TearDown();
        PlayerSettings::reset();
    }

    // mods/images/dialogue/<name>.json, removed after the test.
    void writePortrait(const std::string& name, const std::string& text) {
        const std::filesystem::path path = "mods/images/dialogue/" + name + ".json";
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before a portrait reads it.
        std::ofstream(path, std::ios::binary) << text;
        written.push_back(path);
    }
    // A portrait of the generated bf frames with the given expressions.
    void writeBfPortrait(const std::string& name, const std::string& animations, const std::string& side = "left") {
        // The animations are pasted in as raw JSON, so the caller passes a whole array, brackets
        // included.
        writePortrait(name, R"({"image": "bfTalk", "dialogue_pos": ")" + side +
                                R"(", "scale": 1, "position": [0, 0], "animations": )" + animations + "}");
    }

    // A box over the lobby, its callbacks counted as the play state sets them.
    DialogueBoxVelkin& open(const std::string& json, const std::optional<std::string>& music = std::nullopt) {
        // The parsed record is kept here as well as given to the box. The box writes its defaults
        // into the same lines, which is how line() can show them afterwards.
        record = rt::Json::parse(json);
        box = rt::make<DialogueBoxVelkin>(record, music);
        // The constructor has already shown the first line by now, so nexts counts from the second
        // line on.
        box->finishThing = [this]() { ++finishes; };
        box->nextDialogueThing = [this]() { ++nexts; };
        box->skipDialogueThing = [this]() { ++skips; };
        world.game->_state->add(box.get());
        return *box;
    }
    // Reads from the shared record, so it gives the line as the box has left it, defaults filled
    // in.
    rt::Dynamic line(int i) const { return record.field("dialogue").at(size_t(i)); }

    void key(int code, bool down) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code, 0);
        world.stage->dispatchEvent(e);
    }
    // Accept down for one frame, then up.
    void accept() {
        key(PxKey::ENTER, true);
        frame(17);
        key(PxKey::ENTER, false);
    }
    // Looks at daText anew on each pass, because a skip replaces the object and closing removes
    // it. A missing text ends the wait and fails the check.
    void untilTyped() {
        for (int i = 0; i < 600 && box->daText && !box->daText->finishedText; ++i) frame(17);
        ASSERT_TRUE(box->daText && box->daText->finishedText);
    }
    // Opening clips end in "Open" and resting ones do not, so the name alone tells when the bubble
    // has come to rest.
    void untilBubbleRests() {
        for (int i = 0; i < 120 && bubbleAnim().ends_with("Open"); ++i) frame(17);
    }
    std::string bubbleAnim() const { return box->box->animation->get_name().value_or(""); }
    DialogueCharacter& portrait(int i) const { return *box->arrayCharacters->at(i); }
    static std::string animOf(const DialogueCharacter& p) { return p.animation->get_name().value_or("(none)"); }

    // Sounds of `key` playing now.
    static int playing(const char* soundKey) {
        int count = 0;
        // Sounds are matched by object, whatever their volume, and only while they are still
        // playing.
        rt::Ref<platform::Sound> wanted = Paths::sound(std::string(soundKey));
        for (int i = 0; PxG::sound && wanted && i < PxG::sound->list->length; ++i) {
            PxSound* s = PxG::sound->list->member(i);
            count += s && s->get_playing() && s->_sound == wanted;
        }
        return count;
    }

    // Shared with the box, so it changes as the box fills in missing fields.
    rt::Dynamic record;
    rt::Ref<DialogueBoxVelkin> box;
    // Running totals over the whole test; open() does not reset them.
    int finishes = 0, nexts = 0, skips = 0;
    std::vector<std::filesystem::path> written;
};

// --- portraits ------------------------------------------------------------------------------------

TEST_F(Dialogue, APortraitPlaysItsExpressionsWithTheirOffsets) {
    // Each offset pair is different, so a mix-up between expressions or between talking and idle
    // forms shows up. The third expression uses the same frames for both forms on purpose.
    writeBfPortrait("three", R"([
        {"anim": "one", "loop_name": "bf talk", "loop_offsets": [1, 2], "idle_name": "bf idle", "idle_offsets": [3, 4]},
        {"anim": "two", "loop_name": "bf talk", "loop_offsets": [5, 6], "idle_name": "bf idle", "idle_offsets": [7, 8]},
        {"anim": "three", "loop_name": "bf idle", "loop_offsets": [9, 9], "idle_name": "bf idle", "idle_offsets": [10, 11]}])");
    auto p = rt::make<DialogueCharacter>(0, 0, std::string("three"));
    EXPECT_FALSE(p->animationIsLoop());
    EXPECT_EQ(p->curCharacter, "three");
    EXPECT_EQ(p->dialogueAnimations->size(), 3u);

    // A random pick among the three; the same seed picks the same one.
    std::set<std::string> picked;
    // The factor spreads the seeds far apart. The largest, 40 times 45678901, is 1827156040 and
    // still fits a 32-bit int; from 48 on the product would overflow.
    for (int seed = 1; seed <= 40; ++seed) {
        PxG::random->set_initialSeed(seed * 45678901);
        p->playAnim();
        picked.insert(animOf(*p));
        const std::string first = animOf(*p);
        PxG::random->set_initialSeed(seed * 45678901);
        p->playAnim();
        EXPECT_EQ(animOf(*p), first);
    }
    // "three" has no talking form of its own, so it shows as idle.
    EXPECT_EQ(picked, (std::set<std::string>{"one", "two", "three-IDLE"}));

    struct Case {
        std::optional<std::string> name;
        bool idle;
        const char* plays;
        double ox, oy;
        bool loop;
    };
    // The last case asks for the talking form of "three" but gets the idle clip, and with it the
    // idle offsets 10, 11 and not the talking ones 9, 9.
    for (const Case& c : {Case{"one", false, "one", 1, 2, true}, Case{"one", true, "one-IDLE", 3, 4, false},
                          Case{"two", false, "two", 5, 6, true}, Case{"three", false, "three-IDLE", 10, 11, false}}) {
        SCOPED_TRACE(std::string(c.plays));
        p->playAnim(c.name, c.idle);
        EXPECT_EQ(animOf(*p), c.plays);
        EXPECT_EQ(p->offset->x(), c.ox);
        EXPECT_EQ(p->offset->y(), c.oy);
        EXPECT_EQ(p->animationIsLoop(), c.loop);
    }
    // Talking plays once unless the portrait is a ghost.
    p->playAnim(std::string("one"));
    EXPECT_FALSE(p->animation->get_curAnim()->looped);
    p->isGhost = true;
    // The clips are made again after the ghost flag is set; the one played next then loops.
    p->reloadAnimations();
    p->playAnim(std::string("two"));
    EXPECT_TRUE(p->animation->get_curAnim()->looped);
}

TEST_F(Dialogue, AnUnknownExpressionOfAOneExpressionPortraitPlaysItsIdleForm) {
    writeBfPortrait("single", R"([{"anim": "only", "loop_name": "bf talk", "loop_offsets": [1, 1],
                                   "idle_name": "bf idle", "idle_offsets": [-4, 12]}])");
    auto p = rt::make<DialogueCharacter>(0, 0, std::string("single"));
    // With a single expression there is only one to fall back on, and the request for the idle
    // form still holds, so the idle offsets apply.
    p->playAnim(std::string("nosuch"), true);
    EXPECT_EQ(animOf(*p), "only-IDLE");
    EXPECT_EQ(p->offset->x(), -4);
    EXPECT_EQ(p->offset->y(), 12);
    // Offsets left out count as (0, 0).
    writeBfPortrait("bare", R"([{"anim": "only", "loop_name": "bf talk", "idle_name": "bf idle", "idle_offsets": [5]}])");
    auto bare = rt::make<DialogueCharacter>(0, 0, std::string("bare"));
    bare->playAnim(std::string("only"));
    EXPECT_EQ(bare->offset->x(), 0);
    EXPECT_EQ(bare->offset->y(), 0);
    bare->playAnim(std::string("only"), true);
    // A list with one number sets x and leaves y at 0.
    EXPECT_EQ(bare->offset->x(), 5);
    EXPECT_EQ(bare->offset->y(), 0);
}

TEST_F(Dialogue, APortraitWithoutExpressionsTracesEachTime) {
    writePortrait("blank", R"({"image": "bfTalk", "dialogue_pos": "left"})");
    auto p = rt::make<DialogueCharacter>(0, 0, std::string("blank"));
    // Starts from a non-zero offset, so the zeros below prove that playAnim reset it.
    p->offset->set(9, 9);
    // The first round asks for the talking form and the second for the idle one. The traces are
    // cleared each time, so the second message cannot be mistaken for the first.
    for (int i = 0; i < 2; ++i) {
        playtest::traces().clear();
        p->playAnim(std::string("talk"), i == 1);
        EXPECT_EQ(p->animation->get_curAnim(), nullptr);
        EXPECT_EQ(p->offset->x(), 0);
        EXPECT_EQ(p->offset->y(), 0);
        EXPECT_TRUE(PlayWorld::traced(std::string(
            "Offsets not found! Dialogue character is badly formatted, anim: talk, ") +
            (i == 1 ? "idle anim" : "loop anim")));
    }
}

TEST_F(Dialogue, APortraitFallsBackToTheDefaultAndNeverEndsTheGame) {
    // No file: the default portrait's file and frames, under the name asked for.
    auto nobody = rt::make<DialogueCharacter>(0, 0, std::string("nobody"));
    EXPECT_EQ(nobody->curCharacter, "nobody");
    EXPECT_EQ(nobody->jsonFile.field("image").toString(), "bfTalk");
    EXPECT_TRUE(nobody->frames);
    // A name leaving the game's folders is a name without a file.
    auto outside = rt::make<DialogueCharacter>(0, 0, std::string("../../../../etc/passwd"));
    EXPECT_EQ(outside->jsonFile.field("image").toString(), "bfTalk");

    // Broken JSON: traced, then the default.
    writePortrait("broken", R"({"image": "dadTalk", )");
    playtest::traces().clear();
    auto broken = rt::make<DialogueCharacter>(0, 0, std::string("broken"));
    EXPECT_TRUE(PlayWorld::traced("broken.json"));
    EXPECT_EQ(broken->jsonFile.field("image").toString(), "bfTalk");
    broken->playAnim();
    EXPECT_EQ(animOf(*broken), "talk");

    // Broken and no default file either: nothing to show, nothing thrown.
    DialogueCharacter::DEFAULT_CHARACTER = "notadefault";
    auto bare = rt::make<DialogueCharacter>(0, 0, std::string("broken"));
    EXPECT_EQ(bare->dialogueAnimations->size(), 0u);
    EXPECT_FALSE(bare->frames);
    bare->playAnim(std::string("talk"));

    // And a dialogue naming it still runs to its end.
    open(R"({"dialogue": [{"portrait": "broken", "text": "a"}, {"portrait": "broken", "text": "b"}]})");
    frame(17);
    untilTyped();
    accept();
    // currentText is already one past the line on show: 1 during the first line, 2 during the
    // second.
    EXPECT_EQ(box->currentText, 2);
    untilTyped();
    accept();
    for (int i = 0; i < 200 && !finishes; ++i) frame(17);
    EXPECT_EQ(finishes, 1);
}

// --- lines ----------------------------------------------------------------------------------------

TEST_F(Dialogue, ALineWithOnlyAPortraitTakesTheDefaults) {
    open(R"({"dialogue": [{"portrait": "bf"}]})");
    const rt::Dynamic first = line(0);
    EXPECT_EQ(first.field("text").toString(), " ");
    EXPECT_EQ(first.field("boxState").toString(), "normal");
    EXPECT_EQ(first.field("speed").asFloat(), 0.05);
    EXPECT_EQ(box->textToType, " ");
    EXPECT_EQ(bubbleAnim(), "normalOpen");
    EXPECT_EQ(box->daText->typingSpeed, 0.05);
    EXPECT_EQ(Alphabet::soundDialog, Paths::sound(std::string("dialogue")));
    EXPECT_EQ(animOf(portrait(0)), "talk");
    EXPECT_EQ(portrait(0).animation->get_curAnim()->frameRate, 24);
}

TEST_F(Dialogue, LineFieldsPickTheFormTheSoundAndTheTalkingSpeed) {
    struct Case {
        const char* line;
        const char* form;
        const char* sound;
        double frameRate;
    };
    // The form must match exactly, so "ANGRY" counts as normal, and a blank or unknown sound falls
    // back to the default one. The expected rates fit 24 - (speed - 0.05) * 96, held between 12
    // and 48: speed 0.1 gives 24 - 4.8 = 19.2 and speed 0 gives 28.8, while speed 1 would give
    // -67.2 and stops at 12.
    const Case cases[] = {
        {R"("boxState": "angry")", "angry", "dialogue", 24},
        {R"("boxState": "ANGRY")", "normal", "dialogue", 24},
        {R"("boxState": "loud", "sound": "dialogueClose")", "normal", "dialogueClose", 24},
        {R"("sound": "")", "normal", "dialogue", 24},
        {R"("sound": "  ")", "normal", "dialogue", 24},
        {R"("sound": "nosuchsound")", "normal", "dialogue", 24},
        {R"("speed": 0.1)", "normal", "dialogue", 19.2},
        {R"("speed": 0)", "normal", "dialogue", 28.8},
        {R"("speed": 1)", "normal", "dialogue", 12},
        {R"("speed": -0.5)", "normal", "dialogue", 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        open(std::string(R"({"dialogue": [{"portrait": "bf", "text": "hey", )") + c.line + "}]}");
        EXPECT_EQ(box->lastBoxType, c.form);
        EXPECT_EQ(bubbleAnim(), std::string(c.form) + "Open");
        EXPECT_EQ(Alphabet::soundDialog, Paths::sound(std::string(c.sound)));
        EXPECT_NEAR(portrait(0).animation->get_curAnim()->frameRate, c.frameRate, 1e-9);
        // Takes the old box out of the state so that only the next case's box gets frames.
        world.game->_state->remove(box.get(), true);
    }
}

TEST_F(Dialogue, SpeedZeroShowsTheLineAtOnceWithThePortraitIdle) {
    open(R"({"dialogue": [{"portrait": "bf", "text": "all at once", "speed": 0}]})");
    // No frame has run yet: at speed 0 the constructor alone finishes the line.
    EXPECT_TRUE(box->daText->finishedText);
    // Only letters count, not spaces: 3 + 2 + 4 for "all at once".
    EXPECT_EQ(box->daText->get_length(), 9);
    EXPECT_EQ(animOf(portrait(0)), "talk-IDLE");
}

TEST_F(Dialogue, AcceptSkipsTypingThenAdvancesAndOnlyLaterLinesCallNext) {
    open(R"({"dialogue": [{"portrait": "bf", "text": "a rather long line to type"},
                          {"portrait": "bf", "text": "second"}]})");
    // Shown during construction, before the callback was set.
    EXPECT_EQ(nexts, 0);
    // Holding a reference keeps the first text alive, so a replacement cannot end up at the same
    // address and pass for it.
    rt::Ref<Alphabet> typing = box->daText;

    // Accept in the box's first frame is not seen.
    accept();
    EXPECT_EQ(box->daText, typing);
    EXPECT_FALSE(typing->finishedText);
    EXPECT_EQ(playing("dialogueClose"), 0);

    // Accept while typing: the whole line, the close sound, the skip call.
    accept();
    ASSERT_TRUE(box->daText);
    EXPECT_NE(box->daText, typing);
    EXPECT_TRUE(box->daText->finishedText);
    EXPECT_EQ(box->daText->get_length(), 21);
    EXPECT_EQ(playing("dialogueClose"), 1);
    EXPECT_EQ(skips, 1);
    // A skip completes the current line without moving on, so neither the line count nor the next
    // callback changes.
    EXPECT_EQ(box->currentText, 1);
    EXPECT_EQ(nexts, 0);

    // The next accept moves on.
    frame(17);
    accept();
    EXPECT_EQ(box->currentText, 2);
    EXPECT_EQ(box->textToType, "second");
    EXPECT_EQ(nexts, 1);
    EXPECT_EQ(skips, 1);
}

// --- bubble and portraits on screen -------------------------------------------------------------

TEST_F(Dialogue, TheBubbleFollowsSpeakersAndForms) {
    open(R"({"dialogue": [{"portrait": "bf", "text": "a"}, {"portrait": "bf", "text": "b"},
                          {"portrait": "bf", "text": "c", "boxState": "angry"}, {"portrait": "dad", "text": "d"},
                          {"portrait": "bf", "text": "e", "boxState": "angry"}]})");
    // Five lines name only two portraits, and each portrait is made once.
    ASSERT_EQ(box->arrayCharacters->length(), 2);
    EXPECT_EQ(bubbleAnim(), "normalOpen");
    EXPECT_TRUE(box->box->flipX);
    untilBubbleRests();
    EXPECT_EQ(bubbleAnim(), "normal");

    struct Step {
        const char* anim;
        bool flipped;
        int speaker;
    };
    // Same speaker and form: unchanged; a new form: no opening; a new
    // speaker: the opening again, flipped only for the left one.
    for (const Step& s : {Step{"normal", true, 0}, Step{"angry", true, 0}, Step{"normalOpen", false, 1},
                          Step{"angryOpen", true, 0}}) {
        SCOPED_TRACE(s.anim);
        untilTyped();
        // Kept to show that a line with the same speaker and form leaves the very same clip in
        // place.
        PxAnimation* before = box->box->animation->get_curAnim();
        accept();
        EXPECT_EQ(bubbleAnim(), s.anim);
        EXPECT_EQ(box->box->flipX, s.flipped);
        EXPECT_EQ(box->lastCharacter, s.speaker);
        if (std::string(s.anim) == "normal") { EXPECT_EQ(box->box->animation->get_curAnim(), before); }
    }
}

TEST_F(Dialogue, PortraitsWaitOffScreenAndSlideToTheirPlace) {
    open(R"({"dialogue": [{"portrait": "bf", "text": "left"}, {"portrait": "dad", "text": "right"}]})");
    DialogueCharacter& bf = portrait(0);
    DialogueCharacter& dad = portrait(1);
    EXPECT_EQ(bf.startingPos, DialogueBoxVelkin::LEFT_CHAR_X);
    EXPECT_EQ(bf.x, bf.startingPos - 600);
    // A right portrait is measured from the right edge of the 1280-pixel screen and waits 600
    // pixels further out, the mirror of the left one.
    EXPECT_EQ(dad.startingPos, 1280 - dad.get_width() + DialogueBoxVelkin::RIGHT_CHAR_X);
    EXPECT_EQ(dad.x, dad.startingPos + 600);
    EXPECT_EQ(bf.y, DialogueBoxVelkin::DEFAULT_CHAR_Y);
    EXPECT_NEAR(bf.get_width(), 420 * 0.7, 1);

    frame(17); // skipped
    frame(17);
    // 4500 pixels a second are 75 a frame, so the 600 pixels take 8 frames. The alpha gains 0.05 a
    // frame and needs 20, which the loop below covers.
    EXPECT_NEAR(bf.x, bf.startingPos - 600 + 4500 * kStep, 1e-6);
    EXPECT_NEAR(bf.alpha, 0.00001 + 3 * kStep, 1e-9);
    for (int i = 0; i < 20; ++i) frame(17);
    // Exact equality here means that the slide stops at its target and does not run past it.
    EXPECT_EQ(bf.x, bf.startingPos);
    EXPECT_EQ(bf.alpha, 1);
    EXPECT_EQ(dad.x, dad.startingPos + 600);

    untilTyped();
    accept();
    for (int i = 0; i < 20; ++i) frame(17);
    EXPECT_EQ(dad.x, dad.startingPos);
    EXPECT_EQ(bf.x, bf.startingPos - 600);
    // A portrait that has left keeps a tiny alpha and does not reach 0.
    EXPECT_GT(bf.alpha, 0);
    EXPECT_LT(bf.alpha, 0.001);
}

TEST_F(Dialogue, ACentredPortraitRisesAndTheBubbleNeverFlips) {
    open(R"({"dialogue": [{"portrait": "gf", "text": "middle"}, {"portrait": "gf", "text": "again", "boxState": "angry"}]})");
    DialogueCharacter& gf = portrait(0);
    // A centred portrait waits lower down at its final x and moves only in y.
    EXPECT_EQ(gf.y, 770);
    EXPECT_EQ(gf.startingPos, DialogueBoxVelkin::DEFAULT_CHAR_Y);
    // 640 is half the screen's width, so the portrait's middle sits on the screen's middle.
    EXPECT_EQ(gf.x, 640 - gf.get_width() / 2);
    EXPECT_EQ(bubbleAnim(), "center-normalOpen");
    EXPECT_FALSE(box->box->flipX);
    untilBubbleRests();
    EXPECT_EQ(bubbleAnim(), "center-normal");
    for (int i = 0; i < 20; ++i) frame(17);
    EXPECT_EQ(gf.y, gf.startingPos);
    untilTyped();
    accept();
    EXPECT_EQ(bubbleAnim(), "center-angry");
    EXPECT_FALSE(box->box->flipX);
}

TEST_F(Dialogue, EveryBubbleFormHasOnlyItsOwnFrames) {
    // The bubble holds all eight clips whatever the line asks for, so one plain line is enough to
    // inspect them.
    open(R"({"dialogue": [{"portrait": "bf"}]})");
    const std::pair<const char*, const char*> forms[] = {
        {"normal", "speech bubble normal"},       {"normalOpen", "Speech Bubble Normal Open"},
        {"angry", "AHH speech bubble"},           {"angryOpen", "speech bubble loud open"},
        {"center-normal", "speech bubble middle"}, {"center-normalOpen", "Speech Bubble Middle Open"},
        {"center-angry", "AHH Speech Bubble middle"}, {"center-angryOpen", "speech bubble Middle loud open"},
    };
    for (const auto& [name, prefix] : forms) {
        SCOPED_TRACE(name);
        PxAnimation* clip = box->box->animation->getByName(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->looped, !std::string(name).ends_with("Open"));
        EXPECT_EQ(clip->frameRate, 24);
        for (int32_t i = 0; i < clip->get_numFrames(); ++i) {
            const std::string frameName = box->box->frames->frames->at(clip->frameAt(i))->name.value_or("");
            // Cuts the four-digit frame number off and compares the rest exactly. Some prefixes,
            // such as the two "AHH" ones, begin alike apart from case, so a looser match would mix
            // the frames of two forms. For a nameless frame the subtraction wraps, substr gives an
            // empty string and the check fails.
            EXPECT_EQ(frameName.substr(0, frameName.size() - 4), prefix);
        }
    }
}

// --- closing --------------------------------------------------------------------------------------

TEST_F(Dialogue, ClosingFoldsTheBubbleFadesTheBackdropAndFinishesOnce) {
    // The null lines at the end are passed over, so the accept after "bye" closes the box.
    open(R"({"dialogue": [{"portrait": "bf", "text": "bye"}, null, null]})");
    frame(17);
    untilTyped();
    const double backdrop = box->bgFade->alpha;
    EXPECT_LE(backdrop, 0.5);
    accept();
    ASSERT_TRUE(box->dialogueEnded);
    EXPECT_FALSE(box->daText);
    EXPECT_EQ(bubbleAnim(), "normalOpen");
    // Closing plays the opening clip backwards, so the frame number falls from here on.
    EXPECT_TRUE(box->box->animation->get_curAnim()->reversed);
    EXPECT_EQ(finishes, 0);

    // Frame by frame: the bubble goes at its first frame, the backdrop at
    // 0.5 a second, the finish in the first frame both are gone.
    int frames = 0, boxGone = -1, fadeGone = -1, finishedAt = -1;
    double lastAlpha = box->bgFade->alpha;
    int32_t lastFrame = box->box->animation->get_curAnim()->curFrame;
    EXPECT_GT(lastFrame, 0);
    // Follows two endings that run side by side: the bubble folding and the backdrop fading. Each
    // is noted in the first frame in which its object is gone, and the 200-frame limit keeps a
    // stuck box from hanging the test.
    while (frames < 200 && finishes == 0) {
        frame(17);
        ++frames;
        if (box->box) {
            EXPECT_LE(box->box->animation->get_curAnim()->curFrame, lastFrame);
            lastFrame = box->box->animation->get_curAnim()->curFrame;
        } else if (boxGone < 0) {
            // The last frame number seen before the bubble went must be 0, so it was not removed
            // halfway through folding.
            EXPECT_EQ(lastFrame, 0);
            boxGone = frames;
        }
        if (box->bgFade) {
            EXPECT_NEAR(lastAlpha - box->bgFade->alpha, 0.5 * kStep, 1e-9);
            lastAlpha = box->bgFade->alpha;
        } else if (fadeGone < 0) {
            fadeGone = frames;
        }
        if (finishes && finishedAt < 0) finishedAt = frames;
    }
    ASSERT_GT(boxGone, 0);
    ASSERT_GT(fadeGone, 0);
    EXPECT_EQ(finishedAt, std::max(boxGone, fadeGone));
    // From its full 0.5 the backdrop needs one second, 60 frames, so the finish cannot come sooner
    // than that, give or take a frame.
    EXPECT_GE(finishedAt * kStep, backdrop / 0.5 - kStep);
    EXPECT_EQ(box->arrayCharacters->length(), 0);
    EXPECT_FALSE(box->exists);
    frame(17);
    // The box has stopped existing, so update is called directly as well: even then the finish
    // must not be called again.
    box->update(0.017);
    EXPECT_EQ(finishes, 1);
}

TEST_F(Dialogue, ADialogueOfOnlyNullLinesClosesAtOnce) {
    // None of the three entries is an object, so no line is shown and the box is already ending
    // when its constructor returns. The finish comes only in a later frame, by which time the
    // callback is set.
    open(R"({"dialogue": [null, 5, "text"]})");
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_EQ(nexts, 0);
    for (int i = 0; i < 120 && !finishes; ++i) frame(17);
    EXPECT_EQ(finishes, 1);
}

TEST_F(Dialogue, TheMusicFadesInWhileOpenAndOutOnClosing) {
    // Speed 0 finishes the line at once, so the single accept further down closes the box and does
    // not merely skip.
    open(R"({"dialogue": [{"portrait": "bf", "text": "la", "speed": 0}]})", std::string("freakyMenu"));
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("freakyMenu")));
    EXPECT_TRUE(PxG::sound->music->looped);
    EXPECT_EQ(PxG::sound->music->get_volume(), 0);
    for (int i = 0; i < 60; ++i) frame(17);
    // One second brings the volume about halfway, so the whole fade in takes two.
    EXPECT_NEAR(PxG::sound->music->get_volume(), 0.51, 0.03);
    for (int i = 0; i < 60; ++i) frame(17);
    EXPECT_NEAR(PxG::sound->music->get_volume(), 1, 1e-9);
    accept();
    for (int i = 0; i < 30; ++i) frame(17);
    // The fade out is twice as fast, about half gone after 31 frames counting the accept's own,
    // and the 40 frames after that take it past its end.
    EXPECT_NEAR(PxG::sound->music->get_volume(), 0.5, 0.04);
    for (int i = 0; i < 40; ++i) frame(17);
    EXPECT_NEAR(PxG::sound->music->get_volume(), 0, 1e-9);
}

} // namespace

// --- pictures -------------------------------------------------------------------------------------

namespace {

class DialoguePicture : public playtest::PlayPictureTest {
protected:
    void SetUp() override {
        PlayPictureTest::SetUp();
        // The base SetUp may have skipped the test, and that only returns from the base, so this
        // one has to stop by itself.
        if (IsSkipped()) return;
        PlayerSettings::init();
        ClientPrefs::reloadControls();
        // As the game does: a text dropped for the next line must not take
        // the glyph atlas with it.
        persist = PxGraphic::defaultPersist;
        PxGraphic::defaultPersist = true;
    }
    void TearDown() override {
        PxGraphic::defaultPersist = persist;
        PlayerSettings::reset();
        PlayPictureTest::TearDown();
    }
    // Counts dark pixels in a rectangle whose right and lower edges are not included. It looks at
    // the lowest byte only, which is enough to tell dark letters from white paper.
    static int darkIn(const std::vector<uint32_t>& px, int x0, int y0, int x1, int y1) {
        int dark = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) dark += (at(px, x, y) & 0xFF) < 0x80;
        return dark;
    }
    bool persist = false;
    // Runs its one frame between press and release, so each accept also moves the picture on by a
    // frame.
    void accept() {
        for (bool down : {true, false}) {
            platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                      PxKey::ENTER, 0);
            world.stage->dispatchEvent(e);
            if (down) world.frame(17);
        }
    }
    // White at this alpha over black: 0.5 gives 127.5, rounded to 128, so the pixel is 0xFF808080.
    static uint32_t gray(double whiteAlpha) {
        const uint32_t v = uint32_t(std::lround(255 * whiteAlpha));
        return 0xFF000000u | v << 16 | v << 8 | v;
    }
    // How near a pixel is to a colour, channel by channel.
    static bool near(uint32_t pixel, uint32_t color) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(pixel >> shift & 0xFF) - int(color >> shift & 0xFF)) > 12) return false;
        return true;
    }
};

TEST_F(DialoguePicture, MidLineWithTheLeftThenTheRightPortrait) {
    auto box = rt::make<DialogueBoxVelkin>(rt::Json::parse(
        R"({"dialogue": [{"portrait": "bf", "text": "Nice weather for a song today"},
                         {"portrait": "dad", "text": "Sing it then, if you can", "boxState": "angry"}]})"));
    box->finishThing = [] {};
    world.game->_state->add(box.get());
    // After the skipped first frame 21 frames move the portrait. The slide needs 8 and its fade
    // 20, so it is fully in place while the text is still being typed.
    for (int i = 0; i < 22; ++i) world.frame(17);
    ASSERT_FALSE(box->daText->finishedText);
    std::vector<uint32_t> left = renderStage(*world.stage);
    pixietest::saveScreenshot(left, "dialogue-left.png");

    // These refer to objects in the box's own list, which closing empties, so they are used only
    // while the dialogue is open.
    DialogueCharacter& bf = *box->arrayCharacters->at(0);
    DialogueCharacter& dad = *box->arrayCharacters->at(1);
    // A portrait draws scaled about the middle of its frame (its offset is
    // the expression's, not the hitbox's): its face sits there.
    const int bfFace = int(bf.startingPos + bf.frameWidth / 2.0);
    const int dadFace = int(dad.startingPos + dad.frameWidth / 2.0);
    EXPECT_TRUE(near(at(left, bfFace, 240), 0xFFF6D7B8)) << std::hex << at(left, bfFace, 240);
    // The bubble's paper away from the letters, and letters on it.
    EXPECT_TRUE(near(at(left, 900, 620), 0xFFFFFFFF)) << std::hex << at(left, 900, 620);
    EXPECT_GT(darkIn(left, 170, 480, 300, 560), 50);
    // The white backdrop fading in over black.
    EXPECT_TRUE(near(at(left, 640, 20), gray(box->bgFade->alpha))) << std::hex << at(left, 640, 20);

    // The line has to be finished first, otherwise the accept would only complete it and "dad"
    // would not come in.
    for (int i = 0; i < 200 && !box->daText->finishedText; ++i) world.frame(17);
    accept();
    for (int i = 0; i < 22; ++i) world.frame(17);
    ASSERT_FALSE(box->daText->finishedText);
    std::vector<uint32_t> right = renderStage(*world.stage);
    pixietest::saveScreenshot(right, "dialogue-right.png");
    EXPECT_TRUE(near(at(right, dadFace, 240), 0xFFE9C7E8)) << std::hex << at(right, dadFace, 240);
    EXPECT_GT(darkIn(right, 170, 480, 300, 560), 50);
    // bf has gone.
    EXPECT_EQ(box->bgFade->alpha, 0.5);
    // The portrait has slid out and almost faded away, so only the backdrop is left where its face
    // was.
    EXPECT_TRUE(near(at(right, bfFace, 240), gray(0.5))) << std::hex << at(right, bfFace, 240);
    box->destroy();
}

} // namespace

} // namespace dialogueboxvelkintest
