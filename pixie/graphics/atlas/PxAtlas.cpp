/*
 * Packs many small bitmaps into one large bitmap and serves them as frames of a single graphic. A
 * binary tree of rectangles records the used and free space: addNode looks for a free leaf, or
 * grows the root if there is none, and divideNode cuts the chosen leaf and draws the image into
 * it. The bitmap is resized to match the root just before an image is drawn, and the graphic and
 * its frames are made on request and updated as more images arrive. Packed images keep their
 * coordinates, because the tree grows only to the right and downwards. The batch methods sort
 * their images from large to small before adding them.
 */
#include "pixie/graphics/atlas/PxAtlas.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/util/PxBitmapDataUtil.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxAssets.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/Callback.h"
#include "runtime/Convert.h"
#include "runtime/Num.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

// The handle lives on the heap and is never freed, so no destructor touches the point at exit. All
// callers share this one point, and changing it changes the default for atlases made later.
rt::Ref<PxBasePoint>& PxAtlas::defaultMinSize() {
    // Taken on first use, so no pool is touched by a global constructor.
    static auto* p = new rt::Ref<PxBasePoint>(PxPoint::get(128, 128));
    return *p;
}

rt::Ref<PxBasePoint>& PxAtlas::defaultMaxSize() {
    static auto* p = new rt::Ref<PxBasePoint>(PxPoint::get(1024, 1024));
    return *p;
}

PxAtlas::PxAtlas(const std::string& atlasName, bool pot, int32_t atlasBorder, bool rotate,
                 const rt::Ref<PxBasePoint>& minSize, const rt::Ref<PxBasePoint>& maxSize)
    : name(atlasName) {
    // There is no root yet, so this only stores the flag; initRoot applies it below.
    set_powerOfTwo(pot);
    border = atlasBorder;
    const PxBasePoint& lo = minSize ? *minSize : *defaultMinSize();
    const PxBasePoint& hi = maxSize ? *maxSize : *defaultMaxSize();
    // Minimums are set before maximums because the maximum setters compare against them. With no
    // root yet, the growth that set_minWidth may ask for does nothing.
    set_minWidth(rt::toInt(lo.x()));
    set_minHeight(rt::toInt(lo.y()));
    // A maximum that does not exceed the requested minimum is replaced by minWidth. A maximum of 0
    // with a minimum of 128 therefore does not mean "no limit" here.
    set_maxWidth(hi.x() > lo.x() ? rt::toInt(hi.x()) : minWidth);
    set_maxHeight(hi.y() > lo.y() ? rt::toInt(hi.y()) : minHeight);
    allowRotation = rotate;
    initRoot();
    // Subscribes to state creation so that onClear can drop an atlas that should not outlive its
    // state.
    if (PxG::signals) {
        onClearListener_ = rt::Callback<void(const rt::Dynamic&)>([this](const rt::Dynamic& s) { onClear(s); })
                               .function();
        PxG::signals->preStateCreate->add(onClearListener_);
    }
}

PxAtlas::~PxAtlas() {
    // The listener captures a bare this, so it must be gone before the object is. After destroy
    // the handle is null and nothing is removed twice.
    if (onClearListener_ && PxG::signals) PxG::signals->preStateCreate->remove(onClearListener_);
}

PxAtlas::NodeRef PxAtlas::newNode(double x, double y, double w, double h, bool filled, const std::string& key,
                                  bool rotated) {
    return rt::make<PxNode>(PxRect::get(x, y, w, h), this, filled, key, rotated);
}

// Rounds up: 100 gives 128, 128 stays 128, and 0 or less gives 1. The doubling runs in 64 bits,
// and a result beyond the int32_t range is cut to its maximum instead of wrapping.
int32_t PxAtlas::getNextPowerOfTwo(double number) {
    const int64_t n = rt::toInt(number);
    int64_t p = 1;
    while (p < n) p <<= 1;
    return static_cast<int32_t>(std::min<int64_t>(p, std::numeric_limits<int32_t>::max()));
}

// The border is added once per axis, as a gap to the right and below: with border 1 a 30x20 image
// takes 31x21. addNodeToAtlasFrames takes it off again.
void PxAtlas::insertSize(const BitmapRef& data, int32_t& w, int32_t& h) const {
    w = data->width() + border;
    h = data->height() + border;
}

