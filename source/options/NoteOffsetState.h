#pragma once
// STAND-IN for the delay and combo adjuster, which is not built yet: a
// screen that only says where the player is, whose BACK returns to a new
// options hub. The real screen replaces this class in place (same path,
// same registered name "options.NoteOffsetState").
#include "source/MusicBeatState.h"

class PxText;

class NoteOffsetState : public MusicBeatState {
    PX_CLASS(NoteOffsetState, MusicBeatState)
public:
    NoteOffsetState() = default;

    rt::Ref<PxText> label;

    void create() override;
    void update(double elapsed) override;

private:
    bool left_ = false;
};
