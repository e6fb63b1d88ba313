/*
 * Builds a two-button question and the rounded panels behind it. The constructor only stores the
 * answers and makes the buttons; create then either answers at once or adds the panels, buttons
 * and text and lays them out. makeSelectorGraphic clears the four corner squares of a panel and
 * has drawCircleCornerOnSelector fill each one back in as a curve.
 */
#include "source/Prompt.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/util/PxAxes.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/Rectangle.h"

#include <cmath>
#include <cstdlib>

Prompt::Prompt(const std::optional<std::string>& promptText, int32_t, rt::Callback<void()> okCallback,
               rt::Callback<void()> cancelCallback, bool acceptOnDefault, const std::optional<std::string>& option1,
               const std::optional<std::string>& option2)
    : okc(std::move(okCallback)), cancelc(std::move(cancelCallback)), theText(promptText.value_or("")),
      goAnyway(acceptOnDefault) {
    // The callbacks are read when clicked, so a caller may still change
    // okc or cancelc after construction.
    buttonAccept = rt::make<PxButton>(473.3, 450, option1 ? option1 : std::optional<std::string>("OK"), [this] {
        if (okc) okc();
        close();
    });
    buttonNo = rt::make<PxButton>(633.3, 450, option2 ? option2 : std::optional<std::string>("CANCEL"), [this] {
        if (cancelc) cancelc();
        close();
    });
}

Prompt::~Prompt() = default;

void Prompt::create() {
    MusicBeatSubstate::create();
    // On this path panel and panelbg stay null and the buttons, though made, are not added.
    if (goAnyway) {
        if (okc) okc();
        close();
        return;
    }
    panel = rt::make<PxSprite>(0, 0);
    panelbg = rt::make<PxSprite>(0, 0);
    makeSelectorGraphic(panel.get(), 300, 150, 0xFF999999);
    // Both panels are centred, so the black one shows 1 pixel at each side, (302 - 300) / 2, and
    // 7.5 above and below, (165 - 150) / 2.
    makeSelectorGraphic(panelbg.get(), 302, 165, 0xFF000000);
    for (PxSprite* p : {panel.get(), panelbg.get()}) {
        p->scrollFactor->set(0, 0);
        p->screenCenter();
    }
    // Members draw in the order they are added: black, grey, then the buttons and the text.
    add(panelbg.get());
    add(panel.get());
    add(buttonAccept.get());
    add(buttonNo.get());

    auto textshit = rt::make<PxText>(0, 0, 300, theText, 16);
    textshit->set_alignment("center");
    add(textshit.get());
    textshit->screenCenter();
    textshit->scrollFactor->set(0, 0);

    // Centring replaces the constructor's positions, then the buttons move apart by two thirds of
    // buttonNo's width. With both 80 wide each moves 53.3, which leaves a gap of about 26.7
    // between them.
    buttonAccept->screenCenter();
    buttonNo->screenCenter();
    buttonAccept->set_x(buttonAccept->x - buttonNo->width / 1.5);
    buttonNo->set_x(buttonNo->x + buttonNo->width / 1.5);
    buttonAccept->set_y(panel->y + panel->height - 30);
    buttonNo->set_y(panel->y + panel->height - 30);
}

void Prompt::makeSelectorGraphic(PxSprite* sprite, int32_t width, int32_t height, uint32_t color) {
    if (!sprite) return;
    // A graphic of its own: the corners are cut into its pixels, which a
    // cached graphic of the same size and colour would share.
    sprite->makeGraphic(width, height, color, true);
    PxSprite::BitmapRef pixels = sprite->get_pixels();
    if (!pixels) return;
    const double c = cornerSize;
    // Colour 0 clears the square to transparent. On a 300 x 150 panel with a corner of 10 the
    // squares start at (0, 0), (290, 0), (0, 140) and (290, 140).
    pixels->fillRect(platform::Rectangle(0, 0, c, c), 0);
    drawCircleCornerOnSelector(sprite, false, false, color);
    pixels->fillRect(platform::Rectangle(width - c, 0, c, c), 0);
    drawCircleCornerOnSelector(sprite, true, false, color);
    pixels->fillRect(platform::Rectangle(0, height - c, c, c), 0);
    drawCircleCornerOnSelector(sprite, false, true, color);
    pixels->fillRect(platform::Rectangle(width - c, height - c, c, c), 0);
    drawCircleCornerOnSelector(sprite, true, true, color);
    sprite->dirty = true;
}

// The runs are fixed numbers fitted to a corner of 10; cornerSize itself only moves the right-hand
// anchor here.
void Prompt::drawCircleCornerOnSelector(PxSprite* sprite, bool flipX, bool flipY, uint32_t color) {
    if (!sprite) return;
    PxSprite::BitmapRef pixels = sprite->get_pixels();
    if (!pixels) return;
    const double anchorX = sprite->width - cornerSize;
    double anchorY = flipY ? sprite->height - 3 : 0;
    // On the right each run starts at anchorX and only its width shapes the curve. At the top
    // anchorY is 0, so the absolute value turns -8 into row 8, and the runs climb to row 1.
    auto run = [&](double x, double yFrom, double w, double h) {
        pixels->fillRect(platform::Rectangle(flipX ? anchorX : x, std::trunc(std::fabs(yFrom)), w, h), color);
    };
    run(1, anchorY - 8, 10, 3);
    // At the bottom the two steps of 1 keep the taller runs from overlapping the next. For a
    // height of 150 anchorY goes 147, 148, 149, giving rows 139 to 141, 142 to 143, then 144 to
    // 148.
    if (flipY) anchorY += 1;
    run(2, anchorY - 6, 9, 2);
    if (flipY) anchorY += 1;
    run(3, anchorY - 5, 8, 1);
    run(4, anchorY - 4, 7, 1);
    run(5, anchorY - 3, 6, 1);
    run(6, anchorY - 2, 5, 1);
    run(8, anchorY - 1, 3, 1);
}

PX_REGISTER(Prompt, "Prompt") {
    using P = Prompt;
    r.field("okc", &P::okc);
    r.field("cancelc", &P::cancelc);
    r.field("theText", &P::theText);
    r.field("goAnyway", &P::goAnyway);
    r.field("panel", &P::panel);
    r.field("panelbg", &P::panelbg);
    r.field("buttonAccept", &P::buttonAccept);
    r.field("buttonNo", &P::buttonNo);
    r.field("cornerSize", &P::cornerSize);
    r.method("makeSelectorGraphic", &P::makeSelectorGraphic);
    r.method("drawCircleCornerOnSelector", &P::drawCircleCornerOnSelector);
}
