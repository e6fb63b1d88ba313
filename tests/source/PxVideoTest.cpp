// The video cut-scene in a running game over real LibVLC playback,
// headless: the file URLs it makes, a video that plays to its end (under a
// name with a blank, "#" and "%"), the volume it follows, files that are no
// video, cut-scenes one after another leaving nothing behind, and a frame
// of it drawn over the play screen.
#include "AudiblePlayFixture.h"
#include "PlayPicture.h"
#include "VideoPlayback.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/video/VlcNativePlayer.h"
#include "source/PxVideo.h"
#include "source/vlc/VlcBitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using videotest::runUntil;
namespace fs = std::filesystem;

TEST(PxVideoCheckFile, RelativePathsBecomeFileUrlsAndUrlsPass) {
    const std::string cwd = std::filesystem::current_path().generic_string();
    ASSERT_EQ(cwd.find_first_of(" #%?"), std::string::npos) << "the test's own folder needs no escapes";
    struct Case {
        std::string name, location;
    };
    const Case cases[] = {
        {"assets/videos/intro.mp4", "file://" + cwd + "/assets/videos/intro.mp4"},
        // Characters a URL would read otherwise are escaped.
        {"mods/videos/my cut #2 at 50%.mp4", "file://" + cwd + "/mods/videos/my%20cut%20%232%20at%2050%25.mp4"},
        {"C:/Games/intro.mp4", "file:///C:/Games/intro.mp4"},
        {"file:///srv/videos/intro.mp4", "file:///srv/videos/intro.mp4"},
        {"http://localhost/intro.mp4", "http://localhost/intro.mp4"},
        {"https://localhost/intro.mp4", "https://localhost/intro.mp4"},
    };
    for (const Case& c : cases) EXPECT_EQ(PxVideo::checkFile(c.name), c.location) << c.name;
}

class PxVideoTest : public playtest::AudiblePlayTest {
protected:
    void TearDown() override {
        if (PxVideo::vlcBitmap) PxVideo::vlcBitmap->dispose();
        PxVideo::vlcBitmap = nullptr;
        std::filesystem::remove(oddName);
        AudiblePlayTest::TearDown();
    }
    bool until(const std::function<bool()>& done) {
        return runUntil([this](int ms) { frame(ms); }, done);
    }
    // A cut-scene of `file`, counting its finish calls.
    rt::Ref<PxVideo> start(const std::string& file, int& finished) {
        auto video = rt::make<PxVideo>(file);
        video->finishCallback = [&finished] { ++finished; };
        return video;
    }
    bool onStage(const rt::Ref<vlc::VlcBitmap>& bitmap) const { return PxG::game->contains(bitmap.get()); }

    const std::string oddName = "testvideos/bars #2 at 50%.mp4";
};

TEST_F(PxVideoTest, AVideoFillsTheWindowFollowsTheGameVolumeAndEndsOnce) {
    // The longer video: the volume is changed four times while it plays.
    std::filesystem::copy_file(videotest::kLongBars, oddName, std::filesystem::copy_options::overwrite_existing);
    int finished = 0;
    rt::Ref<PxVideo> video = start(oddName, finished);
    rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
    ASSERT_TRUE(bitmap);
    EXPECT_TRUE(onStage(bitmap));
    // Above the cameras, just below the mouse's layer.
    EXPECT_EQ(PxG::game->getChildIndex(bitmap.get()), PxG::game->getChildIndex(PxG::game->_inputContainer.get()) - 1);
    ASSERT_TRUE(until([&] { return bitmap->bitmapData() && bitmap->bitmapData()->width() == 320; }));
    EXPECT_DOUBLE_EQ(bitmap->width(), 1280);
    EXPECT_DOUBLE_EQ(bitmap->height(), 720);

    struct Level {
        bool muted;
        double volume;
        int percent;
    };
    for (const Level& l : {Level{true, 1, 0}, Level{false, 1, 100}, Level{false, 0.5, 75}, Level{false, 0.01, 0}}) {
        SCOPED_TRACE(l.volume);
        PxG::sound->muted = l.muted;
        PxG::sound->volume = l.volume;
        // Read where LibVLC's output got it: headless, that output is ours.
        EXPECT_TRUE(until([&] { return bitmap->libvlc->outputVolume() == l.percent; }))
            << bitmap->libvlc->outputVolume();
    }
    PxG::sound->muted = false;
    PxG::sound->volume = 1;

    ASSERT_TRUE(until([&] { return finished > 0; })) << "the video did not end";
    EXPECT_FALSE(onStage(bitmap));
    EXPECT_TRUE(bitmap->isDisposed);
    for (int i = 0; i < 5; ++i) frame(17);
    EXPECT_EQ(finished, 1);
    // The volume listener went with the video: a volume left on the last
    // bitmap stays.
    bitmap->volume = 0.25;
    frame(17);
    EXPECT_EQ(bitmap->volume, 0.25);
}

