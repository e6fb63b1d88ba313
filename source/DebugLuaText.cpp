/*
 * Counts down the life of one diagnostic line and takes it down at zero. The group is reached
 * through a weak handle that is locked at each use, so a line whose group has already gone still
 * ends itself.
 */
#include "source/DebugLuaText.h"

#include "source/Paths.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
} // namespace

DebugLuaText::DebugLuaText(const std::string& text, const rt::Ref<PxTypedGroup<DebugLuaText>>& parentGroup)
    : PxText(10, 10, 0, text, 16), parentGroup(parentGroup) {
    setFormat(Paths::font("vcr.ttf"), 20, kWhite, std::string("left"), PxTextBorderStyle::OUTLINE, kBlack);
    set_borderSize(1);
    scrollFactor->set(0, 0);
}

void DebugLuaText::update(double elapsed) {
    PxText::update(elapsed);
    disableTime -= elapsed;
    if (disableTime <= 0) {
        rt::Ref<DebugLuaText> self(this); // the group may hold the last handle
        kill();
        if (auto group = parentGroup.lock()) group->remove(this);
        destroy();
    } else if (disableTime < 1) {
        // Under one second the time left is itself the alpha: 0.25 seconds left draws at a quarter
        // opacity.
        set_alpha(disableTime);
    }
}

rt::Ref<PxTypedGroupBase> DebugLuaText::get_parentGroup() const { return parentGroup.lock(); }

rt::Ref<PxTypedGroupBase> DebugLuaText::set_parentGroup(const rt::Ref<PxTypedGroupBase>& group) {
    // Only a group of lines can hold a line.
    auto* lines = dynamic_cast<PxTypedGroup<DebugLuaText>*>(group.get());
    // A group of any other kind casts to null, which clears the parent and is also what the caller
    // gets back.
    parentGroup = lines;
    return rt::Ref<PxTypedGroupBase>(lines);
}

PX_REGISTER(DebugLuaText, "DebugLuaText") {
    r.field("disableTime", &DebugLuaText::disableTime);
    r.property("parentGroup", &DebugLuaText::get_parentGroup, &DebugLuaText::set_parentGroup);
}
