#pragma once
// A batch of textured triangle meshes. Each appended mesh is culled against
// the camera's view as a whole; the meshes that stay are drawn together as
// one bitmap-filled drawTriangles on the camera's canvas. Indices are kept
// relative to the batch's first vertex, so every mesh's indices are shifted
// by the vertices already in the batch.
//
// The batch draws its texture untinted: `colors` only records per-vertex
// colours for code that reads the batch. reset() keeps the arrays' storage.
#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include <cstdint>
#include <vector>

class PxBasePoint;
using PxPoint = PxBasePoint;
class PxRect;

class PxDrawTrianglesItem : public PxDrawBaseItem {
    PX_CLASS(PxDrawTrianglesItem, PxDrawBaseItem)
public:
    PxDrawTrianglesItem();
    ~PxDrawTrianglesItem() override;

    // Default position and culling rectangle of addTriangles.
    static rt::Ref<PxPoint>& point();
    static rt::Ref<PxRect>& rect();

    std::vector<double> vertices;
    std::vector<int32_t> indices;
    std::vector<double> uvtData;
    std::vector<int32_t> colors;
    int32_t verticesPosition = 0;
    int32_t indicesPosition = 0;
    int32_t colorsPosition = 0;
    // The box of the mesh appended last.
    rt::Ref<PxRect> bounds;

    // vertices: x, y pairs in view pixels, moved by position ((0, 0) when
    // null); indices count from the mesh's first vertex; uvtData: u, v per
    // vertex. A mesh whose box does not strictly overlap cameraBounds (the
    // game's size when null) leaves the batch as it was. A coloured batch
    // takes one colour per vertex. Weak position and bounds are released.
    void addTriangles(const std::vector<double>& vertices, const std::vector<int32_t>& indices,
                      const std::vector<double>& uvtData, const std::vector<int32_t>* colors = nullptr,
                      const rt::Ref<PxPoint>& position = nullptr, const rt::Ref<PxRect>& cameraBounds = nullptr);
    static rt::Ref<PxRect> inflateBounds(const rt::Ref<PxRect>& bounds, double x, double y);

    void reset() override;
    void dispose() override;
    void render(PxCamera* camera) override;
    // The frame as two triangles through the matrix.
    void addQuad(PxFrame* frame, const platform::Matrix& matrix, const platform::ColorTransform* transform) override;
    // Script views: the arrays as (copied) script arrays, and addTriangles
    // with arrays of numbers.
    rt::Ref<rt::Array> get_vertices() const;
    rt::Ref<rt::Array> get_indices() const;
    rt::Ref<rt::Array> get_uvtData() const;
    rt::Ref<rt::Array> get_colors() const;
    void addTrianglesByName(const rt::Dynamic& vertices, const rt::Dynamic& indices, const rt::Dynamic& uvtData,
                            const rt::Dynamic& colors, const rt::Ref<PxPoint>& position,
                            const rt::Ref<PxRect>& cameraBounds);

    int32_t get_numVertices() const override { return static_cast<int32_t>(vertices.size() / 2); }
    int32_t get_numTriangles() const override { return static_cast<int32_t>(indices.size() / 3); }
};
