/*
 * Implements the tree node that stands for one rectangle of an atlas. Size queries and setters
 * work on the node's rectangle, and a packed node finds its picture by asking the owning atlas for
 * the frame filed under its key. The atlas is held weakly, so frame lookup has to lock it first
 * and gives null once it is gone.
 */
#include "pixie/graphics/atlas/PxNode.h"

#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"

PxNode::PxNode(const rt::Ref<PxRect>& rect, PxAtlas* owner, bool filled, const std::string& key, bool rotated)
    : rect(rect), key(key), filled(filled), atlas(owner), rotated(rotated) {}

PxNode::~PxNode() = default;

bool PxNode::canPlace(int32_t w, int32_t h) const { return rect && rect->width >= w && rect->height >= h; }

// The locked handle keeps the atlas alive for the whole call. Its bitmap goes to the bitmap cache
// under the atlas's name before the frames are requested. A key without a frame gives null.
rt::Ref<PxImageFrame> PxNode::getImageFrame() {
    rt::Ref<PxAtlas> owner = atlas.lock();
    if (!owner) return nullptr;
    BitmapFrontEnd::current().add(rt::Dynamic(owner->bitmapData.get()), false, owner->name);
    rt::Ref<PxFramesCollection> frames = owner->getAtlasFrames();
    PxFrame* frame = frames ? frames->getByName(key) : nullptr;
    return frame ? PxImageFrame::fromFrame(frame) : nullptr;
}

// Children are only released here, not destroyed in turn. The filled flag keeps its value, so a
// filled node still isn't empty afterwards.
void PxNode::destroy() {
    key.clear();
    left = nullptr;
    right = nullptr;
    rect = nullptr;
    atlas = nullptr;
}

int32_t PxNode::get_x() const { return rect ? rt::toInt(rect->x) : 0; }
int32_t PxNode::get_y() const { return rect ? rt::toInt(rect->y) : 0; }
int32_t PxNode::get_width() const { return rect ? rt::toInt(rect->width) : 0; }
int32_t PxNode::get_height() const { return rect ? rt::toInt(rect->height) : 0; }

// Without a rectangle nothing is stored, yet the value is still returned.
int32_t PxNode::set_width(int32_t value) {
    if (rect) rect->width = value;
    return value;
}

int32_t PxNode::set_height(int32_t value) {
    if (rect) rect->height = value;
    return value;
}

PX_REGISTER(PxNode, "pixie.graphics.atlas.PxNode") {
    r.implements<IPxDestroyable>();
    r.field("left", &PxNode::left);
    r.field("right", &PxNode::right);
    r.field("rect", &PxNode::rect);
    r.field("key", &PxNode::key);
    r.field("filled", &PxNode::filled);
    r.field("rotated", &PxNode::rotated);
    r.property("isEmpty", &PxNode::get_isEmpty);
    r.property("x", &PxNode::get_x);
    r.property("y", &PxNode::get_y);
    r.property("width", &PxNode::get_width, &PxNode::set_width);
    r.property("height", &PxNode::get_height, &PxNode::set_height);
    r.method("canPlace", &PxNode::canPlace);
    r.method("getImageFrame", &PxNode::getImageFrame);
    r.method("destroy", &PxNode::destroy);
    // These defaults match those of the C++ constructor.
    r.constructor<rt::Ref<PxRect>, PxAtlas*, bool, std::string, bool>(
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(""), rt::Dynamic(false)});
}
