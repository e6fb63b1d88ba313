#include "platform/text/TextField.h"

#include "platform/bitmap/BitmapData.h"
#include "platform/gl/Renderer.h"
#include "platform/text/EngineFonts.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

namespace {

bool isBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

// Glyph positions go to the nearest whole pixel, halves up. A position far
// off any bitmap (a huge offset from a text's border, say) saturates well
// inside int's range, so the sums made from it below cannot overflow and
// still land off the bitmap.
constexpr double kFarPixel = 1 << 29;
int pixel(double v) {
    const double p = std::floor(v + 0.5);
    if (!(p > -kFarPixel)) return -static_cast<int>(kFarPixel); // NaN too
    if (p > kFarPixel) return static_cast<int>(kFarPixel);
    return static_cast<int>(p);
}

// A field's picture in whole pixels, no larger than a bitmap may be: what
// lies beyond could never be shown.
void pictureSize(double width, double height, int& w, int& h) {
    const double side = BitmapData::maxSide();
    w = static_cast<int>(std::clamp(std::ceil(width), 0.0, side));
    h = static_cast<int>(std::clamp(std::ceil(height), 0.0, side));
    if (w > 0 && int64_t{w} * h > BitmapData::kMaxPixels) h = static_cast<int>(BitmapData::kMaxPixels / w);
}

// A text's outline or shadow is the text drawn again and again in one
// colour, most often black, over its own earlier copies: black over black
// is where nearly all of such a picture's blends fall. Its result there is
// black again (no channel of either adds anything) at an alpha resting on
// the two alphas alone, so each pair's is worked out by blendOver once,
// when first met, and read back after: the same pixels without
// blendOver's divisions.
class BlackOverBlack {
public:
    // The blend of black at `coverage` over black at `alpha`.
    uint32_t over(unsigned coverage, unsigned alpha) {
        // The alpha plus one; 0 until worked out. Fields may be drawn on
        // more than one thread: each writes the one value blendOver gives.
        std::atomic<uint16_t>& entry = alphas_[coverage][alpha];
        uint16_t known = entry.load(std::memory_order_relaxed);
        if (known == 0) {
            known = static_cast<uint16_t>((blendOver(coverage << 24, alpha << 24) >> 24) + 1);
            entry.store(known, std::memory_order_relaxed);
        }
        return static_cast<uint32_t>(known - 1) << 24;
    }

private:
    std::atomic<uint16_t> alphas_[256][256] = {};
};

BlackOverBlack& blackOverBlack() {
    static BlackOverBlack table;
    return table;
}

[[noreturn]] void rangeError() { throw rt::Error("Range error: text index out of bounds"); }

} // namespace

TextField::TextField() {
    defaultFormat_.font = engine_fonts::kSansFamily;
    defaultFormat_.size = 12;
    defaultFormat_.color = 0x000000;
    defaultFormat_.bold = false;
    defaultFormat_.italic = false;
    defaultFormat_.underline = false;
    defaultFormat_.url = "";
    defaultFormat_.target = "";
    defaultFormat_.align = TextFormatAlign::LEFT;
    defaultFormat_.leading = 0;
}

TextField::~TextField() = default;

void TextField::setText(std::string_view text) {
    text_.assign(text);
    chars_.clear();
    rt::forEachCodePoint(text_, [&](char32_t c, size_t) { chars_.push_back(c); });
    runs_.clear();
    if (!chars_.empty()) runs_.push_back(Run{0, length(), defaultFormat_});
    touchLayout();
}

void TextField::setDefaultTextFormat(const TextFormat& format) { defaultFormat_.merge(format); }

void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    const int len = length();
    int b = beginIndex, e = endIndex;
    if (b == -1 && e == -1) {
        b = 0;
        e = len;
    } else {
        if (b < -1 || e < -1) rangeError();
        if (b == -1) b = 0;
        if (e == -1) e = b + 1;
        if (e < b) rangeError();
        if (b == e) return;
        if (b >= len || e > len) rangeError();
    }
    if (b >= e) return;

    // Split the runs at b and e, merge the format into those between, then
    // join neighbours that became equal.
    std::vector<int> endsBefore;
    endsBefore.reserve(runs_.size());
    for (const Run& r : runs_) endsBefore.push_back(r.end);
    auto splitAt = [&](int at) {
        for (size_t i = 0; i < runs_.size(); ++i) {
            Run& r = runs_[i];
            if (r.start < at && at < r.end) {
                Run tail = r;
                tail.start = at;
                r.end = at;
                runs_.insert(runs_.begin() + static_cast<ptrdiff_t>(i) + 1, tail);
                return;
            }
        }
    };
    splitAt(b);
    splitAt(e);
    bool moved = false;
    for (Run& r : runs_)
        if (r.start >= b && r.end <= e) moved |= r.format.merge(format);
    std::vector<Run> joined;
    joined.reserve(runs_.size());
    for (Run& r : runs_) {
        if (!joined.empty() && joined.back().end == r.start && joined.back().format.sameAs(r.format))
            joined.back().end = r.end;
        else
            joined.push_back(std::move(r));
    }
    runs_ = std::move(joined);
    // The layout refers to runs by index: runs split or joined, even by a
    // change of colour only, must be laid out again.
    bool regrouped = runs_.size() != endsBefore.size();
    for (size_t i = 0; !regrouped && i < runs_.size(); ++i) regrouped = runs_[i].end != endsBefore[i];
    if (moved || regrouped) layoutDirty_ = true;
    ++version_;
}

