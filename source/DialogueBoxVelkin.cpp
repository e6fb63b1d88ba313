/*
 * Runs a dialogue in two phases told apart by dialogueEnded. The constructor adds backdrop,
 * portraits and bubble, then shows the first line through startNextDialog. While the dialogue is
 * open, update goes to updateOpen, which reads accept, keeps mouth and bubble moving and slides
 * the portraits; beginClosing switches it to updateClosing, which takes the parts down and reports
 * the end. Between lines, currentText holds the index of the next line, lastCharacter the
 * speaker's index in arrayCharacters and lastBoxType the bubble's form, from which startNextDialog
 * decides whether the bubble opens anew, changes form or stays.
 */
#include "source/DialogueBoxVelkin.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/audio/Sound.h"
#include "runtime/Json.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/DialogueCharacter.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"

#include <algorithm>
#include <cmath>

double DialogueBoxVelkin::LEFT_CHAR_X = -60;
double DialogueBoxVelkin::RIGHT_CHAR_X = -100;
double DialogueBoxVelkin::DEFAULT_CHAR_Y = 60;
int32_t DialogueBoxVelkin::DEFAULT_TEXT_X = 90;
int32_t DialogueBoxVelkin::DEFAULT_TEXT_Y = 430;

namespace {

// The bubble's animations: name, frame-name prefix (case-exact), looping.
struct BubbleAnimation {
    const char* name;
    const char* prefix;
    bool looped;
};
// The code below builds these names from an optional "center-", a form from textBoxTypes and an
// optional "Open", so a new form needs four rows here besides its entry there. The openings must
// not loop, because updateOpen waits for them to finish before it plays the looping form.
constexpr BubbleAnimation kBubbleAnimations[] = {
    {"normal", "speech bubble normal", true},
    {"normalOpen", "Speech Bubble Normal Open", false},
    {"angry", "AHH speech bubble", true},
    {"angryOpen", "speech bubble loud open", false},
    {"center-normal", "speech bubble middle", true},
    {"center-normalOpen", "Speech Bubble Middle Open", false},
    {"center-angry", "AHH Speech Bubble middle", true},
    {"center-angryOpen", "speech bubble Middle loud open", false},
};
const char* const kBubblePrefixes[] = {"", "center-"};

constexpr double kDefaultSpeed = 0.05;
// Alpha and alpha per second: 0.5 at 0.5 a second takes one second, both fading in and fading out.
constexpr double kBackdropAlpha = 0.5;
constexpr double kBackdropRate = 0.5;
constexpr double kPortraitFade = 3;
constexpr double kPortraitLeaveFade = 10;
// Not quite 0: a portrait waiting out of sight still counts as shown.
constexpr double kHiddenAlpha = 0.00001;

std::string sideOf(const DialogueCharacter* portrait) {
    return portrait ? portrait->jsonFile.field("dialogue_pos").toString() : std::string();
}

// The text form of a line's field; null when the field is absent or null.
std::optional<std::string> textOf(const rt::Dynamic& value) {
    if (value.isNull()) return std::nullopt;
    return value.toString();
}

// The talking animation's frame rate for a typing speed: faster typing
// moves the mouth faster.
double talkingFrameRate(double speed) { return std::clamp(24 - (speed - 0.05) / 5 * 480, 12.0, 48.0); }

void playSound(const std::string& key) {
    if (!PxG::sound) return;
    if (Paths::SoundRef sound = Paths::sound(key)) PxG::sound->play(rt::Dynamic(sound.get()));
}

bool acceptPressed() {
    return PlayerSettings::player1 && PlayerSettings::player1->controls &&
           PlayerSettings::player1->controls->get_ACCEPT();
}

} // namespace

