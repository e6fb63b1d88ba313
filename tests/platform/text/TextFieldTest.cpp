#include "platform/text/TextField.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/PngEncoder.h"
#include "platform/assets/Resources.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/text/EngineFonts.h"
#include "runtime/Error.h"
#include "runtime/TraceCapture.h"

#include "platform/gl/GLTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include <unistd.h>
#include <string>
#include <vector>

namespace {

using platform::BitmapData;
using platform::Matrix;
using platform::TextField;
using platform::TextFieldAutoSize;
using platform::TextFormat;
using platform::TextFormatAlign;
namespace engine_fonts = platform::engine_fonts;

// The pixel font at 8 pixels: every Latin character is 4 pixels wide, a
// line is 8 pixels tall (6 above the baseline, 2 below).
constexpr double kAdvance = 4;
constexpr double kLine = 8;

rt::Ref<TextField> pixelField(const std::string& text, double width = 100, bool wrap = false) {
    auto tf = rt::make<TextField>();
    tf->setDefaultTextFormat(TextFormat(engine_fonts::kDefaultFamily, 8, 0xFFFFFF));
    tf->setWordWrap(wrap);
    tf->setWidth(width);
    tf->setText(text);
    return tf;
}

// Rows of the bitmap that hold any ink, grouped into bands of touching rows.
std::vector<std::pair<int, int>> inkBands(const BitmapData& b) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 0; y < b.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < b.width() && !ink; ++x) ink = (b.getPixel32(x, y) >> 24) != 0;
        if (!ink) continue;
        if (!bands.empty() && bands.back().second == y) bands.back().second = y + 1;
        else bands.push_back({y, y + 1});
    }
    return bands;
}

std::vector<std::string> lineTexts(const TextField& tf) {
    std::vector<std::string> out;
    for (int i = 0; i < tf.numLines(); ++i) out.push_back(tf.getLineText(i));
    return out;
}

TEST(EngineFonts, BothFamiliesAreBuiltInAndRenderWithoutADisplay) {
    for (const char* family : {engine_fonts::kDefaultFamily, engine_fonts::kSansFamily}) {
        SCOPED_TRACE(family);
        EXPECT_TRUE(platform::fonts::hasFamily(family));
        auto tf = rt::make<TextField>();
        tf->setDefaultTextFormat(TextFormat(family, 16, 0xFF0000));
        tf->setAutoSize(TextFieldAutoSize::LEFT);
        tf->setText("Hi");
        EXPECT_GT(tf->textWidth(), 0);
        BitmapData b(static_cast<int>(tf->width()), static_cast<int>(tf->height()), true, 0);
        tf->drawTo(b, Matrix());
        int solid = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint32_t p = b.getPixel32(x, y);
                if (p >> 24 == 0xFF) {
                    EXPECT_EQ(p, 0xFFFF0000u);
                    ++solid;
                }
            }
        EXPECT_GT(solid, 10);
    }
}

// A mod's font whose "V" is drawn many ems past its em (found by fuzzing:
// 784 bytes asked for a 77 MB picture per style) makes no picture for it
// and keeps its advance; the engine's own glyphs still render up to the
// largest size.
TEST(EngineFonts, AGlyphFarPastItsEmMakesNoPicture) {
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    const std::string path = std::string(data ? data : "tests/data") + "/../fuzz/corpus/font/oversized-glyph.ttf";
    const std::optional<std::vector<uint8_t>> bytes = platform::files::readBytes(path);
    ASSERT_TRUE(bytes) << path;
    std::string error;
    rt::Ref<platform::Font> font = platform::Font::fromBytes(*bytes, &error);
    ASSERT_TRUE(font) << error;
    for (int style = 0; style < 4; ++style) {
        SCOPED_TRACE(style);
        const platform::Glyph& g = font->glyph(U'V', 40, style & 1, style & 2);
        EXPECT_EQ(g.bitmap.coverage.size(), 0u);
        EXPECT_GT(g.advance, 0);
    }

    const platform::fonts::Face sans = platform::fonts::resolve(engine_fonts::kSansFamily, false, false);
    ASSERT_TRUE(sans.font);
    for (double size : {12.0, platform::Font::kMaxSize}) {
        const platform::Glyph& g = sans.font->glyph(U'W', size, true, true);
        EXPECT_GT(g.bitmap.width, size / 2) << size;
        EXPECT_GT(g.bitmap.height, size / 2) << size;
    }
}

