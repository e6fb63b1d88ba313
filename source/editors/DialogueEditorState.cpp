/*
 * Edits a dialogue file one line at a time, with a live preview of the portrait, the speech bubble
 * and the typed text. The whole document stays in `dialogueFile`, and `curSelected` picks the line
 * that changeText shows and that the panel handlers and expressionStep write into directly, so
 * saving needs no gathering step. Showing a line follows a fixed order: portrait, bubble, text,
 * then expression, because the bubble reads the portrait's side and the expression's pose depends
 * on whether the text has finished. `curAnim` indexes the current portrait's expression list and
 * starts again at 0 with each line shown. The update method runs the animations and the shortcuts,
 * which are held back while a text field is in use.
 */
#include "source/editors/DialogueEditorState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/audio/Sound.h"
#include "platform/system/Clipboard.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/DialogueBoxVelkin.h"
#include "source/DialogueCharacter.h"
#include "source/Discord.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Paths.h"
#include "source/editors/ClipboardAdd.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

#include <algorithm>
#include <cmath>

// create() copies these into the template line when it runs, so a change made later does not reach
// lines added in an editor that is already open.
std::string DialogueEditorState::DEFAULT_TEXT = "coolswag";
double DialogueEditorState::DEFAULT_SPEED = 0.05;
std::string DialogueEditorState::DEFAULT_BUBBLETYPE = "normal";

