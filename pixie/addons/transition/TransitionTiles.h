#pragma once
// A grid of small animated tiles that fill or empty one after another,
// starting at the corner the direction points away from.
#include "pixie/addons/transition/PxTransitionSprite.h"
#include "pixie/addons/transition/TransitionEffect.h"

class TransitionTiles : public TransitionEffect {
    PX_CLASS(TransitionTiles, TransitionEffect)
public:
    // The default tile, also used for a tile size that is missing or not positive.
    static constexpr int32_t DEFAULT_TILE_SIZE = 32;

    explicit TransitionTiles(const rt::Ref<TransitionData>& data);

    rt::Ref<PxTypedSpriteGroup<PxTransitionSprite>> _grpSprites;

    void destroy() override;
    void update(double elapsed) override;
    void start(int32_t status) override;
    void setStatus(int32_t status) override;

private:
    template <class F>
    void forEachTile(F&& f);
};
