// The character editor's three tabs: the Settings tab (which character, the
// template), the Character tab (the file's own values) and the Animations
// tab (the records). Every edit reaches the shown character at once, so a
// save writes what is on screen.
#include "source/editors/CharacterEditorState.h"

#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/ui/PxUI.h"
#include "platform/assets/Files.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Reading past the end gives 0, so a character whose lists are short or empty shows zeros in the
// steppers and is not read out of range.
double element(const std::vector<double>& list, size_t i) { return i < list.size() ? list[i] : 0; }
int32_t element(const std::vector<int32_t>& list, size_t i) { return i < list.size() ? list[i] : 0; }

// Halves go up, as the frame rate and the colour channels are kept.
int32_t roundHalfUp(double v) { return rt::toInt(std::floor(v + 0.5)); }

// Grows the list with zeros up to the slot that is written, so writing slot 1 of an empty list
// leaves {0, value}. Slots beyond i keep what they hold.
template <class T>
void setElement(std::vector<T>& list, size_t i, T value) {
    if (list.size() <= i) list.resize(i + 1, T());
    list[i] = value;
}

// Packs the list as 0xAARRGGBB with full alpha, so {161, 161, 161} becomes 0xFFA1A1A1 and an empty
// list gives opaque black. Each channel is clamped first, because a value above 255 or below 0
// would spill into the bits of its neighbours.
uint32_t opaqueColor(const std::vector<int32_t>& rgb) {
    auto channel = [&](size_t i) { return uint32_t(std::clamp(element(rgb, i), 0, 255)); };
    return 0xFF000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
}

// A label 18 pixels above the widget it names, at its x.
rt::Ref<PxText> labelAbove(const PxObject& widget, const std::string& text) {
    return rt::make<PxText>(widget.x, widget.y - 18, 0, text);
}

// The index a drop-down's choice carries, or -1.
int32_t indexOf(const std::string& id) {
    // The result of the parse decides, not what it may have left in i. Callers turn away negative
    // values, so text that is no number selects nothing.
    int32_t i = -1;
    return rt::parseInt(id, i) ? i : -1;
}

// An empty string stands for "nothing is playing", whether the controller or the clip is absent.
// The name comes back as a copy, so it stays valid when the clip is later removed or replaced.
std::string currentAnimationName(const Character& c) {
    PxAnimation* shown = c.animation ? c.animation->get_curAnim() : nullptr;
    return shown ? shown->name : std::string();
}

void replayCurrent(Character& c) {
    const std::string name = currentAnimationName(c);
    if (!name.empty()) c.playAnim(name, true);
}

// A missing clip and a clip without frames count alike: neither can be shown. addOrUpdateAnimation
// uses this to find out whether the typed prefix matched anything.
bool hasFrames(const Character& c, const std::string& name) {
    PxAnimation* clip = c.animation ? c.animation->getByName(name) : nullptr;
    return clip && clip->get_numFrames() > 0;
}

} // namespace

// --- Settings ---------------------------------------------------------------------------

void CharacterEditorState::addSettingsUI() {
    auto tab = rt::make<PxUI>(UI_box.get());
    tab->name = "Settings";

    playableCheckBox_ = rt::make<PxUICheckBox>(10, 60, "Playable Character", 100);
    // The name decides the first state: "bf" and "bf-car" tick the box, "dad" does not.
    // chooseCharacter applies the same test.
    playableCheckBox_->set_checked(daAnim.starts_with("bf"));
    // Both isPlayer and flipX are turned over together, which keeps the relation the Flip X box
    // relies on: flipX is originalFlipX, inverted for a player. Changing one without the other
    // would break it. The ghost copies the result so that the two images face the same way.
    playableCheckBox_->callback = [this] {
        char_->isPlayer = !char_->isPlayer;
        char_->set_flipX(!char_->flipX);
        updatePointerPos();
        reloadBGs();
        ghostChar->set_flipX(char_->flipX);
    };

    // The list starts with one blank row as a placeholder; reloadCharacterDropDown below fills it
    // from the folders and selects daAnim again.
    charDropDown = rt::make<PxUIDropDownMenuCustom>(10, 30, PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                                    [this](const std::string& id) { chooseCharacter(id); });
    charDropDown->set_selectedLabel(daAnim);
    reloadCharacterDropDown();

    // loadChar takes the opposite of the check box. The list is read again as well, so character
    // files added on disk since the last read show up.
    auto reloadButton = rt::make<PxButton>(140, 20, std::string("Reload Char"), [this] {
        loadChar(!playableCheckBox_->checked);
        reloadCharacterDropDown();
    });
    auto templateButton = rt::make<PxButton>(140, 50, std::string("Load Template"), [this] { loadTemplate(); });
    templateButton->set_color(0xFFFF0000);
    if (PxText* label = templateButton->textLabel()) label->set_color(0xFFFFFFFF);

    tab->add(labelAbove(*charDropDown, "Character:").get());
    tab->add(playableCheckBox_.get());
    tab->add(reloadButton.get());
    tab->add(charDropDown.get());
    tab->add(templateButton.get());
    UI_box->addGroup(tab.get());
}

