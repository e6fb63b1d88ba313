/*
 * Runs the editing screen for a dialogue portrait: a preview with speech bubble and sample text,
 * and two tinted ghosts that show the loop and idle offsets. The document in character->jsonFile
 * is the shared state: loading replaces it, reloadCharacter rebuilds portrait and ghosts from it,
 * and saving hands it on. create must build the groups, sprites and texts first, since the refresh
 * methods use them without null checks. After that update reads the keys while no widget blocks
 * them, and calls onTabChange when the selected tab differs from lastTab.
 */
#include "source/editors/DialogueCharacterEditorState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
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
#include "source/Paths.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/editors/ClipboardAdd.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

#include <algorithm>
#include <cmath>

namespace {

// The separator goes only between entries, so two tips "A" and "B" become "A", a line with a tab,
// then "B".
std::string joinTips(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* line : lines) {
        if (!out.empty()) out += "\n\t\n";
        out += line;
    }
    return out;
}

const char* const kNoAnimations = "ERROR! NO ANIMATIONS FOUND";

// Counts the bytes that are not UTF-8 continuation bytes, which gives the number of code points: a
// two-byte "é" counts as 1. The caret position after a paste depends on this.
size_t letters(const std::string& text) {
    size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

// A whole number stays an Int so the saved file reads "10", not "10.0".
rt::Dynamic number(double v) {
    // The range test comes before the cast because converting a double outside the int range is
    // undefined. So 10.0 becomes the Int 10, while 0.5 and infinities stay floating point.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= 2147483647.0) return rt::Dynamic(static_cast<int>(v));
    return rt::Dynamic(v);
}

} // namespace

std::string DialogueCharacterEditorState::DEFAULT_TEXT = "Lorem ipsum dolor sit amet";
std::string DialogueCharacterEditorState::TIP_TEXT_MAIN =
    joinTips({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
              "H - Toggle Speech Bubble", "Space - Reset text"});
std::string DialogueCharacterEditorState::TIP_TEXT_OFFSET =
    joinTips({"JKLI - Move camera (Hold Shift to move 4x faster)", "Q/E - Zoom out/in", "R - Reset Camera",
              "H - Toggle Ghosts", "WASD - Move Looping animation offset (Red)",
              "Arrow Keys - Move Idle/Finished animation offset (Blue)", "Hold Shift to move offsets 10x faster"});

DialogueCharacterEditorState::DialogueCharacterEditorState() {
    files.accepts = [](const rt::Dynamic& d) { return acceptsFile(d); };
    // The callback captures this, so it may only run while this state is alive.
    files.loaded = [this](const rt::Dynamic& d, const std::string&) { loaded(d); };
}

// Only the presence of dialogue_pos is tested, not its value. An unknown side is accepted and then
// placed like "left", with none of the side boxes ticked.
bool DialogueCharacterEditorState::acceptsFile(const rt::Dynamic& document) {
    return document.isAnon() && !document.field("dialogue_pos").isNull();
}

// Trims, cuts at the first underscore, lowers the case and removes the spaces: " My Char_talk "
// becomes "mychar.json".
std::string DialogueCharacterEditorState::offeredFileName(const std::string& imageText) {
    std::string name = rt::trim(imageText);
    if (const size_t cut = name.find('_'); cut != std::string::npos) name = name.substr(0, cut);
    return rt::replaceAll(rt::toLower(name), " ", "") + ".json";
}

// A missing prefix counts as empty text. This is the variant that drops a trailing "v"; the paste
// in update uses clipboardAppend instead.
std::string DialogueCharacterEditorState::ClipboardAdd(const std::optional<std::string>& prefix) {
    return clipboardadd::clipboardAdd(prefix.value_or(std::string()));
}

// The pointer is borrowed from the current document, so fetch it again after jsonFile is replaced
// instead of keeping it. It is null when "animations" is no array.
rt::Array* DialogueCharacterEditorState::expressions() const {
    return character ? character->jsonFile.field("animations").asArray() : nullptr;
}

int32_t DialogueCharacterEditorState::expressionCount() const {
    const rt::Array* list = expressions();
    return list ? list->length() : 0;
}

