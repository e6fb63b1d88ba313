#include "platform/text/Font.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/assets/Resources.h"
#include "platform/text/EngineFonts.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace platform {

namespace {

// One library for the program; faces keep pointers into it, so it is
// never released.
FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// Slant of a synthetic italic: x moves right by this much per unit of height.
constexpr double kItalicSlant = 0.2;

int boldStrength(double size) { return std::max(1, static_cast<int>(std::floor(size / 16 + 0.5))); }

// Thickens a coverage bitmap by `k` pixels to the right, keeping the
// stronger coverage where copies overlap.
void embolden(GlyphBitmap& g, int k) {
    if (g.width == 0 || g.height == 0) return;
    const int w = g.width + k;
    std::vector<uint8_t> out(static_cast<size_t>(w) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const uint8_t* src = g.coverage.data() + static_cast<size_t>(y) * g.width;
        uint8_t* dst = out.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < g.width; ++x)
            for (int j = 0; j <= k; ++j) dst[x + j] = std::max(dst[x + j], src[x]);
    }
    g.width = w;
    g.coverage = std::move(out);
}

// A glyph's picture is made only for an outline at most this many ems
// across either way. Real glyphs keep within two or three; an outline
// drawn far past its em (a broken or hostile font) would otherwise ask for
// a picture of hundreds of megabytes, kept for each style it is drawn in.
// Such a glyph keeps its advance and shows nothing.
constexpr double kMostGlyphEms = 4;

bool pictureWithinBound(FT_GlyphSlot slot, double size) {
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // In 26.6 pixels; a pixel more for the edges' coverage.
    const double most = (kMostGlyphEms * size + 1) * 64;
    return static_cast<double>(box.xMax) - static_cast<double>(box.xMin) <= most &&
           static_cast<double>(box.yMax) - static_cast<double>(box.yMin) <= most;
}

} // namespace

struct Font::Impl {
    std::vector<uint8_t> bytes; // FreeType reads the face from here
    FT_Face face = nullptr;
    std::string family, style;
    bool bold = false, italic = false;
    FT_F26Dot6 currentSize = -1;
    std::unordered_map<uint64_t, Glyph> glyphs;
    std::unordered_map<uint64_t, int> kerning;

    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    void setSize(FT_F26Dot6 size26) {
        if (size26 == currentSize) return;
        FT_Set_Char_Size(face, 0, size26, 72, 72);
        currentSize = size26;
    }
};

