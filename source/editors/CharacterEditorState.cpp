/*
 * Builds and runs a scene for editing one character: loadChar makes the character and its ghost
 * from daAnim, and the backdrop, offset list and camera cross are rebuilt from that character.
 * Each update shows the current animation's name, then either gives the pass to a focused text
 * field or reads the editor keys, which may leave the scene. curAnim indexes the character's
 * animationsArray for both display and key handling. An edited offset goes into the animation
 * record and into both characters' offset tables, so these stay in step. Groups and the cross must
 * exist before loadChar runs, and the offset texts before genBoyOffsets.
 */
#include "source/editors/CharacterEditorState.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "platform/audio/Sound.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/system/Clipboard.h"
#include "source/BGSprite.h"
#include "source/Discord.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TitleState.h"
#include "source/editors/ClipboardAdd.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

#include <algorithm>
#include <cmath>

namespace {

// Both key helpers answer false when there is no keyboard object, so callers need no null check of
// their own.
bool justPressed(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, PxInputStatus::JUST_PRESSED); }
bool held(int32_t key) { return PxG::keys && PxG::keys->checkStatus(key, PxInputStatus::PRESSED); }

// Reading past the end gives 0, so short or empty offset and position lists count as zeros.
double element(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0; }

// Kills, removes and destroys every member from the last to the first, then
// empties the list, so no dead member is ever reused.
template <class T>
void emptyGroup(PxTypedGroup<T>& group) {
    // Walking from the end keeps the indexes still to be visited valid while remove shortens the
    // list. The local reference keeps the member alive between its removal and destroy.
    for (int32_t i = group.length - 1; i >= 0; --i) {
        rt::Ref<T> m(group.member(i));
        if (!m) continue;
        m->kill();
        group.remove(m.get(), true);
        m->destroy();
    }
    group.clear();
}

void scaleToWidth(PxSprite& s, double factor) {
    s.setGraphicSize(int32_t(std::floor(s.get_width() * factor)));
    s.updateHitbox();
}

// The lines holding only tabs act as spacers, and the final newline matters because addHelpLines
// leaves out the last piece after splitting.
const char* const kHelp =
    "E/Q - Camera Zoom In/Out\n\t\t\nR - Reset Camera Zoom\n\t\t\nJKLI - Move Camera\n\t\t\nW/S - Previous/Next "
    "Animation\n\t\t\nSpace - Play Animation\n\t\t\nArrow Keys - Move Character Offset\n\t\t\nT - Reset Current "
    "Offset\n\t\t\nHold Shift to Move 10x faster\n";

} // namespace

CharacterEditorState::CharacterEditorState(const std::optional<std::string>& daAnim, bool goToPlayState)
    : MusicBeatState() {
    TemplateCharacter = templateText();
    // The parameter hides the member of the same name, so both assignments need this->.
    if (daAnim) this->daAnim = *daAnim;
    this->goToPlayState = goToPlayState;
}