namespace {

const char* const kNoAnimations = "ERROR! NO ANIMATIONS FOUND";

// Does nothing when `object` is not a field object. Callers rely on this when selectedLine() is
// null.
void setKey(const rt::Dynamic& object, std::string_view key, rt::Dynamic value) {
    if (rt::Anon* fields = object.asAnon()) fields->set(key, std::move(value));
}

// The portrait file's expression list (null when it has none).
rt::Array* expressionsOf(const DialogueCharacter* portrait) {
    return portrait ? portrait->jsonFile.field("animations").asArray() : nullptr;
}

int32_t expressionCount(const DialogueCharacter* portrait) {
    const rt::Array* list = expressionsOf(portrait);
    return list ? list->length() : 0;
}

// Code points, as a reader counts the letters of a line.
size_t letters(const std::string& text) {
    size_t count = 0;
    // In UTF-8 the bytes after the first of a character have the top bits 10, so skipping them
    // counts characters. "é" is the bytes C3 A9: C3 masks to C0 and counts, A9 masks to 80 and
    // does not, giving 1.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

} // namespace

DialogueEditorState::DialogueEditorState() {
    // Both hooks are set before any dialog can open. `loaded` resets the selection first, because
    // an index left from the previous document could still be in range and would open the new one
    // in the middle. It calls changeText, so it relies on the widgets that create() builds.
    files.accepts = [](const rt::Dynamic& d) { return acceptsFile(d); };
    files.loaded = [this](const rt::Dynamic& d, const std::string&) {
        dialogueFile = d;
        curSelected = 0;
        changeText();
    };
}

// Turns down a document whose "dialogue" is missing, is not a list or is empty, so changeText
// always finds a line to show after a load.
bool DialogueEditorState::acceptsFile(const rt::Dynamic& document) {
    const rt::Array* list = document.field("dialogue").asArray();
    if (!list || list->length() == 0) return false;
    // The panel writes into the selected line in place: every entry must be
    // a line object.
    return std::all_of(list->items.begin(), list->items.end(), [](const rt::Dynamic& l) { return l.isAnon(); });
}

// Ties the mouth to the typing speed: a longer interval gives a slower animation. The slope is 96
// frames per second for each unit of speed, so 0.05 gives 24, 0 gives 28.8 and 0.1 gives 19.2.
// From 0.175 upwards the lower limit of 12 holds; the stepper's range of 0 to 0.5 does not reach
// the upper limit of 48.
double DialogueEditorState::frameRateFor(double speed) { return std::clamp(24 - (speed - 0.05) / 5 * 480, 12.0, 48.0); }

std::string DialogueEditorState::ClipboardAdd(const std::optional<std::string>& prefix) {
    return clipboardadd::clipboardAdd(prefix.value_or(std::string()));
}

rt::Array* DialogueEditorState::lines() const { return dialogueFile.field("dialogue").asArray(); }

// Gives the line object itself rather than a copy, so a setKey on the result edits the document.
// Null when the document has no list.
rt::Dynamic DialogueEditorState::selectedLine() const {
    const rt::Array* list = lines();
    return list ? list->get(curSelected) : rt::Dynamic();
}

// Builds a new object on each call; handing out `defaultLine` itself would make an edit to one
// added line show up in the others and in the template.
rt::Dynamic DialogueEditorState::copyDefaultLine() const {
    auto line = rt::make<rt::Anon>();
    for (const char* key : {"portrait", "expression", "text", "boxState", "speed"}) line->set(key, defaultLine.field(key));
    line->set("sound", rt::Dynamic(""));
    return rt::Dynamic(line);
}

// The order matters in several places. The template line must exist before copyDefaultLine fills
// the first document. The portrait is added before the bubble and the bubble before the panel, so
// each draws over the one before. changeText comes after all widgets and labels are built, because
// it writes into them, and it also creates the first `daText`.
void DialogueEditorState::create() {
    persistentUpdate = persistentDraw = true;
    if (PxG::camera) PxG::camera->bgColor = 0xFF808080;

    auto line = rt::make<rt::Anon>();
    line->set("portrait", rt::Dynamic(DialogueCharacter::DEFAULT_CHARACTER));
    line->set("expression", rt::Dynamic("talk"));
    line->set("text", rt::Dynamic(DEFAULT_TEXT));
    line->set("boxState", rt::Dynamic(DEFAULT_BUBBLETYPE));
    line->set("speed", rt::Dynamic(DEFAULT_SPEED));
    line->set("sound", rt::Dynamic(""));
    defaultLine = rt::Dynamic(line);
    auto file = rt::make<rt::Anon>();
    file->set("dialogue", rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{copyDefaultLine()})));
    dialogueFile = rt::Dynamic(file);

    character = rt::make<DialogueCharacter>();
    character->scrollFactor->set(0, 0);
    add(character.get());

    box = rt::make<PxSprite>(70, 370);
    try {
        box->set_frames(Paths::getSparrowAtlas(std::string("speech_bubble")));
    } catch (const rt::Error& e) {
        // A missing or broken atlas is only traced; the editor opens anyway, with no bubble
        // picture.
        PX_TRACE(std::string("speech_bubble: ") + e.what());
    }
    box->scrollFactor->set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation->addByPrefix("normal", "speech bubble normal", 24);
    box->animation->addByPrefix("angry", "AHH speech bubble", 24);
    box->animation->addByPrefix("center", "speech bubble middle", 24);
    box->animation->addByPrefix("center-angry", "AHH Speech Bubble middle", 24);
    box->animation->play(std::string("normal"), true);
    box->setGraphicSize(rt::toInt(box->get_width() * 0.9));
    // The hitbox is refreshed after scaling so that the bubble's size matches the 90 percent
    // picture.
    box->updateHitbox();
    add(box.get());

    addEditorBox();
    if (PxG::mouse) PxG::mouse->set_visible(true);

    auto makeText = [this](double y, int32_t size, const std::string& text) {
        auto t = rt::make<PxText>(10, y, PxG::width - 20, text, size);
        t->setFormat(Paths::font("vcr.ttf"), size, 0xFFFFFFFF, std::string("left"), PxTextBorderStyle::OUTLINE,
                     0xFF000000);
        t->scrollFactor->set(0, 0);
        add(t.get());
        return t;
    };
    makeText(10, 16,
             "Press O to remove the current dialogue line, Press P to add another line after the current one.");
    selectedText = makeText(32, 24, "");
    animText = makeText(62, 24, "");

    changeText();
    MusicBeatState::create();
}

void DialogueEditorState::addEditorBox() {
    UI_box = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Dialogue Line", "Dialogue Line"}}, true);
    // Sized first, since the x position is derived from the width: in a view 1280 wide, the 250
    // wide box starts at x = 1020.
    UI_box->resize(250, 210);
    UI_box->set_x(PxG::width - UI_box->get_width() - 10);
    UI_box->set_y(10);
    UI_box->scrollFactor->set(0, 0);
    UI_box->set_alpha(0.8);
    addDialogueLineUI();
    add(UI_box.get());
}

