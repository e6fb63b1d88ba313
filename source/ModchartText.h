#pragma once
// STAND-IN for the text scripts make by tag, which is not built yet: a
// plain text that remembers whether it is already on the screen. The real
// class replaces this one in place (same path, same registered name
// "ModchartText").
#include "pixie/text/PxText.h"

#include <string>

class ModchartText : public PxText {
    PX_CLASS(ModchartText, PxText)
public:
    explicit ModchartText(double x = 0, double y = 0, const std::string& text = "", double width = 0);

    bool wasAdded = false;
};
