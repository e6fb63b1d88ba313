/*
 * Plays one sound through a platform channel and keeps its volume, pan, pitch, position and loop
 * points. A load resets the object and ends in init, so settings belong after it; play and resume
 * then open a channel through startSound. The end of a pass comes back through the channel's
 * callbacks, or from update when the end time is reached, and afterEnd decides whether to restart,
 * rewind or reset. Volume changes from fades, groups, distance and the global setting all meet in
 * updateTransform. _time holds the position while there is no channel.
 */
#include "pixie/system/PxSound.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSoundGroup.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/NumTween.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundTransform.h"
#include "runtime/Num.h"

#include <algorithm>

// reset leaves exists false, so a new sound ignores play until a load has run init.
PxSound::PxSound() { reset(); }

PxSound::PxSound(rt::EmptyInit e) : PxBasic(e) {}

// Out of line on purpose: inlined into the callbacks' destructors, the weak
// count's release trips a false use-after-free warning in GCC 12.
[[gnu::noinline]] PxSound::Link::Link(PxSound* sound) : sound_(sound) {}
[[gnu::noinline]] PxSound::Link::Link(const Link& other) : sound_(other.sound_) {}
[[gnu::noinline]] PxSound::Link::~Link() {}
// Null once the sound is gone, so the callbacks that hold a Link do not keep the sound alive and
// have to test the result.
PxSound* PxSound::Link::get() const { return sound_.get(); }

PxSound::~PxSound() = default;

namespace {

// Stops the channel without a completion report and lets it go.
void silence(rt::Ref<platform::SoundChannel>& channel) {
    if (!channel) return;
    // Cleared before the stop, so nothing raised by stopping can be taken for a natural end and
    // set off a restart or an automatic reset.
    channel->onComplete = nullptr;
    channel->stop();
    channel = nullptr;
}

// Accepts a sound object, used as it is, a class to create one from, or the name of an asset. Any
// other value gives null, which leaves the length at 0 and makes startSound do nothing.
rt::Ref<platform::Sound> soundFromSource(const rt::Dynamic& source) {
    if (auto* s = source.as<platform::Sound>()) return rt::Ref<platform::Sound>(s);
    if (const rt::ClassInfo* c = source.asClass()) return rt::cast<platform::Sound>(c->create());
    if (source.isString()) return platform::assets::getSound(source.asString());
    return nullptr;
}

} // namespace

PxSound* PxSound::loadEmbedded(const rt::Dynamic& source, bool looped, bool autoDestroy,
                               rt::Callback<void()> onComplete) {
    // A null source leaves the sound untouched, including whatever it is playing.
    if (source.isNull()) return this;
    reset();
    _sound = soundFromSource(source);
    return init(looped, autoDestroy, std::move(onComplete));
}

PxSound* PxSound::loadStream(const std::string& url, bool looped, bool autoDestroy,
                             rt::Callback<void()> onComplete, rt::Callback<void()> onLoad) {
    reset();
    // Each load gets its own Sound object, which doubles as its mark: a result counts only while
    // _sound is still that object, so one that arrives after another load or a destroy is ignored.
    _sound = rt::make<platform::Sound>();
    Link self(this);
    rt::Ref<platform::Sound> target = _sound;
    _sound->load(
        url,
        [self, target] {
            PxSound* s = self.get();
            if (s && s->_sound == target) s->gotID3();
        },
        [self, target, onLoad] {
            PxSound* s = self.get();
            if (!s || s->_sound != target) return;
            // The length may still be unknown when init reads it, so it is stored again once the
            // data is in.
            s->_length = target->length();
            if (onLoad) onLoad();
        });
    return init(looped, autoDestroy, std::move(onComplete));
}

