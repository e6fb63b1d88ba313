// The week editor and its free-play page: the songs rebuild and colour paste
// on plain week objects, then both pages in a running game over the
// generated content, with keys on the stage, the file dialogs answered by
// the scripted back end and the system clipboard.
#include "source/MenuKeysFixture.h"

#include "pixie/PxSprite.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxButtonEvent.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/assets/Files.h"
#include "platform/system/Clipboard.h"
#include "platform/system/FileReference.h"
#include "runtime/Json.h"
#include "source/Discord.h"
#include "source/HealthIcon.h"
#include "source/Paths.h"
#include "source/TitleState.h"
#include "source/WeekData.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/WeekEditorState.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace week_editor_state_test {

using K = PxKey;
namespace fsys = std::filesystem;
using platform::FileDialogReply;

// Checks the week editor on two levels: the song rebuild and the colour paste as plain functions
// on JSON and text, then the week page and the free-play page in a running game. An opened week is
// parked in the static loadedWeek and taken up by the current page on its next frame, while
// weekFileName changes at once; both outlive a page, so the fixture resets the parked week around
// each test. Helpers type into fields, press buttons by label and answer file dialogs, working on
// whichever page is current. Switching pages replaces the state object, so pointers to the old
// page must not be used afterwards.
std::string rebuilt(const char* week, const char* songsText) {
    rt::Dynamic w = rt::Json::parse(week);
    // The songs are changed inside the given week, so the result is read back from the same
    // object.
    WeekEditorState::rebuildSongs(w, songsText);
    return rt::Json::stringify(w.field("songs"));
}

TEST(WeekEditorSongs, TheSongsTextDecidesNamesAndKeepsIconsAndColours) {
    const char* defaultWeek = R"({"songs": [["Bopeebo", "dad", [146, 113, 253]], ["Fresh", "dad", [146, 113, 253]],
        ["Dad Battle", "dad", [146, 113, 253]]]})";
    // Names come from the text, split at commas and trimmed; icon and colour come from the old
    // song at the same position, not of the same name. With one old song "A" and the text "B, C,
    // D", B takes over the icon and colour of A, while C and D get "dad" and 146, 113, 253. An
    // empty text still gives one song, with an empty name.
    const struct {
        const char* week;
        const char* text;
        const char* songs;
    } cases[] = {
        {defaultWeek, "Tutorial , Bopeebo ,Fresh",
         R"([["Tutorial","dad",[146,113,253]],["Bopeebo","dad",[146,113,253]],["Fresh","dad",[146,113,253]]])"},
        {defaultWeek, "", R"([["","dad",[146,113,253]]])"},
        {R"({"songs": [["A", "pico", [1, 2, 3]]]})", "B, C, D",
         R"([["B","pico",[1,2,3]],["C","dad",[146,113,253]],["D","dad",[146,113,253]]])"},
        // An icon that reads as a number is still an icon; only a null one is replaced.
        {R"({"songs": [["A", 7, [1, 2, 3]], ["B", null, [4, 5, 6]]]})", "X,Y",
         R"([["X",7,[1,2,3]],["Y","dad",[146,113,253]]])"},
        // Wrong kinds read as missing and are made anew.
        {R"({"songs": "none"})", "A", R"([["A","dad",[146,113,253]]])"},
        {R"({"songs": [5, ["B"]]})", "A,B", R"([["A","dad",[146,113,253]],["B","dad",[146,113,253]]])"},
        {R"({})", "A", R"([["A","dad",[146,113,253]]])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.week) + " <- " + c.text);
        EXPECT_EQ(rebuilt(c.week, c.text), c.songs);
    }
}

TEST(WeekEditorColour, PastedTextGivesThreeComponentsOrNothing) {
    using C = std::array<int32_t, 3>;
    // Parts that are not numbers are skipped, a sign is dropped and the result is capped at 255:
    // "300,-20,word,40" gives 255, 20 and 40. Hexadecimal is read, and "7abc" counts as 7. Fewer
    // than three numbers give no colour at all. The last case has no positive counterpart in 32
    // bits, so simply negating it would overflow; it must still end at 255.
    const struct {
        const char* text;
        std::optional<C> colour;
    } cases[] = {
        {"146,113,253", C{146, 113, 253}},
        {"300,-20,word,40", C{255, 20, 40}},
        {" 0x10, 7abc ,  9 ", C{16, 7, 9}},
        {"1,2", std::nullopt},
        {"", std::nullopt},
        {"-2147483648,1,2", C{255, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WeekEditorState::pasteColor(c.text), c.colour);
    }
    // Forty digits: whatever they read as, each component stays within 0 to 255.
    const auto huge =
        WeekEditorState::pasteColor("1234567890123456789012345678901234567890,-1234567890123456789012345678901234567890,3");
    // Needed before the loop dereferences the optional.
    ASSERT_TRUE(huge);
    for (int32_t v : *huge) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 255);
    }
}

// --- both pages in a running game -------------------------------------------------------

class WeekEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_weekedit_");
        Paths::currentModDirectory = "";
        platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
        platform::resetScriptedFileDialogs();
        // A parked week left by an earlier test would be taken up by the new page on its first
        // frame, in place of the default week.
        WeekEditorState::loadedWeek = rt::Dynamic();
        WeekEditorState::loadError = false;
        editor = keys.open(rt::make<WeekEditorState>());
    }
    void TearDown() override {
        platform::waitForFileDialogs();
        // A late answer may still park a week, which is why loadedWeek is cleared after this pump
        // and not before it.
        platform::pumpFileDialogs();
        platform::setFileDialogBackEnd(nullptr);
        WeekEditorState::loadedWeek = rt::Dynamic();
        editor = nullptr;
        keys.tearDown();
    }
    PxState* current() { return keys.world.game->_state.get(); }
    // Steps until the current state is an S or the frames run out, and returns null in the second
    // case. If the state is already an S, no frame is run.
    template <class S>
    S* reach(int frames = 90) {
        for (int i = 0; i < frames && !dynamic_cast<S*>(current()); ++i) keys.step();
        return dynamic_cast<S*>(current());
    }
    // Text typed into a field as the widget kit reports it.
    void type(PxUIInputText* field, const std::string& text) {
        field->set_text(text);
        // set_text() changes the widget; the page learns of it through this event, sent to
        // whichever page is current. A state that is not a PxUIState gets none.
        if (auto* state = dynamic_cast<PxUIState*>(current()))
            state->getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(text), nullptr);
    }
    // The button of the current screen with this label, its panel's too.
    PxButton* button(const std::string& label) {
        PxButton* found = nullptr;
        if (PxState* state = current())
            state->forEach(
                [&](PxBasic* b) {
                    if (auto* made = dynamic_cast<PxButton*>(b))
                        if (made->get_text().value_or("") == label) found = made;
                },
                true);
        return found;
    }
    void click(const std::string& label) {
        PxButton* b = button(label);
        // A failed ASSERT leaves just this helper; the calling test goes on and fails at its next
        // check.
        ASSERT_TRUE(b) << label;
        // Fires the handler directly, so neither the button's place on the screen nor the open tab
        // matters.
        b->onUp->fire();
    }
    // Gives JSON text, so a string value comes back with its quotes, and a missing key shows as
    // different text from an empty one.
    std::string week(const char* key) { return rt::Json::stringify(weekOf(current()).field(key)); }
    // The two pages each have a weekFile of their own, so the kind of page is tested first. Any
    // other state gives a null value.
    static rt::Dynamic weekOf(PxState* s) {
        if (auto* w = dynamic_cast<WeekEditorState*>(s)) return w->weekFile;
        if (auto* f = dynamic_cast<WeekEditorFreeplayState*>(s)) return f->weekFile;
        return {};
    }
    std::string deliver() {
        platform::waitForFileDialogs();
        // Cleared after the wait and before the pump, so the result holds the lines printed by
        // this answer and the next frame and nothing older.
        playtest::traces().clear();
        platform::pumpFileDialogs();
        keys.step();
        std::string printed;
        for (const std::string& line : playtest::traces()) printed += line + "\n";
        return printed;
    }
    // Opens `text` as the file `name`; the answer arrives, then one frame.
    std::string open(const std::string& name, const std::string& text) {
        const std::string path = fsys::absolute(name).string();
        fsys::create_directories(fsys::path(path).parent_path());
        platform::files::writeAtomic(path, text);
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        // Loading and saving are static, so the same helpers serve both pages.
        WeekEditorState::loadWeek();
        return deliver();
    }
    // Saves into `name` and returns the written text ("" when nothing was).
    std::string save(const std::string& name, const rt::Dynamic& week) {
        const std::string path = fsys::absolute(name).string();
        fsys::create_directories(fsys::path(path).parent_path());
        platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
        WeekEditorState::saveWeek(week);
        deliver();
        // The chosen path is written to when the answer is pumped, so the file is read after
        // deliver().
        return platform::files::readText(path).value_or("");
    }
    std::string offered() {
        auto requests = platform::scriptedFileDialogRequests();
        return requests.empty() ? "?" : requests.back().defaultName;
    }
    // The other page, once its fade-in is over (a fade open over a page
    // keeps its keys and its widgets' reports from it).
    template <class S>
    S* switchTo(const std::string& label) {
        click(label);
        S* reached = reach<S>();
        // reach() returns as soon as the new page is current, while its fade-in is still open.
        // These frames let the fade finish, so keys sent next arrive.
        keys.frames(70);
        return reached;
    }
    WeekEditorFreeplayState* toFreeplay() { return switchTo<WeekEditorFreeplayState>("Freeplay"); }

    menutest::MenuKeys keys;
    rt::Ref<WeekEditorState> editor;
};

