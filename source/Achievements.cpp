/*
 * Holds the achievement table, the map of unlocked tags and the death counter as statics that
 * scripts can read and replace. Achievements are identified by tag: unlocking sets the tag to true
 * in the map, while the table only supplies the texts and the row number. loadAchievements brings
 * saved state into these statics, and the other methods work on whatever they hold at that moment.
 */
#include "source/Achievements.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "platform/audio/Sound.h"
#include "runtime/Trace.h"
#include "source/Paths.h"

namespace {

// builtInTable copies the fields in this order into cells 0 to 3, and other code reads the cells
// by number: 0 and 1 for the toast's texts, 2 for the tag lookup.
struct Row {
    const char* name;
    const char* description;
    const char* tag;
    bool hidden;
};

// The order matters: a row's place is what getAchievementIndex returns, and the toast uses it as
// the icon's frame. "vesperline_play" is 0 and "debugger" is 15, so a row inserted in the middle
// shifts the icons of those after it.
constexpr Row kRows[] = {
    {"Freaky on a Vesperline", "Play on a Vesperline.", "vesperline_play", true},
    {"She Calls Me Daddy Too", "Beat Week 1 on Hard with no Misses.", "week1_nomiss", false},
    {"No More Tricks", "Beat Week 2 on Hard with no Misses.", "week2_nomiss", false},
    {"Call Me The Hitman", "Beat Week 3 on Hard with no Misses.", "week3_nomiss", false},
    {"Lady Killer", "Beat Week 4 on Hard with no Misses.", "week4_nomiss", false},
    {"Missless Christmas", "Beat Week 5 on Hard with no Misses.", "week5_nomiss", false},
    {"Highscore!!", "Beat Week 6 on Hard with no Misses.", "week6_nomiss", false},
    {"You'll Pay For That...", "Beat Week 7 on Hard with no Misses.", "week7_nomiss", true},
    {"What a Tamblo' Disaster!", "Complete a Song with a rating lower than 20%.", "ur_bad", false},
    {"Perfectionist", "Complete a Song with a rating of 100%.", "ur_good", false},
    {"Roadkill Enthusiast", "Watch the Henchmen die over 100 times.", "roadkill_enthusiast", false},
    {"Oversinging Much...?", "Hold down a note for 10 seconds.", "oversinging", false},
    {"Hyperactive", "Finish a Song without going Idle.", "hype", false},
    {"Just the Two of Us", "Finish a Song pressing only two keys.", "two_keys", false},
    {"Toaster Gamer", "Have you tried to run the game on a toaster?", "toastie", false},
    {"Debugger", "Beat the \"Test\" Stage from the Chart Editor.", "debugger", true},
};

} // namespace

// Makes new arrays on each call, so a script that edits one table changes neither kRows nor a
// table built later.
rt::Ref<rt::Array> Achievements::builtInTable() {
    auto table = rt::make<rt::Array>();
    for (const Row& row : kRows) {
        auto cells = rt::make<rt::Array>();
        cells->push(rt::Dynamic(row.name));
        cells->push(rt::Dynamic(row.description));
        cells->push(rt::Dynamic(row.tag));
        cells->push(rt::Dynamic(row.hidden));
        table->push(rt::Dynamic(cells));
    }
    return table;
}

// Runs during static initialisation; kRows is a compile-time constant and therefore already
// filled.
rt::Ref<rt::Array> Achievements::achievementsStuff = Achievements::builtInTable();
rt::Ref<rt::Map> Achievements::achievementsMap = rt::make<rt::Map>();
int32_t Achievements::henchmenDeath = 0;

void Achievements::unlockAchievement(const std::string& name) {
    // A script may have cleared the map; unlocking still has to stick.
    if (!achievementsMap) achievementsMap = rt::make<rt::Map>();
    // The tag is not checked against the table, so a script can unlock tags of its own. Unlocking
    // a tag again leaves the map as it was but still plays the sound.
    achievementsMap->set(rt::Dynamic(name), rt::Dynamic(true));
    if (PxG::sound)
        if (auto sound = Paths::sound(std::string("confirmMenu"))) PxG::sound->play(rt::Dynamic(sound.get()), 0.7);
}

