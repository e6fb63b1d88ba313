#pragma once
// Shared by the audio files only: the open device, the source pool and the
// channels that hold sources.
#include "platform/audio/Audio.h"
#include "runtime/Object.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {
class SoundChannel;
class Sound;
}

namespace platform::audio::detail {

struct State {
    Output output = Output::Closed;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int sampleRate = 0;
    // Changes at every open, so buffers made for an older device are made
    // again.
    uint64_t generation = 0;
    // Milliseconds of one mixer update; how far a position may run ahead of
    // the last offset the device reported.
    double periodMs = 0;
    bool latency = false;
    // ALC_SOFT_device_clock with AL_SAMPLE_OFFSET_CLOCK_SOFT: offsets come
    // with the device time they were mixed at.
    bool deviceClock = false;
    LPALCGETINTEGER64VSOFT getInteger64v = nullptr;
    // The device clock runs on between mixer updates as clock().now() +
    // clockLead; the lead is the best bound the updates of the last couple
    // of seconds give, kept as the best of each slice of that window.
    static constexpr int kLeadSlices = 8;
    double clockLead = 0;
    double leadSlice[kLeadSlices] = {};
    int64_t leadSliceAt = -1;
    bool deferred = false;
    bool stereoAngles = false;
    bool disconnect = false;
    LPALGETSOURCEI64VSOFT getSourcei64v = nullptr;
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<ALuint> freeSources;
    std::vector<rt::Ref<SoundChannel>> playing;
    // Sounds with a buffer on this device, released before it closes.
    std::vector<Sound*> uploaded;
    std::vector<std::function<void()>> queue;
    double silentClock = -1;
    std::vector<float> scratch;
};

State& state();
// Opens the default output when nothing is open.
bool ensureOpen();
// Restarts every playing channel on a newly opened default output, where it
// was last heard. For a lost device; false when nothing opens.
bool moveToDefaultOutput();
ALuint takeSource();
void giveSource(ALuint source);
// The device clock (ms) as of the last mixer update; -1 without the
// extension. Safe from any thread while the device is open.
double mixClockMs();
// The device clock now, continuous between mixer updates. Main thread.
double deviceNowMs(double now);

} // namespace platform::audio::detail
