/*
 * Checks text that types and erases itself, driven by `update` calls with chosen elapsed times.
 * `start` or `erase` sets the mode, and each update adds its time to a timer, turns it into a
 * number of characters, changes the shown text and, when the end is reached, calls back or begins
 * the wait before an automatic erase. The fixture joins the sound setup with a sprite world, since
 * typing plays sounds and lays out real text. Internal fields such as `_length` and `_waiting` are
 * read directly where the shown text alone cannot tell the states apart.
 */
#include "../../SpriteFixture.h"
#include "../../system/SoundFixture.h"

#include "pixie/addons/text/PxTypeText.h"
#include "pixie/addons/text/TypeSound.h"
#include "pixie/math/PxRandom.h"
#include "platform/text/TextField.h"

#include <string>
#include <vector>

namespace {

constexpr double kStep = 1.0 / 60;

class TypeTextTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        soundtest::SoundTest::SetUp();
        // The base setup may skip the test, and a skip there only returns from that function, so
        // the rest must be passed over here. `TearDown` makes the same check, otherwise it would
        // take down a world that was never set up.
        if (IsSkipped()) return;
        world.setUp();
        // A fixed seed gives every test the same random sequence.
        PxG::random = rt::make<PxRandom>(7);
    }
    void TearDown() override {
        // Taken down in the reverse order of the setup: the world first, then the sound it was
        // built upon.
        if (!IsSkipped()) world.tearDown();
        soundtest::SoundTest::TearDown();
    }
    static rt::Ref<PxTypeText> typer(const std::string& text, int width = 0) {
        return rt::make<PxTypeText>(0, 0, width, text, 16);
    }
    pixietest::SpriteWorld world;
};

TEST_F(TypeTextTest, ADelayOfFourHundredthsAtSixtyFramesRevealsOnTheComputedFramesWithOneSoundEach) {
    auto t = typer("abcdefgh");
    auto click = tracked(500);
    // Silenced first, so that a playing click later on can only have been started by typing.
    click->stop();
    t->sounds = rt::make<PxArray<PxSound>>(std::vector<rt::Ref<PxSound>>{click});
    int completions = 0;
    t->start(0.04, true, false, nullptr, [&] { ++completions; });
    // 0.04 s is 2.4 frames, so characters fall due at frames 2.4, 4.8, 7.2, 9.6, 12 and so on, and
    // show on the next whole frame: 3, 5, 8, 10. The fifth falls right on 12 and is expected on
    // 13.
    std::vector<int> revealFrames, soundFrames;
    int shown = 0;
    for (int f = 1; f <= 21; ++f) {
        t->update(kStep);
        if (t->_length != shown) revealFrames.push_back(f), shown = t->_length;
        if (click->get_playing()) soundFrames.push_back(f);
        // Stopping the click each frame makes `get_playing` mean "started in this frame" on the
        // next pass.
        click->stop();
    }
    EXPECT_EQ(revealFrames, (std::vector<int>{3, 5, 8, 10, 13, 15, 17, 20}));
    // One sound per step; completion cuts the last one at once.
    revealFrames.pop_back();
    // The reveal on frame 20 completes the text, so it has no sound left to observe and is taken
    // off the list before comparing.
    EXPECT_EQ(soundFrames, revealFrames);
    EXPECT_EQ(t->text, "abcdefgh");
    EXPECT_EQ(completions, 1);
    t->update(kStep);
    EXPECT_EQ(completions, 1) << "completion fires once";

    // One long frame reveals several characters in one step.
    t->start(0.04, true);
    // 0.2 / 0.04 is five characters. Three remain, so completion does not cut the sound.
    t->update(0.2);
    EXPECT_EQ(t->text, "abcde");
    EXPECT_TRUE(click->get_playing());
}

