// The character editor's tabs in a running game over the generated content:
// clicks and typing on the stage, the save dialog answered by the scripted
// back end, characters written into the test's own mods folder.
#include "source/MenuKeysFixture.h"
#include "source/PlayPicture.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/assets/Files.h"
#include "platform/display/Event.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "source/Discord.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/editors/CharacterEditorState.h"
#include "source/editors/MasterEditorMenu.h"

#include <filesystem>
#include <fstream>

namespace character_editor_panels_test {

using K = PxKey;
namespace fsys = std::filesystem;
using platform::FileDialogReply;

void writeText(const std::string& path, const std::string& text) {
    fsys::create_directories(fsys::path(path).parent_path());
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // the code under test can read it at once. An existing file is replaced.
    std::ofstream(path) << text;
}

// A character over bf's generated sheet with the records given.
void writeCharacter(const std::string& path, const std::string& animations, const std::string& image = "characters/BOYFRIEND") {
    // The records are pasted between the brackets, so they must be separated by commas already.
    // Later checks lean on these values: camera y 20, the colours 1, 2, 3 and a sing duration of
    // 4.
    writeText(path, "{\"animations\": [" + animations + "], \"image\": \"" + image +
                        "\", \"position\": [0, 0], \"camera_position\": [10, 20], \"healthicon\": \"bf\","
                        " \"flip_x\": false, \"scale\": 1, \"sing_duration\": 4,"
                        " \"healthbar_colors\": [1, 2, 3], \"no_antialiasing\": false}");
}

// Two records with different offsets: the [3, 4] of the second shows whether an update keeps them
// or starts again from zero.
const char* const kTwo =
    "{\"anim\": \"idle\", \"name\": \"BF idle dance\", \"fps\": 24, \"loop\": false, \"indices\": [], \"offsets\": [0, 0]},"
    "{\"anim\": \"singLEFT\", \"name\": \"bf sing left\", \"fps\": 24, \"loop\": false, \"indices\": [], \"offsets\": [3, 4]}";

// Drives the editor the way a user does. The helpers send events to the stage and then step
// frames, since widgets act on input when the game updates; file dialogs are answered from a
// script queued beforehand.
class CharacterPanelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_charpanels_");
        Paths::currentModDirectory = "";
        // maxElapsed and the mod folder are static, so the old limit is kept here and both are put
        // back in TearDown for the tests that follow.
        savedMaxElapsed = PxG::maxElapsed;
        PxG::maxElapsed = 1;
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        // Drops replies and requests left by an earlier test, so offered() cannot report an old
        // name.
        platform::resetScriptedFileDialogs();
    }
    void TearDown() override {
        // A dialog still open is finished and its answer delivered while the game exists and the
        // back end is set. Doing this after keys.tearDown would hand an answer to an editor whose
        // game is gone.
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        Paths::currentModDirectory = "";
        PxG::maxElapsed = savedMaxElapsed;
        keys.tearDown();
    }
    rt::Ref<CharacterEditorState> open(const std::string& name) {
        auto ed = keys.open(rt::make<CharacterEditorState>(name, false));
        keys.step();
        return ed;
    }

    // Sends the event straight to the stage, without moving the pointer; clickAt sets the position
    // first so that both agree.
    void mouse(const char* type, double x, double y) {
        platform::MouseEvent e(type, x, y);
        keys.world.stage->dispatchEvent(e);
    }
    // A press and release at (x, y) on the screen, a frame each.
    void clickAt(double x, double y) {
        // The pointer is moved and given a frame of its own before the press, and the press a
        // frame before the release. Sent within one frame, press and release could not be seen as
        // two states.
        keys.world.stage->setMousePosition(x, y);
        keys.step();
        mouse(platform::MouseEvent::MOUSE_DOWN, x, y);
        keys.step();
        mouse(platform::MouseEvent::MOUSE_UP, x, y);
        keys.step();
    }
    // Widgets are addressed by their corner, and 4 pixels in lands inside the small ones such as
    // check boxes and stepper buttons. The position is used as a screen position, so this suits
    // widgets that do not scroll.
    void click(const PxObject& widget, double dx = 4, double dy = 4) { clickAt(widget.x + dx, widget.y + dy); }
    void clickStepperPlus(PxUINumericStepper& stepper) { click(*stepper.button_plus); }
    // The field emptied from code (no report), focused by a click, `text`
    // typed as one edit, then ENTER.
    void type(PxUIInputText& field, const std::string& text) {
        field.set_text("");
        click(field);
        // A fatal assertion in a helper leaves the helper, not the test that called it, so after a
        // failure here the test goes on with the text untyped.
        ASSERT_TRUE(field.hasFocus);
        platform::TextEvent typed(platform::TextEvent::TEXT_INPUT, text);
        keys.world.stage->dispatchEvent(typed);
        keys.step();
        keys.tap(K::ENTER);
        keys.step();
    }
    // Opens the list with a click on its header and clicks entry `i`.
    void choose(PxUIDropDownMenuCustom& list, int i) {
        click(*list.header->background, 20, 10);
        // The entries can be clicked only while the list is open, so a missed header click is
        // reported here and not as a wrong choice later. Entries count from 0.
        ASSERT_TRUE(list.isOpen());
        PxUIButton* entry = list.getBtnByIndex(i);
        ASSERT_NE(entry, nullptr);
        click(*entry, 20, 5);
    }
    void showTab(CharacterEditorState& ed, const std::string& tab) {
        ed.UI_characterbox->set_selected_tab_id(tab);
        keys.step();
    }
    bool traced(const std::string& line) {
        // Looks for a part of a line, so callers need not know what the trace puts before the
        // message. It sees lines from earlier steps too, which is why tests clear the traces
        // first.
        for (const std::string& t : playtest::traces())
            if (t.find(line) != std::string::npos) return true;
        return false;
    }
    // Saves through the scripted dialog into `name`; the written text ("" when nothing was).
    std::string save(CharacterEditorState& ed, const std::string& name) {
        const std::string path = fsys::absolute(name).string();
        // The answer has to be queued before saveCharacter asks for it. The dialog then ends in
        // two steps: waiting lets it finish, and pumping delivers the result to the editor, which
        // is when the file can be read.
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        ed.saveCharacter();
        platform::waitForFileDialogs();
        platform::pumpFileDialogs();
        keys.step();
        return platform::files::readText(path).value_or("");
    }
    // The file name the editor proposed in its latest dialog, or "?" if it opened none. This is
    // apart from the path the scripted answer chose.
    std::string offered() {
        auto requests = platform::scriptedFileDialogRequests();
        return requests.empty() ? "?" : requests.back().defaultName;
    }

    menutest::MenuKeys keys;
    double savedMaxElapsed = 0;
};

