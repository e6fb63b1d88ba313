// The default characters and their health icons: figures made of rounded
// boxes and circles in each character's colours, and the files that name
// their animations.
//
// Poses: the idle bobs; a sing leans and points an arm in the arrow's
// direction; a miss is the sing pose in dull colours; "hey"/"cheer" raise
// both arms; the companion sways left and right and slumps when sad.
// The player's figure is drawn facing left with its arms pointing the other
// way round, since the game mirrors the player's side.
#include "Families.h"

#include "Canvas.h"
#include "Figure.h"
#include "SparrowAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace content {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The stage figures are drawn at twice the menu figures' size: about half
// the view's height at the default stage's zoom. The feet touch the
// frame's bottom edge.
constexpr int kStageScale = 2;

Canvas stageFigure(const Palette& p, const Pose& pose) { return figure(p, pose, kStageScale); }

// The arm direction of each arrow, for a figure facing right.
struct Direction {
    const char* name;
    double armX, armY, lean, lift;
};
constexpr Direction kDirections[] = {
    {"left", -1, 0, -8, 0}, {"down", 0.2, 1, 0, -12}, {"up", 0.2, -1, 0, 10}, {"right", 1, 0, 8, 0}};

std::string animationEntry(const std::string& anim, const std::string& prefix, bool loop,
                           const std::vector<int>& indices = {}) {
    std::string list;
    for (size_t i = 0; i < indices.size(); ++i) list += (i ? ", " : "") + std::to_string(indices[i]);
    return "\t\t{\n\t\t\t\"anim\": \"" + anim + "\",\n\t\t\t\"name\": \"" + prefix + "\",\n\t\t\t\"fps\": 24,\n" +
           "\t\t\t\"loop\": " + (loop ? "true" : "false") + ",\n\t\t\t\"indices\": [" + list + "],\n" +
           "\t\t\t\"offsets\": [0, 0]\n\t\t}";
}

struct CharacterFile {
    std::string image;
    std::vector<std::string> animations;
    double position[2];
    double camera[2];
    std::string icon;
    double singDuration;
    int colors[3];
};

std::string characterJson(const CharacterFile& f) {
    auto num = [](double v) { return std::to_string(int(v)); };
    std::string anims;
    for (size_t i = 0; i < f.animations.size(); ++i) anims += (i ? ",\n" : "") + f.animations[i];
    return "{\n\t\"animations\": [\n" + anims + "\n\t],\n\t\"image\": \"" + f.image + "\",\n\t\"scale\": 1,\n" +
           "\t\"position\": [" + num(f.position[0]) + ", " + num(f.position[1]) + "],\n" +
           "\t\"camera_position\": [" + num(f.camera[0]) + ", " + num(f.camera[1]) + "],\n" +
           "\t\"healthicon\": \"" + f.icon + "\",\n\t\"sing_duration\": " + num(f.singDuration) + ",\n" +
           "\t\"flip_x\": false,\n\t\"no_antialiasing\": false,\n" + "\t\"healthbar_colors\": [" +
           std::to_string(f.colors[0]) + ", " + std::to_string(f.colors[1]) + ", " + std::to_string(f.colors[2]) +
           "]\n}\n";
}

// Idle bob: four frames down and back up.
std::vector<int> idleFrames(SparrowAtlas& atlas, const Palette& p, bool facingLeft) {
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        Pose pose;
        pose.lift = -4 * std::sin(kPi * i / 4);
        pose.facingLeft = facingLeft;
        frames.push_back(atlas.addRegion(stageFigure(p, pose)));
    }
    return frames;
}

// A sing or miss pose: a strong frame, then a settled one. The player's
// side is mirrored in game, so its arms are drawn pointing the other way.
std::vector<int> singFrames(SparrowAtlas& atlas, const Palette& p, const Direction& d, bool facingLeft) {
    const double side = facingLeft ? -1 : 1;
    std::vector<int> frames;
    for (double strength : {1.0, 0.8}) {
        Pose pose;
        pose.armX = d.armX * side, pose.armY = d.armY;
        pose.lean = d.lean * side * strength, pose.lift = d.lift * strength;
        pose.facingLeft = facingLeft;
        frames.push_back(atlas.addRegion(stageFigure(p, pose)));
    }
    return frames;
}

std::vector<int> cheerFrames(SparrowAtlas& atlas, const Palette& p, bool facingLeft) {
    std::vector<int> frames;
    for (double lift : {6.0, 10.0}) {
        Pose pose;
        pose.bothArmsUp = true, pose.lift = lift, pose.facingLeft = facingLeft;
        frames.push_back(atlas.addRegion(stageFigure(p, pose)));
    }
    return frames;
}

