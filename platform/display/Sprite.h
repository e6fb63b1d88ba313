/*
 * Pairs a display object with one Graphics that it creates itself: callers record shapes through
 * graphics(), and the two overrides read that same object back to draw and measure it.
 */
#pragma once
// Containers and leaves that draw recorded vector graphics.
#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Sprite : public DisplayObjectContainer {
public:
    Sprite();
    ~Sprite() override;

    Graphics& graphics() const { return *graphics_; }
    // A caller that copies this Ref keeps the Graphics alive after the sprite is gone; the plain
    // reference above gives no such hold.
    const rt::Ref<Graphics>& graphicsRef() const { return graphics_; }
    bool buttonMode = false;

    void renderSelf(Renderer& renderer, const RenderState& state) const override;
    bool localContentBounds(Rectangle& out) const override;

private:
    rt::Ref<Graphics> graphics_;
};

class Shape : public DisplayObject {
public:
    Shape();
    ~Shape() override;

    Graphics& graphics() const { return *graphics_; }
    const rt::Ref<Graphics>& graphicsRef() const { return graphics_; }

    void renderSelf(Renderer& renderer, const RenderState& state) const override;
    bool localContentBounds(Rectangle& out) const override;

private:
    rt::Ref<Graphics> graphics_;
};

} // namespace platform