DialogueBoxVelkin::DialogueBoxVelkin(const rt::Dynamic& list, const std::optional<std::string>& song)
    : arrayCharacters(rt::make<PxArray<DialogueCharacter>>()) {
    if (song && !song->empty() && PxG::sound) {
        PxG::sound->playMusic(rt::Dynamic(Paths::music(*song)), 0);
        if (PxG::sound->music) PxG::sound->music->fadeIn(2, 0, 1);
    }

    bgFade = rt::make<PxSprite>(-500, -500);
    bgFade->makeGraphic(PxG::width * 2, PxG::height * 2, 0xFFFFFFFF);
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_visible(true);
    bgFade->set_alpha(0);
    add(bgFade.get());

    // spawnCharacters reads the list, so it is stored first. The portraits are added before the
    // bubble and so are drawn behind it.
    dialogueList = list;
    spawnCharacters();

    box = rt::make<PxSprite>(70, 370);
    box->set_frames(Paths::getSparrowAtlas(std::string("speech_bubble")));
    box->scrollFactor->set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    for (const BubbleAnimation& a : kBubbleAnimations) box->animation->addByPrefix(a.name, a.prefix, 24, a.looped);
    box->animation->play(std::string("normal"), true);
    box->set_visible(false);
    box->setGraphicSize(rt::toInt(box->get_width() * 0.9));
    box->updateHitbox();
    add(box.get());

    // An empty dialogue only begins to close here. finishThing is called from a later update,
    // which leaves the owner time to set it.
    startNextDialog();
}

rt::Array* DialogueBoxVelkin::lines() const { return dialogueList.field("dialogue").asArray(); }

// Makes one portrait per different name, in order of first appearance. The order counts:
// startNextDialog falls back to index 0 when a line's name matches no portrait.
void DialogueBoxVelkin::spawnCharacters() {
    std::vector<std::string> names;
    if (const rt::Array* list = lines())
        for (const rt::Dynamic& line : list->items) {
            if (!line.isAnon()) continue;
            const std::string name = line.field("portrait").toString();
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }

    for (const std::string& name : names) {
        double x = LEFT_CHAR_X, y = DEFAULT_CHAR_Y;
        auto portrait = rt::make<DialogueCharacter>(x + offsetPos, y, name);
        const double scale = portrait->jsonFile.field("scale").asNumber(0);
        // A 500 px wide portrait of scale 1 becomes 350 px wide. The placing below uses get_width,
        // so size and hitbox come first.
        portrait->setGraphicSize(rt::toInt(portrait->get_width() * DialogueCharacter::DEFAULT_SCALE * scale));
        portrait->updateHitbox();
        portrait->scrollFactor->set(0, 0);
        portrait->set_alpha(kHiddenAlpha);
        add(portrait.get());

        const std::string side = sideOf(portrait.get());
        // x and y track the resting place while the sprite itself is put where it waits. A centre
        // portrait waits below the screen and keeps its old y as its rest.
        if (side == "center") {
            portrait->set_x(PxG::width / 2.0 - portrait->get_width() / 2);
            y = portrait->y;
            portrait->set_y(PxG::height + 50);
        } else if (side == "right") {
            // For a 350 px portrait on a 1280 px screen the rest is 1280 - 350 - 100 = 830, and it
            // waits 600 px further right, at 1430.
            x = PxG::width - portrait->get_width() + RIGHT_CHAR_X;
            portrait->set_x(x - offsetPos);
        }
        // A file without a position (or with a short one) moves nothing.
        const rt::Dynamic position = portrait->jsonFile.field("position");
        const double dx = position.at(0).asNumber(0), dy = position.at(1).asNumber(0);
        x += dx;
        portrait->set_x(portrait->x + dx);
        y += dy;
        portrait->set_y(portrait->y + dy);
        // Only the axis the portrait slides along is kept: updateOpen compares startingPos with y
        // for a centre portrait and with x for a side one.
        portrait->startingPos = side == "center" ? y : x;
        arrayCharacters->push(portrait);
    }
}

