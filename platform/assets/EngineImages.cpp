/*
 * Paints small pictures in constexpr code, encodes them as PNG during compilation and hands the
 * bytes to resources named in the header. A picture starts either as a function from pixel
 * position to colour or as rows of characters that iconPixel turns into colours. Colours are
 * 0xAARRGGBB, with alpha in the top byte. Character art first passes an iconFits assertion, then
 * goes through iconPng to the same encoder as the painted pictures. The embed lines at the end
 * pair each encoded array with its resource name, so they have to follow the arrays.
 */
#include "platform/assets/EngineImages.h"

#include "platform/assets/PngEncoder.h"
#include "platform/assets/Resources.h"

namespace platform::engine_images {

namespace {

// 80 × 60: three 80 × 20 looks of the default button stacked top to bottom:
// normal, highlighted, pressed. A one-pixel dark frame around a flat face
// with a lighter top edge (darker when pressed).
constexpr uint32_t buttonPixel(uint32_t x, uint32_t y) {
    // The sheet row splits into which look and which row inside it: y = 45 gives look 2, row 5, a
    // face row of the pressed button. y has to stay below 60, because look indexes three-element
    // tables.
    uint32_t look = y / 20, row = y % 20;
    constexpr uint32_t faces[3] = {0xFFB8B8B8u, 0xFFD8D8D8u, 0xFF8C8C8Cu};
    constexpr uint32_t edges[3] = {0xFFE8E8E8u, 0xFFFFFFFFu, 0xFF6A6A6Au};
    // Tested before the top edge, so the two end pixels of row 1 stay dark and the frame is
    // unbroken.
    if (x == 0 || x == 79 || row == 0 || row == 19) return 0xFF303030u;
    if (row == 1) return edges[look];
    return faces[look];
}

// 16 × 16: a white "T" on a violet tile with cut corners, on transparent
// ground.
constexpr uint32_t logoPixel(uint32_t x, uint32_t y) {
    // An even width has no middle pixel, so doubling keeps the centre in whole numbers: x = 0, 7,
    // 8, 15 become -15, -1, 1, 15. These values are always odd, and equal distances left and right
    // give equal sizes.
    const int cx = int(x) * 2 - 15, cy = int(y) * 2 - 15;  // centre-relative, doubled
    const int ax = cx < 0 ? -cx : cx, ay = cy < 0 ? -cy : cy;
    // The sum of two odd numbers is even, so this cuts sums of 26 and more. In the top row, where
    // ay is 15, x = 0, 1, 2 give 30, 28, 26 and are cut, while x = 3 gives 24 and stays.
    if (ax + ay > 24) return 0x00000000u;               // cut corners
    // After the cut, a sum above 22 can only be 24, the diagonal line of pixels right beside the
    // cut. The cut has to come first, since the corner pixels would pass this test too.
    if (ax == 15 || ay == 15 || ax + ay > 22) return 0xFF3A2470u;  // dark rim
    // Columns 3 to 12 and the stem's 7 to 8 are both centred on 7.5, the middle of the tile.
    if (y >= 3 && y <= 4 && x >= 3 && x <= 12) return 0xFFFFFFFFu;  // the bar
    if (x >= 7 && x <= 8 && y >= 5 && y <= 12) return 0xFFFFFFFFu;  // the stem
    return 0xFF6A44C2u;
}

// The arrow: a head between the left edge, the diagonal from the tip and a
// shallow lower edge, and a stem running down and to the right from the
// head's lower part. Tested at pixel centres.
constexpr bool inArrow(int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    // For whole pixels the first test means x <= y. The second puts the lower edge at row 20 in
    // column 0 and row 14 in column 13; column 14 has no head pixels left. There is no test for
    // the left side, so columns left of 0 can count as inside too.
    if (px <= py + 0.5 && py <= 21 - 0.45 * px) return true;
    // Stem: within 1.8 pixels of the segment (4, 16) to (9, 28), direction
    // (5, 12) / 13.
    const double ax = px - 4, ay = py - 16;
    // Projects the pixel onto the stem's unit direction; t is the distance along it from (4, 16).
    // The segment is 13 long, as 5, 12, 13 form a right triangle. Clamping t to 0 to 13 measures
    // pixels beyond an end from that end, which rounds the ends off.
    double t = ax * (5.0 / 13) + ay * (12.0 / 13);
    if (t < 0) t = 0;
    if (t > 13) t = 13;
    const double dx = ax - t * (5.0 / 13), dy = ay - t * (12.0 / 13);
    // Comparing squares avoids a square root in constant evaluation. Pixel (9, 28) has its centre
    // at (9.5, 28.5), so t is clamped to 13, dx and dy are 0.5, and 0.5 is within 3.24.
    return dx * dx + dy * dy <= 1.8 * 1.8;
}

// Dark outline where a neighbour is outside the arrow, light fill inside,
// transparent elsewhere.
constexpr uint32_t cursorPixel(uint32_t x, uint32_t y) {
    // Signed, because the neighbour tests below step to -1, which would wrap round in uint32_t.
    const int ix = int(x), iy = int(y);
    if (!inArrow(ix, iy)) return 0x00000000u;
    // The ix == 0 test is needed for the left outline: inArrow has no left bound and still answers
    // true for column -1 beside the head. The other border tests keep an outline on a shape that
    // reaches the picture's edge.
    const bool edge = ix == 0 || iy == 0 || !inArrow(ix - 1, iy) || !inArrow(ix + 1, iy) || !inArrow(ix, iy - 1) ||
                      !inArrow(ix, iy + 1) || ix == kCursorWidth - 1 || iy == kCursorHeight - 1;
    return edge ? 0xFF141414u : 0xFFF2F2F2u;
}

// White light fading out from the centre: alpha falls with the squared
// distance, so the glow has no visible edge.
constexpr uint32_t logoLightPixel(uint32_t x, uint32_t y) {
    // With 32 pixels c is 15.5, so columns 0 and 31 map to exactly -1 and 1 and the centre lies
    // between pixels 15 and 16.
    const double c = (kLogoLightSize - 1) / 2.0;
    const double dx = (double(x) - c) / c, dy = (double(y) - c) / c;
    const double d = dx * dx + dy * dy;
    // Beyond the circle (1 - d) squared would rise again: a corner has d = 2 and would be as
    // bright as the centre. The colour stays white and only alpha drops to zero.
    if (d >= 1) return 0x00FFFFFFu;
    // Squaring lets the fade flatten out as it nears the rim. The four middle pixels get alpha 95,
    // the highest, and d = 0.5 gives 24.
    const uint32_t a = uint32_t((1 - d) * (1 - d) * 96);
    return (a << 24) | 0x00FFFFFFu;
}

// Black corners fading towards the middle, clear elsewhere.
constexpr uint32_t logoCornersPixel(uint32_t x, uint32_t y) {
    // Pixel centres are mapped to -1 to 1 on each axis by that axis's own size, so the fade
    // stretches with the picture's wide shape.
    const double dx = (double(x) + 0.5) / kLogoCornersWidth * 2 - 1, dy = (double(y) + 0.5) / kLogoCornersHeight * 2 - 1;
    // Fourth powers stay small over a broad middle and rise steeply near the border. The middle of
    // the left edge reaches about 0.94, which gives alpha 94, while a corner pixel reaches about
    // 1.83.
    const double d = dx * dx * dx * dx + dy * dy * dy * dy;
    if (d <= 0.35) return 0x00000000u;
    // Starts from zero at the 0.35 limit, so the clear area has no visible step. The cap holds
    // alpha at 160; without it the corner pixel would come to 237.
    const double t = d >= 1.35 ? 1 : (d - 0.35);
    return uint32_t(t * 160) << 24;
}

// The widget kit's box: a white face inside a one-pixel dark grey frame.
constexpr uint32_t uiBoxPixel(uint32_t x, uint32_t y) {
    // 14 is the last row and column of the 15 × 15 picture. The kit's slices at 1 and 14 leave the
    // frame out of the stretched middle.
    if (x == 0 || y == 0 || x == 14 || y == 14) return 0xFF3C3C44u;
    return 0xFFFFFFFFu;
}

// A dark arrow pointing down, centred on transparent ground.
constexpr uint32_t uiDropdownMarkPixel(uint32_t x, uint32_t y) {
    // Rows 4 to 8: a triangle narrowing by one pixel each side per row.
    if (y < 4 || y > 8) return 0x00000000u;
    // Row 4 has inset 1 and fills columns 1 to 10; row 8 has inset 5 and fills columns 5 and 6.
    // The unsigned subtraction relies on the row check above.
    const uint32_t inset = 1 + (y - 4);
    return x >= inset && x < 12 - inset ? 0xFF26262Cu : 0x00000000u;
}

// Three looks of a thin button, 18 × 18 each: a dark frame with rounded
// corners around a flat face, lighter when highlighted, darker when pressed.
constexpr uint32_t uiButtonThinPixel(uint32_t x, uint32_t y) {
    // As in buttonPixel: y = 40 gives look 2, row 4. y has to stay below 54.
    const uint32_t look = y / 18, row = y % 18;
    constexpr uint32_t faces[3] = {0xFFD6D9E0u, 0xFFF0F2F6u, 0xFFA9AEBAu};
    const bool cornerX = x == 0 || x == 17, cornerY = row == 0 || row == 17;
    // Only the single corner pixel is cleared, which must happen before the frame test that would
    // paint it dark.
    if (cornerX && cornerY) return 0x00000000u;
    if (cornerX || cornerY) return 0xFF4A4E58u;
    // The light line under the frame is left out of the pressed look, whose row 1 falls through to
    // the plain face.
    if (row == 1 && look != 2) return 0xFFFFFFFFu;
    return faces[look];
}

// A list entry at rest: nothing shows.
constexpr uint32_t uiInvisPixel(uint32_t, uint32_t) { return 0x00000000u; }

// A list entry under the pointer: a flat blue.
constexpr uint32_t uiHilightPixel(uint32_t, uint32_t) { return 0xFF3A6EC8u; }

// As constexpr variables these are encoded by the compiler, not at start-up. Literal sizes must
// agree with the numbers inside the pixel functions: 80 and 60 here go with column 79 and three
// looks of 20 rows in buttonPixel. The cursor and loading pictures take both from the header's
// constants.
constexpr auto kButtonPng = png::encode<80, 60>(buttonPixel);
constexpr auto kLogoPng = png::encode<16, 16>(logoPixel);
constexpr auto kCursorPng = png::encode<kCursorWidth, kCursorHeight>(cursorPixel);
constexpr auto kLogoLightPng = png::encode<kLogoLightSize, kLogoLightSize>(logoLightPixel);
constexpr auto kLogoCornersPng = png::encode<kLogoCornersWidth, kLogoCornersHeight>(logoCornersPixel);
constexpr auto kUiBoxPng = png::encode<15, 15>(uiBoxPixel);
constexpr auto kUiDropdownMarkPng = png::encode<12, 12>(uiDropdownMarkPixel);
constexpr auto kUiButtonThinPng = png::encode<18, 54>(uiButtonThinPixel);
constexpr auto kUiInvisPng = png::encode<4, 4>(uiInvisPixel);
constexpr auto kUiHilightPng = png::encode<4, 4>(uiHilightPixel);


// The debugger's icons as pictures, one row a string: '#' white, ':' white
// at half alpha, 'k' black, anything else clear.
constexpr uint32_t iconPixel(const char* const* rows, uint32_t x, uint32_t y) {
    // The row comes first, then the column. A mistyped character becomes a clear pixel, as
    // iconFits checks only lengths.
    switch (rows[y][x]) {
    case '#': return 0xFFFFFFFFu;
    case ':': return 0x80FFFFFFu;
    case 'k': return 0xFF000000u;
    default: return 0x00000000u;
    }
}

// Every row as long as the picture is wide, and as many rows as it is high.
template <size_t H>
constexpr bool iconFits(const char* const (&rows)[H], size_t side) {
    // H is deduced from the array itself, so the rows are really counted. iconPng receives a bare
    // pointer and can't do this check.
    if (H != side) return false;
    for (const char* row : rows) {
        size_t n = 0;
        while (row[n]) ++n;
        // A longer row would otherwise be cropped without notice, and a row one character short
        // would show its terminating zero as a clear pixel.
        if (n != side) return false;
    }
    return true;
}

// Side is a template parameter because the encoder takes the picture's size as template arguments.
template <uint32_t Side>
constexpr auto iconPng(const char* const* rows) {
    return png::encode<Side, Side>([rows](uint32_t x, uint32_t y) { return iconPixel(rows, x, y); });
}

constexpr const char* kWindowHandleArt[] = {
    "..........",
    ".........#",
    "..........",
    ".......#.#",
    "..........",
    ".....#.#.#",
    "..........",
    "...#.#.#.#",
    "..........",
    ".#.#.#.#.#",
};
// Stops the build when the art and the header's size disagree, so the two have to be changed
// together. The same check guards every icon below.
static_assert(iconFits(kWindowHandleArt, kWindowHandleSize));
constexpr auto kWindowHandlePng = iconPng<kWindowHandleSize>(kWindowHandleArt);

constexpr const char* kCloseButtonArt[] = {
    "#......#",
    ".#....#.",
    "..#..#..",
    "...##...",
    "...##...",
    "..#..#..",
    ".#....#.",
    "#......#",
};
static_assert(iconFits(kCloseButtonArt, kCloseButtonSize));
constexpr auto kCloseButtonPng = iconPng<kCloseButtonSize>(kCloseButtonArt);

// The half-alpha inside lets the ground show through the pointer while its outline stays solid.
constexpr const char* kInteractiveArt[] = {
    "#..........",
    "##.........",
    "#:#........",
    "#::#.......",
    "#:::#......",
    "#::::#.....",
    "#:::::#....",
    "#::####....",
    "#:#..#.....",
    "##....#....",
    "#.....#....",
};
static_assert(iconFits(kInteractiveArt, kInteractiveSize));
constexpr auto kInteractivePng = iconPng<kInteractiveSize>(kInteractiveArt);

// The odd side gives a true centre pixel at (5, 5), set apart from the four arms by a clear ring.
constexpr const char* kCursorCrossArt[] = {
    ".....#.....",
    ".....#.....",
    ".....#.....",
    ".....#.....",
    "...........",
    "####.#.####",
    "...........",
    ".....#.....",
    ".....#.....",
    ".....#.....",
    ".....#.....",
};
static_assert(iconFits(kCursorCrossArt, kCursorCrossSize));
constexpr auto kCursorCrossPng = iconPng<kCursorCrossSize>(kCursorCrossArt);

constexpr const char* kMoverToolArt[] = {
    ".....#.....",
    "....###....",
    "...#####...",
    ".....#.....",
    ".#...#...#.",
    "###########",
    ".#...#...#.",
    ".....#.....",
    "...#####...",
    "....###....",
    ".....#.....",
};
static_assert(iconFits(kMoverToolArt, kMoverToolSize));
constexpr auto kMoverToolPng = iconPng<kMoverToolSize>(kMoverToolArt);

constexpr const char* kEraserToolArt[] = {
    "......###..",
    ".....#####.",
    "....#######",
    "...#:#####.",
    "..#:::###..",
    ".#:::::#...",
    "#:::::#....",
    ".#:::#.....",
    "..#:#......",
    "...#.......",
    "...........",
};
static_assert(iconFits(kEraserToolArt, kEraserToolSize));
constexpr auto kEraserToolPng = iconPng<kEraserToolSize>(kEraserToolArt);

constexpr const char* kTransformToolArt[] = {
    "###.....###",
    "#.#######.#",
    "###.....###",
    ".#.......#.",
    ".#.......#.",
    ".#.......#.",
    ".#.......#.",
    ".#.......#.",
    "###.....###",
    "#.#######.#",
    "###.....###",
};
static_assert(iconFits(kTransformToolArt, kTransformToolSize));
constexpr auto kTransformToolPng = iconPng<kTransformToolSize>(kTransformToolArt);

// The only art that uses 'k': the black outline keeps the white pointer visible on light ground.
constexpr const char* kTransformCursorDefaultArt[] = {
    "k..........",
    "kk.........",
    "k#k........",
    "k##k.......",
    "k###k......",
    "k####k.....",
    "k#####k....",
    "k##kkkkk...",
    "k#k........",
    "kk.........",
    "k..........",
};
static_assert(iconFits(kTransformCursorDefaultArt, kTransformCursorDefaultSize));
constexpr auto kTransformCursorDefaultPng = iconPng<kTransformCursorDefaultSize>(kTransformCursorDefaultArt);

constexpr const char* kTransformCursorRotateArt[] = {
    "...####...",
    ".##....##.",
    ".#......#.",
    "#.........",
    "#.........",
    "#......###",
    "#.......#.",
    ".#.....#..",
    ".##.......",
    "...####...",
};
static_assert(iconFits(kTransformCursorRotateArt, kTransformCursorRotateSize));
constexpr auto kTransformCursorRotatePng = iconPng<kTransformCursorRotateSize>(kTransformCursorRotateArt);

// With an even side the shaft is two rows thick, rows 4 and 5, so the arrow stays symmetrical
// about the centre.
constexpr const char* kTransformCursorScaleXArt[] = {
    "..........",
    "..........",
    "..#....#..",
    ".##....##.",
    "##########",
    "##########",
    ".##....##.",
    "..#....#..",
    "..........",
    "..........",
};
static_assert(iconFits(kTransformCursorScaleXArt, kTransformCursorScaleXSize));
constexpr auto kTransformCursorScaleXPng = iconPng<kTransformCursorScaleXSize>(kTransformCursorScaleXArt);

// The horizontal scaling arrow with rows and columns swapped; a change to one shape needs the same
// change in the other to keep them a pair.
constexpr const char* kTransformCursorScaleYArt[] = {
    "....##....",
    "...####...",
    "..######..",
    "....##....",
    "....##....",
    "....##....",
    "....##....",
    "..######..",
    "...####...",
    "....##....",
};
static_assert(iconFits(kTransformCursorScaleYArt, kTransformCursorScaleYSize));
constexpr auto kTransformCursorScaleYPng = iconPng<kTransformCursorScaleYSize>(kTransformCursorScaleYArt);

// Looks the same after a half turn, so row 0 reversed is row 9, row 1 reversed is row 8, and so
// on.
constexpr const char* kTransformCursorScaleXYArt[] = {
    "#####.....",
    "##........",
    "#.#.......",
    "#..#......",
    "....#.....",
    ".....#....",
    "......#..#",
    ".......#.#",
    "........##",
    ".....#####",
};
static_assert(iconFits(kTransformCursorScaleXYArt, kTransformCursorScaleXYSize));
constexpr auto kTransformCursorScaleXYPng = iconPng<kTransformCursorScaleXYSize>(kTransformCursorScaleXYArt);

constexpr const char* kArrowLeftArt[] = {
    "...........",
    ".....#.....",
    "....##.....",
    "...###.....",
    "..########.",
    ".#########.",
    "..########.",
    "...###.....",
    "....##.....",
    ".....#.....",
    "...........",
};
static_assert(iconFits(kArrowLeftArt, kArrowLeftSize));
constexpr auto kArrowLeftPng = iconPng<kArrowLeftSize>(kArrowLeftArt);

// Each row is the same row of kArrowLeftArt reversed, so the two buttons match.
constexpr const char* kArrowRightArt[] = {
    "...........",
    ".....#.....",
    ".....##....",
    ".....###...",
    ".########..",
    ".#########.",
    ".########..",
    ".....###...",
    ".....##....",
    ".....#.....",
    "...........",
};
static_assert(iconFits(kArrowRightArt, kArrowRightSize));
constexpr auto kArrowRightPng = iconPng<kArrowRightSize>(kArrowRightArt);

constexpr const char* kBitmapLogArt[] = {
    "###########",
    "#.........#",
    "#..##.....#",
    "#..##.....#",
    "#.........#",
    "#......#..#",
    "#.....###.#",
    "#..#.######",
    "#.#######:#",
    "#:::::::::#",
    "###########",
};
static_assert(iconFits(kBitmapLogArt, kBitmapLogSize));
constexpr auto kBitmapLogPng = iconPng<kBitmapLogSize>(kBitmapLogArt);

constexpr const char* kConsoleArt[] = {
    "###########",
    "#.........#",
    "#.#.......#",
    "#..#......#",
    "#...#.....#",
    "#..#......#",
    "#.#.......#",
    "#.....###.#",
    "#.........#",
    "#.........#",
    "###########",
};
static_assert(iconFits(kConsoleArt, kConsoleSize));
constexpr auto kConsolePng = iconPng<kConsoleSize>(kConsoleArt);

constexpr const char* kLogArt[] = {
    "...........",
    "#########..",
    "...........",
    "######.....",
    "...........",
    "##########.",
    "...........",
    "#######....",
    "...........",
    "#########..",
    "...........",
};
static_assert(iconFits(kLogArt, kLogSize));
constexpr auto kLogPng = iconPng<kLogSize>(kLogArt);

// Three bars of 4, 7 and 9 pixels stand on a full-width base line.
constexpr const char* kStatsArt[] = {
    "...........",
    "........##.",
    "........##.",
    "....##..##.",
    "....##..##.",
    "....##..##.",
    "##..##..##.",
    "##..##..##.",
    "##..##..##.",
    "##..##..##.",
    "###########",
};
static_assert(iconFits(kStatsArt, kStatsSize));
constexpr auto kStatsPng = iconPng<kStatsSize>(kStatsArt);

constexpr const char* kWatchArt[] = {
    "...........",
    "...........",
    "...#####...",
    "..#.....#..",
    ".#...#...#.",
    "#...###...#",
    ".#...#...#.",
    "..#.....#..",
    "...#####...",
    "...........",
    "...........",
};
static_assert(iconFits(kWatchArt, kWatchSize));
constexpr auto kWatchPng = iconPng<kWatchSize>(kWatchArt);

constexpr const char* kDrawDebugArt[] = {
    "##.##.##.##",
    "#.........#",
    "...........",
    "#.........#",
    "#.........#",
    "...........",
    "#.........#",
    "#.........#",
    "...........",
    "#.........#",
    "##.##.##.##",
};
static_assert(iconFits(kDrawDebugArt, kDrawDebugSize));
constexpr auto kDrawDebugPng = iconPng<kDrawDebugSize>(kDrawDebugArt);

// Twelve pixels to a side, unlike the eleven of the icons just above; the half-alpha strokes shade
// the underside of the letter's bars.
constexpr const char* kPixieArt[] = {
    "............",
    ".########...",
    ".##:::::##..",
    ".##......##.",
    ".##......##.",
    ".##.....##..",
    ".########...",
    ".##:::::....",
    ".##.........",
    ".##.........",
    ".##.........",
    "............",
};
static_assert(iconFits(kPixieArt, kPixieSize));
constexpr auto kPixiePng = iconPng<kPixieSize>(kPixieArt);

constexpr const char* kMaximizeButtonArt[] = {
    "##########",
    "##########",
    "#........#",
    "#........#",
    "#........#",
    "#........#",
    "#........#",
    "#........#",
    "#........#",
    "##########",
};
static_assert(iconFits(kMaximizeButtonArt, kMaximizeButtonSize));
constexpr auto kMaximizeButtonPng = iconPng<kMaximizeButtonSize>(kMaximizeButtonArt);

constexpr const char* kMinimizeButtonArt[] = {
    "..........",
    "..........",
    "..........",
    "..........",
    "..........",
    "..........",
    "..........",
    "##########",
    "##########",
    "..........",
};
static_assert(iconFits(kMinimizeButtonArt, kMinimizeButtonSize));
constexpr auto kMinimizeButtonPng = iconPng<kMinimizeButtonSize>(kMinimizeButtonArt);

} // namespace

// Each line joins a symbol, the resource name and the encoded bytes. Readers find a picture by its
// name, so name and array must be paired correctly by hand; the assertions above check only the
// art's size.
PX_EMBED_RESOURCE(g_button, kButtonResource, kButtonPng);
PX_EMBED_RESOURCE(g_logo, kLogoResource, kLogoPng);
PX_EMBED_RESOURCE(g_cursor, kCursorResource, kCursorPng);
PX_EMBED_RESOURCE(g_logoLight, kLogoLightResource, kLogoLightPng);
PX_EMBED_RESOURCE(g_logoCorners, kLogoCornersResource, kLogoCornersPng);
PX_EMBED_RESOURCE(g_windowHandle, kWindowHandleResource, kWindowHandlePng);
PX_EMBED_RESOURCE(g_closeButton, kCloseButtonResource, kCloseButtonPng);
PX_EMBED_RESOURCE(g_interactive, kInteractiveResource, kInteractivePng);
PX_EMBED_RESOURCE(g_cursorCross, kCursorCrossResource, kCursorCrossPng);
PX_EMBED_RESOURCE(g_moverTool, kMoverToolResource, kMoverToolPng);
PX_EMBED_RESOURCE(g_eraserTool, kEraserToolResource, kEraserToolPng);
PX_EMBED_RESOURCE(g_transformTool, kTransformToolResource, kTransformToolPng);
PX_EMBED_RESOURCE(g_transformCursorDefault, kTransformCursorDefaultResource, kTransformCursorDefaultPng);
PX_EMBED_RESOURCE(g_transformCursorRotate, kTransformCursorRotateResource, kTransformCursorRotatePng);
PX_EMBED_RESOURCE(g_transformCursorScaleX, kTransformCursorScaleXResource, kTransformCursorScaleXPng);
PX_EMBED_RESOURCE(g_transformCursorScaleY, kTransformCursorScaleYResource, kTransformCursorScaleYPng);
PX_EMBED_RESOURCE(g_transformCursorScaleXY, kTransformCursorScaleXYResource, kTransformCursorScaleXYPng);
PX_EMBED_RESOURCE(g_arrowLeft, kArrowLeftResource, kArrowLeftPng);
PX_EMBED_RESOURCE(g_arrowRight, kArrowRightResource, kArrowRightPng);
PX_EMBED_RESOURCE(g_bitmapLog, kBitmapLogResource, kBitmapLogPng);
PX_EMBED_RESOURCE(g_console, kConsoleResource, kConsolePng);
PX_EMBED_RESOURCE(g_log, kLogResource, kLogPng);
PX_EMBED_RESOURCE(g_stats, kStatsResource, kStatsPng);
PX_EMBED_RESOURCE(g_watch, kWatchResource, kWatchPng);
PX_EMBED_RESOURCE(g_drawDebug, kDrawDebugResource, kDrawDebugPng);
PX_EMBED_RESOURCE(g_pixie, kPixieResource, kPixiePng);
PX_EMBED_RESOURCE(g_maximizeButton, kMaximizeButtonResource, kMaximizeButtonPng);
PX_EMBED_RESOURCE(g_minimizeButton, kMinimizeButtonResource, kMinimizeButtonPng);
// These five also appear with their asset paths in the header's kUiImages, which feeds the default
// manifest. A further kit picture needs an entry there as well as a line here.
PX_EMBED_RESOURCE(g_uiBox, kUiBoxResource, kUiBoxPng);
PX_EMBED_RESOURCE(g_uiDropdownMark, kUiDropdownMarkResource, kUiDropdownMarkPng);
PX_EMBED_RESOURCE(g_uiButtonThin, kUiButtonThinResource, kUiButtonThinPng);
PX_EMBED_RESOURCE(g_uiInvis, kUiInvisResource, kUiInvisPng);
PX_EMBED_RESOURCE(g_uiHilight, kUiHilightResource, kUiHilightPng);

} // namespace platform::engine_images
