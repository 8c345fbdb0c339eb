/*
 * Drives AudioSource through a stepped world and checks its clock, its playing flag and what
 * reaches the output. A headless device records each sound it is handed, and its history stands in
 * for listening. The device is registered for all sources at once, so a small guard installs it
 * and takes it away again.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "tests/support/TestWorld.h"

namespace {
// Fills the clip with a constant sample, 1000 per second, so a 10 s tone holds 10,000. Only its
// name and length matter here.
AudioClipPtr Tone(const char* name, float seconds) {
    return std::make_shared<AudioClip>(name, 1000, 1,
                                       std::vector<int16_t>(static_cast<std::size_t>(seconds * 1000), 100));
}

// The destructor body runs before the member is destroyed, so sources never keep a pointer to a
// dead device.
struct WithDevice {
    HeadlessAudioDevice device;
    WithDevice() { AudioSource::SetDevice(&device); }
    ~WithDevice() { AudioSource::SetDevice(nullptr); }
};
}  // namespace

TEST(AudioSources, PlayPauseAndClipChangeKeepTheTime) {
    // Playback time must advance the same way with no device at all.
    for (bool withDevice : {true, false}) {
        SCOPED_TRACE(withDevice ? "headless device" : "no device");
        TestWorld w;
        std::unique_ptr<WithDevice> dev;
        if (withDevice) dev = std::make_unique<WithDevice>();
        auto* src = GameObject::Create("music")->AddComponent<AudioSource>();
        src->clip = Tone("slow", 10.f);
        src->loop = true;
        src->Play();
        w.StepSeconds(2.f);
        EXPECT_NEAR(src->time(), 2.f, 0.05f);
        src->Pause();
        w.StepSeconds(1.f);
        EXPECT_NEAR(src->time(), 2.f, 0.05f) << "paused time stands still";
        EXPECT_FALSE(src->isPlaying());
        src->UnPause();
        w.StepSeconds(1.f);
        // 2 s before the pause plus 1 s after it; the paused second is not counted.
        EXPECT_NEAR(src->time(), 3.f, 0.05f);

        // The music change: read the time, switch the clip, play from there.
        const float t = src->time();
        src->Stop();
        src->clip = Tone("fast", 10.f);
        // Set after the new clip is in place and before Play, so playback starts there instead of
        // at 0.
        src->SetTime(t);
        src->Play();
        w.Step();
        EXPECT_NEAR(src->time(), t, 0.05f);
        EXPECT_TRUE(src->isPlaying());
        if (withDevice) {
            ASSERT_FALSE(dev->device.History().empty());
            EXPECT_EQ(dev->device.History().back().clip, "fast");
        }
    }
}

TEST(AudioSources, OneShotsAndDisableAndMute) {
    TestWorld w;
    WithDevice dev;
    auto* src = GameObject::Create("fx")->AddComponent<AudioSource>();
    src->volume = 0.5f;
    src->PlayOneShot(Tone("hit", 0.2f), 0.5f);
    ASSERT_EQ(dev.device.History().size(), 1u);
    EXPECT_TRUE(dev.device.History()[0].oneShot);
    // The call's volume scales the source's: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(dev.device.History()[0].volume, 0.25f, 1e-5f);
    src->mute = true;
    src->PlayOneShot(Tone("hit", 0.2f));
    EXPECT_EQ(dev.device.History().size(), 1u) << "a muted source plays nothing";
    src->mute = false;
    src->clip = Tone("loop", 1.f);
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // The clip loops and would not end by itself, so only the deactivation can have stopped it.
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "deactivation stops the sound";
    // A one-time clip ends by itself.
    src->gameObject()->SetActive(true);
    src->loop = false;
    src->Play();
    w.StepSeconds(1.2f);
    EXPECT_FALSE(src->isPlaying());
}
