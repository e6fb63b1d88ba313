// The dialogue portrait editor's panels: the side choice, the "Character"
// tab (image, position, scale, antialiasing, the file buttons) and the
// "Animations" tab (the expression list and its Add/Update and Remove).
// Every handler writes into the portrait file the three previews share.
#include "source/editors/DialogueCharacterEditorState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxBasePoint.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "source/ClientPrefs.h"
#include "source/DialogueCharacter.h"
#include "source/PxUIDropDownMenuCustom.h"

#include <cmath>

namespace {

// Writes through the dynamic handle into the object it refers to, so other holders of that object
// see the new value. When `object` holds no field object, for instance a null value, the write is
// dropped silently.
void setKey(const rt::Dynamic& object, std::string_view key, rt::Dynamic value) {
    if (rt::Anon* fields = object.asAnon()) fields->set(key, std::move(value));
}

// Whole values are stored as integers and the rest as doubles: a stepper at 10.0 gives 10, while
// 0.75 stays 0.75. The range test has to precede the cast, because converting a double that does
// not fit an int is undefined in C++. NaN and infinity fail `isfinite` and stay doubles.
rt::Dynamic number(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) <= 2147483647.0) return rt::Dynamic(static_cast<int>(v));
    return rt::Dynamic(v);
}

// Places the caption 18 pixels above its widget, so the widget must already have its final `y`.
rt::Ref<PxText> label(const PxObject* over, double x, const std::string& text) {
    return rt::make<PxText>(x, over->y - 18, 0, text);
}

} // namespace

// Needs `character` with its `jsonFile` in place, since the tab builders read their starting
// values from it. Each box is resized before it is positioned, because its height sets the
// distance from the bottom edge: in a view 720 high, the 180 high type box lands at y = 490. The
// main box takes its x from the type box's right edge, so the type box comes first.
void DialogueCharacterEditorState::addEditorBox() {
    UI_typebox = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Character Type", "Character Type"}}, true);
    UI_typebox->set_camera(camGame);
    UI_typebox->resize(120, 180);
    UI_typebox->set_x(900);
    UI_typebox->set_y(PxG::height - UI_typebox->get_height() - 50);
    UI_typebox->scrollFactor->set(0, 0);
    addTypeUI();
    add(UI_typebox.get());

    UI_mainbox = rt::make<PxUITabMenu>(
        std::vector<PxUITabMenu::Tab>{{"Animations", "Animations"}, {"Character", "Character"}}, true);
    UI_mainbox->set_camera(camGame);
    UI_mainbox->resize(200, 250);
    UI_mainbox->set_x(UI_typebox->x + UI_typebox->get_width());
    UI_mainbox->set_y(PxG::height - UI_mainbox->get_height() - 50);
    UI_mainbox->scrollFactor->set(0, 0);
    addAnimationsUI();
    addCharacterUI();
    add(UI_mainbox.get());
    // The tab is chosen once both groups are in the box, and `lastTab` is read back from the box
    // so that it starts out equal to the tab really shown.
    UI_mainbox->set_selected_tab_id("Character");
    lastTab = UI_mainbox->get_selected_tab_id();
}

void DialogueCharacterEditorState::addTypeUI() {
    auto group = rt::make<PxUI>(UI_typebox.get());
    group->name = "Character Type";
    // updateCharTypeBox leaves exactly the file's box ticked, so the three
    // act as one choice: a click on the ticked box keeps it ticked.
    auto choose = [this](const char* side) {
        // The inner lambda copies only the pointer `side`, which stays valid because each caller
        // passes a string literal. The file is written first, as updateCharTypeBox takes the side
        // to tick from it.
        return [this, side] {
            setKey(character->jsonFile, "dialogue_pos", rt::Dynamic(side));
            updateCharTypeBox();
        };
    };
    leftCheckbox = rt::make<PxUICheckBox>(10, 20, "Left", 100, nullptr, choose("left"));
    centerCheckbox = rt::make<PxUICheckBox>(leftCheckbox->x, leftCheckbox->y + 40, "Center", 100, nullptr,
                                            choose("center"));
    rightCheckbox = rt::make<PxUICheckBox>(centerCheckbox->x, centerCheckbox->y + 40, "Right", 100, nullptr,
                                           choose("right"));
    group->add(leftCheckbox.get());
    group->add(centerCheckbox.get());
    group->add(rightCheckbox.get());
    UI_typebox->addGroup(group.get());
}

