#include "platform/audio/OggReader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace platform::audio::detail {

struct OggReader::Impl {
    OggVorbis_File vf{};
    bool open = false;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    size_t pos = 0;
    ~Impl() {
        if (open) ov_clear(&vf);
    }
};

namespace {

size_t readMem(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<OggReader::Impl*>(src);
    if (size == 0) return 0;
    const size_t n = std::min(count, (m->bytes->size() - m->pos) / size);
    std::memcpy(out, m->bytes->data() + m->pos, n * size);
    m->pos += n * size;
    return n;
}

int seekMem(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<OggReader::Impl*>(src);
    const auto size = ogg_int64_t(m->bytes->size());
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos) : size;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    m->pos = size_t(to);
    return 0;
}

long tellMem(void* src) { return long(static_cast<OggReader::Impl*>(src)->pos); }

// Frames held back after a hole before giving up on learning its length are
// bounded by the page structure, not by time: a page ends at most 255
// packets, each at most half a long block, and its granule position comes
// with its last packet. Near silence packs that many packets in a page
// (about 5.9 s at 44.1 kHz with 2048-sample blocks, four times that with the
// largest blocks), so a bound in seconds would give up inside such a page
// and play all that follows early. Two pages' worth leaves room for the
// packet the hole cut.
constexpr uint64_t kPacketsPerPage = 255;
constexpr uint64_t kHeldLimitPages = 2;

} // namespace

OggReader::OggReader() = default;
OggReader::~OggReader() = default;

bool OggReader::open(const OggSource& source, std::string* error) {
    auto fail = [&](const std::string& why) {
        impl_.reset();
        if (error) *error = why;
        return false;
    };
    impl_ = std::make_unique<Impl>();
    name_ = source.name;
    int opened;
    if (source.bytes) {
        if (source.bytes->empty()) return fail("no data");
        impl_->bytes = source.bytes;
        opened = ov_open_callbacks(impl_.get(), &impl_->vf, nullptr, 0, ov_callbacks{readMem, seekMem, nullptr, tellMem});
    } else {
        FILE* f = std::fopen(source.path.c_str(), "rb");
        if (!f) return fail("cannot read the file");
        // On success the reader owns the file and ov_clear closes it.
        opened = ov_open_callbacks(f, &impl_->vf, nullptr, 0, OV_CALLBACKS_DEFAULT);
        if (opened != 0) std::fclose(f);
    }
    if (opened != 0) return fail("not an Ogg Vorbis stream");
    impl_->open = true;
    vorbis_info* info = ov_info(&impl_->vf, -1);
    if (!info) return fail("no stream information");
    if (info->channels != 1 && info->channels != 2)
        return fail("unsupported channel count " + std::to_string(info->channels));
    if (info->rate <= 0 || info->rate > 384000) return fail("unsupported sample rate " + std::to_string(info->rate));
    channels_ = info->channels;
    rate_ = int(info->rate);
    const long longBlock = vorbis_info_blocksize(info, 1);
    heldLimit_ = kHeldLimitPages * kPacketsPerPage * uint64_t((longBlock > 0 ? std::min(longBlock, 8192L) : 8192L) / 2);
    const ogg_int64_t total = ov_pcm_total(&impl_->vf, -1);
    declared_ = total > 0 ? uint64_t(total) : 0;
    return true;
}

std::string OggReader::comment(const char* key) const {
    vorbis_comment* vc = impl_ ? ov_comment(&impl_->vf, -1) : nullptr;
    if (!vc) return {};
    const size_t klen = std::strlen(key);
    for (int i = 0; i < vc->comments; ++i) {
        const char* c = vc->user_comments[i];
        const auto len = size_t(vc->comment_lengths[i]);
        if (len <= klen || c[klen] != '=') continue;
        bool same = true;
        for (size_t k = 0; k < klen && same; ++k) same = std::toupper(static_cast<unsigned char>(c[k])) == key[k];
        if (same) return std::string(c + klen + 1, len - klen - 1);
    }
    return {};
}

