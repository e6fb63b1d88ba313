/*
 * Shows a scrolling list of credits and, for the selected row, a description and a background
 * colour. On creation the rows are gathered from the mods' text files and then the built-in table,
 * and one label is made per row, so a label's index in its group is also its row's index. Each
 * frame reads the controls and moves the selection, which restarts the colour and description
 * tweens, and then eases the labels sideways. Rows with a single field are headings or spacers and
 * are skipped by the selection.
 */
#include "source/CreditsState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "platform/assets/Files.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/AttachedSprite.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/CreditsTable.h"
#include "source/Discord.h"
#include "source/MainMenuState.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"
#include "source/PlayState/Pieces.h"
#include "source/WeekData.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Opaque white, the result for a row without a usable colour.
constexpr uint32_t kNoColor = 0xFFFFFFFF;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

void playSound(const char* name, double volume) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), volume);
}

// The tween options of a completion that clears `slot` on the screen.
rt::Dynamic clearing(CreditsState* screen, rt::Ref<PxTween> CreditsState::*slot, double (*ease)(double) = nullptr) {
    // The tween holds the screen only weakly, so a completion that comes after the screen is gone
    // does nothing.
    return playpieces::tweenOptions(ease, [self = rt::Weak<CreditsState>(screen), slot] {
        if (rt::Ref<CreditsState> s = self.lock()) (s.get()->*slot) = nullptr;
    });
}

// The icon beside a person's name; a key that would lead out of the game
// folders finds nothing, as a missing picture does.
rt::Ref<AttachedSprite> iconFor(const std::string& key) {
    const std::string file = "credits/" + key;
    if (Paths::keyStaysInside("images/" + file + ".png", "CreditsState icon")) return rt::make<AttachedSprite>(file);
    // create uses the icon without a null check, so a refused key must still yield an object.
    auto icon = rt::make<AttachedSprite>();
    icon->loadGraphic(rt::Dynamic(Paths::GraphicRef()));
    return icon;
}

// Field `i` of a row; "" when a mod's row is shorter.
const std::string& field(const CreditsState::Row& row, size_t i) {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string none;
    return i < row.size() ? row[i] : none;
}

} // namespace

CreditsState::CreditsState() = default;
CreditsState::~CreditsState() = default;

std::vector<CreditsState::Row> CreditsState::parseCredits(const std::string& text) {
    std::vector<Row> rows;
    // Rows are split at real line breaks before a typed backslash and n becomes one, so a
    // description can span lines without ending its row: Ann::ann::Art\nMusic is one row of three
    // fields.
    for (const std::string& line : rt::split(text, "\n"))
        rows.push_back(rt::split(rt::replaceAll(line, "\\n", "\n"), "::"));
    return rows;
}

void CreditsState::pushModCreditsToList(const std::string& folder) {
    if (contains(modsAdded, folder)) return;
    // A blank name stands for the shared credits file directly under mods/data.
    const bool ownFolder = !rt::trim(folder).empty();
    if (ownFolder && !WeekData::isModFolderName(folder, "CreditsState")) return;
    const std::string path = ownFolder ? "mods/" + folder + "/data/credits.txt" : "mods/data/credits.txt";
    if (platform::files::exists(path)) {
        if (std::optional<std::string> text = platform::files::readText(path)) {
            for (Row& row : parseCredits(*text)) {
                // A full row is name, icon, description, link, colour. With exactly those five
                // fields the folder lands at index 5, where create reads it to find the icon;
                // shorter rows get no folder.
                if (row.size() >= 5) row.push_back(folder);
                creditsStuff.push_back(std::move(row));
            }
            // A one-field row makes an unselectable gap after this folder's block.
            creditsStuff.push_back(Row{""});
        }
    }
    // Recorded even when there is no credits file, so the folder is not looked at again.
    modsAdded.push_back(folder);
}

