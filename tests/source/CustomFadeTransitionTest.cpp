// Changing screens through the fade: the wipe's sizes and motion, the
// switch it performs at its end (and again when destroyed), the skip flags,
// resets, a second switch during a fade, the camera of the next wipe, and
// pictures halfway through both directions.
#include "pixie/PixieGLTest.h"
#include "pixie/SpriteFixture.h"
#include "pixie/game/GameHarness.h"

#include "pixie/PxCamera.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "platform/bitmap/BitmapData.h"
#include "source/Conductor.h"
#include "source/CustomFadeTransition.h"
#include "source/MusicBeatState.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Screens counting their instances and their create calls.
#define FADE_TEST_SCREEN(Name)                                                                                         \
    class Name : public MusicBeatState {                                                                               \
        PX_CLASS(Name, MusicBeatState)                                                                                 \
    public:                                                                                                            \
        static inline int made = 0;                                                                                    \
        static inline int created = 0;                                                                                 \
        Name() { ++made; }                                                                                             \
        void create() override {                                                                                       \
            ++created;                                                                                                 \
            MusicBeatState::create();                                                                                  \
        }                                                                                                              \
    };
FADE_TEST_SCREEN(Alpha)
FADE_TEST_SCREEN(Beta)
FADE_TEST_SCREEN(Gamma)
#undef FADE_TEST_SCREEN

} // namespace

namespace customfadetransitiontest {

// A screen that runs a hook in its update, as a menu acts on a key press.
class Acting : public MusicBeatState {
    PX_CLASS(Acting, MusicBeatState)
public:
    std::function<void()> onUpdate;
    void update(double elapsed) override {
        if (auto hook = std::exchange(onUpdate, nullptr)) hook();
        MusicBeatState::update(elapsed);
    }
};

PX_REGISTER(Acting, "test.fade.Acting") {}

} // namespace customfadetransitiontest

PX_REGISTER(Alpha, "test.fade.Alpha") {}
PX_REGISTER(Beta, "test.fade.Beta") {}
PX_REGISTER(Gamma, "test.fade.Gamma") {}

namespace {

using customfadetransitiontest::Acting;
using T = PxTransitionableState;

// A game on a variable time step: frame(100) is exactly a tenth of a second.
class FadeSwitch : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        savedFixed_ = PxG::fixedTimestep;
        PxG::fixedTimestep = false;
        T::skipNextTransIn = T::skipNextTransOut = false;
        CustomFadeTransition::finishCallback = nullptr;
        CustomFadeTransition::nextCamera = nullptr;
        Conductor::songPosition = 0;
        Alpha::made = Alpha::created = Beta::made = Beta::created = Gamma::made = Gamma::created = 0;
    }
    void TearDown() override {
        CustomFadeTransition::finishCallback = nullptr;
        CustomFadeTransition::nextCamera = nullptr;
        T::skipNextTransIn = T::skipNextTransOut = false;
        GameHarness::TearDown();
        PxG::fixedTimestep = savedFixed_;
    }

    // The game showing S without a fade-in, from then on on a variable step
    // (the first step puts the fixed one back).
    template <class S>
    S* begin() {
        T::skipNextTransOut = true;
        start<S>();
        game->_startTime = now;
        game->_total = 0;
        frame(17);
        PxG::fixedTimestep = false;
        return state<S>();
    }
    // The fade open (or about to open) over the current screen.
    CustomFadeTransition* fade() const {
        PxState* s = game->_state.get();
        PxSubState* sub = s->_requestedSubState ? s->_requestedSubState.get() : s->subState.get();
        return dynamic_cast<CustomFadeTransition*>(sub);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(100);
    }

private:
    bool savedFixed_ = true;
};

