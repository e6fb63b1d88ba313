/*
 * Builds the screen shared by the options pages and keeps its description box and optional preview
 * character in step with the selected row. build() lays the parts down from back to front, hands
 * over to addRows for the rows, then settles the selection and the checkboxes. The rows come from
 * optionsArray, so options have to be added before build() runs. The overrides supply what differs
 * from the row list underneath: the preview, the description and the sound on leaving.
 */
#include "source/options/BaseOptionsMenu.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/util/PxAxes.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "source/Alphabet.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Discord.h"
#include "source/Paths.h"
#include "source/options/Option.h"

// The titles are still null at this point, so build() uses its fallback texts.
BaseOptionsMenu::BaseOptionsMenu() { build(); }

BaseOptionsMenu::BaseOptionsMenu(Page) {}

BaseOptionsMenu::~BaseOptionsMenu() = default;

void BaseOptionsMenu::addOption(const rt::Ref<Option>& option) {
    // An empty list is replaced too, so a reference taken to it earlier doesn't see the rows
    // pushed here.
    if (!optionsArray || optionsArray->length() == 0) optionsArray = rt::make<rt::Array>();
    optionsArray->push(rt::Dynamic(option));
}

void BaseOptionsMenu::build() {
    nextAccept = 5;
    holdTime = holdValue = 0;
    // Cleared before addRows, because rowAdded makes a preview only while this is null.
    boyfriend = nullptr;
    curSelected = 0;
    curOption = nullptr;
    if (!title) title = "Options";
    if (!rpcTitle) rpcTitle = "Options Menu";

    DiscordClient::changePresence(*rpcTitle, std::nullopt);

    auto bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuBGBlue"))));
    bg->screenCenter();
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());

    addGroups();

    descBox = rt::make<PxSprite>();
    // A single black pixel, which selectionShown stretches to fit the current text.
    descBox->makeGraphic(1, 1, 0xFF000000);
    descBox->set_alpha(0.6);
    add(descBox.get());

    auto titleText = rt::make<Alphabet>(0, 0, *title, true, false, 0, 0.6);
    titleText->set_x(titleText->x + 60);
    titleText->set_y(titleText->y + 40);
    titleText->set_alpha(0.4);
    add(titleText.get());

    descText = rt::make<PxText>(50, 600, 1180, std::string(), 32);
    descText->setFormat(Paths::font("vcr.ttf"), 32, 0xFFFFFFFF, std::string("center"), PxTextBorderStyle::OUTLINE,
                        0xFF000000);
    descText->scrollFactor->set(0, 0);
    descText->set_borderSize(2.4);
    add(descText.get());

    RowLook look;
    look.valueRowShift = -80;
    addRows(look);
    // selectionShown uses descText and descBox without a null test, so both are made before
    // anything is selected.
    changeSelection();
    reloadCheckboxes();
}

void BaseOptionsMenu::rowAdded(GameplayOption& option) {
    if (option.showBoyfriend && !boyfriend) reloadBoyfriend();
}

void BaseOptionsMenu::selectionShown() {
    // With no row, or a row that isn't an Option, the cast gives null: the description is emptied
    // and the character hidden.
    auto* option = dynamic_cast<Option*>(row(curSelected));
    descText->set_text(option ? option->description : std::string());
    descText->screenCenter(PxAxes::Y);
    descText->set_y(descText->y + 270);

    // The margin is 10 pixels at the left, top and right and 15 at the bottom: a text of 1180 by
    // 40 gets a box of 1200 by 65. The text has to be set and placed first, since its size and
    // position are read here.
    descBox->setPosition(descText->x - 10, descText->y - 10);
    descBox->setGraphicSize(rt::toInt(descText->get_width() + 20), rt::toInt(descText->get_height() + 25));
    descBox->updateHitbox();

    if (boyfriend) boyfriend->set_visible(option && option->showBoyfriend);
}

void BaseOptionsMenu::reloadBoyfriend() {
    // Stays false when there was no earlier character, so a first preview is hidden until
    // selectionShown shows it.
    bool wasVisible = false;
    if (boyfriend) {
        wasVisible = boyfriend->visible;
        boyfriend->kill();
        remove(boyfriend.get(), true);
        boyfriend->destroy();
    }
    boyfriend = rt::make<Character>(840, 170, std::string("bf"), true);
    boyfriend->setGraphicSize(rt::toInt(boyfriend->get_width() * 0.75));
    boyfriend->updateHitbox();
    boyfriend->dance();
    // Index 1 is just above the backdrop, which build() added first, so the character stands
    // behind the rows and the texts.
    insert(1, boyfriend.get());
    boyfriend->set_visible(wasVisible);
}

void BaseOptionsMenu::leave() {
    close();
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("cancelMenu"))), 1);
}

void BaseOptionsMenu::keysDone() {
    // The preview exists only on pages with a row that asks for it.
    if (!boyfriend || !boyfriend->animation) return;
    if (PxAnimation* playing = boyfriend->animation->get_curAnim(); playing && playing->finished) boyfriend->dance();
}

PX_REGISTER(BaseOptionsMenu, "options.BaseOptionsMenu") {
    using B = BaseOptionsMenu;
    r.field("boyfriend", &B::boyfriend);
    r.field("descBox", &B::descBox);
    r.field("descText", &B::descText);
    r.field("title", &B::title);
    r.field("rpcTitle", &B::rpcTitle);
    r.method("addOption", &B::addOption);
    r.method("reloadBoyfriend", &B::reloadBoyfriend);
    r.constructor<>();
}