TEST_F(TypeTextTest, SkipShowsTheWholeLineAtTheNextUpdateAndCompletes) {
    auto t = typer("hello world");
    int completions = 0;
    t->start(0.05, true, false, nullptr, [&] { ++completions; });
    // 0.1 s at 0.05 s a character reveals two.
    t->update(0.1);
    EXPECT_EQ(t->text, "he");
    t->skip();
    EXPECT_EQ(t->text, "he") << "the text changes at the next update";
    t->update(kStep);
    EXPECT_EQ(t->text, "hello world");
    EXPECT_EQ(completions, 1);
    // start without a callback keeps it; erase without one clears its own.
    t->start(std::nullopt, true);
    t->skip();
    t->update(kStep);
    EXPECT_EQ(completions, 2);
    t->eraseCallback = [] {};
    t->erase();
    EXPECT_FALSE(t->eraseCallback);
}

TEST_F(TypeTextTest, AnEmptyTextNeverCompletes) {
    auto t = typer("");
    int completions = 0;
    t->start(0.05, true, false, nullptr, [&] { ++completions; });
    // One second in all, twenty times the delay, and still no callback.
    for (int i = 0; i < 10; ++i) t->update(0.1);
    EXPECT_EQ(completions, 0);
}

TEST_F(TypeTextTest, AutoEraseWaitsThenErasesAndSkipWhileWaitingClearsQuietly) {
    auto t = typer("abc");
    int erased = 0;
    t->waitTime = 0.5;
    t->start(0.05, true, true);
    t->eraseCallback = [&] { ++erased; };
    // 0.2 s is enough for all three characters at 0.05 s each, so the typer is already waiting to
    // erase.
    t->update(0.2);
    ASSERT_TRUE(t->_waiting);
    t->paused = true;
    t->update(1.0);
    EXPECT_TRUE(t->_waiting) << "paused: the wait does not run out";
    t->paused = false;
    // The paused second was not counted: 0.3 is still inside the wait of 0.5, and only the next
    // 0.3 takes it past.
    t->update(0.3);
    EXPECT_TRUE(t->_waiting);
    t->update(0.3);
    EXPECT_EQ(t->text, "") << "the wait ran out and this frame erased everything";
    EXPECT_EQ(erased, 1);

    t->start(0.05, true, true);
    t->update(0.2);
    ASSERT_TRUE(t->_waiting);
    t->skip();
    t->update(kStep);
    EXPECT_EQ(t->text, "");
    EXPECT_EQ(erased, 1) << "skipping the wait calls no erase callback";
    EXPECT_FALSE(t->_typing || t->_erasing || t->_waiting);
}

TEST_F(TypeTextTest, ErasingRemovesAboutFiftyCharactersASecond) {
    auto t = typer(std::string(80, 'x'));
    // The typing delay is kept far from the erase delay: if erasing used it, one second would
    // remove about one character.
    t->delay = 1;
    t->erase(0.02, true);
    for (int i = 0; i < 60; ++i) t->update(kStep);
    // 0.02 s is 1.2 frames, so the fiftieth character is due right at frame 60 and is not yet
    // gone; 49 are.
    EXPECT_EQ(t->_length, 80 - 49);

    // Delays a script set below 0 never count past either end of the text.
    struct Case { double delay, eraseDelay; bool erasing; };
    // A quotient of frame time and a delay as small as -1e-300 is about -1.7e298, far outside an
    // int, so the count needs limiting before it is used as a length.
    for (Case c : {Case{-1, 0.02, false}, {-1e-300, 0.02, false}, {1, -1e-300, true}, {1, -1, true}}) {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.eraseDelay);
        t->resetText("abc");
        t->delay = c.delay;
        t->eraseDelay = c.eraseDelay;
        if (c.erasing) t->erase(std::nullopt, true);
        else t->start(std::nullopt, true);
        for (int i = 0; i < 3; ++i) {
            t->update(kStep);
            EXPECT_GE(t->_length, 0);
            EXPECT_LE(t->_length, 3);
        }
    }
    t->resetText("abc");
    t->start(0.0, true);
    // Both the time and the delay are 0 here, a pair whose quotient is not a number.
    t->update(0);
    EXPECT_EQ(t->text, "abc") << "no delay types everything, even in a frame of no time";
}

