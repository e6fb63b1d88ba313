#pragma once
// The death screen gameplay opens when health runs out: the death character
// where the player stood, a death sound, the camera gliding onto it, then a
// looping game-over music until the player restarts (ACCEPT: a confirm pose
// and sound, a fade to black, the song again) or leaves (BACK: the menu).
// Scripts keep running under it and hear its hooks through the play screen.
//
// The four asset names are statics that scripts change; nothing sets them
// back, so a name a script chose holds for every later death in this run
// of the program.
#include "source/MusicBeatSubstate.h"

#include <string>

class Boyfriend;
class PxBasePoint;
class PxObject;

class GameOverSubstate : public MusicBeatSubstate {
    PX_CLASS(GameOverSubstate, MusicBeatSubstate)
public:
    // (x, y): where the death character stands, before its own position
    // offsets; the camera values are the play camera's follow point, kept
    // for scripts that construct the screen, and not used.
    explicit GameOverSubstate(double x = 0, double y = 0, double camX = 0, double camY = 0);
    ~GameOverSubstate() override;

    // --- fields, in their order of declaration ---------------------------
    rt::Ref<Boyfriend> boyfriend;
    // The death character's graphic midpoint: where the camera ends up.
    rt::Ref<PxBasePoint> camFollow;
    // What the camera follows; it glides towards camFollow.
    rt::Ref<PxObject> camFollowPos;
    bool updateCamera = false;
    std::string stageSuffix;
    bool isFollowingAlready = false;
    bool isEnding = false;

    // The open game-over screen (set in create); weak, so a screen that is
    // gone reads as null.
    static rt::Weak<GameOverSubstate> instance;
    static std::string characterName;
    static std::string deathSoundName;
    static std::string loopSoundName;
    static std::string endSoundName;

    void create() override;
    void update(double elapsed) override;
    // ACCEPT: once per screen.
    void endBullshit();
    // The looping game-over music.
    void coolStartDeath(double volume = 1);

private:
    // A death character without "deathLoop" stays on its finished
    // "firstDeath": the loop music must still start only once.
    bool loopStarted_ = false;
};
