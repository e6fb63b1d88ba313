/*
 * Gives a button a text caption as its label. The constructor shifts the label offsets and then
 * builds the caption through initLabel, set_text edits that caption or builds one when there is
 * none, and resetHelpers refits it to the button's width.
 */
#include "pixie/ui/PxButton.h"

#include "pixie/text/PxText.h"

PxButton::PxButton(double X, double Y, const std::optional<std::string>& text, rt::Callback<void()> onClick)
    : PxTypedButton(X, Y, std::move(onClick)) {
    // Must run before initLabel, which places the caption by the NORMAL offset. The base offsets
    // (0,0), (0,0), (0,1) become (0,3), (0,3), (0,4).
    for (const PointRef& p : labelOffsets) p->set(p->x(), p->y() + 3);
    initLabel(text);
}

PxText* PxButton::textLabel() const { return dynamic_cast<PxText*>(label.get()); }

void PxButton::initLabel(const std::optional<std::string>& text) {
    if (!text) return;
    const PxPoint& normal = *labelOffsets[NORMAL];
    auto caption = rt::make<PxText>(x + normal.x(), y + normal.y(), 80, text);
    set_label(caption);
    caption->setFormat(std::nullopt, 8, 0x333333, "center");
    applyLabelAlpha(caption.get(), 1);
    caption->drawFrame(true);
}

std::optional<std::string> PxButton::get_text() const {
    if (PxText* t = textLabel()) return t->text;
    return std::nullopt;
}

std::optional<std::string> PxButton::set_text(const std::optional<std::string>& text) {
    if (PxText* t = textLabel()) {
        // A missing text empties the caption but keeps the label object.
        t->set_text(text.value_or(""));
    } else {
        // Also reached when the label is some other kind of sprite, which initLabel then replaces
        // unless text is missing.
        initLabel(text);
    }
    return text;
}

void PxButton::resetHelpers() {
    PxSprite::resetHelpers();
    if (PxText* t = textLabel()) {
        const auto w = static_cast<int32_t>(get_width());
        t->frameWidth = w;
        t->set_fieldWidth(w);
        t->set_size(t->get_size());
    }
}

PX_REGISTER(PxButton, "pixie.ui.PxButton") {
    const rt::Dynamic none, zero(0);
    r.staticField("NORMAL", &PxButton::NORMAL);
    r.staticField("HIGHLIGHT", &PxButton::HIGHLIGHT);
    r.staticField("PRESSED", &PxButton::PRESSED);
    r.property("text", &PxButton::get_text, &PxButton::set_text);
    r.method("initLabel", &PxButton::initLabel);
    r.constructor<double, double, std::optional<std::string>, rt::Callback<void()>>({zero, zero, none, none});
}
