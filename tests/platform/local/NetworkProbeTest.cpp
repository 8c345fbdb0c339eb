// The connection check asks a configured address on its own thread; the game only ever reads the
// answer it latched between frames.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/Debug.h"
#include "platform/local/NetworkProbe.h"
#include "tests/support/LocalHttpServer.h"

namespace {
using Answer = ConnectionProbe::Answer;
using Clock = std::chrono::steady_clock;

// Latches between "frames" until an answer arrives (or 10 s of wall time pass).
Answer AnswerOf(NetworkProbe& probe) {
    // The deadline keeps a probe that never answers from hanging the run; the caller then gets
    // whatever answer() holds, and its comparison fails.
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    while (!probe.Latch() && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return probe.answer();
}

// A port on this machine that nothing listens on.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one, which getsockname reads back. The socket
    // is closed without ever listening.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}
}  // namespace

TEST(NetworkProbe, AnswersOnlineForAServerAndOfflineOtherwise) {
    Debug::SetQuiet(true);
    LocalHttpServer server;
    NetworkProbe online(server.Url("/generate_204"));
    EXPECT_EQ(online.answer(), Answer::None);
    online.Begin();
    // Holds however fast the local server replies, because a result shows in answer() only after a
    // Latch.
    EXPECT_EQ(online.answer(), Answer::Checking) << "the answer waits for a later frame";
    EXPECT_EQ(AnswerOf(online), Answer::Online);
    EXPECT_EQ(server.requests(), 1);
    online.Begin();
    EXPECT_EQ(AnswerOf(online), Answer::Online) << "every check asks again";
    EXPECT_EQ(server.requests(), 2);

    NetworkProbe closed("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    closed.Begin();
    EXPECT_EQ(AnswerOf(closed), Answer::Offline);

    NetworkProbe none("");
    none.Begin();
    EXPECT_EQ(none.answer(), Answer::Checking);
    // A single Latch has to be enough here, without the polling in AnswerOf, as there is no
    // address to wait for.
    EXPECT_TRUE(none.Latch()) << "no address: offline, from the next frame";
    EXPECT_EQ(none.answer(), Answer::Offline);
}

TEST(NetworkProbe, AServerThatNeverAnswersNeverHoldsAFrame) {
    Debug::SetQuiet(true);
    // The flag makes the server take requests without answering them, so only the probe's own
    // timeout of 800 ms can end the check.
    LocalHttpServer stalled(true);
    NetworkProbe probe(stalled.Url(), 800);
    // What a frame does with the check: start it, and take its answer once per frame.
    constexpr auto kFrameBudget = std::chrono::microseconds(1000000 / 60);
    auto worst = Clock::duration::zero();
    int frames = 0;
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    for (bool answered = false; !answered && Clock::now() < giveUp; ++frames) {
        const auto start = Clock::now();
        if (frames == 0) probe.Begin();
        answered = probe.Latch();
        // Only Begin and Latch are timed; the sleep below paces the frames and must stay outside
        // the measurement.
        worst = std::max(worst, Clock::now() - start);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(probe.answer(), Answer::Offline) << "a server that says nothing within the timeout is no connection";
    EXPECT_GE(stalled.requests(), 1);
    // With 5 ms sleeps, 800 ms have room for at most about 160 frames, so 20 leaves slack for a
    // slow machine.
    EXPECT_GT(frames, 20) << "frames went on while the check waited";
    EXPECT_LT(worst, kFrameBudget) << "no frame waited for the network";
}

TEST(NetworkProbe, LeavingDuringACheckDoesNotWaitForTheTimeout) {
    LocalHttpServer stalled(true);
    const auto start = Clock::now();
    {
        // The probe is destroyed at the end of this block while its check is still waiting. With a
        // timeout of 60 s, the 5 s limit below holds only if the destructor cuts that wait short.
        NetworkProbe probe(stalled.Url(), 60000);
        probe.Begin();
        // Gives the check's thread time to connect and start waiting, so that the probe is
        // destroyed in the middle of a check.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST(NetworkProbe, ReadsOnlyWebAddresses) {
    struct Case {
        const char* url;
        bool ok;
        const char* host;
        const char* port;
        const char* path;
    };
    // The accepted rows show how parts are filled in: the scheme matches in either case, a missing
    // port becomes 80 or 443 by scheme, IPv6 brackets are dropped from the host, and a missing
    // path becomes a slash, so ?q turns into /?q. The refused rows cover other schemes, a missing
    // host, a user name, ports 0 and 70000, and spaces or line breaks.
    const Case cases[] = {
        {"http://127.0.0.1:8080/generate_204", true, "127.0.0.1", "8080", "/generate_204"},
        {"HTTPS://example.org", true, "example.org", "443", "/"},
        {"http://[::1]:99/x?y", true, "::1", "99", "/x?y"},
        {"http://example.org?q", true, "example.org", "80", "/?q"},
        {"file:///etc/passwd", false, "", "", ""},
        {"ftp://example.org/", false, "", "", ""},
        {"http://", false, "", "", ""},
        {"http://user:pw@example.org/", false, "", "", ""},
        {"http://example.org:0/", false, "", "", ""},
        {"http://example.org:70000/", false, "", "", ""},
        {"http://example.org/a b", false, "", "", ""},
        {"http://example.org/\r\nHost: other", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        NetworkProbe::Address a;
        std::string error;
        // A wrong verdict ends the test, since the parts below mean nothing after it; for an
        // address refused by mistake, the error text tells why.
        ASSERT_EQ(NetworkProbe::Parse(c.url, a, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.path, c.path);
    }
}