void DialogueEditorState::addDialogueLineUI() {
    auto group = rt::make<PxUI>(UI_box.get());
    group->name = "Dialogue Line";

    characterInputText = rt::make<PxUIInputText>(10, 20, 80, DialogueCharacter::DEFAULT_CHARACTER, 8);
    blockPressWhileTypingOn.push_back(characterInputText);
    speedStepper = rt::make<PxUINumericStepper>(10, characterInputText->y + 40, 0.005, 0.05, 0, 0.5, 3);
    angryCheckbox = rt::make<PxUICheckBox>(speedStepper->x + 120, speedStepper->y, "Angry Textbox", 200, nullptr,
                                           [this] {
                                               // The box has already taken its new tick when this
                                               // runs, so updateTextBox reads the new state. Only
                                               // "angry" or "normal" is stored; the centred
                                               // variants are derived from the portrait's side and
                                               // do not belong in the file.
                                               updateTextBox();
                                               setKey(selectedLine(), "boxState",
                                                      rt::Dynamic(angryCheckbox->checked ? "angry" : "normal"));
                                           });
    soundInputText = rt::make<PxUIInputText>(10, speedStepper->y + 40, 150, std::string(), 8);
    blockPressWhileTypingOn.push_back(soundInputText);
    lineInputText = rt::make<PxUIInputText>(10, soundInputText->y + 35, 200, DEFAULT_TEXT, 8);
    blockPressWhileTypingOn.push_back(lineInputText);

    auto loadButton = rt::make<PxButton>(20, lineInputText->y + 25, std::string("Load Dialogue"), [this] { loadDialogue(); });
    auto saveButton =
        rt::make<PxButton>(loadButton->x + 120, loadButton->y, std::string("Save Dialogue"), [this] { saveDialogue(); });

    auto label = [](const PxObject* over, const std::string& text) {
        return rt::make<PxText>(10, over->y - 18, 0, text);
    };
    group->add(label(speedStepper.get(), "Interval/Speed (ms):").get());
    group->add(label(characterInputText.get(), "Character:").get());
    group->add(label(soundInputText.get(), "Sound file name:").get());
    group->add(label(lineInputText.get(), "Text:").get());
    group->add(characterInputText.get());
    group->add(angryCheckbox.get());
    group->add(speedStepper.get());
    group->add(soundInputText.get());
    group->add(lineInputText.get());
    group->add(loadButton.get());
    group->add(saveButton.get());
    UI_box->addGroup(group.get());
}

// Reports the error both for an empty list and for a portrait with no current animation, as when
// its atlas did not load. `curAnim` counts from 0 and is shown from 1: index 0 of 5 reads "(1 /
// 5)".
void DialogueEditorState::showAnimCounter() {
    const rt::Array* list = expressionsOf(character.get());
    if (!list || list->length() == 0 || !character->animation->get_curAnim()) {
        animText->set_text(kNoAnimations);
        return;
    }
    const std::string anim = list->get(curAnim).field("anim").toString();
    animText->set_text("Animation: " + anim + " (" + std::to_string(curAnim + 1) + " / " +
                       std::to_string(list->length()) + ") - Press W or S to scroll");
}

