/*
 * Puts together the box, text and arrow button of a drop-down header, making whichever of them the
 * caller did not give. The background comes first because the button's size and place and a
 * default text's width are taken from it. The button is then widened to the whole header, with its
 * offsets changed so that the arrow still draws at the right end.
 */
#include "source/PxUIDropDownHeader.h"

#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "pixie/ui/PxUI9SliceSprite.h"
#include "pixie/ui/PxUISpriteButton.h"
#include "pixie/ui/PxUIText.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/assets/EngineImages.h"

namespace images = platform::engine_images;

PxUIDropDownHeader::PxUIDropDownHeader(int32_t width, rt::Ref<PxSprite> back, rt::Ref<PxUIText> shown,
                                       rt::Ref<PxUISpriteButton> arrow)
    : PxUIGroup(0, 0), background(std::move(back)), text(std::move(shown)), button(std::move(arrow)) {
    if (!background)
        background = rt::make<PxUI9SliceSprite>(0, 0, rt::Dynamic(images::kUiBoxPath), PxRect::weak(0, 0, width, HEIGHT),
                                                std::vector<int32_t>{1, 1, 14, 14});
    if (!button) {
        auto mark = rt::make<PxSprite>(0, 0, rt::Dynamic(images::kUiDropdownMarkPath));
        button = rt::make<PxUISpriteButton>(0, 0, mark);
        button->loadGraphicSlice9({images::kUiButtonThinPath}, 80, 20, {{6, 6, 11, 11}}, false, 18, 18);
        button->set_label(mark);
        // Opening the list is no choice: the drop-down reports its own.
        button->broadcastToPxUI = false;
    }
    // A square of the box's height at its right end...
    const double side = background->get_height();
    button->resize(side, side);
    button->set_x(background->x + background->get_width() - button->get_width());
    if (PxSprite* mark = button->label.get()) {
        for (const auto& o : button->labelOffsets)
            if (o) o->set((side - mark->get_width()) / 2, (side - mark->get_height()) / 2);
    }
    // ...whose hit box is the whole header: the picture and the arrow are
    // pushed right by what the box grew.
    const double grown = width - button->frameWidth;
    button->set_width(width);
    button->offset->set_x(button->offset->x() - grown);
    // The hit box now starts at the header's left edge instead of at the arrow.
    button->set_x(x);
    for (const auto& o : button->labelOffsets)
        if (o) o->set_x(o->x() - button->offset->x());
    // Has to follow the offset changes, since the label is placed from them.
    button->updateLabelPosition();
    if (!text) text = rt::make<PxUIText>(0, 0, static_cast<int32_t>(background->get_width()));
    text->set_x(2);
    text->set_y(4);
    text->set_color(0xFF000000);
    // The box goes in first, so the arrow and the text draw over it.
    add(background.get());
    add(button.get());
    add(text.get());
}

void PxUIDropDownHeader::destroy() {
    PxUIGroup::destroy();
    background = PxDestroyUtil::destroy(background);
    text = PxDestroyUtil::destroy(text);
    button = PxDestroyUtil::destroy(button);
}

PX_REGISTER(PxUIDropDownHeader, "PxUIDropDownHeader") {
    using H = PxUIDropDownHeader;
    const rt::Dynamic none;
    r.field("background", &H::background);
    r.field("text", &H::text);
    r.field("button", &H::button);
    r.constructor<int32_t, rt::Ref<PxSprite>, rt::Ref<PxUIText>, rt::Ref<PxUISpriteButton>>(
        {rt::Dynamic(120), none, none, none});
}
