// Format ranges and markup on text sprites, read back from the baked bitmap:
// which characters take which colour, in the text and in its border.
#include "pixie/SpriteFixture.h"

#include "pixie/text/PxText.h"
#include "pixie/text/PxTextFormat.h"
#include "pixie/text/PxTextFormatMarkerPair.h"
#include "pixie/text/PxTextFormatRange.h"
#include "platform/text/TextField.h"
#include "runtime/Reflect.h"
#include "runtime/TraceCapture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pxtextformattest {

namespace {

using Style = PxTextBorderStyle;
using Spans = std::vector<std::pair<int, int>>;

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF,
                   kBlack = 0xFF000000;

class PxTextFormatTest : public pixietest::SpriteFixture {
protected:
    static rt::Ref<PxText> text(const std::string& s) { return rt::make<PxText>(0, 0, 0, s); }
    static rt::Ref<PxTextFormat> colour(uint32_t c, std::optional<uint32_t> border = std::nullopt) {
        return rt::make<PxTextFormat>(c, std::nullopt, std::nullopt, border);
    }

    // The ink colours inside character i's box (the field draws one pixel
    // up and left of the bitmap's origin).
    static std::set<uint32_t> inkOf(PxText& t, int i) {
        t.regenGraphic();
        const auto& b = *t.graphic->bitmap;
        std::set<uint32_t> out;
        const auto box = t.textField->getCharBoundaries(i);
        if (!box) return out;
        for (int y = int(box->y) - 1; y < int(box->y + box->height) - 1; ++y)
            for (int x = int(box->x) - 1; x < int(box->x + box->width) - 1; ++x)
                if (x >= 0 && y >= 0 && x < b.width() && y < b.height() && (b.getPixel32(x, y) >> 24))
                    out.insert(b.getPixel32(x, y));
        return out;
    }
    // Per character: red, white or blank (" "), e.g. "wwRRw w".
    static std::string colourMap(PxText& t) {
        std::string out;
        for (int i = 0; i < t.textField->length(); ++i) {
            const auto ink = inkOf(t, i);
            if (ink.empty()) out += ' ';
            else if (ink == std::set<uint32_t>{kWhite}) out += 'w';
            else if (ink == std::set<uint32_t>{kRed}) out += 'R';
            else if (ink == std::set<uint32_t>{kGreen}) out += 'G';
            else out += '?';
        }
        return out;
    }
    static Spans spans(PxText& t) {
        Spans out;
        for (const rt::Dynamic& v : t._formatRanges->items) {
            auto* r = dynamic_cast<PxTextFormatRange*>(v.asObject());
            out.emplace_back(r->start(), r->end());
        }
        return out;
    }
    static rt::Ref<rt::Array> rules(std::vector<std::pair<rt::Ref<PxTextFormat>, std::string>> list) {
        auto out = rt::make<rt::Array>();
        for (auto& [format, marker] : list) out->push(rt::Dynamic(rt::make<PxTextFormatMarkerPair>(format, marker)));
        return out;
    }
};

TEST_F(PxTextFormatTest, RangesColourTheCharactersTheirIndicesCover) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> red;
        const char* expected;
    } cases[] = {
        {"no indices: the whole text", {{-1, -1}}, "RRRRRRRR"},
        {"start to end, end excluded", {{2, 5}}, "wwRRRwww"},
        {"end not given: one character", {{3, -1}}, "wwwRwwww"},
        {"start not given: from the first", {{-1, 3}}, "RRRwwwww"},
        {"end past the text: to its end", {{5, 100}}, "wwwwwRRR"},
        {"start past the last character", {{8, 10}}, "wwwwwwww"},
        {"start equal to end: nothing", {{4, 4}}, "wwwwwwww"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = text("abcdefgh");
        for (auto [s, e] : c.red) t->addFormat(colour(kRed), s, e);
        EXPECT_TRUE(t->_regen);
        EXPECT_EQ(colourMap(*t), c.expected);
    }
}

