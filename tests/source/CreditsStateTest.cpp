// The credits in a running game: the game's own table over the generated
// icons, the rows the mods add (in a temporary game folder), the selection
// with its wrapping, SHIFT jumps and held keys, the background tint and the
// description, and links handed to the browser opener (recorded, never
// started).
#include "GameFolder.h"
#include "MenuKeysFixture.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/text/PxText.h"
#include "platform/assets/Manifest.h"
#include "platform/system/Url.h"
#include "source/Alphabet.h"
#include "source/AttachedSprite.h"
#include "source/CreditsState.h"
#include "source/CreditsTable.h"
#include "source/MainMenuState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using K = PxKey;
namespace fs = std::filesystem;

// Runs the credits screen in a game folder of its own. keys drives the game by key events and
// frames, game owns the folder, and opened collects the commands that would have started a
// browser.
class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setSpawner([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
        keys.setUp("tamblo_credits_");
        // A game folder of the test's own, so that only its mods are seen;
        // the generated assets are read through links.
        const std::string bin = fs::current_path().string() + "/";
        // From here relative paths start in the temporary folder, so the path of the generated
        // assets had to be taken before.
        game.emplace("tamblo_credits");
        fs::create_directories("assets");
        for (const char* name : contenttest::kLibraries) platform::assets::loadLibrary(name, bin);
        for (const fs::directory_entry& entry : fs::directory_iterator(bin + "assets"))
            fs::create_directory_symlink(entry.path(), fs::path("assets") / entry.path().filename());
    }
    // The game ends before its folder goes. The spawner holds a pointer to this fixture and
    // currentModDirectory is static, so both are reset before the next test.
    void TearDown() override {
        keys.tearDown();
        game.reset();
        platform::setSpawner(nullptr);
        Paths::currentModDirectory.clear();
    }

    // A bare name such as modsList.txt has no parent, so no folder is made for it. Binary mode
    // keeps the line breaks as given.
    static void writeText(const fs::path& path, const std::string& text) {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    rt::Ref<CreditsState> open() { return keys.open(rt::make<CreditsState>()); }
    // The names of the rows, in screen order.
    static std::vector<std::string> names(const CreditsState& s, size_t count) {
        std::vector<std::string> out;
        for (size_t i = 0; i < count && i < s.creditsStuff.size(); ++i) out.push_back(s.creditsStuff[i][0]);
        return out;
    }

    menutest::MenuKeys keys;
    std::optional<contenttest::GameFolder> game;
    std::vector<std::vector<std::string>> opened;
};

TEST_F(CreditsTest, TheGamesOwnTableWithAnIconPerPerson) {
    rt::Ref<CreditsState> s = open();
    ASSERT_EQ(s->creditsStuff.size(), 30u);
    int titles = 0, spacers = 0, people = 0;
    // The number of columns tells the rows apart: one filled column is a title, one empty column a
    // spacer, five a person. 5 + 3 + 22 makes the 30 rows.
    for (const CreditsState::Row& row : s->creditsStuff) {
        titles += row.size() == 1 && !row[0].empty();
        spacers += row.size() == 1 && row[0].empty();
        people += row.size() == 5;
    }
    EXPECT_EQ(titles, 5);
    EXPECT_EQ(spacers, 3);
    EXPECT_EQ(people, 22);
    // Only people have icons, so icon and row numbers differ: icon 0 belongs to row 1, after the
    // first title.
    ASSERT_EQ(s->iconArray.size(), 22u);
    for (const rt::Ref<AttachedSprite>& icon : s->iconArray) {
        ASSERT_TRUE(icon->graphic) << "every built-in icon is generated";
        EXPECT_NE(icon->graphic->key.find("images/credits/"), std::string::npos) << icon->graphic->key;
    }

    // Labels: titles bold and centred, people not bold, 70 to the left.
    ASSERT_EQ(s->grpOptions->length, 30);
    Alphabet* title = s->grpOptions->member(0);
    Alphabet* person = s->grpOptions->member(1);
    EXPECT_TRUE(title->isBold);
    EXPECT_FALSE(person->isBold);
    EXPECT_TRUE(person->isMenuItem);
    EXPECT_EQ(title->alpha, 1);
    EXPECT_EQ(person->alpha, 1);
    // Row 1 is selected on entry and fully opaque. Other people are dimmed to 0.6, while the title
    // stays at 1.
    EXPECT_EQ(s->grpOptions->member(2)->alpha, 0.6);
    EXPECT_EQ(s->iconArray[0]->xAdd, person->get_width() + 10);
    EXPECT_EQ(s->iconArray[0]->sprTracker.get(), person);
}

TEST_F(CreditsTest, EntrySelectsTheFirstPersonInTheirColourAndSlidesTheDescriptionIn) {
    rt::Ref<CreditsState> s = open();
    EXPECT_EQ(s->curSelected, 1);
    // The table holds the colour as hex digits without alpha, so full opacity is added.
    EXPECT_EQ(s->bg->color, 0xFF000000u | uint32_t(std::stoul(credits::kBuiltInRows[1].color, nullptr, 16)));
    EXPECT_EQ(uint32_t(s->intendedColor), s->bg->color);
    EXPECT_FALSE(s->colorTween) << "no tween on entry";
    EXPECT_EQ(s->descText->text, credits::kBuiltInRows[1].description);
    // The sum is 660 less the text's height: a text 40 high comes to rest at y 620.
    const double settled = 720 - s->descText->get_height() - 75 - 60 + 75;
    EXPECT_LT(s->descText->y, settled) << "still sliding";
    keys.frames(16);
    EXPECT_DOUBLE_EQ(s->descText->y, settled);
    EXPECT_FALSE(s->moveTween);
    EXPECT_EQ(s->descBox->width, int(s->descText->get_width() + 20));
    EXPECT_EQ(s->descBox->x, s->descText->x - 10);

    keys.tap(K::DOWN);
    EXPECT_EQ(s->curSelected, 2);
    EXPECT_TRUE(s->colorTween) << "a new colour fades in";
    // At 60 frames a second this is just over a second, enough for the fade to end.
    keys.frames(62);
    EXPECT_EQ(s->bg->color, 0xFF000000u | uint32_t(std::stoul(credits::kBuiltInRows[2].color, nullptr, 16)));
}

TEST_F(CreditsTest, WrappingJumpsAndHeldKeysSkipTitlesAndSpacers) {
    rt::Ref<CreditsState> s = open();
    keys.tap(K::UP);
    EXPECT_EQ(s->curSelected, 29) << "up from the first person: the last";
    keys.tap(K::DOWN);
    EXPECT_EQ(s->curSelected, 1) << "down from the last: past the title";
    // The start row is set directly to reach a gap. Row 10 is a title, so 9 goes to 11; rows 17
    // and 18 are a spacer and a title, so 16 goes to 19.
    s->curSelected = 9;
    keys.tap(K::DOWN);
    EXPECT_EQ(s->curSelected, 11) << "the title between is skipped";
    s->curSelected = 16;
    keys.tap(K::DOWN);
    EXPECT_EQ(s->curSelected, 19) << "a spacer and a title";

    struct Jump {
        int from, to;
    };
    // SHIFT moves by 3, and landing on a title repeats the whole jump: 7 goes to 10, a title, then
    // to 13. Past the end the selection wraps to row 0, not by remainder: 28 + 3 is 31, so row 0,
    // a title, then 3.
    for (Jump j : {Jump{1, 4}, Jump{7, 13}, Jump{28, 3}}) {
        s->curSelected = j.from;
        keys.press(K::SHIFT);
        keys.tap(K::DOWN);
        keys.release(K::SHIFT);
        keys.step();
        EXPECT_EQ(s->curSelected, j.to) << "shift from " << j.from;
    }

    s->curSelected = 1;
    keys.press(K::DOWN);
    // 45 frames are 0.75 s: the press moves from 1 to 2, and the repeats go on to 3, 4 and 5.
    keys.frames(45);
    keys.release(K::DOWN);
    keys.step();
    EXPECT_EQ(s->curSelected, 5) << "one on the press, three while held 0.75 s";
}

TEST_F(CreditsTest, AModsLineGivesTwoDescriptionLinesItsTintAndItsLink) {
    // The columns are name, icon, description, link and colour, split by ::. Between "one" and
    // "two" the file holds a backslash and an n, which the screen turns into a line break.
    writeText("mods/alpha/data/credits.txt",
              "Alpha Crew\nA::a::one\\ntwo::example.org::FF8800\nB::missing::b::https://example.org/b::0x80112233\n"
              "C::c\nEsc::../../../../../x::d::l::FFFFFF");
    fs::create_directories("mods/alpha/images/credits");
    fs::copy_file("assets/images/credits/mira.png", "mods/alpha/images/credits/a.png");
    // From mods/alpha/images/credits the Esc row's key climbs four levels to the game folder and a
    // fifth to its parent, where this picture lies. Following the key would therefore find a real
    // icon.
    fs::copy_file("assets/images/credits/mira.png", game->root() / "x.png");
    rt::Ref<CreditsState> s = open();
    ASSERT_GE(s->creditsStuff.size(), 36u);
    EXPECT_EQ(names(*s, 7), (std::vector<std::string>{"Alpha Crew", "A", "B", "C", "Esc", "", "Tamblo Team"}));
    EXPECT_EQ(s->creditsStuff[1].back(), "alpha") << "the folder rides along";
    EXPECT_EQ(s->creditsStuff[3].size(), 2u) << "short rows get no folder";
    EXPECT_EQ(Paths::currentModDirectory, "");

    EXPECT_EQ(s->curSelected, 1);
    EXPECT_EQ(s->descText->text, "one\ntwo");
    EXPECT_EQ(s->bg->color, 0xFFFF8800u);
    ASSERT_TRUE(s->iconArray[0]->graphic);
    EXPECT_NE(s->iconArray[0]->graphic->key.find("mods/alpha/images/credits/a.png"), std::string::npos)
        << "the icon is looked up in the row's own folder";
    keys.tap(K::ENTER);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", "http://example.org"}));

    keys.tap(K::DOWN);
    EXPECT_EQ(s->getCurrentBGColor(), 0x80112233u) << "a full value is used as it stands";

    // A row without a colour or a link: white, and nothing to open.
    keys.tap(K::DOWN);
    EXPECT_EQ(s->curSelected, 3);
    EXPECT_EQ(s->getCurrentBGColor(), 0xFFFFFFFFu);
    EXPECT_EQ(s->descText->text, "");
    keys.tap(K::ENTER);
    EXPECT_EQ(opened.size(), 1u);
    s->creditsStuff[3] = {"C", "c", "d", "l", "zz"};
    EXPECT_EQ(s->getCurrentBGColor(), 0xFFFFFFFFu) << "a colour that is no number";

    // An icon key that leaves the game folders finds nothing, as a missing
    // one does.
    const PxGraphic* missing = s->iconArray[1]->graphic.get();
    // The title has no icon, so index 3 is Esc and index 1 is B, whose picture does not exist.
    const PxGraphic* leaving = s->iconArray[3]->graphic.get();
    EXPECT_EQ(leaving ? leaving->key : "", missing ? missing->key : "");
}

TEST_F(CreditsTest, ModRowsComeByTheModsListThenTheOtherFoldersThenModsItself) {
    for (const char* folder : {"alpha", "beta", "gamma", "delta"})
        writeText(std::string("mods/") + folder + "/data/credits.txt", std::string(folder) + " crew");
    writeText("mods/data/credits.txt", "root crew");
    // The ../x entry in modsList.txt leads here from mods, so this row would show up if the entry
    // were followed.
    writeText("x/data/credits.txt", "outside crew");
    writeText("modsList.txt", "beta|1\nalpha|1\ngamma|0\n../x|1");
    rt::Ref<CreditsState> s = open();
    EXPECT_EQ(names(*s, 9), (std::vector<std::string>{"beta crew", "", "alpha crew", "", "delta crew", "", "root crew",
                                                      "", "Tamblo Team"}));
    // gamma is switched off and adds no rows, yet its name is listed here. The empty name stands
    // for mods itself.
    EXPECT_EQ(s->modsAdded, (std::vector<std::string>{"beta", "alpha", "gamma", "delta", ""}));
    // Four titles with a blank each fill rows 0 to 7 and the game's own title is row 8, so the
    // first person is 9.
    EXPECT_EQ(s->curSelected, 9);

    // One line is not a list: every folder counts, gamma too.
    writeText("modsList.txt", "gamma|0");
    s = open();
    EXPECT_NE(std::find(s->modsAdded.begin(), s->modsAdded.end(), "gamma"), s->modsAdded.end());
    // The count shows that gamma's row is in: five files, each giving a title and a blank, make
    // the 10 extra rows.
    EXPECT_EQ(s->creditsStuff.size(), 30u + 10u);
}

TEST_F(CreditsTest, AfterBackNoKeyActs) {
    rt::Ref<CreditsState> s = open();
    keys.tap(K::ESCAPE);
    EXPECT_TRUE(s->quitting);
    keys.tap(K::DOWN);
    keys.tap(K::ENTER);
    EXPECT_EQ(s->curSelected, 1);
    EXPECT_TRUE(opened.empty());
    bool menu = false;
    // Leaving takes some frames, so the menu gets up to 120, two seconds, and the loop ends once
    // it appears.
    for (int i = 0; i < 120 && !menu; ++i) {
        keys.step();
        menu = dynamic_cast<MainMenuState*>(keys.world.game->_state.get()) != nullptr;
    }
    EXPECT_TRUE(menu);
}

} // namespace
