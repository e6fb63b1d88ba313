/*
 * Plays sound effects and music and applies the global volume. Effects take a sound from the
 * shared list, load it, then go through loadHelper() for volume and group; music reuses one
 * separate slot. Calls that affect all sounds walk the slot first and then the list. update() runs
 * once per frame, advancing the sounds and then reading the volume keys. Volume and mute stay
 * separate values, and volumeHandler receives their combined result.
 */
#include "pixie/system/frontEnds/SoundFrontEnd.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/PxSoundGroup.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "pixie/util/PxSave.h"
#include "runtime/Num.h"
#include "platform/assets/AssetLibrary.h"

#include <algorithm>

namespace {
rt::Ref<rt::Array> keyList(std::initializer_list<int32_t> codes) {
    auto a = rt::make<rt::Array>();
    for (int32_t c : codes) a->items.emplace_back(c);
    return a;
}
} // namespace

SoundFrontEnd::SoundFrontEnd() {
    list = rt::make<PxTypedGroup<PxSound>>();
    defaultSoundGroup = rt::make<PxSoundGroup>(1.0);
    defaultMusicGroup = rt::make<PxSoundGroup>(1.0);
    volumeUpKeys = keyList({PxKey::PLUS, PxKey::NUMPADPLUS});
    volumeDownKeys = keyList({PxKey::MINUS, PxKey::NUMPADMINUS});
    muteKeys = keyList({PxKey::ZERO, PxKey::NUMPADZERO});
    // Comes last so that saved values replace the defaults. No volumeHandler is set yet, so this
    // only stores the volume.
    loadSavedPrefs();
}

SoundFrontEnd::~SoundFrontEnd() = default;

// Does nothing without a bound save that has data. Each key is optional: a missing one leaves the
// current value alone. The volume goes through set_volume(), so an out-of-range saved number is
// clamped.
void SoundFrontEnd::loadSavedPrefs() {
    PxSave* save = PxG::save.get();
    if (!save || !save->get_isBound() || !save->data) return;
    const rt::Dynamic v = save->data->get("volume");
    if (!v.isNull()) set_volume(rt::fromDynamic<double>(v));
    const rt::Dynamic m = save->data->get("mute");
    if (!m.isNull()) muted = rt::fromDynamic<bool>(m);
}

// The list keeps the sound alive, so callers get a bare pointer they do not own. The cast relies
// on asking recycle() for exactly PxSound.
PxSound* SoundFrontEnd::recycled() {
    return static_cast<PxSound*>(list->recycle(&PxSound::staticClass()).get());
}

PxSound* SoundFrontEnd::play(const rt::Dynamic& source, double volume, bool looped, PxSoundGroup* group,
                             bool autoDestroy, rt::Callback<void()> onComplete) {
    rt::Dynamic src = source;
    // An id that names no sound becomes null: the recycled sound stays
    // unloaded and plays nothing.
    if (source.isString()) src = rt::Dynamic(platform::assets::getSound(source.asString()));
    PxSound* sound = recycled();
    sound->loadEmbedded(src, looped, autoDestroy, std::move(onComplete));
    // The group argument may be null; loadHelper() then picks the default sound group.
    return loadHelper(sound, volume, group, true);
}

// Source wins when both source and url are given; with neither, the result is null and no sound is
// taken from the list. Unlike play(), this does not look up a string source as an asset id first.
PxSound* SoundFrontEnd::load(const rt::Dynamic& source, double volume, bool looped, PxSoundGroup* group,
                             bool autoDestroy, bool autoPlay, const rt::Dynamic& url,
                             rt::Callback<void()> onComplete, rt::Callback<void()> onLoad) {
    if (source.isNull() && url.isNull()) return nullptr;
    PxSound* sound = recycled();
    if (!source.isNull()) {
        sound->loadEmbedded(source, looped, autoDestroy, std::move(onComplete));
        loadHelper(sound, volume, group, autoPlay);
        // An embedded sound is ready at once, so onLoad runs before load() returns, and only if
        // loading left a platform sound behind.
        if (onLoad && sound->_sound) onLoad();
    } else {
        rt::Callback<void()> loadCallback = onLoad;
        // A stream cannot start until it has loaded, so autoPlay moves into the load callback and
        // loadHelper() below is called without it. The callback holds a link, not a pointer, and
        // checks it, because the sound may be gone by the time loading ends. The caller's onLoad
        // runs after play() has been called.
        if (autoPlay) {
            PxSound::Link link(sound);
            loadCallback = [link, onLoad] {
                if (PxSound* s = link.get()) s->play();
                if (onLoad) onLoad();
            };
        }
        sound->loadStream(url.toString(), looped, autoDestroy, std::move(onComplete), loadCallback);
        loadHelper(sound, volume, group);
    }
    return sound;
}

