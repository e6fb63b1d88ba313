// Two screens where one piece is laid over another, as a player sees them
// at 1280 × 720: the pause menu opened while the song's credit card rests
// at the left edge, and the delay adjuster's bar under its "Current
// offset" text.
#include "MenuKeysFixture.h"
#include "PictureChecks.h"
#include "PlayPicture.h"
#include "ScriptTestHost.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "source/Alphabet.h"
#include "source/PauseSubState.h"
#include "source/TrackerPxText.h"
#include "source/options/NoteOffsetState.h"
#include "tools/content/DefaultSongs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using picturetest::Box;

// What `hide` takes away from the frame `draw` makes: the pixels it drew.
Box drawnBy(const std::function<std::vector<uint32_t>()>& draw, const std::function<void(bool)>& hide,
            const std::string& name = "") {
    const std::vector<uint32_t> shown = draw();
    if (!name.empty()) pixietest::saveScreenshot(shown, name);
    hide(true);
    const std::vector<uint32_t> without = draw();
    hide(false);
    return picturetest::difference(shown, without);
}

class CreditCardPicture : public playtest::PlayPictureTest {
protected:
    // As the game sets it up: the textures stay when a play screen goes, so
    // the next song's screen draws its stage.
    void SetUp() override {
        savedPersist_ = PxGraphic::defaultPersist;
        PxGraphic::defaultPersist = true;
        PlayPictureTest::SetUp();
    }
    void TearDown() override {
        PlayPictureTest::TearDown();
        PxGraphic::defaultPersist = savedPersist_;
    }

private:
    bool savedPersist_ = false;
};

TEST_F(CreditCardPicture, EachDefaultSongsTitleStaysOnItsCardUnderThePauseMenu) {
    for (const content::DefaultSong& song : content::kDefaultSongs) {
        SCOPED_TRACE(song.name);
        PlayState::SONG = playtest::PlayWorld::chart(song.name, "stage");
        rt::Ref<PlayState> s = world.play(playtest::ScriptTestHost::holdCountdown);
        // Where the card's slide rests; its texts follow it.
        s->start_credit->set_x(50);
        s->persistentUpdate = false;
        s->paused = true;
        s->openSubState(rt::make<PauseSubState>());
        for (int i = 0; i < 45; ++i) world.frame(17); // the items glide in, the texts fade in
        auto* menu = dynamic_cast<PauseSubState*>(s->subState.get());
        ASSERT_TRUE(menu);
        auto draw = [&] {
            world.game->draw();
            return renderStage(*world.stage);
        };
        const Box title = drawnBy(draw, [&](bool h) { s->creditTitle->set_visible(!h); },
                                  song.key == std::string("morning-lane") ? "pause_credit_card.png" : "");
        PxSprite& card = *s->start_credit;
        ASSERT_GT(title.count, 0);
        // Drawn pixels, outline and smoothing included, inside the card's
        // columns and rows.
        EXPECT_GE(title.left, card.x) << title;
        EXPECT_LT(title.right, card.x + card.get_width()) << title;
        EXPECT_GE(title.top, card.y) << title;
        EXPECT_LT(title.bottom, card.y + card.get_height()) << title;
        s->closeSubState();
        world.frame(17);
    }
}

class DelayPicture : public pixietest::PixieGLTest {
protected:
    void SetUp() override {
        PixieGLTest::SetUp();
        if (IsSkipped()) return;
        keys.setUp("delay-picture");
    }
    void TearDown() override {
        if (keys.world.stage) keys.tearDown();
    }
    menutest::MenuKeys keys;
};

TEST_F(DelayPicture, TheCurrentOffsetTextStaysBetweenTheBarsEnds) {
    rt::Ref<NoteOffsetState> s = keys.open(rt::make<NoteOffsetState>());
    keys.tap(PxKey::ENTER); // the delay mode
    keys.frames(10);
    auto draw = [&] {
        keys.world.game->draw();
        return renderStage(*keys.world.stage);
    };
    // The shortest and the longest number the bar allows.
    for (double delay : {0.0, 500.0}) {
        SCOPED_TRACE(delay);
        s->barPercent = delay;
        s->updateNoteDelay();
        keys.step();
        const Box text = drawnBy(draw, [&](bool h) { s->timeTxt->set_visible(!h); }, delay > 0 ? "delay_bar.png" : "");
        const Box bar = drawnBy(draw, [&](bool h) {
            s->timeBar->set_visible(!h);
            s->timeBarBG->set_visible(!h);
        });
        ASSERT_GT(text.count, 0);
        ASSERT_GT(bar.count, 0);
        EXPECT_GT(text.left, bar.left) << "text " << text << ", bar " << bar;
        EXPECT_LT(text.right, bar.right) << "text " << text << ", bar " << bar;
    }
}

} // namespace