// Finds a tab's page by its name and gives null if there is none. Groups that are not a PxUI are
// passed over.
PxUI* page(PxUITabMenu& menu, const std::string& name) {
    for (const rt::Ref<PxUIGroup>& g : menu._tab_groups)
        if (auto* ui = dynamic_cast<PxUI*>(g.get()); ui && ui->name == name) return ui;
    return nullptr;
}

std::vector<PxSprite*> members(PxUI& page) {
    std::vector<PxSprite*> out;
    // A member that is no PxSprite is kept as null, so positions in the result match positions on
    // the page. Callers cast again, and a dynamic_cast of null is null.
    page.forEach([&](PxBasic* b) { out.push_back(dynamic_cast<PxSprite*>(b)); });
    return out;
}

// A widget and where it sits on its page.
struct Placed {
    const char* what;
    PxObject* widget;
    double x, y;
};

TEST_F(CharacterPanelsTest, WidgetsSitAtTheirPlacesWithTheirRanges) {
    writeCharacter("mods/characters/two.json", kTwo);
    auto ed = open("two");
    // Each page's widgets are placed from the page's corner.
    PxUI* character = page(*ed->UI_characterbox, "Character");
    ASSERT_NE(character, nullptr);
    // Places are compared relative to this corner, so moving the whole box on the screen does not
    // disturb them.
    const double cx = character->x, cy = character->y;
    const Placed places[] = {
        {"image", ed->imageInputText.get(), 15, 30},
        {"icon", ed->healthIconInputText.get(), 15, 65},
        {"sing", ed->singDurationStepper.get(), 15, 110},
        {"scale", ed->scaleStepper.get(), 15, 150},
        {"flip", ed->flipXCheckBox.get(), 95, 110},
        {"smoothing", ed->noAntialiasingCheckBox.get(), 95, 150},
        {"x", ed->positionXStepper.get(), 205, 110},
        {"y", ed->positionYStepper.get(), 265, 110},
        {"camera x", ed->positionCameraXStepper.get(), 205, 150},
        {"camera y", ed->positionCameraYStepper.get(), 265, 150},
        {"red", ed->healthColorStepperR.get(), 15, 190},
        {"green", ed->healthColorStepperG.get(), 80, 190},
        {"blue", ed->healthColorStepperB.get(), 145, 190},
    };
    for (const Placed& p : places) {
        EXPECT_DOUBLE_EQ(p.widget->x - cx, p.x) << p.what;
        EXPECT_DOUBLE_EQ(p.widget->y - cy, p.y) << p.what;
    }
    // The labels read 18 pixels above the widget they name, and the save
    // button comes last.
    auto textAt = [](PxUI& page, double x, double y) -> std::string {
        for (PxSprite* m : members(page)) {
            auto* t = dynamic_cast<PxText*>(m);
            // An input field is itself a PxText, so it is left out or its content could pass for a
            // label. The wanted heights are the widget's less 18: 30 - 18 = 12, 110 - 18 = 92, 190
            // - 18 = 172.
            if (t && !dynamic_cast<PxUIInputText*>(t) && t->x == page.x + x && t->y == page.y + y) return t->text;
        }
        return "?";
    };
    EXPECT_EQ(textAt(*character, 15, 12), "Image file name:");
    EXPECT_EQ(textAt(*character, 205, 92), "Character X/Y:");
    EXPECT_EQ(textAt(*character, 15, 172), "Health bar R/G/B:");
    auto* last = dynamic_cast<PxButton*>(members(*character).back());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->get_text().value_or(""), "Save Character");

    PxUI* animations = page(*ed->UI_characterbox, "Animations");
    ASSERT_NE(animations, nullptr);
    // Page order is drawing order, later over earlier. An open list drops over the widgets below
    // it, so the two lists have to be the last members.
    const std::vector<PxSprite*> onPage = members(*animations);
    ASSERT_GE(onPage.size(), 2u);
    EXPECT_EQ(onPage.back(), ed->animationDropDown.get()) << "the lists draw on top";
    EXPECT_EQ(onPage[onPage.size() - 2], ed->ghostDropDown.get());
    EXPECT_DOUBLE_EQ(ed->animationDropDown->y - animations->y, 30);
    EXPECT_DOUBLE_EQ(ed->ghostDropDown->x - animations->x, 165);
    EXPECT_DOUBLE_EQ(ed->animationIndicesInputText->y - animations->y, 160);
    EXPECT_EQ(textAt(*animations, 15, 142), "ADVANCED - Animation Indices:");

    // The lower limit of 0.05 keeps the scale above zero, and the frame rate, which may be 0,
    // moves in whole steps. Steppers with 0 decimals hold whole numbers in the panel.
    struct Range {
        const char* what;
        PxUINumericStepper* stepper;
        double step, min, max;
        int decimals;
    } ranges[] = {
        {"sing", ed->singDurationStepper.get(), 0.1, 0, 999, 1},
        {"scale", ed->scaleStepper.get(), 0.1, 0.05, 10, 1},
        {"x", ed->positionXStepper.get(), 10, -9000, 9000, 0},
        {"camera y", ed->positionCameraYStepper.get(), 10, -9000, 9000, 0},
        {"red", ed->healthColorStepperR.get(), 20, 0, 255, 0},
        {"frame rate", ed->animationNameFramerate.get(), 1, 0, 240, 0},
    };
    for (const Range& r : ranges) {
        EXPECT_DOUBLE_EQ(r.stepper->stepSize, r.step) << r.what;
        EXPECT_DOUBLE_EQ(r.stepper->min, r.min) << r.what;
        EXPECT_DOUBLE_EQ(r.stepper->max, r.max) << r.what;
        EXPECT_EQ(r.stepper->decimals, r.decimals) << r.what;
    }
    // Filled from the character.
    EXPECT_EQ(ed->imageInputText->text, "characters/BOYFRIEND");
    EXPECT_DOUBLE_EQ(ed->positionCameraYStepper->value, 20);
    EXPECT_DOUBLE_EQ(ed->healthColorStepperB->value, 3);
    // The three colour values 1, 2 and 3 packed as one byte each under a full alpha byte.
    EXPECT_EQ(ed->healthBarBG->color, 0xFF010203u);
    EXPECT_EQ(ed->animationDropDown->get_selectedLabel().value_or("?"), "idle");
}

