#pragma once
// Which screens count a key pressed and released between two frames as a
// press. By the keyboard's own rule such a key is seen only as just
// released, so a quick tap (a few milliseconds) is lost to a menu that asks
// for just pressed keys. The menus keep taps; the play screen and the chart
// editor's test play judge notes and keep the keyboard's rule, so their
// results stay what the press stamps make them.
class PxState;

class KeyTaps {
public:
    // Makes PxG.keys keep taps while a menu is on top. Every screen calls it
    // as it is created, so the game and a test's screen alike get it.
    static void install();
    // Whether the screen on top (fades looked through) keeps taps.
    static bool keptOver(const PxState* state);
};
