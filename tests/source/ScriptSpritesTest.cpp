// Script sprites on a running play screen: the colour texts, camera names
// and blend-mode names the callbacks share; making sprites under tags, their
// atlases and animations, putting them on screen (behind the characters,
// in front, on the game-over screen) and taking them off; the display
// settings by name and the older rows that work on tags only.
#include "ScriptPlayFixture.h"
#include "animateatlas/AtlasJson.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxPoint.h"
#include "platform/assets/PngEncoder.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "runtime/Text.h"
#include "source/Boyfriend.h"
#include "source/ClientPrefs.h"
#include "source/GameOverSubstate.h"
#include "source/TambloLua/ObjectLookup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using tamblolua::colorFromText;

// A text starting with "0x" is read as written; other texts get "ff" put in front and are then
// read as hex up to the first character that is no digit. So "FF0000" becomes "ffFF0000", opaque
// red, while "0X10" becomes "ff0X10", which stops at the X and gives 0xFF0. Longer numbers keep
// their low 32 bits.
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
    // The text is printed between quotes on failure, so the empty row and the one with a leading
    // blank can be told apart.
    for (const Case& c : cases) EXPECT_EQ(colorFromText(c.text), c.want) << '"' << c.text << '"';
}

// Walks the enum by number from ADD to SUBTRACT, which relies on the values between them being
// contiguous and having names. A mode placed outside that span would not be tried here.
TEST(ScriptBlendNames, TrimmedCaseIgnoredAndNormalForAnythingElse) {
    using platform::BlendMode;
    for (int i = static_cast<int>(BlendMode::ADD); i <= static_cast<int>(BlendMode::SUBTRACT); ++i) {
        const auto mode = static_cast<BlendMode>(i);
        // Upper case, a leading blank and a trailing tab go into one text, so a single comparison
        // covers both the trimming and the case rule.
        const std::string written = " " + rt::toUpper(platform::blendModeName(mode)) + "\t";
        EXPECT_EQ(tamblolua::blendModeFromString(written), mode) << written;
    }
    EXPECT_EQ(tamblolua::blendModeFromString(" Multiply "), BlendMode::MULTIPLY);
    // Trimming touches the ends only: "multi ply" keeps its inner blank, matches no mode and falls
    // back to NORMAL.
    for (const char* name : {"", "nope", "multi ply", "normal"})
        EXPECT_EQ(tamblolua::blendModeFromString(name), BlendMode::NORMAL) << name;
}

// Adds sprite lookup and picture writing to the play-screen fixture. Pictures and atlases are
// written at run time, so the sizes and frame counts the tests expect follow from the arguments
// given here.
class ScriptSprites : public playtest::ScriptPlayTest {
protected:
    // The result tests false when no sprite is registered under the tag. It is a plain pointer, so
    // tests that remove or replace a sprite hold it in an rt::Ref to look at it afterwards.
    ModchartSprite* tagged(const std::string& tag) const {
        return s->modchartSprites->get(rt::Dynamic(tag)).as<ModchartSprite>();
    }
    // Position in the play screen's draw list, with -1 for a sprite that is not on it. A sprite
    // can be registered under its tag and still give -1.
    int32_t order(const PxBasic* member) const { return s->members->indexOf(member); }

    // A picture of n square frames side by side, frame i of colour 0xFF000000 + i + 1.
    std::vector<uint8_t> strip(int n, int side) {
        std::vector<uint32_t> pixels(size_t(n) * side * side);
        // Rows are n * side pixels long, and x / side gives the frame a pixel falls in. With n = 3
        // and side = 8, x = 17 lies in frame 2 and gets 0xFF000003.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < n * side; ++x) pixels[size_t(y) * n * side + x] = 0xFF000000u + uint32_t(x / side + 1);
        return platform::png::encode(uint32_t(n * side), uint32_t(side), pixels.data());
    }
    void writePng(const std::string& path, const std::vector<uint8_t>& png) {
        write(path, std::string(png.begin(), png.end()));
    }
    // mods/images/<key>.png and .xml: the frames named, 10 pixels square.
    void writeSparrow(const std::string& key, const std::vector<std::string>& frames) {
        // The side of 10 must agree with the i * 10 offsets and the 10 by 10 size in the XML
        // below, or the named frames would not line up with the strip.
        writePng("mods/images/" + key + ".png", strip(int(frames.size()), 10));
        // No x.png is written, so the picture has to be found by the key and not by the imagePath
        // in the atlas.
        std::string xml = "<TextureAtlas imagePath=\"x.png\">\n";
        for (size_t i = 0; i < frames.size(); ++i)
            xml += "<SubTexture name=\"" + frames[i] + "\" x=\"" + std::to_string(i * 10) +
                   "\" y=\"0\" width=\"10\" height=\"10\"/>\n";
        write("mods/images/" + key + ".xml", xml + "</TextureAtlas>\n");
    }
};

