/*
 * Gathers textured triangles in flat arrays and hands them to the camera's canvas in one draw
 * call. Meshes enter through addTriangles, which appends the vertices first and then decides
 * whether the mesh stays, while sprite frames enter through addQuad, which writes at the position
 * counters. Both ways in rely on the vertex and index counters standing at the ends of their
 * arrays, so arrays and counters have to move together, as they do in reset(). Script calls are
 * converted to plain vectors and then join the mesh path.
 */
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/display/Graphics.h"
#include "pixie/util/PxColor.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "runtime/Convert.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// The reference lives on the heap and is not deleted, so no destructor runs at exit. The point is
// shared, so addTriangles sets it to (0, 0) again before each use.
rt::Ref<PxPoint>& PxDrawTrianglesItem::point() {
    // Taken on first use, so no pool is touched by a global constructor.
    static auto* p = new rt::Ref<PxPoint>(PxPoint::get());
    return *p;
}

// Shared like point(): addTriangles writes the game's current size into it on every use, so
// nothing may be kept in it between calls.
rt::Ref<PxRect>& PxDrawTrianglesItem::rect() {
    static auto* r = new rt::Ref<PxRect>(PxRect::get());
    return *r;
}

PxDrawTrianglesItem::PxDrawTrianglesItem() : bounds(PxRect::get()) { type = PxDrawItemType::TRIANGLES; }
PxDrawTrianglesItem::~PxDrawTrianglesItem() = default;

// Grows b in place and returns it. The size changes before the edge, because the difference is
// taken from the old edge: with x 10 and width 5, a point at x 4 makes the width 11 and then x 4,
// and the right edge stays at 15.
rt::Ref<PxRect> PxDrawTrianglesItem::inflateBounds(const rt::Ref<PxRect>& b, double x, double y) {
    if (!b) return b;
    if (x < b->x) {
        b->width += b->x - x;
        b->x = x;
    }
    if (y < b->y) {
        b->height += b->y - y;
        b->y = y;
    }
    if (x > b->x + b->width) b->width = x - b->x;
    if (y > b->y + b->height) b->height = y - b->y;
    return b;
}

void PxDrawTrianglesItem::addTriangles(const std::vector<double>& newVertices, const std::vector<int32_t>& newIndices,
                                       const std::vector<double>& newUvtData, const std::vector<int32_t>* newColors,
                                       const rt::Ref<PxPoint>& position, const rt::Ref<PxRect>& cameraBounds) {
    // A disposed batch has no arrays left to fill.
    if (!bounds) return;
    const PxPoint* at = position ? position.get() : point()->set(0, 0).get();
    const PxRect* view = cameraBounds ? cameraBounds.get() : rect()->set(0, 0, PxG::width, PxG::height).get();

    // An odd trailing coordinate is dropped: 7 numbers count as 6, three vertices.
    const size_t n = newVertices.size() & ~size_t(1);
    const size_t verticesBefore = vertices.size();
    // Taken before the new vertices go in, since get_numVertices() reads the array's size. With 4
    // vertices in the batch, the mesh's index 2 becomes 6.
    const int32_t base = get_numVertices();
    const int32_t count = static_cast<int32_t>(n / 2);
    for (size_t i = 0; i < n; i += 2) {
        const double x = at->x() + newVertices[i], y = at->y() + newVertices[i + 1];
        vertices.push_back(x);
        vertices.push_back(y);
        // The first vertex starts an empty box at itself, so nothing of the previous mesh's box
        // remains.
        if (i == 0) bounds->set(x, y, 0, 0);
        else inflateBounds(bounds, x, y);
    }

    // Without vertices, bounds still holds the previous mesh's box, so n is tested first.
    const bool visible = n > 0 && view->overlaps(bounds);
    if (visible) {
        uvtData.insert(uvtData.end(), newUvtData.begin(), newUvtData.end());
        for (int32_t index : newIndices) indices.push_back(index + base);
        if (colored && newColors) {
            // A colour per vertex; a short list gives what it has.
            const size_t take = std::min(newColors->size(), static_cast<size_t>(count));
            colors.insert(colors.end(), newColors->begin(), newColors->begin() + static_cast<ptrdiff_t>(take));
            colorsPosition += static_cast<int32_t>(take);
        }
        verticesPosition += static_cast<int32_t>(n);
        indicesPosition += static_cast<int32_t>(newIndices.size());
    } else {
        // Only vertices has been written by now, so cutting it back undoes the whole mesh.
        vertices.resize(verticesBefore);
    }

    // Released last, because at and view point into these objects until the overlap test is done.
    if (position) position->putWeak();
    if (cameraBounds) cameraBounds->putWeak();
}

