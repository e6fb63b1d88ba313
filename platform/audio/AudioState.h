#pragma once
// Shared by the audio files only: the open device, the source pool and the
// channels that hold sources.
#include "platform/audio/Audio.h"
#include "runtime/Object.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

namespace platform {
class SoundChannel;
class Sound;
}

namespace platform::audio::detail {

// The device clock's lead over a clock of ours: a mixer update stamped at
// device time c was mixed by the time it was seen at our time t, so c - t
// bounds the lead from below. The bound is best when seen right after an
// update that was mixed on time, and few are, so the best of several
// seconds of readings is kept, as the best of each slice of that window.
// A sound card's clock drifts from ours by some parts per million, so an
// older bound is taken as that much less by now: however the device
// drifts within that, the lead is never overstated.
struct LeadWindow {
    static constexpr int kSlices = 8;
    static constexpr double kSliceMs = 1000;
    static constexpr double kDriftPerMs = 20e-6;
    // A bound this far below the lead means the device clock was reset or
    // stalled for long: the window starts again from it.
    static constexpr double kResetMs = 500;
    double slices[kSlices] = {};
    int64_t sliceAt = -1;
    double best = 0;
    // The device clock as the device opened (or as first seen, when that
    // is not known). Until it moves on, the mixer may not have begun: its
    // thread can start after the device opened, and its clock counts from
    // then, so such a reading would overstate the lead.
    double firstClock = std::numeric_limits<double>::quiet_NaN();
    // Takes the bound seen at time t; returns the lead.
    double take(double seen, double t);
    // Takes device clock c seen at time t once the clock has moved since
    // the first look.
    void see(double c, double t);
    // Whether any bound was taken: `best` means nothing before.
    bool known() const { return sliceAt >= 0; }
};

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
    // Positions meet the device by slewing only, a start's too, instead of
    // taking what it reports: the older behaviour, kept as a benchmark
    // baseline. Read as a channel starts.
    bool slewOnly = false;
    LPALCGETINTEGER64VSOFT getInteger64v = nullptr;
    // The device clock (ms) as the device opened, -1 without one.
    double openClock = -1;
    // The device clock runs on between mixer updates as clock().now() +
    // clockLead: the better of the bounds the main thread sees and those of
    // the stream worker, which looks right after each update is due.
    double clockLead = 0;
    LeadWindow leadWindow;
    // The worker's lead over the steady clock (NaN while no worker looks),
    // and how our clock maps onto the steady clock: its offset, and whether
    // the last two looks agreed on it (a clock moved by hand does not).
    std::atomic<double> probedLead{std::numeric_limits<double>::quiet_NaN()};
    double steadyOffset = 0;
    bool steadyAgrees = false;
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
// The steady clock (ms) the worker stamps its looks with.
double steadyMs();
// The stream worker's looks at the device clock, timed to the mixer:
// around when each update is due, so some see it within a fraction of a
// millisecond of being mixed.
struct ClockProbe {
    LeadWindow window;
    // The device clock last seen, and the length of one update (the least
    // step seen between two readings; 0 until there were two).
    double lastClock = -1;
    double step = 0;
    // Where in the pace of looks the next update's looks start (0..1).
    double phase = 0;
    // Takes device clock c seen at steady time t; returns when to look next.
    double look(double c, double t);
};
// A look at the device, which the position estimate then shares; returns
// the steady time of the next. Worker.
double probeDeviceClock(ClockProbe& probe);

} // namespace platform::audio::detail
