/*
 * Holds a map as one row-major array of tile indices and does the work that needs no drawing:
 * loading, auto-tiling, remapping, edits, overlap tests and path finding. Each loader fills _data
 * and the size in tiles, then calls loadMapHelper, which adjusts the indices and runs the hooks
 * that build graphics and tile objects. Those hooks throw here, so loading needs a subclass that
 * supplies them. Edits write _data directly and mark the map dirty on request, without auto-tiling
 * or remapping again.
 */
#include "pixie/tile/PxBaseTilemap.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/path/PxDiagonalPathfinder.h"
#include "pixie/path/PxPathSimplifier.h"
#include "pixie/system/PxAssets.h"
#include "pixie/util/PxCollision.h"
#include "pixie/util/PxStringUtil.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Regex.h"

#include <algorithm>
#include <string_view>

namespace {

// Amounts that autoTileFull subtracts from its neighbour sum. A corner counts there only when both
// sides next to it are filled, so 47 of the 256 sums can occur, and the offsets close the gaps
// between them: sum 28 gives 28 - 18 + 1 = 11, and the next possible sum, 29, gives 29 - 18 + 1 =
// 12. Sums 0 and 1 need no offset.
std::array<int32_t, 256> makeOffsets() {
    std::array<int32_t, 256> t{};
    const std::pair<int, int> entries[] = {
        {4, 2},     {5, 2},     {7, 3},     {16, 11},   {17, 11},   {20, 13},   {21, 13},   {23, 14},   {28, 18},
        {29, 18},   {31, 19},   {64, 51},   {65, 51},   {68, 53},   {69, 53},   {71, 54},   {80, 62},   {81, 62},
        {84, 64},   {85, 64},   {87, 65},   {92, 69},   {93, 69},   {95, 70},   {112, 86},  {113, 86},  {116, 88},
        {117, 88},  {119, 89},  {124, 93},  {125, 93},  {127, 94},  {193, 159}, {197, 162}, {199, 163}, {209, 172},
        {213, 175}, {215, 176}, {221, 181}, {223, 182}, {241, 199}, {245, 202}, {247, 203}, {253, 208}, {255, 209},
    };
    for (auto [sum, offset] : entries) t[static_cast<size_t>(sum)] = offset;
    return t;
}

// Being noreturn, it lets the hooks below that return a value do without a return statement.
[[noreturn]] void mustBeImplemented(const char* name) { throw rt::Error(std::string(name) + " must be implemented"); }

// The pieces between commas, empty ones kept ("" is one empty piece).
void splitAtCommas(std::string_view row, std::vector<std::string_view>& out) {
    out.clear();
    size_t from = 0;
    for (;;) {
        const size_t comma = row.find(',', from);
        // After a trailing comma `from` equals the row's length, and substr there gives a last,
        // empty piece: "1,,2," splits into "1", "", "2" and "".
        if (comma == std::string_view::npos) {
            out.push_back(row.substr(from));
            return;
        }
        out.push_back(row.substr(from, comma - from));
        from = comma + 1;
    }
}

} // namespace

const std::array<int32_t, 256> PxBaseTilemap::offsetAutoTile = makeOffsets();
rt::Ref<PxDiagonalPathfinder> PxBaseTilemap::diagonalPathfinder;

// Makes the shared pathfinder on the first call and does nothing after that, so
// getDiagonalPathfinder can call it each time.
void PxBaseTilemap::staticInit() {
    if (!diagonalPathfinder) diagonalPathfinder = rt::make<PxDiagonalPathfinder>();
}

PxBaseTilemap::PxBaseTilemap() {
    pixieType = TYPE_TILEMAP;
    set_immovable(true);
    set_moves(false);
}

PxBaseTilemap::~PxBaseTilemap() = default;

void PxBaseTilemap::destroy() {
    // With _data empty, setTileByIndex and autoTile turn down every index from here on.
    _data.clear();
    PxObject::destroy();
}

// --- loading -----------------------------------------------------------------------

