/*
 * Edits the description of one story menu character and previews it in one of three slots.
 * characterFile is the document that everything shares: text fields, the scale stepper, the flip
 * box and the arrow keys write into it, and reloadSelectedCharacter and updateOffset rebuild the
 * edited slot from it. Loading replaces the document and then brings the widgets into line, while
 * saving writes a completed copy. create must set the document first, since the widgets take their
 * starting text from it, and must build all widgets before the first updateCharTypeBox.
 */
#include "source/editors/MenuCharacterEditorState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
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
#include "pixie/util/PxAxes.h"
#include "runtime/Error.h"
#include "runtime/Json.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "platform/audio/Sound.h"
#include "source/Discord.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/Paths.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

#include <cmath>

namespace {

// A key's text as the preview uses it; a value of another kind reads as
// its text, a missing one as "".
std::string textOf(const rt::Dynamic& file, std::string_view key) {
    const rt::Dynamic value = file.field(key);
    if (value.isNull()) return "";
    return value.isString() ? value.asString() : value.toString();
}

// Does nothing when the document is not an object with fields, so callers need not test for that.
void setKey(rt::Dynamic& file, std::string_view key, rt::Dynamic value) {
    if (rt::Anon* fields = file.asAnon()) fields->set(key, std::move(value));
}

// A whole number stays an Int so the saved file and the offset text read
// "10", not "10.0".
rt::Dynamic number(double v) {
    // The finite and range tests come before the cast, because converting a double that does not
    // fit an int is undefined. So 1.0 becomes 1, while 1.05, 3000000000 and NaN stay doubles.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= 2147483647.0)
        return rt::Dynamic(static_cast<int>(v));
    return rt::Dynamic(v);
}

} // namespace

MenuCharacterEditorState::MenuCharacterEditorState() {
    // A document counts as a menu character when both animation names are present, whatever kind
    // of value they hold. Image, position, scale and flipX may be missing, since their readers
    // fall back to defaults.
    files.accepts = [](const rt::Dynamic& d) {
        return !d.field("idle_anim").isNull() && !d.field("confirm_anim").isNull();
    };
    files.loaded = [this](const rt::Dynamic& d, const std::string&) { loaded(d); };
}

// Gives both numbers or neither: the output is zeroed first, so a missing position, [10] or ["1",
// 2] all read as 0, 0. Elements after the second are ignored.
void MenuCharacterEditorState::readPosition(const rt::Dynamic& file, double out[2]) {
    out[0] = out[1] = 0;
    const rt::Dynamic position = file.field("position");
    const rt::Array* pair = position.asArray();
    if (!pair || pair->length() < 2 || !pair->get(0).isNumber() || !pair->get(1).isNumber()) return;
    out[0] = pair->get(0).asFloat();
    out[1] = pair->get(1).asFloat();
}

// A number written as text, such as "2", is not converted and reads as 1.
double MenuCharacterEditorState::readScale(const rt::Dynamic& file) {
    const rt::Dynamic scale = file.field("scale");
    return scale.isNumber() ? scale.asFloat() : 1.0;
}

// Keeps what follows the last underscore, in lower case and without spaces: "Menu_Dad" gives
// "dad.json" and "Menu_Big Guy" gives "bigguy.json". A name without an underscore is used whole,
// and an empty one gives just ".json".
std::string MenuCharacterEditorState::offeredFileName(const std::string& imageText) {
    const std::vector<std::string> parts = rt::split(rt::trim(imageText), "_");
    const std::string last = parts.empty() ? std::string() : parts.back();
    return rt::replaceAll(rt::toLower(last), " ", "") + ".json";
}

