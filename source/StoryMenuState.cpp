#include "source/StoryMenuState.h"

#include "pixie/text/PxText.h"
#include "source/WeekData.h"

rt::Ref<rt::Map> StoryMenuState::weekCompleted = rt::make<rt::Map>();

void StoryMenuState::create() {
    MusicBeatState::create();
    label = rt::make<PxText>(0, 0, 0, std::string("Story mode"), 32);
    label->screenCenter();
    add(label.get());
}

bool StoryMenuState::weekIsLocked(const std::string& name) {
    if (!WeekData::weeksLoaded) return false;
    auto* week = dynamic_cast<WeekData*>(WeekData::weeksLoaded->get(rt::Dynamic(name)).asObject());
    if (!week || week->startUnlocked || week->weekBefore.empty()) return false;
    rt::Dynamic done = weekCompleted ? weekCompleted->get(rt::Dynamic(week->weekBefore)) : rt::Dynamic();
    return !(done.isBool() && done.asBool());
}

PX_REGISTER(StoryMenuState, "StoryMenuState") {
    r.staticField("weekCompleted", &StoryMenuState::weekCompleted);
    r.field("label", &StoryMenuState::label);
    r.staticMethod("weekIsLocked", &StoryMenuState::weekIsLocked);
    r.constructor<>();
}