PxBaseTilemap::MapRef PxBaseTilemap::loadMapFromCSV(const std::string& mapData, const rt::Dynamic& graphic,
                                                    int32_t tileWidth, int32_t tileHeight,
                                                    PxTilemapAutoTiling autoTile, int32_t startingIndex,
                                                    int32_t drawIndex, int32_t collideIndex) {
    std::string text = mapData;
    // Text that names a text asset is replaced by the asset's content; any other text is taken as
    // the map itself.
    if (!text.empty() && platform::assets::exists(text, "TEXT"))
        if (std::optional<std::string> asset = platform::assets::getText(text)) text = std::move(*asset);

    // One pattern for every load; it splits and keeps no state between uses.
    static rt::Ref<rt::Regex> lineBreaks = rt::make<rt::Regex>("[ \t]*((\r\n)|\r|\n)[ \t]*", "g");
    // Blanks around a line break go with it. Empty rows are then dropped, so blank lines add no
    // height, and the row number in the error below counts kept rows.
    std::vector<std::string> rows = lineBreaks->split(text);
    std::erase_if(rows, [](const std::string& row) { return row.empty(); });

    _data.clear();
    heightInTiles = static_cast<int32_t>(rows.size());
    widthInTiles = 0;
    std::vector<std::string_view> entries;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::string_view row = rows[r];
        // A row may end in a comma: "1,2," has two entries, not three. back() is valid because
        // empty rows are gone.
        if (row.back() == ',') row.remove_suffix(1);
        splitAtCommas(row, entries);
        // The first row sets the width. Entries past it in longer rows are ignored, and a shorter
        // row throws, showing "null" for the missing entry.
        if (r == 0) {
            widthInTiles = static_cast<int32_t>(entries.size());
            _data.reserve(static_cast<size_t>(widthInTiles) * rows.size());
        }
        for (int32_t c = 0; c < widthInTiles; ++c) {
            int32_t value = 0;
            const bool present = static_cast<size_t>(c) < entries.size();
            if (!present || !rt::parseInt(entries[static_cast<size_t>(c)], value)) {
                const std::string shown = present ? std::string(entries[static_cast<size_t>(c)]) : "null";
                throw rt::Error("String in row " + std::to_string(r) + ", column " + std::to_string(c) +
                                " is not a valid integer: \"" + shown + "\"");
            }
            _data.push_back(value);
        }
    }
    loadMapHelper(graphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return MapRef(this);
}