int TextField::runIndexAt(int charIndex) const {
    // Runs are few and sorted; a binary search keeps long texts cheap.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), charIndex,
                               [](int i, const Run& r) { return i < r.end; });
    if (it == runs_.end()) return -1;
    return static_cast<int>(it - runs_.begin());
}

TextFormat TextField::getCharFormat(int index) const {
    const int r = index >= 0 ? runIndexAt(index) : -1;
    return r >= 0 ? runs_[r].format : defaultFormat_;
}

void TextField::setWordWrap(bool v) {
    if (wordWrap_ == v) return;
    wordWrap_ = v;
    touchLayout();
}

void TextField::setAutoSize(TextFieldAutoSize v) {
    if (autoSize_ == v) return;
    autoSize_ = v;
    touchLayout();
}

double TextField::width() const {
    ensureLayout();
    return width_;
}

double TextField::height() const {
    ensureLayout();
    return height_;
}

void TextField::setWidth(double w) {
    w = std::isfinite(w) ? std::max(0.0, w) : 0.0;
    if (w == width_) return;
    width_ = w;
    touchLayout();
}

void TextField::setHeight(double h) {
    h = std::isfinite(h) ? std::max(0.0, h) : 0.0;
    if (h == height_) return;
    height_ = h;
    touchLayout();
}

double TextField::textWidth() const {
    ensureLayout();
    return textWidth_;
}

double TextField::textHeight() const {
    ensureLayout();
    return textHeight_;
}

int TextField::numLines() const {
    ensureLayout();
    return static_cast<int>(lines_.size());
}

void TextField::ensureLayout() const {
    if (layoutDirty_) const_cast<TextField*>(this)->layout();
}