TEST_F(TypeTextTest, TheCursorBlinksInTheSecondHalfAndNeverBeforeALineBreak) {
    auto t = typer("ab\ncd");
    t->showCursor = true;
    t->cursorCharacter = "_x";
    // Ten seconds a character keeps the text empty, so the cursor is all that can show.
    t->start(10, true);
    t->update(0.2);
    EXPECT_EQ(t->text, "");
    t->update(0.1);
    EXPECT_EQ(t->text, "_") << "past a quarter of the period; one character only";
    t->update(0.25);
    // 0.2 + 0.1 + 0.25 is past 0.5, and the timer goes back to 0 without carrying the extra 0.05
    // over.
    EXPECT_EQ(t->_cursorTimer, 0) << "the period restarts after half a second";
    // Two characters shown puts the line break next, and 0.3 is in the half of the period where
    // the cursor would otherwise appear.
    t->_length = 2;
    t->_cursorTimer = 0.3;
    t->update(0);
    EXPECT_EQ(t->text, "ab") << "no cursor in front of a line break";
}

TEST_F(TypeTextTest, PreWrapPutsLineBreaksExactlyWhereTheLayoutWraps) {
    const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
    auto t = typer(sentence, 120);
    t->start(0.05, true);
    // A reference into the typer, so `t` must stay alive and must not be restarted while it is
    // used.
    const std::string& wrapped = t->_finalText;
    // Equal sizes show that breaks replace spaces and are not inserted, so character counts stay
    // valid for both strings.
    ASSERT_EQ(wrapped.size(), sentence.size());
    ASSERT_NE(wrapped.find('\n'), std::string::npos) << "a narrow field wraps";
    // The whole text laid out alone breaks at the same places.
    auto plain = rt::make<PxText>(0, 0, 120, sentence, 16);
    auto broken = rt::make<PxText>(0, 0, 120, wrapped, 16);
    EXPECT_EQ(plain->textField->numLines(), broken->textField->numLines());
    for (size_t i = 0; i < sentence.size(); ++i)
        if (wrapped[i] != sentence[i]) { EXPECT_EQ(sentence[i], ' ') << i; }
    // Every partial text keeps to the whole text's line count or fewer.
    for (size_t n = 1; n <= wrapped.size(); ++n) {
        // Adding one character at a time copies what typing does: a word must not begin on one
        // line and jump to the next as it grows.
        broken->set_text(wrapped.substr(0, n));
        EXPECT_LE(broken->textField->numLines(), plain->textField->numLines()) << n;
    }
    EXPECT_EQ(t->text, "") << "the shown text is restored";
}

TEST_F(TypeTextTest, VariationIsClampedAndTheBuiltInClickDecodes) {
    auto t = typer("xyz");
    t->setTypingVariation(2);
    EXPECT_EQ(t->_typeVarPercent, 1);
    EXPECT_TRUE(t->_typingVariation);
    t->setTypingVariation(-1, false);
    EXPECT_EQ(t->_typeVarPercent, 0);
    EXPECT_FALSE(t->_typingVariation);

    auto click = rt::make<TypeSound>();
    EXPECT_EQ(click->channels(), 1);
    EXPECT_EQ(click->sampleRate(), 44100);
    EXPECT_GT(click->length(), 0);
    t->useDefaultSound = true;
    t->start(0.05, true);
    ASSERT_TRUE(t->_sound);
    ASSERT_TRUE(t->_sound->_sound);
    // One delay's worth of time types one character of three, which plays the default click and
    // leaves it running.
    t->update(0.05);
    EXPECT_TRUE(t->_sound->get_playing());
}

} // namespace
