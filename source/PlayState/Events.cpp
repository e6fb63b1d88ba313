// Chart events: firing them on the song clock, how early each fires, what is
// prepared when one is loaded, the built-in effects, and the characters made
// ahead of a swap. Every fired event, built in or not, then goes to the
// scripts' "onEvent", so mods can define events in script alone.
#include "source/PlayState.h"
#include "source/PlayState/Pieces.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRandom.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/BGSprite.h"
#include "source/BackgroundGirls.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/HealthIcon.h"
#include "source/ModchartSprite.h"
#include "source/Song.h"

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

namespace {

constexpr double kHiddenAlpha = 0.00001; // kept in its group, updated and drawn, but unseen
constexpr double kMaxZoom = 1.35;
constexpr double kHenchmenEarlyMs = 280;

// The lenient readings of an event's text values: a NaN or a missing
// number takes the default.
double floatOr(std::string_view text, double fallback) {
    const double v = rt::parseFloat(text);
    return std::isnan(v) ? fallback : v;
}

// False means the text held no integer, and each caller then applies its own default.
bool intOf(std::string_view text, int32_t& out) { return rt::parseInt(text, out); }

// Null becomes an empty string, so an event with a missing field reads as blank text.
std::string textOf(const rt::Dynamic& value) { return value.isNull() ? std::string() : value.toString(); }

// Anything that is not an anonymous object yields null, which lets callers chain this with textOf
// without checks.
rt::Dynamic fieldOf(const rt::Dynamic& note, std::string_view name) {
    rt::Anon* anon = note.asAnon();
    return anon ? anon->get(name) : rt::Dynamic();
}

constexpr auto* options = &playpieces::tweenOptions;

// Takes the field by reference so that the owner's handle is cleared along with the tween.
void cancel(rt::Ref<PxTween>& tween) {
    if (tween) tween->cancel();
    tween = nullptr;
}

// Ids 1 to 5 each have a colour; any other id gives white.
uint32_t lightColour(int32_t id) {
    switch (id) {
    case 1: return 0xFF31A2FD;
    case 2: return 0xFF31FD8C;
    case 3: return 0xFFF794F7;
    case 4: return 0xFFF96D63;
    case 5: return 0xFFFBA633;
    default: return 0xFFFFFFFF;
    }
}

void hideAll(PxTypedGroup<BGSprite>* group) {
    if (group)
        group->forEach([](BGSprite* sprite) {
            // Slots in the group may be null, hence the test on each one.
            if (sprite) sprite->set_visible(false);
        });
}

rt::Ref<rt::Array> textArgs(std::initializer_list<std::string> values) {
    auto args = rt::make<rt::Array>();
    for (const std::string& v : values) args->push(rt::Dynamic(v));
    return args;
}

} // namespace

// --- firing ------------------------------------------------------------------------------------

void PlayState::checkEventNote() {
    // Only the front event is tested, so the list must be in strumTime order. One call fires all
    // that are due: at position 1000, events at 990 and 1000 fire and one at 1001 waits.
    while (eventNotes && !eventNotes->items.empty()) {
        // Held by value, so the event stays alive and comparable even if firing it changes the
        // list.
        const rt::Dynamic note = eventNotes->items.front();
        if (Conductor::songPosition < fieldOf(note, "strumTime").asFloat()) break;
        triggerEventNote(textOf(fieldOf(note, "event")), textOf(fieldOf(note, "value1")),
                         textOf(fieldOf(note, "value2")));
        // The event may have edited the list; the one that fired is still
        // the one to take out only when it is still first.
        if (!eventNotes->items.empty() && eventNotes->items.front().asObject() == note.asObject())
            eventNotes->items.erase(eventNotes->items.begin());
    }
}

// How far ahead of its time an event should fire. Scripts answer first, with a number or numeric
// text; zero or NaN counts as no answer and the built-in value applies.
double PlayState::eventNoteEarlyTrigger(const rt::Dynamic& event) {
    const std::string name = textOf(fieldOf(event, "event"));
    const rt::Dynamic answer = callOnLuas("eventEarlyTrigger", textArgs({name}));
    const double early = answer.isNumber()   ? answer.asFloat()
                         : answer.isString() ? rt::parseFloat(answer.asString())
                                             : 0;
    if (!std::isnan(early) && early != 0) return early;
    return name == "Kill Henchmen" ? kHenchmenEarlyMs : 0;
}