void DialogueBoxVelkin::startNextDialog() {
    rt::Array* list = lines();
    const int32_t count = list ? list->length() : 0;
    while (currentText < count && !list->get(currentText).isAnon()) ++currentText;
    // updateOpen counts entries of any kind before it calls this, so leftovers that are not line
    // objects end the dialogue here.
    if (currentText >= count) {
        beginClosing();
        return;
    }
    rt::Anon& line = *list->get(currentText).asAnon();

    // Defaults, written back so the owner and scripts see them.
    const std::optional<std::string> text = textOf(line.get("text"));
    if (!text || text->empty()) line.set("text", rt::Dynamic(" "));
    if (line.get("boxState").isNull()) line.set("boxState", rt::Dynamic("normal"));
    const rt::Dynamic speedValue = line.get("speed");
    if (!speedValue.isNumber() || std::isnan(speedValue.asFloat())) line.set("speed", rt::Dynamic(kDefaultSpeed));
    const double speed = line.get("speed").asFloat();

    const std::string boxState = line.get("boxState").toString();
    std::string form = textBoxTypes.empty() ? std::string() : textBoxTypes[0];
    for (const std::string& type : textBoxTypes)
        if (type == boxState) form = type;

    box->set_visible(true);

    const std::string speaker = line.get("portrait").toString();
    int32_t character = 0;
    for (int32_t i = 0; i < arrayCharacters->length(); ++i)
        if (arrayCharacters->at(i)->curCharacter == speaker) {
            character = i;
            break;
        }
    DialogueCharacter* portrait = arrayCharacters->at(character);
    const std::string side = sideOf(portrait);
    const std::string prefix = side == "center" ? "center-" : "";

    // lastCharacter starts at -1, so the first line shown opens the bubble. A new angry speaker in
    // the centre plays "center-angryOpen"; if the same speaker only changes form, the looping
    // "center-angry" starts directly, and with neither changed the bubble is left alone.
    if (character != lastCharacter) {
        box->animation->play(prefix + form + "Open", true);
        updateBoxOffsets(box.get());
        box->set_flipX(side == "left");
    } else if (form != lastBoxType) {
        box->animation->play(prefix + form, true);
        updateBoxOffsets(box.get());
    }
    lastCharacter = character;
    lastBoxType = form;

    if (daText) {
        daText->killTheTimer();
        daText->kill();
        remove(daText.get(), true);
        daText->destroy();
    }
    textToType = line.get("text").toString();
    const std::optional<std::string> sound = textOf(line.get("sound"));
    Alphabet::setDialogueSound(sound ? *sound : std::string());
    daText = rt::make<Alphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, textToType, false, true, speed, 0.7);
    add(daText.get());

    if (portrait) {
        // A line without an expression passes null and playAnim picks one. A text already finished
        // when made starts the portrait in its idle form.
        portrait->playAnim(textOf(line.get("expression")), daText->finishedText);
        // Speed 0.05 gives 24 frames a second, 0.1 gives 24 - 0.05 / 5 * 480 = 19.2, and anything
        // from 0.175 up is held at 12.
        if (PxAnimation* current = portrait->animation->get_curAnim()) current->set_frameRate(talkingFrameRate(speed));
    }

    // Moved on before the callback, so code in nextDialogueThing finds the index of the following
    // line in currentText, not of the one shown.
    ++currentText;
    if (nextDialogueThing) nextDialogueThing();
}

// The fixed offsets are set after centerOffsets and updateHitbox, so they replace whatever those
// leave. Names are tested by their start, which covers the opening forms too. An angry side bubble
// gets (50, 65) when flipped and (50, 75) when not; a normal one gets (10, 0) or (10, 10).
void DialogueBoxVelkin::updateBoxOffsets(PxSprite* bubble) {
    if (!bubble) return;
    bubble->centerOffsets();
    bubble->updateHitbox();
    const std::string name = bubble->animation ? bubble->animation->get_name().value_or("") : std::string();
    if (name.starts_with("angry")) bubble->offset->set(50, 65);
    else if (name.starts_with("center-angry")) bubble->offset->set(50, 30);
    else bubble->offset->set(10, 0);
    if (!bubble->flipX) bubble->offset->set(bubble->offset->x(), bubble->offset->y() + 10);
}

void DialogueBoxVelkin::beginClosing() {
    dialogueEnded = true;
    if (box) {
        // Read once before the loop, so playing the opening does not change what the other forms
        // are compared with. "angry" and "angryOpen" both lead to "angryOpen".
        const std::string current = box->animation->get_name().value_or("");
        for (const std::string& type : textBoxTypes)
            for (const char* p : kBubblePrefixes) {
                const std::string form = p + type;
                if (current == form || current == form + "Open") box->animation->play(form + "Open", true);
            }
        // The opening, played backwards from its last frame.
        if (PxAnimation* open = box->animation->get_curAnim()) {
            open->set_curFrame(open->get_numFrames() - 1);
            open->reverse();
        }
    }
    if (daText) {
        daText->kill();
        remove(daText.get(), true);
        daText->destroy();
        daText = nullptr;
    }
    updateBoxOffsets(box.get());
    if (PxG::sound && PxG::sound->music) PxG::sound->music->fadeOut(1, 0);
}

