// The head-up display: the strum line, the time text and bar at the top,
// the health bar with its icons and the score line at the bottom, the
// "BOTPLAY" caption, and the song credits card the countdown slides across.
// Everything is drawn by camHUD except the card (camOther); the frame loop
// refreshes what this builds.
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "runtime/Text.h"
#include "source/AttachedSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/DialogueBox.h"
#include "source/HealthIcon.h"
#include "source/Note.h"
#include "source/NoteSplash.h"
#include "source/Paths.h"
#include "source/PlayState/Pieces.h"
#include "source/Song.h"
#include "source/StrumNote.h"
#include "source/TrackerPxText.h"
#include "platform/text/TextField.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace {

// The glyphs a HUD text will come to show as the song goes (the clock's
// digits, the score's), put in the font's cache now, at the text's font,
// size and style: a glyph drawn for the first time sets the font to its
// size and renders its outline, about a millisecond, which mid-song made
// the slowest frame of a dense chart. Laid out in a field of its own, so
// the text itself is left exactly as it is.
void warmGlyphs(const PxText* text, std::string_view shown) {
    if (!text || !text->textField) return;
    platform::TextField field;
    field.embedFonts = text->textField->embedFonts;
    field.setDefaultTextFormat(text->textField->defaultTextFormat());
    field.setText(shown);
    (void)field.textHeight();
}

// What the score line comes to show besides its first text: digits, the
// percentage and the rating and combo names.
std::string scoreGlyphs() {
    std::string shown = "0123456789.%()-: SFC GFC FC SDCB Clear null";
    if (PlayState::ratingStuff)
        for (const rt::Dynamic& row : PlayState::ratingStuff->items)
            if (const rt::Array* entry = row.asArray(); entry && !entry->items.empty())
                shown += " " + entry->items[0].toString();
    return shown;
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;

// White text with a black outline, in the HUD font.
void outline(PxText* text, int32_t size, const char* alignment = "center") {
    text->setFormat(Paths::font("vcr.ttf"), size, kWhite, std::string(alignment), PxTextBorderStyle::OUTLINE, kBlack);
}

void fixed(PxSprite* sprite) { sprite->scrollFactor->set(0, 0); }

using playpieces::drawOnly;

// The credits of our own songs: who made what, under the card's headings.
struct Credits {
    const char* song;
    const char* font;
    const char* body;
};
constexpr Credits kCredits[] = {
    {"zenlofty", "NiseSegaSonic.TTF",
     "\n\n\n! Artists !\nMira Holt\nJonas Pell\n! Composers !\nTeodor Lask\n! Charters !\nAnnika Vale\n"
     "! Coders !\nRuth Okafor\n! Extra Help !\nBen Arlo"},
    {"improbable outset", "vcr.ttf",
     "\n\n! Artists !\nJonas Pell\n! Composers !\nLise Marren\nTeodor Lask\n! Charters !\nOwen Tarr\n"
     "! Coders !\nRuth Okafor\n! Extra Help !\nIda Sorel"},
    {"manifest", "vcr.ttf",
     "\n\n! Artists !\nMira Holt\n! Composers !\nLise Marren\n! Charters !\nAnnika Vale\nOwen Tarr\n"
     "! Coders !\nKai Brenner\n! Extra Help !\nBen Arlo\nIda Sorel"},
    {"step it up", "NiseSegaSonic.TTF",
     "\n\n\n! Artists !\nJonas Pell\nMira Holt\n! Composers !\nTeodor Lask\n! Charters !\nOwen Tarr\n"
     "! Coders !\nKai Brenner\nRuth Okafor\n! Extra Help !\nIda Sorel"},
};

} // namespace

void PlayState::buildHudTop() {
    strumLine = rt::make<PxSprite>(ClientPrefs::middleScroll ? STRUM_X_MIDDLESCROLL : STRUM_X, 50);
    strumLine->makeGraphic(PxG::width, 10);
    if (ClientPrefs::downScroll) strumLine->set_y(PxG::height - 150);
    fixed(strumLine.get());

    const bool showTime = ClientPrefs::timeBarType != "Disabled";
    const bool songName = ClientPrefs::timeBarType == "Song Name";
    timeTxt = rt::make<PxText>(STRUM_X + PxG::width / 2.0 - 248, 19, 400, std::string(), 32);
    outline(timeTxt.get(), 32);
    fixed(timeTxt.get());
    timeTxt->set_alpha(0);
    timeTxt->antialiasing = ClientPrefs::globalAntialiasing;
    timeTxt->set_borderSize(2);
    timeTxt->set_visible(showTime);
    if (ClientPrefs::downScroll) timeTxt->set_y(PxG::height - 44);
    if (songName) timeTxt->set_text(SONG->song);
    updateTime = showTime;
    if (showTime && !songName) warmGlyphs(timeTxt.get(), "0123456789:");

    timeBarBG = rt::make<AttachedSprite>(std::string("timeBar"));
    timeBarBG->set_x(timeTxt->x);
    timeBarBG->set_y(timeTxt->y + timeTxt->get_height() / 4);
    fixed(timeBarBG.get());
    timeBarBG->set_alpha(0);
    timeBarBG->set_visible(showTime);
    timeBarBG->set_color(kBlack);
    timeBarBG->xAdd = -4;
    timeBarBG->yAdd = -4;
    add(timeBarBG.get());

    timeBar = rt::make<PxBar>(timeBarBG->x + 4, timeBarBG->y + 4, PxBarFillDirection::LEFT_TO_RIGHT,
                              static_cast<int32_t>(timeBarBG->width - 8), static_cast<int32_t>(timeBarBG->height - 8),
                              rt::Dynamic(this), "songPercent", 0, 1);
    fixed(timeBar.get());
    timeBar->createFilledBar(kBlack, healthColorOf(dad.get()));
    timeBar->set_numDivisions(800);
    timeBar->set_alpha(0);
    timeBar->set_visible(showTime);
    add(timeBar.get());
    add(timeTxt.get());
    timeBarBG->sprTracker = timeBar;

    strumLineNotes = rt::make<PxTypedGroup<StrumNote>>();
    add(strumLineNotes.get());
    add(grpNoteSplashes.get());
    if (songName) {
        timeTxt->set_size(24);
        timeTxt->set_y(timeTxt->y + 3);
    }

    // Made ahead so the first hit recycles it instead of loading the skin.
    auto splash = rt::make<NoteSplash>(100, 100, 0);
    grpNoteSplashes->add(splash.get());
    splash->set_alpha(0);
}

