#include "source/editors/ChartingState.h"

int32_t ChartingState::GRID_SIZE = 40;
std::vector<std::string> ChartingState::noteTypeList = {"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing",
                                                        "No Animation"};

PX_REGISTER(ChartingState, "editors.ChartingState") {
    r.staticOnly();
    r.staticField("GRID_SIZE", &ChartingState::GRID_SIZE);
    r.staticField("noteTypeList", &ChartingState::noteTypeList);
}