TEST_F(WeekEditorTest, ANewWeekFillsTheWidgetsAndThePreview) {
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    EXPECT_EQ(editor->songsInputText->text, "Bopeebo, Fresh, Dad Battle");
    EXPECT_EQ(editor->opponentInputText->text, "dad");
    EXPECT_EQ(editor->girlfriendInputText->text, "gf");
    EXPECT_EQ(editor->backgroundInputText->text, "stage");
    EXPECT_EQ(editor->displayNameInputText->text, "Your New Week");
    EXPECT_EQ(editor->weekNameInputText->text, "Custom Week");
    EXPECT_EQ(editor->weekFileInputText->text, "week1");
    EXPECT_EQ(editor->weekBeforeInputText->text, "tutorial");
    EXPECT_EQ(editor->difficultiesInputText->text, "");
    EXPECT_FALSE(editor->hideCheckbox->checked);
    // The box shows the opposite of "startUnlocked", so an unticked box, a hidden lock and a
    // dimmed "hidden until unlocked" box belong together.
    EXPECT_FALSE(editor->lockedCheckbox->checked) << "a new week starts unlocked";
    EXPECT_FALSE(editor->lock->visible);
    EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 0.4);

    EXPECT_TRUE(editor->bgSprite->visible);
    EXPECT_GT(editor->bgSprite->get_width(), 0);
    EXPECT_TRUE(editor->weekThing->visible);
    EXPECT_FALSE(editor->missingFileText->visible);
    const double titleWidth = editor->weekThing->get_width();
    // Without a width the centring checks below would hold for an empty sprite too.
    ASSERT_GT(titleWidth, 0);
    // The title is centred on the 1280 pixel screen, and the lock stands 10 pixels to the right of
    // it.
    EXPECT_DOUBLE_EQ(editor->weekThing->x, (1280 - titleWidth) / 2);
    EXPECT_DOUBLE_EQ(editor->lock->x, editor->weekThing->x + titleWidth + 10);
    EXPECT_DOUBLE_EQ(editor->lock->y, editor->weekThing->y) << "placed by the frame";

    // Each song adds its name in capitals and a line break, the last one included.
    EXPECT_EQ(editor->txtTracklist->text, "BOPEEBO\nFRESH\nDAD BATTLE\n");
    EXPECT_EQ(editor->txtWeekTitle->text, "YOUR NEW WEEK");
    // Right-aligned with a margin of 10, so the place depends on the width of the text and has to
    // be worked out again when the title changes.
    EXPECT_DOUBLE_EQ(editor->txtWeekTitle->x, 1280 - (editor->txtWeekTitle->get_width() + 10));
    const char* characters[] = {"dad", "bf", "gf"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        MenuCharacter* c = editor->grpWeekCharacters->member(i);
        EXPECT_EQ(c->character.value_or("?"), characters[i]);
        // Gives 170, 490 and 810, the places of the slots in the character editor.
        EXPECT_DOUBLE_EQ(c->x, 1280 * 0.25 * (1 + i) - 150);
    }
    auto presence = DiscordClient::currentPresence();
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->details, "Week Editor");
    EXPECT_EQ(presence->state, "Editting: week1");
}

TEST_F(WeekEditorTest, TypedTextGoesIntoTheWeekTrimmed) {
    const struct {
        PxUIInputText* field;
        const char* key;
    } fields[] = {{editor->backgroundInputText.get(), "weekBackground"},
                  {editor->displayNameInputText.get(), "storyName"},
                  {editor->weekNameInputText.get(), "weekName"},
                  {editor->weekBeforeInputText.get(), "weekBefore"},
                  {editor->difficultiesInputText.get(), "difficulties"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.key);
        // One padded text for all five fields: each key must receive it without the outer spaces
        // and with the inner one kept.
        type(f.field, "  Some Text ");
        EXPECT_EQ(week(f.key), "\"Some Text\"");
    }
    EXPECT_FALSE(editor->bgSprite->visible) << "no menubackgrounds/menu_Some Text";
    EXPECT_EQ(editor->txtWeekTitle->text, "SOME TEXT");
    type(editor->backgroundInputText.get(), "stage");
    EXPECT_TRUE(editor->bgSprite->visible);
    // The path leads back to an image that does exist, so it is the ".." that keeps it from being
    // shown, not a missing file.
    type(editor->backgroundInputText.get(), "../menubackgrounds/menu_stage");
    EXPECT_FALSE(editor->bgSprite->visible) << "a key leaving the folders is not read";

    type(editor->songsInputText.get(), "Tutorial , Bopeebo ,Fresh");
    EXPECT_EQ(week("songs"),
              R"([["Tutorial","dad",[146,113,253]],["Bopeebo","dad",[146,113,253]],["Fresh","dad",[146,113,253]]])");
    EXPECT_EQ(editor->txtTracklist->text, "TUTORIAL\nBOPEEBO\nFRESH\n");
    // Clearing the field does not empty the list: one nameless song stays and keeps the icon and
    // colour of the first.
    type(editor->songsInputText.get(), "");
    EXPECT_EQ(week("songs"), R"([["","dad",[146,113,253]]])");
    EXPECT_EQ(editor->txtTracklist->text, "\n") << "one empty line";

    // Only the girlfriend's input is edited; the other two are read too.
    editor->opponentInputText->set_text(" bf ");
    type(editor->girlfriendInputText.get(), "dad ");
    // The three names are written together from the three inputs, each trimmed, which is how the
    // opponent's text gets in without an event of its own. The preview slots follow at once.
    EXPECT_EQ(week("weekCharacters"), R"(["bf","bf","dad"])");
    EXPECT_EQ(editor->grpWeekCharacters->member(0)->character.value_or("?"), "bf");
    EXPECT_EQ(editor->grpWeekCharacters->member(2)->character.value_or("?"), "dad");
}