// mapData runs row by row with newWidth entries in each: at a width of 10, entry 23 is column 3 of
// row 2, both counted from 0.
PxBaseTilemap::MapRef PxBaseTilemap::loadMapFromArray(const Ints& mapData, int32_t newWidth, int32_t newHeight,
                                                      const rt::Dynamic& graphic, int32_t tileWidth,
                                                      int32_t tileHeight, PxTilemapAutoTiling autoTile,
                                                      int32_t startingIndex, int32_t drawIndex,
                                                      int32_t collideIndex) {
    widthInTiles = newWidth;
    heightInTiles = newHeight;
    _data = mapData;
    loadMapHelper(graphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return MapRef(this);
}

PxBaseTilemap::MapRef PxBaseTilemap::loadMapFrom2DArray(const std::vector<Ints>& mapData, const rt::Dynamic& graphic,
                                                        int32_t tileWidth, int32_t tileHeight,
                                                        PxTilemapAutoTiling autoTile, int32_t startingIndex,
                                                        int32_t drawIndex, int32_t collideIndex) {
    widthInTiles = mapData.empty() ? 0 : static_cast<int32_t>(mapData[0].size());
    heightInTiles = static_cast<int32_t>(mapData.size());
    _data.clear();
    // Rows are joined as they come, so each must be as long as the first. The rows {1,2}, {3},
    // {4,5} would give width 2 and the data 1 2 3 4 5, which puts the 4 in the second row.
    for (const Ints& row : mapData) _data.insert(_data.end(), row.begin(), row.end());
    loadMapHelper(graphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
    return MapRef(this);
}

PxBaseTilemap::MapRef PxBaseTilemap::loadMapFromGraphic(const rt::Dynamic& mapGraphic, bool invert, int32_t scale,
                                                        const rt::Ref<rt::Array>& colorMap,
                                                        const rt::Dynamic& graphic, int32_t tileWidth,
                                                        int32_t tileHeight, PxTilemapAutoTiling autoTile,
                                                        int32_t startingIndex, int32_t drawIndex,
                                                        int32_t collideIndex) {
    rt::Ref<platform::BitmapData> bitmap = PxAssets::resolveBitmapData(mapGraphic);
    const std::string csv = PxStringUtil::bitmapToCSV(bitmap.get(), invert, scale, colorMap);
    return loadMapFromCSV(csv, graphic, tileWidth, tileHeight, autoTile, startingIndex, drawIndex, collideIndex);
}

void PxBaseTilemap::loadMapHelper(const rt::Dynamic& graphic, int32_t tileWidth, int32_t tileHeight,
                                  PxTilemapAutoTiling autoTile, int32_t startingIndex, int32_t drawIndex,
                                  int32_t collideIndex) {
    for (int32_t& v : _data) v = std::max(v, 0);
    // Auto-tiling uses totalTiles as its loop end and to find the map's bottom edge, so it has to
    // be set first.
    totalTiles = static_cast<int32_t>(_data.size());
    auto_ = autoTile;
    _startingIndex = std::max(startingIndex, 0);
    // Auto-tiling numbers filled cells from 1 and leaves 0 empty, so it overrides the caller's
    // start, draw and collide indices with 1.
    if (auto_ != PxTilemapAutoTiling::OFF) {
        _startingIndex = 1;
        drawIndex = 1;
        collideIndex = 1;
    }
    _drawIndex = drawIndex;
    _collideIndex = collideIndex;
    // The order matters: auto-tiling has to see which cells are filled before the remap renumbers
    // them, the remap applies to auto-tiled indices, and the random choice matches remapped ones.
    // Graphics follow once the indices are final.
    applyAutoTile();
    applyCustomRemap();
    randomizeIndices();
    cacheGraphics(tileWidth, tileHeight, graphic);
    postGraphicLoad();
}

void PxBaseTilemap::postGraphicLoad() {
    initTileObjects();
    computeDimensions();
    updateMap();
}

// --- auto-tiling, remap, random indices ---------------------------------------------

void PxBaseTilemap::applyAutoTile() {
    if (auto_ == PxTilemapAutoTiling::OFF) return;
    // Cells are rewritten in place. A filled cell keeps a value of 1 or more and an empty one
    // stays 0, so cells visited later still see which neighbours were filled.
    for (int32_t i = 0; i < totalTiles; ++i) autoTile(i);
}

// Gives a filled cell an index from 1 to 16 by its four sides: 1 for up, 2 for right, 4 for down
// and 8 for left, plus 1 at the end. The map's edge counts as filled. With just the right side
// open the sum is 1 + 4 + 8 = 13 and the cell gets 14. Empty cells stay 0, and FULL goes to
// autoTileFull instead.
void PxBaseTilemap::autoTile(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(_data.size()) || _data[static_cast<size_t>(index)] == 0) return;
    if (auto_ == PxTilemapAutoTiling::FULL) {
        autoTileFull(index);
        return;
    }
    const int64_t w = widthInTiles, i = index;
    const int32_t x = rt::imod(index, widthInTiles);
    int32_t& d = _data[static_cast<size_t>(index)];
    d = 0;
    if (i - w < 0 || filled(i - w)) d += 1;
    if (x >= w - 1 || filled(i + 1)) d += 2;
    if (i + w >= totalTiles || filled(i + w)) d += 4;
    if (x <= 0 || filled(i - 1)) d += 8;
    // A cell with four filled sides may still have an empty corner. Lower left gives 1, upper left
    // 2, upper right 4 and lower right 8, stored as 2, 3, 5 and 9. The tests run in turn without
    // else, so the last empty corner wins: lower left and lower right both empty give 9. Corners
    // beyond the map's edge are skipped.
    if (auto_ == PxTilemapAutoTiling::ALT && d == 15) {
        if (x > 0 && i + w < totalTiles && at(i + w - 1) <= 0) d = 1;
        if (x > 0 && i - w >= 0 && at(i - w - 1) <= 0) d = 2;
        if (x < w - 1 && i - w >= 0 && at(i - w + 1) <= 0) d = 4;
        if (x < w - 1 && i + w < totalTiles && at(i + w + 1) <= 0) d = 8;
    }
    // Shifts 0..15 to 1..16, since 0 would turn a filled cell with no filled neighbours into an
    // empty one.
    d += 1;
}

// Gives a cell one of 47 indices by its eight neighbours. Empty cells are not skipped here:
// autoTile turns them away before it calls, and a direct call makes an empty cell a filled one.
void PxBaseTilemap::autoTileFull(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(_data.size())) return;
    const int64_t w = widthInTiles, i = index;
    const int32_t x = rt::imod(index, widthInTiles);
    _data[static_cast<size_t>(index)] = 0;
    const bool top = i - w < 0, bottom = i + w >= totalTiles, leftEdge = x <= 0, rightEdge = x >= w - 1;
    const bool up = top || filled(i - w);
    const bool upRight = top || rightEdge || filled(i - w + 1);
    const bool right = rightEdge || filled(i + 1);
    const bool rightDown = rightEdge || bottom || filled(i + w + 1);
    const bool down = bottom || filled(i + w);
    const bool downLeft = bottom || leftEdge || filled(i + w - 1);
    const bool left = leftEdge || filled(i - 1);
    const bool leftUp = leftEdge || top || filled(i - w - 1);
    int32_t sum = 0;
    // Sides add 1, 4, 16 and 64, corners 2, 8, 32 and 128. Up, right and the corner between them
    // give 1 + 4 + 2 = 7, stored as 7 - 3 + 1 = 5. With the right side open, that corner is left
    // out even if filled, and the sum is 1. A fully surrounded cell gets 255 - 209 + 1 = 47.
    if (up) sum += 1;
    if (upRight && up && right) sum += 2;
    if (right) sum += 4;
    if (rightDown && right && down) sum += 8;
    if (down) sum += 16;
    if (downLeft && down && left) sum += 32;
    if (left) sum += 64;
    if (leftUp && left && up) sum += 128;
    _data[static_cast<size_t>(index)] = sum - offsetAutoTile[static_cast<size_t>(sum)] + 1;
}

