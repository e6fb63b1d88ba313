#include "source/LoadingState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxTimer.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Files.h"
#include "platform/assets/Manifest.h"
#include "platform/bitmap/PreparedImages.h"
#include "runtime/Json.h"
#include "runtime/Error.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/Discord.h"
#include "source/MultiCallback.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"
#include "source/StageData.h"

#include <set>

namespace {
constexpr double kFadeTime = 0.5;
// The screen shows at least this long after its fade.
constexpr double kMinTime = 1.0;

void stopTheMusic() {
    if (PxG::sound && PxG::sound->music) PxG::sound->music->stop();
}

std::set<std::string> cachedSounds() {
    std::set<std::string> keys;
    for (const auto& [key, sound] : Paths::currentTrackedSounds) keys.insert(key);
    return keys;
}
} // namespace

LoadingState::LoadingState(rt::Ref<PxState> next, bool stop, std::string dir)
    : target(std::move(next)), stopMusic(stop), directory(std::move(dir)) {}

namespace {

// The file Paths::image would read for `key`: a mod's image first, then the
// level's or the shared assets'. Empty when there is none. Traces nothing:
// the real load says what is wrong.
std::string imageFileFor(const std::string& key) {
    if (key.empty() || !platform::isContainedRelativePath("images/" + key)) return {};
    const std::string mod = Paths::modsImages(key);
    if (platform::files::exists(mod)) return mod;
    const std::string id = Paths::getPath("images/" + key + ".png", std::string("IMAGE"));
    return platform::assets::exists(id, "IMAGE") ? platform::assets::getPath(id) : std::string();
}

// The image and health icon a character file names, read as Character does
// (the mod's file first); nothing for a file that is missing or unreadable.
void characterImages(const std::string& name, std::vector<std::string>& keys) {
    const std::string key = "characters/" + name + ".json";
    if (name.empty() || !platform::isContainedRelativePath(key)) return;
    std::string path = Paths::modFolders(key);
    if (!platform::files::exists(path)) path = "assets/" + key;
    std::optional<std::string> text = platform::files::readText(path);
    // A character without a file is shown as the default one.
    if (!text) text = platform::files::readText("assets/characters/" + Character::DEFAULT_CHARACTER + ".json");
    if (!text) return;
    try {
        rt::Dynamic parsed = rt::Json::parse(*text);
        const rt::Anon* file = parsed.asAnon();
        if (!file) return;
        rt::Dynamic image = file->get("image");
        if (image.isString()) keys.push_back(image.asString());
        // The icon as HealthIcon looks for it: the bare name, then "icon-".
        rt::Dynamic icon = file->get("healthicon");
        if (icon.isString()) {
            for (const std::string& iconKey : {"icons/" + icon.asString(), "icons/icon-" + icon.asString()}) {
                if (!imageFileFor(iconKey).empty()) {
                    keys.push_back(iconKey);
                    break;
                }
            }
        }
    } catch (const std::exception&) {
        // The character's own load reports the file.
    }
}

void prepareImages(const std::vector<std::string>& keys) {
    std::vector<std::string> files;
    for (const std::string& key : keys)
        if (std::string file = imageFileFor(key); !file.empty()) files.push_back(std::move(file));
    platform::images::prepare(files);
}

// Starts decoding, on a worker, the images the play screen's create is about
// to read for PlayState::SONG, in the order it reads them, so the fade to it
// does the work. Only a guess of what create loads: an image guessed wrongly
// is decoded for nothing, one missed is read by create as before.
void prepareSongImages(const std::string& songKey) {
    const rt::Ref<Song>& song = PlayState::SONG;
    if (!song) return;
    std::vector<std::string> keys;
    const std::string stage = song->stage && !song->stage->empty() ? *song->stage : StageData::builtInStage(songKey);
    if (stage == "stage") keys.insert(keys.end(), {"stageback", "stagefront", "stage_light", "stagecurtains"});
    prepareImages(keys);
    // The black backdrop of the lights event, made after the stage: twice
    // the game's size, filling it is as costly as decoding a large image.
    platform::images::prepareSolid(PxG::width * 2, PxG::height * 2, 0xFF000000);
    keys.clear();
    characterImages(song->gfVersion && !song->gfVersion->empty() ? *song->gfVersion : std::string("gf"), keys);
    characterImages(song->player2, keys);
    characterImages(song->player1, keys);
    prepareImages(keys);
    // The dialogue box's backdrop: every song makes the box.
    platform::images::prepareSolid(rt::toInt(PxG::width * 1.3), rt::toInt(PxG::height * 1.3), 0xFFB3DFD8);
    keys.clear();
    keys.insert(keys.end(), {"healthBar", "timeBar"});
    keys.push_back(song->arrowSkin && !song->arrowSkin->empty() ? *song->arrowSkin : std::string("NOTE_assets"));
    keys.push_back(song->splashSkin && !song->splashSkin->empty() ? *song->splashSkin : std::string("noteSplashes"));
    prepareImages(keys);
}

// Starts reading, on a worker, the sounds the play screen's create loads for
// PlayState::SONG, in its order: its tracks (only their headers: they
// stream), the hit and miss sounds and the pause menu's music.
void prepareSongSounds(const std::string& songKey) {
    if (!PlayState::SONG) return;
    if (PlayState::SONG->needsVoices) Paths::prepareSound(std::string("songs"), songKey + "/Voices");
    Paths::prepareSound(std::string("songs"), songKey + "/Inst");
    for (const auto& [folder, key] : PlayState::soundsLoadedAhead()) Paths::prepareSound(folder, key);
}

} // namespace

