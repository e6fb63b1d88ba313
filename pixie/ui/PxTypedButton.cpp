/*
 * Runs a button as a state machine over NORMAL, HIGHLIGHT and PRESSED. Each update of a visible
 * button tests the mouse, then touches, on the button's cameras: checkInput detects a hit,
 * updateStatus picks the down or over handler, and updateButton itself decides on up and out. The
 * handlers set the status, press or release the button's own input and fire the matching event.
 * The status in turn selects the animation, the label offset and the label alpha. currentInput
 * remembers which pointer pressed the button, and a stage listener catches mouse releases that
 * arrive between updates.
 */
#include "pixie/ui/PxTypedButton.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/graphics/atlas/PxNode.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/frames/PxTileFrames.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/input/touch/PxTouch.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/ui/PxButtonEvent.h"
#include "pixie/ui/PxUI.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr const char* kDefaultImage = "pixie/images/ui/button.png";

IPxInput* asInput(rt::Object* o) { return dynamic_cast<IPxInput*>(o); }
} // namespace

// Offsets, alphas and animation names are parallel lists indexed by status, so their order must
// match. An infinite maxInputMovement switches off the drag limit in checkInput.
PxTypedButton::PxTypedButton(double X, double Y, rt::Callback<void()> onClick)
    : PxSprite(X, Y),
      labelOffsets{PxPoint::get(0, 0), PxPoint::get(0, 0), PxPoint::get(0, 1)},
      labelAlphas{0.8, 1.0, 0.5},
      statusAnimations{"normal", "highlight", "pressed"},
      mouseButtons{PxMouseButtonID::LEFT},
      maxInputMovement(std::numeric_limits<double>::infinity()) {
    loadDefaultGraphic();
    onUp = rt::make<PxButtonEvent>(std::move(onClick));
    onDown = rt::make<PxButtonEvent>();
    onOver = rt::make<PxButtonEvent>();
    onOut = rt::make<PxButtonEvent>();
    set_status(NORMAL);
    scrollFactor->set(0, 0);
    if (platform::Stage* stage = PxG::get_stage()) {
        stage_ = stage;
        // The lambda holds a plain this, so the listener must be removed before the button's
        // memory goes; both destroy and the destructor see to that.
        upListener_ = stage->addEventListener(platform::MouseEvent::MOUSE_UP,
                                              [this](platform::Event&) { onUpEventListener(); });
    }
    input = rt::make<PxInput>(0);
}

PxTypedButton::~PxTypedButton() {
    // A button dropped without destroy() must not leave its listener behind.
    if (platform::EventDispatcher* s = stage_.get()) s->removeEventListener(upListener_);
}

// --- accessors ---------------------------------------------------------------------------

rt::Ref<PxSprite> PxTypedButton::set_label(const rt::Ref<PxSprite>& value) {
    // The label shares the button's scroll factor object, so a change to one shows in both. The
    // test matters when the same label is set again: without it, put would hand back the point the
    // button itself is using.
    if (value && value->scrollFactor != scrollFactor) {
        value->scrollFactor.put();
        value->scrollFactor = scrollFactor;
    }
    label = value;
    _spriteLabel = value;
    updateLabelPosition();
    return value;
}

int32_t PxTypedButton::set_status(int32_t value) {
    status = value;
    updateLabelAlpha();
    return status;
}

bool PxTypedButton::get_justReleased() const { return input && input->get_justReleased(); }
// Without an input, as after destroy, the button reads as released and the other three queries
// give false.
bool PxTypedButton::get_released() const { return !input || input->get_released(); }
bool PxTypedButton::get_pressed() const { return input && input->get_pressed(); }
bool PxTypedButton::get_justPressed() const { return input && input->get_justPressed(); }

// --- life cycle -----------------------------------------------------------------------------

void PxTypedButton::update(double elapsed) {
    rt::Ref<PxTypedButton> keep(this); // an event callback may drop the owner's handle
    PxSprite::update(elapsed);
    if (visible) {
        // Hidden buttons skip pointer tests and keep their last status. Several status changes
        // within one update lead to a single animation change, for the final status.
        updateButton();
        if (status != lastStatus) {
            updateStatusAnimation();
            lastStatus = status;
        }
    }
    // Comes after the handlers, which may press or release this same input during the update, and
    // runs for hidden buttons too.
    if (input) input->update();
}

