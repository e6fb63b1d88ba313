#pragma once
// The text a gameplay script makes by tag: one house style (the game's
// monospaced font, white on a black outline, centred), drawn on the play
// screen's HUD camera and fixed on screen. `wasAdded` tells the text
// callbacks whether it already sits in a screen's member list.
#include "pixie/text/PxText.h"

#include <string>

class ModchartText : public PxText {
    PX_CLASS(ModchartText, PxText)
public:
    // A width of 0 lets the text size itself; a positive width wraps the
    // lines inside it, each centred.
    explicit ModchartText(double x = 0, double y = 0, const std::string& text = "", double width = 0);

    bool wasAdded = false;
};
