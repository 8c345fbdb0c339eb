#pragma once
// A replay's private data folder: made fresh under the temporary folder with an unpredictable
// name (mkdtemp), and on removal only the files the store makes there go, then the folder if it
// is empty. Removed when this goes, so a run that fails leaves nothing behind either.
#include <filesystem>
#include <string>

class ReplayFolder {
public:
    ReplayFolder() = default;
    ReplayFolder(const ReplayFolder&) = delete;
    ReplayFolder& operator=(const ReplayFolder&) = delete;
    ~ReplayFolder() { Remove(); }

    // False with `error` when no folder can be made (a bad TMPDIR, a full disk).
    bool Make(std::string& error);
    const std::filesystem::path& path() const { return path_; }
    void Remove();

private:
    std::filesystem::path path_;
};
