#pragma once
// A small PNG writer for generated pictures: 8-bit RGBA, no filtering,
// deflate "stored" blocks (no compression). It is constexpr so that built-in
// images can be drawn by code and land in the executable as finished PNG
// bytes. Tests and the screen-capture tool use its run-time form; the
// content generator writes compressed PNG through stb_image_write instead.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::png {

namespace detail {

constexpr std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
inline constexpr std::array<uint32_t, 256> kCrcTable = makeCrcTable();

// Writes into any random-access byte buffer that is already large enough.
template <class Buffer>
class Writer {
public:
    constexpr explicit Writer(Buffer& out) : out_(out) {}
    constexpr void byte(uint8_t b) { out_[pos_++] = b; }
    constexpr void be32(uint32_t v) {
        byte(uint8_t(v >> 24));
        byte(uint8_t(v >> 16));
        byte(uint8_t(v >> 8));
        byte(uint8_t(v));
    }
    constexpr size_t pos() const { return pos_; }
    constexpr uint32_t crc(size_t from, size_t to) const {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = from; i < to; ++i) c = kCrcTable[(c ^ out_[i]) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

private:
    Buffer& out_;
    size_t pos_ = 0;
};

constexpr size_t rawSize(uint32_t w, uint32_t h) { return size_t(h) * (1 + size_t(w) * 4); }
constexpr size_t blockCount(size_t raw) { return raw == 0 ? 1 : (raw + 65534) / 65535; }

} // namespace detail

// Bytes of the PNG of a w × h picture.
constexpr size_t encodedSize(uint32_t w, uint32_t h) {
    size_t raw = detail::rawSize(w, h);
    size_t zlib = 2 + raw + 5 * detail::blockCount(raw) + 4;
    return 8 + (12 + 13) + (12 + zlib) + 12;
}

// pixel(x, y) gives the colour as 0xAARRGGBB (straight, not premultiplied
// alpha). out must hold encodedSize(w, h) bytes.
template <class Buffer, class PixelFn>
constexpr void encodeInto(Buffer& out, uint32_t w, uint32_t h, PixelFn pixel) {
    detail::Writer<Buffer> o(out);
    constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (uint8_t b : signature) o.byte(b);

    o.be32(13);
    size_t start = o.pos();
    o.byte('I'), o.byte('H'), o.byte('D'), o.byte('R');
    o.be32(w);
    o.be32(h);
    o.byte(8);  // bit depth
    o.byte(6);  // colour type: RGBA
    o.byte(0), o.byte(0), o.byte(0);  // compression, filter, interlace
    o.be32(o.crc(start, o.pos()));

    size_t raw = detail::rawSize(w, h);
    size_t blocks = detail::blockCount(raw);
    o.be32(uint32_t(2 + raw + 5 * blocks + 4));
    start = o.pos();
    o.byte('I'), o.byte('D'), o.byte('A'), o.byte('T');
    o.byte(0x78), o.byte(0x01);  // zlib header: deflate, 32K window, no dictionary
    uint32_t a = 1, b = 0;       // Adler-32 of the raw scan lines
    size_t left = raw, rowPos = 0;
    uint32_t x = 0, y = 0;
    for (size_t block = 0; block < blocks; ++block) {
        size_t len = left > 65535 ? 65535 : left;
        left -= len;
        o.byte(left == 0 ? 1 : 0);
        o.byte(uint8_t(len)), o.byte(uint8_t(len >> 8));
        o.byte(uint8_t(~len)), o.byte(uint8_t(~len >> 8));
        for (size_t i = 0; i < len; ++i) {
            uint8_t v;
            if (rowPos == 0) {
                v = 0;  // filter type: none
            } else {
                uint32_t c = pixel(x, y);
                size_t channel = (rowPos - 1) % 4;
                v = channel == 3 ? uint8_t(c >> 24) : uint8_t(c >> (16 - 8 * channel));
                if (channel == 3) ++x;
            }
            if (++rowPos == 1 + size_t(w) * 4) rowPos = 0, x = 0, ++y;
            o.byte(v);
            a = (a + v) % 65521;
            b = (b + a) % 65521;
        }
    }
    o.be32((b << 16) | a);
    o.be32(o.crc(start, o.pos()));

    o.be32(0);
    start = o.pos();
    o.byte('I'), o.byte('E'), o.byte('N'), o.byte('D');
    o.be32(o.crc(start, o.pos()));
}

// Compile-time form: constexpr auto bytes = encode<16, 16>(fn);
template <uint32_t W, uint32_t H, class PixelFn>
constexpr std::array<uint8_t, encodedSize(W, H)> encode(PixelFn pixel) {
    std::array<uint8_t, encodedSize(W, H)> out{};
    encodeInto(out, W, H, pixel);
    return out;
}

// Run-time form over a straight-alpha ARGB pixel array (row by row).
inline std::vector<uint8_t> encode(uint32_t w, uint32_t h, const uint32_t* argb) {
    std::vector<uint8_t> out(encodedSize(w, h));
    encodeInto(out, w, h, [&](uint32_t x, uint32_t y) { return argb[size_t(y) * w + x]; });
    return out;
}

} // namespace platform::png
