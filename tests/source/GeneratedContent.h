#pragma once
// Sprites over the content the build generated: the test programs run in
// the build's bin/ folder, beside assets/ and manifest/, so the four asset
// libraries are read from there as the game reads them at start-up. The
// libraries registered before, and Paths' caches, are put back after.
#include "pixie/SpriteFixture.h"

#include "platform/assets/AssetLibrary.h"
#include "source/ClientPrefs.h"
#include "source/Paths.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace contenttest {

inline const char* const kLibraries[] = {"default", "shared", "songs", "videos"};

class ContentWorld {
public:
    void setUp() {
        sprites_.setUp();
        for (const char* name : kLibraries) saved_.emplace_back(name, platform::assets::getLibrary(name));
        for (const char* name : kLibraries) platform::assets::loadLibrary(name, "./");
        resetPaths();
        ClientPrefs::globalAntialiasing = true;
    }
    void tearDown() {
        resetPaths();
        for (auto& [name, library] : saved_) {
            if (library) platform::assets::registerLibrary(name, library);
            else platform::assets::unregisterLibrary(name);
        }
        saved_.clear();
        sprites_.tearDown();
    }

    static void resetPaths() {
        Paths::currentModDirectory.clear();
        Paths::currentLevel.reset();
        Paths::localTrackedAssets.clear();
        Paths::currentTrackedAssets.clear();
        Paths::currentTrackedSounds.clear();
    }

private:
    pixietest::SpriteWorld sprites_;
    std::vector<std::pair<std::string, std::shared_ptr<platform::AssetLibrary>>> saved_;
};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }

private:
    ContentWorld world_;
};

} // namespace contenttest
