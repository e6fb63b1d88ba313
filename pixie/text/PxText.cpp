/*
 * Draws text through a platform text field into a bitmap that the sprite then shows. Setters
 * change the field or _defaultFormat and raise _regen; regenGraphic(), reached from drawing, size
 * queries, hitbox updates and frame calculation, does the costly work once and clears the flag.
 * Each redraw puts the border copies down first and the text over them, with the sprite's matrix
 * as a running pen position that every copy moves on. Format ranges are kept sorted by start and
 * laid over the default format each time. Markup is turned into plain text plus such ranges.
 */
#include "pixie/text/PxText.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/text/PxTextAlign.h"
#include "pixie/text/PxTextFormat.h"
#include "pixie/text/PxTextFormatMarkerPair.h"
#include "pixie/text/PxTextFormatRange.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/text/EngineFonts.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Prefix of the cache keys regenGraphic() asks for; isOwnTextKey() recognises a text's bitmap by
// it, so both must use this constant.
constexpr std::string_view kTextKey = "text";

// A bitmap side or area beyond what a bitmap may hold is cut to fit, with a
// trace, instead of failing the draw: a script can make a line of text
// wider than any texture.
void fitBitmapSize(int32_t& w, int32_t& h) {
    const int32_t side = platform::BitmapData::maxSide();
    const int32_t w0 = w, h0 = h;
    w = std::clamp(w, 0, side);
    h = std::clamp(h, 0, side);
    // The sides are clamped first, then the height gives way to the area limit. With a side limit
    // of 100 and an area limit of 5000, 200 x 80 becomes 100 x 80 and then 100 x 50. The product
    // is taken in 64 bits because two large sides can overflow 32.
    if (w > 0 && int64_t{w} * h > platform::BitmapData::kMaxPixels)
        h = static_cast<int32_t>(platform::BitmapData::kMaxPixels / w);
    if (w != w0 || h != h0)
        PX_TRACE("Text of " + std::to_string(w0) + " x " + std::to_string(h0) + " pixels is cut to " +
                 std::to_string(w) + " x " + std::to_string(h));
}

// Gives null for an object of another type; callers skip such entries, since the array can be
// filled by name from outside.
PxTextFormatRange* asRange(const rt::Dynamic& v) { return dynamic_cast<PxTextFormatRange*>(v.asObject()); }

// Unset attributes are copied as unset, so a format object reused for several ranges carries none
// of these fields over from the range before. Underline, url and target are not touched.
void copyAttributes(const platform::TextFormat& from, platform::TextFormat& to, bool withAlign) {
    to.font = from.font;
    to.bold = from.bold;
    to.italic = from.italic;
    to.size = from.size;
    to.color = from.color;
    to.leading = from.leading;
    if (withAlign) to.align = from.align;
}

// Markup works on code points, as the text field's indices do.
using CodePoints = std::vector<char32_t>;

bool matchesAt(const CodePoints& text, size_t at, const CodePoints& marker) {
    // An empty marker matches nowhere, and the length test keeps the comparison below inside the
    // text.
    if (marker.empty() || at + marker.size() > text.size()) return false;
    return std::equal(marker.begin(), marker.end(), text.begin() + static_cast<ptrdiff_t>(at));
}

// Removes occurrences from left to right without overlap: taking "**" out of "a***b" skips two
// characters at index 1 and keeps the third star, giving "a*b".
CodePoints withoutMarker(const CodePoints& text, const CodePoints& marker) {
    if (marker.empty()) return text;
    CodePoints out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (matchesAt(text, i, marker)) i += marker.size();
        else out.push_back(text[i++]);
    }
    return out;
}

} // namespace

PxText::PxText(double x, double y, double fieldWidth, const std::optional<std::string>& initialText, int32_t size,
               bool embeddedFont)
    : PxSprite(x, y) {
    _formatRanges = rt::make<rt::Array>();
    const bool hasText = initialText && !initialText->empty();
    // There is no text field yet, so set_text() only stores the string here; the field receives it
    // further down.
    if (hasText) set_text(*initialText);

    textField = rt::make<platform::TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->setWordWrap(true);
    _defaultFormat = rt::make<platform::TextFormat>(std::nullopt, size, 0xFFFFFF);
    // Needs both the field and _defaultFormat to exist, otherwise set_font() returns without doing
    // anything.
    set_font(std::string(platform::engine_fonts::kDefaultFamily));
    _formatAdjusted = rt::make<platform::TextFormat>();
    textField->setDefaultTextFormat(*_defaultFormat);
    // With no initial text the field holds one space while the member text stays as it is, so the
    // first regeneration still takes the path for non-empty text.
    textField->setText(hasText ? text : std::string(" "));
    set_fieldWidth(fieldWidth);
    // Must follow set_font(), which switches embedFonts on whatever the caller asked for.
    textField->embedFonts = embeddedFont;
    textField->sharpness = 100;
    textField->setHeight(10);

    set_allowCollisions(0);
    set_moves(false);
    // Forces _regen on, so the first frame is built from the set-up above.
    drawFrame(true);
    shadowOffset = PxPoint::get(1, 1);
}

