#include "pixie/ui/PxUIText.h"

PxUIText::PxUIText(double X, double Y, double fieldWidth, const std::optional<std::string>& text, int32_t size,
                   bool embeddedFont)
    : PxText(X, Y, fieldWidth, text, size, embeddedFont) {}

PX_REGISTER(PxUIText, "pixie.ui.PxUIText") {
    const rt::Dynamic none, zero(0);
    r.field("name", &PxUIText::name);
    r.field("broadcastToPxUI", &PxUIText::broadcastToPxUI);
    r.constructor<double, double, double, std::optional<std::string>, int32_t, bool>(
        {zero, zero, zero, none, rt::Dynamic(8), rt::Dynamic(true)});
}