TEST_F(PxVideoTest, AFileThatIsNoVideoFinishesTheCutSceneOnceAndTheGameGoesOn) {
    for (const std::string& file : {std::string("testvideos/missing.mp4"), videotest::kRandom}) {
        SCOPED_TRACE(file);
        playtest::traces().clear();
        int finished = 0;
        rt::Ref<PxVideo> video = start(file, finished);
        ASSERT_TRUE(until([&] { return finished > 0; })) << "no finish";
        // A missing file is LibVLC's error; random bytes a video that ends
        // before any picture.
        EXPECT_TRUE(playtest::PlayWorld::traced("VLC ERROR - File not found?") ||
                    playtest::PlayWorld::traced("the video ended without a picture"));
        const int before = world.now;
        for (int i = 0; i < 10; ++i) frame(17);
        EXPECT_EQ(world.now, before + 170);
        EXPECT_EQ(finished, 1);
    }
}

TEST_F(PxVideoTest, CutScenesOneAfterAnotherLeaveNoThreadsOrFilesOpen) {
    int threads = 0, descriptors = 0;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        int finished = 0;
        rt::Ref<PxVideo> video = start(videotest::kSmallBars, finished);
        rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
        ASSERT_TRUE(until([&] { return bitmap->initComplete && bitmap->libvlc->formats() > 0; }));
        // Ended as LibVLC's end report ends it, without waiting it out.
        video->onVLCComplete();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(bitmap->libvlc);
        video = nullptr;
        for (int i = 0; i < 3; ++i) frame(17);
        if (round == 0) {
            threads = videotest::threadCount();
            descriptors = videotest::descriptorCount();
        } else {
            // A player's threads wind down on their own time (slowly under
            // the sanitizers): a leak never comes back to the first round's
            // count.
            EXPECT_TRUE(until([&] { return videotest::threadCount() <= threads; })) << videotest::threadCount();
            EXPECT_TRUE(until([&] { return videotest::descriptorCount() <= descriptors; }))
                << videotest::descriptorCount();
        }
    }
}

// A cut-scene chain: the next video starts inside the last one's finish
// call, while the finished player is still being taken down.
TEST_F(PxVideoTest, AVideoStartedFromTheLastOnesFinishShowsItsFrames) {
    // Ended, failed to open, and no video at all.
    for (const std::string& file : {videotest::kSmallBars, std::string("testvideos/missing.mp4"), videotest::kRandom}) {
        SCOPED_TRACE(file);
        int firstDone = 0, secondDone = 0;
        rt::Ref<PxVideo> second;
        rt::Ref<PxVideo> first = rt::make<PxVideo>(file);
        rt::Ref<vlc::VlcBitmap> firstBitmap = PxVideo::vlcBitmap;
        first->finishCallback = [&] {
            ++firstDone;
            second = start(videotest::kBars, secondDone);
        };
        ASSERT_TRUE(until([&] { return firstDone > 0; })) << "the first video did not finish";
        ASSERT_TRUE(second);
        rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
        ASSERT_NE(bitmap, firstBitmap);
        EXPECT_TRUE(onStage(bitmap));
        ASSERT_TRUE(until([&] {
            const rt::Ref<platform::BitmapData>& pixels = bitmap->bitmapData();
            return pixels && pixels->width() == 320 && (pixels->getPixel32(10, 10) & 0xFFFFFF) != 0;
        })) << "no frame of the second video";
        EXPECT_TRUE(videotest::near(bitmap->bitmapData()->getPixel32(10, 10), videotest::barAt(10, 10, 320, 180), 48));
        EXPECT_EQ(firstDone, 1);
        EXPECT_EQ(secondDone, 0);
        bitmap->dispose();
        if (firstBitmap->libvlc) firstBitmap->dispose();
    }
}