TEST(EngineFonts, PixelFontIsCrispAtItsDefaultSize) {
    auto tf = pixelField("H");
    BitmapData b(20, 20, true, 0);
    tf->drawTo(b, Matrix());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const uint32_t a = b.getPixel32(x, y) >> 24;
            EXPECT_TRUE(a == 0 || a == 0xFF) << x << "," << y;
        }
    EXPECT_EQ(tf->textWidth(), kAdvance);
    EXPECT_EQ(tf->textHeight(), kLine);
}

// The pixel font has no accented letters: song titles and player names
// with them must not show empty boxes.
TEST(EngineFonts, CharactersThePixelFontLacksShowInTheSansFont) {
    auto draw = [](const TextField& tf) {
        auto b = rt::make<BitmapData>(40, 30, true, 0);
        tf.drawTo(*b, Matrix());
        return b;
    };
    for (const char* s : {"É", "ç", "Å", "ñ"}) {
        SCOPED_TRACE(s);
        auto pixel = pixelField(s);
        auto sans = rt::make<TextField>();
        sans->setDefaultTextFormat(TextFormat(engine_fonts::kSansFamily, 8, 0xFFFFFF));
        sans->setText(s);
        EXPECT_EQ(pixel->textWidth(), sans->textWidth());
        EXPECT_EQ(pixel->textHeight(), sans->textHeight());
        auto got = draw(*pixel), want = draw(*sans);
        int differing = 0, ink = 0;
        for (int y = 0; y < got->height(); ++y)
            for (int x = 0; x < got->width(); ++x) {
                differing += got->getPixel32(x, y) != want->getPixel32(x, y);
                ink += (got->getPixel32(x, y) >> 24) != 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(ink, 4);
    }
    // Next to pixel letters the line grows to hold the borrowed one, on one
    // baseline, and the pixel letters stay crisp.
    auto mixed = pixelField("HÉH");
    auto alone = pixelField("É");
    EXPECT_EQ(mixed->textHeight(), alone->textHeight());
    EXPECT_EQ(mixed->textWidth(), 2 * kAdvance + alone->textWidth());
    auto b = draw(*mixed);
    const auto first = *mixed->getCharBoundaries(0);
    int bottomH = -1, bottomE = -1;
    for (int y = 0; y < b->height(); ++y)
        for (int x = 0; x < b->width(); ++x) {
            const uint32_t a = b->getPixel32(x, y) >> 24;
            if (!a) continue;
            if (x < first.x + kAdvance) {
                EXPECT_EQ(a, 0xFFu) << x << "," << y;
                bottomH = y;
            } else if (x < first.x + kAdvance + alone->textWidth()) {
                bottomE = y;
            }
        }
    EXPECT_EQ(bottomH, bottomE); // H and É stand on the same baseline
}

TEST(TextFieldLayout, WordWrapBreaksAtSpacesAndSplitsWordsLongerThanALine) {
    struct Case {
        const char* text;
        double width; // inner width is 4 less
        std::vector<std::string> lines;
    } cases[] = {
        {"aaa bbb ccc", 4 + 7 * kAdvance, {"aaa bbb ", "ccc"}},
        {"aaa bbb ccc", 4 + 6 * kAdvance, {"aaa ", "bbb ", "ccc"}},
        {"abcdefghij", 4 + 3 * kAdvance, {"abc", "def", "ghi", "j"}},
        {"aa    bb", 4 + 3 * kAdvance, {"aa    ", "bb"}},      // spaces hang past the edge
        {"one\ntwo three", 4 + 5 * kAdvance, {"one\n", "two ", "three"}},
        {"a\r\nb\rc", 100, {"a\r\n", "b\r", "c"}},
        {"end\n", 100, {"end\n", ""}},
        {"xyz", 0, {"x", "y", "z"}},                        // no room: one character a line, no endless loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto tf = pixelField(c.text, c.width, true);
        EXPECT_EQ(lineTexts(*tf), c.lines);
        EXPECT_EQ(tf->textHeight(), kLine * c.lines.size());
    }
}

TEST(TextFieldLayout, WithoutWordWrapOnlyBreaksMakeLines) {
    auto tf = pixelField("a long line that does not fit\nsecond", 20, false);
    EXPECT_EQ(tf->numLines(), 2);
    EXPECT_EQ(tf->textWidth(), 29 * kAdvance);
}

TEST(TextFieldLayout, AlignmentPlacesEachParagraphByItsFirstCharacter) {
    struct Case {
        TextFormatAlign align;
        double firstX;
    } cases[] = {
        {TextFormatAlign::LEFT, 2},  {TextFormatAlign::START, 2},
        {TextFormatAlign::CENTER, 2 + (96 - 8) / 2.0}, {TextFormatAlign::RIGHT, 2 + 96 - 8},
        {TextFormatAlign::END, 2 + 96 - 8}, {TextFormatAlign::JUSTIFY, 2},
    };
    for (const Case& c : cases) {
        auto tf = pixelField("ab\ncd", 100);
        TextFormat f;
        f.align = c.align;
        tf->setTextFormat(f, 0, 1); // only the first paragraph
        EXPECT_EQ(tf->getCharBoundaries(0)->x, c.firstX) << static_cast<int>(c.align);
        EXPECT_EQ(tf->getCharBoundaries(3)->x, 2);
    }
}

TEST(TextFieldLayout, WrappedLinesTakeTheAlignmentOfTheirParagraphsFirstCharacter) {
    auto tf = pixelField("aa bb cc\ndd ee", 4 + 6 * kAdvance, true);
    TextFormat right;
    right.align = TextFormatAlign::RIGHT;
    tf->setTextFormat(right, 0, 1);
    ASSERT_EQ(lineTexts(*tf), (std::vector<std::string>{"aa bb ", "cc\n", "dd ee"}));
    EXPECT_EQ(tf->getCharBoundaries(0)->x, 2 + 6 * kAdvance - 5 * kAdvance);
    EXPECT_EQ(tf->getCharBoundaries(6)->x, 2 + 6 * kAdvance - 2 * kAdvance); // wrapped: still right
    EXPECT_EQ(tf->getCharBoundaries(9)->x, 2);                               // the next paragraph: left
}

TEST(TextFieldLayout, JustifySpreadsWrappedLinesButNotTheLastLine) {
    auto tf = pixelField("aa b cc dd", 4 + 8 * kAdvance, true);
    TextFormat f;
    f.align = TextFormatAlign::JUSTIFY;
    tf->setTextFormat(f);
    ASSERT_EQ(lineTexts(*tf), (std::vector<std::string>{"aa b cc ", "dd"}));
    // Line one ends flush with the right edge of the inner box.
    auto last = *tf->getCharBoundaries(6);
    EXPECT_DOUBLE_EQ(last.x + last.width, 2 + 8 * kAdvance);
    EXPECT_EQ(tf->getCharBoundaries(8)->x, 2); // the last line stays left
    EXPECT_EQ(tf->getCharBoundaries(9)->x, 2 + kAdvance);
}

TEST(TextFieldLayout, AutoSizeFollowsTheText) {
    auto tf = pixelField("abc\nde", 100);
    tf->setAutoSize(TextFieldAutoSize::LEFT);
    EXPECT_EQ(tf->width(), 3 * kAdvance + 4);
    EXPECT_EQ(tf->height(), 2 * kLine + 4);
    tf->setText("");
    EXPECT_EQ(tf->textWidth(), 0);
    EXPECT_EQ(tf->textHeight(), 0);
    EXPECT_EQ(tf->numLines(), 1);
    EXPECT_EQ(tf->height(), 4);

    // With word wrap only the height follows; CENTER and RIGHT keep their edge.
    auto wrapped = pixelField("aaa bbb", 4 + 4 * kAdvance, true);
    wrapped->setAutoSize(TextFieldAutoSize::LEFT);
    EXPECT_EQ(wrapped->width(), 4 + 4 * kAdvance);
    EXPECT_EQ(wrapped->height(), 2 * kLine + 4);

    auto centred = pixelField("ab", 100);
    centred->setX(50);
    centred->setAutoSize(TextFieldAutoSize::CENTER);
    EXPECT_EQ(centred->width(), 12);
    EXPECT_EQ(centred->x(), 50 + (100 - 12) / 2.0);
    auto right = pixelField("ab", 100);
    right->setAutoSize(TextFieldAutoSize::RIGHT);
    EXPECT_EQ(right->width() + right->x(), 100);
}

TEST(TextFieldLayout, LeadingSeparatesLinesButNotAfterTheLast) {
    auto tf = pixelField("a\nb\nc");
    TextFormat f;
    f.leading = 3;
    tf->setTextFormat(f);
    EXPECT_EQ(tf->textHeight(), 3 * kLine + 2 * 3);
    EXPECT_EQ(tf->getLineMetrics(1).height, kLine + 3);
    EXPECT_EQ(tf->getCharBoundaries(4)->y, 2 + 2 * (kLine + 3));
}

TEST(TextFieldFormats, RangesSplitAndMergeAndChangeOnlyTheirCharacters) {
    auto tf = pixelField("abcdef");
    TextFormat big;
    big.size = 16;
    tf->setTextFormat(big, 2, 4);
    EXPECT_EQ(tf->getCharFormat(1).size, 8);
    EXPECT_EQ(tf->getCharFormat(2).size, 16);
    EXPECT_EQ(tf->getCharFormat(3).size, 16);
    EXPECT_EQ(tf->getCharFormat(4).size, 8);
    EXPECT_EQ(tf->textWidth(), 4 * kAdvance + 2 * 2 * kAdvance);
    EXPECT_EQ(tf->textHeight(), 2 * kLine); // the line grows to its tallest character
    TextFormat red;
    red.color = 0xFF0000;
    tf->setTextFormat(red, 3); // one character
    EXPECT_EQ(tf->getCharFormat(3).color, 0xFF0000u);
    EXPECT_EQ(tf->getCharFormat(3).size, 16); // unset attributes keep their value
    EXPECT_EQ(tf->getCharFormat(2).color, 0xFFFFFFu);
    // Setting the text again gives it the default format.
    tf->setText("abcdef");
    EXPECT_EQ(tf->getCharFormat(3).size, 8);
}

TEST(TextFieldFormats, IndexRulesAndRangeErrors) {
    auto tf = pixelField("abcd");
    TextFormat red;
    red.color = 0xFF0000;
    struct Ok {
        int b, e;
        std::vector<bool> red;
    } oks[] = {
        {-1, -1, {true, true, true, true}},
        {-1, 2, {true, true, false, false}},
        {2, -1, {false, false, true, false}},
        {1, 1, {false, false, false, false}},
        {1, 4, {false, true, true, true}},
    };
    for (const Ok& c : oks) {
        tf->setText("abcd");
        tf->setTextFormat(red, c.b, c.e);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(tf->getCharFormat(i).color == 0xFF0000u, c.red[i]) << c.b << "," << c.e << " @" << i;
    }
    for (auto [b, e] : std::vector<std::pair<int, int>>{{-2, 1}, {0, -2}, {3, 2}, {4, 5}, {4, -1}, {0, 5}}) {
        EXPECT_THROW(tf->setTextFormat(red, b, e), rt::Error) << b << "," << e;
    }
    tf->setText("");
    EXPECT_NO_THROW(tf->setTextFormat(red)); // the whole of an empty text
}

TEST(TextFieldFormats, SyntheticBoldWidensAndItalicSlants) {
    auto plain = pixelField("|");
    auto bold = pixelField("|");
    TextFormat b;
    b.bold = true;
    bold->setTextFormat(b);
    EXPECT_EQ(bold->textWidth(), kAdvance + 1);

    auto italic = pixelField("|");
    TextFormat i;
    i.italic = true;
    italic->setTextFormat(i);
    auto draw = [](const TextField& tf) {
        BitmapData bmp(20, 20, true, 0);
        tf.drawTo(bmp, Matrix());
        // The leftmost ink of the top row and of the bottom row.
        int topX = -1, bottomX = -1;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (bmp.getPixel32(x, y) >> 24) {
                    if (topX < 0) topX = x;
                    bottomX = x;
                    break;
                }
        return topX - bottomX; // how far the top leans right of the bottom
    };
    EXPECT_EQ(draw(*plain), 0);
    EXPECT_GT(draw(*italic), 0);
}

TEST(TextFieldDraw, DrawsEachCharacterInItsRangeColourAtTheMeasuredPlace) {
    auto tf = pixelField("HHH");
    TextFormat green;
    green.color = 0x00FF00;
    tf->setTextFormat(green, 1, 2);
    BitmapData b(30, 20, true, 0);
    tf->drawTo(b, Matrix(1, 0, 0, 1, 3, 5));
    for (int i = 0; i < 3; ++i) {
        const auto box = *tf->getCharBoundaries(i);
        std::set<uint32_t> colours;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint32_t p = b.getPixel32(x, y);
                if (p >> 24 && x >= box.x + 3 && x < box.x + 3 + box.width) colours.insert(p);
                if (p >> 24) {
                    EXPECT_GE(y, 5 + box.y);
                    EXPECT_LT(y, 5 + box.y + box.height);
                }
            }
        EXPECT_EQ(colours, (std::set<uint32_t>{i == 1 ? 0xFF00FF00u : 0xFFFFFFFFu})) << i;
    }
}

