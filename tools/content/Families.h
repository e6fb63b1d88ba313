#pragma once
// The generator's parts. Each family of game assets is one function that
// draws or synthesizes its files into the output; content_generator.cpp
// lists them. A new family is a new file here plus one line in that list.
#include "Output.h"

#include <filesystem>
#include <string>

namespace content {

struct Family {
    const char* name;
    void (*generate)(Output& out);
};

// images/alphabet: the glyph text's bold and normal glyphs.
void glyphAtlas(Output& out);
// images/checkboxanim: the options' check box and its animations.
void checkboxAtlas(Output& out);
// images/NOTE_assets, noteSplashes, pixelUI/NOTE_assets(ENDS) and their
// HURT forms: notes, receptors and hit splashes.
void noteAtlases(Output& out);
// sounds/: the menus' and dialogues' sounds (confirm, cancel, typing, the
// dialogue box closing).
void menuSounds(Output& out);
// data/<song>/: a chart per default song and difficulty (DefaultSongs.h).
void charts(Output& out);
// weeks/: the default week listing the default songs, and the week list.
void weeks(Output& out);
// characters/ and images/characters/: bf, dad and gf with their atlases,
// and the player's death character antibf-gameover; images/icons/: their
// health icons and the face icon.
void characters(Output& out);
// songs/<song>/Inst.ogg and Voices.ogg: the default songs' music.
void songTracks(Output& out);
// images/: the health and time bar frames and the default stage's props.
void playImages(Output& out);
// images/ and images/pixelUI/: the judgement words, combo digits and label;
// sounds/: the hit sound and the miss sounds.
void popUps(Output& out);
// images/: the title's logo, dancer, prompt and intro picture with their
// layout file; data/introText.txt; music/freakyMenu; the jingles.
void titleScreen(Output& out);
// sounds/: the passing car, the henchmen's fall and the thunder of the
// older stages.
void stageSounds(Output& out);
// images/menuBG, menuBGMagenta, menuBGBlue, menuDesat and
// mainmenu/menu_<entry>: the menus' pictures; sounds/scrollMenu.
void mainMenu(Output& out);
// shared/music/breakfast: a pause song, previewed by the options.
void breakfastMusic(Output& out);
// images/ and sounds/: the count-in's pictures and sounds in their three
// sets, and the lights-out sound between two story songs.
void countdown(Output& out);
// sounds/qxt_loss_sfx, music/gameOver and music/gameOverEnd: the game-over
// screen's death sound, loop and confirm; music/tea-time: the pause music.
void gameOverAndPause(Output& out);
// images/achievementgrid and lockedachievement: the achievements' icons.
void achievements(Output& out);
// images/: the story menu's lock and arrows, week titles and backgrounds,
// difficulty pictures, track label and menu characters with their files.
void storyMenu(Output& out);
// images/weeb/senpaiCrazy and sounds/Senpai_Dies: the pixel stage's dark
// opening.
void pixelOpening(Output& out);
// images/speech_bubble and images/dialogue/: the dialogue box's bubble and
// its portraits (bf, dad, gf) with their portrait files.
void dialogue(Output& out);
// images/credits/<icon>: the built-in credits' icons; music/offsetSong: the
// delay adjuster's even 128-a-minute beat.
void creditsContent(Output& out);
// images/weeb/ and images/weeb/pixelUI/, music/ and sounds/: the school
// songs' text dialogue box (bubbles, portraits, hand, face, tunes, clicks).
void pixelDialogue(Output& out);
// images/eventArrow and images/chart_quant (frames "chart_quant0000" to
// "chart_quant0004"): the chart editor's event marker and snap indicator.
void chartEditorImages(Output& out);
// images/weeb/weebSky, weebSchool, weebStreet and the packer atlas
// weebTrees (20 frames): the pixel school yard behind the character editor.
void pixelSchoolYard(Output& out);

// The engine's embedded resources as generated C++ sources (0: written).
int writeEngineSounds(const std::string& path);
int writeEngineImages(const std::string& path);
// <folder>/bars.mp4 (320 × 180), bars100x50.mp4 (100 × 50): two seconds of
// colour bars with a silent audio track; random.mp4: random bytes.
int writeTestVideos(const std::string& folder);
// The bars, left to right (0xRRGGBB).
constexpr uint32_t kTestVideoBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// manifest/<library>.json for everything under <out>/assets. Throws
// std::runtime_error when a manifest cannot be written.
void writeManifests(const std::filesystem::path& out);
// A path with a part starting with "." (version-control folders, editor
// files): never copied, never listed.
bool hiddenPath(const std::filesystem::path& p);

} // namespace content
