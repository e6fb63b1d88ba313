#pragma once
// The credits: rows gathered from the mods' "data/credits.txt" files (the
// mods list's enabled mods first, in its order, then the other mod folders,
// then "mods/" itself), followed by the game's own table. Section titles
// show in bold glyph text; people have an icon, a description at the
// bottom, a link ACCEPT opens in the browser and a colour the background
// turns to while they are selected.
//
// A row is a list of texts: name, icon key, description, link, colour
// (RRGGBB, or a full "0xAARRGGBB"), and, for rows from a mod folder, that
// folder. A row of at most one field is a title (or, empty, a spacer) and
// cannot be selected.
//
// Mod text decides which folders are read: a mods-list name or folder that
// is not one folder name directly under "mods/" is traced and passed over,
// and an icon key that would lead out of the game folders finds nothing.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <string>
#include <vector>

class Alphabet;
class AttachedSprite;
class PxSprite;
class PxText;
class PxTween;
template <class T>
class PxTypedGroup;

class CreditsState : public MusicBeatState {
    PX_CLASS(CreditsState, MusicBeatState)
public:
    using Row = std::vector<std::string>;

    CreditsState();
    ~CreditsState() override;

    int32_t curSelected = -1;
    rt::Ref<PxTypedGroup<Alphabet>> grpOptions;
    std::vector<rt::Ref<AttachedSprite>> iconArray;
    std::vector<Row> creditsStuff;
    rt::Ref<PxSprite> bg;
    rt::Ref<PxText> descText;
    rt::Ref<AttachedSprite> descBox;
    int32_t intendedColor = 0;
    rt::Ref<PxTween> colorTween;
    rt::Ref<PxTween> moveTween;
    double offsetThing = -75;
    bool quitting = false;
    double holdTime = 0;
    std::vector<std::string> modsAdded;

    void create() override;
    void update(double elapsed) override;

    // Appends the credit rows of one mod folder ("" or blank: "mods/"
    // itself), once per folder.
    void pushModCreditsToList(const std::string& folder);
    bool unselectableCheck(int32_t num) const;
    // The selected row's tint; white when the row has no colour or its
    // colour reads as no number.
    uint32_t getCurrentBGColor() const;
    void changeSelection(int32_t change = 0);

    // The rows of a credits file's text, one a line.
    static std::vector<Row> parseCredits(const std::string& text);
    // Every row the screen lists, in order: the mods' rows by the mods list
    // and the mod folders, then the game's own table. Part of create.
    void collectRows();
};
