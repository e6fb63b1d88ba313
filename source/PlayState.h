#pragma once
// Stand-in: the gameplay state is not built yet. Only the statics that the
// shared utilities, notes, characters, weeks and atlases read exist so far,
// with the start values the play screen gives them.
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class Song;

class PlayState : public rt::Object {
    PX_CLASS(PlayState, rt::Object)
public:
    // Left anchor of the strum lines, and the same with middle scroll on.
    static int32_t STRUM_X;
    static int32_t STRUM_X_MIDDLESCROLL;
    // The stage is pixel art; its sprites are scaled by daPixelZoom.
    static bool isPixelStage;
    // The chart being played, or null.
    static rt::Ref<Song> SONG;
    // The running play screen, or null.
    static PlayState* instance;
    // Playing a week's songs in a row, and that week's index in the list.
    static bool isStoryMode;
    static int32_t storyWeek;
    static double daPixelZoom;
    // Index of the chosen difficulty in CoolUtil::difficulties.
    static int32_t storyDifficulty;
    // The double-note after-images are on: the setting's built-in default,
    // taken before saved settings are read.
    static bool doubleGhostsOn;

    // The scroll speed of the song being played.
    double songSpeed = 1;

    // Stand-in: the on-screen debug text comes with the play screen; until
    // then the line only goes to the trace.
    void addTextToDebug(const std::string& text, uint32_t color);

private:
    PlayState() = default;
};