TEST_F(WeekEditorTest, TheWeekFileNameNamesTheTitleImageOrTheMissingFile) {
    const struct {
        const char* typed;
        // The message repeats the trimmed name as typed, ".." included, although such a path is
        // not read. For "week2" the image is found and the message hidden.
        const char* missing; // "" when the image shows
    } cases[] = {
        {"nosuch", "MISSING FILE: images/storymenu/nosuch.png"},
        {"  ", "MISSING FILE: images/storymenu/.png"},
        {"../storymenu/week1", "MISSING FILE: images/storymenu/../storymenu/week1.png"},
        {" week2 ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type(editor->weekFileInputText.get(), c.typed);
        // Title, message and lock are put in place during a frame, so the positions checked below
        // are right only after this step.
        keys.step();
        EXPECT_EQ(WeekEditorState::weekFileName, rt::trim(c.typed));
        EXPECT_EQ(editor->weekThing->visible, *c.missing == 0);
        EXPECT_EQ(editor->missingFileText->visible, *c.missing != 0);
        if (*c.missing) {
            EXPECT_EQ(editor->missingFileText->text, c.missing);
        }
        EXPECT_DOUBLE_EQ(editor->missingFileText->y, editor->weekThing->y + 36);
        EXPECT_DOUBLE_EQ(editor->lock->x, editor->weekThing->x + editor->weekThing->get_width() + 10);
        EXPECT_EQ(DiscordClient::currentPresence()->state, "Editting: " + rt::trim(c.typed));
    }
}

TEST_F(WeekEditorTest, TheLockedBoxIsTheOppositeOfStartUnlocked) {
    editor->UI_box->set_selected_tab_id("Other");
    editor->lockedCheckbox->onClick();
    // Ticking "locked" stores false, because the key says whether the week starts unlocked.
    EXPECT_EQ(week("startUnlocked"), "false");
    EXPECT_TRUE(editor->lock->visible);
    EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 1);
    editor->hiddenUntilUnlockCheckbox->onClick();
    EXPECT_EQ(week("hiddenUntilUnlocked"), "true");

    // Unlocking again dims the dependent box but must leave its tick and its stored value alone,
    // so locking once more would bring the choice back.
    editor->lockedCheckbox->onClick();
    EXPECT_EQ(week("startUnlocked"), "true");
    EXPECT_FALSE(editor->lock->visible);
    EXPECT_DOUBLE_EQ(editor->hiddenUntilUnlockCheckbox->alpha, 0.4);
    EXPECT_TRUE(editor->hiddenUntilUnlockCheckbox->checked) << "dimmed, not unticked";
    EXPECT_EQ(week("hiddenUntilUnlocked"), "true");

    editor->hideCheckbox->onClick();
    EXPECT_EQ(week("hideStoryMode"), "true");
}

TEST_F(WeekEditorTest, SavingWritesEveryKeyUnderTheWeekFileName) {
    type(editor->displayNameInputText.get(), "Night Shift");
    // The field still says week1, so that is the name offered, while the reply chooses where the
    // file really goes.
    const std::string saved = save("out/week1.json", editor->weekFile);
    EXPECT_EQ(offered(), "week1.json");
    ASSERT_FALSE(saved.empty());
    EXPECT_NE(saved.find("\n\t\"freeplayColor\""), std::string::npos) << "one tab a level, untouched keys too";
    rt::Dynamic read = rt::Json::parse(saved);
    EXPECT_EQ(rt::Json::stringify(read), rt::Json::stringify(editor->weekFile));
    // The count of keys catches one that is dropped or added by an edit, even if both sides of the
    // comparison above agree.
    EXPECT_EQ(read.asAnon()->size(), 12u);

    // A typed name is offered as a plain file name.
    type(editor->weekFileInputText.get(), "../up/evil");
    save("out/evil.json", editor->weekFile);
    EXPECT_EQ(offered().find('/'), std::string::npos) << offered();
    EXPECT_NE(offered().find("evil"), std::string::npos) << offered();

    // The reply is queued by hand, since save() can only choose a file and returns the file's
    // text, not the printed lines this check needs.
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Failed, ""});
    WeekEditorState::saveWeek(editor->weekFile);
    EXPECT_NE(deliver().find("Problem saving file"), std::string::npos);
    EXPECT_FALSE(WeekEditorState::files()._file) << "a new save may start";
}