// Unlike blend-mode names, camera names are not trimmed: " hud" and "other " match nothing and
// fall back to the game camera, as the empty name does.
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
    // Only the flag was raised, with no game-over screen opened, so it is put back before the
    // fixture ends.
    s->isDead = false;
}

// --- making, adding and removing -----------------------------------------------------------------

TEST_F(ScriptSprites, ATagLosesItsDotsAndASpriteIsAddedOnceAndKeptUntilDestroyed) {
    // Set before the sprite is made, because smoothing is checked straight after creation. The
    // next test uses the opposite value, so a fixed default could not pass both.
    ClientPrefs::globalAntialiasing = false;
    exec("makeLuaSprite('my.sprite', '', 10, 20)");
    EXPECT_FALSE(tagged("my.sprite"));
    // The reference keeps the object readable after its tag is forgotten, which the alive and
    // exists checks at the end need.
    rt::Ref<ModchartSprite> sprite(tagged("mysprite"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->x, 10);
    EXPECT_EQ(sprite->y, 20);
    EXPECT_FALSE(sprite->graphic) << "an empty image key leaves no graphic";
    EXPECT_FALSE(sprite->antialiasing) << "smoothing follows the setting";
    EXPECT_TRUE(sprite->active);
    EXPECT_EQ(order(sprite.get()), -1) << "made, not shown";

    // The second add asks for the front but must change nothing: the sprite is already on screen,
    // so the list grows by one and not by two.
    const int32_t length = s->length;
    exec("addLuaSprite('mysprite'); addLuaSprite('mysprite', true)");
    EXPECT_EQ(s->length, length + 1);
    EXPECT_TRUE(sprite->wasAdded);

    // Taken off without destroying: still registered, shown again as the same sprite.
    exec("removeLuaSprite('mysprite', false)");
    EXPECT_EQ(order(sprite.get()), -1);
    // Removal closes the gap in the list instead of leaving an empty slot, so the length returns
    // to its earlier value.
    EXPECT_EQ(s->length, length);
    // The flag has to drop here, or the add that follows would be taken for a repeat and ignored.
    EXPECT_FALSE(sprite->wasAdded);
    EXPECT_TRUE(sprite->alive);
    EXPECT_EQ(tagged("mysprite"), sprite.get());
    exec("addLuaSprite('mysprite', true)");
    EXPECT_EQ(order(sprite.get()), s->length - 1) << "in front: at the end";

    // The default destroys it and forgets the tag.
    exec("removeLuaSprite('mysprite')");
    EXPECT_FALSE(tagged("mysprite"));
    EXPECT_EQ(order(sprite.get()), -1);
    EXPECT_FALSE(sprite->alive);
    EXPECT_FALSE(sprite->exists);

    // Nothing under a tag: silent.
    exec("addLuaSprite('nope'); removeLuaSprite('nope')");
    EXPECT_EQ(s->length, length);
}

TEST_F(ScriptSprites, MakingUnderAnAddedTagTakesTheOldSpriteOffAndDestroysIt) {
    ClientPrefs::globalAntialiasing = true;
    exec("makeLuaSprite('box', nil, 0, 0); addLuaSprite('box')");
    // Holding the old sprite also keeps its address in use, so the later comparison of pointers
    // really shows that a different object was made.
    rt::Ref<ModchartSprite> old(tagged("box"));
    ASSERT_TRUE(old);
    ASSERT_GE(order(old.get()), 0);
    // Reusing the tag is enough to take the old sprite off. The new one is registered even though
    // its image does not exist, and it is left without a graphic.
    exec("makeLuaSprite('box', 'nothing/here', 0, 0)");
    EXPECT_EQ(order(old.get()), -1);
    EXPECT_FALSE(old->exists);
    ASSERT_TRUE(tagged("box"));
    EXPECT_NE(tagged("box"), old.get());
    EXPECT_TRUE(tagged("box")->antialiasing);
    EXPECT_FALSE(tagged("box")->graphic) << "a missing image";
}

TEST_F(ScriptSprites, ImageKeysLeavingTheGameFoldersFindNothing) {
    // Reached from mods/images/ by three steps up: the folder above the game's.
    writePng("../escape_probe.png", strip(1, 4));
    // This copy sits in a folder of its own, so that a directory link can point at it further
    // down.
    writePng("../escape_probe/spritemap.png", strip(1, 4));
    // The XML and the text file describe the same picture, so the sparrow and packer attempts
    // below do not fail merely because a description is absent.
    write("../escape_probe.xml", "<TextureAtlas><SubTexture name=\"a0000\" x=\"0\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>");
    write("../escape_probe.txt", "a0000 = 0 0 4 4\n");
    // The control: the same picture inside the game's folders must load, which shows that the
    // refusals below come from the location and not from the image.
    writePng("mods/images/inside_probe.png", strip(1, 4));

    exec("makeLuaSprite('in', 'inside_probe', 0, 0)");
    ASSERT_TRUE(tagged("in")->graphic) << "the same picture inside is found";
    exec("makeLuaSprite('out', '../../../escape_probe', 0, 0)");
    EXPECT_FALSE(tagged("out")->graphic);
    // Each round makes the sprite again under one tag, so the frames checked belong to the type
    // just tried.
    for (const char* type : {"sparrow", "packer", "texture"}) {
        exec(std::string("makeAnimatedLuaSprite('anim', '../../../escape_probe', 0, 0, '") + type + "')");
        EXPECT_FALSE(tagged("anim")->frames) << type;
    }
    exec("loadGraphic('in', '../../../escape_probe')");
    // Besides finding nothing, the load has to leave a line in the trace log, and this looks for
    // part of its text.
    EXPECT_TRUE(playtest::PlayWorld::traced("leaves the mods and assets folders"));

    // Through links: one out of the game's folders finds nothing, one to
    // another picture inside finds it.
    std::error_code ignored;
    // Links left by an interrupted run would make the creation calls below throw. The error code
    // absorbs the usual case in which there is nothing to remove.
    std::filesystem::remove("mods/images/link_out", ignored);
    std::filesystem::remove("mods/images/link_in.png", ignored);
    // A link's target is resolved from the folder the link lies in, not from the working
    // directory, so the outside folder is given as an absolute path. The other link names a
    // neighbour and can stay relative.
    std::filesystem::create_directory_symlink(std::filesystem::absolute("../escape_probe"), "mods/images/link_out");
    std::filesystem::create_symlink("inside_probe.png", "mods/images/link_in.png");
    // This key has no ".." in it, so the text alone looks harmless; only following the link shows
    // that it ends outside.
    exec("makeLuaSprite('linkedOut', 'link_out/spritemap', 0, 0)");
    EXPECT_FALSE(tagged("linkedOut")->graphic);
    exec("makeAnimatedLuaSprite('linkedAnim', 'link_out/spritemap', 0, 0, 'packer')");
    EXPECT_FALSE(tagged("linkedAnim")->frames);
    exec("makeLuaSprite('linkedIn', 'link_in', 0, 0)");
    EXPECT_TRUE(tagged("linkedIn")->graphic);
    // Removing a link deletes the link itself and leaves its target, so inside_probe.png stays.
    std::filesystem::remove("mods/images/link_out", ignored);
    std::filesystem::remove("mods/images/link_in.png", ignored);
    std::filesystem::remove_all("../escape_probe", ignored);
}

// The sprite goes in front of the first character group the rules find;
// the groups are put in each order in the middle of the member list.
TEST_F(ScriptSprites, BehindTheCharactersByTheirOrderAndBehindTheGameOverCharacter) {
    PxBasic* gf = s->gfGroup.get();
    PxBasic* dad = s->dadGroup.get();
    PxBasic* bf = s->boyfriendGroup.get();
    struct Case {
        std::vector<PxBasic*> order;
        PxBasic* infront; // the group the sprite lands just before
    };
    // The rows fit this rule: start from gf's group; if the player's group comes before it, take
    // that one; otherwise, if the opponent's comes before it, take that. In the third row both
    // come before gf, and the player's is taken although the opponent's is further back.
    const Case cases[] = {
        {{gf, dad, bf}, gf},
        {{dad, gf, bf}, dad},
        {{dad, bf, gf}, bf}, // the player's group wins; the opponent's is not compared
        {{bf, gf, dad}, bf},
        {{gf, bf, dad}, gf},
    };
    int n = 0;
    for (const Case& c : cases) {
        // All three groups come out, closing their gaps, before any goes back in, so the inserts
        // below put them at exactly 3, 4 and 5.
        for (PxBasic* group : c.order) s->remove(group, true);
        for (size_t i = 0; i < c.order.size(); ++i) s->insert(int32_t(3 + i), c.order[i]);
        // A new tag per row leaves the earlier sprites on screen. They do not disturb the count:
        // the first lands at 3, and the next row's three inserts push it up to 6.
        const std::string tag = "behind" + std::to_string(n++);
        exec("makeLuaSprite('" + tag + "', '', 0, 0); addLuaSprite('" + tag + "')");
        ModchartSprite* sprite = tagged(tag);
        // The sprite takes the group's index and moves the group up by one, so it is drawn
        // directly behind it.
        EXPECT_EQ(order(sprite) + 1, order(c.infront)) << tag;
        // Checks the absolute place too. For dad, bf, gf the chosen group was at 4, so the sprite
        // must be at 4; in the other rows the chosen group came first and the sprite is at 3.
        EXPECT_EQ(order(sprite), 3 + (c.infront == c.order[0] ? 0 : 1)) << tag;
    }

    // Made while the player is still alive and added only after death, to show that the tag
    // carries over and that the target screen is chosen at the time of adding.
    exec("makeLuaSprite('mourner', '', 0, 0)");
    s->health = 0;
    ASSERT_TRUE(s->doDeathCheck());
    world.frame(17);
    // The static instance is a weak reference, so it is locked into a strong one for as long as
    // the checks need the screen.
    rt::Ref<GameOverSubstate> over = GameOverSubstate::instance.lock();
    ASSERT_TRUE(over && over->boyfriend);
    // Taken before the add: the sprite must land on this index and push the character to the next
    // one.
    const int32_t at = over->members->indexOf(over->boyfriend.get());
    exec("addLuaSprite('mourner')");
    EXPECT_EQ(over->members->indexOf(tagged("mourner")), at);
    EXPECT_EQ(over->members->indexOf(over->boyfriend.get()), at + 1);
    EXPECT_EQ(order(tagged("mourner")), -1);
}

// --- atlases and animations ----------------------------------------------------------------------

TEST_F(ScriptSprites, AnimationsAddedToAPlayingSpriteWaitAndIndicesNeverLoop) {
    // The order of names fixes the frame numbers: spin takes 0 to 4 and wave 5 and 6. The index
    // checks below depend on spin coming first.
    writeSparrow("script_sheet", {"spin0000", "spin0001", "spin0002", "spin0003", "spin0004", "wave0000", "wave0001"});
    exec("makeAnimatedLuaSprite('anim', 'script_sheet', 5, 6, 'SPARROW ')");
    rt::Ref<ModchartSprite> sprite(tagged("anim"));
    ASSERT_TRUE(sprite && sprite->frames) << "a type not in the table reads the XML atlas";
    EXPECT_EQ(sprite->frames->get_numFrames(), 7);

    // Nothing is playing yet, so this animation starts by itself. The loop argument is left out
    // and defaults to true.
    exec("addAnimationByPrefix('anim', 'spin', 'spin', 12)");
    ASSERT_TRUE(sprite->animation->get_curAnim());
    EXPECT_EQ(sprite->animation->get_curAnim()->name, "spin") << "the first plays at once";
    EXPECT_TRUE(sprite->animation->get_curAnim()->looped);
    EXPECT_EQ(sprite->animation->get_curAnim()->frameRate, 12);
    // Without a rate the animation gets 24 frames per second. It is stored under its name but does
    // not replace the one playing.
    exec("addAnimationByPrefix('anim', 'wave', 'wave')");
    EXPECT_EQ(sprite->animation->get_curAnim()->name, "spin") << "a playing sprite keeps playing";
    ASSERT_TRUE(sprite->animation->getByName("wave"));
    EXPECT_EQ(sprite->animation->getByName("wave")->frameRate, 24);

    // The list is split at commas, and blanks around a number, as in " 3 ", are tolerated. Since
    // spin starts the sheet, its index i is also sheet frame i, which the loop below compares.
    exec("addAnimationByIndices('anim', 'some', 'spin', '0,1,2, 3 ')");
    PxAnimation* some = sprite->animation->getByName("some");
    ASSERT_TRUE(some);
    ASSERT_EQ(some->get_numFrames(), 4);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(some->frameAt(i), i);
    EXPECT_FALSE(some->looped);

    // The last argument is the starting frame, so the animation stands at 2 and not at 0 before
    // any time has passed.
    exec("objectPlayAnimation('anim', 'some', true, 2)");
    EXPECT_EQ(sprite->animation->get_curAnim()->name, "some");
    EXPECT_EQ(sprite->animation->get_curAnim()->curFrame, 2);
    exec("objectPlayAnimation('anim', 'missing')");
    EXPECT_EQ(sprite->animation->get_curAnim()->name, "some");

    // A fresh sprite plays the first animation made by indices.
    exec("makeAnimatedLuaSprite('fresh', 'script_sheet', 0, 0)");
    exec("addAnimationByIndices('fresh', 'pair', 'wave', '1,0')");
    ASSERT_TRUE(tagged("fresh")->animation->get_curAnim());
    EXPECT_EQ(tagged("fresh")->animation->get_curAnim()->name, "pair");

    // Loading frames onto a named sprite; unknown names are silent.
    exec("makeLuaSprite('plain', '', 0, 0); loadFrames('plain', 'script_sheet')");
    ASSERT_TRUE(tagged("plain")->frames);
    EXPECT_EQ(tagged("plain")->frames->get_numFrames(), 7);
    exec("loadFrames('nope', 'script_sheet'); addAnimationByPrefix('nope', 'a', 'spin'); objectPlayAnimation('nope', 'a')");
}

TEST_F(ScriptSprites, PackerAndAnimationToolAtlasesBySpriteType) {
    writePng("mods/images/script_pack.png", strip(3, 8));
    // Each line gives a frame's name, then x, y, width and height; the offsets 0, 8 and 16 match
    // the 8-pixel squares of the strip.
    write("mods/images/script_pack.txt", "dot0000 = 0 0 8 8\ndot0001 = 8 0 8 8\nline0000 = 16 0 8 8\n");
    exec("makeAnimatedLuaSprite('pk', 'script_pack', 0, 0, 'pac')");
    ASSERT_TRUE(tagged("pk")->frames);
    EXPECT_EQ(tagged("pk")->frames->get_numFrames(), 3);
    EXPECT_TRUE(tagged("pk")->frames->getByName("line0000"));

    // An animation-tool folder whose one sprite, red beside green, is drawn
    // half as large again: baked with smoothing the colours blend where
    // they meet, without they stay apart.
    using namespace atlasjson;
    const std::string grown = instance("piece", 0, "loop", "graphic", matrix(1.5, 0, 0, 1.5));
    write("mods/images/script_tool/Animation.json",
          animation(symbol("main", {layer("l", {keyframe(0, 2, {grown}, "idle")})}),
                    {symbol("piece", {layer("p", {keyframe(0, 1, {atlasSprite("red")})})})}));
    write("mods/images/script_tool/spritemap.json", spritemap({{"red", 0, 0, 8, 8}}));
    std::vector<uint32_t> halves(64);
    // i % 8 is the column, so columns 0 to 3 are red and 4 to 7 green, with one hard edge between
    // them.
    for (int i = 0; i < 64; ++i) halves[size_t(i)] = i % 8 < 4 ? 0xFFFF0000u : 0xFF00FF00u;
    writePng("mods/images/script_tool/spritemap.png", platform::png::encode(8, 8, halves.data()));

    // Counts the blended pixels in the picture the tool atlas was baked into. It gives -1 when the
    // sprite or its "idle0" frame is missing, so a failed load can pass neither the "greater than
    // 0" nor the "equal to 0" check.
    auto blended = [&](const std::string& tag) {
        ModchartSprite* sprite = tagged(tag);
        if (!sprite || !sprite->frames || !sprite->frames->getByName("idle0")) return -1;
        const platform::BitmapData& b = *sprite->frames->getByName("idle0")->get_parent()->bitmap;
        int n = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                const uint32_t p = b.getPixel32(x, y);
                // Only fully opaque pixels count. Softened outer edges are partly transparent and
                // would otherwise be mistaken for red and green mixing.
                n += (p >> 24) == 0xFF && p != 0xFFFF0000u && p != 0xFF00FF00u;
            }
        return n;
    };
    // The type is trimmed and its case ignored, as both spellings here show.
    exec("makeAnimatedLuaSprite('smooth', 'script_tool', 0, 0, ' tex ')");
    exec("makeAnimatedLuaSprite('hard', 'script_tool', 0, 0, 'Tex_NoAA')");
    EXPECT_GT(blended("smooth"), 0);
    EXPECT_EQ(blended("hard"), 0);
}