bool PxAtlas::fitsLimits(double w, double h) const {
    // A limit of 0 or less means that side is unlimited.
    return (maxWidth <= 0 || w <= maxWidth) && (maxHeight <= 0 || h <= maxHeight);
}

// --- insertion ---------------------------------------------------------------

PxNode* PxAtlas::addNode(const rt::Dynamic& graphic, const std::string& givenKey) {
    const std::string key = PxAssets::resolveKey(graphic, givenKey);
    if (key.empty() || !root) return nullptr;
    // A known key returns the node packed earlier, and the new picture is not looked at.
    if (PxNode* existing = getNode(key)) return existing;
    BitmapRef data = PxAssets::resolveBitmapData(graphic);
    if (!data) return nullptr;
    // The shape of the root picks the path. No left child means nothing is packed yet, no right
    // child is what expand requires, and with both present the free leaves are searched first. If
    // that search fails, wrapRoot puts the whole tree under a new root whose right side is open,
    // so that expand can run.
    if (!root->left) return insertFirstNodeInRoot(data, key);
    if (!root->right) return expand(data, key);
    if (PxNode* node = tryInsert(data, key)) return node;
    wrapRoot();
    return expand(data, key);
}

PxNode* PxAtlas::insertFirstNodeInRoot(const BitmapRef& data, const std::string& key) {
    if (!root || root->left || !data) return nullptr;
    int32_t iw, ih;
    insertSize(data, iw, ih);
    int32_t w = powerOfTwo ? getNextPowerOfTwo(iw) : iw;
    int32_t h = powerOfTwo ? getNextPowerOfTwo(ih) : ih;
    w = std::max(w, minWidth);
    h = std::max(h, minHeight);
    // Applying a minimum can undo the rounding, so it is repeated: a width of 64 raised to a
    // minimum of 200 ends as 256.
    if (powerOfTwo) {
        w = getNextPowerOfTwo(w);
        h = getNextPowerOfTwo(h);
    }
    // Checked before the root is resized, so a refusal leaves the atlas as it was.
    if (!fitsLimits(w, h)) return nullptr;
    // The root can be resized in place because it has no children whose positions depend on it.
    root->set_width(w);
    root->set_height(h);
    return divideNode(root.get(), iw, ih, needToDivideHorizontally(root.get(), iw, ih), data, key);
}

// True when more width than height would be left over, so that the larger rest stays in one piece.
// A 30x40 image in a 128x128 node leaves 98 across and 88 down, hence true; a tie gives false.
bool PxAtlas::needToDivideHorizontally(const PxNode* node, int32_t iw, int32_t ih) {
    return (node->get_width() - iw) > (node->get_height() - ih);
}

// Finds the free node with the smallest area that holds the given size, or null. The strict
// comparison lets the first of several equal nodes win, and left branches are visited first.
PxNode* PxAtlas::findNodeToInsert(int32_t iw, int32_t ih) {
    if (!root) return nullptr;
    PxNode* best = nullptr;
    // Without a limit every free node is a candidate: a bound made from a
    // limit of 0 would rule them all out and grow the atlas for nothing.
    int64_t bestArea = maxWidth > 0 && maxHeight > 0 ? int64_t(maxWidth) * maxHeight + 1
                                                     : std::numeric_limits<int64_t>::max();
    // Holds right branches still to be visited. A branch whose top node cannot place the size is
    // skipped whole, which keeps the walk short.
    std::vector<PxNode*> stack;
    PxNode* node = root.get();
    while (node) {
        if (node->get_isEmpty() && node->canPlace(iw, ih)) {
            const int64_t area = int64_t(node->get_width()) * node->get_height();
            if (area < bestArea) {
                best = node;
                bestArea = area;
            }
        }
        const bool first = node->left && node->left->canPlace(iw, ih);
        const bool second = node->right && node->right->canPlace(iw, ih);
        if (first && second) {
            stack.push_back(node->right.get());
            node = node->left.get();
        } else if (first) {
            node = node->left.get();
        } else if (second) {
            node = node->right.get();
        } else if (!stack.empty()) {
            node = stack.back();
            stack.pop_back();
        } else {
            node = nullptr;
        }
    }
    return best;
}