TEST_F(CharacterPanelsTest, EditsReachTheCharacterAtOnceExceptTheImage) {
    writeCharacter("mods/characters/two.json", kTwo);
    auto ed = open("two");
    // Holding the old collection keeps its address in use, so a reload is sure to show up as a
    // different pointer.
    const rt::Ref<PxFramesCollection> frames = ed->char_->frames;

    type(*ed->imageInputText, "characters/DADDY_DEAREST");
    EXPECT_EQ(ed->char_->imageFile, "characters/DADDY_DEAREST");
    EXPECT_EQ(ed->char_->frames, frames) << "typing alone reloads nothing";
    // The offsets are the button's distance from the field plus the usual 4 pixels inward: 210 + 4
    // = 214 and -3 + 4 = 1.
    click(*ed->imageInputText, 214, 1); // "Reload Image", 210 to the right and 3 up
    EXPECT_NE(ed->char_->frames, frames);

    type(*ed->healthIconInputText, "dad");
    EXPECT_EQ(ed->char_->healthIcon, "dad");
    EXPECT_EQ(ed->leHealthIcon->getCharacter(), "dad");
    auto presence = DiscordClient::currentPresence();
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->smallImageKey.value_or(""), "dad");
    EXPECT_EQ(presence->state.value_or(""), "Character: two");

    // One step of this stepper is 20, so green goes from 2 to 22, which is 0x16 in the bar's
    // colour.
    clickStepperPlus(*ed->healthColorStepperG);
    EXPECT_EQ(ed->char_->healthColorArray, (std::vector<int32_t>{1, 22, 3}));
    EXPECT_EQ(ed->healthBarBG->color, 0xFF011603u) << "opaque";

    // The stored position is an offset from where the editor stands the character: 50 puts x at
    // 450, and 70 further down puts it at 470. The file keeps the offset, not the sum.
    type(*ed->positionXStepper->text_field, "50");
    EXPECT_DOUBLE_EQ(ed->char_->x, 450);
    EXPECT_DOUBLE_EQ(ed->char_->positionArray[0], 50);
    clickStepperPlus(*ed->singDurationStepper);
    EXPECT_DOUBLE_EQ(ed->char_->singDuration, 4.1);

    // Events are told apart by the sender's kind and identity; other ids
    // are ignored.
    const double x = ed->char_->x;
    // A text event from a stepper and a stepper event from a text field: the id and the sender's
    // kind must fit together, or nothing changes.
    ed->getEvent("change_input_text", ed->positionXStepper.get(), rt::Dynamic("9"), rt::make<rt::Array>());
    ed->getEvent("change_numeric_stepper", ed->imageInputText.get(), rt::Dynamic(1), rt::make<rt::Array>());
    // Setting the value from code reports nothing, so x stays at 450 through the next calls even
    // though the stepper already holds 70.
    ed->positionXStepper->value = 70;
    ed->getEvent("click_check_box", ed->positionXStepper.get(), rt::Dynamic(true), rt::make<rt::Array>());
    // A stepper the editor does not own has the right kind and the right id but matches none of
    // its widgets.
    auto stranger = rt::make<PxUINumericStepper>();
    ed->getEvent("change_numeric_stepper", stranger.get(), rt::Dynamic(1), rt::make<rt::Array>());
    EXPECT_DOUBLE_EQ(ed->char_->x, x);
    EXPECT_EQ(ed->char_->imageFile, "characters/DADDY_DEAREST");
    // The first call in which id, kind and sender agree, so the waiting 70 reaches the character
    // now.
    ed->getEvent("change_numeric_stepper", ed->positionXStepper.get(), rt::Dynamic(70), rt::make<rt::Array>());
    EXPECT_DOUBLE_EQ(ed->char_->x, 470);

    // The flip box flips the stored flag and the sprite; smoothing follows
    // its box on both characters.
    click(*ed->flipXCheckBox);
    EXPECT_TRUE(ed->char_->originalFlipX);
    EXPECT_TRUE(ed->char_->flipX);
    EXPECT_TRUE(ed->ghostChar->flipX);
    click(*ed->noAntialiasingCheckBox);
    EXPECT_TRUE(ed->char_->noAntialiasing);
    EXPECT_FALSE(ed->char_->antialiasing);
    EXPECT_FALSE(ed->ghostChar->antialiasing);
}

