#include "platform/audio/Sound.h"

#include "platform/assets/Files.h"
#include "platform/audio/AudioState.h"
#include "platform/audio/SoundChannel.h"
#include "runtime/Trace.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t readMem(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemoryReader*>(src);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->size - m->pos) / size);
    std::memcpy(out, m->data + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int seekMem(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryReader*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : ogg_int64_t(m->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(m->size)) return -1;
    m->pos = size_t(to);
    return 0;
}

long tellMem(void* src) { return long(static_cast<MemoryReader*>(src)->pos); }

// "TITLE=..." -> "..." for the first comment with that key, any case.
std::string comment(vorbis_comment* vc, const char* key) {
    if (!vc) return {};
    const size_t klen = std::strlen(key);
    for (int i = 0; i < vc->comments; ++i) {
        const char* c = vc->user_comments[i];
        const size_t len = size_t(vc->comment_lengths[i]);
        if (len <= klen || c[klen] != '=') continue;
        bool same = true;
        for (size_t k = 0; k < klen && same; ++k) same = std::toupper(static_cast<unsigned char>(c[k])) == key[k];
        if (same) return std::string(c + klen + 1, len - klen - 1);
    }
    return {};
}

} // namespace

Sound::Sound() = default;

Sound::~Sound() { dropBuffer(); }

rt::Ref<Sound> Sound::fromOgg(const uint8_t* data, size_t size, std::string* error) {
    auto s = rt::make<Sound>();
    if (!s->decodeOgg(data, size, error)) return nullptr;
    return s;
}

rt::Ref<Sound> Sound::fromPcm(std::vector<int16_t> samples, int channels, int sampleRate) {
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % size_t(channels) != 0 ||
        samples.size() > kMaxSamples)
        return nullptr;
    auto s = rt::make<Sound>();
    s->samples_ = std::move(samples);
    s->channels_ = channels;
    s->sampleRate_ = sampleRate;
    return s;
}

bool Sound::decodeOgg(const uint8_t* data, size_t size, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!data || size == 0) return fail("no data");
    MemoryReader reader{data, size, 0};
    OggVorbis_File vf;
    ov_callbacks cb{readMem, seekMem, nullptr, tellMem};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, cb) != 0) return fail("not an Ogg Vorbis stream");
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&vf};
    vorbis_info* info = ov_info(&vf, -1);
    if (!info) return fail("no stream information");
    if (info->channels != 1 && info->channels != 2)
        return fail("unsupported channel count " + std::to_string(info->channels));
    if (info->rate <= 0 || info->rate > 384000) return fail("unsupported sample rate " + std::to_string(info->rate));
    // Chained streams may change the format part-way; only the first
    // format is kept.
    const int channels = info->channels;
    const long rate = info->rate;
    std::vector<int16_t> pcm;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0 && size_t(total) * size_t(channels) <= kMaxSamples) pcm.reserve(size_t(total) * size_t(channels));
    char buf[8192];
    int section = 0;
    for (;;) {
        long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;
        if (n < 0) return fail("corrupt audio data");
        vorbis_info* now = ov_info(&vf, section);
        if (now && (now->channels != channels || now->rate != rate)) break;
        const size_t count = size_t(n) / 2;
        if (pcm.size() + count > kMaxSamples) return fail("sound too long");
        const size_t at = pcm.size();
        pcm.resize(at + count);
        std::memcpy(pcm.data() + at, buf, count * 2);
    }
    pcm.resize(pcm.size() - pcm.size() % size_t(channels));
    title_ = comment(ov_comment(&vf, -1), "TITLE");
    artist_ = comment(ov_comment(&vf, -1), "ARTIST");
    dropBuffer();
    samples_ = std::move(pcm);
    channels_ = channels;
    sampleRate_ = int(rate);
    return true;
}

void Sound::load(const std::string& url, std::function<void()> onTags, std::function<void()> onComplete) {
    std::string path = url;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    if (path.find("://") != std::string::npos) {
        PX_TRACE("Cannot stream \"" + url + "\": only local files are read");
        return;
    }
    std::optional<std::vector<uint8_t>> bytes = files::readBytes(path);
    std::string why = "cannot read the file";
    if (!bytes || !decodeOgg(bytes->data(), bytes->size(), &why)) {
        PX_TRACE("Could not load sound \"" + url + "\": " + why);
        return;
    }
    rt::Ref<Sound> self(this);
    if (onTags) audio::post(std::move(onTags));
    if (onComplete) audio::post([self, done = std::move(onComplete)] { done(); });
}

double Sound::length() const {
    if (!sampleRate_) return 0;
    return std::floor(static_cast<double>(frames()) * 1000.0 / sampleRate_);
}

unsigned Sound::alBuffer() {
    audio::detail::State& s = audio::detail::state();
    if (s.output == audio::Output::Closed || samples_.empty()) return 0;
    if (buffer_ && bufferGeneration_ == s.generation) return buffer_;
    ALuint b = 0;
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(b, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
                 ALsizei(samples_.size() * sizeof(int16_t)), sampleRate_);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        return 0;
    }
    buffer_ = b;
    bufferGeneration_ = s.generation;
    s.uploaded.push_back(this);
    return buffer_;
}

void Sound::dropBuffer() {
    if (!buffer_) return;
    audio::detail::State& s = audio::detail::state();
    if (bufferGeneration_ == s.generation && s.output != audio::Output::Closed) {
        ALuint b = buffer_;
        alDeleteBuffers(1, &b);
        auto it = std::find(s.uploaded.begin(), s.uploaded.end(), this);
        if (it != s.uploaded.end()) s.uploaded.erase(it);
    }
    buffer_ = 0;
}

} // namespace platform