// Colour changes alone leave the glyphs where they are, but they split and
// join runs: a field laid out before must not draw with the old grouping.
TEST(TextFieldDraw, ColourRangesSetAfterALayoutDrawInTheirOwnColours) {
    auto tf = pixelField("HHHH");
    auto coloursOf = [&](const char* expected) {
        BitmapData b(30, 20, true, 0);
        tf->drawTo(b, Matrix());
        std::string got;
        for (int i = 0; i < tf->length(); ++i) {
            const auto box = *tf->getCharBoundaries(i);
            std::set<uint32_t> colours;
            for (int y = 0; y < b.height(); ++y)
                for (int x = int(box.x); x < int(box.x + box.width); ++x)
                    if (b.getPixel32(x, y) >> 24) colours.insert(b.getPixel32(x, y));
            got += colours == std::set<uint32_t>{0xFF00FF00u} ? 'G' : colours == std::set<uint32_t>{0xFFFFFFFFu} ? 'w' : '?';
        }
        EXPECT_EQ(got, expected);
    };
    TextFormat green, white;
    green.color = 0x00FF00;
    white.color = 0xFFFFFF;
    coloursOf("wwww");
    tf->setTextFormat(green, 1, 3);
    coloursOf("wGGw");
    tf->setTextFormat(white); // the three runs join again
    coloursOf("wwww");
}