// Moves the selection by `add` and shows that line; 0 shows the current one again after a load or
// a removal. Passing either end lands on the other: with 3 lines, index 2 plus 1 becomes 0, and 0
// minus 1 becomes 2. An emptied list gets a default line first, so the index always has something
// to point at.
void DialogueEditorState::changeText(int32_t add) {
    rt::Array* list = lines();
    if (!list) return;
    if (list->length() == 0) list->push(copyDefaultLine());
    curSelected += add;
    if (curSelected < 0) curSelected = list->length() - 1;
    else if (curSelected >= list->length()) curSelected = 0;

    const rt::Dynamic line = selectedLine();
    characterInputText->set_text(line.field("portrait").toString());
    lineInputText->set_text(line.field("text").toString());
    angryCheckbox->set_checked(line.field("boxState") == rt::Dynamic("angry"));
    const rt::Dynamic speed = line.field("speed");
    speedStepper->set_value(speed.asNumber(0));

    // Reset before the portrait reloads, because reloadCharacter reads this index for its counter
    // and the previous portrait may have had a longer list.
    curAnim = 0;
    character->reloadCharacterJson(characterInputText->text);
    reloadCharacter();
    updateTextBox();
    // Must run before the code below, which asks `daText` whether it has finished. A line that
    // stores no speed is typed at DEFAULT_SPEED.
    reloadText(speed.isNull() ? DEFAULT_SPEED : speed.asFloat());

    const rt::Array* expressions = expressionsOf(character.get());
    if (expressions && expressions->length() > 0) {
        const rt::Dynamic wanted = line.field("expression");
        for (int32_t i = 0; i < expressions->length(); ++i) {
            const rt::Dynamic entry = expressions->get(i);
            // The first exact match wins. If the portrait lacks the line's expression, `curAnim`
            // stays 0 and the first one is shown, while the name stored in the line is left as it
            // was.
            if (!entry.isNull() && entry.field("anim") == wanted) {
                curAnim = i;
                break;
            }
        }
        character->playAnim(expressions->get(curAnim).field("anim").toString(), daText->finishedText);
        const std::string anim = expressions->get(curAnim).field("anim").toString();
        animText->set_text("Animation: " + anim + " (" + std::to_string(curAnim + 1) + " / " +
                           std::to_string(expressions->length()) + ") - Press W or S to scroll");
    } else {
        animText->set_text(kNoAnimations);
    }
    // The rate is set on the current animation, so it has to be applied again after playAnim has
    // chosen one.
    characterAnimSpeed();
    selectedText->set_text("Line: (" + std::to_string(curSelected + 1) + " / " + std::to_string(list->length()) +
                           ") - Press A or D to scroll");
}

void DialogueEditorState::characterAnimSpeed() {
    if (PxAnimation* current = character->animation->get_curAnim())
        current->set_frameRate(frameRateFor(speedStepper->value));
}

// Rebuilds the portrait from the `jsonFile` it already holds; callers that change the character
// call reloadCharacterJson first. The steps run as atlas, animations, size, hitbox, position,
// because the position of a centred or right-hand portrait depends on its final width.
void DialogueEditorState::reloadCharacter() {
    const std::string image = character->jsonFile.field("image").toString();
    rt::Ref<PxAtlasFrames> frames;
    // The image name comes from the portrait file. When the key is refused or the atlas fails to
    // load, `frames` stays null and is still passed on, so the previous character's picture does
    // not linger.
    if (Paths::keyStaysInside("images/dialogue/" + image, "DialogueEditorState")) {
        try {
            frames = Paths::getSparrowAtlas("dialogue/" + image);
        } catch (const rt::Error& e) {
            PX_TRACE(image + ": " + e.what());
        }
    }
    character->set_frames(frames);
    character->reloadAnimations();
    // As the dialogue box sizes a fresh portrait: a file without a scale
    // shows it at the atlas's size, whatever the portrait before was.
    character->scale->set(1, 1);
    if (frames) {
        const double scale = character->jsonFile.field("scale").asNumber(0);
        character->setGraphicSize(rt::toInt(character->get_width() * DialogueCharacter::DEFAULT_SCALE * scale));
    }
    character->updateHitbox();

    character->set_x(DialogueBoxVelkin::LEFT_CHAR_X);
    character->set_y(DialogueBoxVelkin::DEFAULT_CHAR_Y);
    const rt::Dynamic side = character->jsonFile.field("dialogue_pos");
    // A portrait 400 wide in a view 1280 wide is centred at x = 440. On the right, its right edge
    // lands RIGHT_CHAR_X from the view's edge. Other values, including a missing one, keep the
    // left position set above.
    if (side == rt::Dynamic("center")) character->set_x(PxG::width / 2.0 - character->get_width() / 2);
    else if (side == rt::Dynamic("right"))
        character->set_x(PxG::width - character->get_width() + DialogueBoxVelkin::RIGHT_CHAR_X);
    const rt::Dynamic position = character->jsonFile.field("position");
    // The file's offset is added to the side's base position, so it moves the portrait relative to
    // that side.
    character->set_x(character->x + position.at(0).asNumber(0));
    character->set_y(character->y + position.at(1).asNumber(0));

    if (expressionCount(character.get()) > 0) character->playAnim(std::nullopt, false);
    characterAnimSpeed();
    showAnimCounter();
}

