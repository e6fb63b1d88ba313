/*
 * Fills the gameplay page with options, each tied to a setting by the name of its variable, and
 * then has the base class build the screen. Settings of the same shape come from two local tables,
 * one of on/off flags and one of millisecond counts, while the hitsound volume and the safe frames
 * are written out singly. The order of the addOption calls is the order of the options in the
 * list.
 */
#include "source/options/GameplaySettingsSubState.h"

#include "source/options/Option.h"

GameplaySettingsSubState::GameplaySettingsSubState() : BaseOptionsMenu(Page{}) {
    title = "Gameplay Settings";
    rpcTitle = "Gameplay Settings Menu";

    // The flags differ only in their texts, variable and default, so a new one needs just a line
    // in this table.
    const struct {
        const char* name;
        const char* description;
        const char* variable;
        bool byDefault;
    } flags[] = {
        {"Controller Mode", "Check this if you want to play with\na controller instead of using your Keyboard.",
         "controllerMode", false},
        {"Downscroll", "If checked, notes go Down instead of Up, simple enough.", "downScroll", false},
        {"Middlescroll", "If checked, your notes get centered.", "middleScroll", false},
        {"Ghost Tapping",
         "If checked, you won't get misses from pressing keys\nwhile there are no notes able to be hit.",
         "ghostTapping", true},
        {"Disable Reset Button", "If checked, pressing Reset won't do anything.", "noReset", false},
    };
    for (const auto& f : flags)
        addOption(rt::make<Option>(f.name, std::string(f.description), f.variable, std::string("bool"),
                                   rt::Dynamic(f.byDefault)));

    auto hitsound = rt::make<Option>("Hitsound Volume",
                                     std::string("Funny notes does \"Tick!\" when you hit them.\""),
                                     "hitsoundVolume", std::string("percent"), rt::Dynamic(0));
    hitsound->scrollSpeed = 1.6;
    hitsound->minValue = rt::Dynamic(0.0);
    hitsound->maxValue = rt::Dynamic(1);
    // Steps of 0.1 between 0 and 1 give eleven settings, which one decimal is enough to hold.
    hitsound->changeValue = rt::Dynamic(0.1);
    hitsound->decimals = 1;
    addOption(hitsound);

    // No step is set for these, so they keep the one an Option starts with. The three hit windows
    // have their default as their maximum, so from 45, 90 and 135 they can only be lowered; the
    // rating offset starts in the middle of its range and goes both ways.
    const struct {
        const char* name;
        const char* description;
        const char* variable;
        int byDefault, min, max;
        double speed;
    } counts[] = {
        {"Rating Offset",
         "Changes how late/early you have to hit for a \"Sick!\"\nHigher values mean you have to hit later.",
         "ratingOffset", 0, -30, 30, 20},
        {"Sick! Hit Window", "Changes the amount of time you have\nfor hitting a \"Sick!\" in milliseconds.",
         "sickWindow", 45, 15, 45, 15},
        {"Good Hit Window", "Changes the amount of time you have\nfor hitting a \"Good\" in milliseconds.",
         "goodWindow", 90, 15, 90, 30},
        {"Bad Hit Window", "Changes the amount of time you have\nfor hitting a \"Bad\" in milliseconds.",
         "badWindow", 135, 15, 135, 60},
    };
    for (const auto& c : counts) {
        auto option = rt::make<Option>(c.name, std::string(c.description), c.variable, std::string("int"),
                                       rt::Dynamic(c.byDefault));
        // The value takes the place of %v, so 45 reads "45ms".
        option->displayFormat = "%vms";
        option->scrollSpeed = c.speed;
        option->minValue = rt::Dynamic(c.min);
        option->maxValue = rt::Dynamic(c.max);
        addOption(option);
    }

    auto safeFrames = rt::make<Option>("Safe Frames",
                                       std::string("Changes how many frames you have for\nhitting a note earlier or late."),
                                       "safeFrames", std::string("float"), rt::Dynamic(10));
    safeFrames->scrollSpeed = 5;
    safeFrames->minValue = rt::Dynamic(2);
    // The default is also the upper end here, so the first change possible from it is down, to
    // 9.9.
    safeFrames->maxValue = rt::Dynamic(10);
    safeFrames->changeValue = rt::Dynamic(0.1);
    addOption(safeFrames);

    // Comes last, since the screen is made from the options added so far.
    build();
}

PX_REGISTER(GameplaySettingsSubState, "options.GameplaySettingsSubState") { r.constructor<>(); }
