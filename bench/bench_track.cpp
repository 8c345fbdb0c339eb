// The track's work at a corner: laying one row (corner, building set, straight tiles) and the
// whole CornerPassed step (drop the oldest row, shift the headings, lay one more).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "game/themes/UpgradeScore_Manager.h"
#include "game/track/BuildingBlocksManager.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/track/TrackGenerator.h"
#include "game/vehicle/TapHelper.h"

namespace {
constexpr float kFrame = 1.f / 60.f;

// A template with a few child pieces, roughly what a real tile or corner holds.
Prefab Piece(const std::string& name, int children) {
    // The count is captured by value because the returned Prefab outlives this call and runs the
    // lambda later. A count of 3 gives a root with parts at local x 0, 1 and 2.
    return Prefab(name, [children](GameObject& root) {
        for (int i = 0; i < children; ++i) {
            GameObject* c = GameObject::Create("part");
            c->transform()->SetParent(root.transform(), false);
            c->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
        }
    });
}

// Builds the same track for each benchmark call. The world, the random seed and the game's static
// fields outlast a call, so all are set again here before anything is instantiated. Use the
// returned pointer only until the next World::Reset.
TrackGenerator* MakeTrack() {
    World::Get().Reset();
    Random::InitState(7);
    UpgradeScore_Manager::stage_Index = 3;
    UpgradeScore_Manager::upgrade_CurrentScore = 0;
    TapHelper::countHelpShown = 2;
    ENV_Upgrade_Manager::current_ENV_Upgrade_Index = 0;
    Prefab track("Track", [](GameObject& root) {
        auto* gen = root.AddComponent<TrackGenerator>();
        gen->minRowLength = 3;
        gen->maxRowLength = 7;
        gen->defaultStraight = Piece("straight", 3);
        gen->straightArray = {Piece("stage_straight", 3)};
        for (int i = 0; i < 48; ++i) gen->leftCornerArray.push_back(Piece("corner_" + std::to_string(i), 8));
        for (int i = 0; i < 18; ++i) gen->sets.push_back(Piece("set_" + std::to_string(i), 6));
        auto* blocks = root.AddComponent<BuildingBlocksManager>();
        blocks->showStageBlocks = true;
        root.AddComponent<ENV_Upgrade_Manager>()->ENV_Upgrade_Array = {Piece("deco", 4)};
    });
    TrackGenerator* gen = Object::Instantiate(track)->GetComponent<TrackGenerator>();
    // One frame runs before the pointer is handed out, which keeps first-frame work out of the
    // timed loops.
    World::Get().Frame(kFrame);
    return gen;
}

void BM_LayOneRow(benchmark::State& state) {
    TrackGenerator* gen = MakeTrack();
    long laid = 0;
    for (auto _ : state) {
        const Vector3 curr = gen->directions[0];
        // Choosing the next heading is timed along with laying the row.
        const Vector3 next = gen->GetNextDirection(curr);
        gen->GenerateNextRow(curr, next);
        // Rows pile up between trims, at 64, 128 and so on, and the trimming is not timed. The
        // inner loop relies on DeleteLastRow shrinking rows, otherwise it would not end.
        if (++laid % 64 == 0) {
            state.PauseTiming();
            while (gen->rows.size() > 6) gen->DeleteLastRow();
            World::Get().Frame(kFrame);
            state.ResumeTiming();
        }
    }
    // Read before the reset empties the world. The number depends on where the run stops: 100
    // iterations trim at 64 and then count 36 more rows.
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
    World::Get().Reset();
}
BENCHMARK(BM_LayOneRow);

void BM_CornerPassed(benchmark::State& state) {
    TrackGenerator* gen = MakeTrack();
    for (auto _ : state) {
        gen->CornerPassed();
        state.PauseTiming();
        World::Get().Frame(kFrame);  // frees the dropped row, as the frame after the corner does
        state.ResumeTiming();
    }
    // The row count at the end shows whether dropping and laying stayed in balance, since this
    // loop does no trimming of its own.
    state.counters["rows"] = static_cast<double>(gen->rows.size());
    state.counters["objects"] = static_cast<double>(World::Get().ObjectCount());
    World::Get().Reset();
}
BENCHMARK(BM_CornerPassed);
}  // namespace

BENCHMARK_MAIN();