TEST_F(CharacterPanelsTest, IndicesAreAListOnlyWithAComma) {
    // The companion's sheet: one sequence of 30 frames.
    writeCharacter("mods/characters/two.json", kTwo, "characters/GF_assets");
    auto ed = open("two");
    showTab(*ed, "Animations");
    // "5" has no comma and counts as no list, so the clip takes all 30 frames of the prefix; "5,"
    // is a list of one. In the last case "x" is no number and -2 is negative, so both are dropped
    // and 1 and 3 remain.
    struct Case {
        const char* typed;
        std::vector<int32_t> indices;
    } cases[] = {{"5", {}}, {"5,", {5}}, {"3,4", {3, 4}}, {"1,x,-2,3", {1, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The same name is used in all four rounds, so after the first one the button updates the
        // record instead of adding another.
        type(*ed->animationInputText, "hey");
        type(*ed->animationNameInputText, "GF Dancing Beat");
        type(*ed->animationIndicesInputText, c.typed);
        click(*ed->animationIndicesInputText, 59, 34); // "Add/Update"
        CharacterAnimationEntry* record = ed->findAnimationByName("hey");
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->indices, c.indices);
        PxAnimation* clip = ed->char_->animation->getByName("hey");
        ASSERT_NE(clip, nullptr);
        // With a list the clip has as many frames as the list; without one the length comes from
        // the sheet, which shows which of the two ways built the clip.
        if (c.indices.empty()) EXPECT_EQ(clip->get_numFrames(), 30) << "by prefix";
        else EXPECT_EQ(clip->get_numFrames(), int32_t(c.indices.size()));
    }
    ASSERT_EQ(ed->char_->animationsArray.size(), 3u) << "one record however often it was updated";
    ed->animationIndicesInputText->set_text("");
    // The new record is third, after the two from the file. Choosing it refills the fields from
    // the record, so the text reads "1,3" and no longer holds what was typed.
    choose(*ed->animationDropDown, 2);
    EXPECT_EQ(ed->animationInputText->text, "hey");
    EXPECT_EQ(ed->animationNameInputText->text, "GF Dancing Beat");
    EXPECT_EQ(ed->animationIndicesInputText->text, "1,3");
    // Going back to a record without indices has to clear the field, or the next update would give
    // "idle" the indices of "hey".
    choose(*ed->animationDropDown, 0);
    EXPECT_EQ(ed->animationIndicesInputText->text, "");
}

TEST_F(CharacterPanelsTest, AddUpdateKeepsOffsetsAndRemoveEmptiesTheLists) {
    writeCharacter("mods/characters/two.json", kTwo);
    auto ed = open("two");
    showTab(*ed, "Animations");
    // Choosing the entry loads the record into the fields, so the click on "Add/Update" below
    // rewrites singLEFT with just the frame rate changed.
    choose(*ed->animationDropDown, 1);
    ASSERT_EQ(ed->animationInputText->text, "singLEFT");
    playtest::traces().clear();
    // The rate is rounded when the record is written: 23.5 becomes the 24 checked below. A record
    // read from a file is cut instead.
    ed->animationNameFramerate->value = 23.5; // as a typed fraction leaves it
    click(*ed->animationIndicesInputText, 59, 34);
    EXPECT_TRUE(traced("Added/Updated animation: singLEFT"));
    ASSERT_EQ(ed->char_->animationsArray.size(), 2u);
    EXPECT_EQ(ed->char_->animationsArray.back()->anim, "singLEFT") << "moved last";
    // The record is taken out and added again at the end, and its offsets have to be carried over
    // on the way; the panel has no field for them.
    EXPECT_EQ(ed->char_->animationsArray.back()->offsets, (std::vector<double>{3, 4}));
    EXPECT_EQ(ed->char_->animationsArray.back()->fps, 24);

    // A new record gets a zero offset; the ghost list follows.
    type(*ed->animationInputText, "hey");
    type(*ed->animationNameInputText, "bf hey");
    click(*ed->animationIndicesInputText, 59, 34);
    EXPECT_EQ(ed->char_->animOffsets->get(rt::Dynamic("hey")).toString(), "[0,0]");
    // Three records and the empty entry in front, so entry 3 is the third record, "hey".
    EXPECT_EQ(ed->ghostDropDown->list.size(), 4u);
    EXPECT_FALSE(ed->ghostChar->visible);
    choose(*ed->ghostDropDown, 3);
    EXPECT_TRUE(ed->ghostChar->visible);
    EXPECT_EQ(ed->ghostChar->animation->get_name().value_or(""), "hey");
    // The character turns slightly transparent while a ghost is shown, so that the ghost behind it
    // can be seen.
    EXPECT_DOUBLE_EQ(ed->char_->alpha, 0.85);

    // Remove: an unknown name does nothing; removing every record leaves
    // the "NO ANIMATIONS" entry and the error line.
    playtest::traces().clear();
    type(*ed->animationInputText, "nobody");
    click(*ed->animationIndicesInputText, 169, 34); // "Remove"
    EXPECT_EQ(ed->char_->animationsArray.size(), 3u);
    EXPECT_FALSE(traced("Removed animation"));
    // The records go one at a time, and the ghost is showing "hey", the last of them. When the
    // list is empty the ghost has nothing left to show and is hidden.
    for (const char* name : {"idle", "singLEFT", "hey"}) {
        type(*ed->animationInputText, name);
        click(*ed->animationIndicesInputText, 169, 34);
        EXPECT_TRUE(traced(std::string("Removed animation: ") + name));
    }
    EXPECT_TRUE(ed->char_->animationsArray.empty());
    EXPECT_EQ(ed->animationDropDown->get_selectedLabel().value_or("?"), "NO ANIMATIONS");
    EXPECT_FALSE(ed->ghostChar->visible);
    ASSERT_EQ(ed->dumbTexts->length, 1);
    EXPECT_EQ(ed->dumbTexts->member(0)->text, "ERROR! No animations found.");
    // With no records there is no valid index to move to, so stepping on and changing an offset
    // must leave curAnim as it is instead of wrapping within a length of zero.
    const int32_t cur = ed->curAnim;
    keys.tap(K::S);
    keys.tap(K::LEFT);
    EXPECT_EQ(ed->curAnim, cur) << "the keys leave an empty list alone";
}

TEST_F(CharacterPanelsTest, IconColourIsTheIconsMostFrequentColour) {
    writeCharacter("mods/characters/two.json", kTwo);
    auto ed = open("two");
    // The icon is changed first, since the button reads the colour from the icon on display and
    // the character's own is "bf".
    type(*ed->healthIconInputText, "dad");
    click(*ed->imageInputText, 214, 31); // "Get Icon Color", under "Reload Image"
    // The generated face's skin fills most of it; its ink is the outline.
    EXPECT_EQ(ed->char_->healthColorArray, (std::vector<int32_t>{0xC7, 0x9B, 0xE0}));
    EXPECT_DOUBLE_EQ(ed->healthColorStepperR->value, 0xC7);
    // The same three bytes reach the array, the steppers and the bar, so the button updates the
    // panel along with the character.
    EXPECT_EQ(ed->healthBarBG->color, 0xFFC79BE0u);
}

TEST_F(CharacterPanelsTest, TheCharacterListReadsThreeFoldersOnce) {
    writeCharacter("mods/characters/mine.json", kTwo);
    writeCharacter("mods/pack/characters/mine.json", kTwo);
    // The folder holds more than new characters: a name the game may list already, a directory
    // that ends in .json, and a text file. The first must appear once and the other two not at
    // all.
    writeCharacter("mods/pack/characters/bf-dead.json", kTwo);
    writeCharacter("mods/pack/characters/bf-pixelish.json", kTwo);
    fsys::create_directories("mods/pack/characters/folder.json");
    writeText("mods/pack/characters/notes.txt", "");
    // Set before the editor opens, because the character list is built while the editor is made.
    Paths::currentModDirectory = "pack";
    auto ed = open("dad");
    const std::vector<std::string>& list = ed->characterList;
    EXPECT_EQ(std::count(list.begin(), list.end(), "mine"), 1);
    EXPECT_EQ(list.front(), "mine") << "the shared mods folder first";
    for (const char* name : {"bf-dead", "bf", "dad", "gf"})
        EXPECT_EQ(std::count(list.begin(), list.end(), name), 1) << name;
    EXPECT_EQ(std::count(list.begin(), list.end(), "folder"), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), "notes"), 0);
    EXPECT_EQ(ed->charDropDown->get_selectedLabel().value_or("?"), "dad");
    EXPECT_FALSE(ed->char_->isPlayer);

    // Entries of the drop-down follow characterList in order, so a position in the list serves as
    // the entry number.
    const int index = int(std::find(list.begin(), list.end(), "bf-pixelish") - list.begin());
    choose(*ed->charDropDown, index);
    EXPECT_EQ(ed->daAnim, "bf-pixelish");
    EXPECT_TRUE(ed->char_->isPlayer) << "a bf name is loaded as the player";
    EXPECT_TRUE(ed->char_->flipX) << "flipped as a player";
    EXPECT_EQ(ed->charDropDown->get_selectedLabel().value_or("?"), "bf-pixelish");
    auto presence = DiscordClient::currentPresence();
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->state.value_or(""), "Character: bf-pixelish");
}

