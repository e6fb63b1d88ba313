/*
 * Uses a sprite as a button's label and can turn a text into such a label. createTextLabel draws a
 * temporary PxText, copies its bitmap, destroys the text and gives the copy to the label as a
 * single image frame.
 */
#include "pixie/ui/PxSpriteButton.h"

#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/text/PxText.h"
#include "platform/bitmap/BitmapData.h"

PxSpriteButton::PxSpriteButton(double X, double Y, const rt::Ref<PxSprite>& newLabel, rt::Callback<void()> onClick)
    : PxTypedButton(X, Y, std::move(onClick)) {
    // Turns the base offsets (0,0), (0,0), (0,1) into (-1,4), (-1,4), (-1,5) before set_label
    // positions the label with them.
    for (const PointRef& p : labelOffsets) p->set(p->x() - 1, p->y() + 4);
    set_label(newLabel);
}

PxSpriteButton* PxSpriteButton::createTextLabel(const std::optional<std::string>& text,
                                                const std::optional<std::string>& font, int32_t size, uint32_t color,
                                                const std::optional<std::string>& align) {
    if (!text) return this;
    auto temp = rt::make<PxText>(0, 0, frameWidth, text);
    temp->setFormat(font, size, color, align ? align : std::optional<std::string>("center"));
    applyLabelAlpha(temp.get(), 1);
    temp->drawFrame(true);
    rt::Ref<platform::BitmapData> labelBitmap;
    std::string labelKey;
    if (temp->graphic && temp->graphic->bitmap) {
        // Bitmap and key are copied here because temp is destroyed before they are used.
        labelBitmap = temp->graphic->bitmap->clone();
        labelKey = temp->graphic->key;
    }
    temp->destroy();
    if (!labelBitmap) return this;
    // An existing label sprite is kept and just gets new frames.
    if (!label) set_label(rt::make<PxSprite>());
    rt::Ref<PxGraphic> labelGraphic = PxG::bitmap->add(rt::Dynamic(labelBitmap.get()), false, labelKey);
    label->set_frames(PxImageFrame::fromImage(rt::Dynamic(labelGraphic.get())));
    return this;
}

PX_REGISTER(PxSpriteButton, "pixie.ui.PxSpriteButton") {
    const rt::Dynamic none, zero(0);
    // The four defaults belong to font, size, color and align; they repeat those in the header, so
    // change both together.
    r.method("createTextLabel", &PxSpriteButton::createTextLabel,
             {none, rt::Dynamic(8), rt::Dynamic(0x333333), rt::Dynamic("center")});
    r.constructor<double, double, rt::Ref<PxSprite>, rt::Callback<void()>>({zero, zero, none, none});
}