// Replaces v by remap[v] in one pass, without chaining: with the remap 0, 2, 5 a 1 becomes 2 and
// stays 2. Values past the end of the table are kept.
void PxBaseTilemap::applyCustomRemap() {
    if (!customTileRemap) return;
    const Ints& remap = *customTileRemap;
    for (int32_t& v : _data)
        if (v >= 0 && v < static_cast<int32_t>(remap.size())) v = remap[static_cast<size_t>(v)];
}

void PxBaseTilemap::randomizeIndices() {
    if (!_randomIndices) return;
    // Without a caller's source, PxG::random supplies the numbers; if that is missing too, 0 picks
    // the first entry of each list.
    if (!_randomLambda) _randomLambda = [] { return PxG::random ? PxG::random->float_() : 0.0; };
    const Ints& indices = *_randomIndices;
    static const std::vector<Ints> noChoices;
    const std::vector<Ints>& choices = _randomChoices ? *_randomChoices : noChoices;
    for (int32_t& v : _data) {
        // Matches test v, not `chosen`, so a picked value is not replaced again by another rule.
        // If an index is listed twice, the later usable pick wins.
        int32_t chosen = v;
        for (size_t k = 0; k < indices.size(); ++k) {
            if (v != indices[k]) continue;
            // A missing or empty choice list, or a random value outside
            // [0, 1), picks nothing: the tile stays.
            if (k >= choices.size() || choices[k].empty()) continue;
            const Ints& list = choices[k];
            const double r = _randomLambda();
            if (!(r >= 0 && r < 1)) continue;
            // A list of four and r = 0.5 give 0.5 * 4 = 2, the third entry.
            const int32_t pick = rt::toInt(r * static_cast<double>(list.size()));
            if (pick < static_cast<int32_t>(list.size())) chosen = list[static_cast<size_t>(pick)];
        }
        v = chosen;
    }
}

void PxBaseTilemap::setCustomTileMappings(const std::optional<Ints>& mappings,
                                          const std::optional<Ints>& randomIndices,
                                          const std::optional<std::vector<Ints>>& randomChoices,
                                          const rt::Callback<double()>& randomLambda) {
    // Stores the mappings for loadMapHelper to apply, so set them before loading; a map already
    // loaded keeps its tiles.
    customTileRemap = mappings;
    _randomIndices = randomIndices;
    _randomChoices = randomChoices;
    _randomLambda = randomLambda;
    if (randomIndices && (!randomChoices || randomChoices->empty()))
        throw rt::Error("You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please "
                        "read documentation of 'setCustomTileMappings' function.");
}

