#pragma once
// Whether the network can be reached, asked without waiting: Begin starts a check and its answer
// shows from a later frame on. The game never waits on the network in a frame. The platform
// installs its probe; until then the null probe answers offline at once.
class ConnectionProbe {
public:
    enum class Answer { None, Checking, Online, Offline };

    virtual ~ConnectionProbe() = default;
    // Starts a check unless one is running; the answer becomes Checking until it is known.
    virtual void Begin() = 0;
    virtual Answer answer() const = 0;

    static ConnectionProbe& Get();
    // Null puts the null probe back. The caller keeps the probe alive while installed.
    static void Install(ConnectionProbe* probe);
};

// Never connected.
class NullConnectionProbe : public ConnectionProbe {
public:
    void Begin() override {}
    Answer answer() const override { return Answer::Offline; }
};

// Answers only what it is told: tests, and a replay feeding the answers its recording holds.
class ScriptedConnectionProbe : public ConnectionProbe {
public:
    void Begin() override {
        if (answer_ != Answer::Checking) {
            answer_ = Answer::Checking;
            ++checks_;
        }
    }
    Answer answer() const override { return answer_; }
    // The answer of the check in flight (or of the next one, if none is).
    void Deliver(bool online) { answer_ = online ? Answer::Online : Answer::Offline; }
    int checks() const { return checks_; }

private:
    Answer answer_ = Answer::None;
    int checks_ = 0;
};
