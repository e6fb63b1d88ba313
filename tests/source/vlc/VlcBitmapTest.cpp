// The video bitmap over real LibVLC playback of the generated test videos,
// headless, on a stage whose frames a test steps with the platform clock:
// the bars arrive whole and in their colours at both sizes, the end and
// error reports, LibVLC's pause toggle, the values before playback, the
// copy rate, and a LibVLC that cannot start.
#include "../VideoPlayback.h"

#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/video/VlcNativePlayer.h"
#include "runtime/Trace.h"
#include "source/vlc/VlcBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vlcbitmaptest {

namespace {

using vlc::VlcBitmap;
using videotest::runUntil;

std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

bool tracedPart(const std::string& part) {
    for (const std::string& line : traced())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

class VlcBitmapTest : public testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::ManualClock>();
        clock->advance(1000);
        platform::setClock(clock);
        ASSERT_TRUE(platform::audio::openSilent());
        rt::setTraceSink([](std::string_view line) { traced().emplace_back(line); });
        fresh();
    }
    void TearDown() override {
        release();
        rt::setTraceSink(nullptr);
        platform::audio::close();
        platform::setClock(nullptr);
    }

    // A new stage and bitmap, counters at 0.
    void fresh() {
        release();
        traced().clear();
        ready = completed = errors = 0;
        stage = rt::make<platform::Stage>(1280, 720);
        bitmap = rt::make<VlcBitmap>();
        bitmap->onVideoReady = [this] { ++ready; };
        bitmap->onComplete = [this] { ++completed; };
        bitmap->onError = [this] { ++errors; };
    }
    void release() {
        if (bitmap) bitmap->dispose();
        bitmap = nullptr;
        stage = nullptr;
    }

    void frame(int ms) {
        clock->advance(ms);
        stage->enterFrame();
    }
    // Plays a file of the test videos, already on the stage.
    void play(const std::string& file) {
        stage->addChild(bitmap);
        bitmap->play(PxVideo::checkFile(file));
    }
    bool until(const std::function<bool()>& done, int ms = 17) {
        return runUntil([this](int step) { frame(step); }, done, ms);
    }
    // Played until a picture has been copied.
    void playToFirstPicture(const std::string& file) {
        play(file);
        ASSERT_TRUE(until([this] { return ready > 0; })) << "no Playing report";
        ASSERT_TRUE(until([this] { return bitmap->libvlc->formats() > 0; })) << "no picture format";
        // Copies start from the zeroed buffers: on until a picture lands
        // (the top left bar is white).
        ASSERT_TRUE(until([this] {
            const rt::Ref<platform::BitmapData>& pixels = bitmap->bitmapData();
            return pixels && (pixels->getPixel32(pixels->width() / 16, pixels->height() / 8) & 0xFFFFFF) != 0;
        }));
    }
    uint64_t version() const { return bitmap->bitmapData() ? bitmap->bitmapData()->version() : 0; }

    std::shared_ptr<platform::ManualClock> clock;
    rt::Ref<platform::Stage> stage;
    rt::Ref<VlcBitmap> bitmap;
    int ready = 0, completed = 0, errors = 0;
};

TEST_F(VlcBitmapTest, ColourBarsArriveWholeAtTheirSizeAndEndOnce) {
    struct Case {
        const std::string& file;
        int width, height;
    };
    // 100 is no multiple of 16: a row that slipped by a padded pitch would
    // move the bars sideways further down the picture.
    for (const Case& c : {Case{videotest::kBars, 320, 180}, Case{videotest::kSmallBars, 100, 50}}) {
        SCOPED_TRACE(c.file);
        fresh();
        playToFirstPicture(c.file);
        EXPECT_EQ(ready, 1);
        const rt::Ref<platform::BitmapData>& pixels = bitmap->bitmapData();
        ASSERT_TRUE(pixels);
        ASSERT_EQ(pixels->width(), c.width);
        ASSERT_EQ(pixels->height(), c.height);
        EXPECT_EQ(bitmap->frameSize, c.width * c.height * 4);
        for (int y : {c.height / 8, c.height / 2, c.height * 5 / 8, c.height * 7 / 8})
            for (int bar = 0; bar < 8; ++bar) {
                const int x = (2 * bar + 1) * c.width / 16;
                const uint32_t got = pixels->getPixel32(x, y);
                EXPECT_EQ(got >> 24, 0xFFu) << "opaque at " << x << "," << y;
                EXPECT_TRUE(videotest::near(got, videotest::barAt(x, y, c.width, c.height), 40))
                    << std::hex << got << " at " << std::dec << x << "," << y;
            }
        ASSERT_TRUE(until([this] { return completed > 0; })) << "no end report";
        EXPECT_FALSE(bitmap->isPlaying);
        EXPECT_EQ(errors, 0);
        // The end is reported on the frame after LibVLC's report, once.
        for (int i = 0; i < 5; ++i) frame(17);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(ready, 1);
    }
}