PxNode* PxAtlas::tryInsert(const BitmapRef& data, const std::string& key) {
    int32_t iw, ih;
    insertSize(data, iw, ih);
    PxNode* node = findNodeToInsert(iw, ih);
    bool rotated = false;
    if (allowRotation) {
        PxNode* turned = findNodeToInsert(ih, iw);
        // Turning must gain something: the turned place wins only if the upright one is missing or
        // larger in area. Without a border, a 100x20 image with free nodes of 120x120 and 30x110
        // goes turned into the second.
        if (turned && (!node || int64_t(node->get_width()) * node->get_height() >
                                    int64_t(turned->get_width()) * turned->get_height())) {
            node = turned;
            // From here on the sizes describe the turned footprint, which is what divideNode must
            // cut out.
            std::swap(iw, ih);
            rotated = true;
        }
    }
    if (!node) return nullptr;
    return divideNode(node, iw, ih, needToDivideHorizontally(node, iw, ih), data, key, rotated);
}

// Cuts a leaf in two steps: first a strip as wide (or as high) as the image, then the image's
// place out of that strip. Horizontally, 30x40 in a 128x128 node at 0,0 gives a 30x128 strip and a
// free 98x128 rest at x 30; the strip splits into the 30x40 place and a free 30x88 rest at y 40.
// An empty key makes the split alone, with nothing drawn.
PxNode* PxAtlas::divideNode(PxNode* node, int32_t iw, int32_t ih, bool horizontally, const BitmapRef& data,
                            const std::string& key, bool rotated) {
    if (!node) return nullptr;
    const int32_t x = node->get_x(), y = node->get_y(), W = node->get_width(), H = node->get_height();
    NodeRef first, second, grandChild, secondGrandChild;
    if (horizontally) {
        first = newNode(x, y, iw, H);
        // A rest thinner than one pixel gets no node, so right can be null after an exact fit.
        if (W - iw >= 1) second = newNode(x + iw, y, W - iw, H);
        grandChild = newNode(x, y, iw, ih, !key.empty(), key, rotated);
        if (H - ih >= 1) secondGrandChild = newNode(x, y + ih, iw, H - ih);
    } else {
        first = newNode(x, y, W, ih);
        if (H - ih >= 1) second = newNode(x, y + ih, W, H - ih);
        grandChild = newNode(x, y, iw, ih, !key.empty(), key, rotated);
        if (W - iw >= 1) secondGrandChild = newNode(x + iw, y, W - iw, ih);
    }
    first->left = grandChild;
    first->right = secondGrandChild;
    node->left = first;
    node->right = second;

    if (!key.empty() && data) {
        // Must come before drawing: the root may have grown since the last image, and the new
        // place could lie outside the old bitmap.
        expandBitmapData();
        const double gx = grandChild->get_x(), gy = grandChild->get_y();
        if (!rotated) {
            bitmapData->copyPixels(*data, platform::Rectangle(0, 0, data->width(), data->height()),
                                   platform::Point(gx, gy));
        } else {
            platform::Matrix m;
            // The quarter turn maps x,y to -y,x, which puts the image left of the origin. Adding
            // its height to the shift brings it back: a 20x10 image then covers 10x20 pixels
            // starting at the node's corner.
            m.rotate(std::numbers::pi * 0.5);
            m.translate(data->height() + gx, gy);
            bitmapData->draw(*data, &m, nullptr, platform::BlendMode::NORMAL, nullptr, false);
        }
        // Keeps an existing frame collection up to date. Before one exists the call does nothing,
        // and getAtlasFrames catches up later.
        addNodeToAtlasFrames(grandChild.get());
        nodes[key] = grandChild;
    }
    return grandChild.get();
}

// Makes an empty root of the minimum size. No bitmap is made until the first image is drawn.
void PxAtlas::initRoot() {
    const int32_t w = powerOfTwo ? getNextPowerOfTwo(minWidth) : minWidth;
    const int32_t h = powerOfTwo ? getNextPowerOfTwo(minHeight) : minHeight;
    root = newNode(0, 0, w, h);
}

void PxAtlas::wrapRoot() {
    if (!root) return;
    // Same size as the old root, which becomes its left child. The right side stays empty, and
    // expand insists on that.
    NodeRef wrapper = newNode(0, 0, root->get_width(), root->get_height());
    wrapper->left = root;
    root = wrapper;
}

