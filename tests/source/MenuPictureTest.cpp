// The menus' texts as a player sees them at 1280 × 720: drawn with and
// without their texts, the pixels the texts change stay inside the screen
// (a glyph cut by an edge shows as a change in the first or last column).
#include "MenuKeysFixture.h"
#include "PictureChecks.h"

#include "pixie/PixieGLTest.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "platform/text/TextField.h"
#include "source/Alphabet.h"
#include "source/AttachedText.h"
#include "source/CheckboxThingie.h"
#include "source/FreeplayState.h"
#include "source/GameplayChangersSubstate.h"
#include "source/HealthIcon.h"
#include "source/ResetScoreSubState.h"
#include "source/options/OptionsState.h"
#include "tools/content/DefaultSongs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using picturetest::Box;

class MenuPicture : public pixietest::PixieGLTest {
protected:
    void SetUp() override {
        PixieGLTest::SetUp();
        if (IsSkipped()) return;
        keys.setUp("menu-picture");
        // As the game sets it up: textures stay when the screen that loaded
        // them goes, so a question opened a second time still has its own.
        savedPersist_ = PxGraphic::defaultPersist;
        PxGraphic::defaultPersist = true;
    }
    void TearDown() override {
        if (!keys.world.stage) return;
        keys.tearDown();
        PxGraphic::defaultPersist = savedPersist_;
    }

    // The current frame drawn again; then again with `hide` applied and
    // undone: what the hidden pieces drew, saved as `name` when given.
    Box drawnBy(const std::function<void(bool)>& hide, const std::string& name = "") {
        keys.world.game->draw();
        const std::vector<uint32_t> shown = renderStage(*keys.world.stage);
        if (!name.empty()) pixietest::saveScreenshot(shown, name);
        hide(true);
        keys.world.game->draw();
        const std::vector<uint32_t> without = renderStage(*keys.world.stage);
        hide(false);
        return picturetest::difference(shown, without);
    }

    // Inside the screen's left and right edges, off the first and last columns.
    static void insideTheSides(const Box& b) {
        EXPECT_GT(b.count, 0) << "the texts were drawn";
        EXPECT_GT(b.left, 0) << b;
        EXPECT_LT(b.right, 1279) << b;
    }

    menutest::MenuKeys keys;

private:
    bool savedPersist_ = false;
};

template <class G>
void show(G& group, bool hidden) {
    group->set_visible(!hidden);
}

TEST_F(MenuPicture, TheModifiersLongestValuesFitOnEveryRow) {
    // The longest value of each number row (one decimal and the "X") and
    // the longer scroll type.
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrolltype"), rt::Dynamic("multiplicative"));
    for (const char* key : {"scrollspeed", "healthgain", "healthloss"})
        ClientPrefs::gameplaySettings->set(rt::Dynamic(key), rt::Dynamic(2.5));
    rt::Ref<GameplayChangersSubstate> page = keys.over(rt::make<GameplayChangersSubstate>());
    for (int32_t row = 0; row < int32_t(page->optionsArray->length()); ++row) {
        SCOPED_TRACE(row);
        page->changeSelection(row - page->curSelected);
        keys.frames(45); // the rows glide into their places
        insideTheSides(drawnBy(
            [&](bool hidden) {
                show(page->grpOptions, hidden);
                show(page->grpTexts, hidden);
                show(page->checkboxGroup, hidden);
            },
            row == 0 ? "modifiers.png" : ""));
    }
}

TEST_F(MenuPicture, EveryOptionsHubEntryFitsWhenSelected) {
    OptionsState::curSelected = 0;
    rt::Ref<OptionsState> hub = keys.open(rt::make<OptionsState>());
    keys.frames(30);
    size_t longest = 0;
    for (const std::string& o : hub->options) longest = std::max(longest, o.size());
    for (size_t entry = 0; entry < hub->options.size(); ++entry) {
        SCOPED_TRACE(hub->options[entry]);
        hub->changeSelection(int32_t(entry) - OptionsState::curSelected);
        keys.step();
        insideTheSides(drawnBy(
            [&](bool hidden) {
                show(hub->grpOptions, hidden);
                show(hub->selectorLeft, hidden);
                show(hub->selectorRight, hidden);
            },
            hub->options[entry].size() == longest ? "options_hub.png" : ""));
    }
    OptionsState::curSelected = 0;
}

TEST_F(MenuPicture, FreePlayListsEveryDefaultSongAndItsHelpBarFitsOneLine) {
    FreeplayState::curSelected = 0;
    rt::Ref<FreeplayState> menu = keys.open(rt::make<FreeplayState>());
    keys.frames(30);
    std::vector<std::string> listed, defaults;
    for (const rt::Dynamic& s : menu->songs->items) listed.push_back(dynamic_cast<SongMetadata*>(s.asObject())->songName);
    for (const content::DefaultSong& song : content::kDefaultSongs) defaults.push_back(song.name);
    EXPECT_EQ(listed, defaults) << "both default weeks are open";

    PxText* help = nullptr;
    for (int32_t i = 0; i < menu->members->length(); ++i)
        if (auto* t = dynamic_cast<PxText*>(menu->members->at(i)); t && t->text.starts_with("Press SPACE")) help = t;
    ASSERT_TRUE(help);
    const Box b = drawnBy([&](bool hidden) { help->set_visible(!hidden); }, "freeplay.png");
    insideTheSides(b);
    // One line on the bar along the bottom: nothing runs on below it (where
    // no pixel would show it).
    EXPECT_GE(b.top, 720 - 26) << b;
    EXPECT_LT(b.bottom, 719) << b;
    EXPECT_EQ(help->textField->numLines(), 1);
}

TEST_F(MenuPicture, TheScoreResetIconStandsBeforeTheSongsName) {
    // Short names keep the full size, longer ones shrink the name and the
    // icon alike; the default songs have both.
    for (const content::DefaultSong& song : content::kDefaultSongs) {
        SCOPED_TRACE(song.name);
        rt::Ref<ResetScoreSubState> question = keys.over(rt::make<ResetScoreSubState>(song.name, 1, "dad"));
        keys.frames(30); // faded in
        Alphabet* name = dynamic_cast<Alphabet*>(question->alphabetArray->get(1).asObject());
        ASSERT_TRUE(name && question->icon);
        const Box icon = drawnBy([&](bool hidden) { question->icon->set_visible(!hidden); });
        const Box text = drawnBy([&](bool hidden) { name->set_visible(!hidden); });
        EXPECT_GT(icon.count, 0);
        EXPECT_LT(icon.right, text.left) << "icon " << icon << ", name " << text;
        question->close();
        keys.frames(2);
    }
}

} // namespace