// --- display settings ----------------------------------------------------------------------------

TEST_F(ScriptSprites, SizesScalesHitboxesAndCentring) {
    // Debug mode is on from the start, so the empty message list checked after the valid calls
    // means that none of them complained.
    host->set("luaDebugMode", rt::Dynamic(true));
    exec("makeLuaSprite('box', '', 30, 40); makeGraphic('box', 100, 50, 'FF0000')");
    rt::Ref<ModchartSprite> box(tagged("box"));
    ASSERT_TRUE(box->get_pixels());
    EXPECT_EQ(box->get_pixels()->getPixel32(5, 5), 0xFFFF0000u);

    // With the height left out, the ratio is kept: 200 / 100 gives a scale of 2 on both axes, so
    // 50 becomes 100.
    exec("setGraphicSize('box', 200)");
    EXPECT_EQ(box->scale->x(), 2);
    EXPECT_EQ(box->scale->y(), 2);
    EXPECT_EQ(box->get_width(), 200);
    EXPECT_EQ(box->get_height(), 100);

    // The scale is set anew from the 100 by 50 graphic and does not multiply the earlier 2: 100 *
    // 0.5 = 50 and 50 * 3 = 150.
    exec("scaleObject('box', 0.5, 3)");
    EXPECT_EQ(box->get_width(), 50);
    EXPECT_EQ(box->get_height(), 150);

    // Centring uses the scaled width of 50, so that hitbox must be up to date first.
    exec("screenCenter('box', ' X ')");
    EXPECT_EQ(box->x, (PxG::width - 50) / 2.0);
    EXPECT_EQ(box->y, 40) << "only x";
    exec("screenCenter('box', 'y')");
    EXPECT_EQ(box->y, (PxG::height - 150) / 2.0);
    box->setPosition(0, 0);
    exec("screenCenter('box')");
    EXPECT_EQ(box->x, (PxG::width - 50) / 2.0);
    EXPECT_EQ(box->y, (PxG::height - 150) / 2.0);

    // Writing the scale directly does not settle the hitbox; updateHitbox derives it, 100 * 4 =
    // 400.
    box->scale->set(4, 4);
    exec("updateHitbox('box')");
    EXPECT_EQ(box->get_width(), 400);
    exec("setScrollFactor('box', 0.25, 0)");
    EXPECT_EQ(box->scrollFactor->x(), 0.25);
    EXPECT_EQ(box->scrollFactor->y(), 0);

    // A colour written with "0x" keeps its own alpha.
    exec("makeGraphic('box', 4, 4, '0x80FF0000')");
    EXPECT_EQ(box->get_pixels()->getPixel32(1, 1) >> 24, 0x80u);

    EXPECT_TRUE(shown().empty());
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"updateHitbox('nope')", "Couldnt find object: nope"},
        {"setGraphicSize('nope', 5)", "Couldnt find object: nope"},
        {"scaleObject('songScore', 1, 1)", "Couldnt find object: songScore"},
        {"screenCenter('nope')", "Object nope doesn't exist!"},
    };
    for (const Case& c : cases) {
        exec(c.code);
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(shown().empty()) << c.code;
        EXPECT_EQ(shown().front(), c.message) << c.code;
    }
    // The count is compared because the last message shown would look the same whether or not
    // these two calls added one.
    const size_t lines = shown().size();
    exec("setScrollFactor('nope', 1, 1); makeGraphic('nope', 1, 1, 'FFFFFF')");
    EXPECT_EQ(shown().size(), lines) << "silent";
}

