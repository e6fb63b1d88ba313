#pragma once
// The chart editor's test play: the chart in PlayState::SONG played from a
// start time (the section the editor showed) with its two tracks, the
// opponent's notes hit by themselves and the player's by the lane keys.
// Only hits, misses and the combo are counted: no characters, stage,
// health, score, events or pause. ESC, or the end of the instrumental,
// goes back to a new chart editor.
//
// Presses are judged in the stage's key listeners as they arrive, against
// the music's position at the key event's stamp (PlayState::songPositionAt;
// the song clock while the music has not started), so the frame rate cannot
// change a hit or its rating. Held sustain pieces are taken once a frame by
// keyShit.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <string>

class Note;
class NoteSplash;
class PxSound;
class PxSprite;
class PxText;
class StrumNote;
template <class T>
class PxTypedGroup;
namespace platform {
class KeyboardEvent;
class Stage;
} // namespace platform

class EditorPlayState : public MusicBeatState {
    PX_CLASS(EditorPlayState, MusicBeatState)
public:
    // The running test play, or null; weak, so a state that is gone reads null.
    static rt::Weak<EditorPlayState> instance;

    rt::Ref<PxSprite> strumLine;
    rt::Ref<PxTypedGroup<PxSprite>> comboGroup;
    rt::Ref<PxTypedGroup<StrumNote>> strumLineNotes;
    rt::Ref<PxTypedGroup<StrumNote>> opponentStrums;
    rt::Ref<PxTypedGroup<StrumNote>> playerStrums;
    rt::Ref<PxTypedGroup<NoteSplash>> grpNoteSplashes;
    rt::Ref<PxTypedGroup<Note>> notes;
    rt::Ref<rt::Array> unspawnNotes;
    bool generatedMusic = false;
    rt::Ref<PxSound> vocals;
    double startOffset = 0;
    double startPos = 0;
    rt::Ref<PxText> scoreTxt;
    rt::Ref<PxText> stepTxt;
    rt::Ref<PxText> beatTxt;
    double timerToStart = 0;
    rt::Ref<rt::Map> noteTypeMap;
    rt::Ref<rt::Array> keysArray;
    int32_t songHits = 0;
    int32_t songMisses = 0;
    bool startingSong = true;
    int32_t combo = 0;
    double COMBO_X = 400;
    double COMBO_Y = 340;

    // The chart time in ms at which the music starts; the song clock starts
    // one beat before it.
    explicit EditorPlayState(double startPos = 0);

    void destroy() override;
    void update(double elapsed) override;
    void create() override;
    void onFocusLost() override;
    void onFocus() override;
    void stepHit() override;
    void beatHit() override;

    // For every note type in noteTypeMap whose "custom_notetypes/<type>.lua"
    // exists in the mods, one editor script host, stopped and dropped 0.1 s
    // later; then noteTypeMap is emptied. The number of hosts started.
    int32_t startNoteTypeScripts();

    // The four receptors of one side (0 the opponent, 1 the player).
    void generateStaticArrows(int32_t player);
    // The note queue from PlayState::SONG, from startPos on; the
    // instrumental becomes the music, paused. The argument is not used.
    void generateSong(const std::string& dataPath);
    void startSong();
    void resyncVocals();
    void endSong();
    void StrumPlayAnim(bool isDad, int32_t id, double time);
    // The "go" picture and sound of a count-in; the test play never calls it.
    void sayGo();

    // --- the player's side ------------------------------------------------------
    // Once a frame: held sustain pieces, and the logical controls' presses
    // and releases with controllerMode.
    void keyShit();
    // The stage's "keyDown" and "keyUp" listeners.
    void onKeyPress(platform::KeyboardEvent& event);
    void onKeyRelease(platform::KeyboardEvent& event);
    // The first lane whose keys hold the code; -1 for none and for -1.
    int32_t getKeyFromEvent(int32_t key) const;
    void goodNoteHit(Note* note);
    void noteMiss(int32_t direction = 1);
    // The rating of a hit head (against the song clock), its picture and
    // the combo's digits.
    void popUpScore(Note* note);
    void spawnNoteSplashOnNote(Note* note);
    void spawnNoteSplash(double x, double y, int32_t data, Note* note = nullptr);

    // Whether this screen's stage key listeners are on.
    bool listensToKeys() const noexcept { return keyDownListener_ != 0; }

private:
    void updateNote(Note* note, double beatLength, double speed);
    // Kills a note, splices it out of `notes` and destroys it.
    void removeNote(Note* note);
    void backToEditor();
    void listenToKeys();
    void stopListeningToKeys();

    // The music is this chart's instrumental (false when it has none: the
    // music left over from before is then neither played nor judged by).
    bool ownsMusic_ = false;
    PxSound* ownMusic() const;

    uint64_t keyDownListener_ = 0;
    uint64_t keyUpListener_ = 0;
    rt::Weak<platform::Stage> listenStage_;
};