rt::Ref<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> rt::Ref<Font> {
        if (error) *error = why;
        return nullptr;
    };
    FT_Library lib = library();
    if (!lib) return fail("the font engine could not start");
    if (bytes.empty()) return fail("no font data");
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    FT_Error e = FT_New_Memory_Face(lib, impl->bytes.data(), static_cast<FT_Long>(impl->bytes.size()), 0, &impl->face);
    if (e != 0 || !impl->face) {
        impl->face = nullptr;
        return fail("not a font file FreeType can read (error " + std::to_string(e) + ")");
    }
    if (!FT_IS_SCALABLE(impl->face) || impl->face->units_per_EM == 0)
        return fail("the font has no outlines (bitmap-only fonts are not supported)");
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    impl->family = impl->face->family_name ? impl->face->family_name : "";
    impl->style = impl->face->style_name ? impl->face->style_name : "";
    impl->bold = (impl->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    impl->italic = (impl->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return rt::Ref<Font>(new Font(std::move(impl)));
}

rt::Ref<Font> Font::fromFile(const std::string& path, std::string* error) {
    std::optional<std::vector<uint8_t>> bytes = files::readBytes(path);
    if (!bytes) {
        if (error) *error = "cannot read \"" + path + "\"";
        return nullptr;
    }
    return fromBytes(std::move(*bytes), error);
}

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::familyName() const { return impl_->family; }
const std::string& Font::styleName() const { return impl_->style; }
bool Font::isBold() const { return impl_->bold; }
bool Font::isItalic() const { return impl_->italic; }

double Font::clampSize(double size) {
    if (!(size >= kMinSize)) return kMinSize; // also NaN
    return size > kMaxSize ? kMaxSize : size;
}

bool Font::hasGlyph(char32_t codePoint) const { return FT_Get_Char_Index(impl_->face, codePoint) != 0; }

Font::Metrics Font::metrics(double size) {
    size = clampSize(size);
    const FT_Face f = impl_->face;
    // A font file states its own ascent and descent, and a broken or hostile
    // one can put both on the wrong side of the baseline (or have no units
    // at all). Each is kept at zero or more, and a line that would have no
    // height gets the size's: four fifths above the baseline, a fifth below.
    const double scale = f->units_per_EM > 0 ? size / f->units_per_EM : 0;
    auto whole = [](double v) { return static_cast<int>(std::ceil(std::clamp(v, 0.0, 1e6) - 1e-9)); };
    Metrics m;
    m.ascent = whole(f->ascender * scale);
    m.descent = whole(-f->descender * scale);
    if (m.ascent + m.descent <= 0) {
        m.ascent = whole(size * 0.8);
        m.descent = whole(size * 0.2);
    }
    return m;
}

const Glyph& Font::glyph(char32_t codePoint, double size, bool synthBold, bool synthItalic) {
    size = clampSize(size);
    const FT_F26Dot6 size26 = static_cast<FT_F26Dot6>(std::lround(size * 64));
    const FT_UInt index = FT_Get_Char_Index(impl_->face, codePoint);
    const uint64_t key = (uint64_t(index) << 32) | (uint64_t(size26) << 2) | (synthBold ? 2u : 0u) |
                         (synthItalic ? 1u : 0u);
    auto found = impl_->glyphs.find(key);
    if (found != impl_->glyphs.end()) return found->second;

    Glyph g;
    FT_Face f = impl_->face;
    impl_->setSize(size26);
    if (synthItalic) {
        FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicSlant * 0x10000), 0, 0x10000};
        FT_Set_Transform(f, &shear, nullptr);
    }
    // Outlines unhinted: pixel fonts are drawn on the pixel grid already,
    // and the same shapes at every size keep measuring predictable.
    FT_Error e = FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (synthItalic) FT_Set_Transform(f, nullptr, nullptr);
    if (e == 0) {
        FT_GlyphSlot slot = f->glyph;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (pictureWithinBound(slot, size) && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0 &&
            slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_Bitmap& b = slot->bitmap;
            g.bitmap.left = slot->bitmap_left;
            g.bitmap.top = slot->bitmap_top;
            g.bitmap.width = static_cast<int>(b.width);
            g.bitmap.height = static_cast<int>(b.rows);
            g.bitmap.coverage.resize(static_cast<size_t>(b.width) * b.rows);
            for (unsigned y = 0; y < b.rows; ++y) {
                const uint8_t* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
                std::copy(row, row + b.width, g.bitmap.coverage.data() + static_cast<size_t>(y) * b.width);
            }
        }
    }
    if (synthBold) {
        const int k = boldStrength(size);
        embolden(g.bitmap, k);
        g.advance += k;
    }
    return impl_->glyphs.emplace(key, std::move(g)).first->second;
}

int Font::kerning(char32_t left, char32_t right, double size) {
    const FT_Face f = impl_->face;
    if (!FT_HAS_KERNING(f)) return 0;
    const FT_UInt l = FT_Get_Char_Index(f, left), r = FT_Get_Char_Index(f, right);
    if (l == 0 || r == 0) return 0;
    const FT_F26Dot6 size26 = static_cast<FT_F26Dot6>(std::lround(clampSize(size) * 64));
    // Glyph indices are 16-bit and size26 is at most 1024 * 64 (17 bits).
    const uint64_t key = (uint64_t(l & 0xFFFF) << 33) | (uint64_t(r & 0xFFFF) << 17) | uint64_t(size26);
    auto found = impl_->kerning.find(key);
    if (found != impl_->kerning.end()) return found->second;
    impl_->setSize(size26);
    FT_Vector delta{0, 0};
    // Unfitted: the outlines are unhinted too; rounded once to whole pixels.
    if (FT_Get_Kerning(f, l, r, FT_KERNING_UNFITTED, &delta) != 0) delta.x = 0;
    const int pixels = static_cast<int>((delta.x + 32) >> 6);
    impl_->kerning.emplace(key, pixels);
    return pixels;
}