TEST(TextFieldDraw, WrappedParagraphDrawsAsManyLinesAsItReports) {
    auto tf = pixelField("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", 4 + 10 * kAdvance, true);
    tf->setAutoSize(TextFieldAutoSize::LEFT);
    BitmapData b(static_cast<int>(tf->width()), static_cast<int>(tf->height()), true, 0);
    tf->drawTo(b, Matrix());
    const auto bands = inkBands(b);
    ASSERT_EQ(static_cast<int>(bands.size()), tf->numLines());
    for (int i = 0; i < tf->numLines(); ++i) {
        const int top = static_cast<int>(tf->getCharBoundaries(tf->getLineOffset(i))->y);
        EXPECT_GE(bands[i].first, top);
        EXPECT_LE(bands[i].second, top + kLine);
    }
}

TEST(TextFieldDraw, ClipsToTheBoxAndScalesThroughOtherMatrices) {
    auto tf = pixelField("HHHHHHHHHH", 4 + 2 * kAdvance); // no wrap: the rest is cut off
    BitmapData b(60, 20, true, 0);
    tf->drawTo(b, Matrix());
    for (int y = 0; y < 20; ++y)
        for (int x = static_cast<int>(tf->width()); x < 60; ++x) EXPECT_EQ(b.getPixel32(x, y), 0u);

    auto one = pixelField(".");
    BitmapData scaled(40, 40, true, 0);
    one->drawTo(scaled, Matrix(2, 0, 0, 2, 0, 0));
    int ink = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ink += (scaled.getPixel32(x, y) >> 24) != 0;
    EXPECT_EQ(ink, 4); // the one-pixel dot, twice as large each way
}