// Leaves the field and the formats unset, which is one reason the methods test them for null
// before use.
PxText::PxText(rt::EmptyInit e) : PxSprite(e) {}
PxText::~PxText() = default;

// --- set-up ---------------------------------------------------------------------------

PxText* PxText::setFormat(const std::optional<std::string>& font, int32_t size, uint32_t color,
                          const std::optional<std::string>& alignment, std::optional<PxTextBorderStyle> style,
                          uint32_t newBorderColor, bool embeddedFont) {
    const PxTextBorderStyle border = style.value_or(PxTextBorderStyle::NONE);
    // An embedded font without a name selects the default family, while a system font without a
    // name leaves the current font alone.
    if (embeddedFont) set_font(font);
    else if (font) set_systemFont(*font);
    set_size(size);
    set_color(color);
    if (alignment) set_alignment(*alignment);
    setBorderStyle(border, newBorderColor);
    updateDefaultFormat();
    return this;
}

PxText* PxText::setBorderStyle(PxTextBorderStyle style, uint32_t color, double size, double quality) {
    // The style goes first because the other three setters raise _regen only while the style is
    // not NONE.
    set_borderStyle(style);
    set_borderColor(color);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

// --- regeneration -------------------------------------------------------------------------

void PxText::regenGraphic() {
    // Callers may ask as often as they like: without a pending change this returns at once.
    if (!textField || !_regen) return;
    const int32_t oldWidth = graphic ? graphic->width : 0;
    // This height is reused below when the field reports no text height, so a text that becomes
    // empty keeps its bitmap size.
    const int32_t oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;

    // The field is measured as it will be drawn: with the spans added or
    // removed since the last regeneration (a bold or larger span measured
    // without them would be cut off at the bitmap's edge).
    if (!textField->text().empty()) {
        // Alignment is copied here because applyFormats() copies the other attributes without it.
        copyTextFormat(_defaultFormat, _formatAdjusted, true);
        applyFormats(_formatAdjusted, false);
    }

    int32_t newWidth = rt::toInt(std::ceil(textField->width()));
    const double textHeight = textField->textHeight();
    // The gutter is added wide: a height near the integer limit must not
    // overflow (the fit below clamps it anyway).
    int32_t newHeight = textHeight == 0 ? oldHeight
                                        : static_cast<int32_t>(std::min<int64_t>(
                                              INT32_MAX, int64_t{rt::toInt(std::ceil(textHeight))} + VERTICAL_GUTTER));
    fitBitmapSize(newWidth, newHeight);

    // A new bitmap is made only when the size changed or none exists; otherwise the old one is
    // wiped and reused, which spares the cache a new entry for each change of text.
    if (oldWidth != newWidth || oldHeight != newHeight || !graphic || !graphic->bitmap) {
        set_height(newHeight);
        // current(): a text made before the game (a script or the class
        // registry creating one by name) still finds a cache.
        const std::string key = BitmapFrontEnd::current().getUniqueKey(std::string(kTextKey));
        makeGraphic(newWidth, newHeight, 0, false, key);
        // The bitmap was just made with colour 0, so its clone is a blank scratch bitmap of the
        // same size.
        if (_hasBorderAlpha && graphic && graphic->bitmap) _borderPixels = graphic->bitmap->clone();
        frameHeight = newHeight;
        textField->setHeight(newHeight * 1.2);
        // Remembers the bitmap's extent for the wiping in the other branch, which runs only while
        // the size is unchanged.
        _flashRect.setTo(0, 0, newWidth, newHeight);
    } else {
        graphic->bitmap->fillRect(_flashRect, 0);
        if (_hasBorderAlpha) {
            // The scratch bitmap can be missing at an unchanged size, because set_borderColor()
            // drops it while the border is opaque.
            if (!_borderPixels) _borderPixels = rt::make<platform::BitmapData>(frameWidth, frameHeight, true, 0);
            else _borderPixels->fillRect(_flashRect, 0);
        }
    }

    if (!textField->text().empty() && graphic && graphic->bitmap) {
        copyTextFormat(_defaultFormat, _formatAdjusted, true);
        // Every copy below moves this matrix relative to where the last one left it, so it has to
        // start from the origin. What applyBorderStyle() leaves in it is the place where the text
        // itself is drawn.
        read__matrix()->identity();
        applyBorderStyle();
        // Has to come before the text is drawn, since it paints the collected border onto the same
        // bitmap and would otherwise cover the letters.
        if (_hasBorderAlpha) applyBorderTransparency();
        // The border passes left their colours in the field; the text's own colours come back
        // before the last draw.
        applyFormats(_formatAdjusted, false);
        drawTextFieldTo(graphic->bitmap);
    }

    // Cleared before resetFrame(), so a request for regeneration made from within that call
    // returns at once.
    _regen = false;
    resetFrame();
}

// Sets the format for text still to come and for the characters already in the field. The second
// call also overwrites what the ranges had applied, so _regen must be raised for applyFormats() to
// lay them on again.
void PxText::updateDefaultFormat() {
    if (!textField || !_defaultFormat) return;
    textField->setDefaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat);
    _regen = true;
}

