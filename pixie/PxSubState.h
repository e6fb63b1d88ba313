#pragma once
// A state opened over a parent state (pause menus, option pages, prompts),
// with its own background colour and open and close callbacks.
#include "pixie/PxState.h"
#include "runtime/Callback.h"

class PxBGSprite;

class PxSubState : public PxState {
    PX_CLASS(PxSubState, PxState)
public:
    explicit PxSubState(uint32_t bgColor = 0);
    ~PxSubState() override;

    rt::Callback<void()> openCallback;
    rt::Callback<void()> closeCallback;
    // The background drawn over each camera on the tile renderer (null on
    // the blit renderer); its one pixel holds the background colour.
    rt::Ref<PxBGSprite> _bgSprite;
    // Non-owning: the parent owns its open sub-state.
    rt::Weak<PxState> _parentState;
    uint32_t _bgColor = 0;
    bool _created = false;

    // Closes this sub-state when it is its parent's open one.
    void close();

    uint32_t get_bgColor() override { return _bgColor; }
    uint32_t set_bgColor(uint32_t color) override;
    void destroy() override;
    void draw() override;

    rt::Ref<PxState> get__parentState() const { return _parentState.lock(); }
};
