// Frames of the engine core: an empty scene (without and with the input module live), and 2,000
// objects with one component each.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "tests/support/AllocCounter.h"

namespace {
class Spinner : public Component {
public:
    float angle = 0.f;
    void Update() override {
        angle += 90.f * Time::deltaTime;
        transform()->SetLocalRotation(Quat::Euler(0.f, angle, 0.f));
    }
};

class Blinker : public Component {
public:
    int flips = 0;
    Routine Blink() {
        for (;;) {
            ++flips;
            co_await WaitForSeconds{0.25f};
        }
    }
    void Start() override { StartCoroutine(Blink()); }
};

void Populate(int objects) {
    World::Get().Reset();
    for (int i = 0; i < objects; ++i) {
        GameObject* go = GameObject::Create("o");
        go->AddComponent<Spinner>();
        if (i % 20 == 0) go->AddComponent<Blinker>();
    }
}

void BM_EmptySceneFrame(benchmark::State& state) {
    Populate(0);
    for (auto _ : state) World::Get().Frame(1.f / 60.f);
}
BENCHMARK(BM_EmptySceneFrame);

// Input joins the frame once the first event is fed, as in the game.
void BM_EmptySceneFrameWithInput(benchmark::State& state) {
    Populate(0);
    Input::FeedPointerMove({0.f, 0.f});
    for (auto _ : state) World::Get().Frame(1.f / 60.f);
}
BENCHMARK(BM_EmptySceneFrameWithInput);

void BM_Frame2000Objects(benchmark::State& state) {
    Populate(2000);
    for (int i = 0; i < 120; ++i) World::Get().Frame(1.f / 60.f);  // warm up: starts, routines, vectors grown
    const std::int64_t before = alloc_counter::Count();
    long long frames = 0;
    for (auto _ : state) {
        World::Get().Frame(1.f / 60.f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(frames);
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
}
BENCHMARK(BM_Frame2000Objects)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
