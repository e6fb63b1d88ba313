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

} // namespace prepared_images_test
