#pragma once
// Rotates and scales one sprite of the selection with the mouse. On
// activation the first suitable selected sprite becomes the target (until
// the next activation; every state switch drops it). Around it: an outline
// 5 pixels out with four markers on its corners, top-left rotating,
// top-right scaling x, bottom-right both, bottom-left y; a press within 5
// pixels of a marker starts that marker's action until the release, a
// tooltip showing the angle or the size meanwhile. Marker positions, the
// pointer and the outline are in screen coordinates of the main camera.
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/debug/TooltipOverlay.h"
#include "pixie/system/debug/interaction/tools/Tool.h"

#include <string>
#include <vector>

namespace platform {
class Graphics;
}

class Transform : public Tool {
    PX_CLASS(Transform, Tool)
public:
    static constexpr int OUTLINE_PADDING = 5;
    static constexpr int MARKER_SIZE = 3;
    static constexpr int MARKER_INTERACTION_DISTANCE = 5;
    static constexpr int RESIZE_STEP = 10;
    static constexpr const char* CURSOR_ROTATE = "transformRotate";
    static constexpr const char* CURSOR_SCALE_X = "transformScaleX";
    static constexpr const char* CURSOR_SCALE_Y = "transformScaleY";
    static constexpr const char* CURSOR_SCALE_XY = "transformScaleXY";
    static constexpr int MARKER_ROTATE = 0;
    static constexpr int MARKER_SCALE_X = 1;
    static constexpr int MARKER_SCALE_XY = 2;
    static constexpr int MARKER_SCALE_Y = 3;

    Transform();
    ~Transform() override;

    // A copy of the target's scale when the action began.
    rt::Ref<PxBasePoint> _actionTargetStartScale;
    double _actionTargetStartAngle = 0;
    rt::Ref<PxBasePoint> _actionStartPoint;
    bool _actionHappening = false;
    int _actionMarker = -1;
    rt::Ref<PxBasePoint> _actionScaleDirection;
    rt::Ref<TooltipOverlay> _tooltip;
    std::vector<rt::Ref<PxBasePoint>> _markers;
    rt::Ref<PxSprite> _target;
    rt::Ref<PxRect> _targetArea;
    rt::Ref<PxBasePoint> _mouseCursor;

    Tool* init(Interaction* brain) override;
    void update() override;
    void draw() override;
    void activate() override;
    void deactivate() override;
    void destroy() override;

    void updateTargetArea();
    void startAction(int marker);
    void stopAction();
    static std::string getCursorNameByMarker(int marker);
    void handleInteractionsWithMarkersUI();
    // Rounded to the debugger's precision.
    static std::string formatFloat(double value);
    void showTooltip(const std::string& message);
    void updateScaleActionDirection();
    void updateScaleAction();
    void updateRotateAction();
    void updateAction();
    void updateMarkersPosition();
    void updateMarkersRotation(double width, double height);
    void drawTargetAreaOutline(platform::Graphics& graphics);
    void drawMarkers(platform::Graphics& graphics);

private:
    rt::Ref<rt::Function> stateSwitchListener_;
};