// Three sheets under one name: the animation-tool folder wins over the
// packer text, which wins over the XML.
TEST_F(CharacterPanelsTest, ReloadImageTakesTheAtlasKindsInOrder) {
    writeCharacter("mods/characters/two.json", kTwo);
    auto ed = open("two");
    // The packer sheet over bf's picture names one frame of its own.
    const std::string png = platform::files::readBytes("assets/shared/images/characters/BOYFRIEND.png")
                                ? "assets/shared/images/characters/BOYFRIEND.png"
                                : "assets/images/characters/BOYFRIEND.png";
    // The sheet is taken from whichever of two folders holds it, so this check names the path if
    // neither does.
    ASSERT_TRUE(platform::files::exists(png)) << png;
    fsys::create_directories("mods/images/kinds");
    fsys::copy_file(png, "mods/images/kinds.png");
    // Drops the four characters of ".png" and adds ".xml", since the picture and its frame list
    // differ in nothing but the ending.
    fsys::copy_file(png.substr(0, png.size() - 4) + ".xml", "mods/images/kinds.xml");
    // One packer line: the frame's name, then x, y, width and height in the picture.
    writeText("mods/images/kinds.txt", "packed idle0000 = 0 0 10 10\n");

    // Tells which sheet was loaded by the name of its first frame. A missing collection, a missing
    // frame list and an empty one all give "none".
    auto firstFrame = [&] {
        const PxFramesCollection* f = ed->char_->frames.get();
        return f && f->frames && f->frames->length() ? f->frames->at(0)->name.value_or("") : std::string("none");
    };
    // Text set from code sends no report, so imageFile is set by hand beside it, as an edit in the
    // field would do.
    ed->imageInputText->set_text("kinds");
    ed->char_->imageFile = "kinds";
    ed->reloadCharacterImage();
    EXPECT_EQ(firstFrame(), "packed idle0000") << "the packer text over the XML";
    // The presence of the file decides the kind. An animation without a main symbol cannot be
    // loaded, and the result is no frames at all, not a step back to the packer text.
    writeText("mods/images/kinds/Animation.json", "{}");
    ed->reloadCharacterImage();
    EXPECT_EQ(firstFrame(), "none") << "the folder wins, and it refuses an empty animation";
    // With the two stronger kinds removed, the XML sheet, there from the start, is reached at
    // last.
    fsys::remove_all("mods/images/kinds");
    fsys::remove("mods/images/kinds.txt");
    ed->reloadCharacterImage();
    EXPECT_NE(firstFrame().find("BF idle dance"), std::string::npos) << firstFrame();

    // No records: idle from "BF idle dance", not a record.
    ed->char_->animationsArray.clear();
    ed->reloadCharacterImage();
    PxAnimation* idle = ed->char_->animation->getByName("idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_GT(idle->get_numFrames(), 0);
    EXPECT_TRUE(ed->char_->animationsArray.empty());
    EXPECT_EQ(rt::Json::parse(save(*ed, "empty.json")).field("animations").toString(), "[]");

    // A name out of the game's folders reaches nothing.
    ed->char_->imageFile = "../../kinds";
    ed->reloadCharacterImage();
    EXPECT_EQ(firstFrame(), "none");
}

TEST_F(CharacterPanelsTest, TheTemplateSavesUnderTheCurrentName) {
    auto ed = open("bf");
    PxUICheckBox* playable = nullptr;
    // The box is found by type because the editor gives no member for it; with more than one on
    // the page, the last would be taken.
    for (PxSprite* m : members(*page(*ed->UI_box, "Settings")))
        if (auto* box = dynamic_cast<PxUICheckBox*>(m)) playable = box;
    ASSERT_NE(playable, nullptr);
    EXPECT_TRUE(playable->checked) << "a bf name starts as the player";
    EXPECT_TRUE(playable->mark->visible);
    // The template replaces the character's data but must leave these two as they were, so they
    // are noted before the click.
    const bool flip = ed->char_->flipX, smooth = ed->char_->antialiasing;
    click(*ed->UI_box, 145 + 4, 50 + 24); // "Load Template", below the tab row
    ASSERT_EQ(ed->char_->imageFile, "characters/DADDY_DEAREST");
    EXPECT_EQ(ed->char_->flipX, flip);
    EXPECT_EQ(ed->char_->antialiasing, smooth);
    EXPECT_EQ(ed->imageInputText->text, "characters/DADDY_DEAREST");
    EXPECT_EQ(ed->healthBarBG->color, 0xFFA1A1A1u);
    for (const char* anim : {"idle", "singLEFT", "singDOWN", "singUP", "singRIGHT"}) {
        PxAnimation* clip = ed->char_->animation->getByName(anim);
        ASSERT_NE(clip, nullptr) << anim;
        EXPECT_GT(clip->get_numFrames(), 0) << anim << ": the dad sheet has the template's prefixes";
    }
    const std::string text = save(*ed, "bf-template.json");
    // The proposed name follows the character being edited. Neither the template nor the path
    // chosen in the dialog, bf-template.json, has a say in it.
    EXPECT_EQ(offered(), "bf.json");
    ASSERT_FALSE(text.empty());
    rt::Dynamic file = rt::Json::parse(text);
    EXPECT_EQ(file.field("image").toString(), "characters/DADDY_DEAREST");
    EXPECT_DOUBLE_EQ(file.field("sing_duration").asNumber(0), 6.1);
    EXPECT_EQ(file.field("healthbar_colors").toString(), "[161,161,161]");
    // A whole number is written without a fraction. The line break right after the 1 also shows
    // that no comma follows, which fits "scale" being the last of the ten keys.
    EXPECT_NE(text.find("\"scale\": 1\n"), std::string::npos) << "no decimal point";
    // Key order is part of the saved format: the same character has to give the same text on each
    // save.
    const std::vector<std::string> order = file.asAnon()->keys();
    ASSERT_EQ(order.size(), 10u);
    EXPECT_EQ(order[0], "animations");
    EXPECT_EQ(order[1], "no_antialiasing");
    EXPECT_EQ(order[9], "scale");
    rt::Array* records = file.field("animations").asArray();
    ASSERT_EQ(records->length(), 5);
    EXPECT_EQ(records->get(4).field("name").toString(), "Dad Sing Note RIGHT");
    EXPECT_EQ(records->get(0).asAnon()->keys(),
              (std::vector<std::string>{"offsets", "indices", "fps", "anim", "loop", "name"}));
    EXPECT_NE(text.find("\n\t\"animations\""), std::string::npos) << "one tab a level";
}

TEST_F(CharacterPanelsTest, AFailedWriteIsTraced) {
    writeCharacter("mods/characters/two.json", kTwo);
    auto ed = open("two");
    playtest::traces().clear();
    // The save helper queues a chosen path, so the steps are written out here with a failed answer
    // instead.
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Failed, ""});
    ed->saveCharacter();
    platform::waitForFileDialogs();
    platform::pumpFileDialogs();
    keys.step();
    EXPECT_TRUE(traced("Problem saving file"));
    // The handle has to be let go after a failure as after a success, since the editor holds it
    // for as long as a save is running.
    EXPECT_FALSE(ed->files._file) << "a new save can start";
}