void PxTypedButton::draw() {
    PxSprite::draw();
    if (rt::Ref<PxSprite> l = _spriteLabel; l && l->visible) {
        // Copied on every draw, so the label follows a later change of the button's cameras.
        l->set_cameras(get_cameras());
        l->draw();
    }
}

void PxTypedButton::destroy() {
    set_label(PxDestroyUtil::destroy(label));
    _spriteLabel = nullptr;
    onUp = PxDestroyUtil::destroy(onUp);
    onDown = PxDestroyUtil::destroy(onDown);
    onOver = PxDestroyUtil::destroy(onOver);
    onOut = PxDestroyUtil::destroy(onOut);
    PxDestroyUtil::putArray(labelOffsets);
    labelAlphas.clear();
    currentInput = nullptr;
    input = nullptr;
    // Resetting stage_ and upListener_ afterwards keeps the destructor from removing the listener
    // a second time.
    if (platform::EventDispatcher* s = stage_.get()) s->removeEventListener(upListener_);
    stage_ = nullptr;
    upListener_ = 0;
    PxSprite::destroy();
}

double PxTypedButton::set_x(double value) {
    PxSprite::set_x(value);
    updateLabelPosition();
    return x;
}

double PxTypedButton::set_y(double value) {
    PxSprite::set_y(value);
    updateLabelPosition();
    return y;
}

// The base setter goes first, because updateLabelAlpha multiplies the stored alpha, not the
// argument.
double PxTypedButton::set_alpha(double value) {
    PxSprite::set_alpha(value);
    updateLabelAlpha();
    return alpha;
}

void PxTypedButton::graphicLoaded() {
    setupAnimation("normal", NORMAL);
    setupAnimation("highlight", HIGHLIGHT);
    setupAnimation("pressed", PRESSED);
}

// --- status machine ----------------------------------------------------------------------------

void PxTypedButton::loadDefaultGraphic() { loadGraphic(rt::Dynamic(kDefaultImage), true, 80, 20); }

void PxTypedButton::updateStatusAnimation() {
    // Scripts can replace or shorten statusAnimations, so a status without an entry plays no named
    // animation.
    if (!animation) return;
    if (status >= 0 && static_cast<size_t>(status) < statusAnimations.size())
        animation->play(statusAnimations[static_cast<size_t>(status)]);
    else
        animation->play(std::nullopt);
}

void PxTypedButton::updateButton() {
    // While an editor widget holds the pointer (an open list), no other
    // button hovers, presses or clicks.
    if (PxUI::pointerTaken()) {
        // The status test makes onOut fire once when the pointer is taken, not on every update.
        if (status != NORMAL) onOutHandler();
        return;
    }
    bool overlapFound = checkMouseOverlap();
    // Touches are tested only if the mouse missed, since both lead to the same status changes.
    if (!overlapFound) overlapFound = checkTouchOverlap();
    IPxInput* current = asInput(currentInput.get());
    if (current && current->get_justReleased() && overlapFound) onUpHandler();
    // Read again because onUpHandler clears currentInput and its callback may change more. A
    // release over the button therefore fires onUp and leaves HIGHLIGHT, without an onOut in the
    // same pass; a pointer that has left the button fires onOut instead.
    current = asInput(currentInput.get());
    if (status != NORMAL && (!overlapFound || (current && current->get_justReleased()))) onOutHandler();
}

bool PxTypedButton::checkMouseOverlap() {
    PxMouse* mouse = PxG::mouse.get();
    if (!mouse) return false;
    bool overlap = false;
    rt::Ref<PxCameraList> list = get_cameras();
    if (!list) return false;
    for (size_t c = 0; c < list->items.size(); ++c) {
        rt::Ref<PxCamera> camera = list->items[c];
        for (size_t i = 0; i < mouseButtons.size(); ++i) {
            PxMouseButton* button = PxMouseButton::getByID(mouseButtons[i]);
            if (!button) continue;
            // There is no early exit after a hit, because checkInput also updates the status and a
            // press of a later mouse button must still be noticed. The mouse supplies the position
            // and the button supplies the pressed state; a touch fills both roles.
            if (checkInput(mouse, button, button->justPressedPosition.get(), camera.get())) overlap = true;
        }
    }
    return overlap;
}

