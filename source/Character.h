#pragma once
// A figure on the stage: the opponent, the companion and (as Boyfriend) the
// player. It is built from "characters/<name>.json": the atlas image, its
// animations with their drawing offsets, where it stands and where the
// camera looks, the health bar's colour and the health icon's name.
//
// It plays animations at their offsets (playAnim), dances on the beat (one
// idle, or danceLeft and danceRight in turn) and, on the opponent's side,
// falls back to dancing once a sing animation has held for singDuration
// steps. Four translucent copies of it (doubleGhosts) show chords: each
// plays the sung animation, drifts 45 pixels in the arrow's direction and
// fades out.
//
// Files come from mods: a missing file, one that is not a JSON object and a
// name that leaves the mods and assets folders all read the default
// character's file instead (the character keeps its requested name); only a
// missing or broken default file is fatal. Keys of the wrong type read as
// absent.
#include "pixie/PxSprite.h"

#include <cstdint>
#include <string>
#include <vector>

#include "pixie/tweens/PxTween.h"

// One entry of a character file's "animations".
class CharacterAnimationEntry : public rt::Object {
    PX_CLASS(CharacterAnimationEntry, rt::Object)
public:
    CharacterAnimationEntry() = default;
    // The entry an "animations" element describes: texts as text ("null"
    // when absent), fractional frame rates cut toward zero.
    static rt::Ref<CharacterAnimationEntry> fromJson(const rt::Dynamic& entry);

    std::string anim;
    std::string name;
    int32_t fps = 0;
    bool loop = false;
    std::vector<int32_t> indices;
    std::vector<double> offsets;
};

class Character : public PxSprite {
    PX_CLASS(Character, PxSprite)
public:
    // Read when the requested character has no usable file; scripts may
    // change it.
    static std::string DEFAULT_CHARACTER;

    explicit Character(double x = 0, double y = 0, const std::string& character = "bf", bool isPlayer = false);

    rt::Ref<rt::Map> animOffsets;
    bool debugMode = false;
    bool isPlayer = false;
    std::string curCharacter;
    rt::Ref<PxTween> colorTween;
    double holdTimer = 0;
    double heyTimer = 0;
    bool specialAnim = false;
    rt::Ref<rt::Array> animationNotes;
    bool stunned = false;
    double singDuration = 4;
    std::string idleSuffix;
    bool danceIdle = false;
    std::vector<rt::Ref<PxSprite>> doubleGhosts;
    int32_t ghostID = 0;
    std::string ghostAnim;
    std::vector<rt::Ref<PxTween>> ghostTweenGRP;
    std::string healthIcon = "face";
    std::vector<rt::Ref<CharacterAnimationEntry>> animationsArray;
    std::vector<double> positionArray{0, 0};
    std::vector<double> cameraPosition{0, 0};
    bool hasMissAnimations = false;
    std::string imageFile;
    double jsonScale = 1;
    bool noAntialiasing = false;
    bool originalFlipX = false;
    std::vector<int32_t> healthColorArray{255, 0, 0};
    bool danced = false;
    int32_t danceEveryNumBeats = 2;
    bool settingCharacterUp = true;
    int32_t mostRecentRow = 0;

    void update(double elapsed) override;
    void draw() override;

    void addOffset(const std::string& name, double x = 0, double y = 0);
    void quickAnimAdd(const std::string& name, const std::string& prefix);
    void playAnim(const std::string& name, bool force = false, bool reversed = false, int32_t frame = 0);
    void dance();
    void recalculateDanceIdle();
    void playGhostAnim(int32_t ghostID, const std::string& name, bool force = false, bool reversed = false,
                       int32_t frame = 0);

protected:
    // The current animation's name, "" without one.
    std::string currentAnimName() const;
    bool currentAnimFinished() const;

private:
    void loadFile();
    void applyFile(const rt::Anon& file);
    void loadFrames(const std::string& image);
    // The offset stored for an animation, (0, 0) without one.
    void offsetFor(const std::string& name, double& x, double& y) const;
    void ghostFaded(int32_t index);
};
