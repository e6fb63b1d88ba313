#pragma once
// The engine's two built-in fonts, carried in the executable and known to
// text fields by these family names. The files come from Debian font
// packages (see scripts/deps.sh) and are embedded at build time.
namespace platform::engine_fonts {

// A small pixel font; the default of every engine text.
inline constexpr const char* kDefaultFamily = "Pixie Pixel Small";
inline constexpr const char* kDefaultResource = "LIME_font___ASSET__pixie_fonts_pixiesmall_ttf";
// A plain sans-serif font; the debugger's texts and the fallback for
// family names nothing provides.
inline constexpr const char* kSansFamily = "Pixie Sans";
inline constexpr const char* kSansResource = "LIME_font___ASSET__pixie_fonts_pixiesans_ttf";

} // namespace platform::engine_fonts
