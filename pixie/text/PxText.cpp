#include "pixie/text/PxText.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxMatrix.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/text/PxTextAlign.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/text/EngineFonts.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTextKey = "text";

// A bitmap side or area beyond what a bitmap may hold is cut to fit, with a
// trace, instead of failing the draw: a script can make a line of text
// wider than any texture.
void fitBitmapSize(int32_t& w, int32_t& h) {
    const int32_t side = platform::BitmapData::maxSide();
    const int32_t w0 = w, h0 = h;
    w = std::clamp(w, 0, side);
    h = std::clamp(h, 0, side);
    if (w > 0 && int64_t{w} * h > platform::BitmapData::kMaxPixels)
        h = static_cast<int32_t>(platform::BitmapData::kMaxPixels / w);
    if (w != w0 || h != h0)
        PX_TRACE("Text of " + std::to_string(w0) + " x " + std::to_string(h0) + " pixels is cut to " +
                 std::to_string(w) + " x " + std::to_string(h));
}

} // namespace

PxText::PxText(double x, double y, double fieldWidth, const std::optional<std::string>& initialText, int32_t size,
               bool embeddedFont)
    : PxSprite(x, y) {
    const bool hasText = initialText && !initialText->empty();
    if (hasText) set_text(*initialText);

    textField = rt::make<platform::TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->setWordWrap(true);
    _defaultFormat = rt::make<platform::TextFormat>(std::nullopt, size, 0xFFFFFF);
    set_font(std::string(platform::engine_fonts::kDefaultFamily));
    _formatAdjusted = rt::make<platform::TextFormat>();
    textField->setDefaultTextFormat(*_defaultFormat);
    textField->setText(hasText ? text : std::string(" "));
    set_fieldWidth(fieldWidth);
    textField->embedFonts = embeddedFont;
    textField->sharpness = 100;
    textField->setHeight(10);

    set_allowCollisions(0);
    set_moves(false);
    drawFrame(true);
    shadowOffset = PxPoint::get(1, 1);
}

PxText::PxText(rt::EmptyInit e) : PxSprite(e) {}
PxText::~PxText() = default;

// --- set-up ---------------------------------------------------------------------------