// An outline is the text drawn in its border colour at shifted places, over
// its own earlier copies and whatever the bitmap held, then the text on top.
// Every copy must blend each pixel as one blendOver of the glyph's coverage
// would, cut at the bitmap's edges: worked out here from the glyph's
// coverage read off a single copy.
TEST(TextFieldDraw, OutlinePassesBlendEachPixelAsOneBlendOverWould) {
    auto tf = rt::make<TextField>();
    tf->setDefaultTextFormat(TextFormat(engine_fonts::kSansFamily, 20, 0xFFFFFF));
    tf->setWidth(24);
    tf->setHeight(28);
    tf->setText("8");
    const int boxW = static_cast<int>(std::floor(tf->width() + 0.5));
    const int boxH = static_cast<int>(std::floor(tf->height() + 0.5));
    // White over nothing leaves the coverage as the alpha.
    BitmapData coverage(boxW, boxH, true, 0);
    tf->drawTo(coverage, Matrix());
    int partial = 0;
    for (int y = 0; y < boxH; ++y)
        for (int x = 0; x < boxW; ++x) {
            const uint32_t a = coverage.getPixel32(x, y) >> 24;
            partial += a > 0 && a < 255;
        }
    ASSERT_GT(partial, 20); // antialiased: the partial blends are what is checked

    constexpr int W = 22, H = 26;
    BitmapData got(W, H, true, 0), want(W, H, true, 0);
    // A coloured block under part of the text: black over colour as well as
    // black over black and over nothing.
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < W; ++x) {
            got.setPixel32(x, y, 0x80336699u);
            want.setPixel32(x, y, 0x80336699u);
        }
    struct Pass {
        int dx, dy;
        uint32_t rgb;
    };
    // Two rings of an outline (reaching past every edge) and the text.
    std::vector<Pass> passes;
    for (int c : {2, 5})
        for (auto [dx, dy] : {std::pair{-c, -c}, {0, -c}, {c, -c}, {c, 0}, {c, c}, {0, c}, {-c, c}, {-c, 0}})
            passes.push_back({dx, dy, 0x000000});
    passes.push_back({0, 0, 0xFFFFFF});
    for (const Pass& pass : passes) {
        TextFormat format(engine_fonts::kSansFamily, 20, pass.rgb);
        tf->setTextFormat(format);
        tf->drawTo(got, Matrix(1, 0, 0, 1, pass.dx, pass.dy));
        for (int y = 0; y < boxH; ++y)
            for (int x = 0; x < boxW; ++x) {
                const int tx = x + pass.dx, ty = y + pass.dy;
                const uint32_t a = coverage.getPixel32(x, y) >> 24;
                if (a == 0 || tx < 0 || ty < 0 || tx >= W || ty >= H) continue;
                want.setPixel32(tx, ty, platform::blendOver((a << 24) | pass.rgb, want.getPixel32(tx, ty)));
            }
    }
    int differing = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) differing += got.getPixel32(x, y) != want.getPixel32(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(TextFieldInput, BadTextAndSizesNeverBreakTheField) {
    auto tf = pixelField(std::string("a\xff\xfe" "b"));
    EXPECT_EQ(tf->length(), 4);
    EXPECT_EQ(tf->numLines(), 1);
    for (double size : {0.0, -5.0, 1e12, std::nan("")}) {
        TextFormat f;
        f.size = size;
        tf->setTextFormat(f);
        EXPECT_TRUE(std::isfinite(tf->textHeight())) << size;
        EXPECT_LE(tf->textHeight(), platform::Font::kMaxSize * 2);
    }
}

// The sans font kerns "AV" and "To": every measure, the wrapping and the
// drawing must take the same pairs closer.
rt::Ref<TextField> sansField(const std::string& text, double width = 400, bool wrap = false) {
    auto tf = rt::make<TextField>();
    tf->setDefaultTextFormat(TextFormat(engine_fonts::kSansFamily, 40, 0xFFFFFF));
    tf->setWordWrap(wrap);
    tf->setWidth(width);
    tf->setText(text);
    return tf;
}

TEST(TextFieldKerning, PairsCloseUpInWidthsWrappingAndDrawing) {
    for (const char* pair : {"AV", "To"}) {
        SCOPED_TRACE(pair);
        const double apart = sansField(std::string(1, pair[0]))->textWidth() +
                             sansField(std::string(1, pair[1]))->textWidth();
        auto together = sansField(pair);
        EXPECT_LT(together->textWidth(), apart);
        // The second letter starts where the measured width says.
        const auto second = together->getCharBoundaries(1);
        ASSERT_TRUE(second);
        EXPECT_DOUBLE_EQ(second->x + second->width - 2, together->textWidth());
    }
    // Three kerned "AV" fit a box as wide as their kerned width; the
    // unkerned sum would not.
    const double kerned = sansField("AVAVAV")->textWidth();
    EXPECT_LT(kerned, 3 * (sansField("A")->textWidth() + sansField("V")->textWidth()) - 4);
    EXPECT_EQ(lineTexts(*sansField("AVAVAV", kerned + 4, true)), std::vector<std::string>{"AVAVAV"});
    EXPECT_EQ(sansField("AVAVAV", kerned + 3, true)->numLines(), 2);

    // Drawn: the golden picture holds "AV To" kerned (and no letters apart).
    auto field = sansField("AV To");
    BitmapData drawn(120, 52, false, 0xFF000000);
    field->drawTo(drawn, Matrix());
    const char* data = std::getenv("TAMBLO_TEST_DATA");
    const std::string path = std::string(data ? data : "tests/data") + "/text/kerning.png";
    std::string error;
    auto golden = BitmapData::fromFile(path, true, &error);
    int differing = 0;
    if (golden && golden->width() == drawn.width() && golden->height() == drawn.height())
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) differing += golden->getPixel32(x, y) != drawn.getPixel32(x, y);
    if (!golden || differing > 0) {
        std::vector<uint32_t> px(static_cast<size_t>(drawn.width()) * drawn.height());
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) px[static_cast<size_t>(y) * drawn.width() + x] = drawn.getPixel32(x, y);
        const auto bytes = platform::png::encode(drawn.width(), drawn.height(), px.data());
        std::ofstream("kerning-drawn.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ADD_FAILURE() << (golden ? std::to_string(differing) + " pixels differ" : error)
                      << " from " << path << "; drawn picture in kerning-drawn.png";
    }
}