// Generated content opened from the editor chooser and the character list,
// edited through the panels and saved: the game reads back what the editor
// showed, and saving again writes the same bytes.
TEST_F(CharacterPanelsTest, ASavedCharacterReadsBackAsEdited) {
    keys.open(rt::make<MasterEditorMenu>());
    for (int i = 0; i < 4; ++i) keys.tap(K::DOWN); // "Character Editor"
    keys.tap(K::ENTER);
    rt::Ref<CharacterEditorState> ed;
    // The change of state takes some frames, so the loop steps until the active state is the
    // editor, at most 120 times. The reference then keeps the editor alive after the game moves
    // on.
    for (int i = 0; i < 120 && !ed; ++i) {
        keys.step();
        ed = rt::Ref<CharacterEditorState>(dynamic_cast<CharacterEditorState*>(keys.world.game->_state.get()));
    }
    ASSERT_TRUE(ed);
    keys.frames(70); // the fade in
    const auto& list = ed->characterList;
    choose(*ed->charDropDown, int(std::find(list.begin(), list.end(), "gf") - list.begin()));
    ASSERT_EQ(ed->daAnim, "gf");
    type(*ed->positionYStepper->text_field, "-30");
    clickStepperPlus(*ed->scaleStepper);
    clickStepperPlus(*ed->positionCameraXStepper);
    click(*ed->flipXCheckBox);
    showTab(*ed, "Animations");
    type(*ed->animationInputText, "hey");
    type(*ed->animationNameInputText, "GF Cheer");
    // Descending indices show that the order is kept as typed and not sorted, which the check on
    // the saved record repeats.
    type(*ed->animationIndicesInputText, "1,0");
    click(*ed->animationLoopCheckBox);
    click(*ed->animationIndicesInputText, 59, 34);
    // S moves from the first record to the second, and UP changes that record's offset by one,
    // which is the {0, 1} expected after reading back.
    keys.tap(K::S); // to "danceRight"
    keys.tap(K::UP);

    // The save helper makes no folders, and this test has not written a character file that would
    // have created this one.
    fsys::create_directories("mods/characters");
    const std::string first = save(*ed, "mods/characters/gf2.json");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(offered(), "gf.json");
    // Read by the game's own class and not by the editor, so a value that the editor alone
    // understands would be noticed here.
    auto back = rt::make<Character>(0, 0, "gf2");
    EXPECT_EQ(back->curCharacter, "gf2");
    EXPECT_EQ(back->imageFile, ed->char_->imageFile);
    EXPECT_EQ(back->positionArray, ed->char_->positionArray);
    EXPECT_EQ(back->cameraPosition, ed->char_->cameraPosition);
    EXPECT_DOUBLE_EQ(back->jsonScale, ed->char_->jsonScale);
    EXPECT_DOUBLE_EQ(back->singDuration, ed->char_->singDuration);
    EXPECT_EQ(back->originalFlipX, true);
    EXPECT_EQ(back->healthColorArray, ed->char_->healthColorArray);
    EXPECT_EQ(back->healthIcon, "gf");
    ASSERT_EQ(back->animationsArray.size(), ed->char_->animationsArray.size());
    for (size_t i = 0; i < back->animationsArray.size(); ++i) {
        const CharacterAnimationEntry &a = *back->animationsArray[i], &b = *ed->char_->animationsArray[i];
        SCOPED_TRACE(b.anim);
        EXPECT_EQ(a.anim, b.anim);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.fps, b.fps);
        EXPECT_EQ(a.loop, b.loop);
        EXPECT_EQ(a.indices, b.indices);
        EXPECT_EQ(a.offsets, b.offsets);
    }
    EXPECT_EQ(back->animationsArray[1]->offsets, (std::vector<double>{0, 1})) << "the UP key's offset";
    EXPECT_EQ(back->animationsArray.back()->indices, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(back->animationsArray.back()->loop);
    EXPECT_GT(back->animation->getByName("hey")->get_numFrames(), 0) << "the game plays it";

    // Reopened, the panels show the saved values, and saving again writes
    // the same bytes.
    auto again = open("gf2");
    // The first editor is still held by ed, so its values remain at hand to compare with after the
    // second has taken the screen.
    EXPECT_DOUBLE_EQ(again->positionYStepper->value, -30);
    EXPECT_DOUBLE_EQ(again->scaleStepper->value, ed->char_->jsonScale);
    EXPECT_TRUE(again->flipXCheckBox->checked);
    EXPECT_EQ(again->animationDropDown->list.size(), back->animationsArray.size());
    // Equal bytes need more than equal values: key order, number format and indentation must all
    // survive a load and a save.
    const std::string second = save(*again, "second.json");
    EXPECT_EQ(second, first);
}