// The ids are positions in characterList, so the drop-down and that list must be refilled
// together, as reloadCharacterDropDown does. An id that is no number or lies out of range changes
// nothing.
void CharacterEditorState::chooseCharacter(const std::string& id) {
    const int32_t i = indexOf(id);
    if (i < 0 || size_t(i) >= characterList.size()) return;
    daAnim = characterList[size_t(i)];
    // The box is set before loadChar because its state is what loadChar is given: for "bf-car" it
    // is ticked and the argument is false.
    playableCheckBox_->set_checked(daAnim.starts_with("bf"));
    loadChar(!playableCheckBox_->checked);
    updatePresence();
    reloadCharacterDropDown();
}

// --- Character --------------------------------------------------------------------------

void CharacterEditorState::addCharacterUI() {
    // The widgets take their starting values from char_ and leHealthIcon, so both must exist
    // before this runs. Most positions hang on an earlier widget: the image field at y 30 puts the
    // icon field at 65, the sing duration at 110 and the scale at 150. Moving one moves those
    // after it.
    auto tab = rt::make<PxUI>(UI_characterbox.get());
    tab->name = "Character";

    imageInputText = rt::make<PxUIInputText>(15, 30, 200, "characters/BOYFRIEND", 8);
    auto reloadImage =
        rt::make<PxButton>(imageInputText->x + 210, imageInputText->y - 3, std::string("Reload Image"), [this] {
            // reloadCharacterImage reads char_->imageFile and not the field, so the text has to be
            // stored first.
            char_->imageFile = imageInputText->text;
            reloadCharacterImage();
            replayCurrent(*char_);
        });
    auto iconColor = rt::make<PxButton>(reloadImage->x, reloadImage->y + 30, std::string("Get Icon Color"),
                                        [this] { healthColorFromIcon(); });
    healthIconInputText = rt::make<PxUIInputText>(15, imageInputText->y + 35, 75, leHealthIcon->getCharacter(), 8);
    singDurationStepper = rt::make<PxUINumericStepper>(15, healthIconInputText->y + 45, 0.1, 4, 0, 999, 1);
    // The lower bound of 0.05 keeps this stepper from giving a scale of zero, which would leave an
    // image without size.
    scaleStepper = rt::make<PxUINumericStepper>(15, singDurationStepper->y + 40, 0.1, 1, 0.05, 10, 1);

    flipXCheckBox = rt::make<PxUICheckBox>(singDurationStepper->x + 80, singDurationStepper->y, "Flip X", 50);
    // The box shows the file's value, not what is on screen. For a player the two are opposite:
    // with originalFlipX false the image has flipX true, and the box stays unticked.
    flipXCheckBox->set_checked(char_->isPlayer ? !char_->flipX : char_->flipX);
    // originalFlipX is the value that gets saved; flipX is worked out from it and isPlayer.
    // Setting flipX alone would change the screen but not the file.
    flipXCheckBox->callback = [this] {
        char_->originalFlipX = !char_->originalFlipX;
        char_->set_flipX(char_->isPlayer ? !char_->originalFlipX : char_->originalFlipX);
        ghostChar->set_flipX(char_->flipX);
    };
    noAntialiasingCheckBox =
        rt::make<PxUICheckBox>(flipXCheckBox->x, flipXCheckBox->y + 40, "No Antialiasing", 80);
    noAntialiasingCheckBox->set_checked(char_->noAntialiasing);
    // Smoothing needs both the box unticked and the player's global preference on. The file's flag
    // is stored apart from the result, so saving with the preference off does not write
    // no_antialiasing as true.
    noAntialiasingCheckBox->callback = [this] {
        char_->set_antialiasing(!noAntialiasingCheckBox->checked && ClientPrefs::globalAntialiasing);
        char_->noAntialiasing = noAntialiasingCheckBox->checked;
        ghostChar->set_antialiasing(char_->antialiasing);
    };

    positionXStepper = rt::make<PxUINumericStepper>(flipXCheckBox->x + 110, flipXCheckBox->y, 10,
                                                    element(char_->positionArray, 0), -9000, 9000, 0);
    positionYStepper = rt::make<PxUINumericStepper>(positionXStepper->x + 60, positionXStepper->y, 10,
                                                    element(char_->positionArray, 1), -9000, 9000, 0);
    positionCameraXStepper = rt::make<PxUINumericStepper>(positionXStepper->x, positionXStepper->y + 40, 10,
                                                          element(char_->cameraPosition, 0), -9000, 9000, 0);
    positionCameraYStepper = rt::make<PxUINumericStepper>(positionYStepper->x, positionYStepper->y + 40, 10,
                                                          element(char_->cameraPosition, 1), -9000, 9000, 0);
    auto saveButton = rt::make<PxButton>(reloadImage->x, noAntialiasingCheckBox->y + 40, std::string("Save Character"),
                                         [this] { saveCharacter(); });
    const std::vector<int32_t>& colors = char_->healthColorArray;
    healthColorStepperR = rt::make<PxUINumericStepper>(singDurationStepper->x, saveButton->y, 20,
                                                       element(colors, 0), 0, 255, 0);
    healthColorStepperG = rt::make<PxUINumericStepper>(singDurationStepper->x + 65, saveButton->y, 20,
                                                       element(colors, 1), 0, 255, 0);
    healthColorStepperB = rt::make<PxUINumericStepper>(singDurationStepper->x + 130, saveButton->y, 20,
                                                       element(colors, 2), 0, 255, 0);

    tab->add(rt::make<PxText>(15, imageInputText->y - 18, 0, std::string("Image file name:")).get());
    tab->add(rt::make<PxText>(15, healthIconInputText->y - 18, 0, std::string("Health icon name:")).get());
    tab->add(rt::make<PxText>(15, singDurationStepper->y - 18, 0, std::string("Sing Animation length:")).get());
    tab->add(rt::make<PxText>(15, scaleStepper->y - 18, 0, std::string("Scale:")).get());
    tab->add(labelAbove(*positionXStepper, "Character X/Y:").get());
    tab->add(labelAbove(*positionCameraXStepper, "Camera X/Y:").get());
    tab->add(labelAbove(*healthColorStepperR, "Health bar R/G/B:").get());
    // The element type is spelled out because the pointers belong to different widget classes, and
    // a bare braced list of them would have no common type to deduce.
    for (PxSprite* widget : std::initializer_list<PxSprite*>{
             imageInputText.get(), reloadImage.get(), iconColor.get(), healthIconInputText.get(),
             singDurationStepper.get(), scaleStepper.get(), flipXCheckBox.get(), noAntialiasingCheckBox.get(),
             positionXStepper.get(), positionYStepper.get(), positionCameraXStepper.get(),
             positionCameraYStepper.get(), healthColorStepperR.get(), healthColorStepperG.get(),
             healthColorStepperB.get(), saveButton.get()})
        tab->add(widget);
    UI_characterbox->addGroup(tab.get());
}