class TextFieldFonts : public ::testing::Test {
protected:
    void TearDown() override {
        platform::assets::clearLibraries();
        platform::fonts::reset();
        std::filesystem::remove_all(modFolder());
    }
    // Tests run in parallel processes from one folder.
    static std::string modFolder() { return "mods/fonts/tamblo-test-" + std::to_string(::getpid()); }
    static double widthIn(const std::string& font) {
        auto tf = rt::make<TextField>();
        tf->setDefaultTextFormat(TextFormat(font, 20));
        tf->setText("Wide words");
        return tf->textWidth();
    }
};

TEST_F(TextFieldFonts, FontsComeByFamilyByAssetIdAndByFileInsideTheGameFolders) {
    const double sans = widthIn(engine_fonts::kSansFamily);
    const double pixel = widthIn(engine_fonts::kDefaultFamily);
    ASSERT_NE(sans, pixel);

    // An asset id of a font (here the pixel font's bytes) loads and
    // registers it under its own family name.
    platform::Manifest m{"default",
                         {{"assets/fonts/pixel.ttf", "FONT", "", engine_fonts::kDefaultResource},
                          {"assets/fonts/broken.ttf", "FONT", "", engine_fonts::kDefaultResource + std::string("-none")},
                          {"assets/data/text.txt", "TEXT", "", engine_fonts::kDefaultResource}}};
    platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(m, "./"));
    const auto family = platform::fonts::familyForAsset("assets/fonts/pixel.ttf");
    ASSERT_TRUE(family);
    EXPECT_FALSE(family->empty());
    EXPECT_EQ(widthIn(*family), pixel);
    EXPECT_EQ(widthIn("assets/fonts/pixel.ttf"), pixel);
    EXPECT_FALSE(platform::fonts::familyForAsset("assets/fonts/broken.ttf"));
    EXPECT_FALSE(platform::fonts::familyForAsset("assets/data/text.txt")); // not a font asset

    // A font file under mods/ is read; one elsewhere is not.
    const std::string file = modFolder() + "/p.ttf";
    std::filesystem::create_directories(modFolder());
    const auto* res = platform::findResource(engine_fonts::kDefaultResource);
    ASSERT_TRUE(platform::files::writeAtomic(file, res->data(), res->size()));
    EXPECT_EQ(widthIn(file), pixel);
    EXPECT_EQ(widthIn(std::filesystem::absolute(file).string()), sans);
    EXPECT_EQ(widthIn("mods/fonts/../fonts/" + file.substr(11)), sans);
}

