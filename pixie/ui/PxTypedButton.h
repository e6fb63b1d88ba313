#pragma once
// The engine's clickable sprite: three looks (NORMAL, HIGHLIGHT, PRESSED),
// an optional label sprite drawn over it, and four events (up, down, over,
// out). Every frame it tests the listened mouse buttons and the touches on
// each of its cameras; a click is the up event, fired when the input that
// pressed the button is released over it. For the primary mouse button that
// happens in the stage's "mouseUp" dispatch, between frames.
//
// The label is any sprite (a text for PxButton); it shares the button's
// scrollFactor point. The handlers, updateButton, updateStatusAnimation and
// loadDefaultGraphic are virtual for the editors' widget kit.
//
// Per-frame tests allocate nothing: the pointer's world position goes into
// the button's scratch point and the movement test uses a weak pooled point.
#include "pixie/PxSprite.h"
#include "pixie/input/IPxInput.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Callback.h"

#include <cstdint>
#include <string>
#include <vector>

class PxButtonEvent;
class PxInput;
class PxPointer;
class PxAtlas;

class PxTypedButton : public PxSprite, public IPxInput {
    PX_CLASS(PxTypedButton, PxSprite)
public:
    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t HIGHLIGHT = 1;
    static constexpr int32_t PRESSED = 2;

    explicit PxTypedButton(double x = 0, double y = 0, rt::Callback<void()> onClick = nullptr);
    ~PxTypedButton() override;

    // --- fields, in the order scripts list them ---------------------------
    rt::Ref<PxSprite> label;
    std::vector<PointRef> labelOffsets;
    std::vector<double> labelAlphas;
    std::vector<std::string> statusAnimations;
    bool allowSwiping = true;
    std::vector<int32_t> mouseButtons;
    double maxInputMovement;
    int32_t status = NORMAL;
    rt::Ref<PxButtonEvent> onUp;
    rt::Ref<PxButtonEvent> onDown;
    rt::Ref<PxButtonEvent> onOver;
    rt::Ref<PxButtonEvent> onOut;
    // Null when there is no label.
    rt::Ref<PxSprite> _spriteLabel;
    rt::Ref<PxInput> input;
    // The mouse button or touch that pressed the button (an IPxInput).
    rt::Ref<rt::Object> currentInput;
    int32_t lastStatus = -1;

    // --- accessors ----------------------------------------------------------
    rt::Ref<PxSprite> set_label(const rt::Ref<PxSprite>& value);
    int32_t set_status(int32_t value);
    bool get_justReleased() const override;
    bool get_released() const override;
    bool get_pressed() const override;
    bool get_justPressed() const override;

    // --- overrides ------------------------------------------------------------
    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    double set_x(double value) override;
    double set_y(double value) override;
    void graphicLoaded() override;
    double set_alpha(double value) override;

    // --- for the widget kit to override ------------------------------------------
    virtual void loadDefaultGraphic();
    virtual void updateStatusAnimation();
    virtual void updateButton();
    virtual void onUpHandler();
    virtual void onDownHandler();
    virtual void onOverHandler();
    virtual void onOutHandler();

    bool checkMouseOverlap();
    bool checkTouchOverlap();
    // input is the pointer's IPxInput side (a mouse button or a touch).
    bool checkInput(PxPointer* pointer, rt::Object* input, PxPoint* justPressedPosition, PxCamera* camera);
    void updateStatus(rt::Object* input);
    void updateLabelPosition();
    void updateLabelAlpha();
    void setupAnimation(const std::string& animationName, int32_t frameIndex);
    bool stampOnAtlas(PxAtlas* atlas);
    void onUpEventListener(const rt::Dynamic& event = {});

protected:
    // target's alpha = factor x the current status's entry of labelAlphas; a
    // status without an entry leaves it. The live label takes the button's
    // alpha as factor, a caption being made takes the entry alone.
    void applyLabelAlpha(PxSprite* target, double factor);

private:
    rt::Weak<platform::EventDispatcher> stage_;
    platform::ListenerId upListener_ = 0;
};
