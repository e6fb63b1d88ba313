/*
 * Fills a menu with the gameplay modifiers and ties the scroll speed's limit and display to the
 * scroll type. The constructor builds the option list first, then the rows, the selection and the
 * checkboxes. When the scroll type is stepped, the speed option is looked up by its display name,
 * refitted, and its text refreshed.
 */
#include "source/GameplayChangersSubstate.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "source/ClientPrefs.h"
#include "source/GameplayOption.h"
#include "source/Paths.h"

GameplayChangersSubstate::GameplayChangersSubstate() {
    // Dims the menu below.
    auto bg = rt::make<PxSprite>();
    bg->makeGraphic(PxG::width, PxG::height, 0xFF000000);
    bg->set_alpha(0.6);
    // Added before the groups so that it lies beneath the rows.
    add(bg.get());
    addGroups();
    getOptions();

    RowLook look;
    look.bold = true;
    look.textSize = 0.8;
    look.xAdd = 120;
    look.checkboxXAdd = 80;
    look.checkboxOffsetY = -60;
    look.valueBold = true;
    look.valueScale = 0.8;
    addRows(look);
    changeSelection();
    reloadCheckboxes();
}

GameplayChangersSubstate::~GameplayChangersSubstate() = default;

// Changes only the format and the upper bound, never the stored value; callers that lower the
// bound must bring the value down themselves.
void GameplayChangersSubstate::fitSpeedToScrollType(GameplayOption& speed, bool constant) {
    speed.displayFormat = constant ? "%v" : "%vX";
    speed.maxValue = rt::Dynamic(constant ? 6 : 3);
}

void GameplayChangersSubstate::getOptions() {
    // Returns the option just pushed, so the settings made on it afterwards apply to the same
    // object the list holds.
    auto add = [this](rt::Ref<GameplayOption> option) {
        optionsArray->push(rt::Dynamic(option));
        return option;
    };
    rt::Ref<GameplayOption> type = add(rt::make<GameplayOption>(
        "Scroll Type", "scrolltype", std::string("string"), rt::Dynamic("multiplicative"),
        GameplayOption::choices({"multiplicative", "constant"})));

    rt::Ref<GameplayOption> speed =
        add(rt::make<GameplayOption>("Scroll Speed", "scrollspeed", std::string("float"), rt::Dynamic(1)));
    speed->scrollSpeed = 1.5;
    speed->minValue = rt::Dynamic(0.5);
    speed->changeValue = rt::Dynamic(0.1);
    // Bounds only limit later changes: a stored speed above them stays.
    fitSpeedToScrollType(*speed, type->getValue() == rt::Dynamic("constant"));

    // The two multipliers differ only in name, variable and minimum: gain can go down to 0, while
    // loss stops at 0.5.
    const struct {
        const char* name;
        const char* variable;
        double min;
    } multipliers[] = {{"Health Gain Multiplier", "healthgain", 0}, {"Health Loss Multiplier", "healthloss", 0.5}};
    for (const auto& m : multipliers) {
        rt::Ref<GameplayOption> option =
            add(rt::make<GameplayOption>(m.name, m.variable, std::string("float"), rt::Dynamic(1)));
        option->scrollSpeed = 2.5;
        option->minValue = rt::Dynamic(m.min);
        option->maxValue = rt::Dynamic(5);
        option->changeValue = rt::Dynamic(0.1);
        option->displayFormat = "%vX";
    }

    add(rt::make<GameplayOption>("Instakill on Miss", "instakill", std::string("bool"), rt::Dynamic(false)));
    add(rt::make<GameplayOption>("Practice Mode", "practice", std::string("bool"), rt::Dynamic(false)));
    add(rt::make<GameplayOption>("Botplay", "botplay", std::string("bool"), rt::Dynamic(false)));
}

// Matches the displayed name, not the variable, and returns the first match or null. Renaming
// "Scroll Speed" here means changing the handlers below as well.
GameplayOption* GameplayChangersSubstate::getOptionByName(const std::string& name) const {
    for (int32_t i = 0; optionsArray && i < optionsArray->length(); ++i)
        if (GameplayOption* option = row(i); option && option->name == name) return option;
    return nullptr;
}

void GameplayChangersSubstate::leave() {
    close();
    ClientPrefs::saveSettings();
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("cancelMenu"))), 1);
}

void GameplayChangersSubstate::choiceStepped(GameplayOption& option) {
    if (option.name != "Scroll Type") return;
    GameplayOption* speed = getOptionByName("Scroll Speed");
    if (!speed) return;
    const bool constant = option.getValue() == rt::Dynamic("constant");
    fitSpeedToScrollType(*speed, constant);
    // Going from constant at 5 to multiplicative lowers the speed to 3; going the other way keeps
    // the value and only raises the bound. This precedes the text refresh so the row shows the
    // lowered number.
    if (!constant && speed->getValue().asFloat() > 3) speed->setValue(rt::Dynamic(3));
    updateTextFrom(speed);
}

void GameplayChangersSubstate::rowReset(GameplayOption& option) {
    if (option.name != "Scroll Speed") return;
    fitSpeedToScrollType(option, false);
    // The bound alone does not alter a value already above 3, so it is lowered here before the
    // text is redrawn.
    if (option.getValue().asFloat() > 3) option.setValue(rt::Dynamic(3));
    updateTextFrom(&option);
}

PX_REGISTER(GameplayChangersSubstate, "GameplayChangersSubstate") {
    using G = GameplayChangersSubstate;
    r.method("getOptions", &G::getOptions);
    r.method("getOptionByName", &G::getOptionByName);
    r.constructor<>();
}
