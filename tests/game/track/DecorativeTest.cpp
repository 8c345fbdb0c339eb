// The track's decorative scripts: flicker, siren, scrolling, drift, spinners and the short-lived.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/track/DecorativeRandom.h"
#include "game/track/DestroyAfterSecond.h"
#include "game/track/FlashingLight.h"
#include "game/track/FlashingLight1.h"
#include "game/track/Offset.h"
#include "game/track/PrefabSpawner.h"
#include "game/track/Rotate.h"
#include "game/track/RotateCircle.h"
#include "game/track/Siren.h"
#include "game/track/SmoothRandomPosition.h"
#include "tests/support/GameTestWorld.h"

namespace {

// Physics steps (0.02 s) in which the light was on, out of `steps`.
int StepsLit(TestWorld& w, Light* light, int steps) {
    int on = 0;
    for (int i = 0; i < steps; ++i) {
        // One 0.02 s frame per reading keeps frames and physics steps in step; a longer frame
        // could fold several flickers into one reading.
        w.Step(1, 0.02f);
        on += light->enabled() ? 1 : 0;
    }
    return on;
}

// The Light goes on first, because the flicker scripts added afterwards work on the Light of the
// same object.
GameObject* Lamp() {
    GameObject* go = GameObject::Create("Lamp");
    go->AddComponent<Light>()->type = LightKind::Point;
    return go;
}

}  // namespace

TEST(Flicker, EachLightIsOnAsOftenAsItsChanceSays) {
    GameTestWorld w;
    GameObject* a = Lamp();
    a->AddComponent<FlashingLight>();
    GameObject* b = Lamp();
    b->AddComponent<FlashingLight1>();
    int onA = 0, onB = 0;
    // A first step outside the count, so the start-up state does not enter the shares.
    w.Step(1, 0.02f);
    for (int i = 0; i < 2000; ++i) {
        w.Step(1, 0.02f);
        onA += a->GetComponent<Light>()->enabled() ? 1 : 0;
        onB += b->GetComponent<Light>()->enabled() ? 1 : 0;
    }
    // For 2000 independent draws the share spreads by about 0.007 around 0.9 and 0.011 around 0.5,
    // so these margins are more than three times the spread.
    EXPECT_NEAR(onA / 2000.0, 0.9, 0.03);
    EXPECT_NEAR(onB / 2000.0, 0.5, 0.04);
}

TEST(Flicker, TheThemeLightShinesSteadilyWhileItsFlickerIsOff) {
    GameTestWorld w;
    GameObject* lamp = Lamp();
    auto* flicker = lamp->AddComponent<FlashingLight1>();
    Light* light = lamp->GetComponent<Light>();
    // Switched off before its first frame (a calm theme): the light comes on and stays on.
    flicker->SetEnabled(false);
    EXPECT_EQ(StepsLit(w, light, 100), 100);
    flicker->SetEnabled(true);
    const int lit = StepsLit(w, light, 200);
    // An even chance gives about 100 lit steps of 200. The wide window still rules out a light
    // that stays on (200) or off (0).
    EXPECT_GT(lit, 50);
    EXPECT_LT(lit, 150);
    flicker->SetEnabled(false);
    // The last flicker may have left the light dark, so switching the script off must also turn
    // the light on again, not just freeze it.
    EXPECT_EQ(StepsLit(w, light, 100), 100);
}

