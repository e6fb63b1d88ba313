#pragma once
// The game's own credits, after any mod's: section titles, blank spacers
// and people. The content generator draws one icon "credits/<icon>" per
// person from this same table (in the row's colour, with its initials), so
// the two never drift apart. Plain data, no game headers.

namespace credits {

// A title has only `name`; a spacer has an empty `name`; a person has all
// five fields (the colour is six hexadecimal digits, RRGGBB).
struct BuiltInRow {
    const char* name;
    const char* icon = nullptr;
    const char* description = nullptr;
    const char* link = nullptr;
    const char* color = nullptr;
};

inline constexpr BuiltInRow kBuiltInRows[] = {
    {"Tamblo Team"},
    {"Mira Holt", "mira", "Lead artist: characters, stages and the menus", "https://example.org/tamblo/mira", "E0567A"},
    {"Jonas Pell", "jonas", "Animator and the one who keeps the frames in step", "https://example.org/tamblo/jonas",
     "4E9BE8"},
    {"Teodor Lask", "teodor", "Composer of the default songs", "https://example.org/tamblo/teodor", "F2A93B"},
    {"Lise Marren", "lise", "Composer and sound designer", "https://example.org/tamblo/lise", "8A63D2"},
    {"Annika Vale", "annika", "Charts and difficulty tuning", "https://example.org/tamblo/annika", "3FBF8F"},
    {"Owen Tarr", "owen", "Charts, events and the story weeks", "https://example.org/tamblo/owen", "C7503C"},
    {"Ruth Okafor", "ruth", "Programmer: gameplay and scripting", "https://example.org/tamblo/ruth", "2F7F6F"},
    {"Kai Brenner", "kai", "Programmer: menus, options and saves", "https://example.org/tamblo/kai", "D8C23A"},
    {"Ben Arlo", "ben", "Producer, and the first to try every build", "https://example.org/tamblo/ben", "6C7A89"},
    {"Engine"},
    {"Ida Sorel", "ida", "The pixie engine's renderer and cameras", "https://example.org/pixie/ida", "5AC8E0"},
    {"Nils Varga", "nils", "The pixie engine's sound and input", "https://example.org/pixie/nils", "B45AB4"},
    {"Petra Quist", "petra", "The pixie engine's tweens and widgets", "https://example.org/pixie/petra", "E07B39"},
    {""},
    {"Content Tools"},
    {"Samir Dahl", "samir", "The content generator: every picture and sound on a fresh checkout",
     "https://example.org/tamblo/tools", "7DBA4A"},
    {""},
    {"Special Thanks"},
    {"Greta Lund", "greta", "Colour and readability advice", "https://example.org/thanks/greta", "F27E9E"},
    {"Hugo Brandt", "hugo", "Timing tests against real players", "https://example.org/thanks/hugo", "3D6FD9"},
    {"Yara Toma", "yara", "Translations of the menus", "https://example.org/thanks/yara", "C9A27E"},
    {"Milo Fenn", "milo", "The mod folder layout and its first mods", "https://example.org/thanks/milo", "54B3A0"},
    {"Esme Rook", "esme", "Accessibility reviews", "https://example.org/thanks/esme", "A25AD9"},
    {""},
    {"Playtesters"},
    {"Lotte Berg", "lotte", "Played every song on every difficulty", "https://example.org/play/lotte", "E85D5D"},
    {"Tariq Noor", "tariq", "Found the timing faults first", "https://example.org/play/tariq", "4CA3DD"},
    {"Vera Kling", "vera", "Kept the controls honest", "https://example.org/play/vera", "F0B429"},
    {"Emil Strand", "emil", "Broke the options menu in new ways", "https://example.org/play/emil", "6FBF5B"},
};

} // namespace credits
