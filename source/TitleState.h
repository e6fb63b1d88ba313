#pragma once
// The first screen, and the one the main menu goes back to. Its create does
// the game's start-up work (caches, first mod, main save, settings, key
// bindings, scores), then on the very first run hands over to the
// flashing-lights warning; otherwise, a second later, it starts the intro:
// the menu music, credit lines on the music's beats over a black layer, and
// on the sixteenth beat (or ENTER) the title itself: background, bumping
// logo, dancing girl and the press-enter prompt. ENTER there leads on.
//
// Later visits rebuild the screen and reveal the title at once; the music
// keeps playing and the intro lines never come back (closedState).
#include "pixie/PxSprite.h"
#include "pixie/group/PxGroup.h"
#include "source/ColorSwap.h"
#include "source/MusicBeatState.h"

#include <cstdint>
#include <optional>
#include <string>

class Alphabet;

class TitleState : public MusicBeatState {
    PX_CLASS(TitleState, MusicBeatState)
public:
    TitleState() = default;

    // --- statics, kept across visits -----------------------------------------
    // The volume keys handed to the sound front end; the key bindings
    // replace them whenever they are applied.
    static rt::Ref<rt::Array> muteKeys;
    static rt::Ref<rt::Array> volumeDownKeys;
    static rt::Ref<rt::Array> volumeUpKeys;
    // Set by the first startIntro: later visits skip the intro.
    static bool initialized;
    // Set once the title hands over to the main menu: beats stop advancing
    // the intro from then on.
    static bool closedState;
    // Selects the jingle reveal; nothing in the game sets it.
    static bool playJingle;
    // The newest version text for the outdated screen; nothing assigns it.
    static std::string updateVersion;

    // The statics' start values (the key lists), from the start-up list.
    static void staticInit();

    // --- fields, in the order scripts list them --------------------------------
    rt::Ref<PxSprite> blackScreen;
    rt::Ref<PxGroup> credGroup;
    // The intro lines shown now; never added to the screen.
    rt::Ref<PxGroup> textGroup;
    rt::Ref<PxSprite> ngSpr;
    // The intro pair of this visit: one or two texts.
    rt::Ref<rt::Array> curWacky;
    rt::Dynamic titleJSON;
    rt::Ref<PxSprite> logoBl;
    rt::Ref<PxSprite> gfDance;
    bool danceLeft = false;
    rt::Ref<PxSprite> titleText;
    rt::Ref<ColorSwap> swagShader;
    bool mustUpdate = false;
    bool transitioning = false;
    int32_t sickBeats = 0;
    bool skippedIntro = false;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;

    void startIntro();
    void skipIntro();
    // The intro text file's lines, each split at "--" into its halves.
    rt::Ref<rt::Array> getIntroTextShit();
    void createCoolText(const rt::Ref<rt::Array>& textArray, double offset = 0);
    void addMoreText(const std::string& text, double offset = 0);
    void deleteCoolText();

    // The layout file's text as an object: a missing text, text that is not
    // JSON or JSON that is not an object is traced and read as empty.
    static rt::Dynamic parseTitleJSON(const std::optional<std::string>& text);
    // A number of the layout; anything else (missing, text, null) is 0.
    static double layoutNumber(const rt::Dynamic& layout, const char* key);
    // The background image key, or "" for the black background: missing,
    // empty, "none", not a text, or a key leaving the game folders.
    static std::string backgroundKey(const rt::Dynamic& layout);

private:
    // A bold intro line centred across the screen, `y` down.
    rt::Ref<Alphabet> introLine(const std::string& text, double y);
    // Removes the intro layers, revealing the title, with a white flash.
    void revealTitle(double flashSeconds);
    // The menu music from silence, rising over four seconds.
    static void startMenuMusic();
    void leaveTitle();
};