void PxText::drawTextFieldTo(const BitmapRef& target) {
    if (!textField || !target || destroyed()) return;
    PxMatrix& matrix = *read__matrix();
    // The shift is undone after the draw, so the pen position the border passes build up is
    // unchanged by drawing.
    matrix.translate(-1, -1);
    textField->drawTo(*target, matrix);
    matrix.translate(1, 1);
}

void PxText::copyTextWithOffset(double dx, double dy) {
    if (destroyed()) return;
    // The offset adds to those of earlier calls: (2, 0) twice draws copies at 2 and at 4.
    read__matrix()->translate(dx, dy);
    // Copies of a translucent border are gathered at full strength in the scratch bitmap. Drawn
    // straight to the target with alpha, overlapping copies would add up to darker patches.
    drawTextFieldTo(_hasBorderAlpha ? _borderPixels : get_pixels());
}

void PxText::applyBorderStyle() {
    // At least one pass, however small the quality: a border asked for is drawn.
    int32_t passes = rt::toInt(borderSize * borderQuality);
    if (passes < 1) passes = 1;
    const double delta = borderSize / passes;
    // A copy shifted further than the text's bitmap is wide or tall (with room
    // for glyphs that overhang their box) lands wholly outside it, and so do
    // the passes after it, which only shift further. Stopping there bounds the
    // work a border can cause (a script may ask for a thousand million pixels)
    // to what can be seen; the picture is the same.
    const double reach = 2.0 * std::max(frameWidth, frameHeight) + 4;
    // Pass numbers start at 0, so pass i lies at delta * (i + 1). For a 100 x 20 frame the reach
    // is 204, and a delta of 1 stops after 204 passes. The absolute value covers negative sizes; a
    // delta that is not a number fails the comparison and draws no copy.
    auto seen = [&](int32_t pass) { return std::fabs(delta * (pass + 1)) <= reach; };
    switch (borderStyle) {
    case PxTextBorderStyle::SHADOW: {
        applyFormats(_formatAdjusted, true);
        int32_t done = 0;
        // The copies form a diagonal trail, each one delta further right and down than the last.
        for (; done < passes && seen(done); ++done) copyTextWithOffset(delta, delta);
        // Where the skipped passes would have left the text, so the text
        // itself sits as it would have.
        const double rest = delta * (passes - done);
        const double ox = shadowOffset ? shadowOffset->x() : 1, oy = shadowOffset ? shadowOffset->y() : 1;
        // After the trail the pen stands borderSize away from the origin, and this moves it to
        // where the text belongs. For size 2 the trail ends at (2, 2): an offset of (1, 1) brings
        // the text back to (0, 0), while (2, 1) puts it at (-2, 0), further from its shadow.
        const double sx = rest - ox * borderSize, sy = rest - oy * borderSize;
        // A size that is not a number leaves the text where it is.
        if (std::isfinite(sx) && std::isfinite(sy)) read__matrix()->translate(sx, sy);
        break;
    }
    case PxTextBorderStyle::OUTLINE: {
        applyFormats(_formatAdjusted, true);
        double c = delta;
        for (int32_t i = 0; i < passes && seen(i); ++i) {
            // Corners and edge middles of the square of half-side c,
            // clockwise from the upper left.
            copyTextWithOffset(-c, -c);
            copyTextWithOffset(c, 0);
            copyTextWithOffset(c, 0);
            copyTextWithOffset(0, c);
            copyTextWithOffset(0, c);
            copyTextWithOffset(-c, 0);
            copyTextWithOffset(-c, 0);
            copyTextWithOffset(0, -c);
            // The eighth copy ends at (-c, 0), so this step returns the pen to the origin for the
            // next, larger square.
            read__matrix()->translate(c, 0);
            c += delta;
        }
        break;
    }
    // Draws only the four corners of each square, half the copies OUTLINE needs.
    case PxTextBorderStyle::OUTLINE_FAST: {
        applyFormats(_formatAdjusted, true);
        double c = delta;
        for (int32_t i = 0; i < passes && seen(i); ++i) {
            copyTextWithOffset(-c, -c);
            copyTextWithOffset(2 * c, 0);
            copyTextWithOffset(0, 2 * c);
            copyTextWithOffset(-2 * c, 0);
            // The last corner is (-c, c); this returns the pen to the origin. With size 4 and
            // quality 0.5 the squares have half-sides 2 and 4.
            read__matrix()->translate(c, -c);
            c += delta;
        }
        break;
    }
    case PxTextBorderStyle::NONE: break;
    }
}

