#pragma once
// STAND-IN for the chart editor, which is not built yet: an empty screen
// that free play opens (SHIFT with ACCEPT) and that BACK leaves for free
// play, plus the statics that notes and gameplay read. The real editor
// replaces this class in place (same path, same registered name).
#include "source/MusicBeatState.h"

#include <cstdint>
#include <string>
#include <vector>

class ChartingState : public MusicBeatState {
    PX_CLASS(ChartingState, MusicBeatState)
public:
    ChartingState() = default;

    // Side of one grid cell, pixels; notes drawn by the editor are this size.
    static int32_t GRID_SIZE;
    // The note types the editor offers, in order; a chart storing a type
    // as a number indexes this list.
    static std::vector<std::string> noteTypeList;

    void update(double elapsed) override;

private:
    bool left_ = false;
};
