/*
 * Finds out whether a web address can be reached without holding up a frame. The constructor
 * parses the address and opens a cancel pipe; Begin starts a worker thread that resolves the host
 * and tries its addresses in turn until one answers or time runs out. The worker shares only the
 * atomic result and the pipe with the game thread. Latch, called between frames, turns the result
 * into the answer that callers see, and until then another Begin does nothing.
 */
#include "platform/local/NetworkProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/core/Debug.h"

namespace {
using Clock = std::chrono::steady_clock;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return s;
}

// Whole milliseconds left, never negative, because poll takes a negative timeout to mean wait for
// ever.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on the socket; false on timeout, cancel or error.
bool WaitFor(int fd, short events, int cancelFd, Clock::time_point deadline) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {cancelFd, POLLIN, 0}};
        // With no cancel descriptor only the first entry is polled, and the second keeps its zero
        // revents. After a signal the loop polls again with the time that is left, so
        // interruptions can't stretch the deadline.
        const int n = ::poll(fds, cancelFd >= 0 ? 2 : 1, MsLeft(deadline));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || (fds[1].revents & POLLIN)) return false;
        return (fds[0].revents & (events | POLLERR | POLLHUP)) != 0;
    }
}

bool Answers(const NetworkProbe::Address& a, const addrinfo* ai, int cancelFd, Clock::time_point deadline) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) return false;
    bool ok = false;
    int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc == 0 || errno == EINPROGRESS) {
        int error = 0;
        socklen_t len = sizeof error;
        // A non-blocking connect that is under way turns writable whether it worked or failed;
        // only SO_ERROR tells which.
        const bool open = rc == 0 || (WaitFor(fd, POLLOUT, cancelFd, deadline) &&
                                      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0);
        if (open && a.secure) {
            ok = true;
        } else if (open) {
            // Any web server answers a HEAD request with a status line.
            const std::string request = "HEAD " + a.path + " HTTP/1.0\r\nHost: " + a.host +
                                        "\r\nUser-Agent: cornerline-probe\r\nConnection: close\r\n\r\n";
            if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()) &&
                WaitFor(fd, POLLIN, cancelFd, deadline)) {
                char head[5] = {};
                const ssize_t got = ::recv(fd, head, sizeof head, MSG_WAITALL);
                ok = got == 5 && std::memcmp(head, "HTTP/", 5) == 0;
            }
        }
    }
    ::close(fd);
    return ok;
}
}  // namespace

bool NetworkProbe::Parse(const std::string& url, Address& out, std::string& error) {
    // Host and path go into the HEAD request as they are, so a line break here would add lines to
    // it. Bytes are read as unsigned, so those above 0x7f pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) {
            error = "the address may not hold spaces or control characters";
            return false;
        }
    const std::size_t colon = url.find("://");
    const std::string scheme = colon == std::string::npos ? "" : Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https") {
        error = "only http:// and https:// addresses can be checked";
        return false;
    }
    Address a;
    a.secure = scheme == "https";
    std::string rest = url.substr(colon + 3);
    const std::size_t slash = rest.find_first_of("/?#");
    a.path = slash == std::string::npos ? "/" : rest.substr(slash);
    // With a query but no path the slash is added: after the scheme, box:8080?x=1 gives host box,
    // port 8080 and path /?x=1.
    if (!a.path.empty() && a.path[0] != '/') a.path = "/" + a.path;
    std::string authority = rest.substr(0, slash);
    if (authority.find('@') != std::string::npos) {
        error = "the address may not hold a user name or password";
        return false;
    }
    a.port = a.secure ? "443" : "80";
    if (!authority.empty() && authority[0] == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) {
            error = "an unclosed [ in the host";
            return false;
        }
        // Colons inside the brackets belong to the host, so the port is looked for only after
        // them: [::1]:8080 gives ::1 and 8080, and [::1] keeps the default port.
        a.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                error = "text after the host";
                return false;
            }
            a.port = authority.substr(close + 2);
        }
    } else if (const std::size_t p = authority.rfind(':'); p != std::string::npos) {
        a.host = authority.substr(0, p);
        a.port = authority.substr(p + 1);
    } else {
        a.host = authority;
    }
    if (a.host.empty()) {
        error = "the address has no host";
        return false;
    }
    // At most five digits reach stoi, so it gets 99999 at the highest and can't throw; an empty
    // port, as after a bare colon, is refused first.
    if (a.port.empty() || a.port.size() > 5 || a.port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(a.port) < 1 || std::stoi(a.port) > 65535) {
        error = "the port must be a number from 1 to 65535";
        return false;
    }
    out = a;
    return true;
}

NetworkProbe::NetworkProbe(std::string url, int timeoutMs) : url_(std::move(url)), timeoutMs_(timeoutMs) {
    std::string error;
    valid_ = !url_.empty() && Parse(url_, address_, error);
    if (!url_.empty() && !valid_) Debug::LogWarning("Connection check " + url_ + " cannot be used: " + error);
    if (valid_ && ::pipe2(cancel_, O_CLOEXEC | O_NONBLOCK) != 0) {
        Debug::LogWarning(std::string("Connection check cannot start: ") + std::strerror(errno));
        valid_ = false;
    }
}

NetworkProbe::~NetworkProbe() {
    if (cancel_[1] >= 0) {
        // The byte is never read, so the pipe stays readable and each later wait of the worker
        // ends at once too, whichever address it is trying.
        const char stop = 1;
        [[maybe_unused]] const ssize_t n = ::write(cancel_[1], &stop, 1);
    }
    // The worker uses the pipe and writes to result_, so it must have ended before the descriptors
    // are closed and the members go.
    Join();
    for (int fd : cancel_)
        if (fd >= 0) ::close(fd);
    if (&ConnectionProbe::Get() == this) ConnectionProbe::Install(nullptr);
}

void NetworkProbe::Join() {
    if (worker_.joinable()) worker_.join();
}

void NetworkProbe::Begin() {
    if (answer_ == Answer::Checking) return;
    answer_ = Answer::Checking;
    pending_ = true;
    if (!valid_) {
        result_ = kOffline;  // no address: offline, answered between frames like any other
        return;
    }
    Join();  // a finished thread of the last check
    // Set after the join, so the last worker can't overwrite it, and before the new thread starts,
    // so that its answer isn't lost.
    result_ = kRunning;
    worker_ = std::thread(&NetworkProbe::Check, address_, timeoutMs_, cancel_[0], &result_);
}

void NetworkProbe::Check(Address address, int timeoutMs, int cancelFd, std::atomic<int>* result) {
    // One deadline, taken before the name lookup, covers all addresses: if the first uses 1400 of
    // 1500 ms, the next has 100 left.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    bool online = false;
    if (::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) == 0) {
        for (const addrinfo* ai = found; ai && !online && MsLeft(deadline) > 0; ai = ai->ai_next)
            online = Answers(address, ai, cancelFd, deadline);
        ::freeaddrinfo(found);
    }
    result->store(online ? kOnline : kOffline);
}

bool NetworkProbe::Latch() {
    if (!pending_ || result_.load() == kRunning) return false;
    pending_ = false;
    answer_ = result_.load() == kOnline ? Answer::Online : Answer::Offline;
    return true;
}