// A singer: idle, the four sings and, when asked, the four misses and "hey".
// `templatePrefix`, when given, names the same pictures a second time the
// way the character editor's template expects ("Dad idle dance", "Dad Sing
// Note LEFT", ...); the character's own file keeps its own names.
void singer(Output& out, const std::string& name, const std::string& image, const std::string& prefix,
            const Palette& p, bool player, const CharacterFile& base, const std::string& templatePrefix = "") {
    SparrowAtlas atlas;
    CharacterFile file = base;
    file.image = "characters/" + image;
    const std::vector<int> idle = idleFrames(atlas, p, player);
    atlas.addSequence(player ? "BF idle dance" : prefix + " idle", idle);
    if (!templatePrefix.empty()) atlas.addSequence(templatePrefix + " idle dance", idle);
    file.animations.push_back(animationEntry("idle", player ? "BF idle dance" : prefix + " idle", false));
    for (const Direction& d : kDirections) {
        std::string upper = d.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return char(std::toupper(ch)); });
        const std::vector<int> sing = singFrames(atlas, p, d, player);
        atlas.addSequence(prefix + " sing " + d.name, sing);
        if (!templatePrefix.empty()) atlas.addSequence(templatePrefix + " Sing Note " + upper, sing);
        file.animations.push_back(animationEntry("sing" + upper, prefix + " sing " + d.name, false));
        if (player) {
            atlas.addSequence(prefix + " miss " + d.name, singFrames(atlas, missed(p), d, player));
            file.animations.push_back(animationEntry("sing" + upper + "miss", prefix + " miss " + d.name, false));
        }
    }
    if (player) {
        atlas.addSequence(prefix + " hey", cheerFrames(atlas, p, player));
        file.animations.push_back(animationEntry("hey", prefix + " hey", false));
    }
    atlas.write(out, "characters/" + image);
    out.write("characters/" + name + ".json", characterJson(file));
}

// The companion: one swaying sequence of 30 frames cut into a left and a
// right dance by indices, a cheer and a sad slump.
void companion(Output& out, const Palette& p) {
    SparrowAtlas atlas;
    std::vector<int> sway;
    for (int i = 0; i < 6; ++i) {
        Pose pose;
        pose.lean = 10 * std::sin(kPi * i / 5.0 - kPi / 2);
        pose.lift = -3 * std::sin(kPi * i / 5.0);
        sway.push_back(atlas.addRegion(stageFigure(p, pose)));
    }
    // 0-14 sway to the left and back, 15-29 to the right and back; shared
    // pictures keep the sheet small.
    std::vector<int> beat;
    for (int i = 0; i < 30; ++i) {
        const int step = std::min(5, (i % 15) < 8 ? (i % 15) * 5 / 7 : (14 - i % 15) * 5 / 6);
        beat.push_back(i < 15 ? sway[size_t(5 - step)] : sway[size_t(step)]);
    }
    atlas.addSequence("GF Dancing Beat", beat);
    atlas.addSequence("GF Cheer", cheerFrames(atlas, p, false));
    std::vector<int> sad;
    for (double lift : {-10.0, -14.0}) {
        Pose pose;
        pose.lift = lift;
        sad.push_back(atlas.addRegion(stageFigure(missed(p), pose)));
    }
    atlas.addSequence("gf sad", sad);
    atlas.write(out, "characters/GF_assets");

    std::vector<int> left, right;
    for (int i = 0; i < 15; ++i) left.push_back(i), right.push_back(15 + i);
    // The camera starts on the companion, higher than on the singers: she
    // stands further back.
    CharacterFile file{"characters/GF_assets", {}, {0, 120}, {0, 45}, "gf", 4, {165, 0, 77}};
    file.animations = {animationEntry("danceLeft", "GF Dancing Beat", false, left),
                       animationEntry("danceRight", "GF Dancing Beat", false, right),
                       animationEntry("cheer", "GF Cheer", false), animationEntry("sad", "gf sad", false)};
    out.write("characters/gf.json", characterJson(file));
}

