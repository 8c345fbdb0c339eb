/*
 * Drives the wheelie and the lean of a car model and reads back the model's local pose, the
 * camera's pose, the particles, the sound count and the shared wheelie flag. A wheelie starts with
 * one DoWheelie call and then runs on tweens as frames are stepped. The lean needs no call: each
 * frame it takes the fed tilt or keys, unless a drift or death holds it straight. Wheelie times
 * are in scaled seconds while steps are real frames, so the tests convert between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/track/TrackPrefabs.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/camera/CameraShakes.h"
#include "tests/game/camerafx/CamFxWorld.h"
#include "tests/support/EffectLog.h"

namespace {

// The camera rig, a sound manager that knows the wheelie sound, and a car model with its
// wheelie particles (hidden) under a car object.
struct ModelWorld : CamFxWorld {
    // Outlived by the base world, which is destroyed after this member, so the destructor takes
    // the device away from the audio sources first.
    EffectLog device;
    GameObject* carObject = GameObject::Create("Car");
    GameObject* model = GameObject::Create("Model");
    GameObject* particles = GameObject::Create("WheelieParticles");
    CameraMove* move = nullptr;

    explicit ModelWorld(RuntimePlatform platform = RuntimePlatform::Headless) {
        Application::platform = platform;  // read by the model before its first frame
        AudioSource::SetDevice(&device);
        GameObject* sound = GameObject::Create("SoundManager");
        // Kept inactive while its clip table is filled, so the manager wakes with the wheelie
        // sound already in place.
        sound->SetActive(false);
        auto* sm = sound->AddComponent<SoundManager>();
        // 2205 zero samples at 22050 per second make a tenth of a second of silence. The clip
        // needs a name to be counted by, not a sound to hear.
        sm->clips[std::string(SoundManager::SOUND_PlayerWheelie)] = std::make_shared<AudioClip>(
            std::string(SoundManager::SOUND_PlayerWheelie), 22050, 1, std::vector<int16_t>(2205));
        sound->SetActive(true);
        model->transform()->SetParent(carObject->transform(), false);
        particles->transform()->SetParent(model->transform(), false);
        // Hidden to begin with, so finding them active later proves that the wheelie showed them.
        particles->SetActive(false);
        move = model->AddComponent<CameraMove>();
        move->wheelieParticle = particles;
        Step();
    }
    ~ModelWorld() { AudioSource::SetDevice(nullptr); }

    int WheelieSounds() const { return device.Count(SoundManager::SOUND_PlayerWheelie); }
    float Pitch() const { return Signed(model->transform()->localEulerAngles().x); }
    float Yaw() const { return Signed(model->transform()->localEulerAngles().y); }
    float Height() const { return model->transform()->localPosition().y; }
    // Compares the whole rotation, not single angles, with a tolerance tight enough that the first
    // small wobble counts as leaving rest.
    bool CameraAtRest() const { return AngleBetween(CamLocal(), RestRotation()) < 1e-4f; }
};

// A wheelie, step by step in scaled time: the lift over 0.5 s, a hold, the return from 1 s to
// 1.5 s, and the camera's wobble from 0.5 s to 0.85 s ending at its rest rotation with the
// particles hidden. The same in slowed time, stretched.
TEST(Wheelie, LiftShakeAndReturnKeepTheirTimes) {
    for (float scale : {1.f, 0.5f}) {
        SCOPED_TRACE(scale);
        ModelWorld w;
        Time::timeScale = scale;
        float now = 0.f;  // scaled seconds since the wheelie began
        // Turns a scaled moment into whole frames. At scale 0.5, going from 0 to 0.25 takes 0.5
        // real seconds, or 30 frames. The clock then advances by the frames really stepped, not by
        // the time asked for, so rounding errors do not add up over the calls.
        auto stepTo = [&](float t) {
            const long frames = std::lround((t - now) / scale / TestWorld::kFrame);
            w.Step(static_cast<int>(frames));
            now += frames * TestWorld::kFrame * scale;
        };
        w.move->DoWheelie();
        EXPECT_TRUE(CameraMove::wheelie);
        EXPECT_TRUE(w.particles->activeSelf());
        EXPECT_EQ(w.WheelieSounds(), 1);

        stepTo(0.25f);
        // Lifting is a negative pitch: half of the full -20 degrees, together with half of the
        // full 0.5 height.
        EXPECT_NEAR(w.Pitch(), -10.f, 0.8f) << "half way up";
        EXPECT_NEAR(w.Height(), 0.25f, 0.03f);
        EXPECT_TRUE(w.CameraAtRest()) << "the camera waits out its delay";

        // Stops just short of the 0.5 s delay to show that the camera is still at rest, then goes
        // on frame by frame. The loop gives up at 0.6, so a wobble that never comes fails the test
        // instead of hanging it.
        stepTo(0.48f);
        EXPECT_TRUE(w.CameraAtRest());
        bool shook = false;
        while (!shook && now < 0.6f) {
            w.Step();
            now += TestWorld::kFrame * scale;
            shook = !w.CameraAtRest();
        }
        EXPECT_TRUE(shook) << "the camera wobbles from 0.5 s";
        EXPECT_TRUE(w.particles->activeSelf()) << "shown while it wobbles";
        EXPECT_NEAR(w.Pitch(), -20.f, 0.01f) << "up after 0.5 s";
        EXPECT_NEAR(w.Height(), 0.5f, 1e-4f);

        // These two moments lie on either side of the wobble's end at 0.85 s.
        stepTo(0.8f);
        EXPECT_TRUE(w.particles->activeSelf());
        stepTo(0.9f);
        EXPECT_TRUE(w.CameraAtRest()) << "restored when the wobble ends";
        EXPECT_FALSE(w.particles->activeSelf()) << "particles hidden with the restore";
        EXPECT_TRUE(TestWorld::LogContains("Reset"));
        EXPECT_NEAR(w.Pitch(), -20.f, 0.01f) << "held up";

        // The middle of the return from 1 s to 1.5 s, so pitch and height are back at their
        // half-way values.
        stepTo(1.25f);
        EXPECT_NEAR(w.Pitch(), -10.f, 0.8f) << "half way down";
        EXPECT_NEAR(w.Height(), 0.25f, 0.03f);
        stepTo(1.45f);
        EXPECT_TRUE(CameraMove::wheelie) << "until the return ends";
        stepTo(1.56f);
        EXPECT_FALSE(CameraMove::wheelie);
        EXPECT_NEAR(w.Pitch(), 0.f, 1e-3f);
        EXPECT_NEAR(w.Height(), 0.f, 1e-5f);
        EXPECT_EQ(w.WheelieSounds(), 1);
        EXPECT_EQ(w.move->wheelies, 1);
    }
}

TEST(Wheelie, DoesNothingWhileAShakeRunsOnTheCamera) {
    const std::pair<const char*, TweenHandle (*)()> shakes[] = {
        {"crash", [] { return CameraShakes::CrashShake(); }},
        {"gate", [] { return CameraShakes::GateShake(); }},
    };
    for (const auto& [name, shake] : shakes) {
        SCOPED_TRACE(name);
        ModelWorld w;
        // A zero id would mean that no shake had started, and the refusal below would then prove
        // nothing.
        ASSERT_NE(shake().id(), 0);
        w.Step();
        w.move->DoWheelie();
        EXPECT_FALSE(CameraMove::wheelie);
        EXPECT_FALSE(w.particles->activeSelf());
        EXPECT_EQ(w.WheelieSounds(), 0);
        // Nothing may even be queued on the model. A lift that had slipped through would be at its
        // top after the 0.5 s stepped next.
        EXPECT_EQ(Tween::CountOf(w.model), 0);
        w.StepScaled(0.5f);
        EXPECT_NEAR(w.Pitch(), 0.f, 1e-4f);
        EXPECT_NEAR(w.Height(), 0.f, 1e-6f);
        EXPECT_EQ(w.move->wheelies, 0);
    }
}

TEST(Wheelie, AModelAwayFromLocalZeroEndsAtLocalZero) {
    ModelWorld w;
    // Starts off zero on all three axes and in two angles. The return goes to local zero and not
    // to the starting pose, so an offset given to the model does not survive a wheelie.
    w.model->transform()->SetLocalPosition({0.3f, -0.2f, 0.4f});
    w.model->transform()->SetLocalEulerAngles({6.f, 0.f, 4.f});
    w.move->DoWheelie();
    w.StepScaled(1.6f);
    EXPECT_LT(Vec3::Distance(w.model->transform()->localPosition(), Vector3(0.f)), 1e-5f);
    EXPECT_LT(AngleBetween(w.model->transform()->localRotation(), Quat::identity), 1e-3f);
}

TEST(Wheelie, WorksWithoutParticlesSoundOrCamera) {
    // The plain world has no camera and no sound manager, and the particle field is left unset, so
    // each optional part is absent at once. The lift, the return and the flag must still run to
    // the end.
    GameTestWorld w;
    GameObject* model = GameObject::Create("Model");
    auto* move = model->AddComponent<CameraMove>();
    w.Step();
    move->DoWheelie();
    w.StepSeconds(0.5f);
    EXPECT_NEAR(Signed(model->transform()->localEulerAngles().x), -20.f, 0.01f);
    w.StepSeconds(1.1f);
    EXPECT_FALSE(CameraMove::wheelie);
}

// The lean follows the tilt on a phone (the arrow keys elsewhere), a frame-time x 20 share of
// the way each frame, and is held straight while drifting or dying.
TEST(Lean, FollowsThePhonesTilt) {
    struct Case {
        float tiltX;
        float lean;
    };
    // The lean is the tilt times -15, so a tilt of 2 gives -30.
    for (const Case c : {Case{1.f, -15.f}, Case{-0.5f, 7.5f}, Case{2.f, -30.f}, Case{0.f, 0.f}}) {
        SCOPED_TRACE(c.tiltX);
        ModelWorld w(RuntimePlatform::Android);
        ASSERT_TRUE(w.move->isMobile);
        Input::FeedAcceleration({c.tiltX, -1.f, 0.f});
        w.Step();
        EXPECT_NEAR(w.move->angle, c.lean, 1e-4f) << "not clamped";
        // For a tilt of 1 the first frame covers a third of -15, which is -5 degrees. Because each
        // frame takes a share of what is left, the yaw closes in on the lean without passing it.
        EXPECT_NEAR(w.Yaw(), c.lean * TestWorld::kFrame * 20.f, 1e-3f) << "a third of the way in one frame";
        EXPECT_NEAR(w.move->steer, w.Yaw(), 1e-3f);
        w.StepSeconds(1.f);
        EXPECT_NEAR(w.Yaw(), c.lean, 1e-3f);
    }
}

TEST(Lean, StraightWhileDriftingOrDying) {
    ModelWorld w(RuntimePlatform::IPhone);
    Input::FeedAcceleration({1.f, -1.f, 0.f});
    w.StepSeconds(1.f);
    ASSERT_NEAR(w.Yaw(), -15.f, 1e-3f);
    // Either sign of the drift direction must straighten the car. The tilt is fed once and stays
    // in force, so the lean comes back by itself when the direction returns to 0.
    for (int side : {1, -1}) {
        Monitor::direction = side;
        w.StepSeconds(1.f);
        EXPECT_NEAR(w.Yaw(), 0.f, 1e-3f) << "drifting " << side;
        EXPECT_EQ(w.move->angle, 0.f);
        Monitor::direction = 0;
        w.StepSeconds(1.f);
        EXPECT_NEAR(w.Yaw(), -15.f, 1e-3f);
    }
    // A stand-in controller that never wakes: only its dying flag is read.
    GameObject* controller = GameObject::Create("Controller");
    // Deactivated before the component is added, so the controller does not wake and the shared
    // instance has to be set by hand.
    controller->SetActive(false);
    auto* car = controller->AddComponent<CarController>();
    car->die_Checker = true;
    CarController::instance = car;
    w.StepSeconds(1.f);
    EXPECT_NEAR(w.Yaw(), 0.f, 1e-3f) << "dying";
}

TEST(Lean, FollowsTheArrowKeysOffAPhone) {
    ModelWorld w;
    ASSERT_FALSE(w.move->isMobile);
    // The tilt stays fed through the whole test, so any share it had in the lean would also spoil
    // the key readings below.
    Input::FeedAcceleration({1.f, -1.f, 0.f});
    w.StepSeconds(0.5f);
    EXPECT_NEAR(w.Yaw(), 0.f, 1e-4f) << "tilt is for phones";
    Input::FeedKey(KeyCode::RightArrow, true);
    w.StepSeconds(1.5f);
    EXPECT_NEAR(w.Yaw(), -15.f, 1e-3f);
    // Released before the other key goes down, so the two directions never overlap. Right leans to
    // -15 and left to 15, the same size as a full tilt.
    Input::FeedKey(KeyCode::RightArrow, false);
    Input::FeedKey(KeyCode::LeftArrow, true);
    w.StepSeconds(1.5f);
    EXPECT_NEAR(w.Yaw(), 15.f, 1e-3f);
}

}  // namespace

namespace {

// The run manager finds the wheelie on the model the car makes from the vehicle template.
TEST(CarModel, EveryVehicleTemplateCarriesTheLeanAndWheelie) {
    GameTestWorld w;
    // Vehicle numbers start at 1 and include the count itself.
    for (int n = 1; n <= VehicleCount(); ++n) {
        GameObject* model = Object::Instantiate(VehiclePrefab(n));
        EXPECT_NE(model->GetComponent<CameraMove>(), nullptr) << "vehicle " << n;
    }
}

}  // namespace