rt::Ref<PxState> LoadingState::getNextState(const rt::Ref<PxState>& target, bool stopMusic) {
    const std::optional<std::string> stageDirectory = StageData::forceNextDirectory;
    StageData::forceNextDirectory.reset();
    const std::string directory = stageDirectory && !stageDirectory->empty() ? *stageDirectory : "shared";
    Paths::setCurrentLevel(directory);
    PX_TRACE("Setting asset folder to " + directory);
    if (stopMusic) stopTheMusic();
    if (dynamic_cast<PlayState*>(target.get()) && PlayState::SONG) {
        const std::string songKey = Paths::formatToSongPath(PlayState::SONG->song);
        prepareSongImages(songKey);
        prepareSongSounds(songKey);
    }
    return target;
}

void LoadingState::loadAndSwitchState(const rt::Ref<PxState>& target, bool stopMusic) {
    // The level's screen has had the fade to get ready (its images decoded
    // meanwhile): it begins in the frame the fade covers the screen.
    MusicBeatState::switchStateWithinFrame(getNextState(target, stopMusic));
}

rt::Ref<platform::Sound> LoadingState::getSongPath() {
    return Paths::inst(PlayState::SONG ? Paths::Text(PlayState::SONG->song) : std::nullopt);
}

rt::Ref<platform::Sound> LoadingState::getVocalPath() {
    return Paths::voices(PlayState::SONG ? Paths::Text(PlayState::SONG->song) : std::nullopt);
}

void LoadingState::create() {
    MusicBeatState::create();
    DiscordClient::changePresence("Loading...", std::nullopt, std::nullopt, false, std::nullopt, "placeholder");

    auto bg = rt::make<PxSprite>();
    bg->makeGraphic(PxG::width, PxG::height, 0xFFCAFF4D);
    add(bg);
    funkay = rt::make<PxSprite>();
    funkay->loadGraphic(rt::Dynamic(Paths::getPath(std::string("images/funkay.png"), std::string("IMAGE"))));
    funkay->setGraphicSize(0, PxG::height);
    funkay->updateHitbox();
    funkay->antialiasing = ClientPrefs::globalAntialiasing;
    add(funkay);
    funkay->scrollFactor->set(0, 0);
    funkay->screenCenter();

    loadBar = rt::make<PxSprite>(0, PxG::height - 20);
    loadBar->makeGraphic(PxG::width, 10, 0xFFFF16D2);
    loadBar->screenCenter(PxAxes::X);
    add(loadBar);

    startLoads();
}