bool OggReader::decodeChunk() {
    if (!impl_ || ended_) return false;
    const size_t ch = size_t(channels_);
    auto release = [&](uint64_t silence) {
        // The held frames go out after the hole's silence.
        silence_ = silence;
        chunk_.swap(held_);
        held_.clear();
        chunkPos_ = 0;
        inHole_ = false;
        at_ += silence + chunk_.size() / ch;
    };
    char buf[8192];
    for (;;) {
        int section = 0;
        const long n = ov_read(&impl_->vf, buf, sizeof buf, 0, 2, 1, &section);
        if (n == OV_HOLE) {
            if (!inHole_) {
                inHole_ = true;
                holeAt_ = at_;
            }
            continue;
        }
        vorbis_info* now = n > 0 ? ov_info(&impl_->vf, section) : nullptr;
        if (n <= 0 || !now || now->channels != channels_ || now->rate != rate_) {
            // The end, corrupt data, or a chained stream in another format.
            failed_ = n < 0 && n != OV_HOLE;
            ended_ = true;
            if (inHole_ && !held_.empty()) {
                release(0);
                return true;
            }
            return false;
        }
        const size_t samples = size_t(n) / 2 - size_t(n) / 2 % ch;
        const auto* pcm = reinterpret_cast<const int16_t*>(buf);
        if (!inHole_) {
            chunk_.assign(pcm, pcm + samples);
            chunkPos_ = 0;
            at_ += samples / ch;
            return true;
        }
        held_.insert(held_.end(), pcm, pcm + samples);
        const uint64_t heldFrames = held_.size() / ch;
        // The decoder's position only jumps to the truth at the next granule
        // position; until then it counts on from before the hole.
        const ogg_int64_t tell = ov_pcm_tell(&impl_->vf);
        const ogg_int64_t start = tell - ogg_int64_t(heldFrames);
        if (tell >= 0 && start != ogg_int64_t(holeAt_)) {
            uint64_t gap = start > ogg_int64_t(holeAt_) ? uint64_t(start) - holeAt_ : 0;
            // A granule position beyond the declared end is itself damage.
            if (declared_ && holeAt_ + gap > declared_) gap = 0;
            if (gap && !noted_) {
                noted_ = true;
                char text[160];
                std::snprintf(text, sizeof text, "damaged data at %.3f s; %.1f ms of silence keep the rest in time",
                              double(holeAt_) / rate_, double(gap) * 1000.0 / rate_);
                note_ = "Sound \"" + name_ + "\": " + text;
            }
            release(gap);
            return true;
        }
        if (heldFrames > heldLimit_) {
            // No granule position where one must be: the length is lost.
            if (!noted_) {
                noted_ = true;
                char text[160];
                std::snprintf(text, sizeof text, "damaged data at %.3f s of unknown length; what follows may play early",
                              double(holeAt_) / rate_);
                note_ = "Sound \"" + name_ + "\": " + text;
            }
            release(0);
            return true;
        }
    }
}

size_t OggReader::read(int16_t* out, size_t frames) {
    const size_t ch = size_t(channels_);
    size_t got = 0;
    while (got < frames) {
        if (silence_ > 0) {
            const size_t n = size_t(std::min<uint64_t>(silence_, frames - got));
            std::fill(out + got * ch, out + (got + n) * ch, int16_t(0));
            silence_ -= n;
            got += n;
            continue;
        }
        const size_t ready = (chunk_.size() - chunkPos_) / std::max<size_t>(ch, 1);
        if (ready > 0) {
            const size_t n = std::min(ready, frames - got);
            std::memcpy(out + got * ch, chunk_.data() + chunkPos_, n * ch * sizeof(int16_t));
            chunkPos_ += n * ch;
            got += n;
            continue;
        }
        if (!decodeChunk()) break;
    }
    return got;
}

bool OggReader::seek(uint64_t frame) {
    if (!impl_) return false;
    chunk_.clear();
    chunkPos_ = 0;
    held_.clear();
    silence_ = 0;
    inHole_ = false;
    ended_ = false;
    if (ov_pcm_seek(&impl_->vf, ogg_int64_t(frame)) != 0) {
        ended_ = true;
        return false;
    }
    at_ = frame;
    return true;
}

std::string OggReader::takeHoleNote() {
    std::string note;
    note.swap(note_);
    return note;
}

} // namespace platform::audio::detail