// Finishes both kinds of load. It has to follow reset, which clears the completion callback and
// the flags set here.
PxSound* PxSound::init(bool looped, bool autoDestroy, rt::Callback<void()> onComplete) {
    this->looped = looped;
    this->autoDestroy = autoDestroy;
    updateTransform();
    exists = true;
    this->onComplete = std::move(onComplete);
    set_pitch(1);
    _length = _sound ? _sound->length() : 0;
    endTime = _length;
    return this;
}

void PxSound::gotID3() {
    if (!_sound) return;
    // A tag the file lacks stays null, as for sounds that were not streamed.
    auto tag = [](const std::string& v) { return v.empty() ? std::nullopt : std::optional<std::string>(v); };
    name = tag(_sound->title());
    artist = tag(_sound->artist());
}

// A sound already playing is left alone unless a restart is forced. A paused one goes on from
// where it stopped and ignores startTime; a forced restart clears the pause first, so it does
// begin at startTime.
PxSound* PxSound::play(bool forceRestart, double startTime, std::optional<double> endTime) {
    if (!exists) return this;
    if (forceRestart)
        cleanup(false, true);
    else if (get_playing())
        return this;
    // The channel takes its loop's end when it starts: set later, the first
    // pass would end at the old end time (the length in whole milliseconds).
    this->endTime = endTime;
    if (_paused)
        resume();
    else
        startSound(startTime);
    return this;
}

PxSound* PxSound::resume() {
    if (_paused) startSound(_time);
    return this;
}

double PxSound::positionNow() const { return _channel ? _channel->position() : _time; }

PxSound* PxSound::pause() {
    if (!get_playing()) return this;
    // The position has to be read before cleanup drops the channel. cleanup is told to keep the
    // position, as otherwise it would also clear the paused flag and resume would do nothing.
    _time = _channel->position();
    _paused = true;
    cleanup(false, false);
    return this;
}

PxSound* PxSound::stop() {
    cleanup(autoDestroy, true);
    return this;
}

// With a loop time of 500 and an end time of 2000 the channel jumps from 2000 ms back to 500 ms.
// Without an end time the loop keeps its default end.
std::optional<platform::SoundLoop> PxSound::channelLoop() const {
    if (!looped) return std::nullopt;
    platform::SoundLoop loop;
    loop.startMs = loopTime;
    if (endTime) loop.endMs = *endTime;
    return loop;
}

void PxSound::startSound(double startTime) {
    if (!_sound) return;
    _time = startTime;
    _paused = false;
    const std::optional<platform::SoundLoop> loop = channelLoop();
    _channel = _sound->play(_time, _transform.get(), loop ? &*loop : nullptr);
    // When no channel is handed out the sound stops existing, and later calls to play return at
    // once until exists is set again, as a new load does.
    if (_channel) {
        _channel->setPitch(_pitch);
        listenToChannel();
        active = true;
    } else {
        exists = false;
        active = false;
    }
}

void PxSound::listenToChannel() {
    Link self(this);
    // Held as a plain pointer and only compared, never followed. An owning handle here would make
    // the channel's own callback keep the channel alive.
    platform::SoundChannel* channel = _channel.get();
    _channel->onComplete = [self, channel] {
        PxSound* s = self.get();
        // Only the sound's current channel speaks for it.
        if (s && s->_channel.get() == channel) {
            // The completion callback or an automatic reset may drop the last other handle while
            // stopped is still running.
            rt::Ref<PxSound> keep(s);
            s->stopped();
        }
    };
    _channel->onLoop = [self, channel] {
        PxSound* s = self.get();
        if (s && s->_channel.get() == channel) {
            rt::Ref<PxSound> keep(s);
            s->wrapped();
        }
    };
}

void PxSound::wrapped() {
    // The channel already plays on from the loop time, without a gap; the
    // sound completes as one that restarted there would.
    platform::SoundChannel* channel = _channel.get();
    if (onComplete) onComplete();
    if (looped && _channel.get() == channel) {
        _time = _channel->position();
        return;
    }
    // The callback stopped, restarted or unlooped the sound: what follows a
    // completion then decides, as at any end.
    afterEnd();
}

