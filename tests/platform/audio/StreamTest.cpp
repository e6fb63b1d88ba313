#include "LoopbackAudio.h"
#include "OggFiles.h"

#include "platform/app/Clock.h"
#include "platform/audio/SoundChannel.h"
#include "platform/system/Memory.h"
#include "runtime/Trace.h"

#include <chrono>
#include <string>
#include <thread>

namespace streamtest {

using namespace oggfiles;
using platform::Sound;
using platform::SoundChannel;
using platform::SoundLoop;

namespace {

std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

// Collects trace lines while it lives.
class TraceCapture {
public:
    TraceCapture() {
        traced().clear();
        rt::setTraceSink([](std::string_view line) { traced().emplace_back(line); });
    }
    ~TraceCapture() { rt::setTraceSink(nullptr); }
};

// A stereo tune with something different in each channel, so any frame out
// of place shows.
std::vector<int16_t> tune(double ms) {
    const size_t frames = size_t(ms * kRate / 1000.0);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        const double t = double(f) / kRate;
        pcm[f * 2] = int16_t(std::lround(9000 * std::sin(2 * M_PI * (220 + 40 * t) * t)));
        pcm[f * 2 + 1] = int16_t(std::lround(6000 * std::sin(2 * M_PI * 330 * t) + 3000 * std::sin(2 * M_PI * 1250 * t)));
    }
    return pcm;
}

// The loudest of each channel over frames [from, to) of stereo output.
double loudest(const std::vector<float>& out, size_t from, size_t to) {
    double m = 0;
    for (size_t f = from; f < to && f * 2 + 1 < out.size(); ++f)
        m = std::max({m, double(std::fabs(out[f * 2])), double(std::fabs(out[f * 2 + 1]))});
    return m;
}

// The longest run of frames where both channels are (nearly) silent.
size_t longestSilence(const std::vector<float>& out, size_t from) {
    size_t run = 0, longest = 0;
    for (size_t f = from; f * 2 + 1 < out.size(); ++f) {
        const bool quiet = std::fabs(out[f * 2]) < 1e-3f && std::fabs(out[f * 2 + 1]) < 1e-3f;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

using Streaming = audiotest::LoopbackTest;

} // namespace

TEST_F(Streaming, AStreamedSoundPlaysWhatTheWholeDecodeDoesFromAnyStart) {
    const auto bytes = encode(tune(3000), 2);
    rt::Ref<Sound> whole, streamed;
    {
        StreamAbove never(1e9);
        whole = Sound::fromOgg(bytes.data(), bytes.size());
    }
    {
        StreamAbove halfASecond(500);
        streamed = Sound::fromOgg(bytes.data(), bytes.size());
    }
    ASSERT_TRUE(whole && streamed);
    EXPECT_FALSE(whole->streamed());
    EXPECT_TRUE(streamed->streamed());
    EXPECT_TRUE(streamed->samples().empty());
    EXPECT_EQ(streamed->length(), whole->length());
    EXPECT_EQ(streamed->frames(), whole->frames());
    EXPECT_EQ(streamed->title(), "Long Song");
    EXPECT_EQ(streamed->artist(), "Tamblo");

    for (double start : {0.0, 1234.5}) {
        SCOPED_TRACE(start);
        std::vector<float> heard[2];
        double at[2] = {0, 0};
        int done[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            platform::audio::openLoopback(kRate);
            auto ch = (i ? streamed : whole)->play(start, nullptr);
            ASSERT_TRUE(ch);
            EXPECT_EQ(ch->position(), start);  // exact at the start
            ch->onComplete = [&done, i] { ++done[i]; };
            heard[i] = render(1000);
            at[i] = ch->position();
            auto rest = render(2500);
            heard[i].insert(heard[i].end(), rest.begin(), rest.end());
            platform::audio::pump();
            platform::audio::pump();
        }
        ASSERT_EQ(heard[0].size(), heard[1].size());
        // A source started inside its buffer is faded in over the mixer's
        // first update; the queued one starts at its queue's beginning.
        const size_t from = start > 0 ? size_t(kRate / 40) * 2 : 0;
        float worst = 0;
        for (size_t k = from; k < heard[0].size(); ++k) worst = std::max(worst, std::fabs(heard[0][k] - heard[1][k]));
        EXPECT_LT(worst, 1e-6f);
        EXPECT_GT(loudest(heard[1], 0, size_t(kRate)), 0.1);
        EXPECT_NEAR(at[1], start + 1000, 0.05);
        EXPECT_EQ(at[1], at[0]);
        EXPECT_EQ(done[0], 1);
        EXPECT_EQ(done[1], 1);
    }
}

TEST_F(Streaming, PeaksOfAStreamComeFromTheFramesUnderTheCursor) {
    StreamAbove halfASecond(500);
    // Left loud, right soft, then both silent from 1.5 s.
    auto pcm = audiotest::tone(3000, 440, 0.5, 2, 0.25);
    std::fill(pcm.begin() + kRate * 3, pcm.end(), int16_t(0));
    const auto bytes = encode(pcm, 2);
    auto s = Sound::fromOgg(bytes.data(), bytes.size());
    ASSERT_TRUE(s && s->streamed());
    auto ch = s->play(500, nullptr);
    render(100);
    ch->position();
    EXPECT_NEAR(ch->leftPeak(), 0.5, 0.03);
    EXPECT_NEAR(ch->rightPeak(), 0.25, 0.03);
    render(1000);
    ch->position();
    EXPECT_LT(ch->leftPeak(), 0.01);
}

// Loops wrap inside the queued data: the output never falls silent at the
// wrap, and every pass lasts exactly the loop's length.
TEST_F(Streaming, LoopsWrapWithoutAGapAndEveryPassLastsTheLoop) {
    // A quiet tone with a loud mark right at the loop point (500 ms).
    auto pcm = audiotest::tone(1500, 440, 0.2);
    const auto mark = bursts(1500, {500});
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::clamp(int(pcm[i]) + int(mark[i]), -32767, 32767));
    const auto bytes = encode(pcm, 1);
    struct Case {
        const char* name;
        rt::Ref<Sound> sound;
    };
    StreamAbove halfASecond(500);
    const Case cases[] = {{"decoded", Sound::fromPcm(pcm, 1, kRate)}, {"streamed", Sound::fromOgg(bytes.data(), bytes.size())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.sound);
        platform::audio::openLoopback(kRate);
        const SoundLoop loop{500, 1500};
        auto ch = c.sound->play(0, nullptr, &loop);
        ASSERT_TRUE(ch);
        EXPECT_TRUE(ch->looping());
        int wraps = 0, ends = 0;
        ch->onLoop = [&] { ++wraps; };
        ch->onComplete = [&] { ++ends; };
        std::vector<float> out;
        double lowest = 1e9, highest = 0;
        for (int i = 0; i < 276; ++i) {  // 4.6 s in frames of 1/60 s
            auto part = render(1000.0 / 60);
            out.insert(out.end(), part.begin(), part.end());
            platform::audio::pump();
            const double at = ch->position();
            lowest = std::min(lowest, at);
            highest = std::max(highest, at);
        }
        EXPECT_EQ(wraps, 4);
        EXPECT_EQ(ends, 0);
        EXPECT_TRUE(ch->playing());
        EXPECT_LT(highest, 1500);
        EXPECT_GE(lowest, 0);
        EXPECT_LT(longestSilence(out, kRate / 100), size_t(kRate / 1000));
        const auto marks = onsets(out, 0.5 * loudest(out, 0, out.size() / 2), 2);
        ASSERT_EQ(marks.size(), 5u);
        EXPECT_NEAR(double(marks[0]), kRate / 2.0, kRate / 1000.0);
        for (size_t k = 1; k < marks.size(); ++k)
            EXPECT_NEAR(double(marks[k] - marks[k - 1]), double(kRate), kRate / 1000.0) << "pass " << k;
        // Dropping the loop lets the pass under way play out to the end.
        ch->setLoop(nullptr);
        EXPECT_FALSE(ch->looping());
        render(1600);
        platform::audio::pump();
        platform::audio::pump();
        EXPECT_EQ(ends, 1);
    }
}

TEST_F(Streaming, LoopRegionsTooShortOrEmptyAreNotLoopedByTheChannel) {
    auto s = audiotest::toneSound(1000);
    for (SoundLoop loop : {SoundLoop{500, 505}, SoundLoop{800, 200}, SoundLoop{2000, 3000}}) {
        auto ch = s->play(0, nullptr, &loop);
        ASSERT_TRUE(ch);
        EXPECT_FALSE(ch->looping()) << loop.startMs << ".." << loop.endMs;
        ch->stop();
    }
}

// A file cut short or damaged in the middle keeps every instant where the
// file puts it: lost pages become silence of their length.
TEST_F(Streaming, DamagedOrCutFilesKeepTheirTiming) {
    std::vector<double> marks;
    for (int k = 1; k <= 11; ++k) marks.push_back(k * 1000.0);
    // A soft hum under the bursts gives every page some data.
    auto pcm = bursts(12000, marks);
    const auto hum = audiotest::tone(12000, 200, 0.05);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(pcm[i] + hum[i]);
    const auto good = encode(pcm, 1);
    auto damaged = good;
    // Garbles a stretch past the middle: the pages there fail their checksums.
    const size_t from = damaged.size() * 11 / 20;
    for (size_t i = from; i < from + 1500; ++i) damaged[i] = uint8_t(i * 7);
    const std::vector<uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));

    struct Case {
        const char* name;
        const std::vector<uint8_t>* bytes;
        double streamAbove;
    };
    const Case cases[] = {{"damaged", &damaged, 1e9}, {"damaged", &damaged, 500}, {"cut", &cut, 1e9}, {"cut", &cut, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.streamAbove < 1e9 ? ", streamed" : ", decoded"));
        TraceCapture capture;
        StreamAbove threshold(c.streamAbove);
        auto s = Sound::fromOgg(c.bytes->data(), c.bytes->size(), nullptr, std::string(c.name) + ".ogg");
        ASSERT_TRUE(s);
        platform::audio::openLoopback(kRate);
        auto ch = s->play(0, nullptr);
        ASSERT_TRUE(ch);
        const auto out = render(s->length() + 100);
        platform::audio::pump();
        const auto found = onsets(out, 0.3, 2);
        ASSERT_GE(found.size(), c.bytes == &cut ? 4u : 8u);
        for (size_t at : found) {
            const double ms = double(at) * 1000.0 / kRate;
            EXPECT_NEAR(ms, std::round(ms / 1000) * 1000, 3.0);
        }
        if (c.bytes == &damaged) {
            EXPECT_NEAR(s->length(), 12000, 1);
            ASSERT_EQ(traced().size(), 1u);
            EXPECT_NE(traced()[0].find("damaged.ogg"), std::string::npos) << traced()[0];
        } else {
            EXPECT_LT(s->length(), 8000);
        }
    }
}

