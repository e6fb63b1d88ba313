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

// The debugger's icons, light strokes on transparent ground. Every icon is
// square; the size is its side. Each name is "__ASSET__:bitmap_" and the
// dotted name of the class that reads it, with "_" for ".".
inline constexpr const char* kWindowHandleResource = "__ASSET__:bitmap_pixie_system_debug__Window_GraphicWindowHandle";
inline constexpr int kWindowHandleSize = 10;
inline constexpr const char* kCloseButtonResource = "__ASSET__:bitmap_pixie_system_debug_GraphicCloseButton";
inline constexpr int kCloseButtonSize = 8;
inline constexpr const char* kInteractiveResource = "__ASSET__:bitmap_pixie_system_debug_GraphicInteractive";
inline constexpr int kInteractiveSize = 11;
inline constexpr const char* kCursorCrossResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools_GraphicCursorCross";
inline constexpr int kCursorCrossSize = 11;
inline constexpr const char* kMoverToolResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Mover_GraphicMoverTool";
inline constexpr int kMoverToolSize = 11;
inline constexpr const char* kEraserToolResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Eraser_GraphicEraserTool";
inline constexpr int kEraserToolSize = 11;
inline constexpr const char* kTransformToolResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformTool";
inline constexpr int kTransformToolSize = 11;
inline constexpr const char* kTransformCursorDefaultResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorDefault";
inline constexpr int kTransformCursorDefaultSize = 11;
inline constexpr const char* kTransformCursorRotateResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorRotate";
inline constexpr int kTransformCursorRotateSize = 10;
inline constexpr const char* kTransformCursorScaleXResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleX";
inline constexpr int kTransformCursorScaleXSize = 10;
inline constexpr const char* kTransformCursorScaleYResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleY";
inline constexpr int kTransformCursorScaleYSize = 10;
inline constexpr const char* kTransformCursorScaleXYResource = "__ASSET__:bitmap_pixie_system_debug_interaction_tools__Transform_GraphicTransformCursorScaleXY";
inline constexpr int kTransformCursorScaleXYSize = 10;
inline constexpr const char* kArrowLeftResource = "__ASSET__:bitmap_pixie_system_debug_GraphicArrowLeft";
inline constexpr int kArrowLeftSize = 11;
inline constexpr const char* kArrowRightResource = "__ASSET__:bitmap_pixie_system_debug_GraphicArrowRight";
inline constexpr int kArrowRightSize = 11;
inline constexpr const char* kBitmapLogResource = "__ASSET__:bitmap_pixie_system_debug_GraphicBitmapLog";
inline constexpr int kBitmapLogSize = 11;
inline constexpr const char* kConsoleResource = "__ASSET__:bitmap_pixie_system_debug_GraphicConsole";
inline constexpr int kConsoleSize = 11;
inline constexpr const char* kLogResource = "__ASSET__:bitmap_pixie_system_debug_GraphicLog";
inline constexpr int kLogSize = 11;
inline constexpr const char* kStatsResource = "__ASSET__:bitmap_pixie_system_debug_GraphicStats";
inline constexpr int kStatsSize = 11;
inline constexpr const char* kWatchResource = "__ASSET__:bitmap_pixie_system_debug_GraphicWatch";
inline constexpr int kWatchSize = 11;
inline constexpr const char* kDrawDebugResource = "__ASSET__:bitmap_pixie_system_debug__PxDebugger_GraphicDrawDebug";
inline constexpr int kDrawDebugSize = 11;
inline constexpr const char* kPixieResource = "__ASSET__:bitmap_pixie_system_debug__PxDebugger_GraphicPixie";
inline constexpr int kPixieSize = 12;
inline constexpr const char* kMaximizeButtonResource = "__ASSET__:bitmap_pixie_system_debug_stats__Stats_GraphicMaximizeButton";
inline constexpr int kMaximizeButtonSize = 10;
inline constexpr const char* kMinimizeButtonResource = "__ASSET__:bitmap_pixie_system_debug_stats__Stats_GraphicMinimizeButton";
inline constexpr int kMinimizeButtonSize = 10;

// The editors' widget kit's pictures, nine-sliced to any size by the kit:
// a light box with a one-pixel dark frame (15 × 15, slices 1,1,14,14), the
// drop-down's arrow (12 × 12), a thin three-look button (18 × 54: normal,
// highlighted, pressed, 18 × 18 each, slices 6,6,11,11), and the two looks
// of a list entry, clear and highlighted (4 × 4 each, slices 1,1,3,3).
inline constexpr const char* kUiBoxPath = "pixie/pixie-ui/img/box.png";
inline constexpr const char* kUiBoxResource = "__ASSET__:image___ASSET__pixie_pixie_ui_img_box_png";
inline constexpr const char* kUiDropdownMarkPath = "pixie/pixie-ui/img/dropdown_mark.png";
inline constexpr const char* kUiDropdownMarkResource = "__ASSET__:image___ASSET__pixie_pixie_ui_img_dropdown_mark_png";
inline constexpr const char* kUiButtonThinPath = "pixie/pixie-ui/img/button_thin.png";
inline constexpr const char* kUiButtonThinResource = "__ASSET__:image___ASSET__pixie_pixie_ui_img_button_thin_png";
inline constexpr const char* kUiInvisPath = "pixie/pixie-ui/img/invis.png";
inline constexpr const char* kUiInvisResource = "__ASSET__:image___ASSET__pixie_pixie_ui_img_invis_png";
inline constexpr const char* kUiHilightPath = "pixie/pixie-ui/img/hilight.png";
inline constexpr const char* kUiHilightResource = "__ASSET__:image___ASSET__pixie_pixie_ui_img_hilight_png";
// The five, as (asset path, resource) pairs for the default manifest.
inline constexpr const char* kUiImages[][2] = {{kUiBoxPath, kUiBoxResource},
                                               {kUiDropdownMarkPath, kUiDropdownMarkResource},
                                               {kUiButtonThinPath, kUiButtonThinResource},
                                               {kUiInvisPath, kUiInvisResource},
                                               {kUiHilightPath, kUiHilightResource}};

} // namespace platform::engine_images
