#pragma once
// The yes/no question the chart editor asks before throwing work away: a
// grey panel with rounded corners on a slightly larger black one, the
// message centred on it and two buttons under it. Each button runs its
// callback, when there is one, and closes the prompt. With `goAnyway` set
// the question is skipped: `create` runs the OK callback and closes,
// drawing nothing. Only the mouse answers it.
#include "source/MusicBeatSubstate.h"

#include "runtime/Callback.h"

#include <cstdint>
#include <optional>
#include <string>

class PxButton;
class PxSprite;

class Prompt : public MusicBeatSubstate {
    PX_CLASS(Prompt, MusicBeatSubstate)
public:
    // The selection is kept for callers that pass one; nothing reads it (the
    // prompt has no keys). Null labels read "OK" and "CANCEL".
    explicit Prompt(const std::optional<std::string>& promptText = std::nullopt, int32_t defaultSelected = 0,
                    rt::Callback<void()> okCallback = nullptr, rt::Callback<void()> cancelCallback = nullptr,
                    bool acceptOnDefault = false, const std::optional<std::string>& option1 = std::nullopt,
                    const std::optional<std::string>& option2 = std::nullopt);
    ~Prompt() override;

    // --- fields, in the order scripts list them -----------------------------------
    rt::Callback<void()> okc;
    rt::Callback<void()> cancelc;
    std::string theText;
    bool goAnyway = false;
    rt::Ref<PxSprite> panel;
    rt::Ref<PxSprite> panelbg;
    rt::Ref<PxButton> buttonAccept;
    rt::Ref<PxButton> buttonNo;
    int32_t cornerSize = 10;

    void create() override;
    // A width x height graphic of the colour, its four corners rounded.
    void makeSelectorGraphic(PxSprite* sprite, int32_t width, int32_t height, uint32_t color);
    // One rounded corner in the colour: top-left unless flipped (flipX the
    // right side, flipY the bottom).
    void drawCircleCornerOnSelector(PxSprite* sprite, bool flipX, bool flipY, uint32_t color);
};