PxSound* SoundFrontEnd::stream(const rt::Dynamic& url, double volume, bool looped, PxSoundGroup* group,
                               bool autoDestroy, rt::Callback<void()> onComplete, rt::Callback<void()> onLoad) {
    // Checked here as well, though load() would also return null when both of its sources are
    // null.
    if (url.isNull()) return nullptr;
    return load({}, volume, looped, group, autoDestroy, true, url, std::move(onComplete), std::move(onLoad));
}

// The volume is set before play() so that playback does not begin at the recycled sound's previous
// volume. The sound must not be null.
PxSound* SoundFrontEnd::loadHelper(PxSound* sound, double volume, PxSoundGroup* group, bool autoPlay) {
    sound->set_volume(volume);
    if (autoPlay) sound->play();
    sound->set_group(group ? group : defaultSoundGroup.get());
    return sound;
}

// The slot's sound object is created on first use and then reused, so a pointer to music stays the
// same from track to track until destroy() clears the slot. A track that is still active is
// stopped before the new one loads.
void SoundFrontEnd::playMusic(const rt::Dynamic& source, double volume, bool looped, PxSoundGroup* group) {
    if (!music)
        music = rt::make<PxSound>();
    else if (music->active)
        music->stop();
    music->loadEmbedded(source, looped, false);
    music->set_volume(volume);
    // Keeps the music through an unforced destroy(), which skips persistent sounds.
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup.get());
    music->play();
}

rt::Dynamic SoundFrontEnd::cache(const std::string& embeddedSound) {
    return rt::Dynamic(platform::assets::getSound(embeddedSound));
}

void SoundFrontEnd::cacheAll() {
    for (const std::string& id : platform::assets::list("SOUND")) cache(id);
}

void SoundFrontEnd::destroySound(PxSound* sound) {
    // Holds a reference for the whole call: leaving the groups or being destroyed could otherwise
    // release the last one while the sound is still in use.
    rt::Ref<PxSound> keep(sound);
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

void SoundFrontEnd::destroy(bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music.get());
        // Emptying the slot makes the next playMusic() create a new sound instead of reusing the
        // destroyed one.
        music = nullptr;
    }
    // Destroyed sounds are not taken out of the list here, so the index can simply move forward;
    // empty places are skipped.
    for (int32_t i = 0; i < list->length; ++i) {
        PxSound* s = list->member(i);
        if (s && (forceDestroy || !s->persist)) destroySound(s);
    }
}

template <class F>
void SoundFrontEnd::forEachSound(F f) {
    if (music) f(music.get());
    // By index, re-reading the length: sounds may join the list meanwhile.
    for (int32_t i = 0; i < list->length; ++i)
        if (PxSound* s = list->member(i)) f(s);
}

void SoundFrontEnd::pause() {
    forEachSound([](PxSound* s) {
        if (s->exists && s->active) s->pause();
    });
}

void SoundFrontEnd::resume() {
    forEachSound([](PxSound* s) {
        if (s->exists) s->resume();
    });
}

void SoundFrontEnd::onFocusLost() {
    forEachSound([](PxSound* s) { s->onFocusLost(); });
}

void SoundFrontEnd::onFocus() {
    forEachSound([](PxSound* s) { s->onFocus(); });
}

// Only sounds paused here are remembered. Repeated holds add to the same list, so a single
// release() ends them all.
void SoundFrontEnd::hold() {
    forEachSound([this](PxSound* s) {
        if (!s->exists || !s->get_playing()) return;
        s->pause();
        held_.emplace_back(s);
    });
}

void SoundFrontEnd::release() {
    // The list is taken out before anything resumes, so a second release() finds nothing to do.
    // Weak references let a held sound be freed meanwhile; lock() then gives null and it is
    // skipped.
    std::vector<rt::Weak<PxSound>> held = std::move(held_);
    held_.clear();
    for (const rt::Weak<PxSound>& weak : held) {
        rt::Ref<PxSound> s = weak.lock();
        if (s && s->exists && s->_paused) s->resume();
    }
}