bool PxTypedButton::checkTouchOverlap() {
    PxTouchManager* touches = PxG::touches.get();
    if (!touches || !touches->list) return false;
    bool overlap = false;
    rt::Ref<PxCameraList> list = get_cameras();
    if (!list) return false;
    for (size_t c = 0; c < list->items.size(); ++c) {
        rt::Ref<PxCamera> camera = list->items[c];
        for (size_t i = 0; i < touches->list->items.size(); ++i) {
            rt::Ref<PxTouch> touch = touches->list->items[i];
            if (touch && checkInput(touch.get(), touch.get(), touch->justPressedPosition.get(), camera.get()))
                overlap = true;
        }
    }
    return overlap;
}

bool PxTypedButton::checkInput(PxPointer* pointer, rt::Object* in, PxPoint* justPressedPosition, PxCamera* camera) {
    if (!pointer) return false;
    // Applies to the input that pressed the button, measured in screen coordinates from where the
    // press began. With a limit of 10, a press at (5,5) dragged to (5,20) has moved 15, so the
    // input is dropped and reported as no overlap, which lets updateButton fire onOut.
    if (maxInputMovement != std::numeric_limits<double>::infinity() && justPressedPosition &&
        justPressedPosition->distanceTo(pointer->getScreenPosition(nullptr, PxPoint::weak())) > maxInputMovement &&
        in == currentInput.get()) {
        currentInput = nullptr;
        return false;
    }
    if (overlapsPoint(pointer->getWorldPosition(camera, _point), true, camera)) {
        updateStatus(in);
        return true;
    }
    return false;
}

void PxTypedButton::updateStatus(rt::Object* in) {
    IPxInput* i = asInput(in);
    if (!i) return;
    if (i->get_justPressed()) {
        // Set before the handler, so the onDown callback already sees the input that caused it.
        currentInput = in;
        onDownHandler();
    } else if (status == NORMAL) {
        // Limited to NORMAL so that resting on the button does not fire onOver on each update. A
        // held pointer sliding in presses the button without becoming currentInput; its mouse
        // release is then picked up by onUpEventListener, which looks at the status alone.
        if (allowSwiping && i->get_pressed())
            onDownHandler();
        else
            onOverHandler();
    }
}

// The status, input and currentInput are settled before the event fires, because the callback may
// destroy the button. Nothing of the button is touched after fire, a rule the other handlers keep
// as well.
void PxTypedButton::onUpHandler() {
    set_status(HIGHLIGHT);
    if (input) input->release();
    currentInput = nullptr;
    if (rt::Ref<PxButtonEvent> e = onUp) e->fire();
}

void PxTypedButton::onDownHandler() {
    set_status(PRESSED);
    if (input) input->press();
    if (rt::Ref<PxButtonEvent> e = onDown) e->fire();
}

void PxTypedButton::onOverHandler() {
    if (PxG::mouse && PxG::mouse->enabled) {
        set_status(HIGHLIGHT);
        if (rt::Ref<PxButtonEvent> e = onOver) e->fire();
    } else {
        // With no enabled mouse there is no hover state: the button stays NORMAL and onOver does
        // not fire.
        set_status(NORMAL);
    }
}

void PxTypedButton::onOutHandler() {
    set_status(NORMAL);
    if (input) input->release();
    if (rt::Ref<PxButtonEvent> e = onOut) e->fire();
}

void PxTypedButton::onUpEventListener(const rt::Dynamic&) {
    // Acts only on a pressed button. onUpHandler then leaves PRESSED and clears currentInput, so
    // the next updateButton does not fire onUp again for the same release.
    if (visible && exists && active && status == PRESSED) {
        rt::Ref<PxTypedButton> keep(this);
        onUpHandler();
    }
}

// --- label -------------------------------------------------------------------------------------

void PxTypedButton::updateLabelPosition() {
    PxSprite* l = _spriteLabel.get();
    // labelOffsets is emptied by destroy and open to scripts, so the index and the entry are both
    // checked.
    if (!l || status < 0 || static_cast<size_t>(status) >= labelOffsets.size() || !labelOffsets[status]) return;
    const PxPoint& o = *labelOffsets[static_cast<size_t>(status)];
    // Only the button's position is rounded down, and the offset is added afterwards: y 10.7 with
    // offset 1 gives 11 in pixel-perfect mode and 11.7 otherwise.
    l->set_x((pixelPerfectPosition ? std::floor(x) : x) + o.x());
    l->set_y((pixelPerfectPosition ? std::floor(y) : y) + o.y());
}

void PxTypedButton::updateLabelAlpha() { applyLabelAlpha(_spriteLabel.get(), alpha); }