void PlayState::buildHudBottom() {
    const bool showHud = !ClientPrefs::hideHud;
    healthBarBG = rt::make<AttachedSprite>(std::string("healthBar"));
    healthBarBG->set_y(PxG::height * 0.89);
    healthBarBG->screenCenter(PxAxes::X);
    fixed(healthBarBG.get());
    healthBarBG->set_visible(showHud);
    healthBarBG->xAdd = -4;
    healthBarBG->yAdd = -4;
    add(healthBarBG.get());
    if (ClientPrefs::downScroll) healthBarBG->set_y(0.11 * PxG::height);

    healthBar = rt::make<PxBar>(healthBarBG->x + 4, healthBarBG->y + 4, PxBarFillDirection::RIGHT_TO_LEFT,
                                static_cast<int32_t>(healthBarBG->width - 8),
                                static_cast<int32_t>(healthBarBG->height - 8), rt::Dynamic(this), "health", 0, 2);
    fixed(healthBar.get());
    healthBar->set_visible(showHud);
    healthBar->set_alpha(ClientPrefs::healthBarAlpha);
    add(healthBar.get());
    healthBarBG->sprTracker = healthBar;

    iconP1 = rt::make<HealthIcon>(boyfriend->healthIcon, true);
    iconP2 = rt::make<HealthIcon>(dad->healthIcon, false);
    for (HealthIcon* icon : {iconP1.get(), iconP2.get()}) {
        icon->set_y(healthBar->y - 75);
        icon->set_visible(showHud);
        icon->set_alpha(ClientPrefs::healthBarAlpha);
        add(icon);
    }
    reloadHealthBarColors();

    scoreTxt = rt::make<PxText>(0, healthBarBG->y + 36, PxG::width, std::string(), 20);
    outline(scoreTxt.get(), 20);
    fixed(scoreTxt.get());
    scoreTxt->set_borderSize(1.25);
    scoreTxt->antialiasing = ClientPrefs::globalAntialiasing;
    scoreTxt->set_visible(showHud);
    warmGlyphs(scoreTxt.get(), scoreGlyphs());
    add(scoreTxt.get());

    botplayTxt = rt::make<PxText>(400, timeBarBG->y + 55, PxG::width - 800, std::string("BOTPLAY"), 32);
    outline(botplayTxt.get(), 32);
    fixed(botplayTxt.get());
    botplayTxt->set_borderSize(1.25);
    botplayTxt->antialiasing = ClientPrefs::globalAntialiasing;
    botplayTxt->set_visible(cpuControlled);
    add(botplayTxt.get());
    if (ClientPrefs::downScroll) botplayTxt->set_y(timeBarBG->y - 78);

    for (PxBasic* hud : std::initializer_list<PxBasic*>{
             strumLineNotes.get(), grpNoteSplashes.get(), notes.get(), healthBar.get(), healthBarBG.get(),
             iconP1.get(), iconP2.get(), scoreTxt.get(), botplayTxt.get(), timeBar.get(), timeBarBG.get(),
             timeTxt.get(), doof.get()})
        drawOnly(hud, camHUD);

    buildCreditsCard();
}

void PlayState::buildCreditsCard() {
    start_credit = rt::make<PxSprite>(-1000, 0);
    start_credit->set_alpha(0.5);
    drawOnly(start_credit.get(), camOther);
    add(start_credit.get());

    std::string title = rt::toUpper(SONG->song);
    std::replace(title.begin(), title.end(), '-', ' ');
    const std::string song = rt::toLower(SONG->song);
    int32_t titleSize = 34;
    std::string font = "vcr.ttf";
    std::string body;
    for (const Credits& credits : kCredits) {
        if (song != credits.song) continue;
        titleSize = 26;
        font = credits.font;
        body = credits.body;
    }

    creditTitle = rt::make<TrackerPxText>(title, 0, 0, titleSize, "center", font);
    creditTitle->sprTracker = start_credit;
    creditTitle->centerX = true;
    drawOnly(creditTitle.get(), camOther);
    add(creditTitle.get());
    descriptionText = rt::make<TrackerPxText>(body, 0, 0, titleSize - 10, "left", font);
    descriptionText->sprTracker = start_credit;
    drawOnly(descriptionText.get(), camOther);
    add(descriptionText.get());

    creditTitle->updateHitbox();
    descriptionText->updateHitbox();
    const int32_t textHeight = static_cast<int32_t>(creditTitle->get_height() + descriptionText->get_height());
    start_credit->makeGraphic(250, textHeight + 30, kBlack);
    start_credit->set_y((PxG::height - start_credit->get_height()) / 2);
}
