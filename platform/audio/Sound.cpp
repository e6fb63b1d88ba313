/*
 * Builds sounds from Ogg Vorbis or raw PCM and manages the OpenAL buffer of those held as PCM. Ogg
 * input goes through decodeOgg, which fills a plain Decoded and touches no sound, and then through
 * adopt, which installs the result in one. That split lets the decoding run on a worker thread.
 * The buffer is made on demand by alBuffer and is tied to the device generation it was made under.
 */
#include "platform/audio/Sound.h"

#include "platform/audio/AudioState.h"
#include "platform/audio/OggReader.h"
#include "platform/audio/PreparedSounds.h"
#include "platform/audio/SoundChannel.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Ten seconds: sound effects and jingles decode whole and start at once;
// songs and menu music stream.
double Sound::streamAboveMs = 10000;

namespace {

// Gives samples() something that outlives the call to refer to when there is no PCM.
const std::vector<int16_t>& noSamples() {
    static const std::vector<int16_t> none;
    return none;
}

// A file read by its path, named by it in traces.
audio::detail::OggSource fileSource(const std::string& path) {
    // The bytes stay null, which is what makes the reader open the path.
    audio::detail::OggSource source;
    source.path = path;
    source.name = path;
    return source;
}

} // namespace

Sound::Sound() = default;

// The audio state lists uploaded sounds by raw pointer, so this one must leave the list before it
// goes.
Sound::~Sound() { dropBuffer(); }

rt::Ref<Sound> Sound::fromOgg(const uint8_t* data, size_t size, std::string* error, const std::string& name) {
    if (!data || size == 0) {
        if (error) *error = "no data";
        return nullptr;
    }
    auto s = rt::make<Sound>();
    audio::detail::OggSource source;
    // Copied, so the caller may free its data at once; a streamed sound goes on sharing this copy.
    source.bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    source.name = name.empty() ? "(bytes in memory)" : name;
    if (!s->openOgg(source, error)) return nullptr;
    return s;
}

rt::Ref<Sound> Sound::fromFile(const std::string& path, std::string* error) {
    // Read ahead while the screen before faded out.
    if (rt::Ref<Sound> prepared = sounds::takePrepared(path)) return prepared;
    Decoded decoded;
    if (!decodeFile(path, streamAboveMs, decoded, error)) return nullptr;
    return fromDecoded(std::move(decoded), path);
}

rt::Ref<Sound> Sound::fromPcm(std::vector<int16_t> samples, int channels, int sampleRate) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % size_t(channels) != 0 ||
        samples.size() > kMaxSamples)
        return nullptr;
    auto s = rt::make<Sound>();
    // Counted before the samples are moved away on the next line.
    s->frames_ = samples.size() / size_t(channels);
    s->pcm_ = std::make_shared<const std::vector<int16_t>>(std::move(samples));
    s->channels_ = channels;
    s->sampleRate_ = sampleRate;
    return s;
}

bool Sound::loadCompressedDataFromByteArray(const uint8_t* data, size_t size, std::string* error) {
    if (!data || size == 0) {
        if (error) *error = "no data";
        return false;
    }
    audio::detail::OggSource source;
    source.bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    source.name = "(bytes in memory)";
    return openOgg(source, error);
}

void Sound::clear() {
    dropBuffer();
    pcm_.reset();
    stream_.reset();
    frames_ = 0;
    channels_ = 0;
    sampleRate_ = 0;
    title_.clear();
    artist_.clear();
}

// The sound is changed only after decoding succeeds, so a failure leaves its previous contents in
// place.
bool Sound::openOgg(const audio::detail::OggSource& source, std::string* error) {
    Decoded decoded;
    if (!decodeOgg(source, streamAboveMs, decoded, error)) return false;
    adopt(std::move(decoded), source);
    return true;
}