namespace fonts {

namespace {

struct Registry {
    // family -> faces, indexed by (bold ? 2 : 0) | (italic ? 1 : 0)
    std::map<std::string, std::array<rt::Ref<Font>, 4>> families;
    // asset id or file -> family, empty for a font that could not be read
    std::unordered_map<std::string, std::string> assetFamilies;
    std::unordered_map<std::string, std::string> fileFamilies;
    std::set<std::string> reported;
    bool engineFontsLoaded = false;
    bool listening = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

void loadEngineFont(const char* resource, const char* family) {
    std::string error;
    rt::Ref<Font> font = Font::fromBytes(resourceBytes(resource), &error);
    if (!font) {
        PX_TRACE("Engine font \"" + std::string(family) + "\" cannot be read: " + error);
        return;
    }
    registerFont(font, family);
}

Registry& loaded() {
    Registry& r = registry();
    if (!r.engineFontsLoaded) {
        r.engineFontsLoaded = true;
        loadEngineFont(engine_fonts::kDefaultResource, engine_fonts::kDefaultFamily);
        loadEngineFont(engine_fonts::kSansResource, engine_fonts::kSansFamily);
    }
    return r;
}

int styleSlot(bool bold, bool italic) { return (bold ? 2 : 0) | (italic ? 1 : 0); }

// The face of a registered family closest to the style asked for: the exact
// face, else the one matching in boldness, else any, regular first.
std::optional<Face> pick(Registry& r, const std::string& family, bool bold, bool italic) {
    auto it = r.families.find(family);
    if (it == r.families.end()) return std::nullopt;
    const auto& faces = it->second;
    const int order[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    for (int slot : order[styleSlot(bold, italic)]) {
        if (!faces[slot]) continue;
        Face face;
        face.font = faces[slot];
        face.synthBold = bold && !face.font->isBold();
        face.synthItalic = italic && !face.font->isItalic();
        return face;
    }
    return std::nullopt;
}

bool hasFontExtension(const std::string& path) {
    const std::string lower = rt::toLower(path);
    return rt::endsWith(lower, ".ttf") || rt::endsWith(lower, ".otf");
}

// Loads, registers and remembers the font behind one name (an asset id or
// a file); a failure is remembered too, so a broken font is reported once
// and not read again at every layout.
std::optional<std::string> adopt(std::unordered_map<std::string, std::string>& known, const std::string& name,
                                 const char* what, std::optional<std::vector<uint8_t>> bytes) {
    std::string error = "cannot read its bytes";
    rt::Ref<Font> font = bytes ? Font::fromBytes(std::move(*bytes), &error) : nullptr;
    if (!font) {
        PX_TRACE(std::string(what) + " \"" + name + "\" cannot be used: " + error);
        known[name] = "";
        return std::nullopt;
    }
    registerFont(font);
    known[name] = font->familyName();
    return font->familyName();
}

std::optional<std::string> remembered(const std::unordered_map<std::string, std::string>& known,
                                      const std::string& name, bool& found) {
    auto it = known.find(name);
    found = it != known.end();
    if (!found || it->second.empty()) return std::nullopt;
    return it->second;
}

std::optional<std::string> familyForFile(Registry& r, const std::string& path) {
    bool found = false;
    std::optional<std::string> family = remembered(r.fileFamilies, path, found);
    if (found) return family;
    if (!hasFontExtension(path) || !staysInsideGameFolders(path)) return std::nullopt;
    if (!rt::startsWith(path, "assets/") && !rt::startsWith(path, "mods/")) return std::nullopt;
    if (!files::exists(path) || files::isDirectory(path)) return std::nullopt;
    return adopt(r.fileFamilies, path, "Font file", files::readBytes(path));
}

} // namespace

void registerFont(const rt::Ref<Font>& font, const std::string& family) {
    if (!font) return;
    Registry& r = registry();
    r.families[family.empty() ? font->familyName() : family][styleSlot(font->isBold(), font->isItalic())] = font;
}

bool hasFamily(const std::string& family) { return loaded().families.count(family) > 0; }

std::optional<std::string> familyForAsset(const std::string& id) {
    Registry& r = loaded();
    if (!r.listening) {
        r.listening = true;
        // A replaced library may bring another font under the same id.
        assets::addChangeListener([] { registry().assetFamilies.clear(); });
    }
    bool found = false;
    std::optional<std::string> family = remembered(r.assetFamilies, id, found);
    if (found) return family;
    if (!assets::exists(id, "FONT")) return std::nullopt;
    return adopt(r.assetFamilies, id, "Font asset", assets::getBytes(id));
}

Face resolve(const std::string& name, bool bold, bool italic) {
    Registry& r = loaded();
    if (auto face = pick(r, name, bold, italic)) return *face;
    std::optional<std::string> family = familyForAsset(name);
    if (!family) family = familyForFile(r, name);
    if (family) {
        if (auto face = pick(r, *family, bold, italic)) return *face;
    }
    if (r.reported.insert(name).second)
        PX_TRACE("No font \"" + name + "\"; texts use \"" + std::string(engine_fonts::kSansFamily) + "\" instead");
    if (auto face = pick(r, engine_fonts::kSansFamily, bold, italic)) return *face;
    return Face{};
}

void reset() {
    Registry& r = registry();
    r.families.clear();
    r.assetFamilies.clear();
    r.fileFamilies.clear();
    r.reported.clear();
    r.engineFontsLoaded = false;
}

} // namespace fonts

} // namespace platform