// Restarts the preview text from the panel's fields. A speed of 0 is used while the user edits
// text or sound and leaves the portrait's animation alone; a positive speed also starts the
// talking animation at `curAnim`. When changeText calls this, that is still the first expression,
// and changeText then switches to the line's own.
void DialogueEditorState::reloadText(double speed) {
    if (daText) {
        // The old text's timer is stopped and the object taken out of the state before it is
        // destroyed, so the state does not update or draw a destroyed object.
        daText->killTheTimer();
        daText->kill();
        remove(daText.get(), false);
        daText->destroy();
    }
    // NaN needs its own test, because comparing it with 0.001 is false and would let it through.
    if (std::isnan(speed) || speed < 0.001) speed = 0;
    // An empty field is previewed as a single space, so the text object always gets at least one
    // character.
    const std::string text = lineInputText->text.empty() ? std::string(" ") : lineInputText->text;
    Alphabet::setDialogueSound(soundInputText->text);
    daText = rt::make<Alphabet>(DialogueBoxVelkin::DEFAULT_TEXT_X, DialogueBoxVelkin::DEFAULT_TEXT_Y, text, false,
                                true, speed, 0.7);
    add(daText.get());

    if (speed > 0) {
        const rt::Array* expressions = expressionsOf(character.get());
        if (expressions && curAnim < expressions->length() && !expressions->get(curAnim).isNull()) {
            character->playAnim(expressions->get(curAnim).field("anim").toString(), false);
            characterAnimSpeed();
        }
    }

    const std::string& typed = lineInputText->text;
    std::string state = typed;
    if (typed.empty()) state = "(Empty)";
    else if (letters(typed) <= 2) state = typed + "  ";
    DiscordClient::changePresence("Dialogue Editor", state);
}

// Picks the bubble from the tick box and the portrait's side, so the portrait's file must be up to
// date before the call. The flip is cleared first because the same sprite serves every line;
// without that, a left-hand portrait would leave the bubble mirrored for the next one. A ticked
// box with a centred portrait gives "center-angry", unflipped.
void DialogueEditorState::updateTextBox() {
    box->set_flipX(false);
    const bool angry = angryCheckbox->checked;
    std::string anim = angry ? "angry" : "normal";
    const rt::Dynamic side = character->jsonFile.field("dialogue_pos");
    if (side == rt::Dynamic("center")) anim = angry ? "center-angry" : "center";
    else if (side == rt::Dynamic("left")) box->set_flipX(true);
    box->animation->play(anim, true);
    DialogueBoxVelkin::updateBoxOffsets(box.get());
}

// Applies a panel change to the preview and to the selected line. paste() and the ENTER handling
// also call it directly after setting a field's text, so that those edits take the same path as
// typed ones.
void DialogueEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                                   const rt::Ref<rt::Array>&) {
    const rt::Dynamic line = selectedLine();
    if (id == PxUIInputText::CHANGE_EVENT) {
        if (sender == characterInputText.get()) {
            character->reloadCharacterJson(characterInputText->text);
            reloadCharacter();
            updateTextBox();
            const rt::Array* expressions = expressionsOf(character.get());
            if (expressions && expressions->length() > 0) {
                curAnim = 0;
                const rt::Dynamic first = expressions->get(0);
                if (!first.isNull()) {
                    character->playAnim(first.field("anim").toString(), daText->finishedText);
                    showAnimCounter();
                } else {
                    animText->set_text(kNoAnimations);
                }
            }
            characterAnimSpeed();
            setKey(line, "portrait", rt::Dynamic(characterInputText->text));
        } else if (sender == lineInputText.get()) {
            reloadText(0);
            setKey(line, "text", rt::Dynamic(lineInputText->text));
        } else if (sender == soundInputText.get()) {
            setKey(line, "sound", rt::Dynamic(soundInputText->text));
            reloadText(0);
        }
    } else if (id == PxUINumericStepper::CHANGE_EVENT && sender == speedStepper.get()) {
        reloadText(speedStepper->value);
        // reloadText limits only its own copy of the speed, so the same rule is repeated here to
        // store the value that was previewed.
        double stored = speedStepper->value;
        if (std::isnan(stored) || stored < 0.001) stored = 0;
        setKey(line, "speed", rt::Dynamic(stored));
    }
}