// Builds the widgets from the portrait file's current values, with fallbacks for missing keys: 0
// for either offset and 1 for the scale. Positions chain from the widget above, so moving the
// image field moves the rest: from y = 30 the offset steppers sit at 80, the scale at 130, the
// reload and load buttons at 190 and the save button at 165.
void DialogueCharacterEditorState::addCharacterUI() {
    auto group = rt::make<PxUI>(UI_mainbox.get());
    group->name = "Character";
    const rt::Dynamic file = character->jsonFile;
    const rt::Dynamic position = file.field("position");

    imageInputText = rt::make<PxUIInputText>(10, 30, 80, file.field("image").toString(), 8);
    blockPressWhileTypingOn.push_back(imageInputText);
    xStepper = rt::make<PxUINumericStepper>(imageInputText->x, imageInputText->y + 50, 10,
                                            position.at(0).asNumber(0), -2000, 2000, 0);
    yStepper = rt::make<PxUINumericStepper>(imageInputText->x + 80, xStepper->y, 10, position.at(1).asNumber(0),
                                            -2000, 2000, 0);
    scaleStepper = rt::make<PxUINumericStepper>(imageInputText->x, xStepper->y + 50, 0.05,
                                                file.field("scale").asNumber(1), 0.1, 10, 2);
    noAntialiasingCheckbox = rt::make<PxUICheckBox>(scaleStepper->x + 80, scaleStepper->y, "No Antialiasing", 100);
    // Only a stored boolean true ticks the box; a file without the key leaves it clear.
    noAntialiasingCheckbox->set_checked(file.field("no_antialiasing") == rt::Dynamic(true));
    noAntialiasingCheckbox->callback = [this] {
        setKey(character->jsonFile, "no_antialiasing", rt::Dynamic(noAntialiasingCheckbox->checked));
        // The global preference still wins: clearing the box turns smoothing on only when the
        // player's setting allows it.
        character->antialiasing = !noAntialiasingCheckbox->checked && ClientPrefs::globalAntialiasing;
    };

    auto reloadButton = rt::make<PxButton>(10, scaleStepper->y + 60, std::string("Reload Image"), [this] { reloadCharacter(); });
    auto loadButton =
        rt::make<PxButton>(reloadButton->x + 100, reloadButton->y, std::string("Load Character"), [this] { loadCharacter(); });
    auto saveButton =
        rt::make<PxButton>(loadButton->x, reloadButton->y - 25, std::string("Save Character"), [this] { saveCharacter(); });

    group->add(label(imageInputText.get(), 10, "Image file name:").get());
    group->add(label(xStepper.get(), 10, "Position Offset:").get());
    group->add(label(scaleStepper.get(), 10, "Scale:").get());
    group->add(imageInputText.get());
    group->add(xStepper.get());
    group->add(yStepper.get());
    group->add(scaleStepper.get());
    group->add(noAntialiasingCheckbox.get());
    group->add(reloadButton.get());
    group->add(loadButton.get());
    group->add(saveButton.get());
    UI_mainbox->addGroup(group.get());
}

