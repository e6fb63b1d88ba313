#include "pixie/tile/PxTileblock.h"

#include "pixie/util/PxColor.h"
#include "platform/bitmap/BitmapData.h"

PxTileblock::PxTileblock(int32_t x, int32_t y, int32_t width, int32_t height) : PxSprite(x, y) {
    makeGraphic(width, height, PxColor::TRANSPARENT, true);
    // The same clear as PxSpriteUtil.fill with TRANSPARENT.
    if (BitmapRef bitmap = get_pixels()) bitmap->fillRect(bitmap->rect(), PxColor::TRANSPARENT);
    active = false;
    set_immovable(true);
    set_moves(false);
}

PX_REGISTER(PxTileblock, "pixie.tile.PxTileblock") {
    const rt::Dynamic zero(0);
    r.constructor<int32_t, int32_t, int32_t, int32_t>({zero, zero, zero, zero});
}