TEST_F(WeekEditorTest, AnOpenedWeekWaitsForTheNextFrame) {
    // The steps of open() are written out here because open() runs a frame at its end, and the
    // test has to look at the state between the pump and that frame.
    const std::string path = fsys::absolute("week7.json").string();
    platform::files::writeAtomic(path, R"({"songs": [["Pulse", "bf", [10, 20, 30]]], "weekCharacters": ["gf", "bf", "dad"],
        "weekName": "Seventh", "storyName": "Week Seven", "weekBackground": "dusk", "startUnlocked": false})");
    platform::scriptFileDialogReply({FileDialogReply::Outcome::Chosen, path});
    WeekEditorState::loadWeek();
    platform::waitForFileDialogs();
    playtest::traces().clear();
    platform::pumpFileDialogs();
    bool said = false;
    for (const std::string& line : playtest::traces()) said |= line.find("Successfully loaded file: week7") != std::string::npos;
    EXPECT_TRUE(said);
    EXPECT_EQ(WeekEditorState::weekFileName, "week7") << "in force at once";
    EXPECT_FALSE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(editor->songsInputText->text, "Bopeebo, Fresh, Dad Battle") << "parked until the next frame";
    EXPECT_FALSE(WeekEditorState::files()._file);

    // This frame takes up the parked week: loadedWeek becomes null again and the widgets and the
    // preview are filled from the file.
    keys.step();
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_FALSE(WeekEditorState::loadError);
    EXPECT_EQ(editor->songsInputText->text, "Pulse");
    EXPECT_EQ(editor->weekFileInputText->text, "week7");
    EXPECT_EQ(editor->txtWeekTitle->text, "WEEK SEVEN");
    EXPECT_EQ(editor->grpWeekCharacters->member(0)->character.value_or("?"), "gf");
    // "startUnlocked" is false in the file, so the box comes up ticked.
    EXPECT_TRUE(editor->lockedCheckbox->checked);
    EXPECT_TRUE(editor->lock->visible);
    EXPECT_TRUE(editor->bgSprite->visible);
    save("again.json", editor->weekFile);
    EXPECT_EQ(offered(), "week7.json") << "saving offers the opened file's name";

    // Without "weekName" the file is not a week: nothing changes.
    EXPECT_EQ(open("other.json", R"({"weekCharacters": ["dad", "bf", "gf"], "songs": []})"), "");
    // The file was read but lacks "weekName". The error flag is set, and both the shown week and
    // the file name stay with the last good one.
    EXPECT_TRUE(WeekEditorState::loadError);
    EXPECT_EQ(editor->songsInputText->text, "Pulse");
    EXPECT_EQ(WeekEditorState::weekFileName, "week7");
    // Text that is no JSON at all must end the same way, without an exception reaching the test.
    open("broken.json", "{ not json");
    EXPECT_TRUE(WeekEditorState::loadError);
    EXPECT_EQ(editor->songsInputText->text, "Pulse");
}

// Keys of the wrong kind read as missing, and an edit makes what it writes into.
TEST_F(WeekEditorTest, AWeekOfOddKindsIsShownAsMissingAndEditedWhole) {
    // The success line shows that the mere presence of "weekCharacters" and "weekName" is enough
    // to accept the file, whatever kinds they have.
    ASSERT_NE(open("odd.json", R"({"weekCharacters": "everyone", "weekName": 5, "songs": [7, ["Solo"], null],
        "startUnlocked": "yes", "difficulties": null})").find("Successfully loaded file: odd"), std::string::npos);
    EXPECT_EQ(editor->opponentInputText->text, "");
    EXPECT_EQ(editor->weekNameInputText->text, "5");
    EXPECT_EQ(editor->displayNameInputText->text, "") << "no storyName reads as empty";
    EXPECT_EQ(editor->txtWeekTitle->text, "");
    // Three songs are joined with ", ": the 7 and the null have no name and read as empty, which
    // leaves "", "Solo" and "".
    EXPECT_EQ(editor->songsInputText->text, ", Solo, ");
    EXPECT_TRUE(editor->lockedCheckbox->checked) << "only true unlocks, as the story menu reads it";
    EXPECT_EQ(editor->difficultiesInputText->text, "");
    keys.step();

    // The string "everyone" cannot hold a name at an index, so the edit has to replace it with a
    // list of three.
    type(editor->boyfriendInputText.get(), "bf");
    EXPECT_EQ(week("weekCharacters"), R"(["","bf",""])");
    // The rebuild follows the two names in the text, so the third song goes. The 7 and the bare
    // ["Solo"] have no icon or colour to keep and get the defaults.
    type(editor->songsInputText.get(), "A, Solo");
    EXPECT_EQ(week("songs"), R"([["A","dad",[146,113,253]],["Solo","dad",[146,113,253]]])");

    open("nosongs.json", R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "x"})");
    EXPECT_EQ(editor->songsInputText->text, "");
    EXPECT_EQ(editor->txtTracklist->text, "");
    // A week without a song list must also get through an ordinary frame.
    keys.step();
}