// Splits the icon's dominant colour, 0xAARRGGBB, into the three steppers: 0xFF31B0D1 gives 49, 176
// and 209. The alpha byte is dropped.
void CharacterEditorState::healthColorFromIcon() {
    const uint32_t c = CoolUtil::dominantColor(rt::Ref<PxSprite>(leHealthIcon.get()));
    healthColorStepperR->set_value(double(c >> 16 & 0xFF));
    healthColorStepperG->set_value(double(c >> 8 & 0xFF));
    healthColorStepperB->set_value(double(c & 0xFF));
    // Each stepper is then passed to getEvent as if it had been clicked, which stores the channel
    // in healthColorArray and recolours the bar. Its last two arguments are unused there, so empty
    // ones will do.
    for (PxUINumericStepper* stepper :
         {healthColorStepperR.get(), healthColorStepperG.get(), healthColorStepperB.get()})
        getEvent(PxUINumericStepper::CHANGE_EVENT, stepper, rt::Dynamic(), rt::make<rt::Array>());
}

// --- Animations -------------------------------------------------------------------------

void CharacterEditorState::addAnimationsUI() {
    // These fields are a form: typing in them changes no record until Add/Update reads them. The
    // animation list and the ghost list start with a blank row and get their rows from
    // reloadAnimationDropDown.
    auto tab = rt::make<PxUI>(UI_characterbox.get());
    tab->name = "Animations";

    animationInputText = rt::make<PxUIInputText>(15, 85, 80, "", 8);
    animationNameInputText = rt::make<PxUIInputText>(animationInputText->x, animationInputText->y + 35, 150, "", 8);
    animationIndicesInputText =
        rt::make<PxUIInputText>(animationNameInputText->x, animationNameInputText->y + 40, 250, "", 8);
    animationNameFramerate =
        rt::make<PxUINumericStepper>(animationInputText->x + 170, animationInputText->y, 1, 24, 0, 240, 0);
    animationLoopCheckBox = rt::make<PxUICheckBox>(animationNameInputText->x + 170, animationNameInputText->y - 1,
                                                   "Should it Loop?", 100);
    animationDropDown =
        rt::make<PxUIDropDownMenuCustom>(15, animationInputText->y - 55,
                                         PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                         [this](const std::string& id) { chooseAnimation(id); });
    ghostDropDown = rt::make<PxUIDropDownMenuCustom>(animationDropDown->x + 150, animationDropDown->y,
                                                     PxUIDropDownMenuCustom::makeStrIdLabelArray({""}, true),
                                                     [this](const std::string& id) { chooseGhost(id); });
    auto addUpdate = rt::make<PxButton>(70, animationIndicesInputText->y + 30, std::string("Add/Update"),
                                        [this] { addOrUpdateAnimation(); });
    auto removeButton = rt::make<PxButton>(180, animationIndicesInputText->y + 30, std::string("Remove"),
                                           [this] { removeAnimation(); });

    tab->add(labelAbove(*animationDropDown, "Animations:").get());
    tab->add(labelAbove(*ghostDropDown, "Animation Ghost:").get());
    tab->add(labelAbove(*animationInputText, "Animation name:").get());
    tab->add(labelAbove(*animationNameFramerate, "Framerate:").get());
    tab->add(labelAbove(*animationNameInputText, "Animation on .XML/.TXT file:").get());
    tab->add(labelAbove(*animationIndicesInputText, "ADVANCED - Animation Indices:").get());
    // The two lists last, so that they open over the other widgets.
    for (PxSprite* widget : std::initializer_list<PxSprite*>{
             animationInputText.get(), animationNameInputText.get(), animationIndicesInputText.get(),
             animationNameFramerate.get(), animationLoopCheckBox.get(), addUpdate.get(), removeButton.get(),
             ghostDropDown.get(), animationDropDown.get()})
        tab->add(widget);
    UI_characterbox->addGroup(tab.get());
}