// An empty clipboard leaves the field alone. The caret is set to the end in letters, not bytes:
// after "é!" it is 2, although the text has 3 bytes.
void DialogueEditorState::paste(PxUIInputText* field) {
    const std::string clip = platform::getClipboardText();
    if (clip.empty()) return;
    // Our text fields type nothing for the chord, so every letter the user
    // typed is kept.
    field->set_text(clipboardadd::clipboardAppend(field->text, clip));
    field->set_caretIndex(int32_t(letters(field->text)));
    getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(), rt::make<rt::Array>());
}

// Subtracts `step`, so a positive one goes back through the list. With 4 expressions, 1 at index 0
// gives -1 and wraps to 3, and -1 at index 3 wraps to 0. The name is played and stored in the line
// only if the portrait really built that animation; the counter moves either way.
void DialogueEditorState::expressionStep(int32_t step) {
    const rt::Array* expressions = expressionsOf(character.get());
    if (!expressions || expressions->length() == 0) return;
    curAnim -= step;
    if (curAnim < 0) curAnim = expressions->length() - 1;
    else if (curAnim >= expressions->length()) curAnim = 0;
    const rt::Dynamic name = expressions->get(curAnim).field("anim");
    if (character->dialogueAnimations->exists(name)) {
        character->playAnim(name.toString(), daText->finishedText);
        setKey(selectedLine(), "expression", name);
    }
    const std::string anim = name.toString();
    animText->set_text("Animation: " + anim + " (" + std::to_string(curAnim + 1) + " / " +
                       std::to_string(expressions->length()) + ") - Press W or S to scroll");
}

void DialogueEditorState::update(double elapsed) {
    // Once leaving has begun, no further key is read, so ESCAPE cannot request the switch a second
    // time.
    if (transitioning) {
        MusicBeatState::update(elapsed);
        return;
    }
    if (PxAnimation* current = character->animation->get_curAnim()) {
        // While text is still being typed, a talking animation that runs out is started again.
        // Once the text is complete, the talking animation is allowed to end and then gives way to
        // the idle one of the same name; animationIsLoop keeps the idle one from being restarted.
        if (!daText->finishedText) {
            if (current->finished) current->play(true);
        } else if (current->finished && character->animationIsLoop()) {
            character->playAnim(current->name, true);
        }
    }

    // The speed field counts as typing too: its digits and "-" must not
    // reach the volume keys or the letter keys.
    const TypingGuard::Result guard = TypingGuard::check(blockPressWhileTypingOn, {speedStepper}, {}, false);
    auto just = [](int32_t key) {
        return PxG::keys && PxG::keys->checkStatus(key, PxInputStatus::JUST_PRESSED);
    };
    if (guard.blocked()) {
        PxUIInputText* field = guard.field;
        // The stepper's inner field is left out of pasting because it expects a number, and
        // paste() would report it as a plain text change.
        const bool stepperField = field == speedStepper->text_field.get();
        if (!stepperField && PxG::keys && PxG::keys->checkStatus(PxKey::CONTROL, PxInputStatus::PRESSED) &&
            just(PxKey::V))
            paste(field);
        if (just(PxKey::ENTER)) {
            if (field == lineInputText.get()) {
                // A line break is written as the two characters the box reads as one.
                lineInputText->set_text(lineInputText->text + "\\n");
                // Two characters were added, a backslash and an n, so the caret moves by 2.
                lineInputText->set_caretIndex(lineInputText->caretIndex + 2);
                getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(), rt::make<rt::Array>());
            } else {
                field->set_hasFocus(false);
            }
        }
        // The base update still runs so that the widgets keep working, and the return keeps typed
        // letters such as O or P from removing or adding lines.
        MusicBeatState::update(elapsed);
        return;
    }

    if (just(PxKey::SPACE)) reloadText(speedStepper->value);
    if (just(PxKey::ESCAPE)) {
        transitioning = true;
        if (PxG::mouse) PxG::mouse->set_visible(false);
        MusicBeatState::switchState(rt::make<MasterEditorMenu>());
        if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))), 1);
    }
    // One table of steps: W and D read entry 0, S and A entry 1.
    const int32_t steps[] = {1, -1};
    if (just(PxKey::W)) expressionStep(steps[0]);
    if (just(PxKey::D)) changeText(steps[0]);
    if (just(PxKey::S)) expressionStep(steps[1]);
    if (just(PxKey::A)) changeText(steps[1]);
    if (just(PxKey::O)) {
        if (rt::Array* list = lines()) {
            // The index stays put, so the following line moves into view: removing index 1 of 3
            // shows the former third line. Removing the last line leaves the index one past the
            // end, and changeText wraps it to 0. A sole line is replaced by a default one.
            if (curSelected >= 0 && curSelected < list->length())
                list->items.erase(list->items.begin() + curSelected);
            if (list->length() == 0) list->push(copyDefaultLine());
        }
        changeText();
    } else if (just(PxKey::P)) {
        // changeText keeps `curSelected` within the list, so the insert position is at most the
        // end. With index 1 selected, the new line goes in at 2 and the step of 1 then selects it.
        if (rt::Array* list = lines()) list->items.insert(list->items.begin() + curSelected + 1, copyDefaultLine());
        changeText(1);
    }
    MusicBeatState::update(elapsed);
}