void MenuCharacterEditorState::create() {
    // The starting document is made before any widget, because addCharacterUI copies its texts
    // into the input fields.
    auto start = rt::make<rt::Anon>();
    start->set("idle_anim", rt::Dynamic("M Dad Idle"));
    start->set("image", rt::Dynamic("Menu_Dad"));
    start->set("position", rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(0), rt::Dynamic(0)})));
    start->set("flipX", rt::Dynamic(false));
    start->set("scale", rt::Dynamic(1));
    start->set("confirm_anim", rt::Dynamic("M Dad Idle"));
    characterFile = rt::Dynamic(start);
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + textOf(characterFile, "image"));

    grpWeekCharacters = rt::make<PxTypedGroup<MenuCharacter>>();
    for (int i = 0; i < 3; ++i) {
        // The slots are a quarter of the screen apart: at a width of 1280 they start at x 170, 490
        // and 810. All begin dimmed to 0.2, and reloadSelectedCharacter raises the edited one to
        // full opacity.
        auto slot = rt::make<MenuCharacter>(PxG::width * 0.25 * (1 + i) - 150, defaultCharacters[size_t(i)]);
        slot->y += 70;
        slot->set_alpha(0.2);
        grpWeekCharacters->add(slot);
    }
    auto band = rt::make<PxSprite>(0, 56);
    band->makeGraphic(PxG::width, 386, 0xFFF9CF51);
    // The band is added ahead of the characters so that it lies behind them.
    add(band.get());
    add(grpWeekCharacters.get());

    txtOffsets = rt::make<PxText>(20, 10, 0, std::string("[0, 0]"), 32);
    txtOffsets->setFormat(std::string("VCR OSD Mono"), 32, 0xFFFFFFFF, std::string("center"));
    txtOffsets->set_alpha(0.7);
    add(txtOffsets.get());

    auto help = rt::make<PxText>(0, 540, PxG::width,
                                 std::string("Arrow Keys - Change Offset (Hold shift for 10x speed)\n\t\t\t\nSpace - "
                                             "Play \"Start Press\" animation (Boyfriend Character Type)"),
                                 16);
    help->setFormat(Paths::font("vcr.ttf"), 16, 0xFFFFFFFF, std::string("center"));
    help->scrollFactor->set(0, 0);
    add(help.get());

    addEditorBox();
    if (PxG::mouse) PxG::mouse->set_visible(true);
    // This first call ticks the right box and loads the preview. It reaches the check boxes, the
    // offset text and the confirm field without testing them for null, so it has to follow their
    // creation.
    updateCharTypeBox();
    MusicBeatState::create();
}

void MenuCharacterEditorState::addEditorBox() {
    UI_typebox = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Character Type", "Character Type"}}, true);
    UI_typebox->resize(120, 180);
    UI_typebox->set_x(100);
    // The position is worked out from the box's own height, so resize has to come first; the box
    // then ends 50 pixels above the bottom edge.
    UI_typebox->set_y(PxG::height - UI_typebox->get_height() - 50);
    UI_typebox->scrollFactor->set(0, 0);
    addTypeUI();
    add(UI_typebox.get());

    UI_mainbox = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Character", "Character"}}, true);
    UI_mainbox->resize(240, 180);
    UI_mainbox->set_x(PxG::width - UI_mainbox->get_width() - 100);
    UI_mainbox->set_y(PxG::height - UI_mainbox->get_height() - 50);
    UI_mainbox->scrollFactor->set(0, 0);
    addCharacterUI();
    add(UI_mainbox.get());

    auto loadButton = rt::make<PxButton>(0, 480, std::string("Load Character"), [this] { loadCharacter(); });
    loadButton->screenCenter(PxAxes::X);
    // Both buttons are centred and then moved 60 pixels apart from the middle, which puts 120
    // pixels between their left edges if they are equally wide.
    loadButton->x -= 60;
    add(loadButton.get());
    auto saveButton = rt::make<PxButton>(0, 480, std::string("Save Character"), [this] { saveCharacter(); });
    saveButton->screenCenter(PxAxes::X);
    saveButton->x += 60;
    add(saveButton.get());
}

void MenuCharacterEditorState::addTypeUI() {
    auto group = rt::make<PxUI>(UI_typebox.get());
    group->name = "Character Type";
    // Each box selects its type; updateCharTypeBox leaves exactly that box
    // ticked, so the three act as one choice.
    auto choose = [this](int32_t type) {
        // type is captured by copy, because the callback runs long after choose has returned.
        return [this, type] {
            curTypeSelected = type;
            updateCharTypeBox();
        };
    };
    opponentCheckbox = rt::make<PxUICheckBox>(10, 20, "Opponent", 100, nullptr, choose(0));
    boyfriendCheckbox = rt::make<PxUICheckBox>(opponentCheckbox->x, opponentCheckbox->y + 40, "Boyfriend", 100,
                                               nullptr, choose(1));
    girlfriendCheckbox = rt::make<PxUICheckBox>(boyfriendCheckbox->x, boyfriendCheckbox->y + 40, "Girlfriend", 100,
                                                nullptr, choose(2));
    group->add(opponentCheckbox.get());
    group->add(boyfriendCheckbox.get());
    group->add(girlfriendCheckbox.get());
    UI_typebox->addGroup(group.get());
}

