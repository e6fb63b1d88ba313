// The school songs' text dialogue box over the generated content, in a
// running game with a hand-moved clock and accept pressed through the
// stage: its construction per song, the line splitting, the portraits, the
// typing and skipping, the ending, a box for another song, and a picture
// of it mid-line.
#include "AudiblePlayFixture.h"
#include "PlayPicture.h"

#include "pixie/addons/text/PxTypeText.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "platform/audio/Sound.h"
#include "platform/display/Event.h"
#include "source/ClientPrefs.h"
#include "source/DialogueBox.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace dialogueboxtest {

namespace {

// Drives the text dialogue box through its whole life: opening, typing, skipping, advancing and
// ending. Each test puts a song into PlayState::SONG, builds the box over a list of lines, hooks
// counters to its three callbacks and adds it to the running state, where frames and a dispatched
// ENTER key move it on. Frame counts are turned into seconds with this constant, one sixtieth for
// each frame(17) call. The picture test at the end renders the stage and compares single pixels.
constexpr double kStep = 1.0 / 60;

// Makes a new list on each call because the box uses its list up: a shown line leaves the front
// when the next one comes.
rt::Ref<rt::Array> lines(std::initializer_list<const char*> texts) {
    auto list = rt::make<rt::Array>();
    for (const char* t : texts) list->push(rt::Dynamic(t));
    return list;
}

// Presses ENTER, runs one frame while it is down, then releases it without running another. One
// accept therefore costs exactly one frame, which the tests that count frames rely on.
void acceptThrough(platform::Stage& stage, const std::function<void()>& frame) {
    for (bool down : {true, false}) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                  PxKey::ENTER, 0);
        stage.dispatchEvent(e);
        if (down) frame();
    }
}