void PxDrawTrianglesItem::addQuad(PxFrame* frame, const platform::Matrix& m, const platform::ColorTransform* t) {
    if (!frame || !frame->frame || !frame->uv) return;
    const int32_t base = get_numVertices();
    const double w = frame->frame->width, h = frame->frame->height;
    const PxRect& uv = *frame->uv;
    const double cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
    // The uv rectangle's width and height are used as the right and bottom texture coordinates,
    // not as sizes.
    const double u[4] = {uv.x, uv.width, uv.width, uv.x}, v[4] = {uv.y, uv.y, uv.height, uv.height};

    const size_t at = static_cast<size_t>(verticesPosition);
    // The max keeps the array from shrinking if it is already longer than the eight numbers need.
    vertices.resize(std::max(vertices.size(), at + 8));
    uvtData.resize(std::max(uvtData.size(), at + 8));
    for (size_t k = 0; k < 4; ++k) {
        vertices[at + 2 * k] = cx[k] * m.a + cy[k] * m.c + m.tx;
        vertices[at + 2 * k + 1] = cx[k] * m.b + cy[k] * m.d + m.ty;
        uvtData[at + 2 * k] = u[k];
        uvtData[at + 2 * k + 1] = v[k];
    }
    const size_t ia = static_cast<size_t>(indicesPosition);
    indices.resize(std::max(indices.size(), ia + 6));
    // Corners run top left, top right, bottom right, bottom left, and the two triangles share the
    // diagonal from 0 to 2. With base 4 the indices are 4, 5, 6, 6, 7, 4.
    const int32_t pattern[6] = {0, 1, 2, 2, 3, 0};
    for (size_t k = 0; k < 6; ++k) indices[ia + k] = base + pattern[k];

    if (colored) {
        const uint32_t color = t ? PxColor::fromRGBFloat(t->redMultiplier, t->greenMultiplier, t->blueMultiplier,
                                                         t->alphaMultiplier)
                                 : PxColor::WHITE;
        const size_t ca = static_cast<size_t>(colorsPosition);
        colors.resize(std::max(colors.size(), ca + 4));
        for (size_t k = 0; k < 4; ++k) colors[ca + k] = static_cast<int32_t>(color);
        colorsPosition += 4;
    }
    verticesPosition += 8;
    indicesPosition += 6;
}

void PxDrawTrianglesItem::reset() {
    PxDrawBaseItem::reset();
    vertices.clear();
    indices.clear();
    uvtData.clear();
    colors.clear();
    verticesPosition = indicesPosition = colorsPosition = 0;
}

// Swapping with empty vectors frees the storage, which clear() in reset() would keep. The null
// bounds afterwards makes addTriangles return at once.
void PxDrawTrianglesItem::dispose() {
    PxDrawBaseItem::dispose();
    std::vector<double>().swap(vertices);
    std::vector<int32_t>().swap(indices);
    std::vector<double>().swap(uvtData);
    std::vector<int32_t>().swap(colors);
    if (bounds) bounds->put();
    bounds = nullptr;
}

void PxDrawTrianglesItem::render(PxCamera* camera) {
    if (!PxG::renderTile || get_numTriangles() <= 0) return;
    // Nowhere to draw, or a graphic destroyed while its triangles waited.
    if (!camera || !camera->canvas || !graphics || !graphics->bitmap) return;
    platform::Graphics& g = camera->canvas->graphics();
    g.beginBitmapFill(graphics->bitmap, nullptr, true, camera->antialiasing || antialiasing);
    // Culling is off because a mirroring matrix reverses the winding of a quad's triangles, and a
    // flipped sprite must still show.
    g.drawTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(), uvtData.data(), uvtData.size(),
                    platform::TriangleCulling::NONE);
    g.endFill();
    PxDrawBaseItem::render(camera);
}

namespace {
using T = PxDrawTrianglesItem;

// A value that is not an array leaves out empty. The element type of out picks the integer or the
// floating-point conversion.
template <class V>
void fromArray(const rt::Dynamic& source, V& out) {
    out.clear();
    if (!source.isArray()) return;
    for (const rt::Dynamic& d : source.asArray()->items)
        if constexpr (std::is_integral_v<typename V::value_type>) out.push_back(d.asInt());
        else out.push_back(d.asFloat());
}

} // namespace

rt::Ref<rt::Array> T::get_vertices() const { return rt::toDynamic(vertices).asArray(); }
rt::Ref<rt::Array> T::get_indices() const { return rt::toDynamic(indices).asArray(); }
rt::Ref<rt::Array> T::get_uvtData() const { return rt::toDynamic(uvtData).asArray(); }
rt::Ref<rt::Array> T::get_colors() const { return rt::toDynamic(colors).asArray(); }

void T::addTrianglesByName(const rt::Dynamic& newVertices, const rt::Dynamic& newIndices,
                           const rt::Dynamic& newUvtData, const rt::Dynamic& newColors,
                           const rt::Ref<PxPoint>& position, const rt::Ref<PxRect>& cameraBounds) {
    std::vector<double> v, uv;
    std::vector<int32_t> ix, c;
    fromArray(newVertices, v);
    fromArray(newIndices, ix);
    fromArray(newUvtData, uv);
    fromArray(newColors, c);
    addTriangles(v, ix, uv, newColors.isArray() ? &c : nullptr, position, cameraBounds);
}

// The three defaults of addTriangles stand for its trailing parameters: colours, position and
// camera bounds.
PX_REGISTER(PxDrawTrianglesItem, "pixie.graphics.tile.PxDrawTrianglesItem") {
    rt::Dynamic none;
    r.property("vertices", &T::get_vertices);
    r.property("indices", &T::get_indices);
    r.property("uvtData", &T::get_uvtData);
    r.property("colors", &T::get_colors);
    r.field("verticesPosition", &T::verticesPosition);
    r.field("indicesPosition", &T::indicesPosition);
    r.field("colorsPosition", &T::colorsPosition);
    r.field("bounds", &T::bounds);
    r.staticProperty("point", +[] { return T::point(); });
    r.staticProperty("rect", +[] { return T::rect(); });
    r.method("addTriangles", &T::addTrianglesByName, {none, none, none});
    r.staticMethod("inflateBounds", &T::inflateBounds);
}
