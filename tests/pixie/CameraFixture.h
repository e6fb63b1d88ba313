/*
 * Puts one test in a known camera world and takes it down again. CameraWorld holds the saved
 * globals and knows nothing of gtest, so another fixture can own one too, while CameraFixture ties
 * it to SetUp and TearDown. Each setUp needs its tearDown, since the saved values live in the
 * object between the two calls.
 */
#pragma once
// A 1280 × 720 game at 60 updates a second without a game object, with a
// fresh camera front end and a seeded random generator; restores what it
// changed afterwards.
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/scaleModes/BaseScaleMode.h"

#include <gtest/gtest.h>

namespace pixietest {

class CameraWorld {
public:
    void setUp() {
        // Comes before the saves, so the values put back later are those the engine has after its
        // static setup.
        PxG::staticInit();
        savedInitialWidth_ = PxG::initialWidth;
        savedInitialHeight_ = PxG::initialHeight;
        savedWidth_ = PxG::width;
        savedHeight_ = PxG::height;
        savedRate_ = PxG::updateFramerate;
        PxG::width = PxG::initialWidth = 1280;
        PxG::height = PxG::initialHeight = 720;
        PxG::updateFramerate = 60;
        PxG::scaleMode->onMeasure(1280, 720);
        savedCameras_ = PxG::cameras;
        PxG::cameras = rt::make<CameraFrontEnd>();
        PxG::camera = nullptr;
        // A fixed seed makes random effects, such as a shake, repeat exactly.
        PxG::random->set_initialSeed(42);
    }
    void tearDown() {
        PxG::camera = nullptr;
        PxG::cameras = savedCameras_;
        // This static list would otherwise carry one test's cameras into the next.
        PxCamera::_defaultCameras = nullptr;
        PxG::initialWidth = savedInitialWidth_;
        PxG::initialHeight = savedInitialHeight_;
        PxG::width = savedWidth_;
        PxG::height = savedHeight_;
        PxG::updateFramerate = savedRate_;
    }

private:
    int savedInitialWidth_ = 0, savedInitialHeight_ = 0;
    int savedWidth_ = 0, savedHeight_ = 0, savedRate_ = 0;
    rt::Ref<CameraFrontEnd> savedCameras_;
};

class CameraFixture : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }

private:
    CameraWorld world_;
};

} // namespace pixietest
