#pragma once
// One playable sound: a sound effect, a song track or menu music. Wraps a
// decoded platform sound and at most one playing channel, and adds the
// engine's volume factors (mute, global volume, group, own volume,
// proximity), pausing and resuming at a position, looping from a loop point,
// an optional end time, completion, self-destruction, fades through tweens,
// pan, pitch, focus handling and level meters.
//
// Times are milliseconds, volumes factors 0..1, pan -1 (left) .. 1 (right).
// `time` is the channel position copied at each update, so everything read
// within one frame agrees. A looped sound's channel wraps from the end (or
// endTime) to loopTime itself, without a gap; the sound still completes
// before each pass, as if it had restarted.
#include "pixie/PxBasic.h"
#include "runtime/Callback.h"

#include <optional>
#include <string>

namespace platform {
class Sound;
class SoundChannel;
class SoundTransform;
struct SoundLoop;
} // namespace platform

class PxObject;
class PxSoundGroup;
class PxTween;

class PxSound : public PxBasic {
    PX_CLASS(PxSound, PxBasic)
public:
    // Lets callbacks that may outlive a sound (its channel's, its fade
    // tween's, a pending load's) reach it without keeping it alive.
    class Link {
    public:
        [[gnu::noinline]] explicit Link(PxSound* sound);
        [[gnu::noinline]] Link(const Link& other);
        Link& operator=(const Link&) = delete;
        [[gnu::noinline]] ~Link();
        PxSound* get() const;

    private:
        rt::Weak<PxSound> sound_;
    };

    PxSound();
    explicit PxSound(rt::EmptyInit e);
    ~PxSound() override;

    double x = 0;
    double y = 0;
    // Survives the front end's clean-up at state switches.
    bool persist = false;
    // From a streamed file's tags; null otherwise.
    std::optional<std::string> name;
    std::optional<std::string> artist;
    double amplitude = 0;
    double amplitudeLeft = 0;
    double amplitudeRight = 0;
    bool autoDestroy = false;
    rt::Callback<void()> onComplete;
    bool looped = false;
    double loopTime = 0;
    std::optional<double> endTime;
    rt::Ref<PxTween> fadeTween;

    rt::Ref<platform::Sound> _sound;
    rt::Ref<platform::SoundChannel> _channel;
    rt::Ref<platform::SoundTransform> _transform;
    bool _paused = false;
    double _volume = 1;
    double _time = 0;
    double _length = 0;
    double _pitch = 1;
    double _volumeAdjust = 1;
    // Back-pointers: neither keeps the other alive.
    rt::Weak<PxObject> _target;
    double _radius = 0;
    bool _proximityPan = false;
    bool _alreadyPaused = false;

    // A source is a platform sound, a class that makes one, or an asset id.
    PxSound* loadEmbedded(const rt::Dynamic& source, bool looped = false, bool autoDestroy = false,
                          rt::Callback<void()> onComplete = nullptr);
    PxSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                        rt::Callback<void()> onComplete = nullptr, rt::Callback<void()> onLoad = nullptr);
    PxSound* play(bool forceRestart = false, double startTime = 0, std::optional<double> endTime = std::nullopt);
    PxSound* resume();
    PxSound* pause();
    PxSound* stop();
    PxSound* fadeIn(double duration = 1, double from = 0, double to = 1,
                    rt::Callback<void(PxTween*)> onComplete = nullptr);
    PxSound* fadeOut(double duration = 1, double to = 0, rt::Callback<void(PxTween*)> onComplete = nullptr);
    void volumeTween(double value);
    void setPosition(double x = 0, double y = 0);
    PxSound* proximity(double x, double y, PxObject* targetObject, double radius, bool pan = true);
    void onFocusLost();
    void onFocus();
    double getActualVolume() const { return _volume * _volumeAdjust; }
    void updateTransform();
    void reset();

    void destroy() override;
    void kill() override;
    void update(double elapsed) override;
    std::string toString() const override;

    double get_volume() const { return _volume; }
    double set_volume(double value);
    double get_time() const { return _time; }
    double set_time(double time);
    // The channel's position at this moment, for what happens between
    // frames (a key press); `time` stays the copy taken at the last update.
    // Without a channel, `time`.
    double positionNow() const;
    double get_length() const { return _length; }
    double get_pitch() const { return _pitch; }
    double set_pitch(double value);
    double get_pan() const;
    double set_pan(double value);
    bool get_playing() const { return _channel != nullptr; }
    PxSoundGroup* get_group() const;
    PxSoundGroup* set_group(PxSoundGroup* group);

private:
    PxSound* init(bool looped, bool autoDestroy, rt::Callback<void()> onComplete);
    // Cancels the running fade and tweens the volume from `from` to `to`.
    PxSound* startFade(double from, double to, double duration, rt::Callback<void(PxTween*)> onComplete);
    void startSound(double startTime);
    void cleanup(bool destroySound, bool resetPosition = true);
    void stopped();
    // A looping channel passed the end and plays on from loopTime.
    void wrapped();
    // What follows onComplete at an end: loop again or stop.
    void afterEnd();
    // The region a looping channel wraps over; none when not looped.
    std::optional<platform::SoundLoop> channelLoop() const;
    void gotID3();
    void listenToChannel();

    // Weak: groups list their sounds, so a strong handle both ways would
    // keep both alive.
    rt::Weak<PxSoundGroup> group_;
};