// Destroying goes through reset and unloads the sound. Otherwise only the channel goes, and the
// loaded sound can be played again.
void PxSound::cleanup(bool destroySound, bool resetPosition) {
    if (destroySound) {
        reset();
        return;
    }
    silence(_channel);
    active = false;
    if (resetPosition) {
        _time = 0;
        _paused = false;
    }
}

void PxSound::stopped() {
    // The callback runs first, so it can still change looped before afterEnd reads it.
    if (onComplete) onComplete();
    afterEnd();
}

void PxSound::afterEnd() {
    if (looped) {
        cleanup(false, true);
        // A callback may have destroyed the sound; exists is then false and the loop is not
        // started again.
        if (exists && !get_playing()) startSound(loopTime);
    } else {
        cleanup(autoDestroy, true);
    }
}

// While playing, a seek replaces the channel with a new one that starts at the given time.
// Otherwise the time is only stored, and a paused sound resumes from it.
double PxSound::set_time(double time) {
    if (get_playing()) {
        cleanup(false, true);
        startSound(time);
    }
    return _time = time;
}

// Stores the clamped volume but returns the value as it was passed in.
double PxSound::set_volume(double value) {
    _volume = rt::unitClamp(value);
    updateTransform();
    return value;
}

void PxSound::updateTransform() {
    // A destroyed sound has no transform; fades and group changes may still
    // reach it.
    if (!_transform) return;
    const SoundFrontEnd* fe = PxG::sound.get();
    const double global = fe ? (fe->muted ? 0.0 : 1.0) * fe->volume : 1.0;
    const PxSoundGroup* g = group_.get();
    // The factors multiply: global volume 0.5, group 0.8, own volume 0.5 and distance factor 1
    // give 0.2. Muting makes the product 0 without changing any stored volume.
    _transform->volume = global * (g ? g->volume : 1.0) * _volume * _volumeAdjust;
    if (_channel) _channel->setTransform(*_transform);
}

PxSoundGroup* PxSound::get_group() const { return group_.get(); }

double PxSound::get_pan() const { return _transform ? _transform->pan : 0.0; }

double PxSound::set_pan(double value) {
    // Only stored here; a playing channel receives it with the next updateTransform, which update
    // calls.
    if (_transform) _transform->pan = value;
    return value;
}

// Kept even without a channel, since startSound applies it to the next one.
double PxSound::set_pitch(double value) {
    if (_channel) _channel->setPitch(value);
    return _pitch = value;
}

PxSoundGroup* PxSound::set_group(PxSoundGroup* group) {
    PxSoundGroup* old = group_.get();
    // A nested call that passes the group already stored skips this block, which ends the
    // recursion between sound and group.
    if (old != group) {
        rt::Ref<PxSound> keep(this);
        // Stored first: the groups call back into this setter.
        group_ = group;
        if (old) old->remove(this);
        if (group) group->add(this);
    }
    updateTransform();
    return group;
}

PxSound* PxSound::fadeIn(double duration, double from, double to, rt::Callback<void(PxTween*)> onComplete) {
    if (!get_playing()) play();
    return startFade(from, to, duration, std::move(onComplete));
}

// Starts from the sound's own volume, before the group and global factors. Reaching the target
// does not stop playback; that is left to the callback.
PxSound* PxSound::fadeOut(double duration, double to, rt::Callback<void(PxTween*)> onComplete) {
    return startFade(_volume, to, duration, std::move(onComplete));
}

PxSound* PxSound::startFade(double from, double to, double duration, rt::Callback<void(PxTween*)> onComplete) {
    // Two running fades would both write the volume, so the earlier one is cancelled first.
    if (fadeTween) fadeTween->cancel();
    auto options = rt::make<rt::Anon>();
    options->set("onComplete", rt::Dynamic(onComplete.function()));
    Link self(this);
    fadeTween = PxTween::num(from, to, duration, rt::Dynamic(options), [self](double v) {
        if (PxSound* s = self.get()) s->volumeTween(v);
    });
    return this;
}

