// A recording in which the player holds the right arrow on the first straight of the run, and
// its replay by the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Recording.h"
#include "engine/input/Input.h"
#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kPressAt = 10, kReleaseAt = 45, kFrames = 66;  // all before the first corner

// The recording a player makes holding the right arrow from kPressAt to kReleaseAt: the key lines
// and, as the recorder writes them, the "Horizontal" axis after every frame it changed (which the
// replay checks), from the engine's own input smoothing.
Recording HoldRightRecording() {
    Recording r;
    r.seed = 5;
    r.step = 1.f / 60.f;
    r.gameVersion = "0.1.0";
    r.width = 540;
    r.height = 960;
    r.scene = "Drift_Endless_2";
    r.date = "2026-12-25";
    r.store.push_back({StoredValue::Kind::Int, "EndlessHighestScore", 100, 0.f, ""});
    r.store.push_back({StoredValue::Kind::Int, "stage_Index", 2, 0.f, ""});
    Input::Reset();
    float axis = 0.f;
    for (int64_t f = 0; f < kFrames; ++f) {
        if (f == kPressAt || f == kReleaseAt) {
            RecordedEvent key;
            key.frame = f;
            key.kind = RecordedEvent::Kind::Key;
            key.a = static_cast<int>(KeyCode::RightArrow);
            key.b = f == kPressAt ? 1 : 0;
            r.events.push_back(key);
            Input::FeedKey(KeyCode::RightArrow, f == kPressAt);
        }
        Input::BeginFrame(r.step);
        if (const float now = Input::GetAxis("Horizontal"); now != axis) {
            axis = now;
            RecordedEvent check;
            check.frame = f;
            check.kind = RecordedEvent::Kind::Axis;
            check.v.x = now;
            r.events.push_back(check);
        }
    }
    Input::Reset();
    r.frames = kFrames;
    return r;
}

void Write(const fs::path& file, const Recording& r) {
    std::ofstream out(file);
    out << HeaderText(r);
    for (const RecordedEvent& e : r.events) out << EventLine(e);
    out << EndLine(r.frames);
}

}  // namespace

TEST(SteerReplay, AHeldRightArrowReplaysAsRecorded) {
    const fs::path dir = TestDir("steer");
    const fs::path file = dir / "steer.txt";
    const Recording rec = HoldRightRecording();
    int axisChecks = 0;
    for (const RecordedEvent& e : rec.events) axisChecks += e.kind == RecordedEvent::Kind::Axis ? 1 : 0;
    ASSERT_GT(axisChecks, 20) << "the axis rises and falls over many frames";
    Write(file, rec);

    const GameRun first =
        RunGame("--headless --verbose --replay " + file.string() + " --data-dir " + (dir / "a").string());
    ASSERT_EQ(first.code, 0) << first.err;
    const auto j = nlohmann::json::parse(first.out);
    EXPECT_TRUE(j["replay_matched"].get<bool>()) << first.err;
    EXPECT_EQ(j["frames"], kFrames);
    EXPECT_EQ(j["scene"], "Drift_Endless_2");
    EXPECT_FALSE(j["crashed"].get<bool>()) << "the steered car stays on the road";
    EXPECT_EQ(j["lives_lost"], 0);

    // Again, exactly.
    const GameRun second =
        RunGame("--headless --verbose --replay " + file.string() + " --data-dir " + (dir / "b").string());
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
    EXPECT_EQ(second.err, first.err);
    fs::remove_all(dir);
}
