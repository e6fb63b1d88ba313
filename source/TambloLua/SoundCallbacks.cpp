// Music and sounds for scripts: sounds kept under a tag on the play
// screen, the music as the fallback of the fade and volume rows, and the
// hook a script receives when a tagged sound plays to its end. Sound and
// music keys are script text: one that would leave the game's folders
// plays nothing, as a missing sound does.
#include "source/TambloLua/CallbackBodies.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "platform/audio/Sound.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/TambloLua/LuaValues.h"

#include <algorithm>
#include <memory>
#include <string>

namespace tamblolua::cb {

namespace {

using Kind = TambloLua::Callback::Kind;

rt::Ref<PlayState> play() { return PlayState::instance.lock(); }

double number(const rt::Dynamic& value) { return toKind(Kind::Number, value).asFloat(); }

// An asset of the key, or none when the key would leave the game's folders.
rt::Dynamic asset(const rt::Dynamic& key, Paths::SoundRef (*find)(const Paths::Text&, const Paths::Text&),
                  std::string_view who) {
    const std::string text = key.isString() ? key.asString() : key.toString();
    if (!Paths::keyStaysInside(text, who)) return {};
    return rt::Dynamic(find(text, std::nullopt));
}

// The sound kept under the tag, exactly as the script wrote it.
rt::Ref<PxSound> kept(const rt::Dynamic& tag) {
    rt::Ref<PlayState> s = play();
    if (!tag.isString() || !s || !s->modchartSounds || s->modchartSounds->size() == 0) return nullptr;
    return rt::Ref<PxSound>(s->modchartSounds->get(tag).as<PxSound>());
}

void forget(const rt::Dynamic& tag) {
    if (rt::Ref<PlayState> s = play(); s && s->modchartSounds) s->modchartSounds->remove(tag);
}

rt::Ref<PxSound> music() { return PxG::sound ? PxG::sound->music : nullptr; }

// The fade and volume rows: no tag, or an empty one, means the music.
bool meansMusic(const rt::Dynamic& tag) { return tag.isNull() || (tag.isString() && tag.asString().empty()); }
rt::Ref<PxSound> soundOrMusic(const rt::Dynamic& tag) { return meansMusic(tag) ? music() : kept(tag); }

bool fading(const PxSound& sound) { return sound.fadeTween && sound.fadeTween->active; }

} // namespace

rt::Dynamic playMusic(TambloLua&, rt::Args args) {
    if (!PxG::sound) return {};
    const rt::Dynamic source = asset(args[0], &Paths::music, "playMusic");
    PxG::sound->playMusic(source, number(args[1]), toKind(Kind::Flag, args[2]).asBool());
    return {};
}

rt::Dynamic playSound(TambloLua&, rt::Args args) {
    if (!PxG::sound) return {};
    const rt::Dynamic source = asset(args[0], &Paths::sound, "playSound");
    const double volume = number(args[1]);
    std::string tag = args[2].isNull() ? std::string() : args[2].toString();
    tag.erase(std::remove(tag.begin(), tag.end(), '.'), tag.end());
    if (tag.empty()) {
        PxG::sound->play(source, volume);
        return {};
    }
    // Replaced without a hook: a stopped sound never completes.
    if (rt::Ref<PxSound> old = kept(rt::Dynamic(tag))) old->stop();
    // The tag goes before the hook, so a sound started under it there is
    // new; it goes only while it still names this sound (one that lost its
    // tag to a cancelled fade may end after a new sound took the tag).
    auto self = std::make_shared<rt::Weak<PxSound>>();
    PxSound* sound = PxG::sound->play(source, volume, false, nullptr, true, [tag, self] {
        rt::Ref<PlayState> s = play();
        if (s && s->modchartSounds && s->modchartSounds->get(rt::Dynamic(tag)).asObject() == self->get())
            s->modchartSounds->remove(rt::Dynamic(tag));
        if (s) s->callOnLuas("onSoundFinished", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(tag)}));
    });
    *self = sound;
    if (rt::Ref<PlayState> s = play(); s && s->modchartSounds) s->modchartSounds->set(rt::Dynamic(tag), rt::Dynamic(sound));
    return {};
}

rt::Dynamic stopSound(TambloLua&, rt::Args args) {
    if (rt::Ref<PxSound> sound = kept(args[0])) {
        sound->stop();
        forget(args[0]);
    }
    return {};
}

rt::Dynamic pauseSound(TambloLua&, rt::Args args) {
    if (rt::Ref<PxSound> sound = kept(args[0])) sound->pause();
    return {};
}

// Not forced: a paused sound goes on where it stopped, a playing one is left alone.
rt::Dynamic resumeSound(TambloLua&, rt::Args args) {
    if (rt::Ref<PxSound> sound = kept(args[0])) sound->play();
    return {};
}

rt::Dynamic soundFadeIn(TambloLua&, rt::Args args) {
    if (rt::Ref<PxSound> sound = soundOrMusic(args[0])) sound->fadeIn(args[1].asFloat(), number(args[2]), number(args[3]));
    return {};
}

rt::Dynamic soundFadeOut(TambloLua&, rt::Args args) {
    if (rt::Ref<PxSound> sound = soundOrMusic(args[0])) sound->fadeOut(args[1].asFloat(), number(args[2]));
    return {};
}

// A tagged sound whose fade is cancelled plays on untagged (its end still
// sends the hook with the old tag).
rt::Dynamic soundFadeCancel(TambloLua&, rt::Args args) {
    rt::Ref<PxSound> sound = soundOrMusic(args[0]);
    if (!sound || !fading(*sound)) return {};
    sound->fadeTween->cancel();
    if (!meansMusic(args[0])) forget(args[0]);
    return {};
}

rt::Dynamic getSoundVolume(TambloLua&, rt::Args args) {
    rt::Ref<PxSound> sound = soundOrMusic(args[0]);
    return rt::Dynamic(sound ? sound->get_volume() : 0.0);
}

rt::Dynamic setSoundVolume(TambloLua&, rt::Args args) {
    if (rt::Ref<PxSound> sound = soundOrMusic(args[0])) sound->set_volume(args[1].asFloat());
    return {};
}

// No music form: the music's position is the song's, not a script's.
rt::Dynamic getSoundTime(TambloLua&, rt::Args args) {
    rt::Ref<PxSound> sound = kept(args[0]);
    return rt::Dynamic(sound ? sound->get_time() : 0.0);
}

rt::Dynamic setSoundTime(TambloLua&, rt::Args args) {
    rt::Ref<PxSound> sound = kept(args[0]);
    if (!sound) return {};
    const bool wasPlaying = sound->get_playing();
    sound->pause();
    sound->set_time(args[1].asFloat());
    if (wasPlaying) sound->play();
    return {};
}

rt::Dynamic musicFadeIn(TambloLua& host, rt::Args args) {
    if (rt::Ref<PxSound> sound = music()) sound->fadeIn(args[0].asFloat(), number(args[1]), number(args[2]));
    host.luaTrace("musicFadeIn is deprecated! Use soundFadeIn instead.", false, true);
    return {};
}

rt::Dynamic musicFadeOut(TambloLua& host, rt::Args args) {
    if (rt::Ref<PxSound> sound = music()) sound->fadeOut(args[0].asFloat(), number(args[1]));
    host.luaTrace("musicFadeOut is deprecated! Use soundFadeOut instead.", false, true);
    return {};
}

} // namespace tamblolua::cb