void MenuCharacterEditorState::addCharacterUI() {
    auto group = rt::make<PxUI>(UI_mainbox.get());
    group->name = "Character";

    imageInputText = rt::make<PxUIInputText>(10, 20, 80, textOf(characterFile, "image"), 8);
    // update hands this list to the typing check. A text field left out of it would not hold back
    // the shortcuts, so arrow keys, SPACE or ESCAPE pressed while typing there could act on the
    // preview or leave the editor.
    blockPressWhileTypingOn.push_back(imageInputText);
    // Each field is placed from the one above, 35 pixels down: y 20, 55 and 90. Moving the image
    // field moves the rest of the column and the captions with it.
    idleInputText = rt::make<PxUIInputText>(10, imageInputText->y + 35, 100, textOf(characterFile, "idle_anim"), 8);
    blockPressWhileTypingOn.push_back(idleInputText);
    confirmInputText =
        rt::make<PxUIInputText>(10, idleInputText->y + 35, 100, textOf(characterFile, "confirm_anim"), 8);
    blockPressWhileTypingOn.push_back(confirmInputText);

    flipXCheckbox = rt::make<PxUICheckBox>(10, confirmInputText->y + 30, "Flip X", 100);
    flipXCheckbox->set_checked(false);
    flipXCheckbox->callback = [this] {
        // The slot is flipped directly as well as in the document, so this change needs no reload
        // of the picture.
        if (MenuCharacter* slot = editedSlot()) slot->set_flipX(flipXCheckbox->checked);
        setKey(characterFile, "flipX", rt::Dynamic(flipXCheckbox->checked));
    };
    auto reloadButton =
        rt::make<PxButton>(140, confirmInputText->y + 30, std::string("Reload Char"), [this] { reloadSelectedCharacter(); });
    scaleStepper = rt::make<PxUINumericStepper>(140, imageInputText->y, 0.05, 1, 0.1, 30, 2);
    // Kept as a member, unlike the other captions, because reloadSelectedCharacter shows it only
    // for the Boyfriend type.
    confirmDescText = rt::make<PxText>(10, confirmInputText->y - 18, 0, std::string("Start Press animation on the .XML:"));

    group->add(rt::make<PxText>(10, imageInputText->y - 18, 0, std::string("Image file name:")).get());
    group->add(rt::make<PxText>(10, idleInputText->y - 18, 0, std::string("Idle animation on the .XML:")).get());
    group->add(rt::make<PxText>(scaleStepper->x, scaleStepper->y - 18, 0, std::string("Scale:")).get());
    group->add(flipXCheckbox.get());
    group->add(reloadButton.get());
    group->add(confirmDescText.get());
    group->add(imageInputText.get());
    group->add(idleInputText.get());
    group->add(confirmInputText.get());
    group->add(scaleStepper.get());
    UI_mainbox->addGroup(group.get());
}

// Sorts widget events by id and then by sender. Typing only updates the document, so a half-typed
// image name is not looked up; the preview follows on the next reload, from the button, a scale
// change or a change of type.
void MenuCharacterEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                                        const rt::Ref<rt::Array>&) {
    if (id == PxUIInputText::CHANGE_EVENT) {
        if (sender == imageInputText.get())
            setKey(characterFile, "image", rt::Dynamic(imageInputText->text));
        else if (sender == idleInputText.get())
            setKey(characterFile, "idle_anim", rt::Dynamic(idleInputText->text));
        else if (sender == confirmInputText.get())
            setKey(characterFile, "confirm_anim", rt::Dynamic(confirmInputText->text));
    } else if (id == PxUINumericStepper::CHANGE_EVENT && sender == scaleStepper.get()) {
        setKey(characterFile, "scale", number(scaleStepper->value));
        // The reload reads the whole document, so text edits still waiting for a reload appear
        // together with the new scale.
        reloadSelectedCharacter();
    }
}

// Clears all three boxes before ticking the chosen one. A click on the box that is already ticked
// therefore cannot leave the group without a choice.
void MenuCharacterEditorState::updateCharTypeBox() {
    opponentCheckbox->set_checked(false);
    boyfriendCheckbox->set_checked(false);
    girlfriendCheckbox->set_checked(false);
    switch (curTypeSelected) {
    case 0: opponentCheckbox->set_checked(true); break;
    case 1: boyfriendCheckbox->set_checked(true); break;
    case 2: girlfriendCheckbox->set_checked(true); break;
    default: break;
    }
    updateCharacters();
}

