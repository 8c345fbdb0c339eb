/*
 * Starts a helper program for an address and later collects its exit status. Open checks the
 * address, spawns the program and notes the child's pid; Reap goes through the noted children, and
 * is called by Open, by WaitForAll and by the destructor. So a helper that starts but then fails
 * is logged at some later call, not by the Open that started it.
 */
#include "platform/local/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Debug.h"

extern char** environ;

namespace {
// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}
}  // namespace

SystemUrlOpener::SystemUrlOpener(std::string program) : program_(std::move(program)) {}

// Does not wait, so a helper still running cannot hold up the exit.
SystemUrlOpener::~SystemUrlOpener() { Reap(false); }

bool SystemUrlOpener::IsWebAddress(std::string_view url) {
    std::size_t skip = 0;
    if (StartsWithNoCase(url, "https://"))
        skip = 8;
    else if (StartsWithNoCase(url, "http://"))
        skip = 7;
    else
        return false;
    if (url.size() <= skip || url[skip] == '/') return false;  // a host must follow
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

bool SystemUrlOpener::Open(const std::string& url) {
    Reap(false);
    if (!IsWebAddress(url)) {
        Debug::LogWarning("Not opened: only http and https addresses go to the browser (" + url.substr(0, 80) + ")");
        return false;
    }
    // The opener's own argument list: the program's name and the address, nothing else.
    std::string name = program_;
    // argv needs writable characters, hence the copies.
    std::string address = url;
    char* argv[] = {name.data(), address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself and does not report through errno; 0 means only
    // that the program started.
    const int rc = ::posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogWarning("Cannot open " + url + ": the system opener " + program_ + " cannot start (" +
                          std::strerror(rc) + ")");
        return false;
    }
    children_.push_back({pid, url});
    return true;
}

void SystemUrlOpener::WaitForAll() { Reap(true); }

void SystemUrlOpener::Reap(bool wait) {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        const pid_t done = ::waitpid(it->pid, &status, wait ? 0 : WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        // A status is there only when waitpid gave back this pid, so a failed call logs nothing.
        if (done == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            Debug::LogWarning("The system opener could not open " + it->url +
                              (WIFEXITED(status) ? " (exit code " + std::to_string(WEXITSTATUS(status)) + ")"
                                                 : std::string(" (stopped by a signal)")));
        it = children_.erase(it);
    }
}