void DialogueCharacterEditorState::addAnimationsUI() {
    auto group = rt::make<PxUI>(UI_mainbox.get());
    group->name = "Animations";

    // Starts with a single blank entry because the drop-down needs data to be constructed;
    // reloadAnimationsDropDown at the end of this method puts the file's expressions in.
    animationDropDown = rt::make<PxUIDropDownMenuCustom>(
        10, 30, PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
        [this](const std::string& id) { onDropDown(id); });
    animationInputText = rt::make<PxUIInputText>(15, 85, 80, std::string(), 8);
    blockPressWhileTypingOn.push_back(animationInputText);
    loopInputText = rt::make<PxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, std::string(), 8);
    blockPressWhileTypingOn.push_back(loopInputText);
    idleInputText = rt::make<PxUIInputText>(loopInputText->x, loopInputText->y + 40, 150, std::string(), 8);
    blockPressWhileTypingOn.push_back(idleInputText);
    auto addUpdateButton = rt::make<PxButton>(10, idleInputText->y + 30, std::string("Add/Update"), [this] { onAddUpdate(); });
    auto removeButton = rt::make<PxButton>(100, addUpdateButton->y, std::string("Remove"), [this] { onRemove(); });

    group->add(label(animationDropDown.get(), animationDropDown->x, "Animations:").get());
    group->add(label(animationInputText.get(), animationInputText->x, "Animation name:").get());
    group->add(label(loopInputText.get(), loopInputText->x, "Loop name on .XML file:").get());
    group->add(label(idleInputText.get(), idleInputText->x, "Idle/Finished name on .XML file:").get());
    group->add(animationInputText.get());
    group->add(loopInputText.get());
    group->add(idleInputText.get());
    group->add(addUpdateButton.get());
    group->add(removeButton.get());
    // Last, so its open list draws over the other widgets.
    group->add(animationDropDown.get());
    UI_mainbox->addGroup(group.get());
    reloadAnimationsDropDown();
}

// `id` is the position of the chosen label in `animationArray`, written as text; one that does not
// parse counts as 0. The name must also exist among the portrait's built animations, otherwise
// nothing changes. That covers the blank entry shown for an empty list. After the checks the
// talking ghost, the idle ghost, the offset texts and the three input fields all move to the same
// expression.
void DialogueCharacterEditorState::onDropDown(const std::string& id) {
    int32_t index = 0;
    if (!rt::parseInt(id, index)) index = 0;
    if (index < 0 || size_t(index) >= animationArray.size()) return;
    const std::string name = animationArray[size_t(index)];
    if (!character->dialogueAnimations->exists(rt::Dynamic(name))) return;
    ghostLoop->playAnim(name, false);
    ghostIdle->playAnim(name, true);
    curSelectedAnim = name;
    const rt::Dynamic entry = character->dialogueAnimations->get(rt::Dynamic(name));
    showOffsets(entry);
    animationInputText->set_text(entry.field("anim").toString());
    loopInputText->set_text(entry.field("loop_name").toString());
    idleInputText->set_text(entry.field("idle_name").toString());
}

// Each preview builds its own animations from the shared list, so all three must be rebuilt after
// an edit or they would go on showing the old names.
void DialogueCharacterEditorState::reloadAllAnimations() {
    for (DialogueCharacter* portrait : {character.get(), ghostLoop.get(), ghostIdle.get()}) portrait->reloadAnimations();
}

// The trimmed name decides between two paths. If the portrait already has that animation, its
// entry gets the two new atlas names and keeps its offsets; the drop-down needs no rebuild, as no
// label changed. Otherwise a new entry with zero offsets is appended to the file's list.
void DialogueCharacterEditorState::onAddUpdate() {
    const std::string name = rt::trim(animationInputText->text);
    rt::Array* list = expressions();
    if (character->dialogueAnimations->exists(rt::Dynamic(name))) {
        const rt::Dynamic entry = expressionNamed(name);
        setKey(entry, "loop_name", rt::Dynamic(loopInputText->text));
        setKey(entry, "idle_name", rt::Dynamic(idleInputText->text));
        reloadAllAnimations();
        // The rebuild replaced the animations under the ghosts, so they are started again, but
        // only when they were showing the edited expression.
        if (curSelectedAnim && *curSelectedAnim == name) {
            ghostLoop->playAnim(name, false);
            ghostIdle->playAnim(name, true);
        }
        return;
    }
    if (!list) {
        // A file without a list gets one, so the new expression is kept.
        setKey(character->jsonFile, "animations", rt::Dynamic(rt::make<rt::Array>()));
        list = expressions();
        // Still null when the file itself is not an object, as setKey then wrote nothing.
        if (!list) return;
    }
    auto entry = rt::make<rt::Anon>();
    entry->set("anim", rt::Dynamic(name));
    entry->set("loop_name", rt::Dynamic(loopInputText->text));
    // Each offset pair gets an array of its own; a shared one would make moving the talking offset
    // move the idle one as well.
    entry->set("loop_offsets", rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(0), rt::Dynamic(0)})));
    entry->set("idle_name", rt::Dynamic(idleInputText->text));
    entry->set("idle_offsets", rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(0), rt::Dynamic(0)})));
    list->push(rt::Dynamic(entry));
    // Read before the drop-down's data is replaced and put back afterwards, so that adding an
    // expression does not change the user's choice.
    const std::optional<std::string> selected = animationDropDown->get_selectedLabel();
    reloadAllAnimations();
    reloadAnimationsDropDown();
    animationDropDown->set_selectedLabel(selected);
}