// Runs when an event is loaded, so that characters it will need are built ahead and the swap
// itself does not have to construct them.
void PlayState::eventPushed(const rt::Dynamic& event) {
    const std::string name = textOf(fieldOf(event, "event"));
    if (name == "Change Character") {
        const int32_t role = changeCharacterRole(textOf(fieldOf(event, "value1")));
        // A role of -1 names nobody, so nothing is prepared.
        if (role >= 0) addCharacterToList(textOf(fieldOf(event, "value2")), role);
    } else if (name == "Zenlofty Retro ON") {
        // These are the same names and roles that triggerEventNote swaps in for this event.
        addCharacterToList("vuvidid-retro", 0);
        addCharacterToList("2011-retro", 1);
    }
    // Each event name is recorded once, however many times the chart uses it.
    if (eventPushedMap && !eventPushedMap->exists(rt::Dynamic(name)))
        eventPushedMap->set(rt::Dynamic(name), rt::Dynamic(true));
}

// --- targets -----------------------------------------------------------------------------------

Character* PlayState::animationTarget(const std::string& value, bool trimmed) {
    // Matching ignores case, and surrounding spaces too when trimmed is set. Whatever matches
    // neither name nor number, including blank text and "0", falls through to the opponent.
    const std::string key = rt::toLower(trimmed ? rt::trim(value) : value);
    if (key == "bf" || key == "boyfriend") return boyfriend.get();
    if (key == "gf" || key == "girlfriend") return gf.get();
    int32_t n = 0;
    if (intOf(trimmed ? rt::trim(value) : value, n)) {
        if (n == 1) return boyfriend.get();
        if (n == 2) return gf.get();
    }
    return dad.get();
}

// The numbers differ from animationTarget's: here 0 is the player, 1 the opponent and 2 the
// companion, while there 1 is the player. Names must match exactly, without trimming or
// lowercasing.
int32_t PlayState::changeCharacterRole(const std::string& value) {
    if (value == "gf" || value == "girlfriend") return 2;
    if (value == "dad" || value == "opponent") return 1;
    int32_t n = 0;
    // Text without a number, such as a blank, means the player.
    if (!intOf(value, n)) n = 0;
    // A number outside 0 to 2 gives -1, which changeCharacter and addCharacterToList both match to
    // no role.
    return n >= 0 && n <= 2 ? n : -1;
}

// --- built-in events ---------------------------------------------------------------------------