// Grows the root by a strip to the right or below and packs the image there, upright or turned. It
// requires a root without a right child, since the new strip takes that side. All sizes are
// checked against the limits before the tree changes.
PxNode* PxAtlas::expand(const BitmapRef& data, const std::string& key) {
    if (!root || root->right || !data) return nullptr;
    int32_t iw, ih;
    insertSize(data, iw, ih);
    const int32_t RW = root->get_width(), RH = root->get_height();
    struct Candidate {
        double w, h;
        bool fits;
        double area() const { return w * h; }
    };
    auto make = [&](double w, double h, bool allowed) {
        if (powerOfTwo) {
            w = getNextPowerOfTwo(w);
            h = getNextPowerOfTwo(h);
        }
        return Candidate{w, h, allowed && fitsLimits(w, h)};
    };
    // The strip is just wide or high enough for the image. A 128x128 root and a 31x21 footprint
    // give 159x128 (area 20352) to the right or 128x149 (19072) below, so the atlas grows
    // downwards.
    Candidate right = make(RW + iw, std::max(RH, ih), true);
    Candidate bottom = make(std::max(RW, iw), RH + ih, true);
    const Candidate turnedRight = make(RW + ih, std::max(RH, iw), allowRotation);
    const Candidate turnedBottom = make(std::max(RW, ih), RH + iw, allowRotation);
    if (!right.fits && !bottom.fits && !turnedRight.fits && !turnedBottom.fits) return nullptr;

    // Replaces the upright candidate by the turned one if that is smaller in area or the only one
    // that fits, and reports whether it did. The flag is needed later to swap the sides of the
    // image.
    auto preferTurned = [](Candidate& plain, const Candidate& turned) {
        if ((plain.fits && turned.fits && plain.area() > turned.area()) || (!plain.fits && turned.fits)) {
            plain = turned;
            return true;
        }
        return false;
    };
    const bool rightTurned = preferTurned(right, turnedRight);
    const bool bottomTurned = preferTurned(bottom, turnedBottom);

    bool goRight;
    // At least one candidate fits at this point. If both do, the smaller area wins and a tie goes
    // to the right.
    if (right.fits && !bottom.fits) goRight = true;
    else if (!right.fits && bottom.fits) goRight = false;
    else goRight = !(bottom.area() < right.area());

    const bool turned = goRight ? rightTurned : bottomTurned;
    int32_t w = turned ? ih : iw, h = turned ? iw : ih;
    // This first growth uses the exact size, without rounding, so that the root's right child is
    // the strip meant for the image.
    if (goRight) expandRoot(RW + w, std::max(RH, h), true);
    else expandRoot(std::max(RW, w), RH + h, false);
    PxNode* node = divideNode(root->right.get(), w, h, true, data, key, turned);
    const Candidate& chosen = goRight ? right : bottom;
    // Takes the tree on to the rounded size. Without powerOfTwo that size is already reached and
    // the call returns at once.
    expandRoot(chosen.w, chosen.h, false, true);
    return node;
}

void PxAtlas::expandRoot(double newWidth, double newHeight, bool horizontally, bool decide) {
    // Does nothing unless at least one side really grows.
    if (!root || !(newWidth > root->get_width() || newHeight > root->get_height())) return;
    NodeRef old = root;
    const int32_t oldWidth = old->get_width(), oldHeight = old->get_height();
    root = newNode(0, 0, newWidth, newHeight);
    if (decide) horizontally = needToDivideHorizontally(root.get(), oldWidth, oldHeight);
    // Called without a key, so it only splits the new root and leaves an unfilled placeholder of
    // the old size at 0,0.
    divideNode(root.get(), oldWidth, oldHeight, horizontally);
    // Packed nodes keep their places: the old tree takes the placeholder's.
    root->left->left = old;
}

void PxAtlas::expandBitmapData() {
    if (!root) return;
    const int32_t w = root->get_width(), h = root->get_height();
    if (bitmapData && bitmapData->width() == w && bitmapData->height() == h) return;
    auto grown = rt::make<platform::BitmapData>(w, h, true, 0);
    if (bitmapData) {
        // Copied to the same coordinates, since existing nodes do not move when the root grows.
        // The copy must come before the old bitmap is disposed.
        grown->copyPixels(*bitmapData, platform::Rectangle(0, 0, bitmapData->width(), bitmapData->height()),
                          platform::Point(0, 0));
        PxDestroyUtil::dispose(bitmapData.get());
    }
    // The setter also hands the new bitmap to the graphic, which would otherwise go on using the
    // disposed one.
    set_bitmapData(grown);
}

// --- frames ------------------------------------------------------------------