// The next video played on the same bitmap from the last one's end report,
// or the same one again: the reports left over from the finished media
// (its stop, its time) belong to it, and the next one plays its frames as
// the first did.
TEST_F(VlcBitmapTest, AVideoPlayedFromTheLastOnesEndShowsItsFramesAndEndsOnce) {
    struct Case {
        std::optional<std::string> next;  // none: the same media again
        int width;
        int readies;
    };
    for (const Case& c : {Case{videotest::kBars, 320, 2}, Case{std::nullopt, 100, 1}}) {
        SCOPED_TRACE(c.next.value_or("the same again"));
        fresh();
        int chained = 0;
        bitmap->onComplete = [this, &chained, &c] {
            ++completed;
            if (chained++ == 0) bitmap->play(c.next ? std::optional(PxVideo::checkFile(*c.next)) : std::nullopt);
        };
        playToFirstPicture(videotest::kSmallBars);
        ASSERT_TRUE(until([this] { return completed > 0; })) << "no end report";
        // A copy after the end: into new pixels (a new size), or the same ones again.
        const platform::BitmapData* endedPixels = bitmap->bitmapData().get();
        const uint64_t ended = version();
        ASSERT_TRUE(until([&] {
            const rt::Ref<platform::BitmapData>& pixels = bitmap->bitmapData();
            return (pixels.get() != endedPixels || version() > ended) && pixels->width() == c.width &&
                   (pixels->getPixel32(2, 2) & 0xFFFFFF) != 0;
        })) << "no frame of the next video";
        EXPECT_TRUE(bitmap->isPlaying);
        EXPECT_EQ(ready, c.readies);
        EXPECT_TRUE(videotest::near(bitmap->bitmapData()->getPixel32(2, 2), videotest::barAt(2, 2, c.width, c.width * 9 / 16), 40));
        ASSERT_TRUE(until([this] { return completed > 1; })) << "no end report of the next video";
        for (int i = 0; i < 5; ++i) frame(17);
        EXPECT_EQ(completed, 2);
        EXPECT_EQ(errors, 0);
    }
}