TEST_F(ScriptSprites, CamerasByNameAndBlendModesOnSpritesNotTexts) {
    host->set("luaDebugMode", rt::Dynamic(true));
    exec("makeLuaSprite('box', '', 0, 0)");
    ModchartSprite* box = tagged("box");
    rt::Ref<ModchartText> label = tagText("label", 0, "hi");

    // Gives a camera only if it is the sole one in the list, so the checks below prove that
    // setting a camera replaces the earlier list instead of adding to it.
    auto only = [](PxBasic* object) -> PxCamera* {
        rt::Ref<PxCameraList> list = object->get_cameras();
        return list && list->length() == 1 ? list->at(0) : nullptr;
    };
    EXPECT_EQ(eval("setObjectCamera('box', 'HUD')"), rt::Dynamic(true));
    EXPECT_EQ(only(box), s->camHUD.get());
    // The result tells whether the object was found, not whether the camera name was known: an
    // unmatched name still answers true and selects the game camera.
    EXPECT_EQ(eval("setObjectCamera('box', ' hud')"), rt::Dynamic(true));
    EXPECT_EQ(only(box), s->camGame.get());
    EXPECT_EQ(eval("setObjectCamera('label', 'other')"), rt::Dynamic(true));
    EXPECT_EQ(only(label.get()), s->camOther.get());
    EXPECT_EQ(eval("setObjectCamera('box')"), rt::Dynamic(true));
    EXPECT_EQ(only(box), s->camGame.get());
    EXPECT_EQ(eval("setObjectCamera('nope', 'hud')"), rt::Dynamic(false));
    EXPECT_EQ(shown().front(), "Object nope doesn't exist!");

    EXPECT_EQ(eval("setBlendMode('box', ' Multiply ')"), rt::Dynamic(true));
    EXPECT_EQ(box->blend, platform::BlendMode::MULTIPLY);
    for (const char* name : {"''", "'nope'", "nil"}) {
        // Set to ADD before each try, so that finding NORMAL afterwards proves the call wrote it.
        box->blend = platform::BlendMode::ADD;
        EXPECT_EQ(eval(std::string("setBlendMode('box', ") + name + ")"), rt::Dynamic(true));
        EXPECT_EQ(box->blend, platform::BlendMode::NORMAL) << name;
    }
    // The tag exists but belongs to a text, which counts as missing here, although setObjectCamera
    // accepted the same label.
    EXPECT_EQ(eval("setBlendMode('label', 'add')"), rt::Dynamic(false));
    EXPECT_EQ(shown().front(), "Object label doesn't exist!");
    EXPECT_NE(label->blend, platform::BlendMode::ADD);
    // A field of the game object is found.
    EXPECT_EQ(eval("setBlendMode('boyfriend', 'screen')"), rt::Dynamic(true));
    // The name was no tag, so it was looked up as a field of the play screen, and the change shows
    // on the screen's own object.
    EXPECT_EQ(s->boyfriend->blend, platform::BlendMode::SCREEN);
}