// The player's death character "antibf-gameover": the player's figure in
// a paler, inverted-looking palette, sinking to the ground over 16 frames
// ("firstDeath"; the game-over camera starts moving at frame 12), bobbing
// slumped ("deathLoop") and springing up with both arms raised
// ("deathConfirm"). It stands where the player stood: same position offset.
void deathCharacter(Output& out, const Palette& p) {
    SparrowAtlas atlas;
    std::vector<int> fall, slump, rise;
    for (int i = 0; i < 16; ++i) {
        Pose pose;
        const double t = i / 15.0;
        pose.lift = -40 * t * t;
        pose.lean = 10 * std::sin(kPi * t);
        pose.facingLeft = true;
        fall.push_back(atlas.addRegion(stageFigure(i < 8 ? p : missed(p), pose)));
    }
    for (int i = 0; i < 4; ++i) {
        Pose pose;
        pose.lift = -40 - 3 * std::sin(kPi * i / 4);
        pose.facingLeft = true;
        slump.push_back(atlas.addRegion(stageFigure(missed(p), pose)));
    }
    for (double lift : {-10.0, 6.0, 10.0, 8.0}) {
        Pose pose;
        pose.bothArmsUp = true, pose.lift = lift, pose.facingLeft = true;
        rise.push_back(atlas.addRegion(stageFigure(p, pose)));
    }
    atlas.addSequence("BF dies", fall);
    atlas.addSequence("BF Dead Loop", slump);
    atlas.addSequence("BF Dead confirm", rise);
    atlas.write(out, "characters/ANTIBF_DEATH");
    CharacterFile file{"characters/ANTIBF_DEATH", {}, {0, 200}, {0, 0}, "bf", 4, {49, 176, 209}};
    file.animations = {animationEntry("firstDeath", "BF dies", false), animationEntry("deathLoop", "BF Dead Loop", true),
                       animationEntry("deathConfirm", "BF Dead confirm", false)};
    out.write("characters/antibf-gameover.json", characterJson(file));
}

// A 300 × 150 icon: the normal face on the left, the losing face on the
// right, each a round head with eyes and a mouth. Each face sits towards
// the left of its half: the score-reset question puts the icon's frame
// 10 pixels into the song's name (and shifts it right when it shrinks the
// icon with a long name), so the right side of the frame stays clear.
void icon(Output& out, const std::string& name, uint32_t skin, uint32_t ink) {
    constexpr double kCentre = 61, kRadius = 54, k = kRadius / 62;
    Canvas c(300, 150);
    for (int face = 0; face < 2; ++face) {
        const double cx = kCentre + face * 150, cy = 75;
        c.fill(ink, [&](double x, double y) { return circle(x, y, cx, cy, kRadius); });
        c.fill(skin, [&](double x, double y) { return circle(x, y, cx, cy, kRadius - 6); });
        for (double side : {-1.0, 1.0})
            c.fill(ink, [&](double x, double y) { return circle(x, y, cx + side * 20 * k, cy - 14 * k, 7 * k); });
        // A smile bends down, the losing face's mouth bends up.
        const double mouthY = face == 0 ? cy + 4 * k : cy + 44 * k;
        c.fill(ink, [&](double x, double y) {
            const bool onArc = face == 0 ? y > mouthY : y < mouthY;
            return onArc ? std::abs(std::hypot(x - cx, y - mouthY) - 24 * k) - 4 * k : 99.0;
        });
    }
    out.write("images/icons/icon-" + name + ".png", c.png());
}

} // namespace

void characters(Output& out) {
    const Palette& bf = kPlayerPalette;
    const Palette& dad = kOpponentPalette;
    const Palette& gf = kCompanionPalette;
    // Every screen that shows the characters places them at the stage's
    // slots (the player at y 100, the opponent at 100, the companion at 130,
    // as the default stage and the delay adjuster have them), so each file's
    // position lowers its figure until the feet are on the floor: the player
    // and the opponent at its front, the companion further back. Their
    // camera positions aim a little below each figure's middle, so at the
    // stage's zoom the figure stands between the receptors and the health
    // bar, with the other singer in view.
    singer(out, "bf", "BOYFRIEND", "bf", bf, true,
           CharacterFile{"", {}, {0, 200}, {80, 95}, "bf", 4, {49, 176, 209}});
    singer(out, "dad", "DADDY_DEAREST", "dad", dad, false,
           CharacterFile{"", {}, {0, 190}, {50, 95}, "dad", 6, {175, 102, 206}}, "Dad");
    companion(out, gf);
    deathCharacter(out, Palette{0xFFD06F2F, 0xFFE0E0F0, 0xFF8CB21E, 0xFF101018});

    icon(out, "face", 0xFFB8B8B8, 0xFF303030);
    icon(out, "bf", 0xFF7FD0F0, 0xFF143050);
    icon(out, "dad", 0xFFC79BE0, 0xFF301040);
    icon(out, "gf", 0xFFF08FA8, 0xFF401020);
}

} // namespace content