// Copies a record into the form and changes neither the record nor what is playing. With no
// records the list still has its "NO ANIMATIONS" row with id 0, and the range check turns that
// away.
void CharacterEditorState::chooseAnimation(const std::string& id) {
    const int32_t i = indexOf(id);
    if (i < 0 || size_t(i) >= char_->animationsArray.size()) return;
    const CharacterAnimationEntry& record = *char_->animationsArray[size_t(i)];
    animationInputText->set_text(record.anim);
    animationNameInputText->set_text(record.name);
    animationLoopCheckBox->set_checked(record.loop);
    animationNameFramerate->set_value(record.fps);
    // The indices are joined as "0,1,2", the same form addOrUpdateAnimation splits, so choosing a
    // record and pressing Add/Update gives back a list of two or more unchanged.
    std::vector<std::string> indices;
    for (int32_t index : record.indices) indices.push_back(rt::intToString(index));
    animationIndicesInputText->set_text(rt::join(indices, ","));
}

// Row 0 is the blank "no ghost" row, so row i stands for record i - 1. That is why an id equal to
// the number of records is accepted: with five records, id 5 is record 4.
void CharacterEditorState::chooseGhost(const std::string& id) {
    const int32_t i = indexOf(id);
    if (i < 0 || size_t(i) > char_->animationsArray.size()) return;
    // The state without a ghost is set first and undone below for a real choice, so going back to
    // the blank row hides the ghost and makes the character opaque again.
    ghostChar->set_visible(false);
    char_->set_alpha(1);
    if (i > 0) {
        ghostChar->set_visible(true);
        ghostChar->playAnim(char_->animationsArray[size_t(i) - 1]->anim, true);
        char_->set_alpha(0.85);
    }
}