// The order of the calls is the order on screen: folders in the order of the mods list, then
// folders the list does not name, then the shared file, then the built-in rows.
void CreditsState::collectRows() {
    const char* const modsList = "modsList.txt";
    if (platform::files::exists(modsList)) {
        const std::vector<std::string> lines = CoolUtil::coolTextFile(modsList);
        if (lines.size() > 1 && !lines[0].empty()) {
            for (const std::string& line : lines) {
                const std::vector<std::string> parts = rt::split(line, "|");
                const std::string& folder = parts[0];
                if (contains(Paths::ignoreModFolders, rt::toLower(folder)) || contains(modsAdded, folder)) continue;
                if (!WeekData::isModFolderName(folder, modsList)) continue;
                // "folder|1" adds the folder's rows. "folder|0" only marks it as handled, which
                // keeps the directory scan below from adding it after all.
                if (parts.size() > 1 && parts[1] == "1") pushModCreditsToList(folder);
                else modsAdded.push_back(folder);
            }
        }
    }
    for (const std::string& folder : Paths::getModDirectories()) pushModCreditsToList(folder);
    pushModCreditsToList("");

    for (const credits::BuiltInRow& row : credits::kBuiltInRows) {
        // A built-in row without an icon becomes a one-field heading.
        if (row.icon) creditsStuff.push_back(Row{row.name, row.icon, row.description, row.link, row.color});
        else creditsStuff.push_back(Row{row.name});
    }
}

void CreditsState::create() {
    DiscordClient::changePresence("In the Menus", std::nullopt);
    persistentUpdate = true;

    bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    add(bg.get());
    bg->screenCenter();

    grpOptions = rt::make<PxTypedGroup<Alphabet>>();
    add(grpOptions.get());

    collectRows();

    for (size_t i = 0; i < creditsStuff.size(); ++i) {
        const Row& row = creditsStuff[i];
        const bool selectable = !unselectableCheck(int32_t(i));
        auto label = rt::make<Alphabet>(0, 70.0 * double(i), row[0], !selectable, false);
        label->isMenuItem = true;
        label->screenCenter(PxAxes::X);
        label->yAdd -= 70;
        if (selectable) label->set_x(label->x - 70);
        // Taken after the last change to x; update likewise keeps the two equal.
        label->forceX = label->x;
        label->targetY = double(i);
        grpOptions->add(label.get());

        if (selectable) {
            // This global is set just for the icon's lookup and cleared right after, so one mod's
            // folder does not affect the pictures loaded for later rows.
            if (row.size() > 5) Paths::currentModDirectory = row[5];
            rt::Ref<AttachedSprite> icon = iconFor(row[1]);
            icon->xAdd = label->get_width() + 10;
            icon->sprTracker = label;
            iconArray.push_back(icon);
            add(icon.get());
            Paths::currentModDirectory.clear();
            // Only the first selectable row passes this test, so the screen opens on it.
            if (curSelected == -1) curSelected = int32_t(i);
        }
    }

    descBox = rt::make<AttachedSprite>();
    // A single black pixel is enough, since changeSelection stretches it to the size of the
    // description.
    descBox->makeGraphic(1, 1, 0xFF000000);
    descBox->xAdd = -10;
    descBox->yAdd = -10;
    descBox->alphaMult = 0.6;
    descBox->set_alpha(0.6);
    add(descBox.get());

    descText = rt::make<PxText>(50, PxG::height + offsetThing - 25, 1180, std::string(), 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, PxColor::WHITE, std::string("center"));
    descText->scrollFactor->set(0, 0);
    // The box was added before the text so that it lies behind it, and can follow the text only
    // now that the text exists.
    descBox->sprTracker = descText;
    add(descText.get());

    // The first colour is set directly and recorded as the intended one, so changeSelection below
    // sees no change and the screen does not open with a fade.
    bg->set_color(getCurrentBGColor());
    intendedColor = int32_t(bg->color);
    changeSelection();
    MusicBeatState::create();
}

