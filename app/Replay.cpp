/*
 * Plays a recorded run back into the game and checks that steering still comes out as it did. Two
 * cursors walk the one event list independently: Feed moves next_ before a frame, Check moves
 * check_ after it, so both rely on ascending frame numbers. Load has to succeed before SetScreen,
 * which divides by the recorded size.
 */
#include "app/Replay.h"

#include <cstdio>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/services/ConnectionProbe.h"

bool Replay::Load(const std::filesystem::path& file, std::string& error) {
    file_ = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file_ + ": cannot be read";
        return false;
    }
    std::string problem;
    if (!ParseRecording(in, rec_, problem)) {
        // "line N: ..." becomes "FILE:N: ...", the form editors jump to.
        error = problem.rfind("line ", 0) == 0 ? file_ + ":" + problem.substr(5) : file_ + ": " + problem;
        return false;
    }
    return true;
}

void Replay::SetScreen(int width, int height) {
    // Recorded 960 wide and played 1920 wide gives 2, so a pointer at x 100 is fed at 200.
    scale_ = {static_cast<float>(width) / static_cast<float>(rec_.width),
              static_cast<float>(height) / static_cast<float>(rec_.height)};
}

void Replay::Feed(int64_t frame) {
    using Kind = RecordedEvent::Kind;
    // With <= instead of ==, events of a skipped frame still go in, late, and cannot block the
    // cursor.
    for (; next_ < rec_.events.size() && rec_.events[next_].frame <= frame; ++next_) {
        const RecordedEvent& e = rec_.events[next_];
        const Vector2 p(e.v.x * scale_.x, e.v.y * scale_.y);
        switch (e.kind) {
            case Kind::PointerDown:
                Input::FeedPointerDown(p, e.a);
                break;
            case Kind::PointerUp:
                Input::FeedPointerUp(p, e.a);
                break;
            case Kind::PointerMove:
                Input::FeedPointerMove(p);
                break;
            case Kind::Key:
                Input::FeedKey(static_cast<KeyCode>(e.a), e.b != 0);
                break;
            case Kind::Touch:
                Input::FeedTouch(e.a, static_cast<TouchPhase>(e.b), p);
                break;
            case Kind::Tilt:
                // Tilt is not a screen position, so it stays unscaled.
                Input::FeedAcceleration(e.v);
                break;
            case Kind::Focus:
                Application::NotifyFocus(e.a != 0);
                break;
            case Kind::Pause:
                Application::NotifyPause(e.a != 0);
                break;
            case Kind::Axis:
                break;  // a check, after the frame
            case Kind::Probe:
                if (probe_) probe_->Deliver(e.a != 0);
                break;
        }
    }
}

void Replay::Check(int64_t frame) {
    for (; check_ < rec_.events.size() && rec_.events[check_].frame <= frame; ++check_) {
        const RecordedEvent& e = rec_.events[check_];
        // An axis value holds until the next axis line: 1 at frame 10 and 0 at frame 30 means
        // frames 10 to 29 must read 1.
        if (e.kind != RecordedEvent::Kind::Axis) continue;
        expectedAxis_ = e.v.x;
        axisLine_ = e.line;
    }
    const float now = Input::GetAxis("Horizontal");
    // The comparison is exact, and only the first mismatch is kept. Nine digits in the message
    // tell any two floats apart.
    if (!divergence_.empty() || now == expectedAxis_) return;
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "%s:%d: the run no longer follows the recording: the \"Horizontal\" axis is %.9g after frame %lld, "
                  "recorded %.9g",
                  file_.c_str(), axisLine_, static_cast<double>(now), static_cast<long long>(frame),
                  static_cast<double>(expectedAxis_));
    divergence_ = buf;
}