// Spans that make their characters wider or taller (bold markup, a size a
// script set) must get room in the bitmap at the regeneration that first
// draws them, not be cut off until something else changes.
TEST_F(PxTextFormatTest, TheBitmapMakesRoomForWiderAndTallerSpansAtOnce) {
    auto plain = text("ab cd");
    auto inkCount = [](PxText& t, int i) {
        t.regenGraphic();
        const auto& b = *t.graphic->bitmap;
        const auto box = *t.textField->getCharBoundaries(i);
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = std::max(0, int(box.x) - 1); x < b.width(); ++x) n += (b.getPixel32(x, y) >> 24) != 0;
        return n;
    };
    auto bold = rt::make<PxTextFormat>(std::nullopt, true);
    auto big = colour(kRed);
    big->format->size = 24;
    struct Case {
        const char* name;
        rt::Ref<PxTextFormat> format;
        int start, end;
    } cases[] = {{"bold start", bold, 0, 2}, {"bold end", bold, 3, 5}, {"larger end", big, 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = text("ab cd");
        t->addFormat(c.format, c.start, c.end);
        t->regenGraphic();
        // The field now holds the span: the bitmap is measured with it.
        EXPECT_EQ(t->graphic->width, std::ceil(t->textField->width()));
        EXPECT_EQ(t->graphic->height, std::ceil(t->textField->textHeight()) + PxText::VERTICAL_GUTTER);
        EXPECT_GT(t->graphic->width, plain->graphic->width);
        if (c.format == bold && c.end == 5) {
            // Nothing of the last character is cut off: it shows as in a
            // text drawn wholly in that style.
            auto alone = text("d");
            alone->set_bold(true);
            EXPECT_EQ(inkCount(*t, 4), inkCount(*alone, 0));
        }
    }
}

TEST_F(PxTextFormatTest, RangesAreHeldByStartAndTheLaterOfTwoAtOneStartWins) {
    auto t = text("abcdefgh");
    auto red = colour(kRed), green = colour(kGreen);
    t->addFormat(red, 5, 7);
    t->addFormat(red, 2, 4);
    t->addFormat(red, 0, 2);
    t->addFormat(green, 0, 1);
    EXPECT_EQ(spans(*t), (Spans{{0, 2}, {0, 1}, {2, 4}, {5, 7}}));
    EXPECT_EQ(colourMap(*t), "GRRRwRRw");

    // A range past the end stops the walk: nothing later is tried (the text
    // field would refuse it).
    rt::testing::TraceCapture trace;
    t->addFormat(green, 9, 10);
    t->addFormat(green, 20, 22);
    EXPECT_EQ(colourMap(*t), "GRRRwRRw");
    EXPECT_TRUE(trace.lines().empty());

    t->clearFormats();
    EXPECT_TRUE(t->_formatRanges->items.empty());
    EXPECT_EQ(colourMap(*t), "wwwwwwww");
}

TEST_F(PxTextFormatTest, RemovingASpanTrimsOrSplitsTheRangesOfThatFormat) {
    struct Case {
        Spans before;
        std::optional<int> start, end;
        Spans after;
    } cases[] = {
        {{{0, 10}}, 3, 5, {{0, 3}, {5, 10}}}, // inside: split in two
        {{{2, 10}}, 0, 4, {{4, 10}}},         // over the beginning
        {{{2, 10}}, 6, 12, {{2, 6}}},         // over the end
        {{{2, 10}}, 0, 12, {}},               // over all of it
        {{{2, 10}}, 10, 12, {{2, 10}}},       // after it
        {{{2, 10}}, 0, 2, {{2, 10}}},         // before it
        {{{0, 2}, {4, 6}, {8, 10}}, 1, 9, {{0, 1}, {9, 10}}},
        {{{0, 2}, {4, 6}}, std::nullopt, 9, {}}, // an index missing: every range
        {{{0, 2}, {4, 6}}, 1, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.before) + " minus " + testing::PrintToString(c.start) + ".." +
                     testing::PrintToString(c.end));
        auto t = text("abcdefghij");
        auto red = colour(kRed), green = colour(kGreen);
        for (auto [s, e] : c.before) t->addFormat(red, s, e);
        t->addFormat(green, 3, 4); // another format's range stays whatever happens
        t->regenGraphic();
        t->removeFormat(red, c.start, c.end);
        EXPECT_TRUE(t->_regen);
        Spans reds;
        bool greenKept = false;
        for (const rt::Dynamic& v : t->_formatRanges->items) {
            auto* r = dynamic_cast<PxTextFormatRange*>(v.asObject());
            if (r->format == red) reds.emplace_back(r->start(), r->end());
            else greenKept = r->start() == 3 && r->end() == 4;
        }
        EXPECT_EQ(reds, c.after);
        EXPECT_TRUE(greenKept);
    }

    // The split one on screen: the cut-out span shows the text's own colour.
    auto t = text("abcdefghij");
    auto red = colour(kRed);
    t->addFormat(red, 0, 10);
    t->removeFormat(red, 3, 5);
    EXPECT_EQ(colourMap(*t), "RRRwwRRRRR");
}