void DialogueEditorState::loadDialogue() { files.load(); }

// Hands over the live document, which already holds the panel's edits.
void DialogueEditorState::saveDialogue() { files.save(dialogueFile, "dialogue.json"); }

// Makes the state's fields and methods reachable by name at run time. The values in braces are the
// arguments used when a caller leaves them out: changeText then gets 0 and shows the current line
// again, and reloadText types at 0.05.
PX_REGISTER(DialogueEditorState, "editors.DialogueEditorState") {
    using S = DialogueEditorState;
    r.staticField("DEFAULT_TEXT", &S::DEFAULT_TEXT);
    r.staticField("DEFAULT_SPEED", &S::DEFAULT_SPEED);
    r.staticField("DEFAULT_BUBBLETYPE", &S::DEFAULT_BUBBLETYPE);
    r.field("character", &S::character);
    r.field("box", &S::box);
    r.field("daText", &S::daText);
    r.field("selectedText", &S::selectedText);
    r.field("animText", &S::animText);
    r.field("defaultLine", &S::defaultLine);
    r.field("dialogueFile", &S::dialogueFile);
    r.field("UI_box", &S::UI_box);
    r.field("characterInputText", &S::characterInputText);
    r.field("lineInputText", &S::lineInputText);
    r.field("angryCheckbox", &S::angryCheckbox);
    r.field("speedStepper", &S::speedStepper);
    r.field("soundInputText", &S::soundInputText);
    r.field("curSelected", &S::curSelected);
    r.field("curAnim", &S::curAnim);
    r.field("transitioning", &S::transitioning);
    r.method("addEditorBox", &S::addEditorBox);
    r.method("addDialogueLineUI", &S::addDialogueLineUI);
    r.method("changeText", &S::changeText, {rt::Dynamic(0)});
    r.method("characterAnimSpeed", &S::characterAnimSpeed);
    r.method("copyDefaultLine", &S::copyDefaultLine);
    r.method("reloadCharacter", &S::reloadCharacter);
    r.method("reloadText", &S::reloadText, {rt::Dynamic(0.05)});
    r.method("updateTextBox", &S::updateTextBox);
    r.method("loadDialogue", &S::loadDialogue);
    r.method("saveDialogue", &S::saveDialogue);
    r.staticMethod("ClipboardAdd", &S::ClipboardAdd, {rt::Dynamic("")});
    r.constructor<>();
}