PxText* PxText::setFormat(const std::optional<std::string>& font, int32_t size, uint32_t color,
                          const std::optional<std::string>& alignment, std::optional<PxTextBorderStyle> style,
                          uint32_t newBorderColor, bool embeddedFont) {
    const PxTextBorderStyle border = style.value_or(PxTextBorderStyle::NONE);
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
    set_borderStyle(style);
    set_borderColor(color);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

// --- regeneration -------------------------------------------------------------------------

void PxText::regenGraphic() {
    if (!textField || !_regen) return;
    const int32_t oldWidth = graphic ? graphic->width : 0;
    const int32_t oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;

    int32_t newWidth = rt::toInt(std::ceil(textField->width()));
    const double textHeight = textField->textHeight();
    int32_t newHeight = textHeight == 0 ? oldHeight : rt::toInt(std::ceil(textHeight)) + VERTICAL_GUTTER;
    fitBitmapSize(newWidth, newHeight);

    if (oldWidth != newWidth || oldHeight != newHeight || !graphic || !graphic->bitmap) {
        set_height(newHeight);
        const std::string key = PxG::bitmap->getUniqueKey(kTextKey);
        makeGraphic(newWidth, newHeight, 0, false, key);
        if (_hasBorderAlpha && graphic && graphic->bitmap) _borderPixels = graphic->bitmap->clone();
        frameHeight = newHeight;
        textField->setHeight(newHeight * 1.2);
        _flashRect.setTo(0, 0, newWidth, newHeight);
    } else {
        graphic->bitmap->fillRect(_flashRect, 0);
        if (_hasBorderAlpha) {
            if (!_borderPixels) _borderPixels = rt::make<platform::BitmapData>(frameWidth, frameHeight, true, 0);
            else _borderPixels->fillRect(_flashRect, 0);
        }
    }

    if (!textField->text().empty() && graphic && graphic->bitmap) {
        copyTextFormat(_defaultFormat, _formatAdjusted, true);
        _matrix->identity();
        applyBorderStyle();
        if (_hasBorderAlpha) applyBorderTransparency();
        applyFormats(_formatAdjusted, false);
        drawTextFieldTo(graphic->bitmap);
    }

    _regen = false;
    resetFrame();
}

void PxText::updateDefaultFormat() {
    if (!textField || !_defaultFormat) return;
    textField->setDefaultTextFormat(*_defaultFormat);
    textField->setTextFormat(*_defaultFormat);
    _regen = true;
}

void PxText::drawTextFieldTo(const BitmapRef& target) {
    if (!textField || !target || !_matrix) return;
    _matrix->translate(-1, -1);
    textField->drawTo(*target, *_matrix);
    _matrix->translate(1, 1);
}

void PxText::copyTextWithOffset(double dx, double dy) {
    if (!_matrix) return;
    _matrix->translate(dx, dy);
    drawTextFieldTo(_hasBorderAlpha ? _borderPixels : get_pixels());
}

void PxText::applyBorderStyle() {
    // At least one pass, however small the quality: a border asked for is drawn.
    int32_t passes = rt::toInt(borderSize * borderQuality);
    if (passes < 1) passes = 1;
    const double delta = borderSize / passes;
    switch (borderStyle) {
    case PxTextBorderStyle::SHADOW: {
        applyFormats(_formatAdjusted, true);
        for (int32_t i = 0; i < passes; ++i) copyTextWithOffset(delta, delta);
        const double ox = shadowOffset ? shadowOffset->x() : 1, oy = shadowOffset ? shadowOffset->y() : 1;
        _matrix->translate(-ox * borderSize, -oy * borderSize);
        break;
    }
    case PxTextBorderStyle::OUTLINE: {
        applyFormats(_formatAdjusted, true);
        double c = delta;
        for (int32_t i = 0; i < passes; ++i) {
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
            _matrix->translate(c, 0);
            c += delta;
        }
        break;
    }
    case PxTextBorderStyle::OUTLINE_FAST: {
        applyFormats(_formatAdjusted, true);
        double c = delta;
        for (int32_t i = 0; i < passes; ++i) {
            copyTextWithOffset(-c, -c);
            copyTextWithOffset(2 * c, 0);
            copyTextWithOffset(0, 2 * c);
            copyTextWithOffset(-2 * c, 0);
            _matrix->translate(c, -c);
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
    _borderColorTransform->alphaMultiplier = ((borderColor >> 24) & 0xFF) / 255.0;
    _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
    target->draw(*_borderPixels);
}

void PxText::applyFormats(const FormatRef& formatAdjusted, bool useBorderColor) {
    if (!textField || !_defaultFormat || !formatAdjusted) return;
    copyTextFormat(_defaultFormat, formatAdjusted, false);
    formatAdjusted->color = useBorderColor ? (borderColor & 0xFFFFFF) : _defaultFormat->color;
    textField->setTextFormat(*formatAdjusted);
}

void PxText::copyTextFormat(const FormatRef& from, const FormatRef& to, bool withAlign) {
    if (!from || !to) return;
    to->font = from->font;
    to->bold = from->bold;
    to->italic = from->italic;
    to->size = from->size;
    to->color = from->color;
    to->leading = from->leading;
    if (withAlign) to->align = from->align;
}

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
    if (PxG::renderTile && !runOnCpp) return;
    regenGraphic();
    PxSprite::calcFrame(runOnCpp);
}

uint32_t PxText::set_color(uint32_t value) {
    if (!_defaultFormat || _defaultFormat->color == (value & 0xFFFFFF)) return value;
    _defaultFormat->color = value & 0xFFFFFF;
    color = value;
    updateDefaultFormat();
    return value;
}

bool PxText::isOwnTextKey(const std::string& key) {
    if (key.rfind(kTextKey, 0) != 0) return false;
    return std::all_of(key.begin() + 4, key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

PxSprite::GraphicRef PxText::set_graphic(const GraphicRef& value) {
    GraphicRef previous = graphic;
    PxSprite::set_graphic(value);
    if (previous && previous != value) {
        // A text bitmap nobody else took leaves the cache now, even when
        // persistent; other graphics follow the cache's own rule.
        if (isOwnTextKey(previous->key) && previous->get_useCount() <= 0 && PxG::bitmap->get(previous->key) == previous.get())
            PxG::bitmap->remove(previous);
        else
            PxG::bitmap->removeIfNoUse(previous);
    }
    return value;
}

PxSprite::CollectionRef PxText::set_frames(const CollectionRef& value) {
    PxSprite::set_frames(value);
    _regen = false;
    return value;
}

// --- setters and properties --------------------------------------------------------------------

std::string PxText::set_text(const std::string& value) {
    text = value;
    if (textField) {
        const std::string before = textField->text();
        textField->setText(value);
        if (textField->text() != before) _regen = true;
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
    return _defaultFormat && _defaultFormat->size ? rt::toInt(*_defaultFormat->size) : 0;
}

std::string PxText::set_font(const std::optional<std::string>& name) {
    if (!textField || !_defaultFormat) return name.value_or("");
    textField->embedFonts = true;
    std::string family = platform::engine_fonts::kDefaultFamily;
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
    textField->embedFonts = false;
    _defaultFormat->font = name;
    updateDefaultFormat();
    return name;
}

bool PxText::get_bold() const { return _defaultFormat && _defaultFormat->bold.value_or(false); }

bool PxText::set_bold(bool value) {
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
    if (value <= 0) {
        set_wordWrap(false);
        set_autoSize(true);
    } else {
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
    if (value != borderColor && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    borderColor = value;
    _hasBorderAlpha = ((value >> 24) & 0xFF) / 255.0 < 1;
    return value;
}

double PxText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

double PxText::set_borderQuality(double value) {
    // NaN counts as 0, which still draws one pass.
    value = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    if (value != borderQuality && borderStyle != PxTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

// --- registration ----------------------------------------------------------------------------------

PX_REGISTER(PxText, "pixie.text.PxText") {
    using S = PxText;
    rt::Dynamic none, t(true), f(false), zero(0), one(1);
    r.property("text", &S::text, nullptr, &S::set_text);
    r.property("borderStyle", &S::borderStyle, nullptr, &S::set_borderStyle);
    r.property("borderColor", &S::borderColor, nullptr, &S::set_borderColor);
    r.property("borderSize", &S::borderSize, nullptr, &S::set_borderSize);
    r.property("borderQuality", &S::borderQuality, nullptr, &S::set_borderQuality);
    r.field("textField", &S::textField);
    r.field("shadowOffset", &S::shadowOffset);
    r.field("_defaultFormat", &S::_defaultFormat);
    r.field("_formatAdjusted", &S::_formatAdjusted);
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

    r.method("setFormat", &S::setFormat, {none, rt::Dynamic(8), rt::Dynamic(-1), none, none, zero, t});
    r.method("setBorderStyle", &S::setBorderStyle, {zero, one, one});
    r.method("regenGraphic", &S::regenGraphic);
    r.method("updateDefaultFormat", &S::updateDefaultFormat);
    r.method("drawTextFieldTo", &S::drawTextFieldTo);
    r.method("copyTextWithOffset", &S::copyTextWithOffset);
    r.method("applyBorderStyle", &S::applyBorderStyle);
    r.method("applyBorderTransparency", &S::applyBorderTransparency);
    r.method("applyFormats", &S::applyFormats, {f});
    r.staticMethod("copyTextFormat", &S::copyTextFormat, {t});
    r.method("dtfCopy", &S::dtfCopy);
    r.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {zero, zero, zero, none, rt::Dynamic(8), t});
}
