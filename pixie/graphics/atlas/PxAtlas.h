#pragma once
// Packs bitmaps at run time into one texture that grows as images are
// added. Free and used space is a binary tree of PxNodes; every packed
// image keeps `border` transparent pixels to its right and below. The atlas
// answers with a frame per packed image and can describe itself as a LibGDX
// text atlas. Its graphic sits in the bitmap cache under the atlas's name.
//
// Nothing here throws: a missing key, an unresolvable source, no room within
// the maximum size and lists of different lengths all give null.
#include "pixie/graphics/atlas/PxNode.h"
#include "runtime/Dynamic.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}
class PxGraphic;
class PxFramesCollection;
class PxBasePoint;

class PxAtlas : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxAtlas, rt::Object)
public:
    using BitmapRef = rt::Ref<platform::BitmapData>;
    using NodeRef = rt::Ref<PxNode>;

    // A size of 0 or less for maxSize means no limit.
    explicit PxAtlas(const std::string& name = {}, bool powerOfTwo = false, int32_t border = 1, bool rotate = false,
                     const rt::Ref<PxBasePoint>& minSize = nullptr, const rt::Ref<PxBasePoint>& maxSize = nullptr);
    ~PxAtlas() override;

    static rt::Ref<PxBasePoint>& defaultMinSize();
    static rt::Ref<PxBasePoint>& defaultMaxSize();

    // A batch-insertion record.
    struct QueueRecord {
        BitmapRef bmd;
        std::string keyStr;
    };

    NodeRef root;
    std::string name;
    // Ordered by key: the frames and LibGDX regions come out in that order.
    std::map<std::string, NodeRef> nodes;
    BitmapRef bitmapData;
    bool persist = false;
    int32_t border = 1;
    int32_t minWidth = 128, minHeight = 128;
    int32_t maxWidth = 1024, maxHeight = 1024;
    bool allowRotation = false;
    bool powerOfTwo = false;
    rt::Ref<PxGraphic> _graphic;
    // Images waiting for generateFromQueue; absent when no queue is open.
    std::optional<std::vector<QueueRecord>> _tempStorage;

    // source: a bitmap, a class or an asset id; key: empty means the
    // source's own key. An existing key answers its node unchanged.
    PxNode* addNode(const rt::Dynamic& graphic, const std::string& key = {});
    // Frames of every packed image on the atlas's graphic.
    rt::Ref<PxFramesCollection> getAtlasFrames();
    void addNodeToAtlasFrames(PxNode* node);
    bool hasNodeWithName(const std::string& nodeName) const { return nodes.count(nodeName) > 0; }
    PxNode* getNode(const std::string& key) const;
    PxAtlas* addNodes(const std::vector<BitmapRef>& bitmaps, const std::vector<std::string>& keys);
    void addFromAtlasObjects(std::vector<QueueRecord> records);
    // Negative when a goes first: larger areas first with rotation, else
    // wider, then taller, first.
    int32_t bitmapSorter(const QueueRecord& a, const QueueRecord& b) const;
    PxAtlas* createQueue();
    PxAtlas* addToQueue(const BitmapRef& data, const std::string& key);
    PxAtlas* generateFromQueue();
    void onClear(const rt::Dynamic& state);
    void destroy() override;
    void clear();
    std::string getLibGdxData() const;

    void deleteSubtree(const NodeRef& node);
    PxNode* findNodeToInsert(int32_t insertWidth, int32_t insertHeight);
    void initRoot();
    void wrapRoot();
    void expandBitmapData();
    PxNode* tryInsert(const BitmapRef& data, const std::string& key);
    PxNode* insertFirstNodeInRoot(const BitmapRef& data, const std::string& key);
    PxNode* expand(const BitmapRef& data, const std::string& key);
    static bool needToDivideHorizontally(const PxNode* node, int32_t insertWidth, int32_t insertHeight);
    PxNode* divideNode(PxNode* node, int32_t insertWidth, int32_t insertHeight, bool divideHorizontally,
                       const BitmapRef& firstGrandChildData = nullptr, const std::string& firstGrandChildKey = {},
                       bool firstGrandChildRotated = false);
    void expandRoot(double newWidth, double newHeight, bool divideHorizontally, bool decideHowToDivide = false);
    static int32_t getNextPowerOfTwo(double number);

    rt::Ref<PxGraphic> get_graphic();
    int32_t get_width() const;
    int32_t get_height() const;
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    int32_t set_minWidth(int32_t value);
    int32_t set_minHeight(int32_t value);
    int32_t set_maxWidth(int32_t value);
    int32_t set_maxHeight(int32_t value);
    bool set_powerOfTwo(bool value);
    bool set_persist(bool value);
    BitmapRef set_bitmapData(const BitmapRef& value);

    // By name: lists arrive as script arrays.
    PxAtlas* addNodesByName(const rt::Dynamic& bitmaps, const rt::Dynamic& keys);

private:
    rt::Ref<rt::Function> onClearListener_;
    NodeRef newNode(double x, double y, double width, double height, bool filled = false, const std::string& key = {},
                    bool rotated = false);
    void insertSize(const BitmapRef& data, int32_t& w, int32_t& h) const;
    bool fitsLimits(double w, double h) const;
};
