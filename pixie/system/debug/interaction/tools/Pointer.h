#pragma once
// Selects the current state's sprites by clicking or by dragging a
// rectangle (world coordinates); control adds to the selection or takes an
// already selected sprite out of it.
#include "pixie/PxBasic.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/interaction/tools/Tool.h"

#include <vector>


class Pointer : public Tool {
    PX_CLASS(Pointer, Tool)
public:
    Pointer();
    ~Pointer() override;

    rt::Ref<PxBasePoint> _selectionStartPoint;
    rt::Ref<PxBasePoint> _selectionEndPoint;
    bool _selectionHappening = false;
    bool _selectionCancelled = false;
    rt::Ref<PxRect> _selectionArea;
    std::vector<rt::Ref<PxBasic>> _itemsInSelectionArea;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;

    void calculateSelectionArea();
    void startSelection();
    void stopSelection(bool findItems = true);
    void cancelSelection();
    void handleItemAddition(const std::vector<rt::Ref<PxBasic>>& items);
    void updateConsoleSelection() {}
};
