#pragma once
// The ordered frames cut from one graphic, with a map from names to frames.
// Animations address frames by name or by position in `frames`. The kinds
// (atlas, tiles, one image) are subclasses; a collection files itself with
// its graphic when it is made, so readers can find and reuse it.
//
// The first frame of a name wins: pushing a frame whose name is already
// mapped returns the frame already there. "" is a name like any other.
// Unnamed frames (name absent) are always appended and are only reachable
// by index.
//
// parent is a weak back-pointer (the graphic owns its collections). Once
// destroyed, a collection is empty and must not be reused.
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFrameCollectionType.h"
#include "pixie/util/PxArrayUtil.h"

#include <string>
#include <unordered_map>

class PxFramesCollection : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxFramesCollection, rt::Object)
public:
    using FrameRef = rt::Ref<PxFrame>;
    using RectArg = const rt::Ref<PxRect>&;
    using PointArg = const rt::Ref<PxPoint>&;

    explicit PxFramesCollection(PxGraphic* parent = nullptr, const PxFrameCollectionTypeRef& type = nullptr,
                                const rt::Ref<PxPoint>& border = nullptr);
    explicit PxFramesCollection(rt::EmptyInit e) : rt::Object(e) {}

    rt::Ref<PxArray<PxFrame>> frames;
    std::unordered_map<std::string, FrameRef> framesHash;
    PxFrameCollectionTypeRef type;
    rt::Ref<PxPoint> border;

    PxGraphic* get_parent() const;
    PxGraphic* set_parent(PxGraphic* value);
    int32_t get_numFrames() const { return frames ? frames->length() : 0; }

    using Name = std::optional<std::string>;

    PxFrame* getByName(const Name& name) const;
    PxFrame* getByIndex(int32_t index) const { return frames ? frames->at(index) : nullptr; }
    // Two absent names are equal.
    int32_t getIndexByName(const Name& name) const;
    int32_t getFrameIndex(const PxFrame* frame) const { return frames ? frames->indexOf(frame) : -1; }

    FrameRef pushFrame(const FrameRef& frame);
    FrameRef addEmptyFrame(RectArg size);
    // Takes region over: it is clamped in place and becomes the frame's rectangle.
    FrameRef addSpriteSheetFrame(RectArg region);
    // Gives sourceSize and offset back to their pool unless the name is
    // already taken (then they are left alone).
    FrameRef addAtlasFrame(RectArg frame, PointArg sourceSize, PointArg offset, const Name& name = std::nullopt,
                           int32_t angle = 0, bool flipX = false, bool flipY = false);
    // Clamps rect in place into the parent graphic and returns it.
    RectArg checkFrame(RectArg rect, const Name& name = std::nullopt) const;

    // The border is (x, y) within 1e-7 on both axes: how the kinds find
    // their bordered copies again.
    bool hasBorder(double x, double y) const noexcept;

    // Overridden by the kinds that keep bordered copies; the base throws.
    virtual rt::Ref<PxFramesCollection> addBorder(PointArg border);
    void destroy() override;
    std::string toString() const override;

    // Script view of framesHash (a copy).
    rt::Ref<rt::Map> get_framesHash() const;

protected:
    // Appends to `into` each frame of this collection inset by (x, y) on
    // every side, in order: the frames of a bordered copy.
    void pushBorderedFrames(PxFramesCollection& into, double x, double y) const;

private:
    rt::Weak<PxGraphic> parent_;
};
