// When an interface element is announced as shown (OnBecameVisible): the first frame it is
// reached by the interface's walk after a frame it was not, the same with or without a renderer.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestWorld.h"

using namespace uitest;

namespace {

class ShownLog : public Component {
public:
    std::vector<int64_t> frames;
    GameObject* hideOnShow = nullptr;
    void OnBecameVisible() override {
        frames.push_back(Time::frameCount);
        if (hideOnShow) hideOnShow->SetActive(false);
    }
};

class Visibility : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        canvas = MakeCanvas();
    }
    ShownLog* Logged(Component* c) { return c->gameObject()->AddComponent<ShownLog>(); }
    TestWorld w;
    Canvas* canvas = nullptr;
};

TEST_F(Visibility, AnnouncedOnceEachTimeItComesIntoView) {
    Image* panel = MakeImage(canvas, "panel", {0, 0}, {300, 300});
    Image* child = MakeImage(panel, "child", {0, 0}, {100, 100});
    ShownLog* p = Logged(panel);
    ShownLog* c = Logged(child);
    w.Step();
    ASSERT_EQ(p->frames.size(), 1u);
    EXPECT_EQ(c->frames.size(), 1u);
    w.Step(5);
    EXPECT_EQ(p->frames.size(), 1u) << "staying in view is not news";

    // Hidden by its parent, shown again.
    panel->gameObject()->SetActive(false);
    w.Step(2);
    panel->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(p->frames.size(), 2u);
    EXPECT_EQ(c->frames.size(), 2u);

    // A canvas switched off hides everything on it.
    canvas->SetEnabled(false);
    w.Step();
    canvas->SetEnabled(true);
    w.Step();
    EXPECT_EQ(c->frames.size(), 3u);

    // Off and on again between two frames: it was never out of view at a frame.
    child->gameObject()->SetActive(false);
    child->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(c->frames.size(), 3u);

    // A disabled listener hears nothing; the element still counts as shown.
    c->SetEnabled(false);
    child->gameObject()->SetActive(false);
    w.Step();
    child->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(c->frames.size(), 3u);
}

// Extra layout passes (a renderer's draw list, a forced update, a raycast) change nothing: the
// frame's own walk decides, so a run behaves alike with and without a renderer.
TEST_F(Visibility, OnlyTheFramesOwnWalkAnnounces) {
    Image* a = MakeImage(canvas, "a", {0, 0}, {100, 100});
    ShownLog* log = Logged(a);
    a->gameObject()->SetActive(false);
    w.Step(2);
    a->gameObject()->SetActive(true);
    std::vector<UiCommand> draw;
    Canvas::BuildDrawList(draw);
    Canvas::ForceUpdateCanvases();
    EventSystem::RaycastTopmost({540, 960});
    EXPECT_TRUE(log->frames.empty());
    const int64_t next = Time::frameCount + 1;
    w.Step();
    ASSERT_EQ(log->frames.size(), 1u);
    EXPECT_EQ(log->frames[0], next);
    Canvas::BuildDrawList(draw);
    w.Step();
    EXPECT_EQ(log->frames.size(), 1u);
}

TEST_F(Visibility, AHookMayHideOtherElementsOfTheSameWalk) {
    Image* first = MakeImage(canvas, "first", {0, 0}, {100, 100});
    Image* second = MakeImage(canvas, "second", {200, 0}, {100, 100});
    ShownLog* a = Logged(first);
    ShownLog* b = Logged(second);
    a->hideOnShow = second->gameObject();
    w.Step();
    EXPECT_EQ(a->frames.size(), 1u);
    EXPECT_TRUE(b->frames.empty()) << "hidden before its turn came";
    second->gameObject()->SetActive(true);
    w.Step();
    EXPECT_EQ(b->frames.size(), 1u);
}

}  // namespace
