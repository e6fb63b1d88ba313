#pragma once
// A box of laid-out text: a display object that shows its text in formats
// (font, size, colour, bold, italic, alignment, leading) over ranges of
// characters, wraps words, grows with its text when auto-sized, and reports
// what it measured.
//
// One layout serves everything: the measurements (textWidth, textHeight,
// numLines, character boundaries), auto-sizing and drawing all read the
// same lines, so a text is drawn exactly as it was measured. Character
// indices count code points. Glyphs are drawn on the CPU, at whole pixels,
// so a text field renders with no display at all.
//
// The text sits inside a gutter of 2 pixels on each side. A line is as tall
// as the largest ascent plus the largest descent of its characters, and is
// followed by the largest leading of its characters (the last line's
// leading is not part of textHeight). An empty text measures 0 × 0 but
// still has one line. A character its font lacks is measured and drawn in
// the engine's sans-serif font at the same size. Neighbours in one face,
// style and size are kerned by the font's kerning table, in the measures
// as in the drawing.
#include "platform/display/DisplayObject.h"
#include "platform/text/Font.h"
#include "platform/text/TextFormat.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class BitmapData;

enum class TextFieldAutoSize { NONE, LEFT, CENTER, RIGHT };

class TextField : public DisplayObject {
public:
    static constexpr double kGutter = 2;

    TextField();
    ~TextField() override;

    const std::string& text() const { return text_; }
    // The whole text takes the default format.
    void setText(std::string_view text);
    // In code points.
    int length() const { return static_cast<int>(chars_.size()); }

    // The format new text takes. Setting it applies only the attributes the
    // given format sets; the text already there keeps its formats.
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& format);
    // Applies the attributes the format sets to the characters from
    // beginIndex (included) to endIndex (excluded). −1 stands for an index
    // not given: (−1, −1) is the whole text (also when it is empty), (−1, e)
    // runs from the start, (b, −1) is the single character at b. Other
    // negative indices, an end before its start, a start at or past the
    // length and an end past it throw rt::Error; equal indices change
    // nothing.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
    // The format of one character (the default format past the end).
    TextFormat getCharFormat(int index) const;

    bool selectable = true;
    bool multiline = false; // typed input only; line breaks in the text always break
    bool embedFonts = false;
    double sharpness = 0;

    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize v);

    // The box. Auto-sizing sets the height to textHeight + 4 and, without
    // word wrap, the width to textWidth + 4 (CENTER and RIGHT keep the box's
    // centre or right edge in place). These hide DisplayObject's width and
    // height, which would scale the field instead.
    double width() const;
    double height() const;
    void setWidth(double w);
    void setHeight(double h);

    double textWidth() const;
    double textHeight() const;
    int numLines() const;

    // The character's box in the field's space; nothing for an index out of
    // range or a line-break character.
    std::optional<Rectangle> getCharBoundaries(int charIndex) const;
    // −1 for an index out of range.
    int getLineIndexOfChar(int charIndex) const;
    // Line queries throw rt::Error for a line index out of range.
    int getLineOffset(int lineIndex) const;
    // Characters of the line, including the spaces and break that end it.
    int getLineLength(int lineIndex) const;
    std::string getLineText(int lineIndex) const;
    struct LineMetrics {
        double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
    };
    LineMetrics getLineMetrics(int lineIndex) const;

    // Draws the text into a bitmap, field space to bitmap through matrix,
    // clipped to the box. A translation draws glyphs straight into the
    // bitmap at the nearest whole pixel; any other matrix draws a picture
    // of the field through BitmapData::draw.
    void drawTo(BitmapData& target, const Matrix& matrix) const;

    void renderSelf(Renderer& renderer, const RenderState& state) const override;
    bool localContentBounds(Rectangle& out) const override;
    // Takes the pointer over its box.
    bool interactive() const override { return true; }

private:
    struct Run {
        int start = 0, end = 0;
        TextFormat format; // every attribute set
    };
    struct ResolvedRun {
        fonts::Face face;
        double size = 0;
        Font::Metrics metrics;
        // The sans-serif face, for characters the run's font lacks.
        fonts::Face fallback;
        Font::Metrics fallbackMetrics;
    };
    struct Line {
        int start = 0, end = 0, next = 0; // end excludes the break; next starts the next line
        double x = 0, y = 0, width = 0, leading = 0;
        int ascent = 0, descent = 0;
        bool wrapped = false; // ended by wrapping, not by a break
    };

    void ensureLayout() const;
    void layout();
    void touchLayout() { layoutDirty_ = true; ++version_; }
    const Line& lineAt(int lineIndex) const;
    int runIndexAt(int charIndex) const;
    void drawGlyphs(BitmapData& target, double tx, double ty) const;
    const fonts::Face& faceOf(int charIndex) const;

    std::string text_;
    std::u32string chars_;
    TextFormat defaultFormat_;
    std::vector<Run> runs_;
    bool wordWrap_ = false;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::NONE;
    double width_ = 100, height_ = 100;

    // The layout, rebuilt when something that moves glyphs changed.
    bool layoutDirty_ = true;
    std::vector<ResolvedRun> resolved_;
    std::vector<Line> lines_;
    std::vector<double> charX_, charAdvance_;
    std::vector<int> charRun_, charLine_;
    std::vector<bool> charFallback_; // drawn in the run's fallback face
    double textWidth_ = 0, textHeight_ = 0;

    // Any visible change moves the version; the picture the renderer shows
    // is redrawn when it is behind.
    uint64_t version_ = 1;
    mutable rt::Ref<BitmapData> picture_;
    mutable uint64_t pictureVersion_ = 0;
};

} // namespace platform
