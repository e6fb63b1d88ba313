/*
 * Builds the whole prompt in the constructor (black backdrop, two lines of question, an icon for
 * songs, the two answers), then fades it in and reads the controls in update. `week` picks the
 * mode throughout: -1 means the song, an index into WeekData::weeksList means that week. `onYes`
 * is the current answer, and updateOptions must run after each change of it to redraw the answers
 * and the icon. alphabetArray holds only the lines that fade in; the answers stay out of it
 * because updateOptions sets their opacity.
 */
#include "source/ResetScoreSubState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "source/Alphabet.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/HealthIcon.h"
#include "source/Highscore.h"
#include "source/Paths.h"
#include "source/WeekData.h"

#include <algorithm>

namespace {

void playSound(const char* name) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), 1);
}

} // namespace

ResetScoreSubState::ResetScoreSubState(const std::string& song, int32_t difficulty, const std::string& character,
                                       int32_t week)
    : song(song), difficulty(difficulty), week(week) {
    std::string name = song;
    // The sign is tested before the cast, which would turn -1 into a huge index. When the week is
    // not found, the name stays the song text.
    if (week > -1 && static_cast<size_t>(week) < WeekData::weeksList.size()) {
        if (auto* data = dynamic_cast<WeekData*>(
                WeekData::weeksLoaded->get(rt::Dynamic(WeekData::weeksList[static_cast<size_t>(week)])).asObject()))
            name = data->weekName;
    }
    // A difficulty outside the list gives an empty name, so the question then ends in " ()?".
    const std::string diffName = difficulty >= 0 && static_cast<size_t>(difficulty) < CoolUtil::difficulties.size()
                                     ? CoolUtil::difficulties[static_cast<size_t>(difficulty)]
                                     : std::string();
    name += " (" + diffName + ")?";
    // Counts characters, not bytes, with the difficulty included: " (Hard)?" takes 8, so a
    // 10-letter name stays at full size and an 11-letter one, 19 in all, shrinks to 0.8.
    const double size = rt::utf8Length(name) > 18 ? 0.8 : 1;

    bg = rt::make<PxSprite>();
    bg->makeGraphic(PxG::width, PxG::height, 0xFF000000);
    bg->set_alpha(0);
    bg->scrollFactor.set(0, 0);
    add(bg.get());

    auto first = rt::make<Alphabet>(0, 180, std::string("Reset the score of"), true);
    first->screenCenter(PxAxes::X);
    first->set_alpha(0);
    alphabetArray->push(rt::Dynamic(first));
    add(first.get());

    auto second = rt::make<Alphabet>(0, first->y + 90, name, true, false, 0.05, size);
    second->screenCenter(PxAxes::X);
    // Moves a song's name right to make room for the icon, by 60 at full size or 48 at 0.8.
    if (week == -1) second->set_x(second->x + 60 * size);
    second->set_alpha(0);
    alphabetArray->push(rt::Dynamic(second));
    add(second.get());

    if (week == -1) {
        icon = rt::make<HealthIcon>(character, false);
        icon->setGraphicSize(rt::toInt(icon->get_width() * size));
        // Refreshed before get_width is used below, so that the position is worked out from the
        // scaled icon; its right edge lands 10 × size past the name's left edge.
        icon->updateHitbox();
        icon->setPosition(second->x - icon->get_width() + 10 * size, second->y - 30);
        icon->set_alpha(0);
        add(icon.get());
    }

    yesText = rt::make<Alphabet>(0, second->y + 150, std::string("Yes"), true);
    yesText->screenCenter(PxAxes::X);
    yesText->set_x(yesText->x - 200);
    add(yesText.get());
    noText = rt::make<Alphabet>(0, second->y + 150, std::string("No"), true);
    noText->screenCenter(PxAxes::X);
    noText->set_x(noText->x + 200);
    add(noText.get());
    // Gives the answers their first look, with "No" chosen.
    updateOptions();
}

ResetScoreSubState::~ResetScoreSubState() = default;

void ResetScoreSubState::update(double elapsed) {
    // With elapsed in seconds, the backdrop reaches 0.6 in 0.4 s (0.6 / 1.5), just as the text
    // lines reach 1 (1 / 2.5).
    bg->set_alpha(std::min(bg->alpha + elapsed * 1.5, 0.6));
    for (const rt::Dynamic& line : alphabetArray->items)
        if (auto* text = dynamic_cast<Alphabet*>(line.asObject())) text->set_alpha(text->alpha + elapsed * 2.5);
    if (week == -1 && icon) icon->set_alpha(icon->alpha + elapsed * 2.5);

    if (rt::Ref<Controls> controls = get_controls()) {
        // With two answers, left and right both just flip the choice. This comes before ACCEPT, so
        // a press of both in one frame confirms the new answer.
        if (controls->get_UI_LEFT_P() || controls->get_UI_RIGHT_P()) {
            playSound("scrollMenu");
            onYes = !onYes;
            updateOptions();
        }
        // BACK is tested first and wins over ACCEPT in the same frame, so nothing is reset.
        if (controls->get_BACK()) {
            playSound("cancelMenu");
            close();
        } else if (controls->get_ACCEPT()) {
            if (onYes) {
                if (week == -1) Highscore::resetSong(song, difficulty);
                else if (static_cast<size_t>(week) < WeekData::weeksList.size())
                    Highscore::resetWeek(WeekData::weeksList[static_cast<size_t>(week)], difficulty);
            }
            playSound("cancelMenu");
            close();
        }
    }
    MusicBeatSubstate::update(elapsed);
}

void ResetScoreSubState::updateOptions() {
    const double scales[] = {0.75, 1};
    const double alphas[] = {0.6, 1.25};
    // Yes takes entry i and No entry 1 - i, so exactly one is highlighted: on "No", Yes gets 0.6
    // and 0.75 while No gets 1.25 and 1.
    const int i = onYes ? 1 : 0;
    // 1.25 reaches the setter, which keeps the chosen answer at full opacity.
    yesText->set_alpha(alphas[i]);
    yesText->scale.set(scales[i], scales[i]);
    noText->set_alpha(alphas[1 - i]);
    noText->scale.set(scales[1 - i], scales[1 - i]);
    if (week == -1 && icon && icon->animation && icon->animation->get_curAnim())
        icon->animation->get_curAnim()->set_curFrame(onYes ? 1 : 0);
}

PX_REGISTER(ResetScoreSubState, "ResetScoreSubState") {
    using R = ResetScoreSubState;
    r.field("bg", &R::bg);
    r.field("alphabetArray", &R::alphabetArray);
    r.field("icon", &R::icon);
    r.field("onYes", &R::onYes);
    r.field("yesText", &R::yesText);
    r.field("noText", &R::noText);
    r.field("song", &R::song);
    r.field("difficulty", &R::difficulty);
    r.field("week", &R::week);
    r.method("updateOptions", &R::updateOptions);
    r.constructor<std::string, int32_t, std::string, int32_t>(
        {rt::Dynamic(""), rt::Dynamic(0), rt::Dynamic(""), rt::Dynamic(-1)});
}
