#pragma once
// A font face opened through FreeType at one pixel size, rendering single
// glyphs as coverage masks; for the pictures drawn from text.
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

// One rendered glyph: its coverage, where it sits against the pen (left,
// and top above the baseline) and how far the pen then moves.
struct Mask {
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage;
};

class Face {
public:
    // `widthScale` below 1 draws the face narrower than its design (the
    // pen's advance shrinks with it); the height stays.
    Face(const char* file, int pixelSize, double widthScale = 1) {
        if (FT_Init_FreeType(&library_)) throw std::runtime_error("cannot start FreeType");
        if (FT_New_Face(library_, file, 0, &face_)) {
            FT_Done_FreeType(library_);
            throw std::runtime_error(std::string("cannot open the font ") + file);
        }
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixelSize));
        if (widthScale != 1) {
            FT_Matrix narrower{FT_Fixed(widthScale * 0x10000), 0, 0, 0x10000};
            FT_Set_Transform(face_, &narrower, nullptr);
        }
    }
    ~Face() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    Mask render(char c) const {
        const FT_UInt index = FT_Get_Char_Index(face_, FT_ULong(static_cast<unsigned char>(c)));
        if (!index || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) ||
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL))
            throw std::runtime_error(std::string("the glyph font lacks '") + c + "'");
        const FT_Bitmap& b = face_->glyph->bitmap;
        Mask m{int(b.width), int(b.rows), face_->glyph->bitmap_left, face_->glyph->bitmap_top,
               int(face_->glyph->advance.x >> 6), {}};
        m.coverage.resize(size_t(m.width) * size_t(m.height));
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) m.coverage[size_t(y) * size_t(m.width) + size_t(x)] = b.buffer[y * b.pitch + x];
        return m;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// How a line of text is drawn: filled, with an outline of `outline` pixels.
struct TextLook {
    int outline;
    uint32_t fill, outlineColor;
};

// A line of text with its outline, `minWidth` wide at least and centred in it.
inline Canvas outlinedText(const Face& face, const TextLook& look, const std::string& text, int minWidth = 0) {
    std::vector<Mask> glyphs;
    int above = 0, below = 0, inkRight = 0, pen = 0;
    std::vector<int> at;
    for (char c : text) {
        glyphs.push_back(face.render(c));
        const Mask& m = glyphs.back();
        at.push_back(pen + m.left);
        inkRight = std::max(inkRight, pen + m.left + m.width);
        above = std::max(above, m.top);
        below = std::max(below, m.height - m.top);
        pen += m.advance;
    }
    const int r = look.outline;
    const int inkWidth = std::max(inkRight, pen);
    const int width = std::max(minWidth, inkWidth + 2 * r + 2);
    const int left = (width - inkWidth) / 2;
    Canvas c(width, above + below + 2 * r + 2);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Mask& m = glyphs[i];
        const std::vector<uint8_t> rim = dilate(m.coverage, m.width, m.height, r);
        c.blendMask(rim, m.width + 2 * r, m.height + 2 * r, left + at[i] - r, 1 + above - m.top, look.outlineColor);
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Mask& m = glyphs[i];
        c.blendMask(m.coverage, m.width, m.height, left + at[i], 1 + above - m.top + r, look.fill);
    }
    return c;
}

} // namespace content
