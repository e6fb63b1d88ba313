/*
 * Plays a school song's dialogue as a queue of "speaker and text" lines. The constructor builds
 * the sprites for the current song, and update waits for the bubble to open, starts the first line
 * and then lets ACCEPT either complete the typing or move on. Entry 0 of dialogueList is the line
 * on screen: cleanDialog rewrites it and moving on erases it, so the array handed in is used up.
 * After the last line two timers fade the box and run finishThing.
 */
#include "source/DialogueBox.h"

#include "pixie/PxG.h"
#include "pixie/addons/text/PxTypeText.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxArrayUtil.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxTimer.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/Alphabet.h"
#include "source/Controls.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PlayerSettings.h"
#include "source/Song.h"

#include <algorithm>

namespace {

const std::string kFont = "Pixel Arial 11 Bold";

// The bubble of each school song: its atlas, the opening's frame prefix and
// the number of the frame the bubble rests on.
struct Bubble {
    const char* song;
    const char* atlas;
    const char* prefix;
    int32_t restFrame;
};
constexpr Bubble kBubbles[] = {
    {"senpai", "weeb/pixelUI/dialogueBox-pixel", "Text Box Appear", 4},
    {"roses", "weeb/pixelUI/dialogueBox-senpaiMad", "SENPAI ANGRY IMPACT SPEECH", 4},
    {"thorns", "weeb/pixelUI/dialogueBox-evil", "Spirit Textbox spawn", 11},
};

// Songs are matched in lower case, as song() gives them. Null means the song has no bubble, and
// the constructor then stops early.
const Bubble* bubbleFor(const std::string& song) {
    for (const Bubble& b : kBubbles)
        if (song == b.song) return &b;
    return nullptr;
}

constexpr double kBackdropStep = 0.14;
// Five steps of 0.14 make 0.7; the cap holds the backdrop there whatever the rounding.
constexpr double kBackdropMost = 0.7;
constexpr double kClickVolume = 0.8;
constexpr int32_t kFadeSteps = 5;

void playSound(const std::string& key, double volume = 1) {
    if (!PxG::sound) return;
    if (Paths::SoundRef sound = Paths::sound(key)) PxG::sound->play(rt::Dynamic(sound.get()), volume);
}

// Scaled by the pixel zoom (a little less), its hitbox following.
void pixelScale(PxSprite& sprite) {
    sprite.setGraphicSize(rt::toInt(sprite.get_width() * PlayState::daPixelZoom * 0.9));
    sprite.updateHitbox();
}

rt::Ref<PxSprite> portrait(double x, double y, const std::string& atlas, const std::string& prefix) {
    auto sprite = rt::make<PxSprite>(x, y);
    sprite->set_frames(Paths::getSparrowAtlas(atlas));
    sprite->animation->addByPrefix("enter", prefix, 24, false);
    pixelScale(*sprite);
    sprite->scrollFactor->set(0, 0);
    return sprite;
}

// A missing list or a null entry reads as an empty line, so callers can pass the list unchecked.
std::string lineAt(const rt::Array* list, int32_t index) {
    const rt::Dynamic entry = list ? list->get(index) : rt::Dynamic();
    return entry.isNull() ? std::string() : entry.toString();
}

} // namespace

std::string DialogueBox::song() { return PlayState::SONG ? rt::toLower(PlayState::SONG->song) : std::string(); }