// --- queries and edits -----------------------------------------------------------------

int32_t PxBaseTilemap::getTile(int32_t x, int32_t y) const {
    // Negative coordinates read as empty. The index is worked out in 64 bits so that a large y
    // times the width does not overflow.
    if (x < 0 || y < 0) return 0;
    return at(static_cast<int64_t>(x) + static_cast<int64_t>(y) * widthInTiles);
}

std::optional<PxBaseTilemap::Ints> PxBaseTilemap::getTileInstances(int32_t index) const {
    Ints found;
    // Stops at the smaller of the map's area and the data's length, so a size that does not match
    // the array cannot read past its end.
    const int64_t cells = std::min<int64_t>(static_cast<int64_t>(widthInTiles) * heightInTiles,
                                            static_cast<int64_t>(_data.size()));
    for (int64_t i = 0; i < cells; ++i)
        if (_data[static_cast<size_t>(i)] == index) found.push_back(static_cast<int32_t>(i));
    if (found.empty()) return std::nullopt;
    return found;
}

PxBaseTilemap::Ints PxBaseTilemap::getData(bool simple) const {
    if (!simple) return _data;
    Ints solid(_data.size());
    for (size_t i = 0; i < _data.size(); ++i) solid[i] = getTileCollisions(_data[i]) > 0 ? 1 : 0;
    return solid;
}

bool PxBaseTilemap::setTile(int32_t x, int32_t y, int32_t tile, bool updateGraphics) {
    // x needs its own check: equal to the width, it would give a valid index, that of the first
    // cell in the next row.
    if (x < 0 || y < 0 || x >= widthInTiles || y >= heightInTiles) return false;
    const int64_t index = static_cast<int64_t>(y) * widthInTiles + x;
    if (index > INT32_MAX) return false;
    return setTileByIndex(static_cast<int32_t>(index), tile, updateGraphics);
}

bool PxBaseTilemap::setTileByIndex(int32_t index, int32_t tile, bool updateGraphics) {
    if (index < 0 || index >= static_cast<int32_t>(_data.size())) return false;
    // The tile is stored as given, and neighbours keep their auto-tiled indices. For a run of
    // edits, pass updateGraphics as true just on the last one to mark the map dirty once.
    _data[static_cast<size_t>(index)] = tile;
    if (!updateGraphics) return true;
    setDirty(true);
    return true;
}

void PxBaseTilemap::setTileProperties(int32_t tile, int32_t allowCollisions, const rt::Dynamic& callback,
                                      const rt::Dynamic& callbackFilter, int32_t range) {
    if (range <= 0) range = 1;
    // `end` is one past the last tile, so it may equal the count: tile 5 with range 3 sets 5, 6
    // and 7 and needs 8 objects. The check comes before the loop, so a throw leaves the tiles
    // untouched.
    const int64_t end = static_cast<int64_t>(tile) + range;
    const int64_t count = static_cast<int64_t>(_tileObjects.size());
    if (end > count)
        throw rt::Error("Index " + std::to_string(end) + " exceeds the maximum tile index of " +
                        std::to_string(count) + ". Please verify the Tile (" + std::to_string(tile) +
                        ") and Range (" + std::to_string(range) + ") parameters.");
    // A negative start is cut to 0 without moving the end: tile -2 with range 4 sets 0 and 1.
    for (int64_t i = std::max<int64_t>(tile, 0); i < end; ++i) {
        const TileObjectRef& object = _tileObjects[static_cast<size_t>(i)];
        if (!object) continue;
        object->allowCollisions = allowCollisions;
        object->callbackFunction = callback;
        object->filter = callbackFilter;
    }
}

// --- geometry and overlap ----------------------------------------------------------------

PxObject::RectRef PxBaseTilemap::getBounds(RectArg bounds) {
    RectRef rect = bounds ? bounds : PxRect::get();
    rect->x = x;
    rect->y = y;
    rect->width = get_width();
    rect->height = get_height();
    return rect;
}