void TextField::layout() {
    layoutDirty_ = false;
    const int n = length();

    // Fonts and metrics per run; an empty text measures its default format.
    auto resolve = [](const TextFormat& f) {
        ResolvedRun rr;
        const bool bold = f.bold.value_or(false), italic = f.italic.value_or(false);
        rr.face = fonts::resolve(f.font.value_or(""), bold, italic);
        rr.size = Font::clampSize(f.size.value_or(12));
        if (rr.face.font) rr.metrics = rr.face.font->metrics(rr.size);
        rr.fallback = fonts::resolve(engine_fonts::kSansFamily, bold, italic);
        if (rr.fallback.font) rr.fallbackMetrics = rr.fallback.font->metrics(rr.size);
        return rr;
    };
    resolved_.clear();
    for (const Run& r : runs_) resolved_.push_back(resolve(r.format));
    // A line with no characters (an empty text, the line after a final
    // break) measures the last run's format.
    const TextFormat& lastFormat = runs_.empty() ? defaultFormat_ : runs_.back().format;
    const ResolvedRun lastResolved = resolve(lastFormat);

    charRun_.assign(n, 0);
    charAdvance_.assign(n, 0);
    charX_.assign(n, 0);
    charLine_.assign(n, 0);
    charFallback_.assign(n, false);
    for (size_t r = 0; r < runs_.size(); ++r)
        for (int i = runs_[r].start; i < runs_[r].end; ++i) charRun_[i] = static_cast<int>(r);
    for (int i = 0; i < n; ++i) {
        char32_t c = chars_[i];
        if (isBreak(c) || c < 0x20) {
            if (c != U'\t') continue;
            c = U' ';
        }
        // A character the font lacks (the pixel font has no accented
        // letters) is borrowed from the sans-serif font rather than shown
        // as an empty box.
        const ResolvedRun& rr = resolved_[charRun_[i]];
        charFallback_[i] = rr.face.font && rr.fallback.font && rr.fallback.font != rr.face.font &&
                           !rr.face.font->hasGlyph(c) && rr.fallback.font->hasGlyph(c);
        const fonts::Face& face = faceOf(i);
        if (face.font) charAdvance_[i] = face.font->glyph(c, rr.size, face.synthBold, face.synthItalic).advance;
    }

    // Kerning between neighbours drawn with the same face, style and size.
    // Widths, wrapping and pen positions all add it the same way: only
    // between two characters of one line.
    std::vector<double> kernAfter(n, 0);
    auto shown = [&](int i) { return chars_[i] == U'\t' ? U' ' : chars_[i]; };
    for (int i = 0; i + 1 < n; ++i) {
        const char32_t a = shown(i), b = shown(i + 1);
        if (a < 0x20 || b < 0x20 || isBreak(a) || isBreak(b)) continue;
        const fonts::Face &fa = faceOf(i), &fb = faceOf(i + 1);
        const double size = resolved_[charRun_[i]].size;
        if (!fa.font || fa.font != fb.font || fa.synthBold != fb.synthBold || fa.synthItalic != fb.synthItalic ||
            size != resolved_[charRun_[i + 1]].size)
            continue;
        kernAfter[i] = fa.font->kerning(a, b, size);
    }

    // Lines: paragraphs end at breaks; with word wrap a line also ends
    // before the word that would cross the box's inner width (a word wider
    // than a whole line is split between characters). Spaces never wrap:
    // they hang past the edge and do not count in the line's width.
    lines_.clear();
    const double avail = width_ - 2 * kGutter;
    auto widthOf = [&](int s, int e, bool trimSpaces) {
        if (trimSpaces)
            while (e > s && chars_[e - 1] == U' ') --e;
        double w = 0;
        for (int i = s; i < e; ++i) w += charAdvance_[i] + (i + 1 < e ? kernAfter[i] : 0);
        return w;
    };
    int p = 0;
    while (true) {
        int pe = p;
        while (pe < n && !isBreak(chars_[pe])) ++pe;
        int next = pe;
        if (next < n) next += (chars_[next] == U'\r' && next + 1 < n && chars_[next + 1] == U'\n') ? 2 : 1;

        int ls = p;
        if (wordWrap_) {
            double x = 0;
            int lastBreak = -1; // first index after a run of spaces
            for (int i = p; i < pe; ++i) {
                if (i > ls) x += kernAfter[i - 1];
                if (chars_[i] == U' ') {
                    x += charAdvance_[i];
                    lastBreak = i + 1;
                    continue;
                }
                if (i > ls && x + charAdvance_[i] > avail) {
                    const int cut = lastBreak > ls ? lastBreak : i;
                    Line line;
                    line.start = ls;
                    line.end = line.next = cut;
                    line.width = widthOf(ls, cut, true);
                    line.wrapped = true;
                    lines_.push_back(line);
                    ls = cut;
                    lastBreak = -1;
                    x = widthOf(ls, i, false) + (i > ls ? kernAfter[i - 1] : 0);
                }
                x += charAdvance_[i];
            }
        }
        Line last;
        last.start = ls;
        last.end = pe;
        last.next = next;
        last.width = widthOf(ls, pe, false);
        lines_.push_back(last);
        if (pe >= n) break;
        p = next;
        if (p >= n) { // a text ending in a break has an empty last line
            Line empty;
            empty.start = empty.end = empty.next = n;
            lines_.push_back(empty);
            break;
        }
    }

    // Vertical metrics.
    double y = kGutter;
    textWidth_ = 0;
    textHeight_ = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Line& line = lines_[li];
        int asc = 0, desc = 0;
        double lead = 0;
        bool any = false;
        const int to = std::max(line.end, std::min(line.next, n)); // a blank line measures its break
        for (int i = line.start; i < to; ++i) {
            const ResolvedRun& rr = resolved_[charRun_[i]];
            const Font::Metrics& m = charFallback_[i] ? rr.fallbackMetrics : rr.metrics;
            asc = std::max(asc, m.ascent);
            desc = std::max(desc, m.descent);
            const double l = runs_[charRun_[i]].format.leading.value_or(0);
            lead = any ? std::max(lead, l) : l;
            any = true;
        }
        if (!any) {
            asc = lastResolved.metrics.ascent;
            desc = lastResolved.metrics.descent;
            lead = lastFormat.leading.value_or(0);
        }
        line.ascent = asc;
        line.descent = desc;
        line.leading = lead;
        line.y = y;
        y += asc + desc + lead;
        textHeight_ += asc + desc + (li + 1 < lines_.size() ? lead : 0);
        textWidth_ = std::max(textWidth_, line.width);
        for (int i = line.start; i < line.next && i < n; ++i) charLine_[i] = static_cast<int>(li);
    }
    if (n == 0) {
        textWidth_ = 0;
        textHeight_ = 0;
    }

    if (autoSize_ != TextFieldAutoSize::NONE) {
        if (!wordWrap_) {
            const double w = textWidth_ + 2 * kGutter;
            if (autoSize_ == TextFieldAutoSize::CENTER) setX(x() + (width_ - w) / 2);
            if (autoSize_ == TextFieldAutoSize::RIGHT) setX(x() + (width_ - w));
            width_ = w;
        }
        height_ = textHeight_ + 2 * kGutter;
    }

    // Horizontal placement, by the alignment of each paragraph's first
    // character.
    const double inner = width_ - 2 * kGutter;
    int paragraphStart = 0;
    for (size_t li = 0; li < lines_.size(); ++li) {
        Line& line = lines_[li];
        // A line after a wrap continues the paragraph of the line before.
        if (li == 0 || !lines_[li - 1].wrapped) paragraphStart = line.start;
        TextFormatAlign align = TextFormatAlign::LEFT;
        if (n > 0)
            align = runs_[charRun_[std::min(paragraphStart, n - 1)]].format.align.value_or(TextFormatAlign::LEFT);
        else
            align = defaultFormat_.align.value_or(TextFormatAlign::LEFT);
        const double spare = inner - line.width;
        double x = kGutter;
        double perSpace = 0;
        switch (align) {
        case TextFormatAlign::RIGHT:
        case TextFormatAlign::END: x += spare; break;
        case TextFormatAlign::CENTER: x += spare / 2; break;
        case TextFormatAlign::JUSTIFY:
            if (line.wrapped && spare > 0) {
                int e = line.end;
                while (e > line.start && chars_[e - 1] == U' ') --e;
                int spaces = 0;
                for (int i = line.start; i < e; ++i) spaces += chars_[i] == U' ';
                if (spaces > 0) perSpace = spare / spaces;
            }
            break;
        default: break;
        }
        line.x = x;
        for (int i = line.start; i < line.end; ++i) {
            charX_[i] = x;
            if (chars_[i] == U' ' && perSpace > 0) charAdvance_[i] += perSpace;
            x += charAdvance_[i] + (i + 1 < line.end ? kernAfter[i] : 0);
        }
        for (int i = line.end; i < line.next && i < n; ++i) charX_[i] = x;
    }
}