rt::Ref<PxTileFrames> PxAtlas::addNodeWithSpacesAndBorders(const rt::Dynamic& graphic, const std::string& givenKey,
                                                           const rt::Ref<PxBasePoint>& tileSize,
                                                           const rt::Ref<PxBasePoint>& tileSpacing,
                                                           const rt::Ref<PxBasePoint>& tileBorder,
                                                           const rt::Ref<PxRect>& region) {
    std::string key = PxAssets::resolveKey(graphic, givenKey);
    if (key.empty() || !tileSize) return nullptr;
    // The tile layout becomes part of the key, so one picture cut in two different ways is packed
    // twice instead of sharing a node.
    key = BitmapFrontEnd::current().getKeyWithSpacesAndBorders(key, tileSize, tileSpacing, tileBorder, region);
    PxNode* node = getNode(key);
    if (!node) {
        BitmapRef data = PxAssets::resolveBitmapData(graphic);
        if (!data) return nullptr;
        node = addNode(rt::Dynamic(
                           PxBitmapDataUtil::addSpacesAndBorders(data, tileSize, tileSpacing, tileBorder, region).get()),
                       key);
        if (!node) return nullptr;
    }
    // The packed cells hold the border too. Grown for an image packed
    // earlier as well: cut with the bare tile size, the grid would miss
    // the cells.
    if (tileBorder) {
        // Written into the caller's own point: 16x16 with a border of 1 becomes 18x18. It has to
        // follow the key and the bitmap work above, which need the bare tile size.
        tileSize->set_x(tileSize->x() + 2 * tileBorder->x());
        tileSize->set_y(tileSize->y() + 2 * tileBorder->y());
    }
    return node->getTileFrames(tileSize, tileSpacing, tileBorder);
}

rt::Ref<PxAtlasFrames> PxAtlas::getAtlasFrames() {
    // Null while nothing has been packed, because there is no bitmap to build a graphic from.
    rt::Ref<PxGraphic> graphic = get_graphic();
    if (!graphic) return nullptr;
    rt::Ref<PxAtlasFrames> frames(graphic->get_atlasFrames());
    if (!frames) frames = rt::make<PxAtlasFrames>(graphic.get());
    // Adds frames for nodes packed before the collection existed. Names already present are
    // skipped, so repeated calls add no duplicates.
    for (auto& [key, node] : nodes) addNodeToAtlasFrames(node.get());
    return frames;
}

void PxAtlas::addNodeToAtlasFrames(PxNode* node) {
    if (!_graphic || !node || !node->filled) return;
    PxFramesCollection* frames = _graphic->get_atlasFrames();
    if (!frames || frames->getByName(node->key)) return;
    // The border is part of the node but not of the picture. For a turned 20x10 image with border
    // 1 the node is 11x21, the frame rectangle 10x20 and the source size 20x10, with an angle of
    // -90 to turn it upright.
    const double w = node->get_width() - border, h = node->get_height() - border;
    frames->addAtlasFrame(PxRect::get(node->get_x(), node->get_y(), w, h),
                          node->rotated ? PxPoint::get(h, w) : PxPoint::get(w, h), PxPoint::get(0, 0), node->key,
                          node->rotated ? -90 : 0);
}

// Null for an unknown key. The node stays owned by the atlas, so the pointer must not be kept
// across clear or destroy.
PxNode* PxAtlas::getNode(const std::string& key) const {
    auto it = nodes.find(key);
    return it == nodes.end() ? nullptr : it->second.get();
}

// --- batches -----------------------------------------------------------------

int32_t PxAtlas::bitmapSorter(const QueueRecord& a, const QueueRecord& b) const {
    // Orders large before small: by area if images may be turned, otherwise by width and then
    // height. A positive result puts b first, so 20x20 comes before 10x10. A missing bitmap counts
    // as 0x0, and areas are compared in 64 bits so that the product cannot overflow.
    const int32_t aw = a.bmd ? a.bmd->width() : 0, ah = a.bmd ? a.bmd->height() : 0;
    const int32_t bw = b.bmd ? b.bmd->width() : 0, bh = b.bmd ? b.bmd->height() : 0;
    if (allowRotation) {
        const int64_t d = int64_t(bw) * bh - int64_t(aw) * ah;
        return d > 0 ? 1 : d < 0 ? -1 : 0;
    }
    return aw == bw ? bh - ah : bw - aw;
}