TEST_F(WeekEditorTest, AFocusedInputKeepsEscapeFromLeavingUntilEnter) {
    // A list with a key in it, so the restored list can be told from the empty one used while
    // typing.
    TitleState::muteKeys = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(int32_t(K::ZERO))});
    // One input from each tab, as the page has to look for the focus on both; the matching tab is
    // opened first.
    for (PxUIInputText* field : {editor->songsInputText.get(), editor->difficultiesInputText.get()}) {
        editor->UI_box->set_selected_tab_id(field == editor->songsInputText.get() ? "Week" : "Other");
        field->set_hasFocus(true);
        keys.step();
        EXPECT_TRUE(PxG::sound->muteKeys && PxG::sound->muteKeys->items.empty()) << "volume keys type";
        keys.tap(K::ESCAPE);
        // A few frames, so a wrongly accepted ESCAPE would have time to act before the current
        // state is compared.
        keys.frames(3);
        EXPECT_EQ(current(), editor.get());
        keys.tap(K::ENTER);
        keys.step();
        EXPECT_FALSE(field->hasFocus);
        EXPECT_EQ(PxG::sound->muteKeys, TitleState::muteKeys);
    }
    // With no input focused the same key now leaves, which shows that it was the focus that held
    // it back.
    keys.tap(K::ESCAPE);
    ASSERT_TRUE(reach<MasterEditorMenu>());
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_EQ(PxG::sound->music->_sound, Paths::music(std::string("freakyMenu")));
}

// --- the free-play page -----------------------------------------------------------------------

TEST_F(WeekEditorTest, ThePageListsTheSongsAndWrapsTheSelection) {
    WeekEditorFreeplayState* page = toFreeplay();
    ASSERT_TRUE(page);
    // Both counts are asserted, since the lines below index into the two groups.
    ASSERT_EQ(page->grpSongs->length, 3);
    ASSERT_EQ(page->iconArray->length(), 3);
    EXPECT_EQ(page->grpSongs->member(2)->text, "Dad Battle");
    EXPECT_EQ(page->curSelected, 0);
    EXPECT_EQ(page->iconInputText->text, "dad");
    EXPECT_DOUBLE_EQ(page->bgColorStepperR->value, 146);
    EXPECT_DOUBLE_EQ(page->bgColorStepperG->value, 113);
    EXPECT_DOUBLE_EQ(page->bgColorStepperB->value, 253);
    // 146, 113 and 253 are 0x92, 0x71 and 0xFD; the mask removes the alpha byte before comparing.
    EXPECT_EQ(page->bg->color & 0xFFFFFF, 0x9271FDu);

    keys.tap(K::UP);
    EXPECT_EQ(page->curSelected, 2) << "up from the first wraps to the last";
    EXPECT_DOUBLE_EQ(page->grpSongs->member(2)->alpha, 1);
    EXPECT_DOUBLE_EQ(page->grpSongs->member(0)->alpha, 0.6);
    // targetY is a row's distance from the selected one: 0 - 2 = -2.
    EXPECT_DOUBLE_EQ(page->grpSongs->member(0)->targetY, -2);
    EXPECT_DOUBLE_EQ(dynamic_cast<HealthIcon*>(page->iconArray->get(2).asObject())->alpha, 1);
    keys.tap(K::DOWN);
    EXPECT_EQ(page->curSelected, 0) << "down from the last wraps to the first";
    // Sounds are checked only where the fixture has audio to play them on.
    if (keys.audio) {
        EXPECT_GE(menutest::MenuKeys::playing("scrollMenu"), 1);
    }

    // While the icon input has the focus, the keys type instead.
    page->iconInputText->set_hasFocus(true);
    // Neither key may act here: DOWN would move the selection to 1 and ESCAPE would leave the
    // page.
    keys.tap(K::DOWN);
    keys.tap(K::ESCAPE);
    keys.frames(3);
    EXPECT_EQ(page->curSelected, 0);
    EXPECT_EQ(current(), page);
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_FALSE(page->iconInputText->hasFocus);
    keys.tap(K::DOWN);
    EXPECT_EQ(page->curSelected, 1);
}