void LoadingState::startLoads() {
    // The song library's manifest first: the sounds are looked up in it.
    const std::string songs = "songs";
    if (!platform::assets::getLibrary(songs)) {
        const auto& paths = platform::assets::libraryPaths();
        const auto listed = paths.find(songs);
        if (listed == paths.end()) {
            PX_TRACE("There is no asset library with an ID of \"" + songs + "\"");
            return;
        }
        if (!platform::files::exists(listed->second)) {
            PX_TRACE("Cannot open library \"" + songs + "\"");
            return;
        }
        try {
            platform::assets::loadLibraryFromPath(songs);
        } catch (const rt::Error&) {
            PX_TRACE("Cannot parse asset manifest for library \"" + songs + "\"");
            return;
        }
    }

    callbacks = rt::make<MultiCallback>(rt::weakMethod(this, &LoadingState::onLoad));
    rt::Callback<void()> introComplete = callbacks->add("introComplete");
    if (PlayState::SONG) {
        checkLoadSong(false);
        if (PlayState::SONG->needsVoices) checkLoadSong(true);
    }
    checkLibrary("shared");
    if (!directory.empty() && directory != "shared") checkLibrary(directory);

    if (PxG::camera) PxG::camera->fade(PxG::camera->bgColor, kFadeTime, true);
    auto timer = rt::make<PxTimer>();
    timer->start(kFadeTime + kMinTime, [introComplete](PxTimer*) { introComplete(); });
}

void LoadingState::checkLoadSong(bool vocals) {
    // Sounds load at once here; a sound that was not cached yet still
    // counts as a part of the wait, named after its file.
    const std::set<std::string> before = cachedSounds();
    vocals ? getVocalPath() : getSongPath();
    if (Paths::localTrackedAssets.empty()) return;
    const std::string path = Paths::localTrackedAssets.back();
    if (before.count(path)) return;
    callbacks->add("song:" + path)();
}

void LoadingState::checkLibrary(const std::string& library) {
    if (platform::assets::getLibrary(library)) return;
    if (!platform::assets::libraryPaths().count(library)) throw rt::Error("Missing library: " + library);
    rt::Callback<void()> loaded = callbacks->add("library:" + library);
    platform::assets::loadLibraryFromPath(library);
    loaded();
}

void LoadingState::onLoad() {
    if (stopMusic) stopTheMusic();
    MusicBeatState::switchState(target);
}

void LoadingState::update(double elapsed) {
    MusicBeatState::update(elapsed);
    if (funkay) {
        const double settled = 0.88 * PxG::width;
        funkay->setGraphicSize(rt::toInt(settled + 0.9 * (funkay->width - settled)));
        funkay->updateHitbox();
        rt::Ref<Controls> controls = get_controls();
        if (controls && controls->get_ACCEPT()) {
            funkay->setGraphicSize(rt::toInt(funkay->width + 60));
            funkay->updateHitbox();
        }
    }
    if (callbacks && callbacks->length > 0) {
        targetShit = 1 - static_cast<double>(callbacks->numRemaining) / callbacks->length;
        if (loadBar) loadBar->scale->set_x(loadBar->scale->x() + 0.5 * (targetShit - loadBar->scale->x()));
    }
}

void LoadingState::destroy() {
    MusicBeatState::destroy();
    callbacks = nullptr;
}

PX_REGISTER(LoadingState, "LoadingState") {
    using L = LoadingState;
    r.field("target", &L::target);
    r.field("stopMusic", &L::stopMusic);
    r.field("directory", &L::directory);
    r.field("callbacks", &L::callbacks);
    r.field("targetShit", &L::targetShit);
    r.field("funkay", &L::funkay);
    r.field("loadBar", &L::loadBar);
    r.staticMethod("getNextState", &L::getNextState);
    r.staticMethod("loadAndSwitchState", &L::loadAndSwitchState, {rt::Dynamic(false)});
    r.staticMethod("getSongPath", &L::getSongPath);
    r.staticMethod("getVocalPath", &L::getVocalPath);
    r.constructor<rt::Ref<PxState>, bool, std::string>({rt::Dynamic(), rt::Dynamic(false), rt::Dynamic(std::string())});
}
