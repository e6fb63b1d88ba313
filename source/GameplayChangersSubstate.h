#pragma once
// The gameplay modifiers screen free play and the story menu open over
// themselves: seven rows over ClientPrefs.gameplaySettings (scroll type and
// speed, health gain and loss, instant kill, practice, bot play), dimming
// the menu below. Changes are written at once; BACK closes and saves.
// A scroll type of "constant" lets the speed go to 6 and shows it bare;
// "multiplicative" caps it at 3 and shows it as a factor.
#include "source/options/OptionRowsSubstate.h"

#include <string>

class GameplayChangersSubstate : public OptionRowsSubstate {
    PX_CLASS(GameplayChangersSubstate, OptionRowsSubstate)
public:
    GameplayChangersSubstate();
    ~GameplayChangersSubstate() override;

    // Appends the seven rows to optionsArray.
    void getOptions();
    // The first row of that name, or null.
    GameplayOption* getOptionByName(const std::string& name) const;

protected:
    void leave() override;
    void choiceStepped(GameplayOption& option) override;
    void rowReset(GameplayOption& option) override;

private:
    // "%v" with a maximum of 6 for "constant", else "%vX" and 3.
    static void fitSpeedToScrollType(GameplayOption& speed, bool constant);
};
