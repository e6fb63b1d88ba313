// PxG.cameras: the list and its IDs, default draw targets, the signals,
// the background colour and the frame's lock, render and unlock.
#include "pixie/CameraFixture.h"
#include "pixie/game/GameHarness.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"

#include <string>
#include <vector>

namespace camerafrontendtest {

namespace {

// Checks that PxG.cameras keeps its list, IDs, default draw targets and signals in step while
// cameras are added, removed and reset. A camera's ID is its position in the list, so a removal
// renumbers those behind it. The defaults are a separate list, shared with
// PxCamera::_defaultCameras. listen() records signals from the moment it is called, so tests call
// it after their set-up. A second fixture runs a real game to check the order of display children
// and the reset of the draw counter.
class CameraFrontEndTest : public pixietest::CameraFixture {
protected:
    std::vector<std::string> events;
    void listen() {
        PxG::cameras->cameraAdded->add(rt::makeFunction([this](rt::Args a) -> rt::Dynamic {
            // The ID is read inside the handler, which shows that it is set before the signal goes
            // out.
            events.push_back("added " + std::to_string(dynamic_cast<PxCamera*>(a[0].asObject())->ID));
            return {};
        }));
        PxG::cameras->cameraRemoved->add(rt::makeFunction([this](rt::Args a) -> rt::Dynamic {
            auto* c = dynamic_cast<PxCamera*>(a[0].asObject());
            // exists is read while the signal runs, so "destroyed" means the camera was destroyed
            // before the listeners were told.
            events.push_back(std::string("removed") + (c->exists ? "" : " destroyed"));
            return {};
        }));
    }
    static std::vector<int> ids() {
        std::vector<int> out;
        for (auto& c : PxG::cameras->list->items) out.push_back(c->ID);
        return out;
    }
};

TEST_F(CameraFrontEndTest, RemovingRenumbersAndDestroysUnlessAskedNotTo) {
    auto& fe = *PxG::cameras;
    auto a = fe.add(rt::make<PxCamera>()), b = fe.add(rt::make<PxCamera>()), c = fe.add(rt::make<PxCamera>(), false);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(fe.defaults->length(), 2) << "a camera added as no default target is drawn but not a default";
    // The same array and not a copy, so changes to the defaults reach drawing code that reads the
    // static.
    EXPECT_EQ(PxCamera::_defaultCameras, fe.defaults);

    // Removes index 1: c moves from ID 2 to 1 but was not a default, so one default, a, is left.
    fe.remove(b);
    EXPECT_EQ(ids(), (std::vector<int>{0, 1}));
    EXPECT_EQ(fe.list->at(1), c.get());
    EXPECT_FALSE(b->exists);
    EXPECT_EQ(fe.defaults->length(), 1);

    fe.remove(a, false);
    EXPECT_TRUE(a->exists) << "kept alive to be added again";
    EXPECT_EQ(c->ID, 0);
    // Added again at the end of the list, so it gets ID 1 and not its former 0.
    fe.add(a);
    EXPECT_EQ(a->ID, 1);

    listen();
    // Already removed above, so this is a camera the list no longer knows.
    fe.remove(b);
    fe.remove(nullptr);
    EXPECT_TRUE(events.empty()) << "removing a camera not in the list does nothing";
}

TEST_F(CameraFrontEndTest, ResetRemovesEveryCameraThenAddsOneThatKeepsTheBackground) {
    auto& fe = *PxG::cameras;
    // Gives the list its main camera; the two added next make three, with index 2 the last.
    fe.reset();
    fe.add(rt::make<PxCamera>());
    fe.add(rt::make<PxCamera>());
    fe.set_bgColor(0xFF336699);
    EXPECT_EQ(fe.list->at(2)->bgColor, 0xFF336699u) << "the colour reaches every camera";
    // Holding a reference keeps the old camera's memory from being reused, so the later comparison
    // of the two is meaningful.
    auto old = PxG::camera;
    listen();
    fe.reset();
    EXPECT_EQ(events, (std::vector<std::string>{"removed destroyed", "removed destroyed", "removed destroyed",
                                                "added 0"}));
    EXPECT_NE(PxG::camera, old);
    EXPECT_EQ(PxG::camera->ID, 0);
    EXPECT_EQ(PxG::camera->bgColor, 0xFF336699u) << "the new camera takes the old main camera's background";
    EXPECT_EQ(fe.list->length(), 1);
    EXPECT_EQ(PxCamera::_defaultCameras->length(), 1);
    EXPECT_EQ(PxCamera::_defaultCameras->at(0), PxG::camera.get());
    EXPECT_EQ(PxG::camera->width, 1280);

    PxG::camera = nullptr;
    EXPECT_EQ(fe.get_bgColor(), 0xFF000000u) << "black without a main camera";

    // A script may hand the list an element that is no camera: it arrives
    // as an empty slot, which remove() ignores. reset must still end.
    auto kept = rt::make<PxCamera>();
    const rt::Dynamic list(rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(3), rt::Dynamic(kept)}));
    rt::setField(&fe, "list", list);
    ASSERT_EQ(fe.list->at(0), nullptr);
    fe.reset();
    EXPECT_EQ(fe.list->length(), 1);
    // The empty slot in front of it does not keep this camera from being removed and destroyed.
    EXPECT_FALSE(kept->exists);
}

