#pragma once
// One line of the on-screen script diagnostics: white outlined text fixed to
// its camera at the top left, shown for six seconds and fading out over the
// last one, after which it takes itself out of its group (emptying its slot)
// and is destroyed. The play screen makes them (PlayState::addTextToDebug).
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"

#include <string>

class DebugLuaText : public PxText {
    PX_CLASS(DebugLuaText, PxText)
public:
    explicit DebugLuaText(const std::string& text = "",
                          const rt::Ref<PxTypedGroup<DebugLuaText>>& parentGroup = nullptr);

    // Seconds left on screen.
    double disableTime = 6;
    // Weak: the group holds its lines, and a line must not keep its group.
    rt::Weak<PxTypedGroup<DebugLuaText>> parentGroup;

    void update(double elapsed) override;

    rt::Ref<PxTypedGroupBase> get_parentGroup() const;
    rt::Ref<PxTypedGroupBase> set_parentGroup(const rt::Ref<PxTypedGroupBase>& group);
};