TEST_F(FadeSwitch, SizesFollowTheCameraZoomWithinItsLimitsFromStretchedSmallPictures) {
    begin<Alpha>();
    struct Case {
        double zoom;
        double w, h, x;
    };
    const Case cases[] = {
        {1, 1280, 720, 0},
        {0.5, 2560, 1440, -640},
        {2, 1280, 720, 0},              // above 1 counts as 1
        {0.01, 25600, 14400, -12160},   // below 0.05 counts as 0.05
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        PxG::camera->zoom = c.zoom;
        for (bool in : {false, true}) {
            auto t = rt::make<CustomFadeTransition>(0.6, in);
            PxSprite& g = *t->transGradient;
            PxSprite& b = *t->transBlack;
            EXPECT_EQ(g.width, c.w);
            EXPECT_EQ(g.height, c.h);
            EXPECT_EQ(b.width, c.w);
            EXPECT_EQ(b.height, c.h + 400);
            EXPECT_EQ(g.x, c.x);
            EXPECT_EQ(b.x, c.x);
            EXPECT_EQ(g.y, in ? -(c.h + 400) : -c.h);
            EXPECT_EQ(g.scrollFactor->x(), 0);
            EXPECT_EQ(b.scrollFactor->y(), 0);
            // Drawn from a column of pixels and a single black one: a 25600
            // pixel wide bitmap would take gigabytes.
            EXPECT_EQ(g.graphic->bitmap->width(), 1);
            EXPECT_LE(g.graphic->bitmap->height(), 1024);
            EXPECT_EQ(b.graphic->bitmap->width() * b.graphic->bitmap->height(), 1);
            EXPECT_EQ(g.graphic->bitmap->getPixel32(0, 0), in ? 0x00000000u : 0xFF000000u);
            // The column is made once per direction and height.
            EXPECT_EQ(rt::make<CustomFadeTransition>(0.6, in)->transGradient->graphic, g.graphic);
        }
    }
}

TEST_F(FadeSwitch, AFadeOutCoversTheScreenAndOnlyThenSwitches) {
    Alpha* alpha = begin<Alpha>();
    ASSERT_NE(alpha, nullptr);
    MusicBeatState::switchState(rt::make<Beta>());
    CustomFadeTransition* out = fade();
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->isTransIn);
    EXPECT_TRUE(out->leTween);
    EXPECT_EQ(out->transGradient->y, -720);
    EXPECT_EQ(out->transBlack->y, -720 - 1120 + 50);
    for (int i = 1; i <= 5; ++i) {
        frame(100);
        SCOPED_TRACE(i);
        EXPECT_NEAR(out->transGradient->y, -720 + 1490 * i / 6.0, 1e-6);
        EXPECT_EQ(out->transBlack->y, out->transGradient->y - 1120); // the curtain rides above
        EXPECT_EQ(game->_requestedState.get(), alpha);
    }
    frame(100);
    EXPECT_NEAR(out->transGradient->y, 770, 1e-6);
    EXPECT_NE(dynamic_cast<Beta*>(game->_requestedState.get()), nullptr);
    EXPECT_EQ(Beta::created, 0);

    frame(100);
    ASSERT_NE(state<Beta>(), nullptr);
    EXPECT_EQ(Beta::made, 1);
    EXPECT_EQ(Beta::created, 1);
    // The new screen opens its own fade-in.
    ASSERT_NE(fade(), nullptr);
    EXPECT_TRUE(fade()->isTransIn);
    EXPECT_FALSE(fade()->leTween);
}

// A fade-out asked for in a screen's update starts moving in that frame;
// the switch its end asks for begins the next screen in the frame after
// (the rule) or, handed over within the frame, in the frame it completes.
TEST_F(FadeSwitch, AFadeOutAskedInAnUpdateMovesAtOnceAndItsEndSwitchesByItsHandOver) {
    struct Case {
        const char* name;
        void (*ask)(const rt::Ref<PxState>&);
        int createdInFrame;
    };
    const Case cases[] = {
        {"switchState", &MusicBeatState::switchState, 7},
        {"switchStateWithinFrame", &MusicBeatState::switchStateWithinFrame, 6},
    };
    begin<Acting>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!state<Acting>()) { // back to a screen that acts, without a fade-in
            T::skipNextTransOut = true;
            PxG::switchState(rt::make<Acting>());
            frame(100);
        }
        Beta::created = 0;
        Acting* acting = state<Acting>();
        ASSERT_NE(acting, nullptr);
        acting->onUpdate = [&c] { c.ask(rt::make<Beta>()); };
        frame(100);
        CustomFadeTransition* out = fade();
        ASSERT_NE(out, nullptr);
        ASSERT_FALSE(out->isTransIn);
        EXPECT_NEAR(out->transGradient->y, -720 + 1490 / 6.0, 1e-6) << "moved in the frame it was asked in";
        int frameNo = 1;
        while (frameNo < 8 && Beta::created == 0) {
            frame(100);
            ++frameNo;
        }
        EXPECT_EQ(frameNo, c.createdInFrame);
        ASSERT_NE(state<Beta>(), nullptr);
        ASSERT_NE(fade(), nullptr);
        EXPECT_TRUE(fade()->isTransIn);
        EXPECT_EQ(game->_state->subState.get(), fade()) << "its fade-in is open in the frame it was created";
    }
}