bool CreditsState::unselectableCheck(int32_t num) const {
    // Indices outside the list, such as the -1 of no selection, count as unselectable too.
    return num < 0 || size_t(num) >= creditsStuff.size() || creditsStuff[size_t(num)].size() <= 1;
}

uint32_t CreditsState::getCurrentBGColor() const {
    if (curSelected < 0 || size_t(curSelected) >= creditsStuff.size()) return kNoColor;
    const Row& row = creditsStuff[size_t(curSelected)];
    if (row.size() < 5) return kNoColor;
    // A text with its own 0x prefix is taken as it stands, alpha included; otherwise an opaque
    // alpha is put in front, so "FF8800" becomes 0xFFFF8800.
    std::string text = row[4];
    // A text that is no number would otherwise read as the "FF" put in
    // front of it: a transparent blue.
    if (!text.starts_with("0x")) {
        if (text.empty() || !std::isxdigit(static_cast<unsigned char>(text[0]))) return kNoColor;
        text = "0xFF" + text;
    }
    int32_t value = 0;
    // The cast back to unsigned keeps the bits: -30720 is 0xFFFF8800.
    return rt::parseInt(text, value) ? uint32_t(value) : kNoColor;
}

void CreditsState::changeSelection(int32_t change) {
    playSound("scrollMenu", 0.4);
    const int32_t count = int32_t(creditsStuff.size());
    // The game's own rows are selectable, so this always ends.
    do {
        // Moves at least once, then goes on by the same change past unselectable rows: from row 4
        // with change 1, if 5 and 6 are headings, it stops at 7. A change of 0 stays on a
        // selectable row and just refreshes the display.
        curSelected += change;
        curSelected = wrapSelection(curSelected, count);
    } while (unselectableCheck(curSelected));

    const uint32_t newColor = getCurrentBGColor();
    if (int32_t(newColor) != intendedColor) {
        // Two tweens must not drive the background at once. The new one starts from the colour
        // currently shown, so interrupting a fade causes no jump.
        if (colorTween) colorTween->cancel();
        intendedColor = int32_t(newColor);
        colorTween = PxTween::color(bg.get(), 1, bg->color, newColor, clearing(this, &CreditsState::colorTween));
    }

    for (int32_t i = 0; grpOptions && i < grpOptions->length; ++i) {
        Alphabet* label = grpOptions->member(i);
        if (!label) continue;
        // The signed distance from the selection: -1 is the row above, 0 the selected one. update
        // derives the sideways position from it.
        label->targetY = i - curSelected;
        if (!unselectableCheck(i)) label->set_alpha(label->targetY == 0 ? 1 : 0.6);
    }

    const Row& row = creditsStuff[size_t(curSelected)];
    descText->set_text(field(row, 2));
    // The text must be set first, as its height enters here. With a screen height of 720, a text
    // height of 40 and offsetThing 0, it starts at 620 and slides down to 695.
    descText->set_y(PxG::height - descText->get_height() + offsetThing - 60);
    // A slide still running would pull the text towards the previous description's position.
    if (moveTween) moveTween->cancel();
    auto values = rt::make<rt::Anon>();
    values->set("y", rt::Dynamic(descText->y + 75));
    moveTween = PxTween::tween(rt::Dynamic(descText.get()), rt::Dynamic(values), 0.25,
                               clearing(this, &CreditsState::moveTween, &PxEase::sineOut));

    // With the box's offsets of -10, the extra 20 and 25 leave a margin of 10 at the left, right
    // and top and 15 at the bottom.
    descBox->setGraphicSize(rt::toInt(descText->get_width() + 20), rt::toInt(descText->get_height() + 25));
    descBox->updateHitbox();
}