void PxText::applyBorderTransparency() {
    BitmapRef target = get_pixels();
    if (!_borderPixels || !target) return;
    if (!_borderColorTransform) _borderColorTransform.emplace();
    // The top byte of the colour is its alpha: 0x80 gives 128 / 255, about 0.5. It is applied once
    // to the finished border, not to each copy.
    _borderColorTransform->alphaMultiplier = ((borderColor >> 24) & 0xFF) / 255.0;
    _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
    target->draw(*_borderPixels);
}

// Lays the default format over the whole text first and then each range in order of start, so
// where ranges overlap the later one wins. formatAdjusted is scratch space and holds the last
// range's attributes afterwards.
void PxText::applyFormats(const FormatRef& formatAdjusted, bool useBorderColor) {
    if (!textField || !_defaultFormat || !formatAdjusted) return;
    copyTextFormat(_defaultFormat, formatAdjusted, false);
    // The field takes only the 24 colour bits here; the border's alpha is handled by
    // applyBorderTransparency().
    formatAdjusted->color = useBorderColor ? (borderColor & 0xFFFFFF) : _defaultFormat->color;
    textField->setTextFormat(*formatAdjusted);
    if (!_formatRanges) return;

    const int32_t length = textField->length();
    for (size_t i = 0; i < _formatRanges->items.size(); ++i) {
        const PxTextFormatRange* range = asRange(_formatRanges->items[i]);
        if (!range) continue;
        const int32_t start = range->start();
        // Sorted by start: every later range starts past the text as well.
        if (start != -1 && start > length - 1) break;
        const PxTextFormat* format = range->format.get();
        // Attributes the span leaves unset keep the default ones just applied.
        if (format && format->format) copyAttributes(*format->format, *formatAdjusted, false);
        else copyAttributes(platform::TextFormat(), *formatAdjusted, false);
        // A range without a format gets a black border.
        if (useBorderColor) formatAdjusted->color = (format ? format->borderColor : 0) & 0xFFFFFF;
        // Cuts a range that reaches past the text, as one may after the text was shortened; the
        // range object keeps its own end for when the text grows again.
        const int32_t end = std::min(range->end(), length);
        try {
            // An error from one range is traced and the loop goes on, so the remaining ranges
            // still take effect.
            textField->setTextFormat(*formatAdjusted, start, end);
        } catch (const rt::Error& e) {
            PX_TRACE("Format range " + std::to_string(start) + " to " + std::to_string(range->end()) +
                     " is passed over: " + e.what());
        }
    }
}

// --- format ranges ------------------------------------------------------------------------

rt::Array& PxText::formatRanges() {
    // The array may be unset, since one constructor makes none and the field can be written by
    // name.
    if (!_formatRanges) _formatRanges = rt::make<rt::Array>();
    return *_formatRanges;
}

void PxText::sortFormatRanges() {
    // Stable, so ranges with the same start keep the order they were added in.
    auto startOf = [](const rt::Dynamic& v) {
        const PxTextFormatRange* range = asRange(v);
        // Entries that are not ranges sort to the back, behind the real ones.
        return range ? range->start() : INT32_MAX;
    };
    rt::stableSort(formatRanges().items, [&](const rt::Dynamic& a, const rt::Dynamic& b) {
        const int32_t sa = startOf(a), sb = startOf(b);
        // Compared rather than subtracted: INT32_MAX minus a start of -1 would overflow.
        return sa < sb ? -1 : sa > sb ? 1 : 0;
    });
}

PxText* PxText::addFormat(const rt::Ref<PxTextFormat>& format, int32_t start, int32_t end) {
    formatRanges().push(rt::Dynamic(rt::make<PxTextFormatRange>(format, start, end)));
    // applyFormats() stops at the first range that starts past the text, which is right only while
    // the array is sorted.
    sortFormatRanges();
    _regen = true;
    return this;
}