// Looks draw from a stream of their own: the game's generator gives the same numbers whether
// lights flicker or not, so a seed lays the same track.
TEST(Flicker, NeverMovesADrawOfTheGamesGenerator) {
    // Index 0 holds the game's draws without any looks, index 1 those with eight flickering lamps
    // and eight drifting objects.
    std::vector<float> draws[2];
    for (int lights : {0, 1}) {
        GameTestWorld w;
        Random::InitState(99);
        for (int i = 0; i < 8 * lights; ++i) {
            Lamp()->AddComponent<FlashingLight1>();
            GameObject* bob = GameObject::Create("Bob");
            bob->AddComponent<SmoothRandomPosition>();
        }
        // Gives the looks sixty frames in which to draw. Had one of them used Random, the five
        // values taken next would be shifted and the two lists would differ.
        w.Step(60);
        for (int i = 0; i < 5; ++i) draws[lights].push_back(Random::value());
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST(Flicker, TheLooksRepeatWithTheGamesSeed) {
    // The decorative stream is not seeded directly, so its start has to follow from the game's
    // seed. Each call makes a new world, because a stream carried on from the previous call would
    // not repeat.
    auto run = [](uint64_t seed) {
        GameTestWorld w;  // a fresh launch
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 6; ++i) v.push_back(DecorativeRandom::value());
        return v;
    };
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(Siren, PulsesBetweenGreyAndWhite) {
    GameTestWorld w;
    GameObject* go = GameObject::Create("Siren");
    go->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box(Vector3(1.f), Color::White());
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetMaterial(std::make_shared<Material>("Shared", Color::White()));
    // Held from before the siren is added, so the last check can show that the siren tinted a
    // material of its own.
    auto shared = r->sharedMaterial;
    auto* siren = go->AddComponent<Siren>();
    // Each starts at the opposite end of the range, so the first readings replace them.
    float lowest = 1.f, highest = 0.f;
    int turns = 0, direction = siren->fadeDirection;
    for (int i = 0; i < 120; ++i) {
        w.Step();
        const float red = siren->mat->color.r;
        lowest = std::min(lowest, red);
        highest = std::max(highest, red);
        // The comma keeps both updates under the one if, so a turn is counted once, when
        // fadeDirection flips.
        if (siren->fadeDirection != direction) ++turns, direction = siren->fadeDirection;
    }
    // The pulse has to dip below 0.4 and rise above about 0.992 within the 120 frames.
    EXPECT_LT(lowest, 102.f / 255.f);
    EXPECT_GT(highest, 253.f / 255.f);
    EXPECT_GE(turns, 4) << "back and forth";
    EXPECT_EQ(shared->color, Color::White()) << "its own material, not the shared one";
}

TEST(Offset, ScrollsTheTextureWithTheGamesTime) {
    GameTestWorld w;
    GameObject* go = GameObject::Create("Belt");
    go->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box(Vector3(1.f), Color::White());
    go->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>("Belt"));
    auto* offset = go->AddComponent<Offset>();
    offset->scrollSpeed = 2.f;
    w.Step(30);
    const Vector2 o = offset->rend->material()->mainTextureOffset;
    // Compared with Time::time instead of a fixed half second, so the check does not depend on the
    // frame length or on time spent at start-up.
    EXPECT_NEAR(o.x, Time::time * 2.f, 1e-4f);
    EXPECT_EQ(o.y, 0.f);
}

TEST(SmoothRandomPosition, DriftsAroundItsStartWithinTheRange) {
    // With a range of 0 every goal is the start itself and the distance to it is zero. The finite
    // check below matters most there, since a travel time worked out from such a draw must not
    // become infinite.
    for (const float range : {0.2f, 0.f}) {
        SCOPED_TRACE(range);
        GameTestWorld w;
        GameObject* go = GameObject::Create("Bob");
        go->transform()->SetLocalPosition({1.f, 2.f, 3.f});
        auto* bob = go->AddComponent<SmoothRandomPosition>();
        bob->range = range;
        // Fast enough for many goals to be drawn in 600 frames, which gives a goal outside the
        // range more chances to show.
        bob->speed = 20.f;
        float farthest = 0.f;
        for (int i = 0; i < 600; ++i) {
            w.Step();
            farthest = std::max(farthest, Vec3::Distance(go->transform()->localPosition(), {1.f, 2.f, 3.f}));
            ASSERT_TRUE(std::isfinite(bob->time)) << "a draw at the start never waits for ever";
        }
        EXPECT_LE(farthest, range + 1e-4f);
        if (range > 0.f) {
            EXPECT_GT(farthest, range * 0.3f) << "it moves";
        }
        EXPECT_LE(bob->time, 1.f) << "still drawing new goals";
    }
}

TEST(Spinners, TheCircleTurnsSixtyDegreesASecondClockwise) {
    GameTestWorld w;
    GameObject* go = GameObject::Create("Spinner");
    go->AddComponent<RectTransform>();
    go->AddComponent<RotateCircle>();
    w.Step(30);
    // Thirty frames are half a second, so 60 degrees a second gives 30, negative because
    // clockwise. DeltaAngle brings a reading of 330 back to -30.
    EXPECT_NEAR(Mathf::DeltaAngle(0.f, go->transform()->localEulerAngles().z), -30.f, 0.5f);
}

TEST(Spinners, ThePulseCreepsTowardItsGoalWithOneTweenAtATime) {
    GameTestWorld w;
    GameObject* go = GameObject::Create("Pulse");
    go->AddComponent<Rotate>();
    w.Step(60);
    const float x = go->transform()->localScale().x;
    // The exact size depends on how the restarts fall, so only a window is checked: growth has
    // begun but has not run far.
    EXPECT_GT(x, 1.02f);
    EXPECT_LT(x, 1.5f);
    EXPECT_EQ(Tween::CountOf(go), 1) << "restarted, not stacked";
}

TEST(ShortLived, DestroyAfterSecondAndPrefabSpawner) {
    GameTestWorld w;
    GameObject* fx = GameObject::Create("Spark");
    fx->AddComponent<DestroyAfterSecond>();
    // A Ref turns false once its object is destroyed, whereas the raw pointer would be left
    // dangling and could not be tested.
    Ref<GameObject> spark = fx;
    // The two waits lie on either side of the half second: still there at 0.45 s, gone by 0.55 s.
    w.StepSeconds(0.45f);
    EXPECT_TRUE(spark);
    w.StepSeconds(0.1f);
    EXPECT_FALSE(spark) << "gone half a second after its first frame";

    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({5.f, 0.f, 0.f});
    const Prefab made("Made", [](GameObject& root) { root.AddComponent<Light>(); });
    GameObject* spawner = GameObject::Create("Spawner");
    // Inactive until it is placed and has its prefab, because it spawns and removes itself soon
    // after waking.
    spawner->SetActive(false);
    spawner->transform()->SetParent(holder->transform(), false);
    // The holder stands at (5, 0, 0) without rotation, so this local offset puts the spawner, and
    // therefore the copy, at (5, 1, 2) in the world.
    spawner->transform()->SetLocalPosition({0.f, 1.f, 2.f});
    spawner->transform()->SetLocalRotation(Quat::Euler(0.f, 90.f, 0.f));
    spawner->AddComponent<PrefabSpawner>()->prefab = made;
    // Taken before activation, since the raw pointer must not be used once the spawner has removed
    // itself.
    Ref<GameObject> spawnerRef = spawner;
    spawner->SetActive(true);
    w.Step();
    EXPECT_FALSE(spawnerRef) << "it removes itself";
    Transform* copy = holder->transform()->Find("Made");
    ASSERT_NE(copy, nullptr) << "under the spawner's parent";
    EXPECT_LT(Vec3::Distance(copy->position(), {5.f, 1.f, 2.f}), 1e-4f);
    EXPECT_LT(Quat::Angle(copy->rotation(), Quat::Euler(0.f, 90.f, 0.f)), 0.01f);
}