void PxAtlas::addFromAtlasObjects(std::vector<QueueRecord> records) {
    // A stable sort keeps images of equal size in the order they were given, which makes the
    // layout repeatable.
    std::stable_sort(records.begin(), records.end(),
                     [this](const QueueRecord& a, const QueueRecord& b) { return bitmapSorter(a, b) < 0; });
    // The result of addNode is not checked: an image that finds no place is left out and the rest
    // still go in.
    for (const QueueRecord& r : records) addNode(rt::Dynamic(r.bmd.get()), r.keyStr);
    // Also drops a queue that is still being filled when the call comes from addNodes.
    _tempStorage.reset();
}

PxAtlas* PxAtlas::addNodes(const std::vector<BitmapRef>& bitmaps, const std::vector<std::string>& keys) {
    // Bitmaps and keys are paired by index, so lists of different length are refused before
    // anything is packed.
    if (bitmaps.size() != keys.size()) return nullptr;
    std::vector<QueueRecord> records;
    for (size_t i = 0; i < bitmaps.size(); ++i) records.push_back({bitmaps[i], keys[i]});
    addFromAtlasObjects(std::move(records));
    return this;
}

PxAtlas* PxAtlas::addNodesByName(const rt::Dynamic& bitmaps, const rt::Dynamic& keys) {
    if (!bitmaps.isArray() || !keys.isArray()) return nullptr;
    return addNodes(rt::fromDynamic<std::vector<BitmapRef>>(bitmaps), rt::fromDynamic<std::vector<std::string>>(keys));
}

namespace {
// Turns a script object with the fields bmd and keyStr into the record the C++ methods work on.
PxAtlas::QueueRecord recordOf(const rt::Dynamic& record) {
    return {rt::fromDynamic<PxAtlas::BitmapRef>(record.field("bmd")),
            rt::fromDynamic<std::string>(record.field("keyStr"))};
}
} // namespace

int32_t PxAtlas::bitmapSorterByName(const rt::Dynamic& a, const rt::Dynamic& b) const {
    return bitmapSorter(recordOf(a), recordOf(b));
}

void PxAtlas::addFromAtlasObjectsByName(const rt::Dynamic& records) {
    std::vector<QueueRecord> list;
    if (const rt::Array* items = records.asArray())
        for (const rt::Dynamic& record : items->items) list.push_back(recordOf(record));
    addFromAtlasObjects(std::move(list));
}

PxAtlas* PxAtlas::createQueue() {
    // Starts a fresh queue; entries still waiting in an old one are discarded.
    _tempStorage.emplace();
    return this;
}

PxAtlas* PxAtlas::addToQueue(const BitmapRef& data, const std::string& key) {
    if (!_tempStorage) _tempStorage.emplace();
    _tempStorage->push_back({data, key});
    return this;
}

PxAtlas* PxAtlas::generateFromQueue() {
    // The records are moved out first, and addFromAtlasObjects then resets the storage. A second
    // call without new entries does nothing.
    if (_tempStorage) addFromAtlasObjects(std::move(*_tempStorage));
    return this;
}

// --- life cycle ----------------------------------------------------------------

void PxAtlas::deleteSubtree(const NodeRef& node) {
    if (!node) return;
    // Walked with a stack: a long run of insertions nests the tree deeply.
    std::vector<NodeRef> pending{node};
    while (!pending.empty()) {
        NodeRef n = std::move(pending.back());
        pending.pop_back();
        // Both children are put on the stack before the node is destroyed, so the walk does not
        // depend on its links afterwards.
        if (n->left) pending.push_back(n->left);
        if (n->right) pending.push_back(n->right);
        n->destroy();
    }
}

void PxAtlas::onClear(const rt::Dynamic&) {
    // A persistent atlas survives while its graphic is in use or has not been made yet. Without
    // persist the atlas is destroyed regardless of users.
    if (persist && (!_graphic || _graphic->get_useCount() > 0)) return;
    destroy();
}

// Ends the atlas for good: with no root, addNode returns null from then on. Use clear to empty an
// atlas and go on packing.
void PxAtlas::destroy() {
    _tempStorage.reset();
    deleteSubtree(root);
    root = nullptr;
    BitmapFrontEnd::current().removeByKey(name);
    bitmapData = nullptr;
    nodes.clear();
    _graphic = nullptr;
    if (onClearListener_ && PxG::signals) PxG::signals->preStateCreate->remove(onClearListener_);
    // The null handle tells a second destroy, and the destructor, that the listener is already
    // gone.
    onClearListener_ = nullptr;
}