// --- the older rows ------------------------------------------------------------------------------

TEST_F(ScriptSprites, OlderRowsAnnounceTheirSuccessorAndWorkOnTagsOnly) {
    writeSparrow("script_sheet_old", {"spin0000", "spin0001", "spin0002"});
    exec("makeAnimatedLuaSprite('old', 'script_sheet_old', 0, 0)");
    rt::Ref<ModchartSprite> old(tagged("old"));
    exec("luaSpriteAddAnimationByPrefix('old', 'spin', 'spin', 6, false)");
    ASSERT_TRUE(old->animation->getByName("spin"));
    EXPECT_FALSE(old->animation->getByName("spin")->looped);
    EXPECT_EQ(old->animation->get_curAnim()->name, "spin");
    // Indices keep the order written, and only the two frames listed go into the animation.
    exec("luaSpriteAddAnimationByIndices('old', 'back', 'spin', '2,1')");
    EXPECT_EQ(old->animation->getByName("back")->get_numFrames(), 2);
    exec("luaSpritePlayAnimation('old', 'back', true)");
    EXPECT_EQ(old->animation->get_curAnim()->name, "back");
    exec("setLuaSpriteScrollFactor('old', 0.5, 2); scaleLuaSprite('old', 2, 3)");
    EXPECT_EQ(old->scrollFactor->x(), 0.5);
    // The frames are 10 pixels high, so a vertical scale of 3 gives 30.
    EXPECT_EQ(old->get_height(), 30);
    EXPECT_EQ(eval("setLuaSpriteCamera('old', 'hud')"), rt::Dynamic(true));
    EXPECT_EQ(old->get_cameras()->at(0), s->camHUD.get());
    // A dot in the name walks into a nested object: "scale.x" changes one axis and leaves the 3
    // set on the other, which is read back below.
    exec("setPropertyLuaSprite('old', 'scale.x', 5); setPropertyLuaSprite('old', 'alpha', 0.5)");
    EXPECT_EQ(old->scale->x(), 5);
    EXPECT_EQ(old->alpha, 0.5);
    EXPECT_EQ(eval("getPropertyLuaSprite('old', 'scale.y')"), rt::Dynamic(3));
    EXPECT_EQ(eval("getPropertyLuaSprite('old', 'alpha')"), rt::Dynamic(0.5));
    exec("luaSpriteMakeGraphic('old', 6, 6, '00FF00')");
    EXPECT_EQ(old->get_pixels()->getPixel32(0, 0), 0xFF00FF00u);

    // A play-screen field is no tag: nothing but the notices.
    Boyfriend& bf = *s->boyfriend;
    // Taken before the calls, so that the comparison does not depend on which character the song
    // loads.
    const double width = bf.get_width(), x = bf.x, scroll = bf.scrollFactor->x();
    exec("luaSpriteMakeGraphic('boyfriend', 5, 5, 'FFFFFF'); scaleLuaSprite('boyfriend', 3, 3);"
         "setLuaSpriteScrollFactor('boyfriend', 9, 9); setPropertyLuaSprite('boyfriend', 'x', 5);"
         "luaSpritePlayAnimation('boyfriend', 'singUP', true)");
    EXPECT_EQ(bf.get_width(), width);
    EXPECT_EQ(bf.x, x);
    EXPECT_EQ(bf.scrollFactor->x(), scroll);
    EXPECT_TRUE(eval("getPropertyLuaSprite('boyfriend', 'x')").isNull());
}