TEST_F(FadeSwitch, AFadeInUncoversTheScreenAndClosesAfterItsTime) {
    begin<Alpha>();
    T::skipNextTransIn = true;
    MusicBeatState::switchState(rt::make<Beta>());
    frame(0);
    ASSERT_NE(state<Beta>(), nullptr);
    CustomFadeTransition* in = fade();
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->isTransIn);
    EXPECT_EQ(in->transGradient->y, -1120);
    frames(6);
    EXPECT_EQ(game->_state->subState.get(), in);
    EXPECT_NEAR(in->transGradient->y, -1120 + 1890 * 6 / 7.0, 1e-6);
    EXPECT_EQ(in->transBlack->y, in->transGradient->y + 720); // the curtain hangs below
    frame(100);
    EXPECT_EQ(game->_state->subState, nullptr);
    EXPECT_EQ(game->_state->_requestedSubState, nullptr);
}

TEST_F(FadeSwitch, EachSkipFlagSkipsItsOwnFadeOnceAndIsCleared) {
    begin<Alpha>();
    EXPECT_FALSE(T::skipNextTransOut); // cleared by the create that honoured it

    // No fade-out: the switch is requested at once.
    T::skipNextTransIn = true;
    MusicBeatState::switchState(rt::make<Beta>());
    EXPECT_FALSE(T::skipNextTransIn);
    EXPECT_EQ(fade(), nullptr);
    frame(100);
    ASSERT_NE(state<Beta>(), nullptr);
    ASSERT_NE(fade(), nullptr); // the fade-in was not skipped
    EXPECT_TRUE(fade()->isTransIn);
    frames(8);

    // No fade-in: the fade-out still runs.
    T::skipNextTransOut = true;
    MusicBeatState::switchState(rt::make<Gamma>());
    ASSERT_NE(fade(), nullptr);
    EXPECT_FALSE(fade()->isTransIn);
    frames(7);
    ASSERT_NE(state<Gamma>(), nullptr);
    EXPECT_EQ(fade(), nullptr);
    EXPECT_FALSE(T::skipNextTransOut);

    // Only once: the next screen fades in again.
    T::skipNextTransIn = true;
    MusicBeatState::switchState(rt::make<Alpha>());
    frame(100);
    ASSERT_NE(state<Alpha>(), nullptr);
    ASSERT_NE(fade(), nullptr);
    EXPECT_TRUE(fade()->isTransIn);
}

TEST_F(FadeSwitch, AResetShowsOneFreshInstanceAlthoughTheSwitchRunsTwice) {
    Alpha* original = begin<Alpha>();
    ASSERT_NE(original, nullptr);
    int runs = 0;
    MusicBeatState::resetState();
    rt::Callback<void()> reset = CustomFadeTransition::finishCallback;
    CustomFadeTransition::finishCallback = [&runs, reset] {
        ++runs;
        reset();
    };
    frames(7);
    Alpha* fresh = state<Alpha>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, original);
    EXPECT_EQ(runs, 2); // at the end of the fade, and when it was destroyed
    EXPECT_EQ(Alpha::made, 3);
    EXPECT_EQ(Alpha::created, 2); // only the last instance requested was created
    ASSERT_NE(fade(), nullptr);
    EXPECT_TRUE(fade()->isTransIn);
    frame(100);
    EXPECT_EQ(state<Alpha>(), fresh);
}