void CharacterEditorState::create() {
    camEditor = rt::make<PxCamera>();
    camHUD = rt::make<PxCamera>();
    // Clearing the top byte makes the camera's background transparent while keeping its colour
    // bits; otherwise the HUD and menu cameras would cover the scene beneath them.
    camHUD->bgColor &= 0x00FFFFFF;
    camMenu = rt::make<PxCamera>();
    camMenu->bgColor &= 0x00FFFFFF;
    PxG::cameras->reset(camEditor);
    PxG::cameras->add(camHUD, false);
    PxG::cameras->add(camMenu, false);

    // The backdrop group goes in before the character group so that it is drawn behind. Both stay
    // empty until loadChar fills them.
    bgLayer = rt::make<PxTypedGroup<PxSprite>>();
    add(bgLayer.get());
    charLayer = rt::make<PxTypedGroup<Character>>();
    add(charLayer.get());

    cameraFollowPointer = rt::make<PxSprite>();
    cameraFollowPointer->loadGraphic(rt::Dynamic(PxGraphic::fromClass(&GraphicCursorCross::staticClass()).get()));
    cameraFollowPointer->setGraphicSize(40, 40);
    cameraFollowPointer->updateHitbox();
    cameraFollowPointer->set_color(0xFFFFFFFF);
    add(cameraFollowPointer.get());

    // The label starts empty because loadChar, through reloadBGs, sets it. The button is added to
    // the scene only at the end, after the panels.
    changeBGbutton = rt::make<PxButton>(PxG::width - 360, 25, std::string(), [this] {
        onPixelBG = !onPixelBG;
        reloadBGs();
    });
    changeBGbutton->set_camera(camMenu);

    // Names beginning with "bf" load as the player, others as an opponent, so "spooky" passes
    // true. The offset refresh is off because genBoyOffsets needs dumbTexts and textAnim, which
    // are created further down.
    loadChar(!daAnim.starts_with("bf"), false);

    healthBarBG = rt::make<PxSprite>(30, PxG::height - 75);
    healthBarBG->loadGraphic(rt::Dynamic(Paths::image(std::string("healthBar")).get()));
    healthBarBG->scrollFactor->set(0, 0);
    add(healthBarBG.get());
    healthBarBG->set_camera(camHUD);

    leHealthIcon = rt::make<HealthIcon>(char_->healthIcon, false);
    leHealthIcon->set_y(PxG::height - 150);
    add(leHealthIcon.get());
    leHealthIcon->set_camera(camHUD);

    dumbTexts = rt::make<PxTypedGroup<PxText>>();
    add(dumbTexts.get());
    dumbTexts->set_camera(camHUD);

    textAnim = rt::make<PxText>(300, 16);
    textAnim->setFormat(Paths::font(std::string("vcr.ttf")), 16, 0xFFFFFFFF, std::string("right"),
                        PxTextBorderStyle::OUTLINE, 0xFF000000);
    textAnim->set_borderSize(1);
    textAnim->set_size(32);
    textAnim->scrollFactor->set(0, 0);
    textAnim->set_camera(camHUD);
    add(textAnim.get());

    // Makes up for the refresh skipped in loadChar, now that both text objects exist.
    genBoyOffsets();

    // An object that marks the view's centre: the camera follows it, and the I, J, K and L keys
    // move it rather than the camera itself.
    camFollow = rt::make<PxObject>(0, 0, 2, 2);
    camFollow->screenCenter();
    add(camFollow.get());

    addHelpLines();
    PxG::camera->follow(camFollow);

    UI_box = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Settings", "Settings"}}, true);
    UI_box->set_camera(camMenu);
    UI_box->resize(250, 120);
    UI_box->set_x(PxG::width - 275);
    UI_box->set_y(25);
    UI_box->scrollFactor->set(0, 0);
    UI_characterbox = rt::make<PxUITabMenu>(
        std::vector<PxUITabMenu::Tab>{{"Character", "Character"}, {"Animations", "Animations"}});
    UI_characterbox->set_camera(camMenu);
    UI_characterbox->resize(350, 250);
    // The 100 pixel shift equals the difference in panel widths, 350 against 250, so both right
    // edges line up. On a 1280 wide screen the panels start at 1005 and 905 and both end at 1255.
    UI_characterbox->set_x(UI_box->x - 100);
    UI_characterbox->set_y(UI_box->y + UI_box->get_height());
    UI_characterbox->scrollFactor->set(0, 0);
    add(UI_characterbox.get());
    add(UI_box.get());
    add(changeBGbutton.get());

    addSettingsUI();
    addCharacterUI();
    addAnimationsUI();
    UI_characterbox->set_selected_tab_id("Character");

    if (PxG::mouse) PxG::mouse->set_visible(true);
    // The call inside loadChar came before the panels were built, so the widgets receive the
    // character's values now.
    reloadCharacterOptions();
    MusicBeatState::create();
}

// Splits the help text at newlines and stacks one text object per piece upwards from the bottom of
// the screen. The text gives 16 pieces, the last one empty and not drawn, so the first line sits
// 271 pixels above the bottom edge (15 + 16 * 16) and the last drawn one 47 (15 + 16 * 2).
void CharacterEditorState::addHelpLines() {
    std::vector<std::string> parts;
    std::string text = kHelp;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        parts.push_back(text.substr(start, nl - start));
    parts.push_back(text.substr(start));
    const size_t n = parts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        auto line = rt::make<PxText>(PxG::width - 320, PxG::height - 15 - 16.0 * double(n - i), 300, parts[i], 12);
        line->set_camera(camHUD);
        line->setFormat(std::nullopt, 12, 0xFFFFFFFF, std::string("right"), PxTextBorderStyle::OUTLINE_FAST,
                        0xFF000000);
        line->scrollFactor->set(0, 0);
        line->set_borderSize(1);
        add(line.get());
    }
}