// A record with indices plays just those frames of its prefix, in the listed order; one without
// plays all frames of the prefix. The target needs its controller and its frames beforehand, since
// the clips are looked up in them.
void CharacterEditorState::addToController(PxSprite& target, const CharacterAnimationEntry& record) {
    if (!record.indices.empty()) {
        auto indices = rt::make<rt::Array>();
        for (int32_t i : record.indices) indices->push(rt::Dynamic(i));
        target.animation->addByIndices(record.anim, record.name, indices, "", record.fps, record.loop);
    } else {
        target.animation->addByPrefix(record.anim, record.name, record.fps, record.loop);
    }
}

// Replaces instead of editing in place: every record with the typed name is dropped and a new one
// goes to the end, so an updated animation moves to the last row of the lists.
void CharacterEditorState::addOrUpdateAnimation() {
    // A lone number is not an index list: it would be taken for a prefix's
    // frame by mistake, so one entry gives none.
    std::vector<int32_t> indices;
    const std::vector<std::string> entries = rt::split(rt::trim(animationIndicesInputText->text), ",");
    if (entries.size() > 1) {
        for (const std::string& entry : entries) {
            int32_t value = 0;
            // Entries that are blank, not numbers or negative are passed over without a message,
            // so "3,,x,-1,5" gives {3, 5}.
            if (entry.empty() || !rt::parseInt(entry, value) || value < 0) continue;
            indices.push_back(value);
        }
    }

    auto& records = char_->animationsArray;
    const std::string anim = animationInputText->text;
    // curAnim is a position, and the erasing below shifts positions, so it is turned into a name
    // while the list is still unchanged. The range check covers an empty list or a stale position.
    const std::string lastAnim =
        curAnim >= 0 && size_t(curAnim) < records.size() ? records[size_t(curAnim)]->anim : std::string();

    // The offsets of the replaced record carry over, so changing a frame rate does not lose the
    // placement. A new name starts at 0, 0; if several records share the name, the last one's
    // offsets win.
    std::vector<double> lastOffsets{0, 0};
    for (auto it = records.begin(); it != records.end();) {
        if ((*it)->anim != anim) {
            ++it;
            continue;
        }
        lastOffsets = (*it)->offsets;
        if (char_->animation->exists(anim)) char_->animation->remove(anim);
        // erase returns the next position, so the loop must not step forward as well or it would
        // skip a record.
        it = records.erase(it);
    }

    auto record = rt::make<CharacterAnimationEntry>();
    record->anim = anim;
    record->name = animationNameInputText->text;
    // The stepper holds a double while the record holds whole frames per second, so 23.5 becomes
    // 24.
    record->fps = roundHalfUp(animationNameFramerate->value);
    record->loop = animationLoopCheckBox->checked;
    record->indices = indices;
    record->offsets = lastOffsets;
    addToController(*char_, *record);
    // An update keeps the entry animOffsets already has, in step with the offsets carried over
    // above. A new name is entered at 0, 0.
    if (!char_->animOffsets->exists(rt::Dynamic(anim))) char_->addOffset(anim, 0, 0);
    records.push_back(record);

    // If the edited animation is the selected one, its old clip is gone and the new one has to be
    // started. When the new clip has no frames, the first record that has some takes over and
    // curAnim follows it; if there is none, curAnim stays as it is.
    if (lastAnim == anim) {
        if (hasFrames(*char_, anim)) {
            char_->playAnim(anim, true);
        } else {
            for (size_t i = 0; i < records.size(); ++i) {
                if (!hasFrames(*char_, records[i]->anim)) continue;
                char_->playAnim(records[i]->anim, true);
                curAnim = int32_t(i);
                break;
            }
        }
    }
    reloadAnimationDropDown();
    genBoyOffsets();
    PX_TRACE("Added/Updated animation: " + anim);
}

