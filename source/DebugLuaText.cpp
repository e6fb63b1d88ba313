#include "source/DebugLuaText.h"

DebugLuaText::DebugLuaText(const std::string& text, const rt::Ref<PxTypedGroup<DebugLuaText>>& parentGroup)
    : PxText(10, 10, 0, text, 16), parentGroup(parentGroup) {
    scrollFactor->set(0, 0);
}

void DebugLuaText::update(double elapsed) {
    PxText::update(elapsed);
    disableTime -= elapsed;
    if (disableTime > 0) return;
    rt::Ref<DebugLuaText> self(this); // the group may hold the last handle
    if (auto group = parentGroup.lock()) group->remove(this);
    kill();
}

PX_REGISTER(DebugLuaText, "DebugLuaText") {
    r.field("disableTime", &DebugLuaText::disableTime);
}