DialogueBox::DialogueBox(bool, const rt::Ref<rt::Array>& list) {
    const std::string songKey = song();
    const Bubble* bubble = bubbleFor(songKey);

    // Roses gets null here, so whatever music is already playing is left alone.
    const char* music = songKey == "senpai" ? "Lunchbox" : songKey == "thorns" ? "LunchboxScary" : nullptr;
    if (music && PxG::sound) {
        // Started at volume 0 so that the fade below brings it in from silence.
        PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string(music))), 0);
        if (PxG::sound->music) PxG::sound->music->fadeIn(1, 0, 0.8);
    }

    bgFade = rt::make<PxSprite>(-200, -200);
    bgFade->makeGraphic(rt::toInt(PxG::width * 1.3), rt::toInt(PxG::height * 1.3), 0xFFB3DFD8);
    bgFade->scrollFactor->set(0, 0);
    bgFade->set_alpha(0);
    add(bgFade.get());
    // The timer captures its own handle to the sprite rather than the box, so its ticks stay valid
    // even if the box is gone first.
    rt::Ref<PxSprite> backdrop = bgFade;
    rt::make<PxTimer>()->start(
        0.83,
        [backdrop](PxTimer*) { backdrop->set_alpha(std::min(backdrop->alpha + kBackdropStep, kBackdropMost)); },
        kFadeSteps);

    box = rt::make<PxSprite>(-20, 45);
    if (bubble) {
        if (songKey == "roses") playSound("ANGRY_TEXT_BOX");
        box->set_frames(Paths::getSparrowAtlas(std::string(bubble->atlas)));
        box->animation->addByPrefix("normalOpen", bubble->prefix, 24, false);
        // A one-entry index list makes "normal" a still picture: for senpai, frame 4 of "Text Box
        // Appear instance 1".
        auto rest = rt::make<rt::Array>();
        rest->push(rt::Dynamic(bubble->restFrame));
        box->animation->addByIndices("normal", std::string(bubble->prefix) + " instance 1", rest, "", 24);
        if (songKey == "thorns") {
            auto face = rt::make<PxSprite>(320, 170);
            face->loadGraphic(rt::Dynamic(Paths::image(std::string("weeb/spiritFaceForward")).get()));
            face->setGraphicSize(rt::toInt(face->get_width() * 6));
            add(face.get());
        }
    }

    // Stored ahead of the early return, so the field is filled for every song.
    dialogueList = list;
    // Leaves swagDialogue null, which is what update and startDialogue test before touching the
    // other parts.
    if (!bubble) return;

    portraitLeft = portrait(-20, 40, "weeb/senpaiPortrait", "Senpai Portrait Enter");
    add(portraitLeft.get());
    portraitLeft->set_visible(false);
    portraitRight = portrait(0, 40, "weeb/bfPortrait", "Boyfriend portrait enter");
    add(portraitRight.get());
    portraitRight->set_visible(false);

    box->animation->play(std::string("normalOpen"));
    pixelScale(*box);
    add(box.get());
    // Centring goes by the width, so it has to follow pixelScale.
    box->screenCenter(PxAxes::X);
    portraitLeft->screenCenter(PxAxes::X);

    handSelect = rt::make<PxSprite>(1042, 590);
    handSelect->loadGraphic(rt::Dynamic(Paths::image(std::string("weeb/pixelUI/hand_textbox")).get()));
    pixelScale(*handSelect);
    handSelect->set_visible(false);
    add(handSelect.get());

    const int32_t textWidth = rt::toInt(PxG::width * 0.6);
    // The drop shadow of the typed text: two pixels right and down, with the same width, font and
    // size so that both wrap alike. It is added first to lie beneath.
    dropText = rt::make<PxText>(242, 502, textWidth, std::string(), 32);
    dropText->set_font(kFont);
    dropText->set_color(0xFFD89494);
    add(dropText.get());

    swagDialogue = rt::make<PxTypeText>(240, 500, textWidth, std::string(), 32);
    swagDialogue->set_font(kFont);
    swagDialogue->set_color(0xFF3F2021);
    swagDialogue->sounds = rt::make<PxArray<PxSound>>();
    if (PxG::sound)
        if (Paths::SoundRef click = Paths::sound(std::string("pixelText")))
            swagDialogue->sounds->push(rt::Ref<PxSound>(PxG::sound->load(rt::Dynamic(click.get()), 0.6)));
    add(swagDialogue.get());

    dialogue = rt::make<Alphabet>(0, 80, "", false, true);
}

// Splits the speaker off entry 0. With ":dad:Hello: you" the pieces begin with "" and "dad", the
// cut is 0 + 1 + 3 + 1 = 5, and "Hello: you" remains.
void DialogueBox::cleanDialog() {
    const std::string line = lineAt(dialogueList.get(), 0);
    const std::vector<std::string> pieces = rt::split(line, ":");
    if (pieces.size() < 2) {
        // No speaker piece at all: the whole line is the text.
        curCharacter.clear();
        if (dialogueList && dialogueList->length() > 0) dialogueList->set(0, rt::Dynamic(rt::trim(line)));
        return;
    }
    curCharacter = pieces[1];
    // The text starts after the speaker's name and its colon; colons after
    // it belong to the text.
    const size_t cut = std::min(pieces[0].size() + 1 + curCharacter.size() + 1, line.size());
    // The list cannot be null here, since a null list reads as an empty line, which has no second
    // piece.
    dialogueList->set(0, rt::Dynamic(rt::trim(line.substr(cut))));
}

// Called by the typewriter when a line is done; dialogueEnded is what lets ACCEPT move on instead
// of skipping.
void DialogueBox::lineComplete() {
    if (handSelect) handSelect->set_visible(true);
    dialogueEnded = true;
}

void DialogueBox::startDialogue() {
    // Must come first: it sets curCharacter for the portraits below and strips the speaker from
    // the text about to be typed.
    cleanDialog();
    if (!swagDialogue) return;
    swagDialogue->resetText(lineAt(dialogueList.get(), 0));
    // The callback is weak because the box owns the typewriter, which must not own it back.
    swagDialogue->start(0.04, true, false, nullptr, rt::weakMethod(this, &DialogueBox::lineComplete));
    handSelect->set_visible(false);
    dialogueEnded = false;

    // The entrance plays only if the portrait was hidden, so a speaker with several lines in a row
    // enters once. Any name other than these two leaves both portraits as they were.
    if (curCharacter == "dad") {
        portraitRight->set_visible(false);
        if (!portraitLeft->visible) {
            // In the other school songs the left portrait stays hidden, and update hides it there
            // as well.
            if (song() == "senpai") portraitLeft->set_visible(true);
            portraitLeft->animation->play(std::string("enter"));
        }
    } else if (curCharacter == "bf") {
        portraitLeft->set_visible(false);
        if (!portraitRight->visible) {
            portraitRight->set_visible(true);
            portraitRight->animation->play(std::string("enter"));
        }
    }
    // Runs once for each line begun, the first included, after the speaker and portraits are
    // settled.
    if (nextDialogueThing) nextDialogueThing();
}

