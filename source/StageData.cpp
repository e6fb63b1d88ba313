/*
 * Settles which stage a song plays on and which asset folder that stage brings with it.
 * loadDirectory takes the stage named in the chart, or looks one up from the song's name when the
 * chart has none, then has getStageFile read the stage's record and leaves its directory in the
 * static forceNextDirectory. Each call overwrites that one shared value, so it holds only the
 * latest song's folder.
 */
#include "source/StageData.h"

#include "platform/assets/Files.h"
#include "runtime/Json.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/StageDescriptor.h"

#include <string_view>

std::optional<std::string> StageData::forceNextDirectory;

std::string StageData::builtInStage(const std::string& songKey) {
    struct Entry {
        std::string_view song, stage;
    };
    // The match is exact, so the key must be in the lower-case dashed form loadDirectory makes
    // with formatToSongPath: "Satin Panties" is found only as "satin-panties".
    static constexpr Entry kTable[] = {
        {"spookeez", "spooky"},    {"south", "spooky"},       {"monster", "spooky"},
        {"pico", "philly"},        {"blammed", "philly"},     {"philly", "philly"},
        {"philly-nice", "philly"}, {"milf", "limo"},          {"satin-panties", "limo"},
        {"high", "limo"},          {"cocoa", "mall"},         {"eggnog", "mall"},
        {"winter-horrorland", "mallEvil"}, {"senpai", "school"}, {"roses", "school"},
        {"thorns", "schoolEvil"},
    };
    for (const Entry& e : kTable)
        if (e.song == songKey) return std::string(e.stage);
    return "stage";
}

bool StageData::isBuiltInStage(const std::string& stage) {
    static constexpr std::string_view kBuilt[] = {"stage",  "void",   "zenlofty", "spooky", "philly",
                                                  "limo",   "mall",   "mallEvil", "school", "schoolEvil"};
    for (std::string_view name : kBuilt)
        if (name == stage) return true;
    return false;
}

rt::Ref<StageDescriptor> StageData::getStageFile(const std::string& stage) {
    const std::string key = "stages/" + stage + ".json";
    if (!Paths::keyStaysInside(key, "StageData.getStageFile")) return nullptr;
    std::string path = Paths::modFolders(key);
    if (!platform::files::exists(path)) {
        path = "assets/" + key;
        if (!platform::files::exists(path)) return nullptr;
    }
    // A file that exists but cannot be read counts as missing, while one that reads but is not a
    // JSON object raises.
    std::optional<std::string> text = platform::files::readText(path);
    if (!text) return nullptr;
    rt::Dynamic root = rt::Json::parseFile(*text, path);
    rt::Anon* fields = root.asAnon();
    if (!fields) throw rt::Error(path + ": a stage file holds one JSON object");
    return StageDescriptor::fromJson(*fields);
}

void StageData::loadDirectory(const rt::Ref<Song>& song) {
    std::string stage = "stage";
    if (song && song->stage) stage = *song->stage;
    else if (song) stage = builtInStage(Paths::formatToSongPath(song->song));

    // A malformed stage file raises here, before the assignment, so forceNextDirectory then keeps
    // its earlier value.
    rt::Ref<StageDescriptor> file = getStageFile(stage);
    forceNextDirectory = file ? file->directory : std::optional<std::string>("");
}

PX_REGISTER(StageData, "StageData") {
    r.staticOnly();
    r.staticField("forceNextDirectory", &StageData::forceNextDirectory);
    r.staticMethod("getStageFile", &StageData::getStageFile);
    r.staticMethod("loadDirectory", &StageData::loadDirectory);
}