void CharacterEditorState::update(double elapsed) {
    // The list can be empty or shorter than it was when curAnim was set, so the index is checked
    // before use and the name is blank when it doesn't fit.
    if (curAnim >= 0 && size_t(curAnim) < char_->animationsArray.size()) {
        const std::string& anim = char_->animationsArray[size_t(curAnim)]->anim;
        PxAnimation* clip = char_->animation ? char_->animation->getByName(anim) : nullptr;
        // The mark appears when the record has no matching clip in the controller, or when the
        // clip has no frames, for example after a prefix that matched nothing.
        textAnim->set_text(anim + (!clip || clip->get_numFrames() < 1 ? " (ERROR!)" : ""));
    } else {
        textAnim->set_text(std::string());
    }

    std::vector<rt::Ref<PxUIInputText>> fields;
    for (const auto& f : {animationInputText, imageInputText, healthIconInputText, animationNameInputText,
                          animationIndicesInputText})
        if (f) fields.push_back(f);
    // The first focused field takes the whole pass: paste and Enter are handled, the base update
    // runs, and the function returns. Without that return, typing a letter such as W or T would
    // also switch animations or clear an offset.
    for (const rt::Ref<PxUIInputText>& f : fields) {
        if (!f->hasFocus) continue;
        if (PxG::keys && PxG::keys->checkStatus(PxKey::CONTROL, PxInputStatus::PRESSED) &&
            justPressed(PxKey::V)) {
            const std::string clip = platform::getClipboardText();
            if (!clip.empty()) {
                // Our text fields type nothing for the chord, so the whole
                // field is kept.
                f->set_text(clipboardadd::clipboardAppend(f->text, clip));
                f->set_caretIndex(int32_t(f->text.size()));
                // Setting the text from code reports no change, so the event is raised by hand to
                // make the editor react as it does to typing.
                getEvent("change_input_text", f.get(), rt::Dynamic(), rt::make<rt::Array>());
            }
        }
        // Dropping the focus doesn't end this pass early, so the editor keys respond again only
        // from the next update.
        if (justPressed(PxKey::ENTER)) f->set_hasFocus(false);
        TypingGuard::muteVolumeKeys();
        MusicBeatState::update(elapsed);
        return;
    }
    // Reached only when no field has the focus, which undoes the muting done while typing.
    TypingGuard::restoreVolumeKeys();

    // Editor keys are ignored while the character list is open. Before that list exists they work
    // as usual.
    if (!charDropDown || !charDropDown->dropPanel || !charDropDown->dropPanel->visible) {
        bool left = false;
        handleKeys(elapsed, left);
        // The switch to another state has already been requested, so the ghost and the base update
        // are left alone.
        if (left) return;
    }
    // Keeps the ghost exactly on the character, so that any visible difference comes from pose and
    // offset and not from position. This is also what first places the ghost after loadChar.
    ghostChar->setPosition(char_->x, char_->y);
    MusicBeatState::update(elapsed);
}

// Hides the mouse that create made visible. The menu track is started only on the way to the
// editor menu, not when going to PlayState.
void CharacterEditorState::leave() {
    if (PxG::mouse) PxG::mouse->set_visible(false);
    if (goToPlayState) {
        MusicBeatState::switchState(rt::make<PlayState>());
        return;
    }
    MusicBeatState::switchState(rt::make<MasterEditorMenu>());
    if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
}

