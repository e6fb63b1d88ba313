#pragma once
// STAND-IN for the JSON dialogue box, which is not built yet: its file
// reader, the callbacks gameplay hands it, and a box that shows nothing and
// closes on its first update (so a song that opens one still goes on). The
// real class replaces this one in place (same path, same registered name
// "DialogueBoxVelkin").
#include "pixie/group/PxSpriteGroup.h"
#include "runtime/Callback.h"

#include <optional>
#include <string>

class DialogueBoxVelkin : public PxSpriteGroup {
    PX_CLASS(DialogueBoxVelkin, PxSpriteGroup)
public:
    explicit DialogueBoxVelkin(const rt::Dynamic& dialogueList = rt::Dynamic(),
                               const std::optional<std::string>& song = std::nullopt);

    rt::Dynamic dialogueList;
    rt::Callback<void()> finishThing;
    rt::Callback<void()> nextDialogueThing;
    rt::Callback<void()> skipDialogueThing;

    // The first update kills the box and calls finishThing, once.
    void update(double elapsed) override;

    // The dialogue record of the file at `path` (from disk when it exists,
    // else the asset text). A missing file, or one that is not a JSON object,
    // gives an empty dialogue ({"dialogue": []}); a broken one is traced.
    static rt::Dynamic parseDialogue(const std::string& path);

private:
    bool finished_ = false;
};
