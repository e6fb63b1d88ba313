#pragma once
// Kills the selected objects when delete is released (acting on the second
// window update after the release); with shift held also takes them out of
// the groups of the current state that hold them. Selected groups are left
// alone. It has no button: it is reached by its key, or by name.
#include "pixie/system/debug/interaction/tools/Tool.h"

class PxBasic;
class PxTypedGroupBase;

class Eraser : public Tool {
    PX_CLASS(Eraser, Tool)
public:
    Eraser() = default;
    ~Eraser() override;

    Tool* init(Interaction* brain) override;
    void update() override;
    void activate() override;

    void doDeletion(bool remove = false);
    void findAndDelete(PxTypedGroupBase* items, bool remove = false);
    void removeFromMemory(PxBasic* item, PxTypedGroupBase* parentGroup);
};
