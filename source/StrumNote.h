#pragma once
// A receptor: the fixed arrow of one lane that notes travel towards. It
// shows "static" while idle (never tinted), "pressed" while its key is held
// and "confirm" on a hit, both in the lane's colour.
#include "pixie/PxSprite.h"

#include <cstdint>
#include <optional>
#include <string>

class ColorSwap;

class StrumNote : public PxSprite {
    PX_CLASS(StrumNote, PxSprite)
public:
    StrumNote(double x, double y, int32_t lane, int32_t player);

    rt::Ref<ColorSwap> colorSwap;
    // Seconds until the receptor falls back to "static"; 0: none pending.
    double resetAnim = 0;
    int32_t noteData = 0;
    // Degrees along which this receptor's notes travel.
    double direction = 90;
    bool downScroll = false;
    bool sustainReduce = true;
    // 0: the opponent's row, 1: the player's.
    int32_t player = 0;
    std::optional<std::string> texture;

    std::optional<std::string> set_texture(const std::optional<std::string>& value);
    void reloadNote();
    void playAnim(const std::string& anim, bool force = false);
    void postAddedToGroup();
    void update(double elapsed) override;
};
