#include "source/editors/ChartingState.h"

#include "source/Controls.h"
#include "source/FreeplayState.h"

int32_t ChartingState::GRID_SIZE = 40;
std::vector<std::string> ChartingState::noteTypeList = {"", "Alt Animation", "Hey!", "Hurt Note", "GF Sing",
                                                        "No Animation"};

void ChartingState::update(double elapsed) {
    if (rt::Ref<Controls> controls = get_controls(); controls && !left_ && controls->get_BACK()) {
        left_ = true;
        MusicBeatState::switchState(rt::make<FreeplayState>());
    }
    MusicBeatState::update(elapsed);
}

PX_REGISTER(ChartingState, "editors.ChartingState") {
    r.staticField("GRID_SIZE", &ChartingState::GRID_SIZE);
    r.staticField("noteTypeList", &ChartingState::noteTypeList);
    r.constructor<>();
}