class TextDialogue : public playtest::AudiblePlayTest {
protected:
    void SetUp() override {
        AudiblePlayTest::SetUp();
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
    // Takes things down in reverse: the box goes while the world it was added to still stands, and
    // the player settings go last.
    void TearDown() override {
        box = nullptr;
        AudiblePlayTest::TearDown();
        PlayerSettings::reset();
    }

    // The song has to be set before the box is made, since its constructor builds different parts
    // per song. The callbacks are set only afterwards, so a call made during construction would
    // not be counted.
    DialogueBox& open(const std::string& song, rt::Ref<rt::Array> list) {
        PlayState::SONG = playtest::PlayWorld::chart(song);
        box = rt::make<DialogueBox>(false, list);
        box->finishThing = [this]() { ++finishes; };
        box->nextDialogueThing = [this]() { ++nexts; };
        box->skipDialogueThing = [this]() { ++skips; };
        world.game->_state->add(box.get());
        return *box;
    }
    void accept() { acceptThrough(*world.stage, [this] { frame(17); }); }
    // Waits for the opening to finish, for at most 120 frames or two seconds, so a box that never
    // starts fails the test and does not hang it.
    void untilStarted() {
        for (int i = 0; i < 120 && !box->dialogueStarted; ++i) frame(17);
        ASSERT_TRUE(box->dialogueStarted);
    }
    // Allows 600 frames, ten seconds of typing, before it gives up.
    void untilTyped() {
        for (int i = 0; i < 600 && !box->dialogueEnded; ++i) frame(17);
        ASSERT_TRUE(box->dialogueEnded);
    }
    static std::string animOf(const PxSprite& s) { return s.animation->get_name().value_or("(none)"); }
    // Counts the sounds in the game's list that are playing now, at exactly this volume. Sounds
    // are matched by object, so it relies on Paths::sound giving the same object for the same key;
    // one that has already finished is not counted.
    static int played(const char* key, double volume) {
        int count = 0;
        rt::Ref<platform::Sound> wanted = Paths::sound(std::string(key));
        for (int i = 0; PxG::sound && wanted && i < PxG::sound->list->length; ++i) {
            PxSound* s = PxG::sound->list->member(i);
            count += s && s->get_playing() && s->_sound == wanted && s->get_volume() == volume;
        }
        return count;
    }

    rt::Ref<DialogueBox> box;
    // open() does not set these back, so a test that opens several boxes sees the sum over all of
    // them.
    int finishes = 0, nexts = 0, skips = 0;
};

TEST_F(TextDialogue, SenpaisBoxIsBuiltInPlace) {
    open("Senpai", lines({":dad:Hello."}));
    PxSprite& bg = *box->bgFade;
    EXPECT_EQ(bg.x, -200);
    EXPECT_EQ(bg.y, -200);
    // 1664 by 936 is 1.3 times 1280 by 720. Starting at -200, -200, the backdrop reaches past each
    // edge of a screen of that size.
    EXPECT_EQ(bg.get_width(), 1664);
    EXPECT_EQ(bg.get_height(), 936);
    // The key holds the size and the colour as a signed decimal. The colour's top bit is set, so
    // 0xFFB3DFD8 becomes -4988968.
    EXPECT_EQ(bg.graphic->key, "1664x936:" + std::to_string(int32_t(0xFFB3DFD8)));
    EXPECT_EQ(bg.alpha, 0);
    // The copy sits 2 pixels right of and below the main text, which makes it look like a shadow.
    EXPECT_EQ(box->dropText->x, 242);
    EXPECT_EQ(box->dropText->y, 502);
    EXPECT_EQ(box->swagDialogue->x, 240);
    EXPECT_EQ(box->swagDialogue->y, 500);
    for (PxText* text : {static_cast<PxText*>(box->dropText.get()), static_cast<PxText*>(box->swagDialogue.get())}) {
        EXPECT_EQ(text->get_fieldWidth(), 768);
        EXPECT_EQ(text->get_size(), 32);
        EXPECT_EQ(text->get_font(), "Pixel Arial 11 Bold");
    }
    EXPECT_EQ(box->dropText->color, 0xFFD89494);
    EXPECT_EQ(box->swagDialogue->color, 0xFF3F2021);
    EXPECT_EQ(box->handSelect->x, 1042);
    EXPECT_EQ(box->handSelect->y, 590);
    EXPECT_FALSE(box->handSelect->visible);
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_FALSE(box->portraitRight->visible);
    EXPECT_EQ(animOf(*box->box), "normalOpen");
    // Drawing order.
    const std::vector<PxSprite*> order = {box->bgFade.get(), box->portraitLeft.get(), box->portraitRight.get(),
                                          box->box.get(), box->handSelect.get(), box->dropText.get(),
                                          box->swagDialogue.get()};
    // Checked first so that the loop compares no index beyond the members.
    ASSERT_EQ(box->get_length(), int32_t(order.size()));
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(box->member(int32_t(i)), order[i]) << i;
    // The resting bubble is the opening's frame number 4.
    PxAnimation* rest = box->box->animation->getByName("normal");
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest->get_numFrames(), 1);
    // The clip holds indices into the atlas's frame list, so its single index is looked up there
    // to get a name. The last four digits, 0004, are the frame number; the 1 before them belongs
    // to "instance 1".
    EXPECT_EQ(box->box->frames->frames->at(rest->frameAt(0))->name.value_or(""), "Text Box Appear instance 10004");

    // The music comes up to 0.8 over a second; the backdrop by 0.14 every
    // 0.83 s, five times.
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("Lunchbox")));
    EXPECT_EQ(PxG::sound->music->get_volume(), 0);
    std::vector<double> steps;
    double last = 0;
    // 360 frames are six seconds. Five steps of 0.83 s need 4.15 s, so there is time for a sixth
    // to show if the fade did not stop.
    for (int i = 0; i < 360; ++i) {
        frame(17);
        // Index 59 is the sixtieth frame, exactly one second in.
        if (i == 59) { EXPECT_NEAR(PxG::sound->music->get_volume(), 0.8, 1e-9); }
        if (box->bgFade->alpha != last) steps.push_back(i);
        last = box->bgFade->alpha;
    }
    // Five steps of 0.14 give 0.7.
    EXPECT_NEAR(box->bgFade->alpha, 0.7, 1e-9);
    ASSERT_EQ(steps.size(), 5u);
    // 0.83 s is 49.8 frames, so a step can only land on a whole frame beside it; hence the
    // tolerance of one frame.
    EXPECT_NEAR((steps[1] - steps[0]) * kStep, 0.83, kStep);
}

