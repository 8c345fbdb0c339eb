// One physics step of a track-like scene: 200 static trigger volumes, a kinematic car driving
// through them at 100 units per second, and 50 dynamic bodies on a floor.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {
constexpr int kVolumes = 200;
constexpr float kSpacing = 5.f;
constexpr int kBodies = 50;

class Drive : public Component {
public:
    float speed = 100.f;
    int triggers = 0;
    void FixedUpdate() override {
        Vector3 p = transform()->position();
        p.z += speed * Time::fixedDeltaTime;
        if (p.z > kVolumes * kSpacing) p.z = 0.f;  // back to the start: a jump, not a sweep
        transform()->SetPosition(p);
    }
    void OnTriggerEnter(Collider&) override { ++triggers; }
};

// Keeps the bodies from sleeping so every step simulates them.
class Jostle : public Component {
public:
    int every = 0;
    int count = 0;
    void FixedUpdate() override {
        if (every <= 0 || ++count % every != 0) return;
        auto* rb = GetComponent<Rigidbody>();
        rb->AddForce({Random::Range(-1.f, 1.f), 3.f, Random::Range(-1.f, 1.f)}, ForceMode::VelocityChange);
    }
};

Drive* BuildScene(int jostleEvery) {
    World::Get().Reset();
    Random::InitState(7);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, kVolumes * kSpacing * 0.5f});
    floor->AddComponent<BoxCollider>()->size = {40, 1, kVolumes * kSpacing + 20};
    for (int i = 0; i < kVolumes; ++i) {
        GameObject* v = GameObject::Create("Volume");
        v->transform()->SetPosition({0, 1, i * kSpacing + 2.5f});
        auto* box = v->AddComponent<BoxCollider>();
        box->size = {8, 3, 1};
        box->isTrigger = true;
    }
    for (int i = 0; i < kBodies; ++i) {
        GameObject* b = GameObject::Create("Crate");
        b->transform()->SetPosition({8.f + (i % 5) * 2.f, 0.5f, (i / 5) * 2.f + 20.f});
        b->AddComponent<SphereCollider>()->radius = 0.5f;
        b->AddComponent<Rigidbody>();
        b->AddComponent<Jostle>()->every = jostleEvery;
    }
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 0.6f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetParent(car->transform(), false);
    body->AddComponent<BoxCollider>()->size = {1.6f, 1, 3};
    auto* drive = car->AddComponent<Drive>();
    for (int i = 0; i < 300; ++i) World::Get().Frame(Time::fixedDeltaTime);  // resting bodies fall asleep
    return drive;
}

void RunSteps(benchmark::State& state, int jostleEvery) {
    Drive* drive = BuildScene(jostleEvery);
    const int before = drive->triggers;
    // One frame of 0.02 s is exactly one fixed step; the reported time per iteration is per step.
    for (auto _ : state) World::Get().Frame(Time::fixedDeltaTime);
    state.counters["enters_per_step"] =
        static_cast<double>(drive->triggers - before) / static_cast<double>(state.iterations());
    World::Get().Reset();
}

void BM_PhysicsStep_BodiesResting(benchmark::State& state) { RunSteps(state, 0); }
void BM_PhysicsStep_BodiesAwake(benchmark::State& state) { RunSteps(state, 25); }
}  // namespace

BENCHMARK(BM_PhysicsStep_BodiesResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_BodiesAwake)->Unit(benchmark::kMicrosecond);
