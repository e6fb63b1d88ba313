#pragma once
// The pause menu over a running song: a list of glyph-text items on the top
// camera over a darkened scene, the song's name, difficulty and death count
// easing in at the top right, and a pause music fading in. Besides resuming,
// restarting and leaving it changes the difficulty; a song opened from the
// chart editor also seeks ("Skip Time"), ends the song and toggles practice
// and bot play. It calls no script hook itself: gameplay's sub-state
// handling freezes and thaws the song around it.
#include "source/MusicBeatSubstate.h"

#include <cstdint>
#include <optional>
#include <string>

class Alphabet;
class PxSound;
class PxText;
template <class T>
class PxTypedGroup;

class PauseSubState : public MusicBeatSubstate {
    PX_CLASS(PauseSubState, MusicBeatSubstate)
public:
    // The caller passes the player's screen position; it is not used.
    explicit PauseSubState(double x = 0, double y = 0);
    ~PauseSubState() override;

    // --- fields, in their order of declaration -----------------------------
    rt::Ref<PxTypedGroup<Alphabet>> grpMenuShit;
    // The list shown: the very array menuItemsOG or difficultyChoices.
    rt::Ref<rt::Array> menuItems;
    rt::Ref<rt::Array> menuItemsOG;
    // Every difficulty name, then "BACK".
    rt::Ref<rt::Array> difficultyChoices;
    int32_t curSelected = 0;
    rt::Ref<PxSound> pauseMusic;
    rt::Ref<PxText> practiceText;
    // The time beside "Skip Time" and that item; null while it is not shown.
    rt::Ref<PxText> skipTimeText;
    rt::Ref<Alphabet> skipTimeTracker;
    // Where "Skip Time" would jump, ms.
    double curTime = 0;
    // Seconds left or right has been held on "Skip Time".
    double holdTime = 0;

    // A music key that replaces the pause-music setting until gameplay is
    // created again (scripts set it).
    static std::optional<std::string> songName;

    void update(double elapsed) override;
    void destroy() override;
    // Rebuilds the items from menuItems, the first one selected.
    void regenMenu();
    // Moves the selection, wrapping at both ends, with the scroll sound.
    void changeSelection(int32_t change = 0);
    void updateSkipTextStuff();
    void updateSkipTimeText();
    // Restarts the song: after the fade, or at once without a transition.
    static void restartSong(bool noTrans = false);

private:
    // The entry accepted; `entry` was selected when the frame began.
    void choose(const std::string& entry);
    // A difficulty chosen from the list: the song again in it. False when
    // its chart does not read (the menu stays).
    bool changeDifficulty(int32_t index);
};