void DialogueBox::click() { playSound("clickText", kClickVolume); }

void DialogueBox::fadeStep(PxTimer*) {
    box->set_alpha(box->alpha - 1.0 / kFadeSteps);
    bgFade->set_alpha(bgFade->alpha - 1.0 / kFadeSteps * kBackdropMost);
    portraitLeft->set_visible(false);
    portraitRight->set_visible(false);
    swagDialogue->set_alpha(swagDialogue->alpha - 1.0 / kFadeSteps);
    handSelect->set_alpha(handSelect->alpha - 1.0 / kFadeSteps);
    // Copied after the text's own step, so the shadow fades level with it.
    dropText->set_alpha(swagDialogue->alpha);
}

void DialogueBox::finish(PxTimer*) {
    if (finishThing) finishThing();
    kill();
}

void DialogueBox::update(double elapsed) {
    // A box made for another song has nothing but its backdrop.
    if (!swagDialogue) {
        PxSpriteGroup::update(elapsed);
        return;
    }
    const std::string songKey = song();
    if (songKey == "roses") portraitLeft->set_visible(false);
    if (songKey == "thorns") {
        portraitLeft->set_visible(false);
        swagDialogue->set_color(0xFFFFFFFF);
        dropText->set_color(0xFF000000);
    }
    dropText->set_text(swagDialogue->text);

    const PxAnimation* opening = box->animation->get_curAnim();
    // Switching to "normal" changes the current animation's name, so this branch does not fire
    // again on later frames.
    if (opening && opening->name == "normalOpen" && opening->finished) {
        box->animation->play(std::string("normal"));
        dialogueOpened = true;
    }
    // The first line waits for the bubble to finish opening; dialogueStarted keeps this to a
    // single start.
    if (dialogueOpened && !dialogueStarted) {
        startDialogue();
        dialogueStarted = true;
    }

    // Without a first player or its controls, ACCEPT counts as not pressed.
    const bool accept = PlayerSettings::player1 && PlayerSettings::player1->controls &&
                        PlayerSettings::player1->controls->get_ACCEPT();
    if (accept && dialogueEnded) {
        // The last line is an entry 0 with nothing after it. An empty list does not count as one
        // and takes the other branch.
        const bool last = dialogueList && dialogueList->get(1).isNull() && !dialogueList->get(0).isNull();
        if (last) {
            // dialogueEnded stays true during the fade, so without this flag each further press
            // would start another pair of timers.
            if (!isEnding) {
                isEnding = true;
                click();
                // Only these two songs had their music started by the constructor. The fade lasts
                // as long as the wait before finish.
                if ((songKey == "senpai" || songKey == "thorns") && PxG::sound && PxG::sound->music)
                    PxG::sound->music->fadeOut(1.5, 0);
                rt::make<PxTimer>()->start(0.2, rt::weakMethod(this, &DialogueBox::fadeStep), kFadeSteps);
                // The five fade steps end after 1.0 second, so finishThing runs half a second
                // after the box has vanished.
                rt::make<PxTimer>()->start(1.5, rt::weakMethod(this, &DialogueBox::finish));
            }
        } else {
            // Dropping entry 0 moves the next line into its place, where startDialogue reads it.
            if (dialogueList && dialogueList->length() > 0) dialogueList->items.erase(dialogueList->items.begin());
            startDialogue();
            click();
        }
    } else if (accept && dialogueStarted) {
        click();
        swagDialogue->skip();
        if (skipDialogueThing) skipDialogueThing();
    }

    PxSpriteGroup::update(elapsed);
    // The typewriter has just moved on: the copy drawn this frame shows the
    // same letters.
    dropText->set_text(swagDialogue->text);
}

PX_REGISTER(DialogueBox, "DialogueBox") {
    using D = DialogueBox;
    r.field("dialogueList", &D::dialogueList);
    r.field("curCharacter", &D::curCharacter);
    r.field("finishThing", &D::finishThing);
    r.field("nextDialogueThing", &D::nextDialogueThing);
    r.field("skipDialogueThing", &D::skipDialogueThing);
    r.field("bgFade", &D::bgFade);
    r.field("box", &D::box);
    r.field("portraitLeft", &D::portraitLeft);
    r.field("portraitRight", &D::portraitRight);
    r.field("handSelect", &D::handSelect);
    r.field("swagDialogue", &D::swagDialogue);
    r.field("dropText", &D::dropText);
    r.field("dialogue", &D::dialogue);
    r.field("dialogueOpened", &D::dialogueOpened);
    r.field("dialogueStarted", &D::dialogueStarted);
    r.field("dialogueEnded", &D::dialogueEnded);
    r.field("isEnding", &D::isEnding);
    r.method("cleanDialog", &D::cleanDialog);
    r.method("startDialogue", &D::startDialogue);
    r.constructor<bool, rt::Ref<rt::Array>>({rt::Dynamic(true), rt::Dynamic()});
}
