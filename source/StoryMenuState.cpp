#include "source/StoryMenuState.h"

#include "pixie/text/PxText.h"
#include "source/MenuStandIn.h"
#include "source/WeekData.h"

rt::Ref<rt::Map> StoryMenuState::weekCompleted = rt::make<rt::Map>();

void StoryMenuState::create() {
    MusicBeatState::create();
    label = menustandin::addLabel(*this, "Story mode");
}

void StoryMenuState::update(double elapsed) {
    menustandin::backToMainMenu(*this, left_);
    MusicBeatState::update(elapsed);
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
