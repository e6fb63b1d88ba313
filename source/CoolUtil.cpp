/*
 * Helpers for difficulty names, text lines, colours and loading, callable from C++ and, through
 * the registration at the end, from scripts. The class is never instantiated; its only state is
 * the three static difficulty members. The difficulty functions look an index up in the current
 * list, taking the story difficulty when none is given, and turn the name into a label or a file
 * suffix. The text functions run from a file path to a list of trimmed lines.
 */
#include "source/CoolUtil.h"

#include "pixie/PxSprite.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/system/Url.h"
#include "runtime/Text.h"
#include "source/Paths.h"
#include "source/PlayState.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

std::vector<std::string> CoolUtil::defaultDifficulties = {"Easy", "Normal", "Hard"};
std::string CoolUtil::defaultDifficulty = "Normal";
// Starts empty, and until it is filled each index is out of range: difficultyString then returns
// "" and getDifficultyFilePath "-null".
std::vector<std::string> CoolUtil::difficulties;

namespace {

// The pointer leads into the static list, so it holds only until that list is changed.
const std::string* difficultyAt(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= CoolUtil::difficulties.size()) return nullptr;
    return &CoolUtil::difficulties[static_cast<size_t>(index)];
}

} // namespace

// The lower bound is applied last and wins when the bounds cross: boundTo(5, 10, 0) gives 10.
double CoolUtil::boundTo(double value, double min, double max) { return std::max(min, std::min(max, value)); }

// max itself is left out: numberArray(5, 2) gives 2, 3, 4, and min >= max gives an empty list.
std::vector<int32_t> CoolUtil::numberArray(int32_t max, int32_t min) {
    std::vector<int32_t> out;
    for (int64_t i = min; i < max; ++i) out.push_back(static_cast<int32_t>(i));
    return out;
}

std::vector<std::string> CoolUtil::coolTextFile(const std::string& path) {
    // Scripts call this with paths of their own making; like every path
    // from mod text it may not leave the game folder.
    if (!platform::isContainedRelativePath(path) ||
        !(platform::staysInsideGameFolders(path) || platform::staysInsideFolders(path, {"."})))
        return {};
    auto text = platform::files::readText(path);
    if (!text) return {};
    return listFromString(*text);
}

std::vector<std::string> CoolUtil::listFromString(const std::string& string) {
    // Trimming the whole text first keeps a final newline from adding an empty entry, while blank
    // lines in the middle stay: "a\n\n b \n" gives "a", "", "b".
    std::vector<std::string> lines = rt::split(rt::trimView(string), "\n");
    for (std::string& line : lines) line = rt::trim(line);
    return lines;
}

std::string CoolUtil::difficultyString() {
    const std::string* name = difficultyAt(PlayState::storyDifficulty);
    if (!name) return {};
    return rt::toUpper(*name);
}

std::string CoolUtil::getDifficultyFilePath(std::optional<int32_t> num) {
    const std::string* name = difficultyAt(num.value_or(PlayState::storyDifficulty));
    // The comparison is exact, so "Normal" gives "" but "normal" would give "-normal".
    if (name && *name == defaultDifficulty) return {};
    return Paths::formatToSongPath("-" + (name ? *name : std::string("null")));
}

uint32_t CoolUtil::dominantColor(const rt::Ref<PxSprite>& sprite) {
    constexpr uint32_t kOpaqueBlack = 0xFF000000u;
    // Counts in first-seen order, so ties are decided the same way on
    // every run: the colour seen last among the most frequent wins.
    std::vector<std::pair<uint32_t, int32_t>> counts;
    std::unordered_map<uint32_t, size_t> slot;
    auto bitmap = sprite ? sprite->get_pixels() : nullptr;
    if (bitmap) {
        // The frame size and the bitmap size can differ; the smaller of each keeps the reads
        // inside both.
        const int32_t w = std::min(sprite->frameWidth, bitmap->width());
        const int32_t h = std::min(sprite->frameHeight, bitmap->height());
        for (int32_t x = 0; x < w; ++x) {
            for (int32_t y = 0; y < h; ++y) {
                const uint32_t color = bitmap->getPixel32(x, y);
                if (color == 0) continue;
                // The size is taken before the append, so a new colour's slot is the index its
                // entry is about to get.
                auto [it, fresh] = slot.try_emplace(color, counts.size());
                if (fresh)
                    counts.emplace_back(color, 1);
                else
                    ++counts[it->second].second;
            }
        }
    }
    // Opaque black stays in the list with count 0, so the list is never empty: a null sprite or an
    // all-black picture yields opaque black, and one pixel of another counted colour beats it.
    if (auto it = slot.find(kOpaqueBlack); it != slot.end())
        counts[it->second].second = 0;
    else
        counts.emplace_back(kOpaqueBlack, 0);

    int32_t maxCount = 0;
    uint32_t maxKey = 0;
    for (const auto& [color, count] : counts) {
        if (count >= maxCount) {
            maxCount = count;
            maxKey = color;
        }
    }
    return maxKey;
}

void CoolUtil::browserLoad(const std::string& site) {
    const bool hasScheme = site.rfind("http://", 0) == 0 || site.rfind("https://", 0) == 0;
    platform::openURL(hasScheme ? site : "http://" + site, "_blank");
}

void CoolUtil::precacheSound(const std::string& sound, const std::optional<std::string>& library) {
    Paths::sound(sound, library);
}

void CoolUtil::precacheMusic(const std::string& sound, const std::optional<std::string>& library) {
    Paths::music(sound, library);
}

void CoolUtil::precacheSoundFile(const rt::Dynamic& file) {
    // The registry itself passes over ids that are no sound or music.
    if (file.isString()) platform::assets::getSound(file.asString(), true);
}

PX_REGISTER(CoolUtil, "CoolUtil") {
    using C = CoolUtil;
    // A function pointer carries no C++ default arguments, so the values for arguments a script
    // leaves out are given again here.
    const rt::Dynamic null;
    r.staticOnly();
    r.staticField("defaultDifficulties", &C::defaultDifficulties);
    r.staticField("defaultDifficulty", &C::defaultDifficulty);
    r.staticField("difficulties", &C::difficulties);
    r.staticMethod("boundTo", &C::boundTo);
    r.staticMethod("numberArray", &C::numberArray, {rt::Dynamic(0)});
    r.staticMethod("coolTextFile", &C::coolTextFile);
    r.staticMethod("listFromString", &C::listFromString);
    r.staticMethod("difficultyString", &C::difficultyString);
    r.staticMethod("getDifficultyFilePath", &C::getDifficultyFilePath, {null});
    r.staticMethod("dominantColor", &C::dominantColor);
    r.staticMethod("browserLoad", &C::browserLoad);
    r.staticMethod("precacheSound", &C::precacheSound, {null});
    r.staticMethod("precacheMusic", &C::precacheMusic, {null});
    r.staticMethod("precacheSoundFile", &C::precacheSoundFile);
}