// Removes the first entry whose trimmed name equals the trimmed text of the name field, then
// returns. Leaving the loop at once matters, because the erase shifts the later entries down by
// one. With no match, or no list, neither the file nor the fields change.
void DialogueCharacterEditorState::onRemove() {
    rt::Array* list = expressions();
    if (!list) return;
    const std::string name = rt::trim(animationInputText->text);
    for (int32_t i = 0; i < list->length(); ++i) {
        const rt::Dynamic entry = list->get(i);
        if (entry.isNull() || rt::trim(entry.field("anim").toString()) != name) continue;
        const std::optional<std::string> selected = animationDropDown->get_selectedLabel();
        list->items.erase(list->items.begin() + i);
        reloadAllAnimations();
        reloadAnimationsDropDown();
        if (list->length() > 0 && selected && *selected == name) {
            const std::string first = list->get(0).field("anim").toString();
            ghostLoop->playAnim(first, false);
            ghostIdle->playAnim(first, true);
        }
        animationDropDown->set_selectedLabel(selected);
        animationInputText->set_text(std::string());
        loopInputText->set_text(std::string());
        idleInputText->set_text(std::string());
        return;
    }
}

// Keeps one label per list entry, in list order and without skipping any, because onDropDown turns
// the chosen position back into a name through this array. An empty or absent list yields one
// blank label, so the drop-down is not handed empty data.
void DialogueCharacterEditorState::reloadAnimationsDropDown() {
    animationArray.clear();
    if (const rt::Array* list = expressions())
        for (const rt::Dynamic& entry : list->items) animationArray.push_back(entry.field("anim").toString());
    if (animationArray.empty()) animationArray.push_back(std::string());
    animationDropDown->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray(animationArray, true));
}

// `axis` must be 0 for x or 1 for y, as it indexes a two-element array. Both old values are read
// first so that the other axis survives: setting x to 30 on a file without a position stores [30,
// 0], and setting y to -20 next stores [30, -20].
void DialogueCharacterEditorState::setPosition(int axis, double value) {
    const rt::Dynamic old = character->jsonFile.field("position");
    double pair[2] = {old.at(0).asNumber(0), old.at(1).asNumber(0)};
    pair[axis] = value;
    // A file without a usable pair gets one.
    setKey(character->jsonFile, "position",
           rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{number(pair[0]), number(pair[1])})));
}

// Routes widget changes by comparing the sender's address. Typing an image name only stores it, so
// the atlas is not looked up for each half-typed name; the "Reload Image" button does that. A
// scale or offset step is stored first and then rebuilds the portrait. The expression fields are
// not handled here, since their text is used when "Add/Update" or "Remove" is pressed.
void DialogueCharacterEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                                            const rt::Ref<rt::Array>&) {
    if (id == PxUIInputText::CHANGE_EVENT) {
        if (sender == imageInputText.get()) setKey(character->jsonFile, "image", rt::Dynamic(imageInputText->text));
    } else if (id == PxUINumericStepper::CHANGE_EVENT) {
        if (sender == scaleStepper.get()) setKey(character->jsonFile, "scale", number(scaleStepper->value));
        else if (sender == xStepper.get()) setPosition(0, xStepper->value);
        else if (sender == yStepper.get()) setPosition(1, yStepper->value);
        else return;
        reloadCharacter();
    }
}
