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

// The loading screen's pictures: a soft light behind the logo (square) and
// the darkened corners laid over the whole screen (16:9). Both are scaled
// to the screen, so they are small.
inline constexpr const char* kLogoLightResource = "__ASSET__:bitmap_pixie_system__PxPreloader_GraphicLogoLight";
inline constexpr int kLogoLightSize = 32;
inline constexpr const char* kLogoCornersResource = "__ASSET__:bitmap_pixie_system__PxPreloader_GraphicLogoCorners";
inline constexpr int kLogoCornersWidth = 64;
inline constexpr int kLogoCornersHeight = 36;

// The state transitions' pictures, drawn by the content generator at build
// time: three 544 × 32 sheets of 17 tiles of 32 × 32 (tile 0 empty, tile 16
// full, a square, disc or diamond growing between) and a 128 × 128 grey
// diagonal ramp. Not assets: the transition classes read the resources.
inline constexpr const char* kTransTileSquareResource =
    "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTileSquare";
inline constexpr const char* kTransTileCircleResource =
    "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTileCircle";
inline constexpr const char* kTransTileDiamondResource =
    "__ASSET__:bitmap_pixie_addons_transition_GraphicTransTileDiamond";
inline constexpr const char* kDiagonalGradientResource =
    "__ASSET__:bitmap_pixie_addons_transition__TransitionFade_GraphicDiagonalGradient";
inline constexpr int kTransTileSize = 32;
inline constexpr int kTransTileFrames = 17;
inline constexpr int kDiagonalGradientSize = 128;

} // namespace platform::engine_images
