#pragma once
// The sound backend under AudioDevice, AudioClip and AudioSource: one output device and a mixer of
// numbered channels, each playing one decoded sound. The build chooses the backend; the components
// above hold the bookkeeping (when the device opens, which source owns which channel, silent
// playing while there is no device).
//
// Threads: OpenOutput may run off the frame thread (it can take a while); everything else is for
// the frame thread.
#include <cstdint>
#include <span>
#include <string>

namespace platform::mixer
{
// A sound converted for the open device.
struct Sound;

// Chooses the output before opening: the dummy one plays into nothing, for a run nobody listens to
// (the environment's choice of driver still wins). Frame thread.
void PrepareOutput(bool dummy);
// Opens the device and its mixer with no channels; false (with one log line) when there is none.
// `offFrameThread`: the caller is a thread of its own that ends afterwards.
bool OpenOutput(bool dummy, bool offFrameThread);
// Stops every channel and closes the device.
void CloseOutput();
// Makes `count` channels, reserved for their owners (never picked for a play without a channel).
void SetChannelCount(int count);

// The length in seconds of a WAV file from its header, which needs no device; false for a broken
// file, with the reason in `error`.
bool WavSeconds(std::span<const std::uint8_t> file, float& seconds, std::string& error);
// Converts a WAV or OGG file for the open device; null, with the reason in `error`, when the mixer
// cannot read it.
Sound* Decode(std::span<const std::uint8_t> file, std::string& error);
// The decoded sound's length in seconds (0 when unknown).
float Seconds(const Sound* sound);
// Frees a sound. `deviceStillOpen`: the device it was made for is the open one (its channels
// playing it are stopped first); false frees the samples without asking the mixer.
void Free(Sound* sound, bool deviceStillOpen);

void Play(int channel, Sound* sound, bool loop);
// 0 (silent) to 1 (full).
void SetVolume(int channel, float volume);
void Halt(int channel);
bool IsPlaying(int channel);
} // namespace platform::mixer
