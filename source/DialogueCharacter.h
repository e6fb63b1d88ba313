#pragma once
// The portrait of one speaking character in the JSON dialogue box: read
// from its portrait file (images/dialogue/<name>.json, mods first), with a
// talking and an idle animation per expression from its XML atlas, each
// drawn with its own offset.
//
// A name without a file shows the default portrait "bf" while keeping the
// name asked for, so lines still find the portrait by it. A file that does
// not read (broken JSON), or a missing default file, is traced and the next
// choice taken: the default file, then a portrait with no frames and no
// expressions, so the dialogue goes on.
#include "pixie/PxSprite.h"
#include "runtime/Dynamic.h"

#include <optional>
#include <string>

class DialogueCharacter : public PxSprite {
    PX_CLASS(DialogueCharacter, PxSprite)
public:
    static std::string IDLE_SUFFIX;       // "-IDLE"
    static std::string DEFAULT_CHARACTER; // "bf"
    // The base display scale the dialogue box applies, times the file's scale.
    static double DEFAULT_SCALE;          // 0.7

    explicit DialogueCharacter(double x = 0, double y = 0, const std::optional<std::string>& character = std::nullopt);

    // The parsed portrait file (an empty object when none could be read).
    rt::Dynamic jsonFile;
    // The file's expressions by their `anim` name, in file order.
    rt::Ref<rt::Map> dialogueAnimations;
    // Where the portrait rests while it speaks: x for side portraits, y for
    // a centred one. Set by the dialogue box.
    double startingPos = 0;
    // Talking animations loop (the portrait editor's previews).
    bool isGhost = false;
    std::string curCharacter = "bf";
    // Kept for scripts; the portrait itself never uses them.
    int32_t skiptimer = 0;
    int32_t skipping = 0;

    void reloadCharacterJson(const std::string& character);
    void reloadAnimations();
    // An unknown or missing name plays a random expression; an expression
    // without a talking form always plays its idle form.
    void playAnim(const std::optional<std::string>& animName = std::nullopt, bool playIdle = false);
    // True while a talking (not idle) animation is current.
    bool animationIsLoop() const;

private:
    // The portrait file's text and where it was read, or nothing.
    bool readPortraitFile(const std::string& path);
};
