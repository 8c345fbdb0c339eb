#pragma once
// One running game owns a data folder: a lock on <dir>/prefs.lock, held while the store is open.
// The system drops it when the process ends, however it ends, so a killed game leaves none behind.
#include <filesystem>
#include <string>

class FolderLock {
public:
    enum class Result {
        Held,           // this process owns the folder
        HeldElsewhere,  // another process does
        Unavailable,    // no lock can be made here (a read-only folder): nothing can be written either
    };

    FolderLock() = default;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock() { Release(); }

    // `holder` names the other process when it is known ("process 1234").
    Result Acquire(const std::filesystem::path& dir, std::string& holder);
    void Release();

private:
    int fd_ = -1;
};