void CreditsState::update(double elapsed) {
    // Raises quiet music by 0.5 per second until it reaches 0.7, which takes about 1.4 seconds
    // from silence.
    if (PxG::sound && PxG::sound->music && PxG::sound->music->get_volume() < 0.7)
        PxG::sound->music->set_volume(PxG::sound->music->get_volume() + 0.5 * PxG::elapsed);

    rt::Ref<Controls> controls = get_controls();
    // Once the screen is being left, input is ignored, while the label motion below goes on.
    if (!quitting && controls) {
        if (creditsStuff.size() > 1) {
            const bool shift = PxG::keys && PxG::keys->pressed->check(PxKey::SHIFT);
            const int32_t step = shift ? 3 : 1;
            if (controls->get_UI_UP_P()) {
                changeSelection(-step);
                holdTime = 0;
            }
            if (controls->get_UI_DOWN_P()) {
                changeSelection(step);
                holdTime = 0;
            }
            if (controls->get_UI_UP() || controls->get_UI_DOWN()) {
                // Holding a direction repeats ten times a second after half a second. Going from
                // 0.58 to 0.62 moves the floor from 0 to 1, which is one step; a long frame can
                // cross several tenths and moves that many steps in one call. The floor matters
                // below 0.5, where plain truncation would round towards zero.
                const int32_t before = rt::toInt(std::floor((holdTime - 0.5) * 10));
                holdTime += elapsed;
                const int32_t after = rt::toInt(std::floor((holdTime - 0.5) * 10));
                if (holdTime > 0.5 && after - before > 0)
                    changeSelection((after - before) * (controls->get_UI_UP() ? -step : step));
            }
        }
        // A mod's row may end before its link: there is nothing to open.
        if (controls->get_ACCEPT() && creditsStuff[size_t(curSelected)].size() > 3)
            CoolUtil::browserLoad(creditsStuff[size_t(curSelected)][3]);
        if (controls->get_BACK()) {
            if (colorTween) colorTween->cancel();
            playSound("cancelMenu", 1);
            MusicBeatState::switchState(rt::make<MainMenuState>());
            quitting = true;
        }
    }

    // At 60 frames a second t is 0.2, so a label covers a fifth of the remaining way per frame.
    // The clamp makes a frame longer than a twelfth of a second land on the target instead of
    // overshooting it.
    const double t = std::clamp(elapsed * 12, 0.0, 1.0);
    for (int32_t i = 0; grpOptions && i < grpOptions->length; ++i) {
        Alphabet* label = grpOptions->member(i);
        // Bold labels keep the x that create gave them.
        if (!label || label->isBold) continue;
        // Labels step 40 pixels left per row of distance, so two rows away aims at 120. The
        // selected one aims at 70 left of centre: on a 1280 wide screen, a 400 wide label goes to
        // 370.
        double target = 200 - 40 * std::abs(label->targetY);
        if (label->targetY == 0) target = (PxG::width - label->get_width()) / 2 - 70;
        label->set_x(label->x + t * (target - label->x));
        label->forceX = label->x;
    }
    MusicBeatState::update(elapsed);
}

PX_REGISTER(CreditsState, "CreditsState") {
    using C = CreditsState;
    r.field("curSelected", &C::curSelected);
    r.field("grpOptions", &C::grpOptions);
    r.field("iconArray", &C::iconArray);
    r.field("creditsStuff", &C::creditsStuff);
    r.field("bg", &C::bg);
    r.field("descText", &C::descText);
    r.field("descBox", &C::descBox);
    r.field("intendedColor", &C::intendedColor);
    r.field("colorTween", &C::colorTween);
    r.field("moveTween", &C::moveTween);
    r.field("offsetThing", &C::offsetThing);
    r.field("quitting", &C::quitting);
    r.field("holdTime", &C::holdTime);
    r.field("modsAdded", &C::modsAdded);
    r.method("pushModCreditsToList", &C::pushModCreditsToList);
    r.method("unselectableCheck", &C::unselectableCheck);
    r.method("getCurrentBGColor", &C::getCurrentBGColor);
    // A script that leaves the argument out refreshes the current row without moving.
    r.method("changeSelection", &C::changeSelection, {rt::Dynamic(0)});
    r.constructor<>();
}