// Near silence packs a page with its most packets, nearly six seconds of
// audio: a hole just before such a page is learnt only at that page's end,
// and its length is kept however long that takes, so the bursts after it
// play on time and the sound keeps its length.
TEST_F(Streaming, AHoleBeforeANearSilentPageKeepsItsLength) {
    const std::vector<double> marks = {500, 1500, 7000, 20000, 21000};
    const auto good = encode(bursts(22000, marks), 1);
    // Pages as (offset, size, granule position).
    struct Page {
        size_t at, size;
        int64_t granule;
    };
    std::vector<Page> pages;
    for (size_t at = 0; at + 27 <= good.size();) {
        const uint8_t* page = good.data() + at;
        size_t body = 0;
        for (size_t i = 0; i < page[26]; ++i) body += page[27 + i];
        int64_t granule = 0;
        for (int i = 7; i >= 0; --i) granule = granule << 8 | page[6 + i];
        pages.push_back({at, 27 + page[26] + body, granule});
        at += pages.back().size;
    }
    // The first page holding more than five seconds, after the first page
    // of audio (pages 0 and 1 hold the headers), and the page before it to
    // damage.
    size_t sparse = 0;
    for (size_t i = 4; i < pages.size() && !sparse; ++i)
        if (pages[i - 1].granule > 0 && pages[i].granule - pages[i - 1].granule > 5 * kRate) sparse = i;
    ASSERT_GE(sparse, 4u) << "the encoder gave no page over five seconds long";
    auto damaged = good;
    const Page& lost = pages[sparse - 1];
    // Its body garbled, so it fails its checksum.
    for (size_t i = lost.at + 27 + good[lost.at + 26]; i < lost.at + lost.size; ++i) damaged[i] = uint8_t(i * 7);

    for (double streamAbove : {1e9, 500.0}) {
        SCOPED_TRACE(streamAbove < 1e9 ? "streamed" : "decoded");
        TraceCapture capture;
        StreamAbove threshold(streamAbove);
        auto s = Sound::fromOgg(damaged.data(), damaged.size(), nullptr, "sparse.ogg");
        ASSERT_TRUE(s);
        EXPECT_NEAR(s->length(), 22000, 1);
        platform::audio::openLoopback(kRate);
        auto ch = s->play(0, nullptr);
        ASSERT_TRUE(ch);
        const auto out = render(s->length() + 100);
        platform::audio::pump();
        std::vector<double> heard;
        for (size_t at : onsets(out, 0.3, 2)) heard.push_back(std::round(double(at) * 1000.0 / kRate));
        ASSERT_GE(heard.size(), 2u);
        // Whatever the hole took, the last two bursts are where they were.
        const std::vector<double> last(heard.end() - 2, heard.end());
        EXPECT_NEAR(last[0], 20000, 3.0);
        EXPECT_NEAR(last[1], 21000, 3.0);
        EXPECT_NEAR(heard[0], 500, 3.0);
        ASSERT_EQ(traced().size(), 1u);
        EXPECT_NE(traced()[0].find("sparse.ogg"), std::string::npos) << traced()[0];
    }
}

