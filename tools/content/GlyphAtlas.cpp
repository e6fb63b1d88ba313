// The glyph text's atlas: one picture per glyph of the bold set (white with
// a dark outline, for menus) and the normal set (dark with a light outline,
// for values and dialogue), drawn from DejaVu Sans through FreeType.
//
// The bold set is drawn from the condensed bold face, narrowed a little
// more: the menus lay their rows out at fixed places (a modifier's value
// 80 pixels after its label, the options hub's entries centred in one
// line), and the longest rows, "Health Gain Multiplier" with its value or
// "ADJUST DELAY AND COMBO", must fit the 1280-pixel width there.
//
// The text widget places glyphs by rules tied to the frame sizes: bold
// glyphs share their top edge, normal glyphs their bottom edge, and a few
// symbols are moved by fixed amounts. Every picture of a set is therefore
// the same box around the baseline, and the moved symbols get their box
// padded or cut by exactly the amount they are moved, so that on screen
// they land where the font put them.
#include "Families.h"

#include "Canvas.h"
#include "FontFace.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace content {

namespace {

struct Style {
    const char* fontFile;
    int pixelSize;
    double widthScale;
    int outline;
    int margin;
    uint32_t fill, outlineColor;
};

const Style kBold{TAMBLO_GLYPH_FONT_BOLD_CONDENSED, 76, 0.85, 4, 2, 0xFFFFFFFF, 0xFF1B1B2F};
const Style kNormal{TAMBLO_GLYPH_FONT, 44, 1, 2, 1, 0xFF1B1B2F, 0xFFFFFFFF};

// One glyph to draw and how its box differs from the set's box.
struct Glyph {
    std::string prefix;
    char character;
    int padTop = 0, cutTop = 0, cutBottom = 0;
    // Where the outlined ink starts (-1: after the margin) and blank columns
    // after it (-1: the margin).
    int inkLeft = -1, blankRight = -1;
};

std::vector<Glyph> boldGlyphs() {
    std::vector<Glyph> list;
    for (char c = 'A'; c <= 'Z'; ++c) list.push_back({std::string(1, c) + " bold", c});
    for (char c = '0'; c <= '9'; ++c) list.push_back({std::string("bold") + c, c});
    for (char c : std::string("|~#$%*+:;<=>@[]^,")) list.push_back({std::string("bold ") + c, c});
    list.push_back({"EXCLAMATION POINT bold", '!'});
    list.push_back({"QUESTION MARK bold", '?'});
    // Lifted 20 × size by the text: padded by as much.
    list.push_back({"APOSTRAPHIE bold", '\'', 20});
    // Lowered 20 × size: cut by as much.
    list.push_back({"bold -", '-', 0, 20});
    // Lowered 45, moved right 5 and drawn 3 further left: the dot follows
    // the previous glyph closely.
    list.push_back({"PERIOD bold", '.', 0, 45});
    // "(" is placed 65 left, drawn 58 right of that and lifted 5: its ink
    // starts just after the previous glyph and the frame runs on 58 blank
    // columns, so the next glyph follows the ink.
    list.push_back({"bold (", '(', 5, 0, 0, 9, 62});
    // ")" is placed 20 left and drawn 12 left of that: the ink starts after
    // 34 blank columns and ends the frame.
    list.push_back({"bold )", ')', 5, 0, 0, 34, 0});
    return list;
}

std::vector<Glyph> normalGlyphs() {
    std::vector<Glyph> list;
    for (char c = 'a'; c <= 'z'; ++c) list.push_back({std::string(1, c) + " lowercase", c});
    for (char c = 'A'; c <= 'Z'; ++c) list.push_back({std::string(1, c) + " capital", c});
    for (char c = '0'; c <= '9'; ++c) list.push_back({std::string(1, c), c});
    for (char c : std::string("|~$%()*+:;<=>@[]^_")) list.push_back({std::string(1, c), c});
    list.push_back({"exclamation point", '!'});
    list.push_back({"question mark", '?'});
    list.push_back({"period", '.'});
    list.push_back({"hashtag", '#'});
    list.push_back({"comma", ','});
    // Bottom-aligned, then lifted 20 and 16: cut from the bottom by as much.
    list.push_back({"apostraphie", '\'', 0, 0, 20});
    list.push_back({"-", '-', 0, 0, 16});
    return list;
}

bool rowInked(const Canvas& c, int y) {
    for (int x = 0; x < c.width(); ++x)
        if (c.get(x, y) >> 24) return true;
    return false;
}

// Draws every glyph of a set into the atlas, one frame each.
void addSet(SparrowAtlas& atlas, const Style& style, const std::vector<Glyph>& glyphs) {
    const Face face(style.fontFile, style.pixelSize, style.widthScale);
    std::vector<Mask> masks;
    // The set's box: the highest and lowest ink of any glyph, outline included.
    int above = 0, below = 0;
    for (const Glyph& g : glyphs) {
        masks.push_back(face.render(g.character));
        above = std::max(above, masks.back().top + style.outline + 1);
        below = std::max(below, masks.back().height - masks.back().top + style.outline + 1);
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const Mask& m = masks[i];
        const int r = style.outline;
        const std::vector<uint8_t> outline = dilate(m.coverage, m.width, m.height, r);
        const int inkLeft = g.inkLeft < 0 ? style.margin : g.inkLeft;
        const int blankRight = g.blankRight < 0 ? style.margin : g.blankRight;
        const int width = inkLeft + m.width + 2 * r + blankRight;
        Canvas box(width, g.padTop + above + below);
        const int top = g.padTop + above - m.top - r;
        box.blendMask(outline, m.width + 2 * r, m.height + 2 * r, inkLeft, top, style.outlineColor);
        box.blendMask(m.coverage, m.width, m.height, inkLeft + r, top + r, style.fill);
        // Cuts never take ink: a font whose symbol sits where a cut falls
        // keeps it, a few pixels off.
        int cutTop = 0, cutBottom = 0;
        while (cutTop < g.cutTop && !rowInked(box, cutTop)) ++cutTop;
        while (cutBottom < g.cutBottom && !rowInked(box, box.height() - 1 - cutBottom)) ++cutBottom;
        Canvas picture(width, box.height() - cutTop - cutBottom);
        picture.copyFrom(box, 0, -cutTop);
        atlas.addSequence(g.prefix, {atlas.addRegion(std::move(picture))});
    }
}

} // namespace

void glyphAtlas(Output& out) {
    SparrowAtlas atlas;
    addSet(atlas, kBold, boldGlyphs());
    addSet(atlas, kNormal, normalGlyphs());
    atlas.write(out, "alphabet");
}

} // namespace content
