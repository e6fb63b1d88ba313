// Script sprites on a running play screen: the colour texts, camera names
// and blend-mode names the callbacks share.
#include "ScriptPlayFixture.h"

#include "pixie/PxCamera.h"
#include "platform/display/BlendMode.h"
#include "runtime/Text.h"
#include "source/TambloLua/ObjectLookup.h"

#include <gtest/gtest.h>

#include <string>
namespace {

using tamblolua::colorFromText;

TEST(ScriptColorText, OpaqueUnlessWrittenWithItsOwnAlpha) {
    struct Case {
        const char* text;
        uint32_t want;
    };
    const Case cases[] = {
        {"FF0000", 0xFFFF0000u},
        {"00ff00", 0xFF00FF00u},
        {"0xFF0000", 0x00FF0000u},   // taken as written: alpha 0
        {"0xFFFF0000", 0xFFFF0000u},
        {"red", 0x000000FFu},        // no digit: only the "ff" put in front
        {"", 0x000000FFu},
        {"0x", 0u},
        {"FF00zz11", 0x00FFFF00u},   // reading stops at the first non-digit
        {" FF0000", 0x000000FFu},    // nor is a blank skipped after the "ff"
        {"0X10", 0x00000FF0u},       // only a lower-case "0x" counts as one
        {"12345678", 0x12345678u},   // ten digits with the "ff": the low 32 bits
        {"0x1FFFFFFFF", 0xFFFFFFFFu},
        {"0x123456789ABCDEF0", 0x9ABCDEF0u},
    };
    for (const Case& c : cases) EXPECT_EQ(colorFromText(c.text), c.want) << '"' << c.text << '"';
}

TEST(ScriptBlendNames, TrimmedCaseIgnoredAndNormalForAnythingElse) {
    using platform::BlendMode;
    for (int i = static_cast<int>(BlendMode::ADD); i <= static_cast<int>(BlendMode::SUBTRACT); ++i) {
        const auto mode = static_cast<BlendMode>(i);
        const std::string written = " " + rt::toUpper(platform::blendModeName(mode)) + "\t";
        EXPECT_EQ(tamblolua::blendModeFromString(written), mode) << written;
    }
    EXPECT_EQ(tamblolua::blendModeFromString(" Multiply "), BlendMode::MULTIPLY);
    for (const char* name : {"", "nope", "multi ply", "normal"})
        EXPECT_EQ(tamblolua::blendModeFromString(name), BlendMode::NORMAL) << name;
}

class ScriptSprites : public playtest::ScriptPlayTest {};

TEST_F(ScriptSprites, CameraNamesIgnoreCaseButNotBlanks) {
    struct Case {
        const char* name;
        PxCamera* want;
    };
    const Case cases[] = {
        {"HUD", s->camHUD.get()},       {"camHud", s->camHUD.get()},   {"hud", s->camHUD.get()},
        {" hud", s->camGame.get()},     {"OTHER", s->camOther.get()},  {"camother", s->camOther.get()},
        {"other ", s->camGame.get()},   {"", s->camGame.get()},        {"game", s->camGame.get()},
    };
    for (const Case& c : cases) EXPECT_EQ(tamblolua::cameraFromString(c.name).get(), c.want) << '"' << c.name << '"';

    // The play screen's cameras also while the game-over screen is the game object.
    s->isDead = true;
    EXPECT_EQ(tamblolua::cameraFromString("hud").get(), s->camHUD.get());
    s->isDead = false;
}

} // namespace