// The caller must pass left as false, since it is written only when Escape is pressed.
void CharacterEditorState::handleKeys(double elapsed, bool& left) {
    if (justPressed(PxKey::ESCAPE)) {
        left = true;
        leave();
        return;
    }
    PxCamera& cam = *PxG::camera;
    if (justPressed(PxKey::R)) cam.zoom = 1;
    // The step is proportional to the current zoom, so zooming feels even at every level: with
    // elapsed 0.02, zoom 1 becomes 1.02 and zoom 2 becomes 2.04. The limits are 0.1 and 3.
    if (held(PxKey::E) && cam.zoom < 3) cam.zoom = std::min(3.0, cam.zoom + elapsed * cam.zoom);
    if (held(PxKey::Q) && cam.zoom > 0.1) cam.zoom = std::max(0.1, cam.zoom - elapsed * cam.zoom);

    if (held(PxKey::I) || held(PxKey::J) || held(PxKey::K) || held(PxKey::L)) {
        const double speed = 500 * elapsed * (held(PxKey::SHIFT) ? 4 : 1);
        if (held(PxKey::I)) camFollow->set_y(camFollow->y - speed);
        else if (held(PxKey::K)) camFollow->set_y(camFollow->y + speed);
        if (held(PxKey::J)) camFollow->set_x(camFollow->x - speed);
        else if (held(PxKey::L)) camFollow->set_x(camFollow->x + speed);
    }

    auto& list = char_->animationsArray;
    // Everything below indexes the animation list, so a character without animations stops here
    // with only the camera keys working.
    if (list.empty()) return;
    if (justPressed(PxKey::W)) --curAnim;
    if (justPressed(PxKey::S)) ++curAnim;
    // Wraps at both ends: with five animations, W at 0 goes to 4 and S at 4 goes to 0. It also
    // brings back an index left too high by a shorter list, so the lines below and offsetKey can
    // use it unchecked.
    if (curAnim < 0) curAnim = int32_t(list.size()) - 1;
    if (size_t(curAnim) >= list.size()) curAnim = 0;

    if (justPressed(PxKey::S) || justPressed(PxKey::W) || justPressed(PxKey::SPACE)) {
        char_->playAnim(list[size_t(curAnim)]->anim, true);
        genBoyOffsets();
    }
    if (justPressed(PxKey::T)) {
        // The record and both offset tables are reset together. offsetKey and reloadGhost start
        // from the record, while genBoyOffsets prints the character's table, so changing just one
        // would make them disagree.
        CharacterAnimationEntry& rec = *list[size_t(curAnim)];
        rec.offsets = {0, 0};
        char_->addOffset(rec.anim, 0, 0);
        ghostChar->addOffset(rec.anim, 0, 0);
        genBoyOffsets();
    }
    // The signs run against the screen axes: Left raises the x offset and Up raises the y offset.
    // With Shift held, Left turns [5, 0] into [15, 0].
    const int32_t step = held(PxKey::SHIFT) ? 10 : 1;
    if (justPressed(PxKey::LEFT)) offsetKey(step, 0);
    if (justPressed(PxKey::RIGHT)) offsetKey(-step, 0);
    if (justPressed(PxKey::UP)) offsetKey(0, step);
    if (justPressed(PxKey::DOWN)) offsetKey(0, -step);
}

// Needs curAnim to be a valid index, which handleKeys ensures before calling.
void CharacterEditorState::offsetKey(int32_t dx, int32_t dy) {
    CharacterAnimationEntry& rec = *char_->animationsArray[size_t(curAnim)];
    // Missing entries are read as 0 before the list is grown to two, so an empty list nudged by
    // (1, 0) becomes [1, 0].
    const double x = element(rec.offsets, 0) + dx;
    const double y = element(rec.offsets, 1) + dy;
    if (rec.offsets.size() < 2) rec.offsets.resize(2, 0);
    rec.offsets[0] = x;
    rec.offsets[1] = y;
    char_->addOffset(rec.anim, x, y);
    ghostChar->addOffset(rec.anim, x, y);
    // Replays the animation after its table entry changes, so that the new offset shows on screen.
    char_->playAnim(rec.anim, false);
    PxAnimation* mine = char_->animation ? char_->animation->get_curAnim() : nullptr;
    PxAnimation* ghost = ghostChar->animation ? ghostChar->animation->get_curAnim() : nullptr;
    // The ghost is replayed only when it shows the same animation; a different pose picked for
    // comparison is left undisturbed.
    if (mine && ghost && mine->name == ghost->name) ghostChar->playAnim(mine->name, false);
    genBoyOffsets();
}

