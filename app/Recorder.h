#pragma once
// Writes every input the game receives to a recording, one event a line, as it happens.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Recording.h"

class Recorder {
public:
    // Writes the header and starts listening to Input. False with `error` when the file cannot be made.
    bool Open(const std::filesystem::path& file, const Recording& header, std::string& error);
    // The frame the next fed events belong to.
    void SetFrame(int64_t frame) { frame_ = frame; }
    // Happenings that do not pass through Input (focus and pause of the window).
    void Note(RecordedEvent::Kind kind, bool flag);
    // After each frame: notes the "Horizontal" axis when it changed and flushes the frame's lines.
    void AfterFrame();
    // Writes the "end" line and stops listening. False when something could not be written.
    bool Finish(int64_t frames, std::string& error);
    ~Recorder();

private:
    static void OnInput(const Input::Event& e, void* self);
    void Write(const RecordedEvent& e);

    std::ofstream out_;
    std::filesystem::path file_;
    int64_t frame_ = 0;
    float axis_ = 0.f;
    bool listening_ = false;
};