void PxSound::volumeTween(double value) { set_volume(value); }

void PxSound::setPosition(double x, double y) {
    this->x = x;
    this->y = y;
}

// Only stores the settings; update works out volume and pan from them while a channel plays.
PxSound* PxSound::proximity(double x, double y, PxObject* targetObject, double radius, bool pan) {
    this->x = x;
    this->y = y;
    _target = targetObject;
    _radius = radius;
    _proximityPan = pan;
    return this;
}

void PxSound::onFocusLost() {
    // Remembers a pause made before the focus was lost, so that onFocus does not undo it. A sound
    // that was not playing is not marked paused, and resume leaves it silent.
    _alreadyPaused = _paused;
    pause();
}

void PxSound::onFocus() {
    if (!_alreadyPaused) resume();
}

void PxSound::update(double elapsed) {
    if (!_channel) return;
    // Loop points set since the start reach the channel, which applies them
    // to what it has not queued yet; one that passes the end time anyway
    // restarts below.
    const std::optional<platform::SoundLoop> loop = channelLoop();
    _channel->setLoop(loop ? &*loop : nullptr);
    _time = _channel->position();
    // Full volume unless a target is set. With radius 200 and a distance of 50 the factor is 1 -
    // 0.25 = 0.75, and from 200 on it is 0. A sound 100 to the right of the target gets a pan of
    // 0.5.
    double radial = 1.0;
    if (PxObject* target = _target.get()) {
        auto targetPos = target->getPosition(PxPoint::get());
        const double d = targetPos->distanceTo(PxPoint::weak(x, y));
        targetPos->put();
        // A zero radius puts every distance at the edge.
        radial = 1.0 - std::clamp(_radius > 0 ? d / _radius : 1.0, 0.0, 1.0);
        if (_proximityPan && _transform)
            _transform->pan = std::clamp(_radius > 0 ? (x - target->x) / _radius : 0.0, -1.0, 1.0);
    }
    _volumeAdjust = radial;
    updateTransform();
    if (!_channel) return;
    // Dividing by the volume gives the level of the sound itself: a peak of 0.1 at volume 0.2
    // reads as 0.5. At volume 0 there is nothing to divide by, so the levels are 0.
    if (_transform && _transform->volume > 0) {
        amplitudeLeft = _channel->leftPeak() / _transform->volume;
        amplitudeRight = _channel->rightPeak() / _transform->volume;
        amplitude = (amplitudeLeft + amplitudeRight) * 0.5;
    } else {
        amplitudeLeft = amplitudeRight = amplitude = 0;
    }
    // Kept as the last step because stopped may reset the sound.
    if (endTime && _time >= *endTime) stopped();
}

void PxSound::reset() {
    // Releases the channel and the loaded sound before the defaults go in. The group is not
    // touched, so a sound that is loaded again stays in its group.
    destroy();
    x = 0;
    y = 0;
    _time = 0;
    _paused = false;
    _volume = 1.0;
    _volumeAdjust = 1.0;
    looped = false;
    loopTime = 0.0;
    endTime = 0.0;
    _target = nullptr;
    _radius = 0;
    _proximityPan = false;
    visible = false;
    amplitude = amplitudeLeft = amplitudeRight = 0;
    autoDestroy = false;
    if (!_transform)
        _transform = rt::make<platform::SoundTransform>();
    else
        _transform->pan = 0;
}

void PxSound::destroy() {
    // Without a transform, updateTransform returns early, which is what lets a fade still running
    // call it harmlessly.
    _transform = nullptr;
    exists = false;
    active = false;
    _target = nullptr;
    name.reset();
    artist.reset();
    silence(_channel);
    // Drops the sound; a pending load result sees another sound and does
    // nothing.
    _sound = nullptr;
    onComplete = nullptr;
    PxBasic::destroy();
}