// The caller has to hold a reference until this returns, since destroy still uses the sprite after
// the group has let go of it.
void DialogueBoxVelkin::drop(PxSprite* sprite) {
    sprite->kill();
    remove(sprite, true);
    sprite->destroy();
}

void DialogueBoxVelkin::updateOpen(double elapsed) {
    if (bgFade) bgFade->set_alpha(std::min(bgFade->alpha + kBackdropRate * elapsed, kBackdropAlpha));

    DialogueCharacter* speaker = arrayCharacters->at(lastCharacter);
    if (acceptPressed()) {
        const bool complete = !daText || daText->finishedText;
        rt::Array* list = lines();
        if (complete && list && currentText < list->length()) {
            startNextDialog();
        } else if (complete) {
            beginClosing();
        } else {
            daText->killTheTimer();
            daText->kill();
            remove(daText.get(), true);
            daText->destroy();
            // Speed 0 puts up the whole line at once. currentText stays as it is, since this
            // accept only completes the line.
            daText = rt::make<Alphabet>(DEFAULT_TEXT_X, DEFAULT_TEXT_Y, textToType, false, true, 0, 0.7);
            add(daText.get());
            if (skipDialogueThing) skipDialogueThing();
        }
        playSound("dialogueClose");
    } else if (speaker && speaker->animation->get_curAnim()) {
        PxAnimation* current = speaker->animation->get_curAnim();
        // When animationIsLoop holds, the name has no idle suffix, so playAnim can look it up as
        // an expression: "happy" becomes "happy-IDLE".
        if (!daText || daText->finishedText) {
            // The talking animation ends in the idle form.
            if (speaker->animationIsLoop() && current->finished) speaker->playAnim(current->name, true);
        } else if (current->finished) {
            // Talking repeats while letters are still coming.
            current->restart();
        }
    }

    // This is where an opening hands over: "normalOpen" finishes, "normal" starts to loop, and the
    // offsets are set again for the new form.
    if (box && box->animation->get_curAnim() && box->animation->get_curAnim()->finished) {
        const std::string current = box->animation->get_name().value_or("");
        for (const std::string& type : textBoxTypes)
            for (const char* p : kBubblePrefixes) {
                const std::string form = p + type;
                if (current == form || current == form + "Open") box->animation->play(form, true);
            }
        updateBoxOffsets(box.get());
    }

    if (lastCharacter == -1) return;
    // 4500 px a second is 75 px in a frame of 1/60 s, so the 600 px of a side portrait take 8 such
    // frames. The min and max calls below stop each portrait exactly at its place.
    const double s = scrollSpeed * elapsed;
    for (int32_t i = 0; i < arrayCharacters->length(); ++i) {
        DialogueCharacter* portrait = arrayCharacters->at(i);
        const std::string side = sideOf(portrait);
        const double rest = portrait->startingPos;
        if (i == lastCharacter) {
            if (side == "left") portrait->set_x(std::min(portrait->x + s, rest));
            else if (side == "center") portrait->set_y(std::max(portrait->y - s, rest));
            else if (side == "right") portrait->set_x(std::max(portrait->x - s, rest));
            portrait->set_alpha(std::min(portrait->alpha + kPortraitFade * elapsed, 1.0));
        } else {
            if (side == "left") portrait->set_x(std::max(portrait->x - s, rest + offsetPos));
            else if (side == "center") portrait->set_y(std::min(portrait->y + s, rest + PxG::height));
            else if (side == "right") portrait->set_x(std::min(portrait->x + s, rest - offsetPos));
            portrait->set_alpha(std::max(portrait->alpha - kPortraitFade * elapsed, kHiddenAlpha));
        }
    }
}

