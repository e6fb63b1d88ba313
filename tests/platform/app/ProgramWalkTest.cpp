// The game's screens as a player walks through them, each walk a row of one
// table: keys by frame on the test clock and the pictures taken on the way
// (ProgramRun.h). They prove what the screens show, which the sanitizers add
// nothing to, so they are a test program of their own that the sanitizer
// run leaves out.
#include "tests/platform/app/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace program;

// A tone's strength in one second of a recording (mono samples): the
// magnitude of its frequency bin, by the Goertzel filter.
double toneIn(const std::vector<float>& samples, size_t start, int rate, double hz) {
    const double w = 2 * std::numbers::pi * hz / rate, c = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    const size_t end = std::min(samples.size(), start + size_t(rate));
    for (size_t i = start; i < end; ++i) {
        const double s = samples[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2)) / double(end - start);
}

// The samples of a WAV file as the audio library's file writer leaves it
// (the sizes may be unset when the program is ended): 16-bit or float
// samples, channels mixed down to one. Empty when the file is no WAV.
std::vector<float> wavSamples(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return uint32_t(d[at] | d[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::vector<float> samples;
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF") return samples;
    int channels = 0, bits = 0;
    bool isFloat = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        const std::string id(d.begin() + long(at), d.begin() + long(at) + 4);
        const size_t size = u32(at + 4);
        if (id == "fmt " && at + 8 + 16 <= d.size()) {
            uint32_t format = u16(at + 8);
            channels = int(u16(at + 10));
            rate = int(u32(at + 12));
            bits = int(u16(at + 22));
            if (format == 0xFFFE && at + 8 + 26 <= d.size()) format = u16(at + 8 + 24); // extensible: its sub-format
            isFloat = format == 3;
        } else if (id == "data" && channels > 0) {
            const size_t frame = size_t(channels * bits / 8);
            for (size_t f = at + 8; frame && f + frame <= d.size(); f += frame) {
                double sum = 0;
                for (int ch = 0; ch < channels; ++ch) {
                    const size_t s = f + size_t(ch * bits / 8);
                    if (isFloat && bits == 32) {
                        const uint32_t raw = u32(s);
                        float v;
                        std::memcpy(&v, &raw, 4);
                        sum += v;
                    } else if (bits == 16) {
                        sum += int16_t(u16(s)) / 32768.0;
                    }
                }
                samples.push_back(float(sum / channels));
            }
            return samples;
        }
        at += 8 + size + (size & 1);
    }
    return samples;
}

// From the start to the main menu as a player gets there: ENTER skips the
// title's intro once its first line shows, ENTER leaves the title; the menu
// has faded in by frame 340.
constexpr const char* kToMainMenu = "100 press Return\n200 press Return\n";
// From there ENTER on its first entry opens free play, faded in by frame
// 500; or DOWN twice and ENTER the options hub, faded in by frame 540.
const std::string kToFreePlay = std::string(kToMainMenu) + "360 press Return\n";
const std::string kToOptionsHub = std::string(kToMainMenu) + "360 press Down\n380 press Down\n400 press Return\n";

// A song script that opens a cut-scene before the countdown by a script
// callback, as a mod's song does: `call` runs when the countdown would start
// and holds it back; when the cut-scene is over the countdown asks again,
// and the script lets it go once `call` has run `times` times. A callback
// that fails is traced with `what`.
std::string cutsceneScript(const std::string& call, int times, const std::string& what) {
    return "local runs = 0\n"
           "function onStartCountdown()\n"
           "    if runs >= " + std::to_string(times) + " then return Function_Continue end\n"
           "    runs = runs + 1\n"
           "    local ok, err = pcall(function() " + call + " end)\n"
           "    if not ok then\n"
           "        debugPrint('" + what + " not started: ', err)\n"
           "        runs = " + std::to_string(times) + "\n"
           "        return Function_Continue\n"
           "    end\n"
           "    return Function_Stop\n"
           "end\n";
}

// What the JSON dialogue box shows with one speaker: the portrait (hair
// and shirt) where it stands, the other one away, and the bubble's tail
// pointing up at the speaker over the bubble's right part or, mirrored,
// its left.
struct Speaker {
    uint32_t hair, shirt, otherShirt;
    int x, otherX, tailX, otherTailX;
};
constexpr Speaker kRightSpeaker{0x2A1A3A, 0x7A3FA8, 0xE04848, 960, 20, 880, 300};
constexpr Speaker kLeftSpeaker{0x2F6FD8, 0xE04848, 0x7A3FA8, 20, 960, 300, 880};

void dialogueShown(const Picture& p, const Speaker& s) {
    const int portraitY = 140, portraitW = 260, portraitH = 320;
    auto paper = [](int r, int g, int b) { return r > 245 && g > 245 && b > 245; };
    auto ink = [](int r, int g, int b) { return r < 70 && g < 70 && b < 80; };
    EXPECT_GT(count(p, s.x, portraitY, portraitW, 100, near(s.hair)), 5000) << "the speaker's hair";
    EXPECT_GT(count(p, s.x, portraitY + 220, portraitW, 100, near(s.shirt)), 8000) << "the speaker's shirt";
    EXPECT_LT(count(p, s.otherX, portraitY, portraitW, portraitH, near(s.otherShirt)), 200)
        << "the other portrait is away";
    EXPECT_GT(count(p, 160, 470, 900, 170, paper), 900 * 170 / 2) << "the bubble";
    EXPECT_GT(count(p, s.tailX, 395, 50, 40, paper), 300) << "the tail";
    EXPECT_LT(count(p, s.otherTailX, 395, 50, 40, paper), 50) << "no tail on the other side";
    // Mid-line: the first row's letters, and nothing yet where the rest of
    // the line will go.
    EXPECT_GT(count(p, 170, 500, 900, 40, ink), 400) << "the first row's letters";
    EXPECT_EQ(count(p, 170, 560, 900, 70, ink), 0) << "the end of the line, not yet typed";
}

auto white(int above = 230) {
    return [above](int r, int g, int b) { return r > above && g > above && b > above; };
}

// A dialogue editor's preview on its grey ground: the default portrait
// bf's blue hair at the top left, the speech bubble across the bottom, and
// the panel at the top right (the dialogue editor's) or the help text there
// (the portrait editor's).
void dialogueEditorShown(const Picture& p, bool linePanel) {
    EXPECT_GT(count(p, 400, 100, 400, 150, near(0x808080, 12)), 400 * 150 * 9 / 10) << "the grey ground";
    EXPECT_GT(count(p, 60, 150, 170, 50, near(0x2F6FD8)), 4000) << "bf's hair";
    EXPECT_GT(count(p, 160, 480, 700, 120, white(245)), 700 * 120 / 2) << "the bubble";
    if (linePanel)
        EXPECT_LT(count(p, 1030, 40, 230, 170, near(0x808080, 12)), 230 * 170 / 2) << "the line's panel";
    else
        EXPECT_GT(count(p, 700, 10, 570, 160, white(230)), 400) << "the key help";
}

// The options hub: the magenta backdrop at the edges (the counter's text, a
// long entry and the backdrop's rings cross them), the entries' letters in
// the middle column. The save has flashing lights off there, so the menu
// on the way does not flicker it.
void optionsHubShown(const Picture& p) {
    auto magenta = [](int r, int g, int b) { return r > 150 && b > 120 && g < 130; };
    EXPECT_GT(count(p, 0, 0, 60, 720, magenta), 60 * 720 * 8 / 10);
    EXPECT_GT(count(p, 1220, 0, 60, 720, magenta), 60 * 720 * 8 / 10);
    EXPECT_LT(count(p, 300, 40, 680, 640, magenta), 680 * 640 * 9 / 10) << "the entries cover part of it";
}

// A song of its own in the sound the run kept: the menu music's off-beat
// tick (5274 Hz) against the songs' (3520 Hz), in one second from `at`.
bool songAt(const std::vector<float>& samples, size_t at, int rate) {
    return toneIn(samples, at, rate, 3520) > 2e-5 && toneIn(samples, at, rate, 3520) > 4 * toneIn(samples, at, rate, 5274);
}
bool menuMusicAt(const std::vector<float>& samples, size_t at, int rate) {
    return toneIn(samples, at, rate, 5274) > 2e-5 && toneIn(samples, at, rate, 5274) > 4 * toneIn(samples, at, rate, 3520);
}

std::vector<Walk> walks() {
    return {
        // The title twice: the first intro line, lit across the middle of
        // the black, and once ENTER has skipped the rest, the revealed title
        // with its logo and dancer.
        Walk{"title",
             {},
             "101 press Return\n",
             {{100, "intro", "TitleState",
               [](const Picture& p) {
                   EXPECT_GT(lit(p, 240, 150, 800, 200), 500) << "a line of glyphs across the middle";
                   EXPECT_EQ(lit(p, 1200, 600, 80, 120), 0) << "the corner stays black";
               }},
              {320, "title", "TitleState",
               [](const Picture& p) {
                   EXPECT_GT(lit(p, 60, 60, 600, 220), 20000) << "the logo at the top left";
                   EXPECT_GT(lit(p, 800, 150, 320, 400), 20000) << "the dancer on the right";
               }}}},
        // The main menu with DOWN pressed once, from "freeplay" to
        // "credits": the backdrop fills the screen, corners included; only
        // the middle entry wears the highlighted frames' purple outline.
        Walk{"main-menu-credits",
             {},
             std::string(kToMainMenu) + "360 press Down\n",
             {{420, "menu", "MainMenuState", [](const Picture& p) {
                   auto purple = [&](int top) {
                       return count(p, 340, top, 600, 120,
                                    [](int r, int g, int b) { return r > 70 && r < 170 && g < 90 && b > 100; });
                   };
                   EXPECT_GT(lit(p, 0, 0, 80, 80), 6000);
                   EXPECT_GT(lit(p, 1200, 640, 80, 80), 6000);
                   EXPECT_GT(purple(300), 2000) << "credits highlighted";
                   EXPECT_LT(purple(100), 500);
                   EXPECT_LT(purple(500), 500);
               }}}},
        // The story menu with a locked week below the selected first one.
        // The default weeks are all open, so the mods bring their own second
        // week, which waits for the first to be beaten (it never is here) and
        // stands in for the default one of that name. The main menu does not
        // list story mode, and only the screens that leave a story song lead
        // there: the mods' global script turns the free-play song ENTER
        // starts into a story song and ends it at once; its week is none of
        // the default ones, so no week is completed, and its bot player
        // unlocks no achievement whose toast would hold the end back.
        Walk{"story-menu-locked-week",
             [](GameFolder& g) {
                 g.mod("weeks/week2.json",
                       R"({"songs": [["Ember Road", "dad", [146, 113, 253]]], "weekCharacters": ["dad", "bf", "gf"],
"weekBackground": "dusk", "weekBefore": "week1", "storyName": "Ember Road", "weekName": "Week 2",
"freeplayColor": [146, 113, 253], "startUnlocked": false, "hiddenUntilUnlocked": false, "hideStoryMode": false,
"hideFreeplay": false, "difficulties": ""})");
                 g.mod("scripts/to-story.lua", "function onCreatePost()\n"
                                               "  setPropertyFromClass('PlayState', 'isStoryMode', true)\n"
                                               "  setPropertyFromClass('PlayState', 'storyWeek', -1)\n"
                                               "  setProperty('cpuControlled', true)\n"
                                               "end\n"
                                               "function onSongStart() endSong() end\n");
             },
             kToFreePlay + "540 press Return\n",
             {{900, "menu", "StoryMenuState", [](const Picture& p) {
                   auto dimmed = [](int r, int g, int b) {
                       return r > 120 && r < 200 && g > 120 && g < 200 && b > 120 && b < 200;
                   };
                   auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && g < 220 && b < 120; };
                   auto black = [](int r, int g, int b) { return r + g + b < 40; };
                   EXPECT_GT(count(p, 0, 0, 1280, 50, black), 1280 * 50 * 9 / 10) << "black above the band";
                   EXPECT_GT(count(p, 440, 470, 400, 100, white()), 2000) << "the selected week's title in full white";
                   EXPECT_GT(count(p, 440, 580, 400, 110, dimmed), 1000) << "the locked week below it dimmed";
                   EXPECT_LT(count(p, 440, 580, 400, 110, white()), 200);
                   EXPECT_GT(count(p, 820, 580, 200, 110, gold), 300) << "the padlock's gold body beside it";
               }}}},
        // Free play with a song's preview playing: SPACE starts the first
        // song's. A preview shows nothing on the screen, so the run keeps
        // its sound: the menu music gives way to the song.
        Walk{"freeplay-preview",
             [](GameFolder& g) { g.env["TAMBLO_TEST_SOUND"] = (g.game.parent_path() / "sound.wav").string(); },
             kToFreePlay + "520 press Space\n",
             {{900, "freeplay", "FreeplayState",
               [](const Picture& p) {
                   // The light grey backdrop tinted by the song's colour
                   // (146, 113, 253): blue well over red, red over green.
                   auto tinted = [](int r, int g, int b) { return b > r + 50 && r > g + 10; };
                   EXPECT_GT(count(p, 0, 80, 60, 240, tinted), 60 * 240 * 9 / 10) << "the tinted backdrop";
                   EXPECT_GT(count(p, 90, 330, 480, 100, white()), 5000) << "the selected song's row in white";
                   EXPECT_LT(count(p, 100, 490, 480, 100, white()), 500) << "the row below dimmed";
                   EXPECT_GT(count(p, 820, 0, 450, 60, white()), 1000) << "the best-score box's text";
               }}},
             [](const GameFolder& g, const std::string&) {
                 int rate = 0;
                 const std::vector<float> samples = wavSamples((g.game.parent_path() / "sound.wav").string(), rate);
                 ASSERT_EQ(rate, 44100) << "no sound was kept";
                 // Frame 900 at 60 a second: 15 seconds.
                 ASSERT_GE(samples.size(), size_t(rate) * 14) << "the sound ends early";
                 // Frames 360 to 420 (6 to 7 s) on the menu, 800 to 860 in the preview.
                 EXPECT_TRUE(menuMusicAt(samples, size_t(rate) * 6, rate)) << "the menu music before";
                 EXPECT_TRUE(songAt(samples, size_t(rate) * 800 / 60, rate)) << "the preview after";
             }},
        // The gameplay modifiers over free play (CONTROL), then ESCAPE twice
        // to the menu, the options hub, its graphics page (DOWN three times
        // and ENTER) with DOWN twice on "Anti-Aliasing", which shows the
        // character preview; ESCAPE returns to the hub.
        Walk{"modifiers-hub-graphics",
             [](GameFolder& g) { g.answeredWarning(false); },
             kToFreePlay + "520 press Left Ctrl\n600 press Escape\n660 press Escape\n"
                           "760 press Down\n780 press Down\n800 press Return\n"
                           "960 press Down\n980 press Down\n1000 press Down\n1020 press Return\n"
                           "1100 press Down\n1120 press Down\n1200 press Escape\n",
             {{580, "modifiers", "FreeplayState/GameplayChangersSubstate",
               [](const Picture& p) {
                   // Free play's tinted backdrop darkened to about two
                   // fifths, the rows' white letters in the middle.
                   auto dimmedTint = [](int r, int g, int b) { return b > r + 15 && r > g && b < 130; };
                   EXPECT_GT(count(p, 0, 80, 60, 240, dimmedTint), 60 * 240 * 9 / 10);
                   EXPECT_GT(count(p, 300, 200, 700, 320, white(200)), 3000);
               }},
              {1180, "graphics", "OptionsState/GraphicsSettingsSubState",
               [](const Picture& p) {
                   auto blue = [](int r, int g, int b) { return b > 150 && b > r + 60 && b > g + 30; };
                   EXPECT_GT(count(p, 0, 80, 40, 400, blue), 40 * 400 * 9 / 10) << "the blue backdrop";
                   EXPECT_GT(300 * 300 - count(p, 880, 200, 300, 300, blue), 2000) << "the character preview shows";
                   EXPECT_GT(count(p, 100, 560, 1080, 120, white(200)), 1000) << "the description box";
               }},
              {1300, "hub", "OptionsState", optionsHubShown}}},
        // The note colours page over the options hub (its first entry), then
        // ESCAPE, DOWN and ENTER: the controls page.
        Walk{"note-colours-controls",
             [](GameFolder& g) { g.answeredWarning(false); },
             kToOptionsHub + "600 press Return\n720 press Escape\n800 press Down\n820 press Return\n",
             {{700, "note-colours", "OptionsState/NotesSubState",
               [](const Picture& p) {
                   // The grey backdrop tinted pink; the first lane selected
                   // under its dark band, its hue's number in white, the
                   // other lanes' notes dimmed but in their own colours.
                   auto pink = [](int r, int g, int b) { return r > 130 && b > 130 && g < 130; };
                   auto band = [](int r, int g, int b) { return r < 150 && g < 90 && b < 160 && r > 60; };
                   EXPECT_GT(count(p, 0, 80, 40, 600, pink), 40 * 600 * 8 / 10);
                   EXPECT_GT(count(p, 1000, 170, 60, 40, band), 60 * 40 * 9 / 10) << "the selected lane's band";
                   EXPECT_GT(count(p, 480, 95, 60, 75, white()), 300) << "the selected number";
                   EXPECT_LT(count(p, 480, 260, 60, 75, white()), 50) << "a dimmed number";
                   EXPECT_GT(count(p, 258, 228, 100, 100, [](int r, int, int b) { return b > r + 40; }), 1000);
                   EXPECT_GT(count(p, 258, 393, 100, 100, [](int r, int g, int b) { return g > r + 10 && g > b; }), 1000);
                   EXPECT_GT(count(p, 258, 558, 100, 100, [](int r, int g, int b) { return r > b + 40 && r > g + 60; }),
                             1000);
               }},
              {920, "controls", "OptionsState/ControlsSubState", [](const Picture& p) {
                   auto pink = [](int r, int g, int b) { return r > 130 && b > 130 && g < 130; };
                   EXPECT_GT(count(p, 0, 80, 40, 600, pink), 40 * 600 * 8 / 10);
                   EXPECT_GT(count(p, 200, 340, 220, 65, white()), 2000) << "the selected row";
                   EXPECT_GT(count(p, 600, 340, 40, 45, white()), 25) << "its first key, thin normal glyphs";
                   EXPECT_LT(count(p, 600, 415, 40, 45, white()), 10) << "the next row's, dimmed";
                   EXPECT_LT(count(p, 200, 415, 300, 220, white()), 300) << "the other rows";
               }}}},
        // The delay and combo adjuster (the hub's third entry) in its combo
        // mode, its stage's red curtain behind; ENTER switches to the delay
        // mode; ESCAPE twice returns to the menu (still on "options"), UP and
        // ENTER open the credits, in the first person's rose.
        Walk{"adjuster-credits",
             [](GameFolder& g) { g.answeredWarning(false); },
             kToOptionsHub + "600 press Down\n620 press Down\n640 press Return\n820 press Return\n"
                             "900 press Escape\n1000 press Escape\n1200 press Up\n1220 press Return\n",
             {{800, "combo", "NoteOffsetState",
               [](const Picture& p) {
                   EXPECT_TRUE(pixelNear(p, 1240, 300, 0x8A1B2C)) << "the red curtain";
                   EXPECT_GT(count(p, 0, 4, 1280, 34, white(180)), 1500) << "the banner";
                   EXPECT_GT(count(p, 10, 48, 200, 60, white(180)), 200) << "the offset texts";
                   EXPECT_LT(count(p, 200, 596, 880, 44, white(180)), 100) << "no delay text";
               }},
              {880, "delay", "NoteOffsetState",
               [](const Picture& p) {
                   EXPECT_TRUE(pixelNear(p, 1240, 300, 0x8A1B2C)) << "the red curtain";
                   EXPECT_GT(count(p, 0, 4, 1280, 34, white(180)), 1500) << "the banner";
                   EXPECT_LT(count(p, 10, 48, 200, 60, white(180)), 50) << "the offset texts gone";
                   EXPECT_GT(count(p, 200, 596, 880, 44, white(180)), 400) << "Current offset: 0 ms";
               }},
              {1400, "credits", "CreditsState", [](const Picture& p) {
                   auto rose = [](int r, int g, int b) { return r > g + 50 && r > b + 20; };
                   EXPECT_GT(count(p, 0, 80, 40, 400, rose), 40 * 400 * 8 / 10) << "the first person's rose";
                   EXPECT_GT(count(p, 100, 580, 1080, 130, white(180)), 500) << "the description";
               }}}},
        // The school songs' text box, "senpai" mid-line. No default week
        // holds a school song, so the mods bring one: a week with the song's
        // chart and instrumental, and the song's text dialogue as the game
        // ships such a file (its own content, the only place the play state
        // reads it from). Only story mode opens a school song with its box,
        // so the song's script makes it a story song as it starts. In free
        // play UP wraps to the last song, the mod's, and ENTER starts it; the
        // black opening lifts, the box opens and the line types letter by
        // letter.
        Walk{"school-text-box",
             [](GameFolder& g) {
                 g.mod("weeks/school.json",
                       R"({"songs": [["Senpai", "dad", [40, 170, 90]]], "weekCharacters": ["dad", "bf", "gf"],
"weekBackground": "stage", "weekBefore": "", "storyName": "After School", "weekName": "School",
"freeplayColor": [40, 170, 90], "startUnlocked": true, "hiddenUntilUnlocked": false, "hideStoryMode": false,
"hideFreeplay": false, "difficulties": ""})");
                 // The first default song's chart under the school song's name.
                 std::string chart = platform::files::readText("assets/data/tutorial/tutorial.json").value_or("");
                 const size_t name = chart.find("\"Tutorial\"");
                 ASSERT_NE(name, std::string::npos);
                 chart.replace(name, 10, "\"Senpai\"");
                 g.mod("data/senpai/senpai.json", chart);
                 fs::create_directories(g.game / "mods" / "songs" / "senpai");
                 fs::copy_file("assets/songs/tutorial/Inst.ogg", g.game / "mods" / "songs" / "senpai" / "Inst.ogg");
                 g.mod("data/senpai/story.lua",
                       "function onCreate()\n  setPropertyFromClass('PlayState', 'isStoryMode', true)\nend\n");
                 // A line long enough to type for several seconds over five rows.
                 g.shipText("assets/data/senpai/senpaiDialogue.txt",
                            ":dad:So you are the new one at the school gate! Everybody here sings before the first "
                            "lesson, and nobody has ever sung better than me. Sing with me this morning, and then "
                            "again after lunch, and then once more when the bell rings, and we will see who is still "
                            "standing by the evening.\n:bf:Beep!\n");
             },
             kToFreePlay + "520 press Up\n560 press Return\n",
             {{820, "mid-line", "PlayState", [](const Picture& p) {
                   EXPECT_GT(count(p, 100, 420, 1080, 240, near(0xF8F0E0)), 1080 * 240 / 2) << "the box's cream paper";
                   EXPECT_GT(count(p, 520, 70, 240, 80, near(0xF2B84B)), 5000) << "the portrait's golden hair";
                   EXPECT_GT(count(p, 520, 280, 240, 80, near(0x4A6FB0)), 5000) << "the portrait's blue shirt";
                   // Mid-line: dark letters with their pink copy in the
                   // first row; the rows the rest will fill still bare.
                   EXPECT_GT(count(p, 240, 500, 770, 34, near(0x3F2021)), 300) << "the first row's letters";
                   EXPECT_GT(count(p, 240, 500, 770, 34, near(0xD89494)), 100) << "their copy";
                   EXPECT_EQ(count(p, 240, 600, 770, 60, near(0x3F2021)), 0) << "the end of the line, not yet typed";
               }}}},
        // The JSON dialogue box mid-line twice: the first default song's
        // folder in the mods holds a dialogue file of two long lines and a
        // song script that opens it before the countdown. ENTER in free play
        // starts the song; once the first line is typing, a picture with the
        // speaker on the right; ENTER shows the rest of the line, ENTER again
        // brings the second line, and a picture with the speaker on the left.
        Walk{"dialogue-box",
             [](GameFolder& g) {
                 g.mod("data/tutorial/dialogue.json", R"({"dialogue": [
{"portrait": "dad", "expression": "talk", "speed": 0.08, "text": "Back again? The stage lights are warm and the crowd is waiting, so let us see whether you remember the steps I showed you."},
{"portrait": "bf", "expression": "talk", "speed": 0.08, "text": "Beep bop! Every single one of them, and a few new ones that nobody has seen yet, so keep your eyes on the arrows."}
]})");
                 g.mod("data/tutorial/dialogue.lua", cutsceneScript("startDialogue('dialogue')", 1, "dialogue"));
             },
             kToFreePlay + "540 press Return\n820 press Return\n860 press Return\n",
             {{740, "right", "PlayState", [](const Picture& p) { dialogueShown(p, kRightSpeaker); }},
              {960, "left", "PlayState", [](const Picture& p) { dialogueShown(p, kLeftSpeaker); }}}},
        // A video cut-scene over the play screen: the first default song's
        // script in the mods plays a video from the mods' videos/ folder
        // before the countdown (the test data's colour bars). The video plays
        // on its decoder's own clock, not the frames', so the picture is taken
        // when the game reports the video's first picture shown; the script
        // plays the two-second video up to ten times.
        Walk{"video-cutscene",
             [](GameFolder& g) {
                 if (!fs::exists("testvideos/bars.mp4")) GTEST_SKIP() << "the test videos are not made";
                 fs::create_directories(g.game / "mods" / "videos");
                 fs::copy_file("testvideos/bars.mp4", g.game / "mods" / "videos" / "bars.mp4");
                 g.mod("data/tutorial/video.lua", cutsceneScript("startVideo('bars')", 10, "video"));
             },
             kToFreePlay + "540 press Return\n",
             {{0, "video", "PlayState+video", [](const Picture& p) {
                   // The 320 × 180 bars fill the 1280 × 720 window: eight
                   // bars of 160 pixels, in the other order over the bottom
                   // quarter. Each bar's middle is its colour within the
                   // codec's error (the counter's text crosses the top left,
                   // above the rows looked at).
                   constexpr uint32_t kBars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                                  0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
                   for (int bar = 0; bar < 8; ++bar) {
                       const int left = bar * 160 + 40;
                       EXPECT_GT(count(p, left, 80, 80, 420, near(kBars[bar], 40)), 80 * 420 * 9 / 10) << "bar " << bar;
                       EXPECT_GT(count(p, left, 570, 80, 140, near(kBars[7 - bar], 40)), 80 * 140 * 9 / 10)
                           << "bottom bar " << bar;
                   }
               }}}},
        // The chart editor on each of its five pages, reached from the
        // editor chooser (UP from its first entry wraps to "Chart Editor"),
        // each page opened by a click on its tab; the mods hold a note-type
        // script and an event description, and the Note and Events pages'
        // lists are opened to show them as their last entries: the list's
        // white panel reaches one row further than the built-in entries
        // would take it, with letters in that row.
        Walk{"chart-editor-pages",
             [](GameFolder& g) {
                 g.mod("custom_notetypes/Spooky.lua", "");
                 g.mod("custom_events/Boom.txt", "Makes the stage boom.");
             },
             std::string(kToMainMenu) + "360 press 7\n480 press Up\n500 press Return\n"
                                        "640 click 750 35\n680 click 810 35\n700 click 720 160\n"
                                        "760 click 720 160\n780 click 870 35\n800 click 730 105\n"
                                        "840 click 730 105\n860 click 930 35\n",
             {{620, "song", "ChartingState",
               [](const Picture& p) {
                   auto red = [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; };
                   EXPECT_GT(count(p, 980, 355, 80, 50, red), 2000) << "the two red clear buttons";
                   EXPECT_GT(count(p, 670, 325, 150, 10, white()), 1000) << "the note texture field";
               }},
              {660, "section", "ChartingState",
               [](const Picture& p) {
                   auto red = [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; };
                   EXPECT_EQ(count(p, 980, 355, 80, 50, red), 0) << "the Song page is hidden";
                   EXPECT_GT(count(p, 770, 321, 22, 10, white()), 150) << "the offset stepper's field";
               }},
              {720, "note", "ChartingState",
               [](const Picture& p) {
                   auto dark = [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; };
                   EXPECT_GT(count(p, 672, 291, 115, 17, white()), 115 * 17 / 2) << "the seventh row of the list";
                   EXPECT_GT(count(p, 672, 291, 60, 17, dark), 20) << "its letters";
                   EXPECT_LT(count(p, 672, 314, 115, 10, white()), 50) << "and no row under it";
               }},
              {820, "events", "ChartingState",
               [](const Picture& p) {
                   auto dark = [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; };
                   auto red = [](int r, int g, int b) { return r > 150 && g < 40 && b < 40; };
                   auto green = [](int r, int g, int b) { return r < 40 && g > 70 && b < 40; };
                   EXPECT_GT(count(p, 682, 436, 115, 17, white()), 115 * 17 / 2) << "the seventeenth row of the list";
                   EXPECT_GT(count(p, 682, 436, 40, 17, dark), 15) << "its letters";
                   EXPECT_GT(count(p, 812, 96, 20, 20, red), 200) << "the red remove button";
                   EXPECT_GT(count(p, 842, 96, 20, 20, green), 200) << "the green add button";
               }},
              {880, "charting", "ChartingState",
               [](const Picture& p) {
                   EXPECT_GT(count(p, 675, 100, 24, 11, white()), 150) << "the metronome tempo field";
                   EXPECT_GT(count(p, 775, 315, 24, 11, white()), 150) << "the vocals volume field";
                   EXPECT_LT(count(p, 725, 291, 45, 17, white()), 20) << "the Note page's list is hidden";
               }}}},
        // The two dialogue editors from the chooser: the dialogue editor's
        // default line (bf on the left, the bubble, the line's panel at the
        // top right), then ESCAPE and the portrait editor on its Character
        // tab, and a click on its Animations tab, where the red and blue
        // ghosts stand in for the portrait.
        Walk{"dialogue-editors",
             {},
             std::string(kToMainMenu) + "360 press 7\n480 press Down\n500 press Down\n520 press Return\n"
                 "700 press Escape\n820 press Down\n840 press Down\n860 press Down\n880 press Return\n"
                 "1010 click 1070 430\n",
             {{640, "dialogue", "DialogueEditorState",
               [](const Picture& p) { dialogueEditorShown(p, true); }},
              {1000, "portrait", "DialogueCharacterEditorState",
               [](const Picture& p) { dialogueEditorShown(p, false); }},
              {1060, "ghosts", "DialogueCharacterEditorState", [](const Picture& p) {
                   auto tinted = [](int r, int g, int b) { return r > 50 && b > 50 && g < 40; };
                   EXPECT_GT(count(p, 30, 140, 240, 320, tinted), 8000) << "the two tinted ghosts";
                   EXPECT_LT(count(p, 60, 150, 170, 50, near(0x2F6FD8)), 300) << "the portrait itself is hidden";
                   EXPECT_LT(count(p, 160, 480, 700, 120, white(245)), 700 * 120 / 10) << "and the bubble";
               }}}},
    };
}

class GameWalk : public ::testing::TestWithParam<Walk> {
protected:
    void SetUp() override {
        if (!fs::exists("./tamblo")) GTEST_SKIP() << "the game binary is not built";
        root_ = fs::temp_directory_path() / ("tamblo_walk_" + std::to_string(getpid()) + "_" + GetParam().name);
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        std::error_code error;
        if (!root_.empty()) fs::remove_all(root_, error);
    }
    fs::path root_;
};

TEST_P(GameWalk, ShowsItsPictures) { runWalk(GetParam(), root_); }

INSTANTIATE_TEST_SUITE_P(Screens, GameWalk, ::testing::ValuesIn(walks()), [](const auto& info) {
    std::string name;
    for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

} // namespace
