#pragma once
// The widget kit's text: an engine text with the kit's widget name and
// broadcast flag. White, size 8, in the default font unless set.
#include "pixie/text/PxText.h"

#include <optional>
#include <string>

class PxUIText : public PxText {
    PX_CLASS(PxUIText, PxText)
public:
    explicit PxUIText(double x = 0, double y = 0, double fieldWidth = 0,
                      const std::optional<std::string>& text = std::nullopt, int32_t size = 8, bool embeddedFont = true);

    std::string name;
    bool broadcastToPxUI = true;
};