TEST_F(PxTextFormatTest, TrimmingAStartKeepsTheRangesSorted) {
    // Trimmed to start at 7, the first range now starts after the second.
    auto t = text("abcdefgh");
    auto red = colour(kRed), green = colour(kGreen);
    t->addFormat(red, 0, 10);
    t->addFormat(green, 5, 7);
    t->removeFormat(red, 0, 7);
    EXPECT_EQ(spans(*t), (Spans{{5, 7}, {7, 10}}));
    EXPECT_EQ(colourMap(*t), "wwwwwGGR");
}

TEST_F(PxTextFormatTest, BorderPassesTakeEachSpansBorderColourAndBlackWithoutOne) {
    // Three dots in a shadowed text: the text's own border, a span with a
    // green border and yellow text, and a span made without a border colour.
    auto plain = text("...");
    std::vector<std::pair<int, int>> dots;
    {
        const auto& b = *plain->graphic->bitmap;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.getPixel32(x, y) >> 24) dots.emplace_back(x, y);
        ASSERT_EQ(dots.size(), 3u);
    }
    auto t = text("...");
    t->setBorderStyle(Style::SHADOW, kBlue);
    t->addFormat(colour(0xFFFF00, kGreen), 1, 2);
    t->addFormat(colour(kRed), 2, 3);
    t->regenGraphic();
    const auto& b = *t->graphic->bitmap;
    const uint32_t ink[] = {kWhite, 0xFFFFFF00, kRed}, shadow[] = {kBlue, kGreen, kBlack};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto [x, y] = dots[i];
        EXPECT_EQ(b.getPixel32(x, y), ink[i]);
        EXPECT_EQ(b.getPixel32(x + 1, y + 1), shadow[i]);
    }
}

TEST_F(PxTextFormatTest, MarkupColoursExactlyTheMarkedSpans) {
    auto red = colour(kRed), green = colour(kGreen);
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::pair<rt::Ref<PxTextFormat>, std::string>> rules;
        std::string text;
        Spans ranges;
        const char* colours;
    } cases[] = {
        {"the second word", "one *two* three", {{red, "*"}}, "one two three", {{4, 7}}, "www RRR wwwww"},
        {"unclosed: the one character after it", "a *b c", {{red, "*"}}, "a b c", {{2, -1}}, "w R w"},
        {"odd count: the last one unclosed", "*a* *bc", {{red, "*"}}, "a bc", {{0, 1}, {2, -1}}, "R Rw"},
        {"a rule without a format still removes its markers",
         "#x# *y*",
         {{nullptr, "#"}, {red, "*"}},
         "x y",
         {{2, 3}},
         "w R"},
        {"markers of several lengths and rules",
         "<r>red<r> and @blue@",
         {{red, "<r>"}, {green, "@"}},
         "red and blue",
         {{0, 3}, {8, 12}},
         "RRR www GGGG"},
        // (How the accented letter looks is the font's business: not compared.)
        {"indices count characters, not bytes", "\xC3\xA9*xy*z", {{red, "*"}}, "\xC3\xA9xyz", {{1, 3}}, ".RRw"},
        {"a marker that never occurs", "plain", {{red, "*"}}, "plain", {}, "wwwww"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = text("old");
        t->addFormat(green, 0, 1); // markup starts from a clean slate
        t->applyMarkup(c.input, rules(c.rules));
        EXPECT_EQ(t->text, c.text);
        EXPECT_EQ(spans(*t), c.ranges);
        std::string got = colourMap(*t), want = c.colours;
        for (size_t i = 0; i < want.size() && i < got.size(); ++i)
            if (want[i] == '.') got[i] = '.';
        EXPECT_EQ(got, want);
    }
}