bool Sound::decodeOgg(const audio::detail::OggSource& source, double streamAbove, Decoded& out,
                      std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    audio::detail::OggReader reader;
    if (!reader.open(source, error)) return false;
    const int channels = reader.channels();
    const uint64_t declared = reader.declaredFrames();
    // Checked before reserving, so a huge declared length is refused without allocating for it.
    if (declared * uint64_t(channels) > kMaxSamples) return fail("sound too long");
    // At 44100 Hz with a 10000 ms limit, 441000 frames give exactly 10000 and are decoded whole;
    // 441001 stream. An undeclared length (0) is decoded whole too, and the cap is then enforced
    // inside the loop.
    if (declared > 0 && double(declared) * 1000.0 / reader.rate() > streamAbove) {
        out.streamed = true;
        out.frames = size_t(declared);
    } else {
        std::vector<int16_t> pcm;
        pcm.reserve(size_t(declared) * size_t(channels));
        constexpr size_t kChunk = 4096;
        for (;;) {
            const size_t at = pcm.size();
            if (at > kMaxSamples) return fail("sound too long");
            // Grows by a full chunk, then trims to what arrived: 10000 frames come as 4096, 4096
            // and 1808, and the short read ends the loop. A length that is an exact multiple of
            // 4096 takes one more read, which returns 0.
            pcm.resize(at + kChunk * size_t(channels));
            const size_t got = reader.read(pcm.data() + at, kChunk);
            pcm.resize(at + got * size_t(channels));
            if (got < kChunk) break;
        }
        if (reader.failed()) return fail("corrupt audio data");
        if (pcm.size() > kMaxSamples) return fail("sound too long");
        // Carried in the result instead of traced here, because this may be running on a worker;
        // adopt traces it.
        out.note = reader.takeHoleNote();
        out.frames = pcm.size() / size_t(channels);
        out.pcm = std::move(pcm);
    }
    out.channels = channels;
    out.sampleRate = reader.rate();
    out.title = reader.comment("TITLE");
    out.artist = reader.comment("ARTIST");
    return true;
}

void Sound::adopt(Decoded&& decoded, const audio::detail::OggSource& source) {
    if (!decoded.note.empty()) PX_TRACE(decoded.note);
    // Drops the old OpenAL buffer along with the old samples; otherwise alBuffer would go on
    // returning the previous sound's audio.
    clear();
    if (decoded.streamed) stream_ = std::make_shared<const audio::detail::OggSource>(source);
    else pcm_ = std::make_shared<const std::vector<int16_t>>(std::move(decoded.pcm));
    frames_ = decoded.frames;
    channels_ = decoded.channels;
    sampleRate_ = decoded.sampleRate;
    title_ = std::move(decoded.title);
    artist_ = std::move(decoded.artist);
    name_ = source.name;
}

bool Sound::decodeFile(const std::string& path, double streamAbove, Decoded& out, std::string* error) {
    return decodeOgg(fileSource(path), streamAbove, out, error);
}

rt::Ref<Sound> Sound::fromDecoded(Decoded&& decoded, const std::string& path) {
    auto s = rt::make<Sound>();
    s->adopt(std::move(decoded), fileSource(path));
    return s;
}

void Sound::load(const std::string& url, std::function<void()> onTags, std::function<void()> onComplete) {
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    if (path.find("://") != std::string::npos) {
        PX_TRACE("Cannot stream \"" + url + "\": only local files are read");
        return;
    }
    audio::detail::OggSource source;
    source.path = path;
    source.name = url;
    std::string why;
    if (!openOgg(source, &why)) {
        PX_TRACE("Could not load sound \"" + url + "\": " + why);
        return;
    }
    // Captured by the posted completion, so the sound stays alive until that callback has run.
    rt::Ref<Sound> self(this);
    if (onTags) audio::post(std::move(onTags));
    if (onComplete) audio::post([self, done = std::move(onComplete)] { done(); });
}

const std::vector<int16_t>& Sound::samples() const { return pcm_ ? *pcm_ : noSamples(); }

double Sound::length() const {
    if (!sampleRate_) return 0;
    // 1000 frames at 44100 Hz last 22.67 ms and report 22.
    return std::floor(static_cast<double>(frames_) * 1000.0 / sampleRate_);
}

unsigned Sound::alBuffer() {
    audio::detail::State& s = audio::detail::state();
    if (s.output == audio::Output::Closed || !pcm_ || pcm_->empty()) return 0;
    // A buffer name means something only on the device it was made for, so one from an earlier
    // generation is ignored and the PCM uploaded again.
    if (buffer_ && bufferGeneration_ == s.generation) return buffer_;
    ALuint b = 0;
    // Clears any error left by earlier calls, so the checks below see only their own.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm_->data(),
                 ALsizei(pcm_->size() * sizeof(int16_t)), sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffer_ = b;
    bufferGeneration_ = s.generation;
    // Lets the audio state find every sound holding a buffer; dropBuffer takes the entry out
    // again.
    s.uploaded.push_back(this);
    return buffer_;
}

void Sound::dropBuffer() {
    if (!buffer_) return;
    audio::detail::State& s = audio::detail::state();
    // With the device closed or replaced, the name is only forgotten: deleting it could hit a
    // different buffer that has the same number on the new device.
    if (bufferGeneration_ == s.generation && s.output != audio::Output::Closed) {
        ALuint b = buffer_;
        alDeleteBuffers(1, &b);
        auto it = std::find(s.uploaded.begin(), s.uploaded.end(), this);
        if (it != s.uploaded.end()) s.uploaded.erase(it);
    }
    buffer_ = 0;
}

} // namespace platform
