#pragma once
// Characters, icons and props over files written by the test: a game folder
// in a temporary directory (the working folder while the test runs) with
// sprites, a tween manager of its own, settings at their defaults and
// traces kept for the test to read. Atlases are Sparrow sheets of small
// square frames, frame i filled with a colour of its own.
#include "ChartFolder.h"

#include "pixie/SpriteFixture.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "platform/assets/PngEncoder.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/PlayState.h"

#include <string>
#include <vector>

namespace contenttest {

class CharacterFolderTest : public ChartFolderTest {
public:
    void SetUp() override {
        ChartFolderTest::SetUp();
        sprites_.setUp();
        previousTweens_ = PxTween::globalManager;
        tweens = rt::make<PxTweenManager>();
        PxTween::globalManager = tweens;
        ClientPrefs::globalAntialiasing = true;
        PlayState::doubleGhostsOn = true;
        Character::DEFAULT_CHARACTER = "bf";
        savedBpm_ = Conductor::bpm;
        Conductor::changeBPM(100);
        // The default character every missing file falls back to.
        writeAtlas("characters/default", {"BF idle dance0000", "BF idle dance0001"});
        writeText("assets/characters/bf.json", R"({"image": "characters/default", "healthicon": "bf",
            "position": [5, 6], "animations": [{"anim": "idle", "name": "BF idle dance", "fps": 24,
            "loop": false, "indices": [], "offsets": [0, 0]}]})");
    }
    void TearDown() override {
        tweens->clear();
        tweens->destroy();
        PxTween::globalManager = previousTweens_;
        PlayState::doubleGhostsOn = true;
        Character::DEFAULT_CHARACTER = "bf";
        Conductor::changeBPM(savedBpm_);
        sprites_.tearDown();
        ChartFolderTest::TearDown();
    }

    // A w × h picture of one colour at `path`.
    static void writePng(const std::string& path, uint32_t w, uint32_t h, uint32_t color = 0xFF336699) {
        std::vector<uint32_t> pixels(size_t(w) * h, color);
        const std::vector<uint8_t> bytes = platform::png::encode(w, h, pixels.data());
        writeText(path, std::string(bytes.begin(), bytes.end()));
    }

    // <folder>/images/<key>.png and .xml: frames named as given, `size` pixels square.
    static void writeAtlas(const std::string& key, const std::vector<std::string>& frames, int size = 10,
                           const std::string& folder = "mods") {
        const uint32_t n = uint32_t(frames.empty() ? 1 : frames.size());
        std::vector<uint32_t> pixels(size_t(size) * size * n);
        for (uint32_t i = 0; i < n; ++i)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    pixels[size_t(y) * size * n + i * size + x] = pixietest::frameColor(int(i));
        const std::vector<uint8_t> png = platform::png::encode(uint32_t(size) * n, uint32_t(size), pixels.data());
        writeText(folder + "/images/" + key + ".png", std::string(png.begin(), png.end()));
        std::string xml = "<TextureAtlas imagePath=\"x.png\">\n";
        for (size_t i = 0; i < frames.size(); ++i)
            xml += "<SubTexture name=\"" + frames[i] + "\" x=\"" + std::to_string(i * size) + "\" y=\"0\" width=\"" +
                   std::to_string(size) + "\" height=\"" + std::to_string(size) + "\"/>\n";
        writeText(folder + "/images/" + key + ".xml", xml + "</TextureAtlas>\n");
    }

    // One "animations" entry.
    static std::string anim(const std::string& name, const std::string& prefix, const std::string& extra = "") {
        return R"({"anim": ")" + name + R"(", "name": ")" + prefix + R"(", "fps": 24, "loop": false)" +
               (extra.empty() ? "" : ", " + extra) + "}";
    }
    // mods/characters/<name>.json over the atlas "images/<image>".
    static void writeCharacter(const std::string& name, const std::string& image,
                               const std::vector<std::string>& anims, const std::string& more = "") {
        std::string list;
        for (size_t i = 0; i < anims.size(); ++i) list += (i ? ", " : "") + anims[i];
        writeText("mods/characters/" + name + ".json",
                  R"({"image": ")" + image + R"(", "animations": [)" + list + "]" + (more.empty() ? "" : ", " + more) + "}");
    }

    static std::string shown(const PxSprite& s) { return s.animation->get_name().value_or("<none>"); }

    rt::Ref<PxTweenManager> tweens;

private:
    pixietest::SpriteWorld sprites_;
    rt::Ref<PxTweenManager> previousTweens_;
    double savedBpm_ = 0;
};

} // namespace contenttest