// Throws away the current backdrop and builds the one chosen by onPixelBG. It reads isPlayer, so
// the character must be loaded first.
void CharacterEditorState::reloadBGs() {
    emptyGroup(*bgLayer);
    // For a player the set moves 670 to the left: with OFFSET_X at 300 the back wall starts at
    // -970 instead of -300.
    double d = char_->isPlayer ? 670 : 0;
    std::vector<rt::Ref<PxSprite>> sprites;
    if (!onPixelBG) {
        auto back = rt::make<BGSprite>(std::string("stageback"), OFFSET_X - 600 - d, -300, 0.9, 0.9);
        auto front = rt::make<BGSprite>(std::string("stagefront"), OFFSET_X - 650 - d, 500, 0.9, 0.9);
        scaleToWidth(*front, 1.1);
        bgLayer->add(back.get());
        bgLayer->add(front.get());
        // The label names the backdrop that the next click brings, not the one being shown.
        if (changeBGbutton) changeBGbutton->set_text(std::string("Pixel BG"));
        return;
    }
    double e = 0;
    if (char_->isPlayer) {
        d = 870;
        e = 220;
    } else {
        d = 0;
    }
    // Shared left edge of school and street: 100 for an opponent and -770 for a player when
    // OFFSET_X is 300.
    const double r = OFFSET_X - 200 - d;
    auto sky = rt::make<BGSprite>(std::string("weeb/weebSky"), OFFSET_X - d / 2 - 300, -e, 0.1, 0.1);
    auto school = rt::make<BGSprite>(std::string("weeb/weebSchool"), r, 6 - e, 0.6, 0.9);
    auto street = rt::make<BGSprite>(std::string("weeb/weebStreet"), r, -e, 0.95, 0.95);
    // Measured before the sky is resized, because all three flat layers take this width and the
    // trees 1.4 times as much. A sky 300 wide gives 1800 and 2520.
    const int32_t w = int32_t(std::floor(sky->get_width() * 6));
    auto trees = rt::make<PxSprite>(r - 380, -800 - e);
    trees->set_frames(Paths::getPackerAtlas(std::string("weeb/weebTrees")));
    auto frames = rt::make<rt::Array>();
    // The bound is inclusive, so the loop has 19 frames, 0 to 18.
    for (int32_t i = 0; i <= 18; ++i) frames->push(rt::Dynamic(i));
    trees->animation->add("treeLoop", frames, 12);
    trees->animation->play("treeLoop");
    trees->scrollFactor->set(0.85, 0.85);
    for (PxSprite* s : {static_cast<PxSprite*>(sky.get()), static_cast<PxSprite*>(school.get()),
                        static_cast<PxSprite*>(street.get())}) {
        s->setGraphicSize(w);
        s->updateHitbox();
        // Smoothing would blur the small pixel images once they are enlarged.
        s->set_antialiasing(false);
    }
    trees->setGraphicSize(int32_t(std::floor(w * 1.4)));
    trees->updateHitbox();
    trees->set_antialiasing(false);
    bgLayer->add(sky.get());
    bgLayer->add(school.get());
    bgLayer->add(street.get());
    bgLayer->add(trees.get());
    if (changeBGbutton) changeBGbutton->set_text(std::string("Regular BG"));
}

// Rebuilds the ghost from the character's present frames and records instead of loading the file
// again, so unsaved edits show on it too. The frames must be set before the animations that refer
// to them.
void CharacterEditorState::reloadGhost() {
    ghostChar->set_frames(char_->frames);
    for (const rt::Ref<CharacterAnimationEntry>& rec : char_->animationsArray) {
        addToController(*ghostChar, *rec);
        // A record with fewer than two offset values adds no entry to the ghost's table.
        if (rec->offsets.size() > 1) ghostChar->addOffset(rec->anim, rec->offsets[0], rec->offsets[1]);
    }
    char_->set_alpha(0.85);
    ghostChar->set_visible(true);
    // Without a ghost list the ghost is hidden and the character fully opaque. While a ghost is
    // shown, the character drops to 0.85 so that both poses can be made out.
    if (!ghostDropDown || ghostDropDown->get_selectedLabel().value_or("") == "") {
        ghostChar->set_visible(false);
        char_->set_alpha(1);
    }
    ghostChar->set_color(0xFF666688);
    ghostChar->set_antialiasing(char_->antialiasing);
    scaleToWidth(*ghostChar, char_->jsonScale);
}

