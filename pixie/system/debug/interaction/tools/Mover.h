#pragma once
// Drags the selected objects with the mouse: while it is the active tool,
// or with shift held while another tool is (over the pointer, the drag
// replaces the pointer's rectangle).
#include "pixie/math/PxPoint.h"
#include "pixie/system/debug/interaction/tools/Tool.h"


class Mover : public Tool {
    PX_CLASS(Mover, Tool)
public:
    Mover() = default;
    ~Mover() override;

    bool _dragging = false;
    rt::Ref<PxBasePoint> _lastCursorPosition;

    Tool* init(Interaction* brain) override;
    void update() override;

    void startDragging();
    void stopDragging() { _dragging = false; }
    void doDragging();
};