TEST_F(TextDialogue, EveryLineCallsNextAndTheFirstWaitsForTheOpening) {
    open("senpai", lines({":bf:one", ":dad:two"}));
    // The box's callbacks are set after it is made: the first line waits.
    EXPECT_EQ(nexts, 0);
    int framesToStart = 0;
    while (!box->dialogueStarted && framesToStart < 120) {
        EXPECT_EQ(animOf(*box->box), "normalOpen");
        frame(17);
        ++framesToStart;
    }
    EXPECT_EQ(animOf(*box->box), "normal");
    EXPECT_TRUE(box->dialogueOpened);
    // By now the callback is in place, so the first line is counted as well.
    EXPECT_EQ(nexts, 1);
    // Five opening frames at 24 a second.
    EXPECT_NEAR(framesToStart * kStep, 5.0 / 24, 2 * kStep);
    untilTyped();
    accept();
    EXPECT_EQ(nexts, 2);
    EXPECT_EQ(played("clickText", 0.8), 1);
    // The line on show stays in the list until the next accept, so one of the two is left here.
    EXPECT_EQ(box->dialogueList->length(), 1);
    EXPECT_EQ(box->curCharacter, "dad");
}

TEST_F(TextDialogue, OneLineSkippedThenEndedInFiveSteps) {
    open("senpai", lines({":bf:A fairly long line to type out."}));
    untilStarted();
    frame(17);
    // The accept below has to find the line still being typed, or it would end the dialogue where
    // a skip is wanted.
    ASSERT_FALSE(box->dialogueEnded);
    accept();
    EXPECT_EQ(box->swagDialogue->text, "A fairly long line to type out.");
    EXPECT_EQ(played("clickText", 0.8), 1);
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(box->dialogueEnded);
    EXPECT_TRUE(box->handSelect->visible);
    frame(17);

    accept();
    EXPECT_TRUE(box->isEnding);
    EXPECT_TRUE(box->portraitRight->visible);
    // Starts at 1 because the accept above has already run the first frame of the ending. The
    // checks below take that 1 off again.
    int frames = 1, hiddenAt = -1;
    while (frames < 200 && !finishes) {
        if (frames == 3) accept(); // ignored while ending
        else frame(17);
        ++frames;
        if (hiddenAt < 0 && !box->portraitRight->visible) hiddenAt = frames;
    }
    // The portrait goes after 0.2 s, or 12 frames, and the box finishes after 1.5 s, or 90 frames.
    EXPECT_NEAR((hiddenAt - 1) * kStep, 0.2, 1.5 * kStep);
    EXPECT_NEAR((frames - 1) * kStep, 1.5, 1.5 * kStep);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(skips, 1);
    EXPECT_NEAR(box->box->alpha, 0, 1e-9);
    EXPECT_EQ(box->dropText->alpha, box->swagDialogue->alpha);
    EXPECT_FALSE(box->exists);
    // Runs on after the finish to show that the callback is not called a second time.
    for (int i = 0; i < 10; ++i) frame(17);
    EXPECT_EQ(finishes, 1);
}