void CharacterEditorState::updatePointerPos() {
    rt::Ref<PxPoint> m = char_->getMidpoint();
    // The coordinates are copied out first because put gives the point back, after which it must
    // not be read.
    const double mx = m->x(), my = m->y();
    m->put();
    const double c0 = element(char_->cameraPosition, 0), c1 = element(char_->cameraPosition, 1);
    // The horizontal camera value is mirrored for players. With a midpoint of (400, 300) and a
    // camera position of [20, 10], an opponent's cross lands at (570, 210) and a player's at (280,
    // 210).
    const double x = char_->isPlayer ? mx - (c0 + 100) : mx + c0 + 150;
    const double y = my - (100 - c1);
    // Subtracting half the size puts the middle of the cross on the point, not its corner.
    cameraFollowPointer->setPosition(x - cameraFollowPointer->get_width() / 2,
                                     y - cameraFollowPointer->get_height() / 2);
}

void CharacterEditorState::updatePresence() {
    DiscordClient::changePresence("Character Editor", "Character: " + daAnim,
                                  leHealthIcon ? std::optional<std::string>(leHealthIcon->getCharacter())
                                               : std::nullopt);
}

// Rebuilds the whole list from the character's offset table, so it must be called after every
// change to that table.
void CharacterEditorState::genBoyOffsets() {
    emptyGroup(*dumbTexts);
    int32_t k = 0;
    char_->animOffsets->forEach([&](const rt::Dynamic& name, const rt::Dynamic& pair) {
        // Rows are 18 pixels apart starting at 20, so the third entry is at y 56.
        auto text = rt::make<PxText>(10, 20 + 18 * k, 0, name.toString() + ": " + pair.toString(), 15);
        text->setFormat(std::nullopt, 16, 0xFFFFFFFF, std::string("center"), PxTextBorderStyle::OUTLINE, 0xFF000000);
        text->scrollFactor->set(0, 0);
        text->set_borderSize(1);
        dumbTexts->add(text.get());
        text->set_camera(camHUD);
        ++k;
        return true;
    });
    // Shown again first, since an earlier call may have hidden the name when the table was empty.
    textAnim->set_visible(true);
    if (dumbTexts->length == 0) {
        auto text = rt::make<PxText>(10, 38, 0, std::string("ERROR! No animations found."), 15);
        text->scrollFactor->set(0, 0);
        text->set_borderSize(1);
        dumbTexts->add(text.get());
        textAnim->set_visible(false);
    }
}

std::string CharacterEditorState::ClipboardAdd(const std::optional<std::string>& prefix) {
    // A null prefix is treated as an empty one.
    return clipboardadd::clipboardAdd(prefix.value_or(std::string()));
}

// The match is exact, and the first of several equal names wins. The returned pointer is still
// owned by the character's list, so don't keep it after the record is removed or the character
// reloaded.
CharacterAnimationEntry* CharacterEditorState::findAnimationByName(const std::string& name) const {
    if (!char_) return nullptr;
    for (const rt::Ref<CharacterAnimationEntry>& rec : char_->animationsArray)
        if (rec->anim == name) return rec.get();
    return nullptr;
}

// Replaces both characters with fresh ones built from daAnim, so edits held only in the old ones
// are lost. The ghost gets the same side as the character and is added first, so it's drawn
// behind.
void CharacterEditorState::loadChar(bool asOpponent, bool refreshOffsets) {
    emptyGroup(*charLayer);
    ghostChar = rt::make<Character>(0, 0, daAnim, !asOpponent);
    ghostChar->debugMode = true;
    ghostChar->set_alpha(0.6);
    char_ = rt::make<Character>(0, 0, daAnim, !asOpponent);
    if (!char_->animationsArray.empty()) char_->playAnim(char_->animationsArray[0]->anim, true);
    char_->debugMode = true;
    charLayer->add(ghostChar.get());
    charLayer->add(char_.get());
    // The file's position is shifted by OFFSET_X + 100, so [-20, 50] puts the character at (380,
    // 50) with the default offset.
    char_->setPosition(element(char_->positionArray, 0) + OFFSET_X + 100, element(char_->positionArray, 1));
    if (refreshOffsets) genBoyOffsets();
    reloadCharacterOptions();
    reloadBGs();
    // Must follow setPosition, because the cross is worked out from the character's midpoint.
    updatePointerPos();
}