PxText* PxText::removeFormat(const rt::Ref<PxTextFormat>& format, std::optional<int32_t> start,
                             std::optional<int32_t> end) {
    auto& items = formatRanges().items;
    // Walks from the back, so erasing an entry does not shift those still to be visited.
    for (size_t i = items.size(); i-- > 0;) {
        // Holds the range itself, because addFormat() below may move entries about in the array
        // while this one is still being changed.
        rt::Ref<PxTextFormatRange> range(asRange(items[i]));
        if (!range || range->format.get() != format.get()) continue;
        // Unless both bounds are given, every range with this format goes entirely.
        if (!start || !end) {
            items.erase(items.begin() + static_cast<ptrdiff_t>(i));
            continue;
        }
        const int32_t s = range->start(), e = range->end();
        // Ends are exclusive, so spans that merely touch do not overlap. For a range 2 to 8,
        // removing 4 to 6 leaves 2 to 4 and 6 to 8, removing 0 to 4 leaves 4 to 8, removing 5 to 9
        // leaves 2 to 5, and removing 0 to 10 erases it.
        if (*start >= e || *end <= s) continue;
        if (s < *start && *end < e) {
            // The span lies inside: the part after it becomes a range of its
            // own, which sorts after this one, so the walk is undisturbed.
            addFormat(format, *end, e);
            range->setEnd(*start);
        } else if (*start <= s && *end < e) {
            range->setStart(*end);
        } else if (s < *start && e <= *end) {
            range->setEnd(*start);
        } else {
            items.erase(items.begin() + static_cast<ptrdiff_t>(i));
        }
    }
    // A trimmed start may have moved a range past its neighbours.
    sortFormatRanges();
    _regen = true;
    return this;
}

PxText* PxText::clearFormats() {
    // A new array is made instead of emptying the old one, so anyone still holding the old one
    // keeps its contents.
    _formatRanges = rt::make<rt::Array>();
    updateDefaultFormat();
    return this;
}

PxText* PxText::applyMarkup(const std::string& input, const rt::Ref<rt::Array>& rules) {
    // Without rules the call changes nothing: neither the input is taken over nor the existing
    // ranges cleared.
    if (!rules || rules->items.empty()) return this;
    clearFormats();

    std::vector<PxTextFormatMarkerPair*> pairs;
    std::vector<CodePoints> markers;
    for (const rt::Dynamic& v : rules->items) {
        auto* pair = dynamic_cast<PxTextFormatMarkerPair*>(v.asObject());
        // An entry that is not a marker pair keeps its place as null with an empty marker, so one
        // index serves rules, pairs and markers alike.
        pairs.push_back(pair);
        markers.push_back(pair ? rt::codePoints(pair->marker) : CodePoints());
    }
    // This local hides the member of the same name, which changes only through set_text() further
    // down.
    CodePoints text = rt::codePoints(input);

    // Blocks: where each span opens and closes (-1: never closed) in the
    // marked-up text, and the rule that made it.
    std::vector<int32_t> starts, ends;
    std::vector<size_t> blockRules;
    for (size_t r = 0; r < pairs.size(); ++r) {
        const CodePoints& marker = markers[r];
        // A rule without a format makes blocks too, which add no range: its
        // markers leave the text like the others, and the spans after them
        // must move back as well.
        if (!pairs[r] || marker.empty()) continue;
        bool open = false;
        // Every index is tried, so overlapping occurrences count.
        for (size_t i = 0; i < text.size(); ++i) {
            if (!matchesAt(text, i, marker)) continue;
            if (open) ends.push_back(static_cast<int32_t>(i));
            else {
                starts.push_back(static_cast<int32_t>(i));
                blockRules.push_back(r);
            }
            open = !open;
        }
        if (open) ends.push_back(-1);
    }

    // The rules are stripped one after another, each from what the one before left.
    for (const CodePoints& marker : markers) text = withoutMarker(text, marker);

    // Each block's markers left the text: whatever lay after them moves back.
    auto shiftAfter = [&](int32_t at, int32_t by) {
        for (int32_t& s : starts)
            if (s > at) s -= by;
        for (int32_t& e : ends)
            if (e > at) e -= by;
    };
    // For "a*bc*d" with the marker "*" the block is 1 to 4. Taking out the opening marker moves
    // the end to 3, and the closing one at 3 moves nothing further. The range 1 to 3 then covers
    // "bc" in "abcd". The closing index is read after the first shift, so it is already corrected.
    for (size_t k = 0; k < starts.size(); ++k) {
        const auto m = static_cast<int32_t>(markers[blockRules[k]].size());
        shiftAfter(starts[k], m);
        if (ends[k] != -1) shiftAfter(ends[k], m);
    }

    std::string plain;
    plain.reserve(input.size());
    for (char32_t c : text) rt::appendCodePoint(plain, c);
    set_text(plain);

    for (size_t k = 0; k < starts.size(); ++k)
        if (const auto& format = pairs[blockRules[k]]->format) addFormat(format, starts[k], ends[k]);
    return this;
}

