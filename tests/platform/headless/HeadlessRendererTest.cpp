/*
 * Feeds hand-built frames to the headless renderer and checks what it remembers of them: counts
 * per kind, the texts shown and the number of frames rendered. One helper turns a compact list of
 * sizes and captions into a RenderFrame, which each test renders and then queries. The same frame
 * object is rendered more than once, so the tests also cover what carries over from one frame to
 * the next, both in contents and in memory.
 */
#include "platform/headless/HeadlessRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/AllocCounter.h"

namespace {

struct Shape {
    int cameras, lights, opaque, transparent, particles, trails, quads;
};

// Texts are pointed to, so they must outlive the frame.
void Fill(RenderFrame& frame, const Shape& s, const std::vector<std::string>& texts) {
    frame.Clear();
    frame.cameras.resize(s.cameras);
    frame.lights.resize(s.lights);
    frame.opaque.resize(s.opaque);
    frame.transparent.resize(s.transparent);
    frame.particles.resize(s.particles);
    // However many particles there are, they form one batch, and none give no batch: 300 particles
    // are later expected to count as a single batch.
    frame.particleBatches.resize(s.particles ? 1 : 0);
    frame.trailPoints.resize(s.trails);
    frame.trailBatches.resize(s.trails ? 1 : 0);
    for (int i = 0; i < s.quads; ++i) frame.ui.push_back(UiCommand{});
    for (const auto& t : texts) {
        UiCommand cmd;
        cmd.kind = UiCommand::Kind::Text;
        cmd.text = &t;
        frame.ui.push_back(cmd);
        frame.ui.push_back(UiCommand{});  // quads between texts do not shift them
    }
}

TEST(HeadlessRendererTest, KeepsTheCountsAndTextsOfTheLastFrame) {
    HeadlessRenderer renderer;
    RenderFrame frame;
    frame.width = 1080;
    frame.height = 1920;
    const std::vector<std::string> first = {"SCORE 12", "BEST 40", "TAP TO DRIFT"};
    Fill(frame, {2, 1, 120, 7, 300, 40, 5}, first);
    renderer.Render(frame);

    // Read only until the second Render; the later checks ask LastFrame() again rather than rely
    // on this reference.
    const FrameCounts& c = renderer.LastFrame();
    EXPECT_EQ(c.width, 1080);
    EXPECT_EQ(c.height, 1920);
    EXPECT_EQ(c.cameras, 2);
    EXPECT_EQ(c.lights, 1);
    EXPECT_EQ(c.opaque, 120);
    EXPECT_EQ(c.transparent, 7);
    EXPECT_EQ(c.particles, 300);
    EXPECT_EQ(c.particleBatches, 1);
    EXPECT_EQ(c.trailPoints, 40);
    EXPECT_EQ(c.trailBatches, 1);
    // Five plain quads, then two commands for each of the three texts (the text and the quad after
    // it): 5 + 3 * 2 = 11.
    EXPECT_EQ(c.uiCommands, 5 + 6);
    EXPECT_EQ(c.texts, 3);
    EXPECT_EQ(std::vector<std::string>(renderer.Texts().begin(), renderer.Texts().end()), first);
    EXPECT_TRUE(renderer.ShowsText("DRIFT"));

    // A smaller frame must not show the previous frame's leftovers.
    const std::vector<std::string> second = {"PAUSED"};
    Fill(frame, {1, 0, 3, 0, 0, 0, 0}, second);
    // Its text is never set, yet it counts as a text command, so one string gives two texts below.
    UiCommand nameless;
    nameless.kind = UiCommand::Kind::Text;
    frame.ui.push_back(nameless);
    renderer.Render(frame);
    EXPECT_EQ(renderer.LastFrame().opaque, 3);
    EXPECT_EQ(renderer.LastFrame().particles, 0);
    ASSERT_EQ(renderer.LastFrame().texts, 2);
    EXPECT_EQ(renderer.Texts()[0], "PAUSED");
    EXPECT_EQ(renderer.Texts()[1], "") << "a text command without a string counts as empty";
    EXPECT_FALSE(renderer.ShowsText("DRIFT"));
    EXPECT_EQ(renderer.FramesRendered(), 2u);
    EXPECT_NE(renderer.Summary().find("3 opaque"), std::string::npos) << renderer.Summary();
}

TEST(HeadlessRendererTest, SteadyFramesDoNotAllocate) {
    if (!alloc_counter::Available()) GTEST_SKIP() << "allocation counts are meaningless under the sanitizers";
    ASSERT_TRUE(alloc_counter::Works());
    HeadlessRenderer renderer;
    RenderFrame frame;
    std::vector<std::string> texts = {"a score text longer than the small-string buffer", "x",
                                      "another long caption here"};
    Fill(frame, {1, 1, 50, 5, 20, 10, 8}, texts);
    renderer.Render(frame);         // warm-up
    // The frame points at the vector's elements, so swapping their contents changes the shown
    // texts without another Fill.
    std::swap(texts[0], texts[2]);  // same strings, other order: capacity is shared out differently
    renderer.Render(frame);
    // Counting starts after two renders, so buffers growing to their steady size are left out.
    alloc_counter::Scope scope;
    for (int i = 0; i < 100; ++i) renderer.Render(frame);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
