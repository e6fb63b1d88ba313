#pragma once
// The options hub: seven entries in large glyph text with arrows beside the
// selected one. ACCEPT opens the chosen page over the hub (or goes to the
// delay and combo adjuster), BACK returns to a new main menu. The settings
// are saved when the hub is made and whenever one of its pages closes. The
// selection is static, so a new hub opens where the last one was left.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <string>
#include <vector>

class Alphabet;
template <class T>
class PxTypedGroup;

class OptionsState : public MusicBeatState {
    PX_CLASS(OptionsState, MusicBeatState)
public:
    OptionsState();
    ~OptionsState() override;

    static int32_t curSelected;

    std::vector<std::string> options;
    rt::Ref<PxTypedGroup<Alphabet>> grpOptions;
    rt::Ref<Alphabet> selectorLeft;
    rt::Ref<Alphabet> selectorRight;

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;
    void changeSelection(int32_t change = 0);
    // Acts on an entry by its label; any other label does nothing.
    void openSelectedSubstate(const std::string& label);
};