TEST_F(TextFieldFonts, UnknownFamiliesShowInTheSansFontAndAreReportedOnce) {
    double a = 0, b = 0;
    size_t traced = 0;
    {
        rt::testing::TraceCapture trace;
        a = widthIn("No Such Family");
        b = widthIn("No Such Family");
        traced = trace.lines().size();
    }
    EXPECT_EQ(a, widthIn(engine_fonts::kSansFamily));
    EXPECT_EQ(a, b);
    EXPECT_EQ(traced, 1u);
}

TEST_F(TextFieldFonts, GarbageIsNoFont) {
    std::string error;
    EXPECT_FALSE(platform::Font::fromBytes({1, 2, 3, 4}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::Font::fromBytes({}, &error));
    EXPECT_FALSE(platform::Font::fromFile("no/such/font.ttf", &error));
}

// A font file can state its ascent and descent on the wrong side of the
// baseline (or both there): the metrics stay sound, and a field in such a
// font still has lines of some height. A sound font keeps its own numbers.
TEST_F(TextFieldFonts, AFontsBackwardAscentAndDescentStillGiveALine) {
    const std::vector<uint8_t> original = platform::resourceBytes(engine_fonts::kDefaultResource);
    ASSERT_GT(original.size(), 12u);
    auto be16 = [](const uint8_t* p) { return (p[0] << 8) | p[1]; };
    auto be32 = [](const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; };
    // The font with the line's ascender and descender (in the hhea table)
    // replaced; FreeType reads them from there.
    auto withLine = [&](int16_t ascender, int16_t descender) {
        std::vector<uint8_t> bytes = original;
        for (int i = 0, n = be16(&bytes[4]); i < n; ++i) {
            const uint8_t* entry = &bytes[12 + 16 * i];
            if (std::string(reinterpret_cast<const char*>(entry), 4) != "hhea") continue;
            const size_t at = be32(entry + 8);
            for (auto [offset, value] : {std::pair{4, ascender}, std::pair{6, descender}}) {
                bytes[at + offset] = uint8_t(uint16_t(value) >> 8);
                bytes[at + offset + 1] = uint8_t(value);
            }
        }
        std::string error;
        rt::Ref<platform::Font> font = platform::Font::fromBytes(std::move(bytes), &error);
        EXPECT_TRUE(font) << error;
        return font;
    };
    const rt::Ref<platform::Font> sound = platform::Font::fromBytes(original, nullptr);
    ASSERT_TRUE(sound);
    const platform::Font::Metrics own = sound->metrics(20);
    EXPECT_GT(own.ascent, 0);
    EXPECT_GT(own.descent, 0);

    struct Case {
        int16_t ascender, descender;
    };
    for (const Case c : {Case{-300, 200}, Case{-100, -400}, Case{700, 300}, Case{-32768, 32767}}) {
        SCOPED_TRACE(std::to_string(c.ascender) + " " + std::to_string(c.descender));
        rt::Ref<platform::Font> font = withLine(c.ascender, c.descender);
        ASSERT_TRUE(font);
        for (double size : {1.0, 20.0, 400.0}) {
            const platform::Font::Metrics m = font->metrics(size);
            EXPECT_GE(m.ascent, 0);
            EXPECT_GE(m.descent, 0);
            EXPECT_GT(m.ascent + m.descent, 0);
            // A descender above the baseline leaves nothing below it.
            if (c.descender > 0 && c.ascender > 0) {
                EXPECT_EQ(m.descent, 0);
            }
        }
        platform::fonts::registerFont(font, "Backward Font");
        auto tf = rt::make<TextField>();
        tf->setDefaultTextFormat(TextFormat("Backward Font", 20));
        tf->setText("one\ntwo");
        EXPECT_EQ(tf->numLines(), 2);
        EXPECT_GT(tf->textHeight(), 0);
        platform::fonts::reset();
    }
}

class TextFieldRender : public platform::testing::GLTest {};

TEST_F(TextFieldRender, ShowsOnTheStage) {
    auto stagePtr = rt::make<platform::Stage>(64, 64);
    platform::Stage& stage = *stagePtr;
    auto tf = pixelField("HI");
    tf->setDefaultTextFormat(TextFormat(engine_fonts::kDefaultFamily, 16, 0xFF0000));
    tf->setText("HI");
    tf->setX(10);
    tf->setY(10);
    stage.addChild(tf);
    auto redPixels = [&] {
        int red = 0;
        for (uint32_t p : renderStage(stage)) red += platform::testing::near(p, 0xFFFF0000u, 2) ? 1 : 0;
        return red;
    };
    EXPECT_GT(redPixels(), 20);
    // The picture follows later changes.
    TextFormat blue;
    blue.color = 0x0000FF;
    tf->setTextFormat(blue);
    EXPECT_EQ(redPixels(), 0);
}

} // namespace