PxObject::PointRef PxBaseTilemap::calcRayEntry(PointArg start, PointArg end, PointArg result) {
    // One less than the size puts the far edges on the last pixel: a map at 0 that is 320 wide
    // ends at 319.
    RectRef bounds = PxRect::weak(x, y, get_width() - 1, get_height() - 1);
    return PxCollision::calcRectEntry(bounds, start, end, result);
}

PxObject::PointRef PxBaseTilemap::calcRayExit(PointArg start, PointArg end, PointArg result) {
    RectRef bounds = PxRect::weak(x, y, get_width() - 1, get_height() - 1);
    // Start and end are swapped: where the reversed ray enters is where the real one leaves.
    return PxCollision::calcRectEntry(bounds, end, start, result);
}

// The dynamic_cast backs up the type tag, so callers may static_cast to PxObject after a true
// result. Null gives false.
bool PxBaseTilemap::isObjectOrTilemap(PxBasic* basic) {
    return basic && (basic->pixieType == TYPE_OBJECT || basic->pixieType == TYPE_TILEMAP) &&
           dynamic_cast<PxObject*>(basic) != nullptr;
}

bool PxBaseTilemap::overlaps(PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
    // For a group, the bound callback is handed over to test its members; the 0, 0 is a position
    // that callback ignores.
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup))
        return PxTypedGroupBase::overlaps(rt::bindMethod(this, &PxBaseTilemap::tilemapOverlapsCallback), group, 0, 0,
                                          inScreenSpace, camera);
    if (isObjectOrTilemap(objectOrGroup))
        return overlapsWithCallback(static_cast<PxObject*>(objectOrGroup), rt::Dynamic());
    return false;
}

bool PxBaseTilemap::tilemapOverlapsCallback(PxBasic* objectOrGroup, double, double, bool inScreenSpace,
                                            PxCamera* camera) {
    if (isObjectOrTilemap(objectOrGroup))
        return overlapsWithCallback(static_cast<PxObject*>(objectOrGroup), rt::Dynamic());
    // A member that is itself a group goes back through overlaps(); anything else ends there with
    // false.
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

bool PxBaseTilemap::overlapsAt(double atX, double atY, PxBasic* objectOrGroup, bool inScreenSpace,
                               PxCamera* camera) {
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup))
        return PxTypedGroupBase::overlaps(rt::bindMethod(this, &PxBaseTilemap::tilemapOverlapsAtCallback), group,
                                          atX, atY, inScreenSpace, camera);
    return tilemapOverlapsAtCallback(objectOrGroup, atX, atY, inScreenSpace, camera);
}

bool PxBaseTilemap::tilemapOverlapsAtCallback(PxBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                              PxCamera* camera) {
    if (isObjectOrTilemap(objectOrGroup)) {
        // A destroyed tilemap has given its scratch point back.
        PointRef at = _point ? _point.ref() : PxPoint::get();
        at->set(atX, atY);
        return overlapsWithCallback(static_cast<PxObject*>(objectOrGroup), rt::Dynamic(), false, at);
    }
    // The group check ends the recursion: overlapsAt sends a non-group back to this method, so
    // without it something neither object nor group would bounce between the two for ever.
    if (PxTypedGroupBase::resolveGroup(objectOrGroup)) return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
    return false;
}

bool PxBaseTilemap::overlapsPoint(PointArg point, bool inScreenSpace, PxCamera* camera) {
    if (!point) return false;
    if (!inScreenSpace) return tileAtPointAllowsCollisions(point);
    if (!camera) camera = PxG::camera.get();
    // The coordinates are copied out before putWeak, since a weak point may be reused once it is
    // given back. Without a camera or its scroll they stay unshifted.
    double px = point->x(), py = point->y();
    if (camera && camera->scroll) {
        px -= camera->scroll->x();
        py -= camera->scroll->y();
    }
    point->putWeak();
    return tileAtPointAllowsCollisions(PxPoint::weak(px, py));
}

bool PxBaseTilemap::tileAtPointAllowsCollisions(PointArg point) {
    // The index is worked out before the point is given back. An index outside the data counts as
    // no collision.
    const int32_t index = getTileIndexByCoords(point);
    if (point) point->putWeak();
    if (index < 0 || index >= static_cast<int32_t>(_data.size())) return false;
    return getTileCollisions(_data[static_cast<size_t>(index)]) > 0;
}

// --- path finding ----------------------------------------------------------------------------

