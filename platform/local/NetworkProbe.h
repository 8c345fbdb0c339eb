#pragma once
// The connection check of a desktop build: asks a configured web address, on a thread of its own,
// with a short timeout, so no frame ever waits for the network. Without an address the game is
// offline. Answers are taken in between frames (Latch), so a whole frame sees one answer and a
// recording can note the frame it arrived in.
#include <atomic>
#include <string>
#include <thread>

#include "engine/services/ConnectionProbe.h"

class NetworkProbe : public ConnectionProbe {
public:
    struct Address {
        bool secure = false;  // https: a connection that opens is enough (no TLS here)
        std::string host;
        std::string port;
        std::string path;
    };
    // Only http and https addresses, with a host and no spaces or control characters.
    static bool Parse(const std::string& url, Address& out, std::string& error);

    // An empty or unreadable address means offline.
    explicit NetworkProbe(std::string url, int timeoutMs = 1500);
    ~NetworkProbe() override;
    NetworkProbe(const NetworkProbe&) = delete;
    NetworkProbe& operator=(const NetworkProbe&) = delete;

    void Begin() override;
    Answer answer() const override { return answer_; }
    // Between frames: takes the answer of a finished check. True when one arrived.
    bool Latch();
    const std::string& url() const { return url_; }

private:
    enum : int { kRunning = -1, kOffline = 0, kOnline = 1 };
    static void Check(Address address, int timeoutMs, int cancelFd, std::atomic<int>* result);
    void Join();

    std::string url_;
    Address address_;
    bool valid_ = false;
    int timeoutMs_;
    Answer answer_ = Answer::None;
    bool pending_ = false;  // a check was asked for and its answer not taken yet
    std::thread worker_;
    std::atomic<int> result_{kOffline};
    int cancel_[2] = {-1, -1};  // a pipe: a write ends the check at once
};
