#pragma once
// Afterimages of a sprite: a group of copies that follow the target's
// recorded past positions (and, as enabled, its angles, scales, frames,
// flips and animations), each fainter than the one before. Copy i always
// shows record i; record 0 is the newest and the most opaque, and is drawn
// first, under the older ones.
//
// The copies never update by themselves (inactive): the trail places them
// on every recording. Recording keeps the arrays at the trail's length and
// reuses the oldest position and scale points once full, so a running trail
// allocates nothing.
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxPoint.h"
#include "runtime/Dynamic.h"

#include <cstdint>
#include <vector>

class PxAnimation;

class PxTrail : public PxSpriteGroup {
    PX_CLASS(PxTrail, PxSpriteGroup)
public:
    // graphic: the copies' own image (what loadGraphic takes); null copies
    // the target with its frames and animations.
    explicit PxTrail(const rt::Ref<PxSprite>& target = nullptr, const rt::Dynamic& graphic = rt::Dynamic(),
                     int32_t length = 10, int32_t delay = 3, double alpha = 0.4, double diff = 0.05);

    rt::Ref<PxSprite> target;
    int32_t delay = 0;
    bool xEnabled = true;
    bool yEnabled = true;
    bool rotationsEnabled = true;
    bool scalesEnabled = true;
    bool framesEnabled = true;
    int32_t _counter = 0;
    int32_t _trailLength = 0;
    rt::Dynamic _graphic;
    double _transp = 1.0;
    double _difference = 0;
    std::vector<PointRef> _recentPositions;
    std::vector<double> _recentAngles;
    std::vector<PointRef> _recentScales;
    std::vector<int32_t> _recentFrames;
    std::vector<bool> _recentFlipX;
    std::vector<bool> _recentFlipY;
    std::vector<rt::Ref<PxAnimation>> _recentAnimations;
    PointRef _spriteOrigin;

    void update(double elapsed) override;
    void destroy() override;

    void increaseLength(int32_t amount);
    void changeValuesEnabled(bool angle, bool x = true, bool y = true, bool scale = true);
    void changeGraphic(const rt::Dynamic& image);
    void resetTrail();
    // The front-insert-and-cut every recording does, for script arrays.
    void cacheValue(const rt::Ref<rt::Array>& array, const rt::Dynamic& value);

private:
    template <class T>
    void cache(std::vector<T>& list, const T& value);
    // Takes the oldest point off a full list, else one from the pool, sets
    // it and puts it in front.
    void cachePoint(std::vector<PointRef>& list, double x, double y);
    void reserveRecords();
    void clearRecords();
};