// Empties the atlas but keeps its settings, its queue and its state listener. The new root is back
// at the minimum size.
void PxAtlas::clear() {
    deleteSubtree(root);
    initRoot();
    BitmapFrontEnd::current().removeByKey(name);
    bitmapData = nullptr;
    nodes.clear();
    _graphic = nullptr;
}

// Writes the text form of a libGDX atlas: a page header, then one entry per node.
std::string PxAtlas::getLibGdxData() const {
    std::string data = "\n" + name + "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const auto& [key, node] : nodes) {
        // A turned node has its sides swapped back, so a node of 11x21 is written as "21, 11"
        // together with rotate: true.
        const int32_t w = node->rotated ? node->get_height() : node->get_width();
        const int32_t h = node->rotated ? node->get_width() : node->get_height();
        const std::string size = std::to_string(w) + ", " + std::to_string(h);
        data += key + "\n";
        data += std::string("  rotate: ") + (node->rotated ? "true" : "false") + "\n";
        data += "  xy: " + std::to_string(node->get_x()) + ", " + std::to_string(node->get_y()) + "\n";
        data += "  size: " + size + "\n";
        data += "  orig: " + size + "\n";
        data += "  offset: 0, 0\n  index: -1\n";
    }
    return data;
}

// --- properties ----------------------------------------------------------------

rt::Ref<PxGraphic> PxAtlas::get_graphic() {
    if (!_graphic && bitmapData) {
        // Filed in the cache under the atlas name, the same key that clear and destroy remove.
        _graphic = BitmapFrontEnd::current().add(rt::Dynamic(bitmapData.get()), false, name);
        if (_graphic) _graphic->persist = persist;
    }
    return _graphic;
}

int32_t PxAtlas::get_width() const { return root ? root->get_width() : 0; }
int32_t PxAtlas::get_height() const { return root ? root->get_height() : 0; }

// Can only grow the atlas. The return value is the requested width, rounded up if powerOfTwo is
// set (300 gives 512), even if a limit prevented the growth; read get_width for the real one.
int32_t PxAtlas::set_width(int32_t value) {
    if (value > get_width()) {
        if (powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= maxWidth && root && root->get_width() < value) expandRoot(value, root->get_height(), false);
    }
    return value;
}

int32_t PxAtlas::set_height(int32_t value) {
    if (value > get_height()) {
        if (powerOfTwo) value = getNextPowerOfTwo(value);
        if (value <= maxHeight && root && root->get_height() < value) expandRoot(root->get_width(), value, false);
    }
    return value;
}

int32_t PxAtlas::set_minWidth(int32_t value) {
    // A minimum above the maximum is refused. An accepted one that exceeds the current width also
    // tries to grow the atlas, and the return value is the minimum in force.
    if (value <= maxWidth) {
        minWidth = value;
        if (value > get_width()) set_width(value);
    }
    return minWidth;
}

int32_t PxAtlas::set_minHeight(int32_t value) {
    if (value <= maxHeight) {
        minHeight = value;
        if (value > get_height()) set_height(value);
    }
    return minHeight;
}

int32_t PxAtlas::set_maxWidth(int32_t value) {
    // Refused if it lies below the minimum or the present root, because packed images cannot be
    // moved into a smaller area.
    if (value >= minWidth && (!root || value >= root->get_width())) maxWidth = value;
    return maxWidth;
}

int32_t PxAtlas::set_maxHeight(int32_t value) {
    if (value >= minHeight && (!root || value >= root->get_height())) maxHeight = value;
    return maxHeight;
}

bool PxAtlas::set_powerOfTwo(bool value) {
    // Turning the flag on rounds an existing root up, for example 300x200 to 512x256. Turning it
    // off leaves the size alone.
    if (value && !powerOfTwo && root) {
        const int32_t oldWidth = root->get_width(), oldHeight = root->get_height();
        const int32_t nw = getNextPowerOfTwo(oldWidth), nh = getNextPowerOfTwo(oldHeight);
        if (nw != oldWidth || nh != oldHeight) {
            // If rounding would break a limit, nothing changes and the flag stays off.
            if ((maxWidth > 0 && nw > maxWidth) || (maxHeight > 0 && nh > maxHeight)) return false;
            NodeRef old = root;
            root = newNode(0, 0, nw, nh);
            // An empty root is simply replaced by the larger one. A root with children is hung
            // into the placeholder that divideNode makes, so its nodes keep their places.
            if (old->left) {
                divideNode(root.get(), oldWidth, oldHeight, needToDivideHorizontally(root.get(), oldWidth, oldHeight));
                root->left->left = old;
            }
        }
    }
    return powerOfTwo = value;
}