// Takes the factor separately so that new captions can start from 1 instead of the button's alpha.
// A factor of 0.5 with a status alpha of 0.8 gives 0.4.
void PxTypedButton::applyLabelAlpha(PxSprite* target, double factor) {
    if (target && status >= 0 && static_cast<size_t>(status) < labelAlphas.size())
        target->set_alpha(factor * labelAlphas[static_cast<size_t>(status)]);
}

void PxTypedButton::setupAnimation(const std::string& animationName, int32_t frameIndex) {
    if (!animation) return;
    // Lets a graphic with fewer frames serve all statuses: with numFrames 1, frame 2 becomes 0,
    // and with no frames the lower bound still gives 0.
    const int32_t index = std::max(0, std::min(frameIndex, numFrames - 1));
    auto list = rt::make<rt::Array>();
    list->push(rt::Dynamic(index));
    animation->add(animationName, list);
}

// Moves the button's graphic, and then the label's, onto the atlas. The button's frames are
// switched before the label is tried, so false can also mean that just the label was left behind.
bool PxTypedButton::stampOnAtlas(PxAtlas* atlas) {
    if (!atlas || !graphic || !graphic->bitmap) return false;
    PxNode* node = atlas->addNode(rt::Dynamic(graphic->bitmap.get()), graphic->key);
    if (!node) return false;
    PointRef tileSize;
    // Keeps the existing tile size so the status frames are cut as before; other frame types fall
    // back to the current frame size.
    if (auto* tiles = dynamic_cast<PxTileFrames*>(frames.get()); tiles && tiles->tileSize)
        tileSize = PxPoint::get(tiles->tileSize->x(), tiles->tileSize->y());
    else
        tileSize = PxPoint::get(frameWidth, frameHeight);
    set_frames(node->getTileFrames(tileSize));
    rt::Ref<PxSprite> l = label;
    if (!l) return true;
    if (!l->graphic || !l->graphic->bitmap) return false;
    PxNode* labelNode = atlas->addNode(rt::Dynamic(l->graphic->bitmap.get()), l->graphic->key);
    if (!labelNode) return false;
    l->set_frames(labelNode->getImageFrame());
    return true;
}

PX_REGISTER(PxTypedButton, "pixie.ui.PxTypedButton") {
    using B = PxTypedButton;
    const rt::Dynamic none, zero(0);
    // Label and status are written through their setters, so a script's assignment also updates
    // the label's position or alpha.
    r.property("label", &B::label, nullptr, &B::set_label);
    r.field("labelOffsets", &B::labelOffsets);
    r.field("labelAlphas", &B::labelAlphas);
    r.field("statusAnimations", &B::statusAnimations);
    r.field("allowSwiping", &B::allowSwiping);
    r.field("mouseButtons", &B::mouseButtons);
    r.field("maxInputMovement", &B::maxInputMovement);
    r.property("status", &B::status, nullptr, &B::set_status);
    r.field("onUp", &B::onUp);
    r.field("onDown", &B::onDown);
    r.field("onOver", &B::onOver);
    r.field("onOut", &B::onOut);
    r.field("_spriteLabel", &B::_spriteLabel);
    r.field("input", &B::input);
    r.field("currentInput", &B::currentInput);
    r.field("lastStatus", &B::lastStatus);
    r.property("justReleased", &B::get_justReleased);
    r.property("released", &B::get_released);
    r.property("pressed", &B::get_pressed);
    r.property("justPressed", &B::get_justPressed);
    r.method("loadDefaultGraphic", &B::loadDefaultGraphic);
    r.method("updateStatusAnimation", &B::updateStatusAnimation);
    r.method("updateButton", &B::updateButton);
    r.method("onUpHandler", &B::onUpHandler);
    r.method("onDownHandler", &B::onDownHandler);
    r.method("onOverHandler", &B::onOverHandler);
    r.method("onOutHandler", &B::onOutHandler);
    r.method("checkMouseOverlap", &B::checkMouseOverlap);
    r.method("checkTouchOverlap", &B::checkTouchOverlap);
    r.method("updateLabelPosition", &B::updateLabelPosition);
    r.method("updateLabelAlpha", &B::updateLabelAlpha);
    r.method("setupAnimation", &B::setupAnimation);
    r.method("stampOnAtlas", &B::stampOnAtlas);
    r.method("onUpEventListener", &B::onUpEventListener, {none});
    r.constructor<double, double, rt::Callback<void()>>({zero, zero, none});
}