// Both names are trimmed before they are compared, so "talk " finds "talk". With duplicate names
// the first entry wins, and no match gives null.
rt::Dynamic DialogueCharacterEditorState::expressionNamed(const std::string& name) const {
    const rt::Array* list = expressions();
    if (!list) return rt::Dynamic();
    const std::string wanted = rt::trim(name);
    for (const rt::Dynamic& entry : list->items)
        if (!entry.isNull() && rt::trim(entry.field("anim").toString()) == wanted) return entry;
    return rt::Dynamic();
}

void DialogueCharacterEditorState::create() {
    Alphabet::setDialogueSound("");
    persistentUpdate = persistentDraw = true;

    camGame = rt::make<PxCamera>();
    camGame->bgColor = 0xFF808080;
    camOther = rt::make<PxCamera>();
    // Clears the alpha byte, so the overlay's background lets camGame's picture show through.
    camOther->bgColor &= 0x00FFFFFF;
    PxG::cameras->reset(camGame);
    PxG::cameras->add(camOther, true);
    // Objects without cameras of their own draw on the overlay.
    PxG::cameras->setDefaultDrawTarget(camGame, false);

    mainGroup = rt::make<PxTypedSpriteGroup<PxSprite>>();
    mainGroup->set_camera(camGame);
    hudGroup = rt::make<PxTypedSpriteGroup<PxSprite>>();
    hudGroup->set_camera(camGame);
    add(mainGroup.get());
    add(hudGroup.get());

    character = rt::make<DialogueCharacter>();
    // A scroll factor of 0 makes the portrait ignore camera scrolling; the panning keys move
    // mainGroup instead.
    character->scrollFactor->set(0, 0);
    mainGroup->add(character.get());

    // Ghosts are added to the state itself and not to mainGroup, so they stay visible when
    // onTabChange fades that group out. For the same reason update has to copy the portrait's
    // position to them. They start at alpha 0 and appear with the Animations tab.
    auto makeGhost = [this](uint32_t color) {
        auto ghost = rt::make<DialogueCharacter>();
        ghost->set_alpha(0);
        ghost->set_color(color);
        ghost->isGhost = true;
        ghost->jsonFile = character->jsonFile;
        ghost->set_camera(camGame);
        ghost->scrollFactor->set(0, 0);
        add(ghost.get());
        return ghost;
    };
    ghostLoop = makeGhost(0xFFFF0000);
    ghostIdle = makeGhost(0xFF0000FF);

    box = rt::make<PxSprite>(70, 370);
    // A failed atlas load is only traced, so the editor still opens without the bubble's picture.
    try {
        box->set_frames(Paths::getSparrowAtlas(std::string("speech_bubble")));
    } catch (const rt::Error& e) {
        PX_TRACE(std::string("speech_bubble: ") + e.what());
    }
    box->scrollFactor->set(0, 0);
    box->antialiasing = ClientPrefs::globalAntialiasing;
    box->animation->addByPrefix("normal", "speech bubble normal", 24);
    box->animation->addByPrefix("center", "speech bubble middle", 24);
    box->animation->play(std::string("normal"), true);
    box->setGraphicSize(rt::toInt(box->get_width() * 0.9));
    // The hitbox is brought in line after the resize, as it does not follow the new scale by
    // itself.
    box->updateHitbox();
    hudGroup->add(box.get());

    auto makeText = [this](double x, double y, double width, int32_t size, const std::string& align) {
        auto t = rt::make<PxText>(x, y, width, std::string(), size);
        t->setFormat(Paths::font("vcr.ttf"), size, 0xFFFFFFFF, align, PxTextBorderStyle::OUTLINE, 0xFF000000);
        t->scrollFactor->set(0, 0);
        return t;
    };
    tipText = makeText(10, 10, PxG::width - 20, 16, "right");
    tipText->set_text(TIP_TEXT_MAIN);
    tipText->set_camera(camOther);
    add(tipText.get());
    offsetLoopText = makeText(10, 10, 0, 32, "left");
    offsetIdleText = makeText(10, 46, 0, 32, "left");
    for (PxText* t : {offsetLoopText.get(), offsetIdleText.get()}) {
        t->set_camera(camOther);
        add(t);
        // The offset texts belong to the Animations tab and stay hidden until onTabChange shows
        // them.
        t->set_visible(false);
    }
    animText = makeText(10, 22, PxG::width - 20, 24, "left");
    add(animText.get());

    // The order matters: reloadCharacter writes to the animation and offset texts, so they exist
    // by now. updateCharTypeBox uses the side check boxes, so it follows addEditorBox; it also
    // reloads the character once more.
    reloadCharacter();
    updateTextBox();
    reloadText();
    addEditorBox();
    if (PxG::mouse) PxG::mouse->set_visible(true);
    updateCharTypeBox();
    MusicBeatState::create();
}

