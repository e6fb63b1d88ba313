/*
 * Turns interleaved 16-bit PCM into a complete Ogg Vorbis stream held in memory. The encoder is
 * set up first, then three header packets are written, then samples are fed in slices while
 * finished blocks are drained into packets and packets into pages. Each page is appended to the
 * output by one helper, so the returned bytes are in stream order.
 */
#include "platform/audio/OggEncoder.h"

#include <vorbis/vorbisenc.h>

namespace platform::ogg {

std::vector<uint8_t> encode(const int16_t* samples, size_t frames, int channels, int sampleRate, float quality,
                            const std::vector<std::pair<std::string, std::string>>& comments) {
    std::vector<uint8_t> out;
    // A null pointer is accepted when there are no frames, which yields a stream with no audio in
    // it.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || (!samples && frames)) return out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [k, v] : comments) vorbis_comment_add_tag(&vc, k.c_str(), v.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial number keeps generated files identical from build to
    // build.
    ogg_stream_init(&os, 0x54616d62);
    ogg_page og;
    ogg_packet op;
    auto emit = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        // Identification, comment and setup headers must come first, in this order. Flushing them,
        // rather than waiting for a full page, makes the audio start on a fresh page as Vorbis
        // requires.
        ogg_packet header, comm, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comm);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &og)) emit(og);
    }
    const size_t chunk = 1024;
    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds 0 left, and writing 0 tells
        // the encoder that the input has ended.
        const size_t n = frames - done < chunk ? frames - done : chunk;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    buf[c][f] = samples[(done + f) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og)) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // The end of input has been drained by now, so whatever is still waiting for a full page
        // is forced out.
        if (n == 0) {
            while (ogg_stream_flush(&os, &og)) emit(og);
            eos = true;
        }
    }
    // Torn down in reverse order of setup, since the block refers to the analysis state and that
    // refers to the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace platform::ogg