const TextField::Line& TextField::lineAt(int lineIndex) const {
    ensureLayout();
    if (lineIndex < 0 || lineIndex >= static_cast<int>(lines_.size())) rangeError();
    return lines_[lineIndex];
}

std::optional<Rectangle> TextField::getCharBoundaries(int charIndex) const {
    ensureLayout();
    if (charIndex < 0 || charIndex >= length() || isBreak(chars_[charIndex])) return std::nullopt;
    const Line& line = lines_[charLine_[charIndex]];
    return Rectangle(charX_[charIndex], line.y, charAdvance_[charIndex], line.ascent + line.descent);
}

int TextField::getLineIndexOfChar(int charIndex) const {
    ensureLayout();
    if (charIndex < 0 || charIndex >= length()) return -1;
    return charLine_[charIndex];
}

int TextField::getLineOffset(int lineIndex) const { return lineAt(lineIndex).start; }

int TextField::getLineLength(int lineIndex) const {
    const Line& line = lineAt(lineIndex);
    return std::min(line.next, length()) - line.start;
}

std::string TextField::getLineText(int lineIndex) const {
    const Line& line = lineAt(lineIndex);
    return rt::utf8Sub(text_, line.start, getLineLength(lineIndex));
}

TextField::LineMetrics TextField::getLineMetrics(int lineIndex) const {
    const Line& line = lineAt(lineIndex);
    LineMetrics m;
    m.x = line.x;
    m.width = line.width;
    m.ascent = line.ascent;
    m.descent = line.descent;
    m.leading = line.leading;
    m.height = line.ascent + line.descent + line.leading;
    return m;
}

const fonts::Face& TextField::faceOf(int charIndex) const {
    const ResolvedRun& rr = resolved_[charRun_[charIndex]];
    return charFallback_[charIndex] ? rr.fallback : rr.face;
}

