#pragma once
// STAND-IN for one line of the on-screen script diagnostics, which are not
// built yet: a text fixed to the screen at the top left that takes itself
// out of its group after its display time. The real class replaces this one
// in place (same path, same registered name "DebugLuaText").
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"

#include <string>

class DebugLuaText : public PxText {
    PX_CLASS(DebugLuaText, PxText)
public:
    explicit DebugLuaText(const std::string& text = "", const rt::Ref<PxTypedGroup<DebugLuaText>>& parentGroup = nullptr);

    // Seconds left on screen.
    double disableTime = 6;
    rt::Weak<PxTypedGroup<DebugLuaText>> parentGroup;

    void update(double elapsed) override;
};
