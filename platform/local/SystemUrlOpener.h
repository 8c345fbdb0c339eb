#pragma once
// Opens web addresses in the desktop's browser through the system opener (xdg-open), started
// directly with the address as its one argument: no shell ever reads the address. Only http and
// https addresses go out; anything else, or an opener that fails, is logged and the game goes on.
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

class SystemUrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open");
    ~SystemUrlOpener();
    SystemUrlOpener(const SystemUrlOpener&) = delete;
    SystemUrlOpener& operator=(const SystemUrlOpener&) = delete;

    static bool IsWebAddress(std::string_view url);

    // False when the address is refused or the opener cannot be started.
    bool Open(const std::string& url);
    // Waits for every opener started so far and logs those that failed (tests; the game only reaps
    // the finished ones at the next Open).
    void WaitForAll();

private:
    struct Child {
        pid_t pid;
        std::string url;
    };
    void Reap(bool wait);

    std::string program_;
    std::vector<Child> children_;
};