void TextField::drawGlyphs(BitmapData& target, double tx, double ty) const {
    if (!std::isfinite(tx) || !std::isfinite(ty)) return;
    const int tw = target.width(), th = target.height();
    // The box in the target's pixels, clipped to the target.
    const int cx0 = std::max(0, pixel(tx)), cy0 = std::max(0, pixel(ty));
    const int cx1 = std::min(tw, pixel(tx + width_)), cy1 = std::min(th, pixel(ty + height_));
    if (cx0 >= cx1 || cy0 >= cy1) return;
    uint32_t* px = target.mutablePixels();
    const bool opaque = !target.transparent();
    bool changed = false;

    BlackOverBlack& black = blackOverBlack();

    // One pixel of colour rgb at `coverage` (not 0) over what it holds.
    auto blendInto = [&](uint32_t& d, uint32_t rgb, unsigned coverage) {
        uint32_t c;
        if (coverage == 255) c = 0xFF000000u | rgb; // blendOver hands an opaque source back
        else if (rgb == 0 && (d & 0xFFFFFFu) == 0) c = black.over(coverage, d >> 24);
        else c = blendOver((coverage << 24) | rgb, d);
        d = opaque ? (c | 0xFF000000u) : c;
        changed = true;
    };
    auto plot = [&](int x, int y, uint32_t rgb, unsigned coverage) {
        if (x < cx0 || x >= cx1 || y < cy0 || y >= cy1 || coverage == 0) return;
        blendInto(px[static_cast<size_t>(y) * tw + x], rgb, coverage);
    };

    for (const Line& line : lines_) {
        const int baseline = pixel(line.y + line.ascent + ty);
        if (baseline - line.ascent >= cy1 || baseline + line.descent < cy0) continue;
        for (int i = line.start; i < line.end; ++i) {
            char32_t c = chars_[i];
            if (c < 0x20) continue;
            const Run& run = runs_[charRun_[i]];
            const ResolvedRun& rr = resolved_[charRun_[i]];
            const uint32_t rgb = run.format.color.value_or(0) & 0xFFFFFF;
            const int penX = pixel(charX_[i] + tx);
            if (run.format.underline.value_or(false))
                for (int x = penX; x < penX + pixel(charAdvance_[i]); ++x) plot(x, baseline + 1, rgb, 255);
            const fonts::Face& face = faceOf(i);
            if (c == U' ' || !face.font) continue;
            const GlyphBitmap& g = face.font->glyph(c, rr.size, face.synthBold, face.synthItalic).bitmap;
            const int gx = penX + g.left, gy = baseline - g.top;
            if (gx >= cx1 || gy >= cy1 || gx + g.width <= cx0 || gy + g.height <= cy0) continue;
            // The glyph's rows and columns inside the box, worked out once
            // rather than for each pixel; each pixel in it is blended as
            // plot blends.
            const int x0 = std::max(0, cx0 - gx), x1 = std::min(g.width, cx1 - gx);
            const int y0 = std::max(0, cy0 - gy), y1 = std::min(g.height, cy1 - gy);
            for (int y = y0; y < y1; ++y) {
                const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(y) * g.width;
                uint32_t* row = px + static_cast<size_t>(gy + y) * tw;
                for (int x = x0; x < x1; ++x)
                    if (const unsigned a = coverage[x]; a != 0) blendInto(row[gx + x], rgb, a);
            }
        }
    }
    if (changed) target.markChanged();
}

void TextField::drawTo(BitmapData& target, const Matrix& m) const {
    ensureLayout();
    if (target.width() <= 0 || target.height() <= 0) return;
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) {
        drawGlyphs(target, m.tx, m.ty);
        return;
    }
    int w = 0, h = 0;
    pictureSize(width_, height_, w, h);
    if (w <= 0 || h <= 0) return;
    BitmapData picture(w, h, true, 0);
    drawGlyphs(picture, 0, 0);
    target.draw(picture, &m);
}

void TextField::renderSelf(Renderer& renderer, const RenderState& state) const {
    ensureLayout();
    int w = 0, h = 0;
    pictureSize(width_, height_, w, h);
    if (w <= 0 || h <= 0) return;
    if (!picture_ || picture_->width() != w || picture_->height() != h) {
        picture_ = rt::make<BitmapData>(w, h, true, 0);
        pictureVersion_ = 0;
    }
    if (pictureVersion_ != version_) {
        picture_->fillRect(picture_->rect(), 0);
        drawGlyphs(*picture_, 0, 0);
        pictureVersion_ = version_;
    }
    renderer.drawBitmap(*picture_, false, state);
}

bool TextField::localContentBounds(Rectangle& out) const {
    ensureLayout();
    out = Rectangle(0, 0, width_, height_);
    return true;
}

} // namespace platform