// Only a bool that is true counts; a number or a text that a save or script put under the tag
// reads as locked.
bool Achievements::isAchievementUnlocked(const std::string& name) {
    if (!achievementsMap) return false;
    const rt::Dynamic value = achievementsMap->get(rt::Dynamic(name));
    return value.isBool() && value.asBool();
}

// Gives the first row whose cell 2 is a text equal to the tag, so "ur_bad" gives 8 in the built-in
// table, and with duplicate tags the lower row wins. Rows that are not arrays are passed over but
// still count as places.
int32_t Achievements::getAchievementIndex(const std::string& name) {
    // Scripts reach the table by name and may have replaced rows with anything.
    if (!achievementsStuff) return -1;
    for (int32_t i = 0; i < achievementsStuff->length(); ++i) {
        const rt::Array* row = achievementsStuff->get(i).asArray();
        if (row && row->get(2).isString() && row->get(2).asString() == name) return i;
    }
    return -1;
}

// The order of the steps matters: a saved map replaces the one in memory, then the saved list of
// tags is laid over it. A tag in the list therefore ends up unlocked even where the map says
// false. Without a save the statics stay as they are.
void Achievements::loadAchievements() {
    PxSave* save = PxG::save.get();
    if (!save || !save->data) return;
    const rt::Anon& data = *save->data;

    // Save files come from hand edits and other versions: a value of the
    // wrong kind is passed over, never trusted.
    if (data.has("achievementsMap")) {
        const rt::Dynamic stored = data.get("achievementsMap");
        if (const rt::Map* map = stored.asMap()) {
            // A copy: in one run the slot holds the live map it was given.
            achievementsMap = map->copy();
        } else if (!stored.isNull()) {
            PX_TRACE("Saved \"achievementsMap\" is not a map: it is skipped");
        }
    }
    if (data.has("achievementsUnlocked")) {
        const rt::Dynamic stored = data.get("achievementsUnlocked");
        if (const rt::Array* tags = stored.asArray()) {
            if (!achievementsMap) achievementsMap = rt::make<rt::Map>();
            for (int32_t i = 0; i < tags->length(); ++i) {
                const rt::Dynamic tag = tags->get(i);
                if (tag.isString()) achievementsMap->set(tag, rt::Dynamic(true));
                else PX_TRACE("Saved \"achievementsUnlocked\" holds an entry that is not a text: it is skipped");
            }
        } else if (!stored.isNull()) {
            PX_TRACE("Saved \"achievementsUnlocked\" is not a list: it is skipped");
        }
    }
    // Taken only while the counter is 0, so loading again does not overwrite deaths counted in
    // this run: with 3 in memory and 40 saved, it stays 3.
    if (henchmenDeath == 0 && data.has("henchmenDeath")) {
        const rt::Dynamic stored = data.get("henchmenDeath");
        if (stored.isNumber()) henchmenDeath = stored.asInt();
        else if (!stored.isNull()) PX_TRACE("Saved \"henchmenDeath\" is not a number: it is skipped");
    }
}

// The fields are registered by address, so a script's assignment replaces the very statics used
// above. That is why the methods check for null and test the kind of each cell they read.
PX_REGISTER(Achievements, "Achievements") {
    r.staticOnly();
    r.staticField("achievementsStuff", &Achievements::achievementsStuff);
    r.staticField("achievementsMap", &Achievements::achievementsMap);
    r.staticField("henchmenDeath", &Achievements::henchmenDeath);
    r.staticMethod("unlockAchievement", &Achievements::unlockAchievement);
    r.staticMethod("isAchievementUnlocked", &Achievements::isAchievementUnlocked);
    r.staticMethod("getAchievementIndex", &Achievements::getAchievementIndex);
    r.staticMethod("loadAchievements", &Achievements::loadAchievements);
}