void PxSound::kill() {
    PxBasic::kill();
    // The loaded sound is kept and rewound, so it can play again once exists is set.
    cleanup(false, true);
}

std::string PxSound::toString() const {
    return pxDebugText({{"playing", get_playing()}, {"time", _time}, {"length", _length}, {"volume", _volume}});
}

PX_REGISTER(PxSound, "pixie.system.PxSound") {
    r.field("x", &PxSound::x);
    r.field("y", &PxSound::y);
    r.field("persist", &PxSound::persist);
    r.field("name", &PxSound::name);
    r.field("artist", &PxSound::artist);
    r.field("amplitude", &PxSound::amplitude);
    r.field("amplitudeLeft", &PxSound::amplitudeLeft);
    r.field("amplitudeRight", &PxSound::amplitudeRight);
    r.field("autoDestroy", &PxSound::autoDestroy);
    r.field("onComplete", &PxSound::onComplete);
    r.property("group", &PxSound::get_group, &PxSound::set_group);
    r.field("looped", &PxSound::looped);
    r.field("loopTime", &PxSound::loopTime);
    r.field("endTime", &PxSound::endTime);
    r.field("fadeTween", &PxSound::fadeTween);
    // These fields reach the stored values directly: writing _volume skips the clamp and the
    // channel update that the volume property performs.
    r.field("_paused", &PxSound::_paused);
    r.field("_volume", &PxSound::_volume);
    r.field("_time", &PxSound::_time);
    r.field("_length", &PxSound::_length);
    r.field("_pitch", &PxSound::_pitch);
    r.field("_volumeAdjust", &PxSound::_volumeAdjust);
    r.field("_radius", &PxSound::_radius);
    r.field("_proximityPan", &PxSound::_proximityPan);
    r.field("_alreadyPaused", &PxSound::_alreadyPaused);
    r.property("volume", &PxSound::get_volume, &PxSound::set_volume);
    r.property("time", &PxSound::get_time, &PxSound::set_time);
    r.property("length", &PxSound::get_length);
    r.property("pitch", &PxSound::get_pitch, &PxSound::set_pitch);
    r.property("pan", &PxSound::get_pan, &PxSound::set_pan);
    r.property("playing", &PxSound::get_playing);
    // The listed defaults belong to the last parameters, so here source stays required while
    // looped, autoDestroy and onComplete may be left out.
    r.method("loadEmbedded", &PxSound::loadEmbedded, {rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic()});
    r.method("loadStream", &PxSound::loadStream,
             {rt::Dynamic(false), rt::Dynamic(false), rt::Dynamic(), rt::Dynamic()});
    r.method("play", &PxSound::play, {rt::Dynamic(false), rt::Dynamic(0.0), rt::Dynamic()});
    r.method("resume", &PxSound::resume);
    r.method("pause", &PxSound::pause);
    r.method("stop", &PxSound::stop);
    r.method("fadeIn", &PxSound::fadeIn, {rt::Dynamic(1.0), rt::Dynamic(0.0), rt::Dynamic(1.0), rt::Dynamic()});
    r.method("fadeOut", &PxSound::fadeOut, {rt::Dynamic(1.0), rt::Dynamic(0.0), rt::Dynamic()});
    r.method("volumeTween", &PxSound::volumeTween);
    r.method("setPosition", &PxSound::setPosition, {rt::Dynamic(0.0), rt::Dynamic(0.0)});
    r.method("proximity", &PxSound::proximity, {rt::Dynamic(true)});
    r.method("onFocusLost", &PxSound::onFocusLost);
    r.method("onFocus", &PxSound::onFocus);
    r.method("getActualVolume", &PxSound::getActualVolume);
    r.method("updateTransform", &PxSound::updateTransform);
    r.method("reset", &PxSound::reset);
}
