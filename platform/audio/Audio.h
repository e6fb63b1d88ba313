#pragma once
// The process's audio output: one OpenAL Soft device and context, a fixed
// pool of sources handed to playing channels, and the main-thread queue that
// delivers channel completions and load results between frames.
//
// The device opens on first use. When no output device opens, a loopback
// device advanced by the clock stands in ("silent" output), so positions
// still move and completions still arrive on a machine without sound.
// Tests open a loopback device they render by hand.
#include <functional>

namespace platform::audio {

enum class Output { Closed, Device, Silent, Loopback };

// Opens the default output, falling back to the silent output. True when
// some output is open (also when one already was).
bool open();
// Replaces the output with a loopback device of that rate that only moves
// when render() is called. Every playing channel stops first.
bool openLoopback(int sampleRate = 44100);
// Replaces the output with the silent one open() falls back to: a loopback
// device that pump() advances by the clock.
bool openSilent();
// Stops every channel and releases the device; sounds keep their samples and
// upload them again on the next open.
void close();

Output output();
int sampleRate();
// Whether the source-latency extension gives sample-exact offsets.
bool hasSourceLatency();

// Loopback only: mixes `frames` stereo float frames into out (2 × frames
// floats).
void render(float* out, int frames);

// Main thread, between frames: advances the silent output by the clock,
// finds channels that reached their end, then runs the queued work in order
// (completions, load results). Work queued while it runs waits for the next
// call.
void pump();
// Queues work for the next pump().
void post(std::function<void()> work);

// Channels that can play at once.
constexpr int kSourcePoolSize = 32;
int channelsPlaying();

} // namespace platform::audio