TEST_F(WeekEditorTest, ThePageEditsTheSelectedSongsIconAndColour) {
    // Typed before the page changes: the name is kept in a static, not in the week, and has to
    // survive both switches.
    type(editor->weekFileInputText.get(), "week2");
    WeekEditorFreeplayState* page = toFreeplay();
    ASSERT_TRUE(page);
    keys.tap(K::DOWN);
    // Each step takes 20 off: 146 - 6 * 20 = 26, which is 0x1A in the background colour below. Two
    // more steps would reach -14, so the stepper stops at 0.
    for (int i = 0; i < 6; ++i) page->bgColorStepperR->onMinus();
    EXPECT_DOUBLE_EQ(page->bgColorStepperR->value, 26);
    EXPECT_EQ(rt::Json::stringify(page->weekFile.field("songs").at(1)), R"(["Fresh","dad",[26,113,253]])");
    // The song above must keep its colour, since the steppers write to the selected song alone.
    EXPECT_EQ(rt::Json::stringify(page->weekFile.field("songs").at(0)), R"(["Bopeebo","dad",[146,113,253]])");
    EXPECT_EQ(page->bg->color & 0xFFFFFF, 0x1A71FDu);
    page->bgColorStepperR->onMinus();
    page->bgColorStepperR->onMinus();
    EXPECT_DOUBLE_EQ(page->bgColorStepperR->value, 0) << "held at its minimum";

    type(page->iconInputText.get(), " bf ");
    EXPECT_EQ(rt::Json::stringify(page->weekFile.field("songs").at(1).at(1)), "\" bf \"") << "stored with its spaces";
    EXPECT_EQ(dynamic_cast<HealthIcon*>(page->iconArray->get(1).asObject())->getCharacter(), " bf ");

    PxUICheckBox* hide = nullptr;
    // The check box is looked up through its tab group, where it is taken to be the one box of its
    // kind.
    page->UI_box->getTabGroup("Freeplay")->forEach([&](PxBasic* b) {
        if (auto* box = dynamic_cast<PxUICheckBox*>(b)) hide = box;
    });
    ASSERT_TRUE(hide);
    hide->onClick();
    EXPECT_EQ(week("hideFreeplay"), "true");

    // "Story Mode" hands every edit back, and the file name stays.
    auto* back = switchTo<WeekEditorState>("Story Mode");
    ASSERT_TRUE(back);
    // Going back makes a new week page, so the edits can only have come across through the week
    // handed over. The fixture's editor is the old page.
    EXPECT_NE(back, editor.get());
    EXPECT_EQ(back->weekFileInputText->text, "week2");
    EXPECT_EQ(WeekEditorState::weekFileName, "week2");
    EXPECT_EQ(week("hideFreeplay"), "true");
    EXPECT_EQ(rt::Json::stringify(back->weekFile.field("songs").at(1)), R"(["Fresh"," bf ",[0,113,253]])");
    // Renaming the songs keeps what the page set.
    type(back->songsInputText.get(), "Bopeebo, Renamed");
    // The rebuild goes by position, so the second song keeps the icon and the red of 0 set on the
    // other page although its name changes.
    EXPECT_EQ(rt::Json::stringify(back->weekFile.field("songs").at(1)), R"(["Renamed"," bf ",[0,113,253]])");
}

TEST_F(WeekEditorTest, CopyAndPasteColourGoThroughTheClipboard) {
    WeekEditorFreeplayState* page = toFreeplay();
    ASSERT_TRUE(page);
    // The clipboard lives in SDL's video, which the game starts with its
    // window; the test's display driver keeps it in memory.
    struct Video {
        // SDL counts the starts of a subsystem, so each successful start needs one quit. Doing it
        // in the destructor covers the early exits of a skip or a failed ASSERT as well.
        Video() { ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
        ~Video() {
            if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        bool ok = false;
    } video;
    // Writing an empty text doubles as the test for a working clipboard.
    if (!platform::setClipboardText("")) GTEST_SKIP() << "no clipboard on this display";
    click("Copy Color");
    EXPECT_EQ(platform::getClipboardText(), "146,113,253");

    // The rows build on each other: the first sets 255, 20, 40, and the next two are refused and
    // must leave exactly that colour.
    const struct {
        const char* text;
        // Null means that no exact colour is expected; the three steppers are then checked to lie
        // within 0 to 255.
        const char* colour;
    } pastes[] = {
        {" 300,-20,word,40 ", "[255,20,40]"},
        {"1,2", "[255,20,40]"},
        {"", "[255,20,40]"},
        {"-2147483648, 99999999999999999999999999999999999999, 7", nullptr},
        {"146,113,253", "[146,113,253]"},
    };
    for (const auto& p : pastes) {
        SCOPED_TRACE(p.text);
        platform::setClipboardText(p.text);
        click("Paste Color");
        const std::string colour = rt::Json::stringify(page->weekFile.field("songs").at(0).at(2));
        if (p.colour) {
            EXPECT_EQ(colour, p.colour);
        } else {
            for (double v : {page->bgColorStepperR->value, page->bgColorStepperG->value, page->bgColorStepperB->value}) {
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 255);
            }
        }
    }
    // The last row pasted the starting colour again, so the background must be back at 0x9271FD.
    EXPECT_EQ(page->bg->color & 0xFFFFFF, 0x9271FDu);
}

TEST_F(WeekEditorTest, LoadingOnThePageRestartsItWithTheNewSongs) {
    WeekEditorFreeplayState* page = toFreeplay();
    ASSERT_TRUE(page);
    // Moves the selection off the first song, so that a return to 0 can be seen after the reload.
    keys.tap(K::DOWN);
    open("week9.json", R"({"songs": [["One", "bf", [1, 2, 3]], ["Two", "gf", [4, 5, 6]]],
        "weekCharacters": ["dad", "bf", "gf"], "weekName": "Ninth"})");
    // open() has already run one frame; this further one gives the switch to the new page time to
    // complete.
    keys.step();
    // Fetched anew, because the reload replaced the page object.
    auto* again = dynamic_cast<WeekEditorFreeplayState*>(current());
    ASSERT_TRUE(again);
    EXPECT_NE(again, page) << "a new page at once, without a fade";
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
    EXPECT_EQ(again->grpSongs->length, 2);
    EXPECT_EQ(again->curSelected, 0);
    EXPECT_EQ(again->iconInputText->text, "bf");
    EXPECT_EQ(WeekEditorState::weekFileName, "week9");

    // A week without songs: no rows, and the widgets leave it alone.
    open("empty.json", R"({"weekCharacters": ["dad", "bf", "gf"], "weekName": "Empty"})");
    keys.step();
    auto* empty = dynamic_cast<WeekEditorFreeplayState*>(current());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->grpSongs->length, 0);
    // Each of the next actions normally works on the selected song. With no songs they must
    // neither fail nor add a "songs" key, which the exact text at the end confirms.
    keys.tap(K::UP);
    empty->bgColorStepperR->onMinus();
    type(empty->iconInputText.get(), "bf");
    if (platform::setClipboardText("1,2,3")) click("Paste Color");
    EXPECT_EQ(rt::Json::stringify(empty->weekFile), R"({"weekCharacters":["dad","bf","gf"],"weekName":"Empty"})");
}