// curAnim counts from 0 but is shown from 1, so the first of three reads "(1 / 3)". It must lie
// within the list here; the callers reset or wrap it beforehand.
void DialogueCharacterEditorState::showAnimCounter() {
    const rt::Array* list = expressions();
    if (!list || list->length() == 0) {
        animText->set_text(kNoAnimations);
        return;
    }
    const std::string anim = list->get(curAnim).field("anim").toString();
    animText->set_text("Animation: " + anim + " (" + std::to_string(curAnim + 1) + " / " +
                       std::to_string(list->length()) + ") - Press W or S to scroll");
}

void DialogueCharacterEditorState::showOffsets(const rt::Dynamic& entry) {
    offsetLoopText->set_text("Loop: " + entry.field("loop_offsets").toString());
    offsetIdleText->set_text("Idle: " + entry.field("idle_offsets").toString());
}

// Rebuilds portrait and ghosts from the document, then places the portrait and starts the first
// expression. It also sets curAnim back to 0, so a caller loses the expression that was selected.
void DialogueCharacterEditorState::reloadCharacter() {
    const rt::Dynamic file = character->jsonFile;
    const std::string image = file.field("image").toString();
    rt::Ref<PxAtlasFrames> frames;
    // The image name comes from the file, so its path is checked before the load. A refused name
    // and a failed load both leave frames null, and the rest of the reload still runs.
    if (Paths::keyStaysInside("images/dialogue/" + image, "DialogueCharacterEditorState")) {
        try {
            frames = Paths::getSparrowAtlas("dialogue/" + image);
        } catch (const rt::Error& e) {
            PX_TRACE(image + ": " + e.what());
        }
    }
    const rt::Dynamic noAntialiasing = file.field("no_antialiasing");
    for (DialogueCharacter* portrait : {character.get(), ghostLoop.get(), ghostIdle.get()}) {
        portrait->set_frames(frames);
        portrait->jsonFile = file;
        portrait->reloadAnimations();
        // As the dialogue box sizes a fresh portrait.
        portrait->scale->set(1, 1);
        if (frames) {
            const double scale = file.field("scale").asNumber(0);
            portrait->setGraphicSize(rt::toInt(portrait->get_width() * DialogueCharacter::DEFAULT_SCALE * scale));
        }
        // This must precede the placing below, which reads the portrait's width for the centre and
        // right sides.
        portrait->updateHitbox();
        // Only a stored boolean true turns smoothing off; a missing field leaves the player's
        // preference in force.
        portrait->antialiasing = ClientPrefs::globalAntialiasing && noAntialiasing != rt::Dynamic(true);
    }

    character->set_x(DialogueBoxVelkin::LEFT_CHAR_X);
    character->set_y(DialogueBoxVelkin::DEFAULT_CHAR_Y);
    const rt::Dynamic side = file.field("dialogue_pos");
    // On a screen 1280 wide, a portrait 400 wide gets x = 640 - 200 = 440. A side other than
    // "center" or "right" keeps the left position set above.
    if (side == rt::Dynamic("center")) character->set_x(PxG::width / 2.0 - character->get_width() / 2);
    else if (side == rt::Dynamic("right"))
        character->set_x(PxG::width - character->get_width() + DialogueBoxVelkin::RIGHT_CHAR_X);
    const rt::Dynamic position = file.field("position");
    // The group's own position is added so that a reload while the view is panned puts the
    // portrait where the pan had it.
    character->set_x(character->x + position.at(0).asNumber(0) + mainGroup->x);
    character->set_y(character->y + position.at(1).asNumber(0) + mainGroup->y);

    const rt::Array* list = expressions();
    if (list && list->length() > 0) {
        const rt::Dynamic first = list->get(0);
        const std::string anim = first.field("anim").toString();
        character->playAnim(anim, false);
        curSelectedAnim = anim;
        // The second argument selects the idle pose, so each ghost shows the pose whose offsets it
        // stands for.
        ghostLoop->playAnim(anim, false);
        ghostIdle->playAnim(anim, true);
        showOffsets(first);
    } else {
        // Clearing the name disables the offset keys, since update tests it before calling
        // moveOffset.
        curSelectedAnim = std::nullopt;
    }
    curAnim = 0;
    showAnimCounter();
    DiscordClient::changePresence("Dialogue Character Editor", "Editting: " + image);
}