void PxText::copyTextFormat(const FormatRef& from, const FormatRef& to, bool withAlign) {
    if (from && to) copyAttributes(*from, *to, withAlign);
}

// Returns a new object, so the caller can change it without affecting the field. It reads the
// field's default format, which updateDefaultFormat() sets from _defaultFormat; without a field
// the result is a blank format.
PxText::FormatRef PxText::dtfCopy() const {
    auto copy = rt::make<platform::TextFormat>();
    if (!textField) return copy;
    const platform::TextFormat& d = textField->defaultTextFormat();
    copy->font = d.font;
    copy->size = d.size;
    copy->color = d.color;
    copy->bold = d.bold;
    copy->italic = d.italic;
    copy->underline = d.underline;
    copy->url = d.url;
    copy->target = d.target;
    copy->align = d.align;
    return copy;
}

// --- overrides ------------------------------------------------------------------------------

void PxText::destroy() {
    // Dropped first: with no field, regenGraphic() and calcFrame() return early, so nothing the
    // base class does while being destroyed can redraw the text.
    textField = nullptr;
    _font.clear();
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    shadowOffset = PxDestroyUtil::put(shadowOffset);
    PxSprite::destroy();
}

void PxText::draw() {
    regenGraphic();
    PxSprite::draw();
}

double PxText::get_width() {
    // Setters only mark the text as stale, so it is redrawn before its size is read; otherwise the
    // answer would belong to the previous text.
    regenGraphic();
    return PxSprite::get_width();
}

double PxText::get_height() {
    regenGraphic();
    return PxSprite::get_height();
}

void PxText::updateHitbox() {
    regenGraphic();
    PxSprite::updateHitbox();
}

void PxText::drawFrame(bool force) {
    // A pending text change counts as force, so the base class is not left with the old frame.
    _regen = _regen || force;
    PxSprite::drawFrame(_regen);
}

