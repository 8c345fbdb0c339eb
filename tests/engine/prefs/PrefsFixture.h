#pragma once
#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace prefs_test {

namespace fs = std::filesystem;

inline fs::path MakeTempDir() {
    std::random_device rd;
    for (;;) {
        const fs::path dir = fs::temp_directory_path() / ("cl-prefs-" + std::to_string(rd()) + std::to_string(rd()));
        if (fs::create_directory(dir)) return dir;
    }
}

inline std::size_t WarningCount() {
    std::size_t n = 0;
    for (const auto& line : Debug::Lines())
        if (line.level != Debug::Level::Info) ++n;
    return n;
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `dir` whose names start with `prefix`.
inline std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
}

// A second, independent connection to a store file, as another tool would open it.
class RawDb {
public:
    explicit RawDb(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    bool Exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) ADD_FAILURE() << sql << ": " << (error ? error : "?");
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }
    // The first column of the first row as text ("<none>" when there is no row, "<error: …>" on failure).
    std::string Text(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        std::string out = "<none>";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return std::string("<error: ") + sqlite3_errmsg(db_) + ">";
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            out = text ? text : "<null>";
        } else if (rc != SQLITE_DONE) {
            out = std::string("<error: ") + sqlite3_errmsg(db_) + ">";
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

inline std::string QuickCheck(const fs::path& file) { return RawDb(file).Text("PRAGMA quick_check"); }

// For code run in a child process: a failed check ends the child with code 1.
#define CHILD_CHECK(cond)                                                         \
    do {                                                                          \
        if (!(cond)) {                                                            \
            std::fprintf(stderr, "line %d: check failed: %s\n", __LINE__, #cond); \
            _exit(1);                                                             \
        }                                                                         \
    } while (0)

// The exit code of `body` run in a child process (it should end with _exit), or -1 on a signal.
// The store must be closed before: a child shares what the parent has open.
inline int RunChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves a store as a killed game leaves it: `sets` ran, nothing was closed, every change is only
// in the journal (no checkpoint happens for a few small changes).
inline void LeaveAsKilled(const fs::path& dir, const std::function<void()>& sets) {
    PlayerPrefs::ResetForTests();
    const int code = RunChild([&] {
        if (!PlayerPrefs::Open(dir)) _exit(2);
        sets();
        _exit(0);
    });
    ASSERT_EQ(code, 0);
}

// The exit code a child uses when it cannot take the identity a test needs.
inline constexpr int kCannotDropRoot = 77;
inline constexpr unsigned kNobody = 65534;

// A folder a child that called BecomeUnprivileged cannot write to. Root writes anywhere, so as
// root the folder and its files are given to "nobody", whom the child becomes.
inline void MakeReadOnlyForChild(const fs::path& folder) {
    if (geteuid() == 0) {
        for (const auto& e : fs::recursive_directory_iterator(folder))
            if (lchown(e.path().c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << e.path();
        if (lchown(folder.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << folder;
    }
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// In the child: give up root, so folder permissions hold.
inline void BecomeUnprivileged() {
    if (geteuid() != 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(kCannotDropRoot);
}

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        Debug::Clear();
        PlayerPrefs::ResetForTests();
        dir = MakeTempDir();
    }
    void TearDown() override {
        PlayerPrefs::ResetForTests();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path File() const { return dir / "prefs.sqlite"; }
    // Forgets memory and loads again, so what is read afterwards came from the file.
    void Reopen() {
        PlayerPrefs::ResetForTests();
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }

    fs::path dir;
};

}  // namespace prefs_test