TEST_F(PxVideoTest, FocusLossPausesThePlayingVideoAndItsReturnResumesIt) {
    int finished = 0;
    rt::Ref<PxVideo> video = start(videotest::kBars, finished);
    rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
    // Playing, with a picture shown.
    ASSERT_TRUE(until([&] {
        const rt::Ref<platform::BitmapData>& pixels = bitmap->bitmapData();
        return bitmap->libvlc->playerIsPlaying() && pixels && pixels->width() == 320 &&
               (pixels->getPixel32(10, 10) & 0xFFFFFF) != 0;
    }));
    PxVideo::onFocusLost();
    EXPECT_FALSE(bitmap->isPlaying);
    ASSERT_TRUE(until([&] { return !bitmap->libvlc->playerIsPlaying(); }));
    const uint64_t paused = bitmap->bitmapData()->version();
    for (int i = 0; i < 5; ++i) frame(17);
    EXPECT_EQ(bitmap->bitmapData()->version(), paused) << "nothing copied while paused";
    PxVideo::onFocus();
    EXPECT_TRUE(bitmap->isPlaying);
    ASSERT_TRUE(until([&] { return bitmap->libvlc->playerIsPlaying(); }));
    EXPECT_TRUE(until([&] { return bitmap->bitmapData()->version() > paused; })) << "copies again";
    EXPECT_EQ(finished, 0);
}

// The window as drawn with a video playing over a play screen, kept in
// test-artefacts/ for people to see.
class PxVideoPicture : public playtest::PlayPictureTest {
protected:
    void TearDown() override {
        if (PxVideo::vlcBitmap) PxVideo::vlcBitmap->dispose();
        PxVideo::vlcBitmap = nullptr;
        PlayPictureTest::TearDown();
    }
};

TEST_F(PxVideoPicture, AFrameOfTheVideoCoversThePlayScreen) {
    PlayState::SONG = playtest::PlayWorld::chart("Morning Lane", std::string("stage"));
    rt::Ref<PlayState> s = world.play();
    rt::Ref<PxVideo> video = rt::make<PxVideo>(videotest::kBars);
    rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
    ASSERT_TRUE(runUntil([this](int ms) { world.frame(ms); }, [&] {
        const rt::Ref<platform::BitmapData>& pixels = bitmap->bitmapData();
        return pixels && pixels->width() == 320 && (pixels->getPixel32(10, 10) & 0xFFFFFF) != 0;
    }));
    const std::vector<uint32_t> window = renderStage(*world.stage);
    fs::create_directories("test-artefacts");
    const std::vector<uint8_t> png = platform::png::encode(1280, 720, window.data());
    std::ofstream("test-artefacts/video-over-play.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The bars stretched over the whole window, reversed in its bottom
    // quarter.
    for (int y : {90, 360, 630})
        for (int bar = 0; bar < 8; ++bar) {
            const int x = (2 * bar + 1) * 1280 / 16;
            EXPECT_TRUE(videotest::near(window[size_t(y) * 1280 + size_t(x)], videotest::barAt(x, y, 1280, 720), 48))
                << hex(window[size_t(y) * 1280 + size_t(x)]) << " at " << x << "," << y;
        }
}

} // namespace
