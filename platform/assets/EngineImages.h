#pragma once
// The engine's two built-in pictures, drawn by code at compile time and
// carried in the executable as PNG resources. The default manifest maps
// their asset paths to these resource names.
namespace platform::engine_images {

inline constexpr const char* kButtonPath = "pixie/images/ui/button.png";
inline constexpr const char* kButtonResource = "__ASSET__:image___ASSET__pixie_images_ui_button_png";
inline constexpr const char* kLogoPath = "pixie/images/logo/default.png";
inline constexpr const char* kLogoResource = "__ASSET__:image___ASSET__pixie_images_logo_default_png";

} // namespace platform::engine_images
