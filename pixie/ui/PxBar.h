#pragma once
// A sprite showing a number between min and max as a partly filled bar: the
// back ("empty") image covers the whole bar and a clipped copy of the front
// ("filled") image is drawn over the part that stands for the value. A bar
// can follow a field of a parent object by name (re-read every update, set
// only when it changed) and can stick to the parent's position.
//
// Images are shared through the bitmap cache by keys built from the bar's
// size and colours ("empty: 100x10:0xFF005100"), so equal bars share one
// graphic each for back and front. The front is drawn from _frontFrame, a
// private copy of the front frame that every fill update re-clips in place,
// so steady drawing allocates nothing.
//
// Only tile rendering is built (as for every sprite); the fill geometry of
// the eight directions is kept in _filledBarRect and _filledBarPoint.
#include "pixie/PxSprite.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/ui/PxBarFillDirection.h"
#include "runtime/Callback.h"

#include <cstdint>
#include <string>
#include <vector>

class PxBar : public PxSprite {
    PX_CLASS(PxBar, PxSprite)
public:
    using Colors = std::vector<uint32_t>;
    using ImageFrameRef = rt::Ref<PxImageFrame>;

    static constexpr const char* RANGE_ERROR = "PxBar: max cannot be less than or equal to min";

    explicit PxBar(double x = 0, double y = 0, PxBarFillDirection direction = PxBarFillDirection::LEFT_TO_RIGHT,
                   int32_t width = 100, int32_t height = 10, const rt::Dynamic& parentRef = rt::Dynamic(),
                   const std::string& variable = {}, double min = 0, double max = 100, bool showBorder = false);
    ~PxBar() override;

    // --- fields, in the order scripts list them ----------------------------
    bool fixedPosition = true;
    double pxPerPercent = 1;
    PointRef positionOffset;
    bool killOnEmpty = false;
    double value = 0;
    double min = 0;
    double max = 100;
    double range = 100;
    double pct = 1;
    int32_t numDivisions = 100;
    rt::Callback<void()> emptyCallback;
    rt::Callback<void()> filledCallback;
    rt::Dynamic parent;
    std::string parentVariable;
    int32_t barWidth = 100;
    int32_t barHeight = 10;
    ImageFrameRef frontFrames;
    PxBarFillDirection fillDirection = PxBarFillDirection::LEFT_TO_RIGHT;
    bool _fillHorizontal = true;
    FrameRef _frontFrame;
    RectRef _filledPxRect;
    RectRef _filledBarRect;
    PointRef _filledBarPoint;
    int32_t _maxPercent = 100;

    // --- model ---------------------------------------------------------------
    void setRange(double min, double max);
    double get_value() const { return value; }
    double set_value(double v);
    double get_percent() const;
    double set_percent(double p);
    int32_t set_numDivisions(int32_t n);
    PxBarFillDirection set_fillDirection(PxBarFillDirection direction);
    void setCallbacks(const rt::Callback<void()>& onEmpty, const rt::Callback<void()>& onFilled,
                      bool killOnEmpty = false);
    void setParent(const rt::Dynamic& parentRef, const std::string& variable, bool track = false,
                   int32_t offsetX = 0, int32_t offsetY = 0);
    void trackParent(int32_t offsetX, int32_t offsetY);
    void stopTrackingParent(int32_t posX, int32_t posY);
    void updateValueFromParent();

    // --- images --------------------------------------------------------------
    PxBar* createFilledBar(uint32_t empty, uint32_t fill, bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    PxBar* createColoredEmptyBar(uint32_t empty, bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    PxBar* createColoredFilledBar(uint32_t fill, bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    PxBar* createGradientBar(const Colors& empty, const Colors& fill, uint32_t chunkSize = 1, int32_t rotation = 180,
                             bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    PxBar* createGradientEmptyBar(const Colors& empty, uint32_t chunkSize = 1, int32_t rotation = 180,
                                  bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    PxBar* createGradientFilledBar(const Colors& fill, uint32_t chunkSize = 1, int32_t rotation = 180,
                                   bool showBorder = false, uint32_t border = 0xFFFFFFFF);
    // asset: what PxG.bitmap.add takes; null (or a missing asset) gives a bar
    // of the background colour.
    PxBar* createImageBar(const rt::Dynamic& empty = rt::Dynamic(), const rt::Dynamic& fill = rt::Dynamic(),
                          uint32_t emptyBackground = 0xFF000000, uint32_t fillBackground = 0xFF00FF00);
    PxBar* createImageEmptyBar(const rt::Dynamic& empty = rt::Dynamic(), uint32_t emptyBackground = 0xFF000000);
    PxBar* createImageFilledBar(const rt::Dynamic& fill = rt::Dynamic(), uint32_t fillBackground = 0xFF00FF00);

    ImageFrameRef get_backFrames() const;
    ImageFrameRef set_backFrames(const ImageFrameRef& frames);
    ImageFrameRef get_frontFrames() const { return frontFrames; }
    ImageFrameRef set_frontFrames(const ImageFrameRef& frames);
    BitmapRef set_pixels(const BitmapRef& pixels) override;

    void updateBar();
    void updateEmptyBar() {}
    void updateFilledBar();

    // --- life cycle ------------------------------------------------------------
    void update(double elapsed) override;
    void draw() override;
    void destroy() override;
    std::string toString() const override;

private:
    // The cached graphic under key, built by make when the cache has none.
    template <class Make>
    ImageFrameRef cachedImage(const std::string& key, Make make);
    std::string sizeKey(const char* prefix) const;
    static std::string borderKey(bool showBorder, uint32_t border);
    BitmapRef coloredImage(uint32_t color, bool showBorder, uint32_t border) const;
    BitmapRef gradientImage(const Colors& colors, uint32_t chunkSize, int32_t rotation, bool showBorder,
                            uint32_t border) const;
    std::string gradientKey(const Colors& colors, uint32_t chunkSize, int32_t rotation, bool showBorder,
                            uint32_t border) const;
    rt::Dynamic readParentField() const;
};
