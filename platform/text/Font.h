#pragma once
// Fonts for text fields: TrueType and OpenType faces read by FreeType, and
// the registry that finds them by family name, by asset id or by file.
//
// Sizes are in pixels. Glyphs are rendered once per face, size and style
// and kept; advances are whole pixels, so a layout never depends on where
// a glyph lands.
#include "runtime/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// 8-bit coverage, rows top to bottom. left and top place it relative to
// the pen on the baseline: its top row is `top` pixels above the baseline.
struct GlyphBitmap {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage;
};

struct Glyph {
    int advance = 0;
    GlyphBitmap bitmap;
};

class Font : public rt::Object {
public:
    // Null, with the reason in *error, when the bytes hold no scalable font.
    static rt::Ref<Font> fromBytes(std::vector<uint8_t> bytes, std::string* error = nullptr);
    static rt::Ref<Font> fromFile(const std::string& path, std::string* error = nullptr);
    ~Font() override;

    const std::string& familyName() const;
    const std::string& styleName() const;
    bool isBold() const;
    bool isItalic() const;

    // Whether the font draws the code point itself rather than its
    // missing-glyph shape.
    bool hasGlyph(char32_t codePoint) const;

    // Whole pixels above and below the baseline at a size.
    struct Metrics {
        int ascent = 0, descent = 0;
    };
    Metrics metrics(double size);
    // The glyph of a code point (the font's missing-glyph shape when it has
    // none). A synthetic bold thickens every stem and widens the advance; a
    // synthetic italic slants the outline.
    const Glyph& glyph(char32_t codePoint, double size, bool synthBold = false, bool synthItalic = false);
    // How far the pen moves back (negative) or on between two code points
    // at a size, in whole pixels like the advances: the font's kerning
    // table, 0 for a font without one.
    int kerning(char32_t left, char32_t right, double size);

    // Sizes outside these limits are clamped: a script's size of a million
    // would otherwise ask for gigabytes of glyph pixels.
    static constexpr double kMinSize = 1;
    static constexpr double kMaxSize = 1024;
    static double clampSize(double size);

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The registry (main thread only). The engine's own fonts are registered
// under their family names the first time any font is looked up.
namespace fonts {

// Registers a face under its own family name, or under `family` when given.
// Faces of one family are told apart by their bold and italic flags; a
// second face with the same flags replaces the first.
void registerFont(const rt::Ref<Font>& font, const std::string& family = {});
bool hasFamily(const std::string& family);

// The face a text shows for a font name, and the styles it must fake.
struct Face {
    rt::Ref<Font> font;
    bool synthBold = false;
    bool synthItalic = false;
};
// The name is tried as a registered family, then as the id of a "FONT"
// asset, then as a font file under "assets/" or "mods/" (nothing outside
// those folders is read); anything else shows in the engine's sans-serif
// font, with one trace per unknown name.
Face resolve(const std::string& name, bool bold, bool italic);

// The family name of the font asset with that id, loading and registering
// the font on first use; nothing when there is no such font asset or its
// bytes hold no font.
std::optional<std::string> familyForAsset(const std::string& id);

// Forgets every font registered at run time (tests); the engine's fonts
// come back on the next lookup.
void reset();

} // namespace fonts

} // namespace platform