// Replaces the sample text with a new object, which makes it type from the start. The old one has
// its timer stopped and leaves the group before it is destroyed; otherwise the group would go on
// holding a destroyed object.
void DialogueCharacterEditorState::reloadText() {
    if (daText) {
        daText->killTheTimer();
        daText->kill();
        hudGroup->remove(daText.get(), false);
        daText->destroy();
    }
    daText = rt::make<Alphabet>(0, 0, DEFAULT_TEXT, false, true, 0.05, 0.7);
    daText->setPosition(DialogueBoxVelkin::DEFAULT_TEXT_X, DialogueBoxVelkin::DEFAULT_TEXT_Y);
    hudGroup->add(daText.get());
}

// Only "left" mirrors the bubble and only "center" uses the middle animation. Other values,
// "right" among them, get the normal bubble unflipped.
void DialogueCharacterEditorState::updateTextBox() {
    box->set_flipX(false);
    const rt::Dynamic side = character->jsonFile.field("dialogue_pos");
    const bool centre = side == rt::Dynamic("center");
    if (side == rt::Dynamic("left")) box->set_flipX(true);
    box->animation->play(std::string(centre ? "center" : "normal"), true);
    DialogueBoxVelkin::updateBoxOffsets(box.get());
}

// Makes the three boxes act as one choice: all are cleared, then the one matching the document is
// ticked. The document must therefore hold the new side before this runs. The reload also takes
// the preview back to the first expression.
void DialogueCharacterEditorState::updateCharTypeBox() {
    leftCheckbox->set_checked(false);
    centerCheckbox->set_checked(false);
    rightCheckbox->set_checked(false);
    const rt::Dynamic side = character->jsonFile.field("dialogue_pos");
    if (side == rt::Dynamic("left")) leftCheckbox->set_checked(true);
    else if (side == rt::Dynamic("center")) centerCheckbox->set_checked(true);
    else if (side == rt::Dynamic("right")) rightCheckbox->set_checked(true);
    reloadCharacter();
    updateTextBox();
}

// Mode 0 shows both ghosts at 0.6, mode 1 only the idle ghost at full strength, and mode 2 only
// the loop ghost at full strength.
void DialogueCharacterEditorState::setGhosts(int32_t mode) {
    ghostLoop->set_visible(mode != 1);
    ghostLoop->set_alpha(mode == 2 ? 1 : 0.6);
    ghostIdle->set_visible(mode != 2);
    ghostIdle->set_alpha(mode == 1 ? 1 : 0.6);
}

// Shifts one offset of the selected expression; axis 0 is x and 1 is y. With [10, 5], axis 0 and a
// step of -10 the pair becomes [0, 5]. The caller must make sure curSelectedAnim is set, as it is
// dereferenced at once.
void DialogueCharacterEditorState::moveOffset(const char* key, int axis, double by) {
    const rt::Dynamic entry = character->dialogueAnimations->get(rt::Dynamic(*curSelectedAnim));
    rt::Anon* fields = entry.asAnon();
    if (!fields) return;
    const rt::Dynamic old = entry.field(key);
    // Missing or non-numeric parts count as 0.
    double pair[2] = {old.at(0).asNumber(0), old.at(1).asNumber(0)};
    pair[axis] += by;
    // A key writes a well-formed pair of whole numbers, whatever the file held.
    fields->set(key, rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{number(pair[0]), number(pair[1])})));
    showOffsets(entry);
    const rt::Dynamic loop = entry.field("loop_offsets"), idle = entry.field("idle_offsets");
    // The offsets go straight onto the ghosts, so a key press shows at once without replaying an
    // animation.
    ghostLoop->offset->set(loop.at(0).asNumber(0), loop.at(1).asNumber(0));
    ghostIdle->offset->set(idle.at(0).asNumber(0), idle.at(1).asNumber(0));
}

