// Cost of the interface model: layout and draw-list building of a 200-widget canvas, and a
// whole frame with pointer routing. Also counts heap allocations per steady iteration.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "tests/support/AllocCounter.h"

namespace {

// 50 cards in a grid, each a button image with a title (outlined), an icon and a progress bar.
struct Scene200 {
    // Kept across builds so the storage grown in the constructor can be reused by the measured
    // ones.
    std::vector<UiCommand> out;
    std::vector<std::string> titles;
    std::shared_ptr<Texture2D> icon = std::make_shared<Texture2D>(8, 8, "icon");

    // Builds the scene from an empty world. The quiet flag and the screen size stay set
    // afterwards, as the destructor resets only the world.
    Scene200() {
        World::Get().Reset();
        Debug::SetQuiet(true);
        Screen::SetSize(540, 960);
        GameObject* root = GameObject::Create("Canvas");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        GameObject* panelGo = GameObject::Create("Grid");
        panelGo->transform()->SetParent(root->transform(), false);
        auto* panel = panelGo->AddComponent<RectTransform>();
        panel->Stretch({0, 0}, {1, 1}, {40, 40}, {-40, -200});
        auto* grid = panelGo->AddComponent<GridLayoutGroup>();
        grid->cellSize = {300, 160};
        grid->spacing = {20, 20};
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        // Fifty cards in three columns make 17 rows, the last with two cards. With cells of 300 by
        // 160 and gaps of 20, the grid needs 940 by 3040 units.
        grid->constraintCount = 3;
        grid->childAlignment = TextAnchor::UpperCenter;
        // Each card is one object with three children (title, icon, bar), so 50 cards give the 200
        // widgets. Button and Outline are components on those objects and add none.
        for (int i = 0; i < 50; ++i) {
            GameObject* card = GameObject::Create("Card");
            card->transform()->SetParent(panelGo->transform(), false);
            card->AddComponent<RectTransform>();
            card->AddComponent<Image>()->color = Color(0.2f, 0.3f, 0.8f);
            card->AddComponent<Button>();
            Add<Text>(card, {0.5f, 1}, {0, -30}, {280, 50})->text = "Vehicle " + std::to_string(i);
            // Child 0 is the title only because it was added first. Adding another part before it
            // would put the outline on the wrong object.
            card->transform()->GetChild(0)->gameObject()->AddComponent<Outline>();
            Add<RawImage>(card, {0.5f, 0.5f}, {0, 0}, {64, 64})->texture = icon;
            auto* bar = Add<Image>(card, {0.5f, 0}, {0, 20}, {260, 16});
            bar->type = Image::Type::Filled;
            // Fill runs from 0 to 0.9 and repeats every ten cards, so cards 0, 10, 20 and so on
            // have empty bars.
            bar->fillAmount = (i % 10) / 10.f;
        }
        World::Get().Frame(1.f / 60.f);
        Canvas::BuildDrawList(out);  // warm the vectors
    }
    ~Scene200() { World::Get().Reset(); }

    // Creates a child of the given size, centred on pos relative to the anchor. The title, 50 high
    // at -30 from the card's top edge, spans 5 to 55 units below it.
    template <class T>
    static T* Add(GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create("Part");
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<RectTransform>();
        rt->Set(anchor, Vector2(0.5f), pos, size);
        return go->AddComponent<T>();
    }
};

// Call it after the loop, when the iteration count is final. The before value must be taken after
// the scene is built, or its allocations would be averaged in.
void ReportAllocs(benchmark::State& state, std::int64_t before) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(alloc_counter::Count() - before) / state.iterations());
}

void BM_UiLayout200(benchmark::State& state) {
    Scene200 scene;
    const std::int64_t before = alloc_counter::Count();
    // Nothing changes between passes, so this times layout of an already settled canvas.
    for (auto _ : state) Canvas::ForceUpdateCanvases();
    ReportAllocs(state, before);
}
BENCHMARK(BM_UiLayout200)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList200(benchmark::State& state) {
    Scene200 scene;
    const std::int64_t before = alloc_counter::Count();
    for (auto _ : state) {
        Canvas::BuildDrawList(scene.out);
        benchmark::DoNotOptimize(scene.out.data());
    }
    ReportAllocs(state, before);
    state.counters["commands"] = static_cast<double>(scene.out.size());
}
BENCHMARK(BM_UiDrawList200)->Unit(benchmark::kMicrosecond);

// Layout after every element moved (as when a panel slides in).
void BM_UiDrawList200Moving(benchmark::State& state) {
    Scene200 scene;
    // Looked up before the count starts, so the search is not charged to the iterations.
    Transform* grid = GameObject::Find("Grid")->transform();
    float x = 0;
    const std::int64_t before = alloc_counter::Count();
    for (auto _ : state) {
        // x climbs by 1 to 101, then returns to 0, so it differs on each pass and the grid really
        // moves.
        x = x > 100 ? 0 : x + 1;
        grid->SetLocalPosition({x, 0, 0});
        Canvas::BuildDrawList(scene.out);
        benchmark::DoNotOptimize(scene.out.data());
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_UiDrawList200Moving)->Unit(benchmark::kMicrosecond);

// A world frame with the pointer sweeping over the cards (routing, hover and drags).
void BM_UiFrameWithPointer200(benchmark::State& state) {
    Scene200 scene;
    int i = 0;
    // The press is never released, so the later moves happen with the pointer held down. The frame
    // below handles the press before counting begins.
    Input::FeedPointerDown({100, 500});
    World::Get().Frame(1.f / 60.f);
    const std::int64_t before = alloc_counter::Count();
    for (auto _ : state) {
        // 7 and 400 share no factor, so i takes all 400 offsets before repeating. The pointer
        // moves diagonally between (70, 300) and (469, 699), inside the 540 by 960 screen.
        i = (i + 7) % 400;
        Input::FeedPointerMove({70.f + i, 300.f + i});
        World::Get().Frame(1.f / 60.f);
        // The draw list is built inside the timed loop, so the result covers the frame and the
        // list together.
        Canvas::BuildDrawList(scene.out);
        benchmark::DoNotOptimize(EventSystem::IsPointerOverGameObject());
    }
    ReportAllocs(state, before);
}
BENCHMARK(BM_UiFrameWithPointer200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
