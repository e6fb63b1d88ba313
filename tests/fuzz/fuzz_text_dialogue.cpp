// The older text dialogue comes from mods: whatever its lines hold, the
// pixel box splits each into a speaker and a text and shows it, for each
// of the school songs, without a crash.
#include "ChartFuzz.h"

#include "pixie/PxG.h"
#include "pixie/addons/text/PxTypeText.h"
#include "source/DialogueBox.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        (void)chartfuzz::gameFolder();
        PxG::staticInit();
        PxG::width = 1280;
        PxG::height = 720;
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* song : {"senpai", "roses", "thorns"}) {
        PlayState::SONG = rt::make<Song>(song, rt::make<rt::Array>(), 120);
        auto lines = rt::make<rt::Array>();
        size_t start = 0;
        while (start <= text.size()) {
            const size_t end = std::min(text.find('\n', start), text.size());
            lines->push(rt::Dynamic(text.substr(start, end - start)));
            start = end + 1;
        }
        auto box = rt::make<DialogueBox>(false, lines);
        for (int32_t i = 0; i < 64 && box->dialogueList->length() > 0; ++i) {
            box->startDialogue();
            box->swagDialogue->skip();
            box->update(0.05);
            box->dialogueList->items.erase(box->dialogueList->items.begin());
        }
        box->destroy();
    }
    PlayState::SONG = nullptr;
    return 0;
}