TEST_F(CameraFrontEndTest, DefaultDrawTargetsChangeOnlyForListedCameras) {
    auto& fe = *PxG::cameras;
    auto listed = fe.add(rt::make<PxCamera>(), false);
    auto stranger = rt::make<PxCamera>();
    struct Case {
        rt::Ref<PxCamera> camera;
        bool value;
        int expectedDefaults;
    };
    // The cases run in order on the same list, so each count builds on the one before: 0, then 1,
    // still 1 when set twice, still 1 for the unlisted camera, and back to 0.
    const Case cases[] = {{listed, false, 0}, {listed, true, 1}, {listed, true, 1}, {stranger, true, 1},
                          {listed, false, 0}};
    for (const Case& c : cases) {
        fe.setDefaultDrawTarget(c.camera, c.value);
        EXPECT_EQ(fe.defaults->length(), c.expectedDefaults);
    }
}

TEST_F(CameraFrontEndTest, GroupEffectsReachEveryCameraWithTheSameCallback) {
    auto& fe = *PxG::cameras;
    fe.add(rt::make<PxCamera>());
    fe.add(rt::make<PxCamera>());
    int done = 0;
    fe.flash(0xFFFFFFFF, 0.1, rt::Callback<void()>([&] { ++done; }));
    // One step of 0.2 is longer than the flash of 0.1, so both flashes finish in this update.
    fe.update(0.2);
    EXPECT_EQ(done, 2) << "once per camera";
    fe.fade(0xFF000000, 0.1);
    fe.shake(0.1, 0.1);
    for (auto& c : fe.list->items) {
        EXPECT_GT(c->_fxFadeDuration, 0);
        EXPECT_GT(c->_fxShakeDuration, 0);
    }
}

TEST_F(CameraFrontEndTest, AnInvisibleCameraKeepsItsLastFrame) {
    auto& fe = *PxG::cameras;
    auto shown = fe.add(rt::make<PxCamera>()), hidden = fe.add(rt::make<PxCamera>());
    fe.lock();
    fe.render();
    fe.unlock();
    EXPECT_FALSE(hidden->canvas->graphics().empty()) << "the background is the first command";
    // Started before hiding, so there is an effect that would add draw commands if the hidden
    // camera were still processed.
    hidden->flash();
    hidden->set_visible(false);
    EXPECT_FALSE(hidden->flashSprite->visible());
    const size_t before = hidden->canvas->graphics().commands().size();
    // A second full frame with the camera hidden. The command count is compared because clearing
    // would lower it and filling or effects would raise it.
    fe.lock();
    fe.render();
    fe.unlock();
    EXPECT_EQ(hidden->canvas->graphics().commands().size(), before) << "neither cleared, filled nor given effects";
}

// With a game: camera roots sit below the input container, newest on top.
class CameraFrontEndGameTest : public gametest::GameHarness {};

// A state with nothing in it, so the game can start without drawing anything of its own.
class EmptyState : public PxState {
    PX_CLASS(EmptyState, PxState)
};

TEST_F(CameraFrontEndGameTest, CameraRootsGoBelowTheInputContainerInOrder) {
    start<EmptyState>();
    auto second = PxG::cameras->add(rt::make<PxCamera>());
    // Taken after the second camera was added, because each root inserted below the input
    // container moves it up by one.
    const int input = game->getChildIndex(game->_inputContainer.get());
    EXPECT_EQ(game->getChildIndex(PxG::camera->flashSprite.get()), input - 2);
    EXPECT_EQ(game->getChildIndex(second->flashSprite.get()), input - 1);
    // Fetched before the removal, since a destroyed camera may have let go of its root. The index
    // of -1 below means it is no longer a child.
    platform::Sprite* root = second->flashSprite.get();
    PxG::cameras->remove(second);
    EXPECT_EQ(game->getChildIndex(root), -1);

    // A frame of the game zeroes the draw counter before drawing.
    PxDrawBaseItem::drawCalls = 99;
    frame(17);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 0) << "nothing was drawn";
}

} // namespace

// Gives the class its name in the registry; the empty body adds no members to it.
PX_REGISTER(EmptyState, "test.cameras.EmptyState") {}

} // namespace camerafrontendtest