// Goes by the text in the name field, not by the row chosen in the list, and removes the first
// record of that name. An unknown name does nothing.
void CharacterEditorState::removeAnimation() {
    auto& records = char_->animationsArray;
    const std::string anim = animationInputText->text;
    auto it = std::find_if(records.begin(), records.end(),
                           [&](const rt::Ref<CharacterAnimationEntry>& r) { return r->anim == anim; });
    if (it == records.end()) return;
    // Asked before the clip is removed, because afterwards the controller could no longer tell
    // that this animation was the one playing.
    const bool repose = currentAnimationName(*char_) == anim;
    if (char_->animation->exists(anim)) char_->animation->remove(anim);
    // Dropping the offsets too means that adding the same name again starts from 0, 0 and does not
    // pick up the old placement.
    if (char_->animOffsets->exists(rt::Dynamic(anim))) char_->animOffsets->remove(rt::Dynamic(anim));
    records.erase(it);
    // After the erase, records[0] is the first animation left. With an empty list there is nothing
    // to switch to.
    if (repose && !records.empty()) char_->playAnim(records[0]->anim, true);
    reloadAnimationDropDown();
    genBoyOffsets();
    PX_TRACE("Removed animation: " + anim);
}

// --- widget events ----------------------------------------------------------------------

void CharacterEditorState::getEvent(const std::string& id, rt::Object* sender, const rt::Dynamic&,
                                    const rt::Ref<rt::Array>&) {
    // Events are told apart by their id and then by which widget sent them. Text fields of the
    // Animations tab match neither branch, as Add/Update reads them later. Typing an image name
    // stores it, and the Reload Image button does the loading.
    if (id == PxUIInputText::CHANGE_EVENT) {
        auto* field = dynamic_cast<PxUIInputText*>(sender);
        if (!field) return;
        if (field == healthIconInputText.get()) {
            leHealthIcon->changeIcon(field->text);
            char_->healthIcon = field->text;
            updatePresence();
        } else if (field == imageInputText.get()) {
            char_->imageFile = field->text;
        }
        return;
    }
    if (id != PxUINumericStepper::CHANGE_EVENT) return;
    auto* stepper = dynamic_cast<PxUINumericStepper*>(sender);
    if (!stepper) return;
    const double value = stepper->value;
    if (stepper == scaleStepper.get()) {
        // scaleCharacter multiplies the current width, so the image is loaded anew before it. On
        // an already scaled image the factors would pile up: 400 at scale 2 would become 800, then
        // 1600. jsonScale must be set before scaleCharacter reads it.
        reloadCharacterImage();
        char_->jsonScale = value;
        scaleCharacter();
        // reloadCharacterImage has already reloaded the ghost, but under the old scale, so it is
        // done once more.
        reloadGhost();
        updatePointerPos();
        replayCurrent(*char_);
    } else if (stepper == positionXStepper.get()) {
        // The array keeps the plain value that is saved; the editor's own shift goes into the
        // sprite's x alone. loadTemplate uses the same sum, and the two must agree. The y position
        // has no shift.
        setElement(char_->positionArray, 0, value);
        char_->set_x(value + OFFSET_X + 100);
        updatePointerPos();
    } else if (stepper == singDurationStepper.get()) {
        char_->singDuration = value;
    } else if (stepper == positionYStepper.get()) {
        setElement(char_->positionArray, 1, value);
        char_->set_y(value);
        updatePointerPos();
    } else if (stepper == positionCameraXStepper.get()) {
        setElement(char_->cameraPosition, 0, value);
        updatePointerPos();
    } else if (stepper == positionCameraYStepper.get()) {
        setElement(char_->cameraPosition, 1, value);
        updatePointerPos();
    } else if (stepper == healthColorStepperR.get() || stepper == healthColorStepperG.get() ||
               stepper == healthColorStepperB.get()) {
        // The channel is the slot in healthColorArray: 0 red, 1 green, 2 blue. The bar is then
        // coloured from the whole list, so the other two channels keep their stored values.
        const size_t channel = stepper == healthColorStepperR.get() ? 0 : stepper == healthColorStepperG.get() ? 1 : 2;
        setElement(char_->healthColorArray, channel, roundHalfUp(value));
        healthBarBG->set_color(opaqueColor(char_->healthColorArray));
    }
}