void PlayState::triggerEventNote(const std::string& eventName, const Text& given1, const Text& given2) {
    // The built-in effects read a missing value as blank text; the originals are kept because the
    // script hook at the end tells missing from blank.
    const std::string value1 = given1.value_or(""), value2 = given2.value_or("");
    if (eventName == "Add Camera Zoom") {
        // The limit is tested before the zoom is added, so one event can pass it: 1.34 becomes
        // 1.355, and the next event does nothing. The HUD's zoom hangs on the same test.
        if (ClientPrefs::camZooms && camGame && camGame->zoom < kMaxZoom) {
            camGame->set_zoom(camGame->zoom + floatOr(value1, 0.015));
            if (camHUD) camHUD->set_zoom(camHUD->zoom + floatOr(value2, 0.03));
        }
    } else if (eventName == "Alt Idle Animation") {
        if (Character* target = animationTarget(value1, false)) {
            // The suffix has to be in place before the idle is worked out again from it.
            target->idleSuffix = value2;
            target->recalculateDanceIdle();
        }
    } else if (eventName == "BG Freaks Expression") {
        if (bgGirls) bgGirls->swapDanceType();
    } else if (eventName == "Blammed Lights") {
        blammedLights(value1);
    } else if (eventName == "Camera Follow Pos") {
        const double x = rt::parseFloat(value1), y = rt::parseFloat(value2);
        // Released first, so an event with both values blank hands the camera back. One number is
        // enough to force a position, the missing one counting as 0: "100" and blank give (100,
        // 0).
        isCameraOnForcedPos = false;
        if (!std::isnan(x) || !std::isnan(y)) {
            if (camFollow) camFollow->set(std::isnan(x) ? 0 : x, std::isnan(y) ? 0 : y);
            isCameraOnForcedPos = true;
        }
    } else if (eventName == "Change Character") {
        changeCharacter(changeCharacterRole(value1), value2);
    } else if (eventName == "Change Scroll Speed") {
        if (songSpeedType == "constant") return; // not an event the scripts hear of
        const double scroll = ClientPrefs::getGameplaySetting("scrollspeed", rt::Dynamic(1)).asNumber(1);
        // The chart's speed, the player's scroll setting and the event's factor are multiplied:
        // 2.4 with a setting of 1 and a value of 1.5 gives 3.6. The factor applies to the chart's
        // speed, not the current one, so repeated events do not build up.
        const double target = (SONG ? SONG->speed : 1) * scroll * floatOr(value1, 1);
        const double duration = floatOr(value2, 0);
        // A positive duration glides to the new speed; zero, a negative or blank text sets it at
        // once.
        if (duration > 0) {
            auto values = rt::make<rt::Anon>();
            values->set("songSpeed", rt::Dynamic(target));
            songSpeedTween = PxTween::tween(rt::Dynamic(this), rt::Dynamic(values), duration,
                                            options(&PxEase::linear, [self = rt::Weak<PlayState>(this)] {
                                                if (rt::Ref<PlayState> s = self.lock()) s->songSpeedTween = nullptr;
                                            }));
        } else {
            set_songSpeed(target);
        }
    } else if (eventName == "Zenlofty Retro ON" || eventName == "Zenlofty Retro OFF") {
        const bool on = eventName == "Zenlofty Retro ON";
        defaultCamZoom = on ? 0.7 : 0.47;
        if (zenloftyRetroBG) zenloftyRetroBG->set_visible(on);
        // The normal stage layers are the opposite of the retro one, so exactly one set is shown.
        for (BGSprite* layer : {zenloftyBG.get(), zenloftyBT.get(), zenloftyGround.get(), zenloftyFG.get()})
            if (layer) layer->set_visible(!on);
        // Both swaps go through this same method, so scripts hear two "Change Character" events
        // before they hear the one that caused them.
        triggerEventNote("Change Character", "0", on ? "vuvidid-retro" : "vuvidid");
        triggerEventNote("Change Character", "1", on ? "2011-retro" : "2011");
        if (camGame) camGame->flash(0xFFFFFFFF, 0.5, {}, false);
    } else if (eventName == "Hey!") {
        hey(value1, value2);
    } else if (eventName == "Kill Henchmen") {
        killHenchmen();
    } else if (eventName == "Play Animation") {
        // Here the first value is the animation and the second the target, whereas "Alt Idle
        // Animation" has its target first.
        if (Character* target = animationTarget(value2, true)) {
            target->playAnim(value1, true);
            target->specialAnim = true;
        }
    } else if (eventName == "Screen Shake") {
        shakeFromEvent(camGame.get(), value1);
        shakeFromEvent(camHUD.get(), value2);
    } else if (eventName == "Set GF Speed") {
        int32_t speed = 1;
        // The number is read only if parsing worked. Zero, a negative or unreadable text gives 1,
        // so gfSpeed is at least 1 after this event.
        gfSpeed = intOf(value1, speed) && speed >= 1 ? speed : 1;
    } else if (eventName == "Trigger BG Ghouls") {
        if (curStage == "schoolEvil" && !ClientPrefs::lowQuality && bgGhouls) {
            bgGhouls->dance(true);
            bgGhouls->set_visible(true);
        }
    }
    // The hook comes after the built-in effect, so scripts see its result and can change it. Names
    // with no built-in effect fall through to here as well.
    auto heard = rt::make<rt::Array>();
    heard->push(rt::Dynamic(eventName));
    // A value the event did not carry reaches the scripts as null rather than as blank text.
    for (const Text* value : {&given1, &given2}) heard->push(*value ? rt::Dynamic(**value) : rt::Dynamic());
    callOnLuas("onEvent", heard);
}