TEST_F(ScriptSprites, OlderRowsNoticesShowOnlyWithBothSwitchesOn) {
    const std::string notice = "setLuaSpriteCamera is deprecated! Use setObjectCamera instead";
    const std::string missing = "Lua sprite with tag: nope doesn't exist!";
    host->set("luaDebugMode", rt::Dynamic(true));
    EXPECT_EQ(eval("setLuaSpriteCamera('nope')"), rt::Dynamic(false));
    // New messages go to the front of the list, so the notice standing last means that it was
    // shown before the error.
    EXPECT_EQ(shown(), (std::vector<std::string>{missing, notice})) << "the notice first";

    host->set("luaDeprecatedWarnings", rt::Dynamic(false));
    exec("setLuaSpriteCamera('nope')");
    // Two lines from the first call and one from this one: with the notices switched off, the
    // error still appears.
    EXPECT_EQ(shown().size(), 3u);
    EXPECT_EQ(shown().front(), missing);

    exec("setPropertyLuaSprite('nope', 'x', 1)");
    // The text equals the previous front line, so this alone cannot show a new message; the count
    // of 4 at the end confirms it.
    EXPECT_EQ(shown().front(), missing);

    host->set("luaDebugMode", rt::Dynamic(false));
    host->set("luaDeprecatedWarnings", rt::Dynamic(true));
    exec("setLuaSpriteCamera('nope'); getPropertyLuaSprite('nope', 'x')");
    // The total stays at 2 + 1 + 1 lines: with debug mode off, switching the notices back on does
    // not show them, and the missing tag is silent too.
    EXPECT_EQ(shown().size(), 4u) << "debug mode off shows nothing";
}

} // namespace
