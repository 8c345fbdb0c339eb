#pragma once
// Feeds a recording back to the game: each frame's events go in before that frame runs.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/Recording.h"

class ScriptedConnectionProbe;

class Replay {
public:
    // Reads the file. False with `error` as "FILE:N: what is wrong".
    bool Load(const std::filesystem::path& file, std::string& error);
    const Recording& recording() const { return rec_; }

    // Positions are scaled when the screen is not the recorded size.
    void SetScreen(int width, int height);
    // The connection check that takes the recorded answers.
    void SetProbe(ScriptedConnectionProbe* probe) { probe_ = probe; }
    // Before frame `frame`: feeds its events.
    void Feed(int64_t frame);
    // After frame `frame`: the first place the run no longer matches the recording, if any.
    void Check(int64_t frame);
    bool Diverged() const { return !divergence_.empty(); }
    const std::string& Divergence() const { return divergence_; }

private:
    Recording rec_;
    std::string file_;
    size_t next_ = 0;   // next event to feed
    size_t check_ = 0;  // next axis line to check
    float expectedAxis_ = 0.f;
    int axisLine_ = 0;
    Vector2 scale_{1.f};
    std::string divergence_;
    ScriptedConnectionProbe* probe_ = nullptr;
};
