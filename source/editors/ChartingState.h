#pragma once
// Stand-in: the chart editor is not built yet. Only the statics that notes
// and gameplay read exist so far.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

class ChartingState : public rt::Object {
    PX_CLASS(ChartingState, rt::Object)
public:
    // Side of one grid cell, pixels; notes drawn by the editor are this size.
    static int32_t GRID_SIZE;
    // The note types the editor offers, in order; a chart storing a type
    // as a number indexes this list.
    static std::vector<std::string> noteTypeList;

private:
    ChartingState() = default;
};