// Swaps the preview: the Animations tab fades the groups out and shows the ghosts with the offset
// texts, while other tabs do the reverse and restart the bubble and sample text.
void DialogueCharacterEditorState::onTabChange() {
    const std::string tab = UI_mainbox->get_selected_tab_id();
    if (tab == "Animations") {
        hudGroup->set_alpha(0);
        mainGroup->set_alpha(0);
        ghostLoop->set_alpha(0.6);
        ghostIdle->set_alpha(0.6);
        tipText->set_text(TIP_TEXT_OFFSET);
        offsetLoopText->set_visible(true);
        offsetIdleText->set_visible(true);
        animText->set_visible(false);
    } else {
        hudGroup->set_alpha(1);
        mainGroup->set_alpha(1);
        ghostLoop->set_alpha(0);
        ghostIdle->set_alpha(0);
        tipText->set_text(TIP_TEXT_MAIN);
        offsetLoopText->set_visible(false);
        offsetIdleText->set_visible(false);
        animText->set_visible(true);
        updateTextBox();
        reloadText();
        const int32_t count = expressionCount();
        if (count > 0) {
            // The list may have changed length on the other tab, so the index is wrapped before it
            // is used: index 3 in a list of 3 becomes 0.
            if (curAnim < 0) curAnim = count - 1;
            else if (curAnim >= count) curAnim = 0;
            character->playAnim(expressions()->get(curAnim).field("anim").toString(), false);
        }
        showAnimCounter();
    }
    // Remembering the tab makes update call this once per change and not every frame.
    lastTab = tab;
    currentGhosts = 0;
}

