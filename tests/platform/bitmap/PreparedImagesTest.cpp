// Images decoded ahead on the worker: what a loader takes is the file as it
// is when taken, and anything the worker could not give leaves the loader
// to read the file itself, as it does without preparing.
#include "platform/bitmap/PreparedImages.h"

#include "platform/assets/PngEncoder.h"
#include "runtime/TraceCapture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace prepared_images_test {

namespace images = platform::images;
namespace fs = std::filesystem;

class PreparedImagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tamblo_prepared_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        images::dropPrepared();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // A w x 1 picture of one colour (0xAARRGGBB) written as `name`.
    std::string write(const std::string& name, uint32_t colour, uint32_t w = 2) {
        const std::vector<uint32_t> px(w, colour);
        const std::vector<uint8_t> png = platform::png::encode(w, 1, px.data());
        return writeBytes(name, png);
    }
    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    fs::path dir_;
};

TEST_F(PreparedImagesTest, APreparedFileIsTakenOnceWithTheFilesPixelsByTheLoader) {
    const std::string red = write("red.png", 0xFFFF0000u);
    const std::string half = write("half.png", 0x8000FF00u, 3);
    images::prepare({red, half, red});
    EXPECT_EQ(images::preparedCount(), 2u) << "a file listed twice is decoded once";
    images::finishPrepared();

    rt::Ref<platform::BitmapData> taken = platform::BitmapData::fromFile(half);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->width(), 3);
    EXPECT_EQ(taken->getPixel32(2, 0), 0x8000FF00u);
    // The upload's premultiplied copy comes along, as a decode on the main
    // thread makes it.
    EXPECT_EQ(taken->takePremultiplied().size(), 3u * 4);
    EXPECT_FALSE(images::takePrepared(half)) << "taken once";

    rt::Ref<platform::BitmapData> direct = images::takePrepared(red);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(images::preparedCount(), 0u);
}

// Each case leaves the loader to read the file itself: it gets the file's
// current picture, or refuses it with its usual trace.
TEST_F(PreparedImagesTest, WhatThePreparingCannotGiveIsReadByTheLoaderAsBefore) {
    const std::string changed = write("changed.png", 0xFF0000FFu);
    const std::string junk = writeBytes("junk.png", {1, 2, 3, 4});
    const std::string gone = write("gone.png", 0xFFFFFFFFu);
    images::prepare({changed, junk, gone});
    images::finishPrepared();
    // Rewritten after the worker read it: a mod maker's edit wins.
    write("changed.png", 0xFF00FF00u, 5);
    fs::remove(gone);

    rt::Ref<platform::BitmapData> fresh = platform::BitmapData::fromFile(changed);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->width(), 5);
    EXPECT_EQ(fresh->getPixel32(0, 0), 0xFF00FF00u);

    for (const std::string& file : {junk, gone}) {
        SCOPED_TRACE(file);
        rt::testing::TraceCapture trace;
        EXPECT_FALSE(platform::BitmapData::fromFile(file));
        ASSERT_EQ(trace.lines().size(), 1u) << "refused once, by the loader";
        EXPECT_NE(trace.lines()[0].find(file), std::string::npos);
    }
}

TEST_F(PreparedImagesTest, DroppedOrNeverPreparedFilesAreNotServed) {
    const std::string a = write("a.png", 0xFF102030u);
    EXPECT_FALSE(images::takePrepared(a)) << "never prepared";
    images::prepare({a});
    images::dropPrepared();
    EXPECT_EQ(images::preparedCount(), 0u);
    EXPECT_FALSE(images::takePrepared(a));
    // Taken before the worker reached it (or while it runs): the caller
    // gets a picture either way, never a stale or empty one.
    images::prepare({write("b.png", 0xFF405060u), a});
    rt::Ref<platform::BitmapData> loaded = platform::BitmapData::fromFile(a);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->getPixel32(1, 0), 0xFF102030u);
}

// The frame loop makes the bitmaps of finished decodes ahead (for their
// textures); the loader then takes that very bitmap, and dropping the rest
// frees them.
TEST_F(PreparedImagesTest, FinishedDecodesAreMadeIntoBitmapsOnceAndTakenAsMade) {
    const std::string a = write("a.png", 0xFF102030u);
    const std::string b = write("b.png", 0x80405060u);
    images::prepare({a, b});
    images::finishPrepared();
    std::vector<rt::Ref<platform::BitmapData>> made = images::adoptFinished();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(images::adoptFinished().empty()) << "each is handed out once";

    rt::Ref<platform::BitmapData> taken = platform::BitmapData::fromFile(a);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken == made[0] || taken == made[1]);
    EXPECT_EQ(taken->getPixel32(1, 0), 0xFF102030u);

    rt::Weak<platform::BitmapData> other(taken == made[0] ? made[1] : made[0]);
    made.clear();
    images::dropPrepared();
    EXPECT_FALSE(other.get()) << "what was not taken goes with the drop";
}

// A large solid bitmap filled ahead is the one its maker would make, and is
// served only for its own size and colour.
TEST_F(PreparedImagesTest, ASolidFilledAheadIsServedOnceForItsSizeAndColour) {
    images::prepareSolid(5, 3, 0x80FF0000u);
    images::prepareSolid(0, 3, 0xFF000000u);
    images::prepareSolid(platform::BitmapData::maxSide() + 1, 1, 0xFF000000u);
    EXPECT_EQ(images::preparedCount(), 1u) << "sizes no bitmap can have are left to the maker";
    images::finishPrepared();
    EXPECT_TRUE(images::adoptFinished().empty()) << "its texture waits for a draw";

    EXPECT_FALSE(images::takeSolid(5, 3, 0xFF0000FFu));
    EXPECT_FALSE(images::takeSolid(3, 5, 0x80FF0000u));
    rt::Ref<platform::BitmapData> solid = images::takeSolid(5, 3, 0x80FF0000u);
    ASSERT_TRUE(solid);
    const platform::BitmapData made(5, 3, true, 0x80FF0000u);
    EXPECT_EQ(solid->getPixels(solid->rect()), made.getPixels(made.rect()));
    EXPECT_TRUE(solid->transparent());
    EXPECT_FALSE(images::takeSolid(5, 3, 0x80FF0000u)) << "taken once";
}

} // namespace prepared_images_test
