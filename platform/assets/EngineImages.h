#pragma once
// The engine's built-in pictures, drawn by code at compile time and
// carried in the executable as PNG resources. The default manifest maps
// their asset paths to these resource names.
namespace platform::engine_images {

inline constexpr const char* kButtonPath = "pixie/images/ui/button.png";
inline constexpr const char* kButtonResource = "__ASSET__:image___ASSET__pixie_images_ui_button_png";
inline constexpr const char* kLogoPath = "pixie/images/logo/default.png";
inline constexpr const char* kLogoResource = "__ASSET__:image___ASSET__pixie_images_logo_default_png";

// The default mouse cursor: 24 × 32, the arrow's tip at the top-left pixel.
// Not an asset: the mouse reads the resource directly.
inline constexpr const char* kCursorResource = "__ASSET__:bitmap_pixie_input_mouse__PxMouse_GraphicCursor";
inline constexpr int kCursorWidth = 24;
inline constexpr int kCursorHeight = 32;

} // namespace platform::engine_images