void DialogueBoxVelkin::updateClosing(double elapsed) {
    if (box) {
        const PxAnimation* current = box->animation->get_curAnim();
        if (!current || current->curFrame <= 0) {
            drop(box.get());
            box = nullptr;
        }
    }
    if (bgFade) {
        bgFade->set_alpha(bgFade->alpha - kBackdropRate * elapsed);
        if (bgFade->alpha <= 0) {
            drop(bgFade.get());
            bgFade = nullptr;
        }
    }
    const double s = scrollSpeed * elapsed;
    for (int32_t i = 0; i < arrayCharacters->length(); ++i) {
        DialogueCharacter* portrait = arrayCharacters->at(i);
        const std::string side = sideOf(portrait);
        if (side == "center") portrait->set_y(portrait->y + s);
        else if (side == "left") portrait->set_x(portrait->x - s);
        else if (side == "right") portrait->set_x(portrait->x + s);
        portrait->set_alpha(portrait->alpha - kPortraitLeaveFade * elapsed);
    }
    // Whichever of bubble and backdrop goes last sets the end. finished_ is set before the
    // callback, so a later update cannot report a second time.
    if (box || bgFade || finished_) return;
    finished_ = true;
    while (!arrayCharacters->items.empty()) {
        rt::Ref<DialogueCharacter> portrait = arrayCharacters->items.front();
        arrayCharacters->items.erase(arrayCharacters->items.begin());
        drop(portrait.get());
    }
    if (finishThing) finishThing();
    kill();
}

// The first update reads no accept, so a press that opened the box does not also cut the first
// line short. The group is updated last, so the tests above see text and animations as the
// previous frame left them.
void DialogueBoxVelkin::update(double elapsed) {
    if (ignoreThisFrame) ignoreThisFrame = false;
    else if (!dialogueEnded) updateOpen(elapsed);
    else updateClosing(elapsed);
    PxSpriteGroup::update(elapsed);
}

// A file on disk hides the asset even when it cannot be read. An array as the root is traced and,
// like a missing file, gives a list without lines, with which the box starts closing at once.
rt::Dynamic DialogueBoxVelkin::parseDialogue(const std::string& path) {
    std::optional<std::string> text;
    if (platform::files::exists(path)) text = platform::files::readText(path);
    else text = platform::assets::getText(path);
    if (text) {
        rt::Dynamic root = rt::Json::parseFile(*text, path);
        if (root.isAnon()) return root;
        PX_TRACE(path + ": a dialogue file holds one JSON object");
    }
    auto empty = rt::make<rt::Anon>();
    empty->set("dialogue", rt::Dynamic(rt::make<rt::Array>()));
    return rt::Dynamic(empty);
}

// Scripts reach the members by these strings, so a renamed member must keep its old string here.
// Constructor arguments left out become null: no lines and no song.
PX_REGISTER(DialogueBoxVelkin, "DialogueBoxVelkin") {
    using D = DialogueBoxVelkin;
    r.field("dialogueList", &D::dialogueList);
    r.field("finishThing", &D::finishThing);
    r.field("nextDialogueThing", &D::nextDialogueThing);
    r.field("skipDialogueThing", &D::skipDialogueThing);
    r.field("bgFade", &D::bgFade);
    r.field("box", &D::box);
    r.field("textToType", &D::textToType);
    r.field("arrayCharacters", &D::arrayCharacters);
    r.field("currentText", &D::currentText);
    r.field("offsetPos", &D::offsetPos);
    r.field("textBoxTypes", &D::textBoxTypes);
    r.field("scrollSpeed", &D::scrollSpeed);
    r.field("daText", &D::daText);
    r.field("ignoreThisFrame", &D::ignoreThisFrame);
    r.field("lastCharacter", &D::lastCharacter);
    r.field("lastBoxType", &D::lastBoxType);
    r.field("dialogueEnded", &D::dialogueEnded);
    r.field("dialogue", &D::dialogue);
    r.field("curCharacter", &D::curCharacter);
    r.field("dialogueStarted", &D::dialogueStarted);
    r.staticField("LEFT_CHAR_X", &D::LEFT_CHAR_X);
    r.staticField("RIGHT_CHAR_X", &D::RIGHT_CHAR_X);
    r.staticField("DEFAULT_CHAR_Y", &D::DEFAULT_CHAR_Y);
    r.staticField("DEFAULT_TEXT_X", &D::DEFAULT_TEXT_X);
    r.staticField("DEFAULT_TEXT_Y", &D::DEFAULT_TEXT_Y);
    r.method("spawnCharacters", &D::spawnCharacters);
    r.method("startNextDialog", &D::startNextDialog);
    r.staticMethod("updateBoxOffsets", &D::updateBoxOffsets);
    r.staticMethod("parseDialogue", &D::parseDialogue);
    r.constructor<rt::Dynamic, std::optional<std::string>>({rt::Dynamic(), rt::Dynamic()});
}