void SoundFrontEnd::update(double elapsed) {
    if (music && music->active) music->update(elapsed);
    if (list && list->active) list->update(elapsed);
    PxKeyboard* keys = PxG::keys.get();
    if (!keys) return;
    // At most one action per frame: mute comes before volume up, and up before down. Acting on
    // release means a key held down does not repeat.
    if (keys->checkKeyArrayState(muteKeys, PxInputStatus::JUST_RELEASED))
        toggleMuted();
    else if (keys->checkKeyArrayState(volumeUpKeys, PxInputStatus::JUST_RELEASED))
        changeVolume(0.1);
    else if (keys->checkKeyArrayState(volumeDownKeys, PxInputStatus::JUST_RELEASED))
        changeVolume(-0.1);
}

double SoundFrontEnd::set_volume(double value) {
    value = rt::unitClamp(value);
    if (volumeHandler) volumeHandler(muted ? 0.0 : value);
    return volume = value;
}

void SoundFrontEnd::changeVolume(double amount) {
    // Must come before set_volume(), which would otherwise pass 0 to the handler. Muted at 0.5, a
    // step of 0.1 unmutes and sends about 0.6.
    muted = false;
    set_volume(volume + amount);
    showSoundTray(amount > 0);
}

void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0.0 : volume);
    showSoundTray(true);
}

void SoundFrontEnd::showSoundTray(bool up) {
    PxGame* game = PxG::game.get();
    if (game && game->soundTray && soundTrayEnabled) game->soundTray->show(up);
}

// The lists after the methods are defaults for their trailing parameters: play has five, leaving
// source required. They repeat the defaults in the header, so change both together.
PX_REGISTER(SoundFrontEnd, "pixie.system.frontEnds.SoundFrontEnd") {
    r.field("music", &SoundFrontEnd::music);
    r.field("muted", &SoundFrontEnd::muted);
    r.field("volumeHandler", &SoundFrontEnd::volumeHandler);
    r.field("volumeUpKeys", &SoundFrontEnd::volumeUpKeys);
    r.field("volumeDownKeys", &SoundFrontEnd::volumeDownKeys);
    r.field("muteKeys", &SoundFrontEnd::muteKeys);
    r.field("soundTrayEnabled", &SoundFrontEnd::soundTrayEnabled);
    r.field("defaultMusicGroup", &SoundFrontEnd::defaultMusicGroup);
    r.field("defaultSoundGroup", &SoundFrontEnd::defaultSoundGroup);
    r.field("list", &SoundFrontEnd::list);
    // Writes by name go through set_volume(), so they are clamped and reach the handler.
    r.property("volume", &SoundFrontEnd::volume, &SoundFrontEnd::get_volume, &SoundFrontEnd::set_volume);
    r.method("loadSavedPrefs", &SoundFrontEnd::loadSavedPrefs);
    r.method("play", &SoundFrontEnd::play,
             {rt::Dynamic(1.0), rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(true), rt::Dynamic()});
    r.method("load", &SoundFrontEnd::load,
             {rt::Dynamic(), rt::Dynamic(1.0), rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(false),
              rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
    r.method("stream", &SoundFrontEnd::stream,
             {rt::Dynamic(1.0), rt::Dynamic(false), rt::Dynamic(), rt::Dynamic(true), rt::Dynamic(), rt::Dynamic()});
    r.method("loadHelper", &SoundFrontEnd::loadHelper, {rt::Dynamic(false)});
    r.method("playMusic", &SoundFrontEnd::playMusic, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.method("cache", &SoundFrontEnd::cache);
    r.method("cacheAll", &SoundFrontEnd::cacheAll);
    r.method("destroySound", &SoundFrontEnd::destroySound);
    r.method("destroy", &SoundFrontEnd::destroy, {rt::Dynamic(false)});
    r.method("pause", &SoundFrontEnd::pause);
    r.method("resume", &SoundFrontEnd::resume);
    r.method("onFocusLost", &SoundFrontEnd::onFocusLost);
    r.method("onFocus", &SoundFrontEnd::onFocus);
    r.method("update", &SoundFrontEnd::update);
    r.method("changeVolume", &SoundFrontEnd::changeVolume);
    r.method("toggleMuted", &SoundFrontEnd::toggleMuted);
    r.method("showSoundTray", &SoundFrontEnd::showSoundTray, {rt::Dynamic(false)});
}
