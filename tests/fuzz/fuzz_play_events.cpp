// Chart events fire with whatever values a chart gives them: on a running
// play screen, each event, whatever its values, changes what it changes or
// nothing, and never ends the game or reaches undefined behaviour (a
// camera sent to 1e300, a zoom of NaN, a speed of -inf).
//
// Input: up to 16 lines "name|value1|value2" (missing values are empty),
// one event a frame; a few more frames follow.
#include "PlayFuzz.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = new playfuzz::Game("play_events");
    return *made;
}

PlayState* playing(playfuzz::Game& g) {
    if (auto* s = dynamic_cast<PlayState*>(g.screen()); s && s == PlayState::instance.get() && !s->transitioning)
        return s;
    return g.play(playfuzz::Game::blankChart());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playing(game());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playfuzz::Game& g = game();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int events = 0; events < 16 && !text.empty(); ++events) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::string fields[3];
        for (std::string& field : fields) {
            const size_t bar = std::min(line.find('|'), line.size());
            field = std::string(line.substr(0, bar));
            line.remove_prefix(std::min(bar + 1, line.size()));
        }
        PlayState* s = playing(g);
        if (!s) return 0;
        s->triggerEventNote(fields[0], fields[1], fields[2]);
        g.frame();
    }
    for (int frame = 0; frame < 4; ++frame) g.frame();
    return 0;
}
