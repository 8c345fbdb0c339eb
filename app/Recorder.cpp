/*
 * Writes a run to a text file while it is played. Open writes the header and hooks into Input,
 * each event then becomes a line stamped with the current frame, and Finish adds the end line and
 * unhooks. SetFrame must come before a frame's events are fed, or they carry the old number.
 */
#include "app/Recorder.h"

bool Recorder::Open(const std::filesystem::path& file, const Recording& header, std::string& error) {
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        error = "cannot write the recording to " + file.string();
        return false;
    }
    file_ = file;
    out_ << HeaderText(header);
    out_.flush();
    // Input keeps a raw pointer to this object, so the recorder must stay where it is until Finish
    // or the destructor unhooks it.
    Input::SetListener(&Recorder::OnInput, this);
    listening_ = true;
    return true;
}

void Recorder::OnInput(const Input::Event& e, void* self) {
    auto* r = static_cast<Recorder*>(self);
    r->Write(FromInput(e, r->frame_));
}

void Recorder::Note(RecordedEvent::Kind kind, bool flag) {
    RecordedEvent e;
    e.frame = frame_;
    e.kind = kind;
    e.a = flag ? 1 : 0;
    Write(e);
}

void Recorder::Write(const RecordedEvent& e) {
    if (out_) out_ << EventLine(e);
}

void Recorder::AfterFrame() {
    const float axis = Input::GetAxis("Horizontal");
    if (axis != axis_) {
        axis_ = axis;
        RecordedEvent e;
        e.frame = frame_;
        e.kind = RecordedEvent::Kind::Axis;
        e.v.x = axis;
        Write(e);
    }
    // A run that is killed keeps what it had; the missing "end" line tells the replay.
    out_.flush();
}

bool Recorder::Finish(int64_t frames, std::string& error) {
    if (listening_) Input::SetListener(nullptr, nullptr);
    listening_ = false;
    out_ << EndLine(frames);
    out_.flush();
    // The stream remembers a failed write, so one test after the flush covers the lines before it
    // too.
    const bool ok = static_cast<bool>(out_);
    out_.close();
    if (!ok) error = "the recording " + file_.string() + " could not be written completely";
    return ok;
}

Recorder::~Recorder() {
    if (listening_) Input::SetListener(nullptr, nullptr);
}