void MenuCharacterEditorState::updateCharacters() {
    for (int32_t i = 0; i < 3; ++i) {
        MenuCharacter* slot = grpWeekCharacters->member(i);
        if (!slot) continue;
        // Forgetting the name makes changeCharacter load the file again, so
        // a slot edited before shows its own character once more.
        slot->character = std::nullopt;
        slot->changeCharacter(defaultCharacters[size_t(i)]);
    }
    // Runs after the loop, since the loop gives all three slots their default characters and would
    // otherwise wipe the edited picture.
    reloadSelectedCharacter();
}

// Null before create has made the group or when the slot holds nothing; each caller tests for it.
MenuCharacter* MenuCharacterEditorState::editedSlot() const {
    return grpWeekCharacters ? grpWeekCharacters->member(curTypeSelected) : nullptr;
}

// Rebuilds the edited slot from characterFile: picture, animations, flip, scale and then offset.
// It also shows or hides the confirm widgets, so both a change of type and a loaded file end up
// here.
void MenuCharacterEditorState::reloadSelectedCharacter() {
    MenuCharacter* slot = editedSlot();
    if (!slot) return;
    slot->set_alpha(1);
    const std::string image = textOf(characterFile, "image");
    const std::string key = "images/menucharacters/" + image;
    rt::Ref<PxAtlasFrames> frames;
    // The image name is free text from a field or a loaded file, so the path is checked before it
    // is looked up. When the check refuses it or the atlas throws, frames stays null and the rest
    // of the method still runs, which lets the user correct the name and reload.
    if (Paths::keyStaysInside(key, "MenuCharacterEditorState")) {
        try {
            frames = Paths::getSparrowAtlas("menucharacters/" + image);
        } catch (const rt::Error& e) {
            PX_TRACE(image + ": " + e.what());
        }
    }
    slot->visible = true;
    slot->set_frames(frames);
    // Animations are added after the frames, because a prefix is matched against the frame names
    // of the current atlas.
    slot->animation->addByPrefix("idle", textOf(characterFile, "idle_anim"), 24);
    // Only the Boyfriend slot has a confirm animation. It does not loop: update waits for it to
    // finish before going back to idle.
    if (curTypeSelected == 1)
        slot->animation->addByPrefix("confirm", textOf(characterFile, "confirm_anim"), 24, false);
    const rt::Dynamic flip = characterFile.field("flipX");
    slot->set_flipX(flip.isBool() && flip.asBool());
    const double scale = readScale(characterFile);
    slot->scale->set(scale, scale);
    // Follows the scale, because the hitbox is computed from the scaled size.
    slot->updateHitbox();
    slot->animation->play(std::string("idle"));
    confirmDescText->visible = curTypeSelected == 1;
    confirmInputText->set_visible(curTypeSelected == 1);
    // Comes after updateHitbox so that the offset ends up as the document's position, whatever the
    // hitbox update did to it.
    updateOffset();
    DiscordClient::changePresence("Menu Character Editor", "Editting: " + image);
}

void MenuCharacterEditorState::updateOffset() {
    double position[2];
    readPosition(characterFile, position);
    if (MenuCharacter* slot = editedSlot()) slot->offset->set(position[0], position[1]);
    // Whole values print without a decimal part, so a position of 10 and -5 reads "[10,-5]".
    txtOffsets->set_text("[" + number(position[0]).toString() + "," + number(position[1]).toString() + "]");
}

// Reads the stored pair, changes one axis (0 is x, 1 is y) and writes both back. From [0, 0], LEFT
// with SHIFT held stores [10, 0]; a pair that could not be read counts as [0, 0] first.
void MenuCharacterEditorState::movePosition(int axis, double by) {
    double position[2];
    readPosition(characterFile, position);
    position[axis] += by;
    // An arrow key writes a well-formed pair, whatever the file held.
    setKey(characterFile, "position",
           rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{number(position[0]), number(position[1])})));
    updateOffset();
}