// A week that arrives while the week page fades out to the free-play page
// is the one the page shows, not lost with the week page.
TEST_F(WeekEditorTest, AWeekOpenedOnTheWayToThePageReachesIt) {
    click("Freeplay");
    // One frame lets the fade start, so the answer arrives while the week page is still current
    // but already on its way out.
    keys.step();
    open("late.json", R"({"songs": [["Late", "gf", [9, 9, 9]]], "weekCharacters": ["dad", "bf", "gf"], "weekName": "L"})");
    auto* page = reach<WeekEditorFreeplayState>();
    ASSERT_TRUE(page);
    keys.frames(70);
    // Looked up again, because taking up a parked week restarts the free-play page, and the
    // pointer from reach() may belong to the one that was replaced.
    page = dynamic_cast<WeekEditorFreeplayState*>(current());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->grpSongs->length, 1);
    EXPECT_EQ(page->grpSongs->member(0)->text, "Late");
    EXPECT_TRUE(WeekEditorState::loadedWeek.isNull());
}

// From the chooser on the generated content: a week made in the editor is
// saved into the mods, read back equal, listed by the game and shown again
// the same way when opened.
TEST_F(WeekEditorTest, AWeekSavedFromTheChooserIsListedAndReopensTheSame) {
    keys.open(rt::make<MasterEditorMenu>());
    // ENTER takes the entry selected when the chooser opens, which leads to the week editor.
    keys.tap(K::ENTER);
    auto* made = reach<WeekEditorState>();
    ASSERT_TRUE(made);
    keys.frames(70);
    type(made->songsInputText.get(), "Tutorial, Bopeebo");
    type(made->displayNameInputText.get(), "Round Trip");
    type(made->weekFileInputText.get(), "roundtrip");
    made->UI_box->set_selected_tab_id("Other");
    // Locked and unlocked again: after two clicks the week starts unlocked, as the reopened page
    // must show at the end.
    made->lockedCheckbox->onClick();
    made->lockedCheckbox->onClick();
    WeekEditorFreeplayState* page = toFreeplay();
    ASSERT_TRUE(page);
    type(page->iconInputText.get(), "bf");
    // Held in a variable because the page is replaced before the last comparison needs its week.
    const rt::Dynamic edited = page->weekFile;

    const std::string saved = save("mods/weeks/roundtrip.json", edited);
    EXPECT_EQ(offered(), "roundtrip.json");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(rt::Json::stringify(rt::Json::parse(saved)), rt::Json::stringify(edited));

    // The game's week list is read again, so that it can pick up the file that was just saved
    // among the mods.
    WeekData::reloadWeekFiles(false);
    EXPECT_NE(std::find(WeekData::weeksList.begin(), WeekData::weeksList.end(), "roundtrip"), WeekData::weeksList.end());
    rt::Ref<WeekData> listed(WeekData::weeksLoaded->get(rt::Dynamic("roundtrip")).as<WeekData>());
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->storyName, "Round Trip");

    auto fresh = keys.open(rt::make<WeekEditorState>());
    // A fresh page goes back to the default name, so the "roundtrip" seen later must come from
    // opening the file.
    EXPECT_EQ(WeekEditorState::weekFileName, "week1");
    open("mods/weeks/roundtrip.json", saved);
    EXPECT_EQ(fresh->songsInputText->text, "Tutorial, Bopeebo");
    EXPECT_EQ(fresh->displayNameInputText->text, "Round Trip");
    EXPECT_EQ(fresh->weekFileInputText->text, "roundtrip");
    EXPECT_FALSE(fresh->lockedCheckbox->checked);
    // Comparing the whole week also covers what no widget on this page shows, such as the icon set
    // on the free-play page.
    EXPECT_EQ(rt::Json::stringify(fresh->weekFile), rt::Json::stringify(edited));
}

} // namespace week_editor_state_test
