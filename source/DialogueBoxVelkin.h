#pragma once
// The JSON dialogue box shown before or after a song: a white backdrop
// fades in, the speaker's portrait slides in from its side while the others
// slide out, a speech bubble opens in the line's form and the text is typed
// with a sound per letter. Accept completes a line still being typed, or
// moves on; after the last line the bubble folds away backwards, the
// backdrop fades, the portraits leave and finishThing is called once.
//
// Lines are read by index from the record's `dialogue` array; the box writes
// each line's defaults back into it when it shows it. Entries that are not
// line objects (null, or anything else) are passed over; when only such
// entries are left where a line is due, the box closes as after the last
// line.
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Callback.h"

#include <optional>
#include <string>
#include <vector>

class Alphabet;
class DialogueCharacter;

class DialogueBoxVelkin : public PxSpriteGroup {
    PX_CLASS(DialogueBoxVelkin, PxSpriteGroup)
public:
    // `song`: a music key that loops while the box is open.
    explicit DialogueBoxVelkin(const rt::Dynamic& dialogueList = rt::Dynamic(),
                               const std::optional<std::string>& song = std::nullopt);

    static double LEFT_CHAR_X;   // -60
    static double RIGHT_CHAR_X;  // -100
    static double DEFAULT_CHAR_Y; // 60
    static int32_t DEFAULT_TEXT_X; // 90
    static int32_t DEFAULT_TEXT_Y; // 430

    rt::Dynamic dialogueList;
    // Set by the owner: when the box has closed (once), after each line is
    // shown, and when a line's typing is completed by accept.
    rt::Callback<void()> finishThing;
    rt::Callback<void()> nextDialogueThing;
    rt::Callback<void()> skipDialogueThing;

    rt::Ref<PxSprite> bgFade; // null once faded out
    rt::Ref<PxSprite> box;    // null once folded away
    std::string textToType;
    rt::Ref<PxArray<DialogueCharacter>> arrayCharacters;
    int32_t currentText = 0;
    // How far a side portrait waits off its resting place.
    double offsetPos = -600;
    // The bubble forms; the first is the fallback.
    std::vector<std::string> textBoxTypes{"normal", "angry"};
    // Portrait slide speed, pixels a second.
    int32_t scrollSpeed = 4500;
    rt::Ref<Alphabet> daText;
    bool ignoreThisFrame = true;
    int32_t lastCharacter = -1;
    std::string lastBoxType;
    bool dialogueEnded = false;
    // Kept for scripts; the box itself never uses them.
    rt::Ref<Alphabet> dialogue;
    std::string curCharacter;
    bool dialogueStarted = false;

    void spawnCharacters();
    void startNextDialog();
    // Places the bubble's frame for its current form.
    static void updateBoxOffsets(PxSprite* box);
    void update(double elapsed) override;

    // The dialogue record of the file at `path`: read from disk when a file
    // is there, else the asset text. Broken JSON raises (its caller decides);
    // a missing file, or JSON that is not an object, gives an empty dialogue
    // ({"dialogue": []}).
    static rt::Dynamic parseDialogue(const std::string& path);

private:
    // The line objects of the record.
    rt::Array* lines() const;
    // After the last line: the bubble folds away backwards, the text goes,
    // the music fades out.
    void beginClosing();
    void updateOpen(double elapsed);
    void updateClosing(double elapsed);
    // Takes a sprite out of the group for good.
    void drop(PxSprite* sprite);
    bool finished_ = false;
};