void MenuCharacterEditorState::update(double elapsed) {
    const TypingGuard::Result guard = TypingGuard::check(blockPressWhileTypingOn);
    // left_ shuts out all shortcuts once ESCAPE has been taken, so the exit is requested a single
    // time.
    if (!guard.blocked() && !left_ && PxG::keys) {
        auto just = [](int32_t key) { return PxG::keys->checkStatus(key, PxInputStatus::JUST_PRESSED); };
        if (just(PxKey::ESCAPE)) {
            left_ = true;
            if (PxG::mouse) PxG::mouse->set_visible(false);
            MusicBeatState::switchState(rt::make<MasterEditorMenu>());
            if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
        } else {
            const double step = PxG::keys->checkStatus(PxKey::SHIFT, PxInputStatus::PRESSED) ? 10 : 1;
            // LEFT and UP add to the position because a sprite's offset is subtracted from where
            // it is drawn: a larger offset moves the picture left or up.
            if (just(PxKey::LEFT)) movePosition(0, step);
            if (just(PxKey::RIGHT)) movePosition(0, -step);
            if (just(PxKey::UP)) movePosition(1, step);
            if (just(PxKey::DOWN)) movePosition(1, -step);
            if (just(PxKey::SPACE) && curTypeSelected == 1)
                if (MenuCharacter* slot = grpWeekCharacters->member(1))
                    slot->animation->play(std::string("confirm"), true);
        }
    }
    // Stands outside the shortcut block, so a running confirm animation still returns to idle
    // while a text field has the focus.
    if (MenuCharacter* bf = grpWeekCharacters ? grpWeekCharacters->member(1) : nullptr)
        if (bf->animation->get_name().value_or("") == "confirm" && bf->animation->get_finished())
            bf->animation->play(std::string("idle"), true);
    MusicBeatState::update(elapsed);
}

void MenuCharacterEditorState::saveCharacter() {
    // The story menu refuses a file without a usable "position" and
    // "scale": the saved copy carries them as the editor reads them.
    rt::Dynamic copy = rt::Json::parse(rt::Json::stringify(characterFile));
    double position[2];
    readPosition(characterFile, position);
    setKey(copy, "position",
           rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{number(position[0]), number(position[1])})));
    setKey(copy, "scale", number(readScale(characterFile)));
    // The offered name comes from the text in the image field at this moment.
    files.save(copy, offeredFileName(imageInputText->text));
}

// A document that is picked comes back through files.loaded, which the constructor ties to loaded.
void MenuCharacterEditorState::loadCharacter() { files.load(); }

// The document is replaced first, since the reload and all the widget updates read from it.
// Missing texts show as empty fields and a missing scale shows as 1.
void MenuCharacterEditorState::loaded(const rt::Dynamic& document) {
    characterFile = document;
    reloadSelectedCharacter();
    imageInputText->set_text(textOf(characterFile, "image"));
    idleInputText->set_text(textOf(characterFile, "idle_anim"));
    confirmInputText->set_text(textOf(characterFile, "confirm_anim"));
    scaleStepper->set_value(readScale(characterFile));
    const rt::Dynamic flip = characterFile.field("flipX");
    // The box follows the file, as the preview does.
    flipXCheckbox->set_checked(flip.isBool() && flip.asBool());
    updateOffset();
}

PX_REGISTER(MenuCharacterEditorState, "editors.MenuCharacterEditorState") {
    using S = MenuCharacterEditorState;
    r.field("grpWeekCharacters", &S::grpWeekCharacters);
    r.field("characterFile", &S::characterFile);
    r.field("txtOffsets", &S::txtOffsets);
    r.field("UI_typebox", &S::UI_typebox);
    r.field("UI_mainbox", &S::UI_mainbox);
    r.field("opponentCheckbox", &S::opponentCheckbox);
    r.field("boyfriendCheckbox", &S::boyfriendCheckbox);
    r.field("girlfriendCheckbox", &S::girlfriendCheckbox);
    r.field("curTypeSelected", &S::curTypeSelected);
    r.field("imageInputText", &S::imageInputText);
    r.field("idleInputText", &S::idleInputText);
    r.field("confirmInputText", &S::confirmInputText);
    r.field("confirmDescText", &S::confirmDescText);
    r.field("scaleStepper", &S::scaleStepper);
    r.field("flipXCheckbox", &S::flipXCheckbox);
    // These methods take no arguments, so none is registered with a list of defaults.
    r.method("addEditorBox", &S::addEditorBox);
    r.method("updateCharTypeBox", &S::updateCharTypeBox);
    r.method("updateCharacters", &S::updateCharacters);
    r.method("reloadSelectedCharacter", &S::reloadSelectedCharacter);
    r.method("updateOffset", &S::updateOffset);
    r.method("loadCharacter", &S::loadCharacter);
    r.method("saveCharacter", &S::saveCharacter);
    r.constructor<>();
}