TEST_F(VlcBitmapTest, AFileThatIsNoVideoIsReportedOnceAndTheFramesGoOn) {
    struct Case {
        std::string file;
        bool error;  // else: LibVLC finds nothing to play and ends at once
        const char* trace;
    };
    const Case cases[] = {
        {"testvideos/no such video.mp4", true, "VLC ERROR - File not found?"},
        {videotest::kRandom, false, "the video ended without a picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fresh();
        play(c.file);
        ASSERT_TRUE(until([this] { return errors + completed > 0; })) << "no report";
        EXPECT_TRUE(tracedPart(c.trace));
        for (int i = 0; i < 10; ++i) frame(17);
        EXPECT_EQ(errors, c.error ? 1 : 0);
        EXPECT_EQ(completed, c.error ? 0 : 1);
        EXPECT_FALSE(bitmap->isPlaying);
    }
}

TEST_F(VlcBitmapTest, ALibVlcThatCannotStartIsAnErrorOfTheNextFrame) {
    // An option LibVLC does not know stops it as a machine without its
    // plugins does.
    platform::VlcNativePlayer::setExtraArguments({"--no-such-option-here"});
    play(videotest::kBars);
    platform::VlcNativePlayer::setExtraArguments({});
    EXPECT_FALSE(bitmap->libvlc->hasInstance());
    EXPECT_TRUE(tracedPart("LibVLC could not start"));
    frame(17);
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(tracedPart("VLC ERROR - File not found?"));
    frame(17);
    EXPECT_EQ(errors, 1);
}

TEST_F(VlcBitmapTest, PausingTwiceLetsLibVlcPlayButCopiesNothing) {
    playToFirstPicture(videotest::kBars);
    bitmap->pause();
    // LibVLC's pause is a toggle of the state its own thread last reported:
    // a second toggle before the first has landed would pause again.
    ASSERT_TRUE(until([this] { return !bitmap->libvlc->playerIsPlaying(); }));
    bitmap->pause();
    EXPECT_FALSE(bitmap->isPlaying);
    // The second toggle set it playing again.
    ASSERT_TRUE(until([this] { return bitmap->libvlc->playerIsPlaying(); }));
    const uint64_t before = version();
    for (int i = 0; i < 10; ++i) frame(17);
    EXPECT_EQ(version(), before);
    EXPECT_FALSE(bitmap->isPlaying);
}

TEST_F(VlcBitmapTest, BeforePlaybackTheReadingsAreZeroAndAskedSizesStay) {
    EXPECT_EQ(bitmap->get_width(), 0);
    EXPECT_EQ(bitmap->get_height(), 0);
    bitmap->set_width(640);
    bitmap->set_volume(0.5);
    play(videotest::kBars);
    EXPECT_EQ(bitmap->getTime(), 0);
    EXPECT_EQ(bitmap->getFPS(), 0);
    EXPECT_EQ(bitmap->getVolume(), 0);
    EXPECT_EQ(bitmap->get_width(), 640);
    EXPECT_EQ(bitmap->get_height(), 0);
    EXPECT_EQ(bitmap->get_volume(), 0.5);

    ASSERT_TRUE(until([this] { return ready > 0; }));
    // The asked width is applied once the picture's size is known; the
    // height follows the video's.
    ASSERT_TRUE(until([this] { return bitmap->bitmapData() && bitmap->bitmapData()->width() == 320; }));
    EXPECT_DOUBLE_EQ(bitmap->width(), 640);
    EXPECT_DOUBLE_EQ(bitmap->height(), 180);
    // The volume stored before the start is applied at it; 200 % is 100.
    // (Read where LibVLC's output got it: headless, that output is ours.)
    ASSERT_TRUE(until([this] { return bitmap->libvlc->outputVolume() == 50; })) << bitmap->libvlc->outputVolume();
    bitmap->set_volume(2);
    ASSERT_TRUE(until([this] { return bitmap->libvlc->outputVolume() == 100; })) << bitmap->libvlc->outputVolume();
}

TEST_F(VlcBitmapTest, FramesAreCopiedAtMostEveryNineWholeMilliseconds) {
    playToFirstPicture(videotest::kBars);
    // At 240 frames a second the whole-ms timer moves 4, 4, 4 (or 5): every
    // third frame is 9 ms past the last copy. At 60 every frame is.
    struct Case {
        double fps;
        int frames, copies;
    };
    for (const Case& c : {Case{240, 30, 10}, Case{60, 10, 10}}) {
        SCOPED_TRACE(c.fps);
        clock->waitUntil(std::ceil(clock->now()));
        frame(20);  // a copy now; the count starts after it
        const uint64_t before = version();
        for (int i = 0; i < c.frames; ++i) {
            clock->waitUntil(clock->now() + 1000.0 / c.fps);
            stage->enterFrame();
        }
        EXPECT_EQ(int(version() - before), c.copies);
    }
}

TEST_F(VlcBitmapTest, APictureTooLargeToHoldIsTracedAndTheFramesGoOn) {
    // Bitmaps here may be at most 100 pixels a side: the 320 × 180 bars
    // cannot be held.
    struct MaxSide {
        int saved = platform::BitmapData::maxSide();
        MaxSide() { platform::BitmapData::setMaxSide(100); }
        ~MaxSide() { platform::BitmapData::setMaxSide(saved); }
    } small;
    play(videotest::kBars);
    ASSERT_TRUE(until([this] { return ready > 0 && bitmap->libvlc->formats() > 0 && tracedPart("error: "); }));
    for (int i = 0; i < 10; ++i) frame(17);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(bitmap->isPlaying);
}

} // namespace

} // namespace vlcbitmaptest
