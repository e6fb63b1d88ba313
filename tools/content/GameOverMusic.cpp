// The game-over screen's sounds and the pause menu's music, synthesized
// from bell notes like the other menu sounds.
#include "Families.h"

#include "Sound.h"

namespace content {

void gameOverAndPause(Output& out) {
    // "qxt_loss_sfx": a fall of four notes and a low thud, the moment of
    // death.
    sound::Pcm loss;
    const double fall[4] = {659.25, 523.25, 415.30, 329.63};
    for (int i = 0; i < 4; ++i) sound::addNote(loss, 0.12 * i, fall[i], 0.35, 0.4);
    sound::addNote(loss, 0.5, 82.41, 0.9, 0.7);
    out.write("sounds/qxt_loss_sfx.ogg", sound::encodeMono(loss));

    // "gameOver": the loop while the player lies there, 100 beats a minute
    // (the screen's clock), 16 beats: a slow minor bass and a quiet bell.
    constexpr double kBeat = 0.6;
    constexpr int kBeats = 16;
    sound::Pcm loop(size_t(kBeats * kBeat * sound::kRate), 0.0);
    const double bass[4] = {110.0, 87.31, 98.0, 82.41}; // A, F, G, E
    const double bell[4] = {440.0, 523.25, 493.88, 415.30};
    for (int b = 0; b < kBeats; ++b) {
        const double t = b * kBeat;
        if (b % 4 == 0) sound::addNote(loop, t, bass[(b / 4) % 4], 2.2, 0.4);
        if (b % 2 == 1) sound::addNote(loop, t, bell[(b / 4) % 4], 0.5, 0.15);
    }
    loop.resize(size_t(kBeats * kBeat * sound::kRate));
    out.write("music/gameOver.ogg", sound::encodeMono(loop));

    // "gameOverEnd": a rising major arpeggio ringing out over the fade.
    sound::Pcm end;
    const double rise[5] = {220.0, 277.18, 329.63, 440.0, 554.37};
    for (int i = 0; i < 5; ++i) sound::addNote(end, 0.09 * i, rise[i], 2.4 - 0.09 * i, 0.3);
    out.write("music/gameOverEnd.ogg", sound::encodeMono(end));

    // "tea-time": the pause music, a calm waltz of 24 beats at 90 beats a
    // minute, looping.
    constexpr double kWaltzBeat = 60.0 / 90;
    constexpr int kWaltzBeats = 24;
    sound::Pcm tea(size_t(kWaltzBeats * kWaltzBeat * sound::kRate), 0.0);
    const double roots[4] = {130.81, 174.61, 196.0, 130.81}; // C, F, G, C
    const double tune[12] = {523.25, 587.33, 659.25, 698.46, 659.25, 587.33,
                             587.33, 523.25, 493.88, 523.25, 0, 0};
    for (int b = 0; b < kWaltzBeats; ++b) {
        const double t = b * kWaltzBeat;
        const double root = roots[(b / 6) % 4];
        if (b % 3 == 0) sound::addNote(tea, t, root, 1.6, 0.3);
        else sound::addNote(tea, t, root * 2, 0.4, 0.12);
        if (const double hz = tune[b % 12]; hz > 0) sound::addNote(tea, t, hz, 0.6, 0.18);
    }
    tea.resize(size_t(kWaltzBeats * kWaltzBeat * sound::kRate));
    out.write("music/tea-time.ogg", sound::encodeMono(tea));
}

} // namespace content