TEST_F(FadeSwitch, ASecondSwitchDuringAFadeOutGoesToTheSecondTargetAtOnce) {
    begin<Alpha>();
    MusicBeatState::switchState(rt::make<Beta>());
    frames(2);
    MusicBeatState::switchState(rt::make<Gamma>());
    frame(100); // the first fade-out is replaced and, destroyed, switches
    frame(100);
    ASSERT_NE(state<Gamma>(), nullptr);
    EXPECT_EQ(Beta::created, 0);
    EXPECT_EQ(Gamma::created, 1);
}

TEST_F(FadeSwitch, TheNextCameraServesOnlyTheNextTransition) {
    begin<Alpha>();
    auto top = PxG::cameras->add(rt::make<PxCamera>());
    CustomFadeTransition::nextCamera = top;
    MusicBeatState::switchState(rt::make<Beta>());
    EXPECT_EQ(CustomFadeTransition::nextCamera, nullptr);
    for (PxSprite* s : {fade()->transGradient.get(), fade()->transBlack.get()}) {
        ASSERT_TRUE(s->_cameras);
        ASSERT_EQ(s->_cameras->items.size(), 1u);
        EXPECT_EQ(s->_cameras->items[0], top);
    }
    frames(7);
    ASSERT_NE(state<Beta>(), nullptr);
    ASSERT_NE(fade(), nullptr);
    EXPECT_EQ(fade()->transGradient->_cameras, nullptr);
    EXPECT_EQ(fade()->transBlack->_cameras, nullptr);
}

// Pictures halfway through both directions, over a white screen.
class FadePicture : public pixietest::StageGLTest<pixietest::SpriteWorld> {
protected:
    void SetUp() override {
        StageGLTest::SetUp();
        if (IsSkipped()) return;
        PxG::cameras->reset();
        PxG::camera->bgColor = 0xFFFFFFFF;
        stage->addChild(PxG::camera->flashSprite);
        savedTweens_ = PxTween::globalManager;
        PxTween::globalManager = rt::make<PxTweenManager>();
    }
    void TearDown() override {
        PxTween::globalManager = savedTweens_;
        StageGLTest::TearDown();
    }
    std::vector<uint32_t> halfway(bool in, double seconds, const std::string& name) {
        auto t = rt::make<CustomFadeTransition>(seconds, in);
        PxTween::globalManager->update(seconds / 2);
        t->update(0);
        auto px = gameFrame(*stage, [&] { t->draw(); });
        pixietest::saveScreenshot(px, name);
        PxTween::globalManager->clear();
        return px;
    }
    static int grey(uint32_t c) { return c & 0xFF; }

private:
    rt::Ref<PxTweenManager> savedTweens_;
};

TEST_F(FadePicture, HalfwayOutTheTopIsCoveredAndTheEdgeFadesDownwards) {
    // The gradient runs from y 25 (black) to 745 (clear).
    auto px = halfway(false, 0.6, "fade_out_halfway.png");
    for (int x : {0, 640, 1279}) {
        SCOPED_TRACE(x);
        EXPECT_LE(grey(at(px, x, 10)), 2);
        EXPECT_NEAR(grey(at(px, x, 385)), 128, 8);
        EXPECT_GE(grey(at(px, x, 715)), 235);
    }
}

TEST_F(FadePicture, HalfwayInTheBottomIsStillCoveredAndTheTopShows) {
    // The gradient runs from y -175 (clear) to 545 (black), the curtain below.
    auto px = halfway(true, 0.7, "fade_in_halfway.png");
    for (int x : {0, 640, 1279}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(grey(at(px, x, 0)), 193, 8);
        EXPECT_NEAR(grey(at(px, x, 185)), 128, 8);
        EXPECT_LE(grey(at(px, x, 600)), 2);
        EXPECT_LE(grey(at(px, x, 719)), 2);
    }
}

} // namespace