void DialogueCharacterEditorState::update(double elapsed) {
    // Once Escape has started the switch, only the base update runs, so a second press cannot
    // start another.
    if (transitioning) {
        MusicBeatState::update(elapsed);
        return;
    }
    // While the sample text is typing, a finished animation is started again so that the portrait
    // keeps talking. Once the text is complete, a loop animation gives way to the idle pose of the
    // same expression.
    if (PxAnimation* current = character->animation->get_curAnim()) {
        if (daText->finishedText) {
            if (character->animationIsLoop()) character->playAnim(current->name, true);
        } else if (current->finished) {
            current->play(true);
        }
    }

    // The steppers' own fields count as typing too.
    const TypingGuard::Result guard =
        TypingGuard::check(blockPressWhileTypingOn, {scaleStepper, xStepper, yStepper}, {animationDropDown});
    // Without a keyboard both helpers report false, so the key code below needs no null checks of
    // its own.
    auto just = [](int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, PxInputStatus::JUST_PRESSED); };
    auto held = [](int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, PxInputStatus::PRESSED); };
    if (guard.state == TypingGuard::State::Typing) {
        PxUIInputText* field = guard.field;
        // The guard can also report a stepper's own field; the paste is limited to the inputs in
        // the list.
        const bool listed = std::any_of(blockPressWhileTypingOn.begin(), blockPressWhileTypingOn.end(),
                                        [field](const rt::Ref<PxUIInputText>& f) { return f.get() == field; });
        if (listed && held(PxKey::CONTROL) && just(PxKey::V)) {
            const std::string clip = platform::getClipboardText();
            if (!clip.empty()) {
                field->set_text(clipboardadd::clipboardAppend(field->text, clip));
                // The caret counts characters and not bytes, hence letters rather than the
                // string's size.
                field->set_caretIndex(int32_t(letters(field->text)));
                // The change event is sent by hand so that pasted text reaches the same handler as
                // a typed edit.
                getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(), rt::make<rt::Array>());
            }
        }
    }
    if (!guard.blocked()) {
        const std::string tab = UI_mainbox->get_selected_tab_id();
        const bool characterTab = tab == "Character", animationsTab = tab == "Animations";
        if (just(PxKey::SPACE) && characterTab) {
            if (expressionCount() > 0) character->playAnim(expressions()->get(curAnim).field("anim").toString(), false);
            updateTextBox();
            reloadText();
        }
        const bool shift = held(PxKey::SHIFT);
        const double panSpeed = shift ? 1200 : 300, offsetStep = shift ? 10 : 1;
        // The key tables share this order: entries 0 and 2 act on x, 1 and 3 on y, and the first
        // two add while the last two subtract. Holding J for 0.016 s moves the groups 4.8 pixels
        // right, or 19.2 with Shift. Reordering one table alone would mix up the directions.
        const double direction[] = {1, 1, -1, -1};
        const int32_t panKeys[] = {PxKey::J, PxKey::I, PxKey::L, PxKey::K};
        for (int i = 0; i < 4; ++i) {
            if (!held(panKeys[i])) continue;
            const double by = elapsed * panSpeed * direction[i];
            if (i % 2 == 0) mainGroup->set_x(mainGroup->x + by);
            else mainGroup->set_y(mainGroup->y + by);
        }
        // The name can be set without a matching entry in the map, so both are tested before
        // moveOffset looks it up.
        if (animationsTab && curSelectedAnim && character->dialogueAnimations->exists(rt::Dynamic(*curSelectedAnim))) {
            const int32_t loopKeys[] = {PxKey::A, PxKey::W, PxKey::D, PxKey::S};
            const int32_t idleKeys[] = {PxKey::LEFT, PxKey::UP, PxKey::RIGHT, PxKey::DOWN};
            for (int i = 0; i < 4; ++i) {
                // Offsets react to the press and not to holding, so one press moves exactly one
                // step: A adds 1 to the loop x offset, or 10 with Shift.
                if (just(loopKeys[i])) moveOffset("loop_offsets", i % 2, direction[i] * offsetStep);
                if (just(idleKeys[i])) moveOffset("idle_offsets", i % 2, direction[i] * offsetStep);
            }
        }
        double zoom = camGame->zoom;
        // The step is a share of the current zoom, so the speed feels even: at zoom 1, a 0.016 s
        // frame gives 0.984. The max keeps a long frame from passing 0.1.
        if (held(PxKey::Q) && zoom > 0.1) camGame->set_zoom(std::max(0.1, zoom - elapsed * zoom));
        // Read again so that E works from what Q has just set.
        zoom = camGame->zoom;
        if (held(PxKey::E) && zoom < 1) camGame->set_zoom(std::min(1.0, zoom + elapsed * zoom));
        if (just(PxKey::H)) {
            if (animationsTab) {
                // Cycles 0, 1, 2 and back to 0, the modes of setGhosts.
                currentGhosts = (currentGhosts + 1) % 3;
                setGhosts(currentGhosts);
            } else {
                hudGroup->set_visible(!hudGroup->visible);
            }
        }
        if (just(PxKey::R)) {
            camGame->set_zoom(1);
            // Only mainGroup is moved back; hudGroup copies its position further down in the same
            // frame.
            mainGroup->setPosition(0, 0);
            hudGroup->set_visible(true);
        }
        // Runs before the W and S keys, so the index is already wrapped for the current list when
        // they step it.
        if (tab != lastTab) onTabChange();
        if (characterTab && (just(PxKey::W) || just(PxKey::S))) {
            const int32_t steps[] = {1, -1};
            const int32_t keysInOrder[] = {PxKey::W, PxKey::S};
            for (int i = 0; i < 2; ++i) {
                const int32_t count = expressionCount();
                if (!just(keysInOrder[i]) || count == 0) continue;
                // W steps back and S steps forward, wrapping at both ends: with three expressions,
                // W at index 0 gives -1 and then 2, and S at index 2 gives 3 and then 0.
                curAnim -= steps[i];
                if (curAnim < 0) curAnim = count - 1;
                else if (curAnim >= count) curAnim = 0;
                const rt::Dynamic name = expressions()->get(curAnim).field("anim");
                // Finished text selects the idle pose, otherwise the talking one. A name missing
                // from the map moves the counter but leaves the animation as it is.
                if (character->dialogueAnimations->exists(name)) character->playAnim(name.toString(), daText->finishedText);
            }
            showAnimCounter();
        }
        if (just(PxKey::ESCAPE)) {
            transitioning = true;
            if (PxG::mouse) PxG::mouse->set_visible(false);
            MusicBeatState::switchState(rt::make<MasterEditorMenu>());
            if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))), 1);
        }
        // Ghosts and bubble are not children of mainGroup, so they are lined up here, after the
        // pan and reset keys have acted.
        ghostLoop->setPosition(character->x, character->y);
        ghostIdle->setPosition(character->x, character->y);
        hudGroup->setPosition(mainGroup->x, mainGroup->y);
    }
    MusicBeatState::update(elapsed);
}