TEST_F(TextDialogue, PortraitsFollowTheSpeakerPerSong) {
    // The two counts are running totals since the box opened. A second line by the same speaker
    // leaves them alone, while a return to an earlier speaker adds one.
    struct Step {
        const char* line;
        bool left, right;
        int leftEnters, rightEnters;
    };
    struct Case {
        const char* song;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"senpai",
         {{":dad:hi", true, false, 1, 0}, {":dad:again", true, false, 1, 0}, {":bf:me", false, true, 1, 1},
          {":bf:me too", false, true, 1, 1}, {":dad:back", true, false, 2, 1}, {":gf:other", true, false, 2, 1}}},
        // The left portrait plays its entrance, but stays hidden.
        {"roses", {{":dad:hi", false, false, 1, 0}, {":bf:me", false, true, 1, 1}, {":dad:hey", false, false, 2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        auto list = rt::make<rt::Array>();
        for (const Step& s : c.steps) list->push(rt::Dynamic(s.line));
        open(c.song, list);
        int leftEnters = 0, rightEnters = 0;
        // Counts an entrance only when the clip reports frame 0 with its timer still at 0, that
        // is, just started. It is set before the opening ends, because the first line already
        // plays one.
        box->portraitLeft->animation->callback = [&](std::optional<std::string> name, int32_t frame, int32_t) {
            leftEnters += name && frame == 0 && box->portraitLeft->animation->get_curAnim()->_frameTimer == 0;
        };
        box->portraitRight->animation->callback = [&](std::optional<std::string> name, int32_t frame, int32_t) {
            rightEnters += name && frame == 0 && box->portraitRight->animation->get_curAnim()->_frameTimer == 0;
        };
        untilStarted();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(c.steps[i].line);
            // The first line appears by itself when the box starts; each later one needs the line
            // before it typed out and then an accept.
            if (i > 0) {
                untilTyped();
                accept();
            }
            frame(17);
            EXPECT_EQ(box->portraitLeft->visible, c.steps[i].left);
            EXPECT_EQ(box->portraitRight->visible, c.steps[i].right);
            EXPECT_EQ(leftEnters, c.steps[i].leftEnters);
            EXPECT_EQ(rightEnters, c.steps[i].rightEnters);
        }
        // Without this the old box would go on running beside the next case's box and take the
        // same key presses.
        world.game->_state->remove(box.get(), true);
        box->destroy();
    }
}

TEST_F(TextDialogue, ThornsTypesWhiteOverBlackFromTheFirstFrame) {
    open("Thorns", lines({":dad:Run."}));
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("LunchboxScary")));
    EXPECT_EQ(box->get_length(), 8); // the face beside the rest
    // A single frame is enough for the colours, well before the bubble has opened and the line
    // starts.
    frame(17);
    EXPECT_EQ(box->swagDialogue->color, 0xFFFFFFFFu);
    EXPECT_EQ(box->dropText->color, 0xFF000000u);
    untilStarted();
    EXPECT_FALSE(box->portraitLeft->visible);
    PxAnimation* rest = box->box->animation->getByName("normal");
    ASSERT_TRUE(rest);
    EXPECT_EQ(box->box->frames->frames->at(rest->frameAt(0))->name.value_or(""), "Spirit Textbox spawn instance 10011");
}

TEST_F(TextDialogue, LinesSplitIntoSpeakerAndTextAndTheCopyFollows) {
    struct Case {
        const char* line;
        const char* speaker;
        const char* text;
    };
    const Case cases[] = {
        {":bf:Wait: what?", "bf", "Wait: what?"},
        {":dad:   spaced out  ", "dad", "spaced out"},
        {"blah blah blah", "", "blah blah blah"},
        {"coolswag", "", "coolswag"},
        {":senpai:", "senpai", ""},
        {"bf:hi:there", "hi", "there"},
    };
    open("senpai", lines({"x"}));
    // Feeds one line at a time straight to cleanDialog, with no frames between. The speaker is
    // what stands between the first two colons and the text is the rest, trimmed: "bf:hi:there"
    // gives "hi" and "there". Later colons stay in the text, and a line with no colon has an empty
    // speaker.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        box->dialogueList = lines({c.line});
        box->cleanDialog();
        EXPECT_EQ(box->curCharacter, c.speaker);
        EXPECT_EQ(box->dialogueList->get(0).toString(), c.text);
    }

    // The default lines of a school song without its text file play through.
    box = nullptr;
    open("senpai", lines({"blah blah blah", "coolswag"}));
    untilStarted();
    for (int i = 0; i < 10; ++i) {
        frame(17);
        EXPECT_EQ(box->dropText->text, box->swagDialogue->text);
    }
    // These lines name no speaker, so neither portrait is brought in.
    EXPECT_FALSE(box->portraitLeft->visible);
    EXPECT_FALSE(box->portraitRight->visible);
    untilTyped();
    EXPECT_EQ(box->swagDialogue->text, "blah blah blah");
    accept();
    untilTyped();
    EXPECT_EQ(box->swagDialogue->text, "coolswag");
}

