// The chart editor's own pictures: the event marker (a tag with a flag on
// it, shown in the event column and over it) and the vortex snap
// indicator, one frame per snap size from a beat down to half a step; and
// its sounds: the companion's hitsounds and the metronome tick.
#include "Families.h"

#include "Canvas.h"
#include "Sound.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace content {

namespace {

Canvas eventMarker() {
    Canvas c(40, 40);
    c.fill(0xFF2B2540, [](double x, double y) { return roundedBoxDistance(x, y, 2, 2, 36, 36, 7); });
    c.fill(0xFFF2C14E, [](double x, double y) { return roundedBoxDistance(x, y, 5, 5, 30, 30, 5); });
    // The flag: a pole and a pennant.
    c.fill(0xFF2B2540, [](double x, double y) { return segmentDistance(x, y, 13, 10, 13, 31) - 2; });
    c.fill(0xFFD2463C, [](double x, double y) {
        // A triangle from the pole's top, pointing right.
        const double d1 = segmentDistance(x, y, 15, 10, 29, 15.5), d2 = segmentDistance(x, y, 29, 15.5, 15, 21);
        const bool inside = x >= 15 && std::abs(y - 15.5) <= (29 - x) * 5.5 / 14;
        return inside ? -std::min(d1, d2) : std::min(d1, d2);
    });
    return c;
}

// One snap size: a wedge pointing at the play line, coloured by the size,
// with as many notches as the snap's fraction of a beat has steps in it.
Canvas snapFrame(uint32_t colour, int notches) {
    Canvas c(28, 18);
    c.fill(0xFF1E1E1E, [](double x, double y) {
        const double d = segmentDistance(x, y, 3, 9, 24, 9);
        return d - 7;
    });
    c.fill(colour, [](double x, double y) { return segmentDistance(x, y, 4, 9, 23, 9) - 5; });
    for (int k = 0; k < notches; ++k) {
        const double nx = 8 + k * 4;
        c.fill(0xFF1E1E1E, [nx](double x, double y) { return segmentDistance(x, y, nx, 6, nx, 12) - 0.8; });
    }
    return c;
}

} // namespace

void chartEditorImages(Output& out) {
    out.write("images/eventArrow.png", eventMarker().png());

    SparrowAtlas quants;
    // A beat, half a beat, a third of a beat, a step, half a step.
    const uint32_t colours[] = {0xFFE0483E, 0xFF3E7BE0, 0xFF9B4FD1, 0xFFE8C43A, 0xFF4FC98A};
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) frames.push_back(quants.addRegion(snapFrame(colours[i], i)));
    quants.addSequence("chart_quant", frames);
    quants.write(out, "chart_quant");

    // Hitsounds for a chart whose player is the companion: "GF_1" to "GF_4",
    // one soft chime per lane colour, rising with the lane.
    const double chimes[4] = {659.3, 784.0, 880.0, 1046.5};
    for (int i = 0; i < 4; ++i) {
        sound::Pcm chime;
        sound::addNote(chime, 0, chimes[i], 0.09, 0.45);
        sound::addNote(chime, 0, chimes[i] * 2, 0.05, 0.15);
        out.write("sounds/GF_" + std::to_string(i + 1) + ".ogg", sound::encodeMono(chime));
    }
    // "Metronome_Tick": a dry click, short enough for any tempo.
    sound::Pcm tick;
    sound::addNote(tick, 0, 3136, 0.02, 0.5);
    sound::addNote(tick, 0, 1568, 0.03, 0.3);
    out.write("sounds/Metronome_Tick.ogg", sound::encodeMono(tick));
}

} // namespace content
