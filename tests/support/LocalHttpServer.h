/*
 * The constructor listens on a loopback port and starts one thread, which takes connections in
 * turn, counts them and answers or holds them. The destructor stops that thread before it closes
 * any socket.
 */
#pragma once
// A web server on 127.0.0.1 for tests of the connection check: it answers every request with a
// status line, or holds every connection open without a word until it is let go.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    explicit LocalHttpServer(bool stall = false) : stall_(stall) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one, which getsockname reads back below, so servers
        // running side by side do not collide.
        a.sin_port = 0;
        const int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // On failure port_ stays 0 and no thread starts; the destructor copes with both that and a
        // negative fd_.
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0) return;
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        // Joining first means held_ and fd_ are no longer in use by the thread, so held_ needs no
        // lock.
        if (thread_.joinable()) thread_.join();
        for (int c : held_) ::close(c);
        if (fd_ >= 0) ::close(fd_);
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int requests() const { return requests_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout makes the loop look at stop_ again even when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0) continue;
            char buf[512];
            pollfd q{c, POLLIN, 0};
            // Waits up to a second for the request; the connection is counted even if nothing
            // arrives.
            if (::poll(&q, 1, 1000) > 0) (void)!::recv(c, buf, sizeof buf, 0);
            ++requests_;
            if (stall_) {
                held_.push_back(c);  // never answered; closed when the server goes
                continue;
            }
            // The size sent leaves out the terminating zero, and MSG_NOSIGNAL keeps a client that
            // has hung up from raising SIGPIPE.
            static const char kReply[] = "HTTP/1.0 204 No Content\r\nConnection: close\r\n\r\n";
            (void)!::send(c, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
            ::close(c);
        }
    }

    bool stall_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> held_;
    std::thread thread_;
};
