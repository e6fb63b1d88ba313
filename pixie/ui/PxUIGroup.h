#pragma once
// A sprite group of widgets. Members are placed relative to the group and
// follow its position, alpha, visibility, cameras and scroll factor (as in
// any sprite group). `name` tells groups and widgets apart in event
// handlers; `broadcastToPxUI` says whether the widget reports to the state.
//
// A group that holds the state's focus (PxUI::forceFocus) lets its own
// members take the pointer while it updates them.
#include "pixie/group/PxSpriteGroup.h"

#include <string>

class PxUIGroup : public PxSpriteGroup {
    PX_CLASS(PxUIGroup, PxSpriteGroup)
public:
    explicit PxUIGroup(double x = 0, double y = 0);

    std::string name;
    bool broadcastToPxUI = true;

    void update(double elapsed) override;
};