bool PxAtlas::set_persist(bool value) {
    // The graphic carries its own flag, which its use count logic reads, so both are set together.
    if (_graphic) _graphic->persist = value;
    return persist = value;
}

PxAtlas::BitmapRef PxAtlas::set_bitmapData(const BitmapRef& value) {
    // An existing graphic follows the new bitmap. Null clears the atlas's handle only.
    if (_graphic && value) _graphic->set_bitmap(value);
    return bitmapData = value;
}

// --- registration ----------------------------------------------------------------

namespace {
using A = PxAtlas;
} // namespace

PX_REGISTER(PxAtlas, "pixie.graphics.atlas.PxAtlas") {
    const rt::Dynamic none, f(false), empty("");
    r.implements<IPxDestroyable>();
    r.field("root", &A::root);
    r.field("name", &A::name);
    r.property("bitmapData", &A::bitmapData, nullptr, &A::set_bitmapData);
    r.property("persist", &A::persist, nullptr, &A::set_persist);
    r.field("border", &A::border);
    r.property("width", &A::get_width, &A::set_width);
    r.property("height", &A::get_height, &A::set_height);
    r.property("minWidth", &A::minWidth, nullptr, &A::set_minWidth);
    r.property("minHeight", &A::minHeight, nullptr, &A::set_minHeight);
    r.property("maxWidth", &A::maxWidth, nullptr, &A::set_maxWidth);
    r.property("maxHeight", &A::maxHeight, nullptr, &A::set_maxHeight);
    r.field("allowRotation", &A::allowRotation);
    r.property("powerOfTwo", &A::powerOfTwo, nullptr, &A::set_powerOfTwo);
    r.property("graphic", &A::get_graphic);
    r.staticProperty("defaultMinSize", +[] { return A::defaultMinSize(); });
    r.staticProperty("defaultMaxSize", +[] { return A::defaultMaxSize(); });
    r.method("addNode", &A::addNode, {empty});
    r.method("addNodeWithSpacesAndBorders", &A::addNodeWithSpacesAndBorders, {none, none});
    r.method("getAtlasFrames", &A::getAtlasFrames);
    r.method("addNodeToAtlasFrames", &A::addNodeToAtlasFrames);
    r.method("hasNodeWithName", &A::hasNodeWithName);
    r.method("getNode", &A::getNode);
    // Scripts see the plain names but reach the ByName variants, which unpack dynamic arrays and
    // records first.
    r.method("addNodes", &A::addNodesByName);
    r.method("addFromAtlasObjects", &A::addFromAtlasObjectsByName);
    r.method("bitmapSorter", &A::bitmapSorterByName);
    r.method("createQueue", &A::createQueue);
    r.method("addToQueue", &A::addToQueue);
    r.method("generateFromQueue", &A::generateFromQueue);
    r.method("onClear", &A::onClear);
    r.method("destroy", &A::destroy);
    r.method("clear", &A::clear);
    r.method("getLibGdxData", &A::getLibGdxData);
    r.method("deleteSubtree", &A::deleteSubtree);
    r.method("findNodeToInsert", &A::findNodeToInsert);
    r.method("initRoot", &A::initRoot);
    r.method("wrapRoot", &A::wrapRoot);
    r.method("expandBitmapData", &A::expandBitmapData);
    r.method("tryInsert", &A::tryInsert);
    r.method("insertFirstNodeInRoot", &A::insertFirstNodeInRoot);
    r.method("expand", &A::expand);
    r.staticMethod("needToDivideHorizontally", &A::needToDivideHorizontally);
    r.method("divideNode", &A::divideNode, {none, empty, f});
    r.method("expandRoot", &A::expandRoot, {f});
    r.staticMethod("getNextPowerOfTwo", &A::getNextPowerOfTwo);
    // With nothing given, scripts get an unnamed atlas with a border of 1, no rotation and no
    // rounding; null sizes select defaultMinSize and defaultMaxSize.
    r.constructor<std::string, bool, int32_t, bool, rt::Ref<PxBasePoint>, rt::Ref<PxBasePoint>>(
        {empty, f, rt::Dynamic(1), f, none, none});
}