// A five-minute stereo song loads from its headers, plays at once and holds
// a small part of its 53 MB of PCM.
TEST_F(Streaming, AFiveMinuteSongStartsAtOnceAndHoldsLittleMemory) {
    TempDir dir;
    const auto link = encode(tune(30000), 2, 0.0f);
    const std::string path = dir.write("song.ogg", chain(link, 10));
    const int64_t before = platform::totalMemory();
    auto song = Sound::fromFile(path);
    ASSERT_TRUE(song);
    EXPECT_TRUE(song->streamed());
    EXPECT_EQ(song->length(), 300000);
    EXPECT_EQ(song->channels(), 2);
    auto ch = song->play(0, nullptr);
    ASSERT_TRUE(ch);
    const auto first = render(20);
    EXPECT_GT(loudest(first, 0, first.size() / 2), 0.05);
    EXPECT_NEAR(ch->position(), 20, 0.05);
    render(2000);
    // Across a link of the chain and after a seek the song goes on.
    auto later = song->play(29900, nullptr);
    render(300);
    EXPECT_NEAR(later->position(), 30200, 0.05);
    // The allocator's count is not kept under the sanitizers.
    if (before > 0) {
        EXPECT_LT(platform::totalMemory() - before, int64_t(16) << 20);
    }
}

// On a real output a worker thread fills the queue, and the end still
// arrives through the pump.
TEST(StreamingOnADevice, TheWorkerFillsTheQueueAndTheEndArrivesOnTheMainThread) {
    platform::audio::close();
    if (!platform::audio::open() || platform::audio::output() != platform::audio::Output::Device)
        GTEST_SKIP() << "no OpenAL output device (the tests use OpenAL Soft's null device)";
    StreamAbove halfASecond(500);
    const auto bytes = encode(tune(1200), 2);
    auto s = Sound::fromOgg(bytes.data(), bytes.size());
    ASSERT_TRUE(s && s->streamed());
    auto ch = s->play(0, nullptr);
    ASSERT_TRUE(ch);
    int done = 0;
    const auto mainThread = std::this_thread::get_id();
    bool onMain = true;
    ch->onComplete = [&] {
        ++done;
        onMain = std::this_thread::get_id() == mainThread;
    };
    double last = 0;
    bool backwards = false;
    const auto give = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < give) {
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        platform::audio::pump();
        const double at = ch->position();
        backwards = backwards || at < last;
        last = at;
    }
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(backwards);
    EXPECT_EQ(ch->position(), 1200);
    platform::audio::close();
}

} // namespace streamtest
