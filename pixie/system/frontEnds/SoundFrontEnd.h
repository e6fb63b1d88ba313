#pragma once
// PxG.sound: the single sound manager. Holds the music slot, the list every
// sound effect is recycled from, the default music and sound groups, the
// global volume and mute flag, and the volume keys (acted on when released)
// that show the volume tray.
#include "pixie/group/PxTypedGroup.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <vector>

class PxSound;
class PxSoundGroup;

class SoundFrontEnd : public rt::Object {
    PX_CLASS(SoundFrontEnd, rt::Object)
public:
    SoundFrontEnd();
    ~SoundFrontEnd() override;

    rt::Ref<PxSound> music;
    bool muted = false;
    // Called with the effective global volume (0 while muted).
    rt::Callback<void(double)> volumeHandler;
    // Key codes; a null list never matches.
    rt::Ref<rt::Array> volumeUpKeys;
    rt::Ref<rt::Array> volumeDownKeys;
    rt::Ref<rt::Array> muteKeys;
    bool soundTrayEnabled = true;
    rt::Ref<PxSoundGroup> defaultMusicGroup;
    rt::Ref<PxSoundGroup> defaultSoundGroup;
    rt::Ref<PxTypedGroup<PxSound>> list;
    double volume = 1.0;

    void loadSavedPrefs();
    PxSound* play(const rt::Dynamic& source, double volume = 1, bool looped = false, PxSoundGroup* group = nullptr,
                  bool autoDestroy = true, rt::Callback<void()> onComplete = nullptr);
    PxSound* load(const rt::Dynamic& source = {}, double volume = 1, bool looped = false,
                  PxSoundGroup* group = nullptr, bool autoDestroy = false, bool autoPlay = false,
                  const rt::Dynamic& url = {}, rt::Callback<void()> onComplete = nullptr,
                  rt::Callback<void()> onLoad = nullptr);
    PxSound* stream(const rt::Dynamic& url, double volume = 1, bool looped = false, PxSoundGroup* group = nullptr,
                    bool autoDestroy = true, rt::Callback<void()> onComplete = nullptr,
                    rt::Callback<void()> onLoad = nullptr);
    PxSound* loadHelper(PxSound* sound, double volume, PxSoundGroup* group, bool autoPlay = false);
    void playMusic(const rt::Dynamic& source, double volume = 1, bool looped = true, PxSoundGroup* group = nullptr);
    // The cached platform sound of an asset id, or null.
    rt::Dynamic cache(const std::string& embeddedSound);
    void cacheAll();
    void destroySound(PxSound* sound);
    // Non-persistent sounds go, or all of them (and the music slot) when
    // forced.
    void destroy(bool forceDestroy = false);
    void pause();
    void resume();
    void onFocusLost();
    void onFocus();
    // A modal wait: hold() pauses every sound that plays, each where it is;
    // release() plays those on from there. Sounds paused already (the pause
    // menu's) stay paused, and one paused, stopped or restarted by other
    // means meanwhile is left as it is.
    void hold();
    void release();
    void update(double elapsed);
    double get_volume() const { return volume; }
    double set_volume(double value);
    void changeVolume(double amount);
    void toggleMuted();
    void showSoundTray(bool up = false);

private:
    PxSound* recycled();
    std::vector<rt::Weak<PxSound>> held_;
    // The music, then every member of the list.
    template <class F>
    void forEachSound(F f);
};
