#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Log.h"
#include "platform/scene/MainThreadQueue.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mutex>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A mono 16-bit PCM WAV of `milliseconds` of a square wave.
Bytes MakeWav(int milliseconds, int rate = 22050)
{
    // For 60 ms at 22050 Hz this gives 22050 * 60 / 1000 = 1323 samples, or 2646 data bytes. The
    // product is 32 bits wide, which at this rate holds for about 194 seconds.
    const std::uint32_t samples = std::uint32_t(rate) * std::uint32_t(milliseconds) / 1000u;
    const std::uint32_t dataBytes = samples * 2;
    Bytes wav;
    auto put = [&](const void* p, size_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        wav.insert(wav.end(), b, b + n);
    };
    // Numbers are copied in the host's byte order. WAV is little-endian, so the result is valid
    // only on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { put(&v, 4); };
    auto u16 = [&](std::uint16_t v) { put(&v, 2); };
    put("RIFF", 4);
    // The RIFF size counts what follows this field: 36 bytes of remaining headers plus the
    // samples, so 2682 for the 60 ms clip.
    u32(36 + dataBytes);
    put("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(std::uint32_t(rate));
    // Bytes per second: one channel of two-byte samples, so 44100 at the default rate. The next
    // two fields are bytes per frame and bits per sample.
    u32(std::uint32_t(rate) * 2);
    u16(2);
    u16(16);
    put("data", 4);
    u32(dataBytes);
    // The sign flips every 50 samples, so a full wave takes 100 and sounds at 220.5 Hz by default.
    // The cast keeps the two's complement bits of -8000.
    for (std::uint32_t i = 0; i < samples; ++i)
        u16((i / 50) % 2 ? 8000 : std::uint16_t(-8000));
    return wav;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end)
    {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the deadline, so a condition that came true during the final sleep
    // still counts.
    return done();
}

// The behaviour every source must have, with a device or without.
void ExpectSourceBehaviour()
{
    auto shortClip = platform::AudioClip::FromFile(MakeWav(60), "short");
    auto longClip = platform::AudioClip::FromFile(MakeWav(2000), "long");
    ASSERT_TRUE(shortClip && longClip);
    EXPECT_NEAR(shortClip->Length(), 0.06f, 0.005f);

    platform::AudioSource source;
    EXPECT_FALSE(source.IsPlaying());
    source.Play(); // no clip: nothing, no failure
    EXPECT_FALSE(source.IsPlaying());

    source.SetClip(shortClip);
    source.SetVolume(0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // The clip lasts 60 ms; the wide limit allows for a slow machine and costs nothing when the
    // clip stops on time.
    EXPECT_TRUE(WaitUntil([&] { return !source.IsPlaying(); }, std::chrono::seconds(3)))
        << "a one-shot clip stops by itself";

    source.SetClip(longClip);
    source.SetLoop(true);
    source.SetMute(true); // muted sources still play (music keeps its place while sound is off)
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.SetMute(false);
    source.Play(); // from the start again
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    // Two sources keep their own channels: stopping one leaves the other playing.
    platform::AudioSource other;
    other.SetClip(longClip);
    // `source` still has looping on from above, so it cannot run out during the checks that
    // follow.
    source.Play();
    other.Play();
    other.Stop();
    EXPECT_TRUE(source.IsPlaying());
    platform::AudioListener::SetVolume(0.25f);
    EXPECT_TRUE(source.IsPlaying());
    platform::AudioListener::SetVolume(1.0f);
}

TEST(AudioTest, SourcesPlayStopLoopAndMuteOnTheDummyDevice)
{
    ASSERT_TRUE(platform::AudioDevice::Instance().EnsureOpen()) << "tests run with SDL_AUDIODRIVER=dummy";
    ExpectSourceBehaviour();
}

TEST(AudioTest, BrokenFilesGiveNoClipAndALogLine)
{
    std::ostringstream log;
    platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    Bytes truncated = MakeWav(100);
    // The RIFF header and format chunk take 36 bytes, so cutting at 30 ends the file inside the
    // format chunk, before any samples.
    truncated.resize(30);
    for (const Bytes& file : {Bytes{}, Bytes{'n', 'o', 'p', 'e'}, truncated})
        EXPECT_EQ(platform::AudioClip::FromFile(file, "sounds/Broken"), nullptr);
    // The sink refers to the local stream, so it must be taken out before `log` is destroyed.
    platform::SetLogSink(nullptr);
    EXPECT_NE(log.str().find("sounds/Broken"), std::string::npos);
}

TEST(AudioTest, WithoutADeviceEverythingWorksSilentlyAfterOneLogLine)
{
    platform::AudioDevice& device = platform::AudioDevice::Instance();
    auto clipFromBefore = platform::AudioClip::FromFile(MakeWav(2000), "before");
    device.Close();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);

    std::ostringstream log;
    platform::SetLogSink(std::make_shared<spdlog::sinks::ostream_sink_mt>(log));
    EXPECT_FALSE(device.EnsureOpen());
    ExpectSourceBehaviour();
    platform::AudioSource source; // a clip converted for the old device plays silently too
    source.SetClip(clipFromBefore);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    platform::SetLogSink(nullptr);

    std::string text = log.str();
    size_t lines = 0;
    for (size_t at = text.find("running silent"); at != std::string::npos;
         at = text.find("running silent", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << text;

    source.Stop();
    device.Close();
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(device.EnsureOpen());
    source.Play(); // the old clip converts again for the new device
    EXPECT_TRUE(source.IsPlaying());
}

// The device opens on a worker. Sounds asked for meanwhile do not wait for it: a click is dropped,
// music starts when the frame thread hears the device is open. The worker is held before it opens,
// so a Play that waited for the device would never return (a watchdog lets it go and fails).
TEST(AudioTest, SoundsAskedForWhileTheDeviceOpensDoNotWaitAndMusicStartsOnceItIsOpen)
{
    platform::AudioDevice& device = platform::AudioDevice::Instance();
    device.Close();
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
    device.SetBeforeOpenForTesting(
        [&]
        {
            std::unique_lock guard(lock);
            held = true;
            changed.notify_all();
            changed.wait(guard, [&] { return released; });
        });
    bool watchdogFired = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock guard(lock);
            if (!changed.wait_for(guard, std::chrono::seconds(10), [&] { return released; }))
            {
                watchdogFired = released = true;
                changed.notify_all();
            }
        });
    auto click = platform::AudioClip::FromFile(MakeWav(60), "click");
    auto music = platform::AudioClip::FromFile(MakeWav(2000), "music");
    platform::AudioSource clickSource, musicSource;
    clickSource.SetClip(click);
    musicSource.SetClip(music);
    musicSource.SetLoop(true);

    device.OpenInBackground();
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return held; });
    }
    clickSource.Play();
    musicSource.Play();
    EXPECT_TRUE(device.IsOpening());
    EXPECT_FALSE(device.IsOpen());
    EXPECT_TRUE(musicSource.IsPlaying()) << "music counts as playing while it waits";
    {
        const std::lock_guard guard(lock);
        released = true;
    }
    changed.notify_all();
    watchdog.join();
    EXPECT_FALSE(watchdogFired) << "Play waited for the device";

    ASSERT_TRUE(WaitUntil([&] { return !device.IsOpening(); }, std::chrono::seconds(10)));
    ASSERT_TRUE(device.IsOpen()) << "tests run with SDL_AUDIODRIVER=dummy";
    EXPECT_EQ(Mix_Playing(-1), 0) << "nothing plays before the frame thread hears of the device";
    platform::MainThreadQueue::Instance().Drain();
    EXPECT_EQ(Mix_Playing(-1), 1) << "the music, not the click that came too early";
    EXPECT_TRUE(musicSource.IsPlaying());
    device.SetBeforeOpenForTesting(nullptr);
    musicSource.Stop();
}

// On a machine with libasound but no sound card, opening ALSA makes the library print a dozen lines
// of its configuration errors to stderr; only the app's own line may remain.
TEST(AudioTest, AlsaWithoutACardPrintsNothingOfItsOwn)
{
    if (!dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD) && !dlopen("libasound.so.2", RTLD_NOW))
        GTEST_SKIP() << "libasound is not installed";
    platform::AudioDevice& device = platform::AudioDevice::Instance();
    device.Close();
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "alsa", 1);

    char path[] = "/tmp/paperdoll-stderr-XXXXXX";
    const int capture = mkstemp(path);
    ASSERT_GE(capture, 0);
    fflush(stderr);
    const int original = dup(2);
    dup2(capture, 2);
    device.EnsureOpen();
    fflush(stderr);
    dup2(original, 2);
    close(original);
    std::string printed(4096, '\0');
    printed.resize(
        static_cast<size_t>(std::max<ssize_t>(0, pread(capture, printed.data(), printed.size(), 0))));
    close(capture);
    unlink(path);
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;

    device.Close();
    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(device.EnsureOpen());
}
} // namespace