// A record read from a file is typed: a whole frame rate, "null" for a
// missing text, and it is saved in the editor's key order whatever order the
// file had.
TEST_F(CharacterPanelsTest, RecordsFromAFileSaveTypedInTheEditorsOrder) {
    // The class lists "anim" first, while the saved record below begins with "offsets". The order
    // in the file is therefore the editor's own and not taken from the class.
    EXPECT_EQ(CharacterAnimationEntry::staticClass().instanceFields().front(), "anim");
    // The record leaves out its name and its indices and has a fraction in the rate, so each of
    // these has to be settled while it is read.
    writeCharacter("mods/characters/odd.json",
                   "{\"loop\": true, \"fps\": 23.9, \"anim\": \"idle\", \"offsets\": [1.5, -2]}");
    auto ed = open("odd");
    ASSERT_EQ(ed->char_->animationsArray.size(), 1u);
    const CharacterAnimationEntry& record = *ed->char_->animationsArray[0];
    // The fraction is cut off, not rounded: 23.9 gives 23.
    EXPECT_EQ(record.fps, 23);
    EXPECT_EQ(record.name, "null");
    const std::string text = save(*ed, "odd.json");
    // The missing indices are written as an empty list and the missing name as the text "null",
    // while the offsets keep their fraction: 1.5 stays 1.5.
    EXPECT_NE(text.find("\t\t{\n\t\t\t\"offsets\": [\n\t\t\t\t1.5,\n\t\t\t\t-2\n\t\t\t],\n\t\t\t\"indices\": [],\n"
                        "\t\t\t\"fps\": 23,\n\t\t\t\"anim\": \"idle\",\n\t\t\t\"loop\": true,\n\t\t\t\"name\": \"null\"\n\t\t}"),
              std::string::npos)
        << text;
}

// Opened from gameplay, ESCAPE goes back to gameplay without the menu music.
TEST_F(CharacterPanelsTest, EscapeReturnsToGameplaySilently) {
    // A song has to be loaded before the game can return to gameplay, and the test stops at once
    // if that fails.
    PlayState::SONG = Song::loadFromJson("tutorial", "tutorial");
    ASSERT_TRUE(PlayState::SONG);
    auto ed = keys.open(rt::make<CharacterEditorState>(std::string("dad"), true));
    keys.step();
    // Music left from before would make the check below pass or fail for the wrong reason, so
    // whatever plays at the end was started by ESCAPE or after it.
    if (PxG::sound) PxG::sound->music = nullptr;
    keys.tap(K::ESCAPE);
    for (int i = 0; i < 90 && !dynamic_cast<PlayState*>(keys.world.game->_state.get()); ++i) keys.step();
    EXPECT_NE(dynamic_cast<PlayState*>(keys.world.game->_state.get()), nullptr);
    // Other music may be playing, or none; just the menu's own track counts as a failure.
    const bool menuMusic = PxG::sound && PxG::sound->music &&
                           PxG::sound->music->_sound == Paths::music(std::string("freakyMenu"));
    EXPECT_FALSE(menuMusic);
}

// The editor drawn by the GL renderer.
class CharacterEditorPicture : public playtest::PlayPictureTest {
protected:
    rt::Ref<CharacterEditorState> open(const std::string& name) {
        auto ed = rt::make<CharacterEditorState>(name, false);
        // With both transitions skipped the editor is in place after a few frames, and no fade is
        // left over the picture when it is taken.
        PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
        PxG::switchState(ed);
        frames(3);
        return ed;
    }
    void frames(int n) {
        // Steps of 17 ms are close to sixty frames a second.
        for (int i = 0; i < n; ++i) world.frame(17);
    }
    void mouse(const char* type, double x, double y) {
        platform::MouseEvent e(type, x, y);
        world.stage->dispatchEvent(e);
    }
    void click(const PxObject& widget, double dx, double dy) {
        const double x = widget.x + dx, y = widget.y + dy;
        // As in the other fixture, the pointer gets a frame before the press, and press and
        // release one each.
        world.stage->setMousePosition(x, y);
        frames(1);
        mouse(platform::MouseEvent::MOUSE_DOWN, x, y);
        frames(1);
        mouse(platform::MouseEvent::MOUSE_UP, x, y);
        frames(1);
    }
    void choose(PxUIDropDownMenuCustom& list, int i) {
        click(*list.header->background, 20, 10);
        ASSERT_TRUE(list.isOpen());
        ASSERT_NE(list.getBtnByIndex(i), nullptr);
        click(*list.getBtnByIndex(i), 20, 5);
    }
    // The pixel showing world point (x, y) through the main camera at zoom 1.
    uint32_t atWorld(const std::vector<uint32_t>& px, double x, double y) {
        const int sx = int(std::floor(x - PxG::camera->scroll->x()));
        const int sy = int(std::floor(y - PxG::camera->scroll->y()));
        EXPECT_TRUE(sx >= 0 && sx < 1280 && sy >= 0 && sy < 720) << x << "," << y;
        return at(px, std::clamp(sx, 0, 1279), std::clamp(sy, 0, 719));
    }
    // Counts the pixels that differ inside a box whose right and bottom edges are not included, so
    // x1 and y1 may equal the picture's size.
    static int differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x0, int y0, int x1,
                         int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += at(a, x, y) != at(b, x, y);
        return n;
    }
    // Counts pixels brighter than a very dark grey in a box with open right and bottom edges. The
    // mask removes alpha, which would otherwise outweigh the colour in the comparison.
    static int lit(const std::vector<uint32_t>& px, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += (at(px, x, y) & 0xFFFFFF) > 0x202020;
        return n;
    }
};