void PxText::updateColorTransform() {
    // The text colour is in the bitmap already; only alpha is left to apply.
    if (alpha != 1) {
        colorTransform.alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform.alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

void PxText::calcFrame(bool runOnCpp) {
    if (!textField) return;
    // When tiles are rendered, only a caller that passes runOnCpp gets the work done.
    if (PxG::renderTile && !runOnCpp) return;
    regenGraphic();
    PxSprite::calcFrame(runOnCpp);
}

uint32_t PxText::set_color(uint32_t value) {
    // Alpha bits are ignored in the comparison: 0xFFFF0000 and 0x00FF0000 are the same red to the
    // format, and setting one after the other causes no redraw.
    if (!_defaultFormat || _defaultFormat->color == (value & 0xFFFFFF)) return value;
    _defaultFormat->color = value & 0xFFFFFF;
    color = value;
    updateDefaultFormat();
    return value;
}

bool PxText::isOwnTextKey(const std::string& key) {
    if (!rt::startsWith(key, kTextKey)) return false;
    // "text" and "text12" pass, as an empty tail counts as all digits; "texture" and "text12b" do
    // not.
    return std::all_of(key.begin() + kTextKey.size(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

PxSprite::GraphicRef PxText::set_graphic(const GraphicRef& value) {
    // Held across the base setter, so the key and use count can still be read once the sprite has
    // moved to the new graphic.
    GraphicRef previous = graphic;
    PxSprite::set_graphic(value);
    if (previous && previous != value) {
        // A text bitmap nobody else took leaves the cache now, even when
        // persistent; other graphics follow the cache's own rule.
        BitmapFrontEnd& cache = BitmapFrontEnd::current();
        // The lookup makes sure the cache entry under this key is this very graphic and not
        // another one stored under the same name.
        if (isOwnTextKey(previous->key) && previous->get_useCount() <= 0 && cache.get(previous->key) == previous.get())
            cache.remove(previous);
        else
            cache.removeIfNoUse(previous);
    }
    return value;
}

bool PxText::stampOnAtlas(PxAtlas* atlas) {
    if (!atlas) return false;
    // The atlas must receive the current text, so a pending change is drawn first.
    regenGraphic();
    if (!graphic || !graphic->bitmap) return false;
    PxNode* node = atlas->addNode(rt::Dynamic(graphic->bitmap.get()), graphic->key);
    if (!node) return false;
    // Switches the text to the atlas's frame; set_frames() also clears _regen, so the frame stays
    // until the next change to the text.
    if (rt::Ref<PxImageFrame> frame = node->getImageFrame()) set_frames(frame);
    return true;
}

PxSprite::CollectionRef PxText::set_frames(const CollectionRef& value) {
    PxSprite::set_frames(value);
    // Frames given from outside replace the drawn text. A redraw still pending would put the
    // text's own bitmap back over them.
    _regen = false;
    return value;
}

// --- setters and properties --------------------------------------------------------------------

std::string PxText::set_text(const std::string& value) {
    text = value;
    if (textField) {
        // The field keeps a text exactly as given, so comparing first tells
        // the change without copying the old text (scores set every frame).
        const bool changed = textField->text() != value;
        textField->setText(value);
        if (changed) _regen = true;
    }
    return value;
}

int32_t PxText::set_size(int32_t value) {
    if (!_defaultFormat) return value;
    _defaultFormat->size = value;
    updateDefaultFormat();
    return value;
}

int32_t PxText::get_size() const {
    // An unset size reads as 0.
    return _defaultFormat && _defaultFormat->size ? rt::toInt(*_defaultFormat->size) : 0;
}

std::string PxText::set_font(const std::optional<std::string>& name) {
    if (!textField || !_defaultFormat) return name.value_or("");
    textField->embedFonts = true;
    std::string family = platform::engine_fonts::kDefaultFamily;
    // A known asset name is turned into its font family; any other name is taken as the family
    // itself. The return value is therefore the family, which can differ from the name passed in.
    if (name) family = platform::fonts::familyForAsset(*name).value_or(*name);
    _defaultFormat->font = family;
    updateDefaultFormat();
    _font = *_defaultFormat->font;
    return _font;
}

bool PxText::get_embedded() const { return textField && textField->embedFonts; }

std::string PxText::get_systemFont() const { return _defaultFormat ? _defaultFormat->font.value_or("") : ""; }

std::string PxText::set_systemFont(const std::string& name) {
    if (!textField || !_defaultFormat) return name;
    // Embedded and system fonts share the same slot in _defaultFormat; this flag tells the field
    // which kind the name refers to.
    textField->embedFonts = false;
    _defaultFormat->font = name;
    updateDefaultFormat();
    return name;
}

bool PxText::get_bold() const { return _defaultFormat && _defaultFormat->bold.value_or(false); }

bool PxText::set_bold(bool value) {
    // An unset value differs from false as well, so the first set_bold(false) writes the attribute
    // and redraws.
    if (_defaultFormat && _defaultFormat->bold != value) {
        _defaultFormat->bold = value;
        updateDefaultFormat();
    }
    return value;
}

bool PxText::get_italic() const { return _defaultFormat && _defaultFormat->italic.value_or(false); }

bool PxText::set_italic(bool value) {
    if (_defaultFormat && _defaultFormat->italic != value) {
        _defaultFormat->italic = value;
        updateDefaultFormat();
    }
    return value;
}

bool PxText::get_wordWrap() const { return textField && textField->wordWrap(); }

bool PxText::set_wordWrap(bool value) {
    if (textField && textField->wordWrap() != value) {
        textField->setWordWrap(value);
        _regen = true;
    }
    return value;
}

std::string PxText::get_alignment() const {
    return PxTextAlign::fromOpenFL(_defaultFormat ? _defaultFormat->align : std::nullopt);
}

std::string PxText::set_alignment(const std::string& value) {
    if (!_defaultFormat) return value;
    _defaultFormat->align = PxTextAlign::toOpenFL(value);
    updateDefaultFormat();
    return value;
}

double PxText::get_fieldWidth() const { return textField ? textField->width() : 0; }

double PxText::set_fieldWidth(double value) {
    if (!textField) return value;
    // Zero or a negative width means no fixed width: lines do not wrap and the field sizes itself
    // to its text.
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
        // Automatic sizing goes off before the width is set, so the field does not resize itself
        // over the given value.
        set_autoSize(false);
        set_wordWrap(true);
        textField->setWidth(value);
    }
    _regen = true;
    return value;
}

bool PxText::get_autoSize() const {
    return textField && textField->autoSize() != platform::TextFieldAutoSize::NONE;
}

bool PxText::set_autoSize(bool value) {
    if (textField) {
        textField->setAutoSize(value ? platform::TextFieldAutoSize::LEFT : platform::TextFieldAutoSize::NONE);
        _regen = true;
    }
    return value;
}

PxTextBorderStyle PxText::set_borderStyle(PxTextBorderStyle value) {
    if (value != borderStyle) _regen = true;
    return borderStyle = value;
}

uint32_t PxText::set_borderColor(uint32_t value) {
    // Without a border its colour cannot be seen, so no redraw is needed; a later change of style
    // asks for one itself.
    if (value != borderColor && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    borderColor = value;
    // Only a top byte of 0xFF counts as opaque. A plain 0x00FF0000 has alpha 0, so its border is
    // multiplied away entirely.
    _hasBorderAlpha = ((value >> 24) & 0xFF) / 255.0 < 1;
    // The scratch bitmap is only kept up to the text's size while the border
    // is translucent: one kept through an opaque spell would be too small
    // for a text that grew meanwhile.
    if (!_hasBorderAlpha) _borderPixels = nullptr;
    return value;
}

double PxText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

double PxText::set_borderQuality(double value) {
    // NaN counts as 0, which still draws one pass.
    value = rt::unitClamp(value);
    if (value != borderQuality && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

// --- registration ----------------------------------------------------------------------------------

PX_REGISTER(PxText, "pixie.text.PxText") {
    using S = PxText;
    rt::Dynamic none, t(true), f(false), zero(0), one(1);
    // Writes to these properties by name run the setters, so they raise _regen as calls from C++
    // do.
    r.property("text", &S::text, nullptr, &S::set_text);
    r.property("borderStyle", &S::borderStyle, nullptr, &S::set_borderStyle);
    r.property("borderColor", &S::borderColor, nullptr, &S::set_borderColor);
    r.property("borderSize", &S::borderSize, nullptr, &S::set_borderSize);
    r.property("borderQuality", &S::borderQuality, nullptr, &S::set_borderQuality);
    // Plain fields are written directly, without a redraw being marked, and can be set to null;
    // the null tests in the methods cover that.
    r.field("textField", &S::textField);
    r.field("shadowOffset", &S::shadowOffset);
    r.field("_defaultFormat", &S::_defaultFormat);
    r.field("_formatAdjusted", &S::_formatAdjusted);
    r.field("_formatRanges", &S::_formatRanges);
    r.field("_font", &S::_font);
    r.field("_regen", &S::_regen);
    r.field("_borderPixels", &S::_borderPixels);
    r.field("_hasBorderAlpha", &S::_hasBorderAlpha);
    r.staticProperty("VERTICAL_GUTTER", +[] { return S::VERTICAL_GUTTER; });

    r.property("size", &S::get_size, &S::set_size);
    r.property("font", &S::get_font, &S::set_font);
    r.property("embedded", &S::get_embedded);
    r.property("systemFont", &S::get_systemFont, &S::set_systemFont);
    r.property("bold", &S::get_bold, &S::set_bold);
    r.property("italic", &S::get_italic, &S::set_italic);
    r.property("wordWrap", &S::get_wordWrap, &S::set_wordWrap);
    r.property("alignment", &S::get_alignment, &S::set_alignment);
    r.property("fieldWidth", &S::get_fieldWidth, &S::set_fieldWidth);
    r.property("autoSize", &S::get_autoSize, &S::set_autoSize);

    // Defaults fill the parameters from the last one backwards. The colour -1 has all bits set,
    // which set_color() masks to white.
    r.method("setFormat", &S::setFormat, {none, rt::Dynamic(8), rt::Dynamic(-1), none, none, zero, t});
    r.method("setBorderStyle", &S::setBorderStyle, {zero, one, one});
    r.method("regenGraphic", &S::regenGraphic);
    r.method("updateDefaultFormat", &S::updateDefaultFormat);
    r.method("drawTextFieldTo", &S::drawTextFieldTo);
    r.method("copyTextWithOffset", &S::copyTextWithOffset);
    r.method("applyBorderStyle", &S::applyBorderStyle);
    r.method("applyBorderTransparency", &S::applyBorderTransparency);
    r.method("applyFormats", &S::applyFormats, {f});
    // With both bounds at -1, the start passes the special test in applyFormats() instead of being
    // compared with the text's length.
    r.method("addFormat", &S::addFormat, {rt::Dynamic(-1), rt::Dynamic(-1)});
    r.method("removeFormat", &S::removeFormat, {none, none});
    r.method("clearFormats", &S::clearFormats);
    r.method("applyMarkup", &S::applyMarkup);
    r.staticMethod("copyTextFormat", &S::copyTextFormat, {t});
    r.method("dtfCopy", &S::dtfCopy);
    r.method("stampOnAtlas", &S::stampOnAtlas);
    r.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {zero, zero, zero, none, rt::Dynamic(8), t});
}
