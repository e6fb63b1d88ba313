// Notes keep the skin they found for the rest of the screen; what could
// make the lookup answer differently (another screen, another mod folder,
// the graphic released) makes the next note look again.
#include "PlayFixture.h"
#include "source/Note.h"
#include "source/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace note_skins_per_screen_test {

namespace fs = std::filesystem;

using playtest::PlayTest;

rt::Ref<Note> editorNote() { return rt::make<Note>(0, 0, nullptr, false, true); }

// The file a note's graphic was read from, without its library part.
std::string fileOf(const Note& note) {
    if (!note.graphic) return "";
    const std::string& key = note.graphic->key;
    const size_t colon = key.find(':');
    return colon == std::string::npos ? key : key.substr(colon + 1);
}

// The skin's image and atlas copied into a mod's images folder.
void copySkinTo(const std::string& from, const std::string& folder) {
    fs::create_directories(folder);
    const fs::path image(from);
    fs::copy_file(image, fs::path(folder) / "NOTE_assets.png", fs::copy_options::overwrite_existing);
    fs::copy_file(fs::path(image).replace_extension(".xml"), fs::path(folder) / "NOTE_assets.xml",
                  fs::copy_options::overwrite_existing);
}

void switchScreen(playtest::PlayWorld& world) {
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    PxG::switchState(rt::make<PlayLobby>());
    world.frame(17);
}

TEST_F(PlayTest, ASkinFoundOnAScreenIsLookedUpAgainWhenWhatItDependsOnChanges) {
    auto first = editorNote();
    const std::string shipped = fileOf(*first);
    ASSERT_EQ(shipped.rfind("assets/", 0), 0u) << shipped;

    // A skin put in the mod folder meanwhile is not looked for on this
    // screen, and the kept one is still marked in use by it.
    copySkinTo(shipped, "mods/images");
    Paths::localTrackedAssets.clear();
    auto second = editorNote();
    EXPECT_EQ(second->graphic, first->graphic);
    EXPECT_EQ(Paths::localTrackedAssets, std::vector<std::string>{first->graphic->key});

    // The next screen finds it, and so does the screen after the graphic
    // was released beneath the kept skin.
    switchScreen(world);
    auto modded = editorNote();
    EXPECT_EQ(fileOf(*modded), "mods/images/NOTE_assets.png");
    Paths::localTrackedAssets.clear();
    Paths::clearUnusedMemory();
    auto reloaded = editorNote();
    EXPECT_EQ(fileOf(*reloaded), "mods/images/NOTE_assets.png");
    ASSERT_NE(reloaded->graphic, nullptr);
    EXPECT_NE(reloaded->graphic->bitmap, nullptr) << "a released graphic was handed out again";
    EXPECT_NE(reloaded->frames, modded->frames);

    // Another current mod folder is looked up at once, and so is the way back.
    copySkinTo(shipped, "mods/pack/images");
    Paths::currentModDirectory = "pack";
    EXPECT_EQ(fileOf(*editorNote()), "mods/pack/images/NOTE_assets.png");
    Paths::currentModDirectory.clear();
    EXPECT_EQ(fileOf(*editorNote()), "mods/images/NOTE_assets.png");
}

} // namespace note_skins_per_screen_test
