#include "source/PlayState.h"

#include "source/Song.h"

#include "runtime/Trace.h"

int32_t PlayState::STRUM_X = 42;
int32_t PlayState::STRUM_X_MIDDLESCROLL = -278;
bool PlayState::isPixelStage = false;
rt::Ref<Song> PlayState::SONG;
PlayState* PlayState::instance = nullptr;
bool PlayState::isStoryMode = false;
int32_t PlayState::storyWeek = 0;
double PlayState::daPixelZoom = 6;
int32_t PlayState::storyDifficulty = 1;
bool PlayState::doubleGhostsOn = true;

void PlayState::addTextToDebug(const std::string& text, uint32_t) { PX_TRACE(text); }

PX_REGISTER(PlayState, "PlayState") {
    r.staticOnly();
    r.staticField("STRUM_X", &PlayState::STRUM_X);
    r.staticField("STRUM_X_MIDDLESCROLL", &PlayState::STRUM_X_MIDDLESCROLL);
    r.staticField("isPixelStage", &PlayState::isPixelStage);
    r.staticField("SONG", &PlayState::SONG);
    r.staticField("isStoryMode", &PlayState::isStoryMode);
    r.staticField("storyWeek", &PlayState::storyWeek);
    r.staticField("daPixelZoom", &PlayState::daPixelZoom);
    r.staticField("storyDifficulty", &PlayState::storyDifficulty);
    r.staticField("doubleGhostsOn", &PlayState::doubleGhostsOn);
    r.method("addTextToDebug", &PlayState::addTextToDebug);
}