rt::Ref<PxDiagonalPathfinder> PxBaseTilemap::getDiagonalPathfinder(int32_t diagonalPolicy) {
    // The one pathfinder is shared by the maps, and its policy is set at each call, so use the
    // result before another policy is asked for.
    staticInit();
    diagonalPathfinder->diagonalPolicy = diagonalPolicy;
    return diagonalPathfinder;
}

std::optional<PxBaseTilemap::Points> PxBaseTilemap::findPath(PointArg start, PointArg end, const rt::Dynamic& simplify,
                                                             int32_t diagonalPolicy) {
    return findPathCustom(getDiagonalPathfinder(diagonalPolicy).get(), start, end, simplify);
}

std::optional<PxBaseTilemap::Points> PxBaseTilemap::findPathCustom(PxTypedPathfinder* pathfinder, PointArg start,
                                                                   PointArg end, const rt::Dynamic& simplify) {
    // With no pathfinder to take the points, weak ones are given back here and the answer is no
    // path.
    if (!pathfinder) {
        if (start) start->putWeak();
        if (end) end->putWeak();
        return std::nullopt;
    }
    return pathfinder->findPath(this, start, end, simplify);
}

rt::Ref<PxTypedPathfinderData> PxBaseTilemap::computePathData(int32_t startIndex, int32_t endIndex,
                                                              int32_t diagonalPolicy, bool stopOnEnd) {
    rt::Ref<PxDiagonalPathfinder> finder = getDiagonalPathfinder(diagonalPolicy);
    rt::Ref<PxTypedPathfinderData> data = finder->createData(this, startIndex, endIndex);
    finder->compute(data, stopOnEnd);
    return data;
}

std::optional<PxBaseTilemap::Ints> PxBaseTilemap::computePathDistance(int32_t startIndex, int32_t endIndex,
                                                                      int32_t diagonalPolicy, bool stopOnEnd) {
    rt::Ref<PxTypedPathfinderData> data = computePathData(startIndex, endIndex, diagonalPolicy, stopOnEnd);
    if (!data) return std::nullopt;
    return data->distances;
}

// --- what a concrete tilemap supplies ----------------------------------------------------

void PxBaseTilemap::cacheGraphics(int32_t, int32_t, const rt::Dynamic&) { mustBeImplemented("cacheGraphics"); }
// Until a subclass overrides them, these hooks throw when called: setTile with updateGraphics, for
// example, stores the tile and then throws from setDirty.
void PxBaseTilemap::initTileObjects() { mustBeImplemented("initTileObjects"); }
void PxBaseTilemap::computeDimensions() { mustBeImplemented("computeDimensions"); }
void PxBaseTilemap::updateMap() { mustBeImplemented("updateMap"); }
void PxBaseTilemap::updateTile(int32_t) { mustBeImplemented("updateTile"); }
void PxBaseTilemap::setDirty(bool) { mustBeImplemented("setDirty"); }
int32_t PxBaseTilemap::getTileIndexByCoords(PointArg) { mustBeImplemented("getTileIndexByCoords"); }
PxObject::PointRef PxBaseTilemap::getTileCoordsByIndex(int32_t, bool) { mustBeImplemented("getTileCoordsByIndex"); }
bool PxBaseTilemap::overlapsWithCallback(PxObject*, const rt::Dynamic&, bool, PointArg) {
    mustBeImplemented("overlapsWithCallback");
}
bool PxBaseTilemap::ray(PointArg, PointArg, PointArg) { mustBeImplemented("ray"); }
bool PxBaseTilemap::rayStep(PointArg, PointArg, PointArg, double) {
    throw rt::Error("rayStep must be implemented?");
}

// --- registration --------------------------------------------------------------------

