// Achievements earned in play: which tag of a list the player has just
// earned, the toast that shows it, and the song end that waits for it.
#include "source/PlayState.h"

#include "runtime/Trace.h"
#include "source/AchievementObject.h"
#include "source/Achievements.h"
#include "source/Boyfriend.h"
#include "source/ClientPrefs.h"
#include "source/CoolUtil.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/WeekData.h"

#include <string_view>

namespace {

constexpr std::string_view kNoMissSuffix = "_nomiss";

bool gameplaySetting(const char* name) {
    return ClientPrefs::getGameplaySetting(name, rt::Dynamic(false)).asBool();
}

int32_t keysDown(const rt::Ref<rt::Array>& keysPressed) {
    int32_t n = 0;
    if (keysPressed)
        for (const rt::Dynamic& key : keysPressed->items) n += key.asBool();
    return n;
}

} // namespace

PlayState::Text PlayState::checkForAchievement(const rt::Ref<rt::Array>& achievesToCheck) {
    if (chartingMode || !achievesToCheck) return std::nullopt;

    const bool usedPractice = gameplaySetting("practice") || gameplaySetting("botplay");
    for (int32_t i = 0; i < achievesToCheck->length(); ++i) {
        const rt::Dynamic entry = achievesToCheck->get(i);
        if (!entry.isString()) continue; // no condition names it
        const std::string tag = entry.asString();
        if (Achievements::isAchievementUnlocked(tag) || cpuControlled) continue;

        bool unlock = false;
        if (tag.starts_with("week") && tag.ends_with(kNoMissSuffix)) {
            // Only the week's last song, played through on "HARD" without
            // a miss and without help, counts for the week its file names.
            const int32_t songsLeft = storyPlaylist ? storyPlaylist->length() : 0;
            unlock = isStoryMode && songMisses + campaignMisses < 1 && CoolUtil::difficultyString() == "HARD" &&
                     songsLeft <= 1 && !changedDifficulty && !usedPractice &&
                     WeekData::getWeekFileName() + std::string(kNoMissSuffix) == tag;
        } else if (tag == "ur_bad") {
            unlock = ratingPercent < 0.2 && !practiceMode;
        } else if (tag == "ur_good") {
            unlock = ratingPercent >= 1 && !usedPractice;
        } else if (tag == "hype") {
            unlock = !boyfriendIdled && !usedPractice;
        } else if (tag == "two_keys") {
            unlock = !usedPractice && keysDown(keysPressed) <= 2;
        } else if (tag == "toastie") {
            unlock = ClientPrefs::lowQuality && !ClientPrefs::globalAntialiasing && !ClientPrefs::imagesPersist;
        } else if (tag == "debugger") {
            unlock = SONG && Paths::formatToSongPath(SONG->song) == "test" && !usedPractice;
        } else if (tag == "oversinging") {
            unlock = boyfriend && boyfriend->holdTimer >= 10 && !usedPractice;
        } else if (tag == "roadkill_enthusiast") {
            unlock = Achievements::henchmenDeath >= 100;
        }

        if (unlock) {
            Achievements::unlockAchievement(tag);
            return tag;
        }
    }
    return std::nullopt;
}

void PlayState::startAchievement(const std::string& achieve) {
    achievementObj = rt::make<AchievementObject>(achieve, camOther.get());
    // The toast belongs to this screen: its finish must not keep the screen.
    achievementObj->onFinish = rt::weakMethod(this, &PlayState::achievementEnd);
    add(achievementObj.get());
    PX_TRACE("Giving achievement " + achieve);
}

void PlayState::achievementEnd() {
    achievementObj = nullptr;
    if (endingSong && !inCutscene) endSong();
}