TEST_F(CharacterEditorPicture, ThePlayerOnThePixelBackdropWithAGhostPose) {
    auto ed = open("bf");
    // Taken before the click, so the backdrop is what separates this picture from the next one.
    const std::vector<uint32_t> regular = renderStage(*world.stage);
    click(*ed->changeBGbutton, 20, 8);
    ASSERT_TRUE(ed->onPixelBG);
    frames(2);
    const std::vector<uint32_t> pixel = renderStage(*world.stage);
    // Where nothing else covers it, the sky shows its own picture six
    // times its size, each pixel a block of one colour (unsmoothed).
    PxSprite* sky = ed->bgLayer->member(0);
    ASSERT_NE(sky, nullptr);
    // The sky moves by a share of the camera's scroll, its scrollFactor, so its screen position is
    // its own less that share. The full scroll would put the lookup below on the wrong pixels.
    const double left = sky->x - PxG::camera->scroll->x() * sky->scrollFactor->x();
    const double top = sky->y - PxG::camera->scroll->y() * sky->scrollFactor->y();
    const double scale = sky->scale->x();
    EXPECT_DOUBLE_EQ(scale, 6);
    for (auto [sx, sy] : {std::pair{800, 10}, std::pair{800, 200}, std::pair{1000, 600}}) {
        // Finds the source pixel under the centre of a screen pixel, hence the 0.5. If the sky
        // began at 0, screen x 800 would give 800.5 / 6 = 133.4, so column 133.
        const int lx = int(std::floor((sx + 0.5 - left) / scale)), ly = int(std::floor((sy + 0.5 - top) / scale));
        EXPECT_EQ(at(pixel, sx, sy), sky->graphic->bitmap->getPixel32(lx, ly) | 0xFF000000u) << sx << "," << sy;
    }
    // The strip has 1280 x 200 = 256000 pixels, so well over a third of it must change.
    EXPECT_GT(differing(regular, pixel, 0, 0, 1280, 200), 100000) << "the backdrop changed";

    ed->UI_characterbox->set_selected_tab_id("Animations");
    frames(1);
    // Entry 0 is the empty one, so record n stands at entry n + 1 when records count from 0.
    choose(*ed->ghostDropDown, 2); // the second record: singLEFT
    // Back to the tab shown in the earlier picture, so that the panels look alike in both and the
    // ghost and the transparency make the difference.
    ed->UI_characterbox->set_selected_tab_id("Character");
    frames(2);
    ASSERT_TRUE(ed->ghostChar->visible);
    EXPECT_EQ(ed->ghostChar->animation->get_name().value_or(""), "singLEFT");
    const std::vector<uint32_t> ghosted = renderStage(*world.stage);
    pixietest::saveScreenshot(ghosted, "character-editor-pixel-ghost.png");
    // Drawn at 0.85, the character lets the ghost and the backdrop through;
    // the ghost's pose shows where the character's does not reach.
    rt::Ref<PxPoint> m = ed->char_->getMidpoint();
    // The midpoint is a world position, and taking off the scroll turns it into a screen position.
    // It is read before put(), which hands the point back for reuse.
    const int cx = int(m->x() - PxG::camera->scroll->x()), cy = int(m->y() - PxG::camera->scroll->y());
    m->put();
    // A box of 400 by 400 around the character, cut to the screen so that no pixel outside the
    // picture is asked for.
    EXPECT_GT(differing(pixel, ghosted, std::max(0, cx - 200), std::max(0, cy - 200), std::min(1280, cx + 200),
                        std::min(720, cy + 200)),
              1000);
}

TEST_F(CharacterEditorPicture, TheAnimationsTabWithTheGhostListOpen) {
    auto ed = open("bf");
    ed->UI_characterbox->set_selected_tab_id("Animations");
    frames(1);
    // The same tab with the list closed, so the comparison shows the opened list and not the
    // change of tab.
    const std::vector<uint32_t> closed = renderStage(*world.stage);
    click(*ed->ghostDropDown->header->background, 20, 10);
    ASSERT_TRUE(ed->ghostDropDown->isOpen());
    frames(1);
    const std::vector<uint32_t> px = renderStage(*world.stage);
    // The list drops below its header over the tab: one row per record and
    // the empty entry.
    PxUIButton* lastEntry = ed->ghostDropDown->getBtnByIndex(int(ed->char_->animationsArray.size()));
    // The empty entry takes index 0, so the last record's entry has the number of records as its
    // index.
    ASSERT_NE(lastEntry, nullptr);
    // The comparison starts 20 pixels down, below the header, which is there in both pictures and
    // says nothing about the rows.
    const int x0 = int(ed->ghostDropDown->x), y0 = int(ed->ghostDropDown->y + 20);
    const int y1 = int(lastEntry->y + lastEntry->get_height());
    // Differing pixels alone could come from a blank panel, so the next check also asks for bright
    // ones. The lower edge is cut at 720 in case the list runs off the screen.
    EXPECT_GT(differing(closed, px, x0, y0, x0 + 100, std::min(720, y1)), 500);
    EXPECT_GT(lit(px, x0, y0, x0 + 100, std::min(720, y1)), 500) << "the list's rows";
}

} // namespace character_editor_panels_test

