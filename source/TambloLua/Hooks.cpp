/*
 * Describes the script hooks as plain text rows, built once and shared by every caller. Nothing
 * here calls a script: editing a row changes what is said about a hook, not when the game calls
 * it, what it passes or how it reads the answer. A change to a hook in the game therefore needs
 * the matching change here.
 */
#include "source/TambloLua/Hooks.h"

namespace tamblolua {

// The list is made on the first call and lives until the program ends, so callers may keep the
// reference. It is const, so no caller can alter what another one reads.
const std::vector<Hook>& hooks() {
    // One text for the three note hooks, so that their argument lists cannot drift apart. It
    // points to a string literal, which outlives this function, so the static rows may hold on to
    // it.
    constexpr const char* kNoteArgs = "index: integer, lane: integer, noteType: text, isSustainNote: boolean";
    // Each row follows the field order of Hook: name, arguments, when, result. All four are text,
    // so two swapped ones would still compile. Unused fields are "" and never null, so a reader
    // needs no null test. Most answers that count are Function_Stop; eventEarlyTrigger is the
    // exception, as its answer is a number of milliseconds.
    static const std::vector<Hook> rows = {
        {"onCreate", "", "once the script's file has run and its globals and callbacks are in place", ""},
        {"onCreatePost", "", "once the play screen is set up, before the count-in", ""},
        {"onDestroy", "", "when the play screen closes", ""},
        {"onUpdate", "elapsed: number", "every frame before the play screen (or the game-over screen) updates", ""},
        {"onUpdatePost", "elapsed: number", "every frame after the play screen (or the game-over screen) updated", ""},
        {"onStartCountdown", "", "when the count-in is about to start (again once it runs, answer unread)",
         "Function_Stop keeps the count-in from starting"},
        {"onCountdownStarted", "", "when the count-in has started", ""},
        {"onCountdownTick", "counter: integer", "on each beat of the count-in (0 to 4)", ""},
        {"onSongStart", "", "when the music starts", ""},
        {"onEndSong", "", "when the song is about to end", "Function_Stop keeps the song from ending"},
        {"onStepHit", "", "on every step of the song (curStep is set)", ""},
        {"onBeatHit", "", "on every beat of the song (curBeat is set)", ""},
        {"onPause", "", "when the player asks to pause", "Function_Stop keeps the game running"},
        {"onResume", "", "when the game resumes after a pause", ""},
        {"onGameOver", "", "when health runs out (or a miss kills under instakill)",
         "Function_Stop keeps the player alive"},
        {"onGameOverStart", "", "when the game-over screen opens", ""},
        {"onGameOverConfirm", "retry: boolean", "when the player retries (true) or leaves (false) on game over", ""},
        {"onMoveCamera", "focus: text", "when the camera turns to \"boyfriend\", \"dad\" or \"gf\"", ""},
        {"onKeyPress", "key: integer", "when the player presses a lane's key (key: the lane, 0 to 3)", ""},
        {"onKeyRelease", "key: integer", "when the player releases a lane's key", ""},
        {"noteMissPress", "key: integer", "when a press hits no note (ghost tapping off)", ""},
        {"goodNoteHit", kNoteArgs, "when the player hits a note (index into notes)", ""},
        {"opponentNoteHit", kNoteArgs, "when the opponent's note is played", ""},
        {"noteMiss", kNoteArgs, "when the player misses a note", ""},
        {"onRecalculateRating", "", "when score, misses or hits change",
         "Function_Stop keeps the rating's name, percent and FC as scripts set them"},
        {"eventEarlyTrigger", "name: text", "when a chart event is loaded",
         "a number (or numeric text) of milliseconds: the event fires that much early"},
        {"onEvent", "name: text, value1: text, value2: text", "when a chart event fires", ""},
        {"onNextDialogue", "count: integer", "when the dialogue box shows its next line", ""},
        {"onSkipDialogue", "count: integer", "when the player skips the dialogue", ""},
        {"onTweenCompleted", "tag: text", "when a tween started by tag completes", ""},
        {"onTimerCompleted", "tag: text, loops: integer, loopsLeft: integer", "when a timer started by tag fires", ""},
        {"onSoundFinished", "tag: text", "when a sound played by tag finishes", ""},
    };
    return rows;
}

} // namespace tamblolua