void CharacterEditorState::scaleCharacter() {
    // The width is rounded down to whole pixels: 411 at scale 1.5 is 616.5 and gives 616.
    // updateHitbox comes after, as it works from the new size.
    char_->setGraphicSize(rt::toInt(std::floor(char_->get_width() * char_->jsonScale)));
    char_->updateHitbox();
}

// --- refilling the widgets --------------------------------------------------------------

void CharacterEditorState::reloadCharacterDropDown() {
    // Lists each character name once, searching the common mods folder, then the current mod, then
    // the game's own files. The same name in a later folder adds no second row.
    characterList.clear();
    std::set<std::string> taken;
    const std::string folders[] = {Paths::mods(std::string("characters/")),
                                   Paths::mods(Paths::currentModDirectory + "/characters/"),
                                   Paths::getPreloadPath(std::string("characters/"))};
    for (const std::string& folder : folders) {
        if (!platform::files::isDirectory(folder)) continue;
        for (const std::string& entry : platform::files::readDirectory(folder)) {
            if (platform::files::isDirectory(folder + entry) || !rt::endsWith(entry, ".json")) continue;
            // The 5 is the length of ".json", so "bf.json" becomes "bf". The ending was checked
            // above, so the subtraction cannot go below zero.
            const std::string name = entry.substr(0, entry.size() - 5);
            if (taken.insert(name).second) characterList.push_back(name);
        }
    }
    charDropDown->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray(characterList, true));
    // The list has new rows now, so the label is put back to the character being edited.
    charDropDown->set_selectedLabel(daAnim);
}

void CharacterEditorState::reloadAnimationDropDown() {
    std::vector<std::string> names;
    for (const rt::Ref<CharacterAnimationEntry>& record : char_->animationsArray) names.push_back(record->anim);
    std::vector<std::string> ghosts{""};
    // The ghost list copies the names before the placeholder is added, so without animations it
    // holds just its blank row. With "idle" and "singLEFT" it has three rows, and row 1 is record
    // 0, as chooseGhost expects.
    ghosts.insert(ghosts.end(), names.begin(), names.end());
    if (names.empty()) names.push_back("NO ANIMATIONS");
    animationDropDown->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray(names, true));
    ghostDropDown->setData(PxUIDropDownMenuCustom::makeStrIdLabelArray(ghosts, true));
    reloadGhost();
}

void CharacterEditorState::reloadCharacterOptions() {
    // Does nothing until the box and its image field exist. Beyond this point the widgets of both
    // the Character and the Animations tab are used, so both must be built.
    if (!UI_characterbox || !imageInputText) return;
    imageInputText->set_text(char_->imageFile);
    healthIconInputText->set_text(char_->healthIcon);
    singDurationStepper->set_value(char_->singDuration);
    scaleStepper->set_value(char_->jsonScale);
    flipXCheckBox->set_checked(char_->originalFlipX);
    noAntialiasingCheckBox->set_checked(char_->noAntialiasing);
    resetHealthBarColor();
    // The icon is taken from the text field, which was filled from char_->healthIcon a few lines
    // above; the field has to be set first.
    leHealthIcon->changeIcon(healthIconInputText->text);
    positionXStepper->set_value(element(char_->positionArray, 0));
    positionYStepper->set_value(element(char_->positionArray, 1));
    positionCameraXStepper->set_value(element(char_->cameraPosition, 0));
    positionCameraYStepper->set_value(element(char_->cameraPosition, 1));
    reloadAnimationDropDown();
    updatePresence();
}

// Works the opposite way to getEvent: the stored colours go to the steppers and the bar, and
// healthColorArray is left unchanged.
void CharacterEditorState::resetHealthBarColor() {
    const std::vector<int32_t>& colors = char_->healthColorArray;
    healthColorStepperR->set_value(element(colors, 0));
    healthColorStepperG->set_value(element(colors, 1));
    healthColorStepperB->set_value(element(colors, 2));
    healthBarBG->set_color(opaqueColor(colors));
}
