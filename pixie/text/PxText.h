#pragma once
// A sprite showing text: the platform text field lays the text out, and the
// text bakes it, with its colour and an optional shadow or outline, into a
// cached bitmap that the sprite draws like any other frame.
//
// Changes only raise _regen; the bitmap is made again at most once per
// raised flag, when the text is next drawn or measured (width, height,
// updateHitbox, calcFrame). While the measured size stays, the bitmap is
// cleared and reused; a new size makes a new cached bitmap under a fresh
// "text" key, and the one it replaces leaves the cache as soon as nothing
// uses it, persistent or not, so a text that changes size through a song
// does not pile up bitmaps until the next screen.
//
// The bitmap is ceil(field width) wide and ceil(textHeight) + 4 tall, and the
// text is drawn one pixel up and left of the field's gutter. Border passes
// have no margin of their own: what falls outside the bitmap is cut off.
//
// After destroy() the text field is gone; every setter and query still
// answers without touching it.
//
// Format ranges give spans of the text their own colour, boldness, italics
// and border colour (pixie/text/PxTextFormatRange.h has the index rules).
// They are kept sorted by start and applied at every regeneration, after the
// default format: in their border colours for the border passes, in their
// own colours for the text. Ranges with the same start apply in the order
// they were added, so the later one wins where they overlap.
#include "pixie/PxSprite.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "platform/geom/ColorTransform.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class TextField;
class TextFormat;
} // namespace platform

class PxTextFormat;

class PxText : public PxSprite {
    PX_CLASS(PxText, PxSprite)
public:
    using TextFieldRef = rt::Ref<platform::TextField>;
    using FormatRef = rt::Ref<platform::TextFormat>;

    static constexpr int32_t VERTICAL_GUTTER = 4;

    // A missing or empty text leaves `text` empty but gives the field one
    // space, so the first bitmap is one line tall.
    explicit PxText(double x = 0, double y = 0, double fieldWidth = 0, const std::optional<std::string>& text = std::nullopt,
                    int32_t size = 8, bool embeddedFont = true);
    explicit PxText(rt::EmptyInit e);
    ~PxText() override;

    // --- fields, in the order scripts list them ---------------------------------
    std::string text;
    PxTextBorderStyle borderStyle = PxTextBorderStyle::NONE;
    uint32_t borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    TextFieldRef textField;
    PointRef shadowOffset;
    FormatRef _defaultFormat;
    FormatRef _formatAdjusted;
    // PxTextFormatRange values, sorted by start. Scripts may edit it in
    // place; anything else in it is passed over.
    rt::Ref<rt::Array> _formatRanges;
    std::string _font;
    bool _regen = true;
    BitmapRef _borderPixels;
    std::optional<platform::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;

    // --- set-up ------------------------------------------------------------------
    // Font null: the default family (or, without an embedded font, the font
    // stays). Always resets size, colour, border (size and quality to 1).
    PxText* setFormat(const std::optional<std::string>& font = std::nullopt, int32_t size = 8,
                      uint32_t color = 0xFFFFFFFF, const std::optional<std::string>& alignment = std::nullopt,
                      std::optional<PxTextBorderStyle> borderStyle = std::nullopt, uint32_t borderColor = 0,
                      bool embeddedFont = true);
    PxText* setBorderStyle(PxTextBorderStyle style, uint32_t color = 0, double size = 1, double quality = 1);

    // --- regeneration --------------------------------------------------------------
    void regenGraphic();
    void updateDefaultFormat();
    void drawTextFieldTo(const BitmapRef& target);
    void copyTextWithOffset(double x, double y);
    void applyBorderStyle();
    void applyBorderTransparency();
    // The whole text in the default format's font, size, bold, italic and
    // leading, then every range over it, coloured for the border passes or
    // for the text. A range the text field refuses (an index below -1, an
    // end before its start) is traced and passed over.
    void applyFormats(const FormatRef& formatAdjusted, bool useBorderColor = false);

    // --- format ranges ---------------------------------------------------------------
    PxText* addFormat(const rt::Ref<PxTextFormat>& format, int32_t start = -1, int32_t end = -1);
    // Without both indices every range of the format goes; with them the
    // span is cut out of each range of the format (a range may split in two).
    PxText* removeFormat(const rt::Ref<PxTextFormat>& format, std::optional<int32_t> start = std::nullopt,
                         std::optional<int32_t> end = std::nullopt);
    PxText* clearFormats();
    static void copyTextFormat(const FormatRef& from, const FormatRef& to, bool withAlign = true);
    FormatRef dtfCopy() const;

    // --- overrides -------------------------------------------------------------------
    void destroy() override;
    void draw() override;
    double get_width() override;
    double get_height() override;
    void updateHitbox() override;
    void drawFrame(bool force = false) override;
    void updateColorTransform() override;
    void calcFrame(bool runOnCpp = false) override;
    uint32_t set_color(uint32_t value) override;
    GraphicRef set_graphic(const GraphicRef& value) override;
    CollectionRef set_frames(const CollectionRef& value) override;

    // Appended for subclasses to override.

    // Sets the text from markup: the spans each rule's marker encloses take
    // its format, and every rule's markers leave the text. An unclosed span
    // formats the one character after its marker. Rules are
    // PxTextFormatMarkerPair values; no rules changes nothing.
    virtual PxText* applyMarkup(const std::string& input, const rt::Ref<rt::Array>& rules);
    virtual std::string set_text(const std::string& value);
    virtual int32_t set_size(int32_t value);

    // --- properties ----------------------------------------------------------------
    int32_t get_size() const;
    const std::string& get_font() const { return _font; }
    std::string set_font(const std::optional<std::string>& name);
    bool get_embedded() const;
    std::string get_systemFont() const;
    std::string set_systemFont(const std::string& name);
    bool get_bold() const;
    bool set_bold(bool value);
    bool get_italic() const;
    bool set_italic(bool value);
    bool get_wordWrap() const;
    bool set_wordWrap(bool value);
    std::string get_alignment() const;
    std::string set_alignment(const std::string& value);
    double get_fieldWidth() const;
    double set_fieldWidth(double value);
    bool get_autoSize() const;
    bool set_autoSize(bool value);
    PxTextBorderStyle set_borderStyle(PxTextBorderStyle value);
    uint32_t set_borderColor(uint32_t value);
    double set_borderSize(double value);
    double set_borderQuality(double value);

private:
    // The "text" graphics this text made: the only ones it removes from the
    // cache whatever their persist flag.
    static bool isOwnTextKey(const std::string& key);
    rt::Array& formatRanges();
    void sortFormatRanges();
};