void PlayState::shakeFromEvent(PxCamera* camera, const std::string& value) {
    // The text is "duration, intensity", the reverse of the order shake takes: "0.5, 0.02" shakes
    // for 0.5 at 0.02. A missing or unreadable piece counts as 0, which means no shake.
    const std::vector<std::string> pieces = rt::split(value, ",");
    const double duration = floatOr(pieces.size() > 0 ? rt::trim(pieces[0]) : "", 0);
    const double intensity = floatOr(pieces.size() > 1 ? rt::trim(pieces[1]) : "", 0);
    if (camera && duration > 0 && intensity != 0) camera->shake(intensity, duration);
}

void PlayState::hey(const std::string& who, const std::string& seconds) {
    const std::string key = rt::toLower(rt::trim(who));
    // Naming one side makes only that side cheer. Any other text, blank included, sets neither
    // flag and both cheer.
    const bool companionAlone = key == "1" || key == "gf" || key == "girlfriend";
    const bool playerAlone = key == "0" || key == "bf" || key == "boyfriend";
    double time = rt::parseFloat(seconds);
    // Blank, unreadable, zero or negative text falls back to 0.6.
    if (std::isnan(time) || time <= 0) time = 0.6;
    // Takes the character unchecked, so each call below tests its pointer first.
    auto cheer = [time](Character* c, const char* anim) {
        c->playAnim(anim, true);
        c->specialAnim = true;
        c->heyTimer = time;
    };
    if (!playerAlone) {
        // When the opponent is a companion character, that one cheers in place of gf.
        if (dad && dad->curCharacter.starts_with("gf")) cheer(dad.get(), "cheer");
        else if (gf) cheer(gf.get(), "cheer");
        if (curStage == "mall") {
            if (bottomBoppers && bottomBoppers->animation) bottomBoppers->animation->play("hey", true);
            // This is the play screen's own timer for the boppers, separate from the one each
            // character carries.
            heyTimer = time;
        }
    }
    if (!companionAlone && boyfriend) cheer(boyfriend.get(), "hey");
}