PX_REGISTER(CharacterEditorState, "editors.CharacterEditorState") {
    using C = CharacterEditorState;
    r.constructor<std::optional<std::string>, bool>({rt::Dynamic("spooky"), rt::Dynamic(true)});
    // The registered name has no underscore; the member needs one because char is a C++ keyword.
    r.field("char", &C::char_);
    r.field("ghostChar", &C::ghostChar);
    r.field("textAnim", &C::textAnim);
    r.field("bgLayer", &C::bgLayer);
    r.field("charLayer", &C::charLayer);
    r.field("dumbTexts", &C::dumbTexts);
    r.field("curAnim", &C::curAnim);
    r.field("daAnim", &C::daAnim);
    r.field("goToPlayState", &C::goToPlayState);
    r.field("camFollow", &C::camFollow);
    r.field("UI_box", &C::UI_box);
    r.field("UI_characterbox", &C::UI_characterbox);
    r.field("camEditor", &C::camEditor);
    r.field("camHUD", &C::camHUD);
    r.field("camMenu", &C::camMenu);
    r.field("changeBGbutton", &C::changeBGbutton);
    r.field("leHealthIcon", &C::leHealthIcon);
    r.field("characterList", &C::characterList);
    r.field("cameraFollowPointer", &C::cameraFollowPointer);
    r.field("healthBarBG", &C::healthBarBG);
    r.field("onPixelBG", &C::onPixelBG);
    r.field("OFFSET_X", &C::OFFSET_X);
    r.field("TemplateCharacter", &C::TemplateCharacter);
    r.method("reloadBGs", &C::reloadBGs);
    r.method("reloadGhost", &C::reloadGhost);
    r.method("updatePointerPos", &C::updatePointerPos);
    r.method("updatePresence", &C::updatePresence);
    r.method("genBoyOffsets", &C::genBoyOffsets);
    r.method("ClipboardAdd", &C::ClipboardAdd);
    r.method("findAnimationByName", &C::findAnimationByName);
    r.field("charDropDown", &C::charDropDown);
    r.field("imageInputText", &C::imageInputText);
    r.field("healthIconInputText", &C::healthIconInputText);
    r.field("singDurationStepper", &C::singDurationStepper);
    r.field("scaleStepper", &C::scaleStepper);
    r.field("positionXStepper", &C::positionXStepper);
    r.field("positionYStepper", &C::positionYStepper);
    r.field("positionCameraXStepper", &C::positionCameraXStepper);
    r.field("positionCameraYStepper", &C::positionCameraYStepper);
    r.field("flipXCheckBox", &C::flipXCheckBox);
    r.field("noAntialiasingCheckBox", &C::noAntialiasingCheckBox);
    r.field("healthColorStepperR", &C::healthColorStepperR);
    r.field("healthColorStepperG", &C::healthColorStepperG);
    r.field("healthColorStepperB", &C::healthColorStepperB);
    r.field("ghostDropDown", &C::ghostDropDown);
    r.field("animationDropDown", &C::animationDropDown);
    r.field("animationInputText", &C::animationInputText);
    r.field("animationNameInputText", &C::animationNameInputText);
    r.field("animationIndicesInputText", &C::animationIndicesInputText);
    r.field("animationNameFramerate", &C::animationNameFramerate);
    r.field("animationLoopCheckBox", &C::animationLoopCheckBox);
    // The single default belongs to the last parameter, refreshOffsets, as in the header;
    // asOpponent must still be given.
    r.method("loadChar", &C::loadChar, {rt::Dynamic(true)});
    r.method("addSettingsUI", &C::addSettingsUI);
    r.method("addCharacterUI", &C::addCharacterUI);
    r.method("addAnimationsUI", &C::addAnimationsUI);
    r.method("reloadCharacterDropDown", &C::reloadCharacterDropDown);
    r.method("reloadAnimationDropDown", &C::reloadAnimationDropDown);
    r.method("reloadCharacterOptions", &C::reloadCharacterOptions);
    r.method("resetHealthBarColor", &C::resetHealthBarColor);
    r.method("reloadCharacterImage", &C::reloadCharacterImage);
    r.method("saveCharacter", &C::saveCharacter);
}