void DialogueCharacterEditorState::loadCharacter() { files.load(); }

// The offered name comes from the image field's present text, not from the document being saved.
void DialogueCharacterEditorState::saveCharacter() {
    files.save(character->jsonFile, offeredFileName(imageInputText->text));
}

void DialogueCharacterEditorState::loaded(const rt::Dynamic& document) {
    // The document is replaced first because the refreshes below read it from the character. The
    // input and stepper values follow, so the widgets show the new file's numbers.
    character->jsonFile = document;
    reloadCharacter();
    reloadAnimationsDropDown();
    updateCharTypeBox();
    updateTextBox();
    reloadText();
    imageInputText->set_text(document.field("image").toString());
    scaleStepper->set_value(document.field("scale").asNumber(1));
    const rt::Dynamic position = document.field("position");
    xStepper->set_value(position.at(0).asNumber(0));
    yStepper->set_value(position.at(1).asNumber(0));
    // The box follows the file, as the preview does.
    noAntialiasingCheckbox->set_checked(document.field("no_antialiasing") == rt::Dynamic(true));
}

// The strings are the names under which the runtime knows these members, so renaming a C++ member
// must leave its string alone.
PX_REGISTER(DialogueCharacterEditorState, "editors.DialogueCharacterEditorState") {
    using S = DialogueCharacterEditorState;
    r.staticField("DEFAULT_TEXT", &S::DEFAULT_TEXT);
    r.staticField("TIP_TEXT_MAIN", &S::TIP_TEXT_MAIN);
    r.staticField("TIP_TEXT_OFFSET", &S::TIP_TEXT_OFFSET);
    r.field("box", &S::box);
    r.field("daText", &S::daText);
    r.field("tipText", &S::tipText);
    r.field("offsetLoopText", &S::offsetLoopText);
    r.field("offsetIdleText", &S::offsetIdleText);
    r.field("animText", &S::animText);
    r.field("camGame", &S::camGame);
    r.field("camOther", &S::camOther);
    r.field("character", &S::character);
    r.field("ghostLoop", &S::ghostLoop);
    r.field("ghostIdle", &S::ghostIdle);
    r.field("curAnim", &S::curAnim);
    r.field("UI_typebox", &S::UI_typebox);
    r.field("UI_mainbox", &S::UI_mainbox);
    r.field("leftCheckbox", &S::leftCheckbox);
    r.field("centerCheckbox", &S::centerCheckbox);
    r.field("rightCheckbox", &S::rightCheckbox);
    r.field("curSelectedAnim", &S::curSelectedAnim);
    r.field("animationDropDown", &S::animationDropDown);
    r.field("animationInputText", &S::animationInputText);
    r.field("loopInputText", &S::loopInputText);
    r.field("idleInputText", &S::idleInputText);
    r.field("imageInputText", &S::imageInputText);
    r.field("scaleStepper", &S::scaleStepper);
    r.field("xStepper", &S::xStepper);
    r.field("yStepper", &S::yStepper);
    r.field("currentGhosts", &S::currentGhosts);
    r.field("lastTab", &S::lastTab);
    r.field("transitioning", &S::transitioning);
    r.method("reloadCharacter", &S::reloadCharacter);
    r.method("reloadText", &S::reloadText);
    r.method("updateTextBox", &S::updateTextBox);
    r.method("updateCharTypeBox", &S::updateCharTypeBox);
    r.method("loadCharacter", &S::loadCharacter);
    r.method("saveCharacter", &S::saveCharacter);
    r.method("addEditorBox", &S::addEditorBox);
    r.method("addTypeUI", &S::addTypeUI);
    r.method("addCharacterUI", &S::addCharacterUI);
    r.method("addAnimationsUI", &S::addAnimationsUI);
    r.method("reloadAnimationsDropDown", &S::reloadAnimationsDropDown);
    r.staticMethod("ClipboardAdd", &S::ClipboardAdd, {rt::Dynamic("")});
    r.constructor<>();
}