// An id of 1 or more that is not already lit switches the lights on or to another colour. Zero,
// blank text or the id that is already lit switches them off: "3" sent twice lights and then
// clears.
void PlayState::blammedLights(const std::string& value) {
    int32_t id = 0;
    if (!intOf(value, id)) id = 0;
    std::vector<Character*> cast;
    // Null characters are left out here, so the loops below can use each pointer directly.
    for (Character* c : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
        if (c) cast.push_back(c);
    const rt::Weak<PlayState> self(this);

    if (id >= 1 && id != curLightEvent) {
        if (id > 5) {
            // Above 5 means a random colour. The current id is excluded, so the draw from 1 to 5
            // always brings a visible change.
            const int32_t current[] = {curLightEvent};
            id = PxG::random->int_(1, 5, current);
        }
        const uint32_t colour = lightColour(id);
        curLightEvent = id;
        // A fully clear overlay means the lights were off, so the dark and the colours fade in
        // over 1. Otherwise the stage is already dark, and the new colour is applied at once.
        if (blammedLightsBlack && blammedLightsBlack->alpha == 0) {
            cancel(blammedLightsBlackTween);
            auto values = rt::make<rt::Anon>();
            values->set("alpha", rt::Dynamic(1));
            blammedLightsBlackTween =
                PxTween::tween(rt::Dynamic(blammedLightsBlack.get()), rt::Dynamic(values), 1,
                               options(&PxEase::quadInOut, [self] {
                                   if (rt::Ref<PlayState> s = self.lock()) s->blammedLightsBlackTween = nullptr;
                               }));
            for (Character* c : cast) colourTween(c, 0xFFFFFFFF, colour);
        } else {
            cancel(blammedLightsBlackTween);
            if (blammedLightsBlack) blammedLightsBlack->set_alpha(1);
            for (Character* c : cast) {
                // A colour tween still running would overwrite the colour set on the next line.
                cancel(c->colorTween);
                c->set_color(colour);
            }
        }
        if (curStage == "philly" && phillyCityLightsEvent) {
            hideAll(phillyCityLightsEvent.get());
            // Ids count from 1 and slots from 0, so id 3 shows slot 2. The rest were hidden just
            // before, leaving one light visible.
            if (BGSprite* light = phillyCityLightsEvent->member(id - 1)) {
                light->set_visible(true);
                light->set_alpha(1);
            }
        }
        return;
    }

    // The overlay is faded out only if some of it is showing.
    if (blammedLightsBlack && blammedLightsBlack->alpha != 0) {
        cancel(blammedLightsBlackTween);
        auto values = rt::make<rt::Anon>();
        values->set("alpha", rt::Dynamic(0));
        blammedLightsBlackTween = PxTween::tween(rt::Dynamic(blammedLightsBlack.get()), rt::Dynamic(values), 1,
                                                 options(&PxEase::quadInOut, [self] {
                                                     if (rt::Ref<PlayState> s = self.lock())
                                                         s->blammedLightsBlackTween = nullptr;
                                                 }));
    }
    if (curStage == "philly") {
        hideAll(phillyCityLights.get());
        hideAll(phillyCityLightsEvent.get());
        // Reads curLightEvent while it still names the lit light, which is why it is reset only at
        // the end of the method.
        if (BGSprite* light = phillyCityLightsEvent ? phillyCityLightsEvent->member(curLightEvent - 1) : nullptr) {
            light->set_visible(true);
            light->set_alpha(1);
            // An earlier fade has to stop first, or two tweens would drive the lights' alpha at
            // once.
            cancel(phillyCityLightsEventTween);
            auto values = rt::make<rt::Anon>();
            values->set("alpha", rt::Dynamic(0));
            phillyCityLightsEventTween =
                PxTween::tween(rt::Dynamic(light), rt::Dynamic(values), 1, options(&PxEase::quadInOut, [self] {
                                   if (rt::Ref<PlayState> s = self.lock()) s->phillyCityLightsEventTween = nullptr;
                               }));
        }
    }
    // The alpha byte is forced to opaque before fading to white: 0x31A2FD becomes 0xFF31A2FD.
    for (Character* c : cast) colourTween(c, 0xFF000000 | c->color, 0xFFFFFFFF);
    curLight = 0;
    curLightEvent = 0;
}

// Each character has at most one colour tween: the old one is cancelled before the new one takes
// its field. That field is also what setSongTimersActive freezes during a pause.
void PlayState::colourTween(Character* c, uint32_t from, uint32_t to) {
    cancel(c->colorTween);
    // The character holds the tween and the tween holds this callback, so a strong reference here
    // would form a cycle that lasts until the tween lets go.
    c->colorTween = PxTween::color(c, 1, from, to, options(&PxEase::quadInOut, [who = rt::Weak<Character>(c)] {
                                       if (rt::Ref<Character> character = who.lock()) character->colorTween = nullptr;
                                   }));
}

// --- character swaps ---------------------------------------------------------------------------

namespace {

// The cached character of `name` in `map`, once made, as a T.
template <class T>
rt::Ref<T> cached(const rt::Ref<rt::Map>& map, const std::string& name) {
    // A null map or an entry that is not a T gives a null reference, which swapIn turns down.
    return rt::Ref<T>(dynamic_cast<T*>(map ? map->get(rt::Dynamic(name)).asObject() : nullptr));
}

// Shows `next` in place of `current` at the alpha `current` had; the old
// one stays in its group, unseen.
template <class T>
bool swapIn(rt::Ref<T>& current, const rt::Ref<T>& next) {
    // False means nothing changed, either for want of a character or because it is already shown;
    // callers then leave the icon alone.
    if (!next || next.get() == current.get()) return false;
    // Read before the old character is hidden, or the new one would inherit the hidden alpha.
    const double alpha = current ? current->alpha : 1;
    if (current) current->set_alpha(kHiddenAlpha);
    current = next;
    current->set_alpha(alpha);
    return true;
}

} // namespace

// Swaps one role's character for a cached one, building it first if no event prepared it. A role
// whose character does not exist is skipped.
void PlayState::changeCharacter(int32_t role, const std::string& name) {
    if (role == 0 && boyfriend) {
        if (boyfriend->curCharacter != name) {
            // The slow path: the character is built in the middle of the song because nothing
            // asked for it ahead of time.
            if (!boyfriendMap || !boyfriendMap->exists(rt::Dynamic(name))) addCharacterToList(name, 0);
            if (swapIn(boyfriend, cached<Boyfriend>(boyfriendMap, name)) && iconP1)
                iconP1->changeIcon(boyfriend->healthIcon);
        }
        // Set even when the name was already right, and taken from the character actually shown
        // rather than from the name asked for.
        setOnLuas("boyfriendName", rt::Dynamic(boyfriend->curCharacter));
    } else if (role == 1 && dad) {
        if (dad->curCharacter != name) {
            if (!dadMap || !dadMap->exists(rt::Dynamic(name))) addCharacterToList(name, 1);
            // Has to be read before the swap, after which dad is already the new character.
            const bool wasCompanion = dad->curCharacter.starts_with("gf");
            if (swapIn(dad, cached<Character>(dadMap, name))) {
                if (iconP2) iconP2->changeIcon(dad->healthIcon);
                // An opponent who is the companion stands in the companion's place.
                if (gf && dad->curCharacter.starts_with("gf")) gf->set_visible(false);
                else if (gf && wasCompanion) gf->set_visible(true);
            }
        }
        setOnLuas("dadName", rt::Dynamic(dad->curCharacter));
    } else if (role == 2 && gf) {
        if (gf->curCharacter != name) {
            if (!gfMap || !gfMap->exists(rt::Dynamic(name))) addCharacterToList(name, 2);
            // The companion has no health icon, so the swap's answer is not needed.
            swapIn(gf, cached<Character>(gfMap, name));
        }
        setOnLuas("gfName", rt::Dynamic(gf->curCharacter));
    }
    // Runs for every role, and also when no character was swapped.
    reloadHealthBarColors();
}

// Builds a character once per role and name, places it and leaves it unseen in its group until
// swapIn gives it a real alpha.
void PlayState::addCharacterToList(const std::string& characterName, int32_t role) {
    const rt::Dynamic key(characterName);
    rt::Ref<Character> made;
    switch (role) {
    case 0:
        // An existing entry returns before anything is built, so a name used by several events is
        // made only once per role.
        if (!boyfriendMap || boyfriendMap->exists(key)) return;
        // Made as a Boyfriend because changeCharacter looks it up as one; a plain Character in
        // this map would never be swapped in.
        made = rt::make<Boyfriend>(0, 0, characterName);
        boyfriendMap->set(key, rt::Dynamic(made));
        if (boyfriendGroup) boyfriendGroup->add(made.get());
        startCharacterPos(made.get());
        break;
    case 1:
        if (!dadMap || dadMap->exists(key)) return;
        made = rt::make<Character>(0, 0, characterName);
        dadMap->set(key, rt::Dynamic(made));
        if (dadGroup) dadGroup->add(made.get());
        startCharacterPos(made.get(), true);
        break;
    case 2:
        // With no companion on stage there is nobody to replace, so none is built.
        if (!gf || !gfMap || gfMap->exists(key)) return;
        made = rt::make<Character>(0, 0, characterName);
        // Slightly less than 1, so the companion moves a little less than the camera does, as if
        // further back.
        made->scrollFactor->set(0.95, 0.95);
        gfMap->set(key, rt::Dynamic(made));
        if (gfGroup) gfGroup->add(made.get());
        startCharacterPos(made.get());
        break;
    default: return;
    }
    // Nearly zero rather than zero, so the waiting character stays drawn and is ready when swapped
    // in.
    made->set_alpha(kHiddenAlpha);
    // Uses the name the built character reports, not the one that was asked for.
    startCharacterLua(made->curCharacter);
}
