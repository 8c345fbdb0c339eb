// A steady frame with many running tweens (and animated objects): time per frame, and heap
// allocations per frame, which must be zero once everything has started.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/animation/Animation.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "tests/support/AllocCounter.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// Measures frames after a warm-up; reports µs per frame and allocations per frame.
void RunFrames(benchmark::State& state) {
    // A zero count only means something if the counter sees allocations at all.
    if (!alloc_counter::Works()) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        state.SkipWithError("the allocation counter is not in effect");
        return;
    }
    // 120 frames are two seconds of game time. That is longer than the longest tween (1.49 s) and
    // both animation clips, so first passes and first wraps happen before counting starts.
    for (int i = 0; i < 120; ++i) World::Get().Frame(kFrame);
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        // A new scope for each iteration limits the count to the Frame call and leaves out the
        // benchmark's own bookkeeping.
        const alloc_counter::Scope scope;
        World::Get().Frame(kFrame);
        allocations += static_cast<long>(scope.Count());
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0.0;
    // The total covers the whole run, so a single allocation in one frame out of thousands fails
    // the benchmark.
    if (allocations != 0) state.SkipWithError("a steady frame allocated on the heap");
    World::Get().Reset();
}

void BM_FrameWith100Tweens(benchmark::State& state) {
    World::Get().Reset();
    float sink = 0.f;
    // The remainder of i by 6 picks the kind of tween: 17 objects each for cases 0 to 3, 16 each
    // for case 4 and the default.
    for (int i = 0; i < 100; ++i) {
        GameObject* go = GameObject::Create("tweened");
        go->transform()->SetPosition({static_cast<float>(i), 0, 0});
        // Durations run from 0.5 s to 1.49 s in steps of 0.01 s, so the loops do not all wrap on
        // the same frame.
        const float time = 0.5f + 0.01f * i;
        // Endless loops of every kind the game uses, so the set stays the same size.
        switch (i % 6) {
            case 0:
                // The target x equals the start x, so the object only moves in y.
                Tween::Move(go, {i, 3, 0}, time).SetLoop(LoopType::PingPong).SetEase(Ease::OutBack);
                break;
            case 1:
                Tween::MoveLocalY(go, 2.f, time).SetLoop(LoopType::Restart).SetEase(Ease::InOutSine);
                break;
            case 2:
                Tween::Scale(go, {2, 2, 2}, time).SetLoop(LoopType::PingPong).SetEase(Ease::OutElastic);
                break;
            case 3:
                Tween::RotateLocal(go, {0, 90, 20}, time).SetLoop(LoopType::PingPong);
                break;
            case 4:
                Tween::ShakeRotation(go, {2, 1, 2}, time).SetLoop(LoopType::Restart).SetEase(Ease::InBack);
                break;
            default:
                // The callback holds sink by reference, so no frame may run these tweens once this
                // function has returned.
                Tween::Value(go, 0.f, 1.f, time, [&sink](float v) { sink += v; })
                    .SetLoop(LoopType::PingPong)
                    .SetIgnoreTimeScale();
                break;
        }
    }
    RunFrames(state);
    // Using sink afterwards keeps the compiler from treating the callback's sums as dead work.
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_FrameWith100Tweens)->Unit(benchmark::kMicrosecond);

void BM_FrameWith20Animations(benchmark::State& state) {
    World::Get().Reset();
    auto lean = std::make_shared<AnimationClip>("Lean", 1.f, WrapMode::ClampForever);
    lean->AddKey("", AnimProperty::LocalRotation, 0.f, {0, 0, 0});
    lean->AddKey("", AnimProperty::LocalRotation, 1.f, {0, 0, 15});
    auto bounce = std::make_shared<AnimationClip>("Bounce", 0.8f, WrapMode::Loop);
    bounce->AddKey("Body", AnimProperty::LocalPosition, 0.f, {0, 0, 0});
    bounce->AddKey("Body", AnimProperty::LocalPosition, 0.4f, {0, 0.3f, 0});
    // The last key repeats the first, so the position does not jump when the loop wraps.
    bounce->AddKey("Body", AnimProperty::LocalPosition, 0.8f, {0, 0, 0});
    bounce->AddKey("Body", AnimProperty::LocalScale, 0.f, {1, 1, 1});
    bounce->AddKey("Body", AnimProperty::LocalScale, 0.4f, {1.1f, 0.9f, 1.1f});
    for (int i = 0; i < 20; ++i) {
        GameObject* go = GameObject::Create("driver");
        // The child's name must match the "Body" path in the Bounce keys, or they have nothing to
        // drive.
        GameObject::Create("Body")->transform()->SetParent(go->transform(), false);
        auto* anim = go->AddComponent<Animation>();
        anim->AddClip(bounce);
        anim->AddClip(lean);
        anim->Play("Bounce");
        // Lean is enabled directly rather than through Play, on its own layer and additive, so it
        // adds to Bounce instead of replacing it. It starts at 0.5 s of its 1 s length, and
        // ClampForever holds its last key instead of ending it.
        AnimationState& s = (*anim)["Lean"];
        s.layer = 10;
        s.blendMode = AnimationBlendMode::Additive;
        s.enabled = true;
        s.SetNormalizedTime(0.5f);
    }
    RunFrames(state);
}
BENCHMARK(BM_FrameWith20Animations)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
