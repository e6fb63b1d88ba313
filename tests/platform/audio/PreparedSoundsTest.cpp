// Sounds read ahead on the worker: what Sound::fromFile takes is the file as
// it is when taken, read as fromFile reads it, and anything the worker could
// not give leaves fromFile to read the file itself.
#include "platform/audio/PreparedSounds.h"

#include "OggFiles.h"
#include "runtime/TraceCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace prepared_sounds_test {

namespace sounds = platform::sounds;
using platform::Sound;

class PreparedSoundsTest : public ::testing::Test {
protected:
    void TearDown() override { sounds::dropPrepared(); }
    // A mono sound of `ms` with a burst at its start.
    std::string write(const std::string& name, double ms) {
        return dir_.write(name, oggfiles::encode(oggfiles::bursts(ms, {10}), 1));
    }
    oggfiles::TempDir dir_;
};

TEST_F(PreparedSoundsTest, APreparedFileIsTakenOnceAsFromFileWouldReadIt) {
    const std::string beep = write("beep.ogg", 300);
    const std::string song = write("song.ogg", 1200);
    rt::Ref<Sound> direct = Sound::fromFile(beep);
    ASSERT_TRUE(direct);

    oggfiles::StreamAbove streamAbove(1000);
    sounds::prepare({beep, song, beep});
    EXPECT_EQ(sounds::preparedCount(), 2u) << "a file listed twice is read once";
    sounds::finishPrepared();

    rt::Ref<Sound> taken = Sound::fromFile(beep);
    ASSERT_TRUE(taken);
    EXPECT_NE(taken, direct);
    EXPECT_FALSE(taken->streamed());
    EXPECT_EQ(taken->samples(), direct->samples());
    EXPECT_EQ(taken->channels(), 1);
    EXPECT_EQ(taken->sampleRate(), oggfiles::kRate);
    EXPECT_EQ(taken->length(), direct->length());
    EXPECT_EQ(taken->title(), "Long Song");
    EXPECT_EQ(taken->name(), beep);
    EXPECT_FALSE(sounds::takePrepared(beep)) << "taken once";

    // Past the streaming length only the headers were read: it streams from
    // the file as fromFile's own would.
    rt::Ref<Sound> streamed = Sound::fromFile(song);
    ASSERT_TRUE(streamed);
    EXPECT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples().empty());
    EXPECT_NEAR(streamed->length(), 1200, 1);
    EXPECT_EQ(streamed->artist(), "Tamblo");
    EXPECT_EQ(sounds::preparedCount(), 0u);
}

// Each case leaves fromFile to read the file itself: it gets the file's
// current sound, or refuses it with its usual reason.
TEST_F(PreparedSoundsTest, WhatThePreparingCannotGiveIsReadByFromFileAsBefore) {
    const std::string changed = write("changed.ogg", 200);
    const std::string junk = dir_.write("junk.ogg", {1, 2, 3, 4});
    const std::string gone = write("gone.ogg", 200);
    sounds::prepare({changed, junk, gone});
    sounds::finishPrepared();
    // Rewritten after the worker read it: a mod maker's edit wins.
    write("changed.ogg", 500);
    std::filesystem::remove(gone);

    rt::Ref<Sound> fresh = Sound::fromFile(changed);
    ASSERT_TRUE(fresh);
    EXPECT_NEAR(fresh->length(), 500, 1);

    for (const std::string& file : {junk, gone}) {
        SCOPED_TRACE(file);
        std::string why;
        EXPECT_FALSE(Sound::fromFile(file, &why));
        EXPECT_FALSE(why.empty()) << "refused with a reason, by fromFile";
    }
}

TEST_F(PreparedSoundsTest, DroppedOrNotYetReadFilesAreReadByFromFile) {
    const std::string a = write("a.ogg", 200);
    EXPECT_FALSE(sounds::takePrepared(a)) << "never prepared";
    sounds::prepare({a});
    sounds::dropPrepared();
    EXPECT_EQ(sounds::preparedCount(), 0u);
    EXPECT_FALSE(sounds::takePrepared(a));
    // Taken before the worker reached it (or while it runs): the caller
    // gets the sound either way, never an empty one.
    sounds::prepare({write("b.ogg", 2000), a});
    rt::Ref<Sound> loaded = Sound::fromFile(a);
    ASSERT_TRUE(loaded);
    EXPECT_NEAR(loaded->length(), 200, 1);
    EXPECT_FALSE(loaded->samples().empty());
}

} // namespace prepared_sounds_test
