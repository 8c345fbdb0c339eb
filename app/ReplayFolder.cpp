/*
 * Gives a replay a throwaway folder for its store. A non-empty path_ means there is a folder to
 * delete: Make sets it only after mkdtemp succeeds, and Remove does nothing without it.
 */
#include "app/ReplayFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

bool ReplayFolder::Make(std::string& error) {
    Remove();
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder for the replay's own store (" + ec.message() + "; check TMPDIR)";
        return false;
    }
    std::string name = (base / "cornerline-replay-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    if (!::mkdtemp(text.data())) {
        error = "cannot make a folder for the replay's own store in " + base.string() + " (" + std::strerror(errno) +
                "; check TMPDIR)";
        return false;
    }
    path_ = text.data();
    return true;
}

void ReplayFolder::Remove() {
    if (path_.empty()) return;
    std::error_code ec;
    // What the store makes; anything else found there was not made by us and stays.
    for (const char* name :
         {"prefs.sqlite", "prefs.sqlite-wal", "prefs.sqlite-shm", "prefs.sqlite-journal", "prefs.lock"})
        fs::remove(path_ / name, ec);
    ::rmdir(path_.c_str());
    // Cleared even if rmdir failed, so a second call, such as the destructor's, does nothing.
    path_.clear();
}