TEST_F(TextDialogue, ABoxForAnotherSongHoldsOnlyItsBackdrop) {
    open("Tutorial", lines({":bf:hi"}));
    EXPECT_EQ(box->get_length(), 1);
    EXPECT_FALSE(box->swagDialogue);
    EXPECT_FALSE(PxG::sound->music && PxG::sound->music->_sound == Paths::music(std::string("Lunchbox")));
    // Such a box still gets frames and key presses although its text is null, and must neither
    // start nor call back.
    for (int i = 0; i < 10; ++i) frame(17);
    accept();
    EXPECT_FALSE(box->dialogueStarted);
    EXPECT_EQ(nexts, 0);
}

class TextDialoguePicture : public playtest::PlayPictureTest {
protected:
    void SetUp() override {
        PlayPictureTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be asked
        // about here before going on.
        if (IsSkipped()) return;
        PlayerSettings::init();
        ClientPrefs::reloadControls();
    }
    void TearDown() override {
        PlayerSettings::reset();
        PlayPictureTest::TearDown();
    }
};

TEST_F(TextDialoguePicture, SenpaiMidLine) {
    PlayState::SONG = playtest::PlayWorld::chart("senpai");
    auto box = rt::make<DialogueBox>(false, lines({":dad:Ah, a new face at school today!"}));
    box->finishThing = [] {};
    world.game->_state->add(box.get());
    // 40 frames are two thirds of a second: past the opening of about 0.21 s, but too short to
    // type the whole line.
    for (int i = 0; i < 40; ++i) world.frame(17);
    ASSERT_TRUE(box->dialogueStarted);
    ASSERT_FALSE(box->dialogueEnded);
    std::vector<uint32_t> px = renderStage(*world.stage);
    pixietest::saveScreenshot(px, "text-dialogue-senpai.png");
    // The bubble's paper under the text, the portrait above it and the
    // backdrop's tint at the top.
    auto near = [](uint32_t pixel, uint32_t color, int tolerance) {
        // Compares blue, green and red in turn; the alpha byte is left out.
        for (int shift : {0, 8, 16})
            if (std::abs(int(pixel >> shift & 0xFF) - int(color >> shift & 0xFF)) > tolerance) return false;
        return true;
    };
    EXPECT_TRUE(near(at(px, 1000, 640), 0xFFF8F0E0, 8)) << std::hex << at(px, 1000, 640);
    // The alpha is read from the box, so the check holds at whichever step the fade has reached.
    // Over black each channel is simply scaled: at 0.14 the red 0xB3, 179, becomes 25.
    const double tint = box->bgFade->alpha;
    const uint32_t backdrop = 0xFF000000u | uint32_t(std::lround(0xB3 * tint)) << 16 |
                              uint32_t(std::lround(0xDF * tint)) << 8 | uint32_t(std::lround(0xD8 * tint));
    EXPECT_TRUE(near(at(px, 20, 20), backdrop, 3)) << std::hex << at(px, 20, 20);
    EXPECT_TRUE(box->portraitLeft->visible);
    box->destroy();
}

} // namespace

} // namespace dialogueboxtest