PX_REGISTER(PxBaseTilemap, "pixie.tile.PxBaseTilemap") {
    using T = PxBaseTilemap;
    const rt::Dynamic none, zero(0), one(1), no(false), yes(true), off = rt::toDynamic(PxTilemapAutoTiling::OFF);
    // Every loader ends with the same seven arguments.
    const std::vector<rt::Dynamic> tail{none, zero, zero, off, zero, one, one};
    // Puts a loader's own defaults in front of the shared seven. Defaults line up with the last
    // parameters, so loadMapFromGraphic gets ten for those after mapGraphic: invert false, scale
    // 1, no colour map, then the tail.
    auto with = [&](std::vector<rt::Dynamic> head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    r.field("auto", &T::auto_);
    r.field("widthInTiles", &T::widthInTiles);
    r.field("heightInTiles", &T::heightInTiles);
    r.field("totalTiles", &T::totalTiles);
    r.field("customTileRemap", &T::customTileRemap);
    r.field("_randomIndices", &T::_randomIndices);
    r.field("_randomChoices", &T::_randomChoices);
    r.field("_randomLambda", &T::_randomLambda);
    r.field("_tileObjects", &T::_tileObjects);
    r.field("_startingIndex", &T::_startingIndex);
    r.field("_data", &T::_data);
    r.field("_drawIndex", &T::_drawIndex);
    r.field("_collideIndex", &T::_collideIndex);
    r.staticField("diagonalPathfinder", &T::diagonalPathfinder);
    // Each read builds a new array, so a script that edits it leaves the table autoTileFull uses
    // as it is.
    r.staticProperty("offsetAutoTile", +[] { return T::Ints(T::offsetAutoTile.begin(), T::offsetAutoTile.end()); });
    r.method("loadMapFromCSV", &T::loadMapFromCSV, tail);
    r.method("loadMapFromArray", &T::loadMapFromArray, tail);
    r.method("loadMapFrom2DArray", &T::loadMapFrom2DArray, tail);
    r.method("loadMapFromGraphic", &T::loadMapFromGraphic, with({no, one, none}));
    r.method("loadMapHelper", &T::loadMapHelper);
    r.method("postGraphicLoad", &T::postGraphicLoad);
    r.method("getTile", &T::getTile);
    r.method("getTileByIndex", &T::getTileByIndex);
    r.method("getTileCollisions", &T::getTileCollisions);
    r.method("getTileInstances", &T::getTileInstances);
    r.method("getData", &T::getData, {no});
    r.method("setTile", &T::setTile, {yes});
    r.method("setTileByIndex", &T::setTileByIndex, {yes});
    r.method("setTileProperties", &T::setTileProperties, {rt::Dynamic(PxDirectionFlags::ANY), none, none, one});
    r.method("setCustomTileMappings", &T::setCustomTileMappings, {none, none, none});
    r.method("applyAutoTile", &T::applyAutoTile);
    r.method("autoTile", &T::autoTile);
    r.method("autoTileFull", &T::autoTileFull);
    r.method("applyCustomRemap", &T::applyCustomRemap);
    r.method("randomizeIndices", &T::randomizeIndices);
    r.method("getBounds", &T::getBounds, {none});
    r.method("calcRayEntry", &T::calcRayEntry, {none});
    r.method("calcRayExit", &T::calcRayExit, {none});
    r.method("tilemapOverlapsCallback", &T::tilemapOverlapsCallback);
    r.method("tilemapOverlapsAtCallback", &T::tilemapOverlapsAtCallback);
    r.method("tileAtPointAllowsCollisions", &T::tileAtPointAllowsCollisions);
    r.staticMethod("getDiagonalPathfinder", &T::getDiagonalPathfinder, {zero});
    // Scripts that leave out the policy get 2 here, while getDiagonalPathfinder defaults to 0.
    r.method("findPath", &T::findPath, {none, rt::Dynamic(2)});
    r.method("findPathCustom", &T::findPathCustom, {none});
    r.method("computePathData", &T::computePathData, {rt::Dynamic(2), yes});
    r.method("computePathDistance", &T::computePathDistance, {rt::Dynamic(2), yes});
    r.method("cacheGraphics", &T::cacheGraphics);
    r.method("initTileObjects", &T::initTileObjects);
    r.method("computeDimensions", &T::computeDimensions);
    r.method("updateMap", &T::updateMap);
    r.method("updateTile", &T::updateTile);
    r.method("setDirty", &T::setDirty, {yes});
    r.method("getTileIndexByCoords", &T::getTileIndexByCoords);
    r.method("getTileCoordsByIndex", &T::getTileCoordsByIndex, {yes});
    r.method("overlapsWithCallback", &T::overlapsWithCallback, {none, no, none});
    r.method("ray", &T::ray, {none});
    r.method("rayStep", &T::rayStep, {none, one});
}