TEST_F(PxTextFormatTest, MarkupWithoutRulesChangesNothing) {
    auto t = text("keep");
    auto red = colour(kRed);
    t->addFormat(red, 0, 1);
    t->applyMarkup("*new*", nullptr);
    t->applyMarkup("*new*", rt::make<rt::Array>());
    EXPECT_EQ(t->text, "keep");
    EXPECT_EQ(spans(*t), (Spans{{0, 1}}));
}

TEST_F(PxTextFormatTest, ARangeTheFieldRefusesIsPassedOverWithATrace) {
    // Scripts can put any numbers in a range; the text is still drawn.
    auto t = text("abcdef");
    rt::testing::TraceCapture trace;
    t->addFormat(colour(kGreen), 4, 2);
    t->addFormat(colour(kRed), 5, -1);
    EXPECT_NO_THROW(t->draw());
    EXPECT_EQ(colourMap(*t), "wwwwwR");
    ASSERT_FALSE(trace.lines().empty());
    EXPECT_NE(trace.lines()[0].find("passed over"), std::string::npos);
}

TEST_F(PxTextFormatTest, ScriptsReachFormatsAndMarkupByName) {
    const rt::ClassInfo* formatClass = rt::findClass("pixie.text.PxTextFormat");
    ASSERT_TRUE(formatClass);
    ASSERT_TRUE(rt::findClass("pixie.text._PxText.PxTextFormatRange"));
    const rt::ClassInfo* pairClass = rt::findClass("pixie.text.PxTextFormatMarkerPair");
    ASSERT_TRUE(pairClass);

    // Colours travel as signed integers: opaque red is -65536.
    std::vector<rt::Dynamic> args{rt::Dynamic(-65536), rt::Dynamic(true)};
    rt::Ref<rt::Object> format = formatClass->create(args);
    auto* f = dynamic_cast<PxTextFormat*>(format.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->borderColor, 0u);
    EXPECT_EQ(f->format->bold, true);
    EXPECT_FALSE(f->format->italic.has_value());
    EXPECT_FALSE(f->format->size.has_value());
    EXPECT_EQ(rt::getProperty(format.get(), "leading").asInt(), 0);
    EXPECT_TRUE(rt::setProperty(format.get(), "leading", rt::Dynamic(3)));
    EXPECT_EQ(rt::getProperty(format.get(), "leading").asInt(), 3);
    EXPECT_EQ(f->format->leading, 3.0);

    std::vector<rt::Dynamic> pairArgs{rt::Dynamic(format), rt::Dynamic("_")};
    auto list = rt::make<rt::Array>();
    list->push(rt::Dynamic(pairClass->create(pairArgs)));
    auto t = text("x");
    std::vector<rt::Dynamic> call{rt::Dynamic("a _b_ c"), rt::Dynamic(list)};
    EXPECT_EQ(rt::callMethod(t.get(), "applyMarkup", call).asObject(), t.get());
    EXPECT_EQ(t->text, "a b c");
    EXPECT_EQ(colourMap(*t), "w R w");
    std::vector<rt::Dynamic> remove{rt::Dynamic(format)};
    rt::callMethod(t.get(), "removeFormat", remove);
    EXPECT_TRUE(t->_formatRanges->items.empty());
}

} // namespace

} // namespace pxtextformattest
