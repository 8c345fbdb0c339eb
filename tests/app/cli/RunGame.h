#pragma once
// Runs the real binary. Arguments are fixed strings of the tests, never outside input.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct GameRun {
    int code;
    std::string out;
    std::string err;
};

inline std::filesystem::path TestDir(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("cornerline-app-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// `shell` goes before the binary in the shell's command line: variables, a ulimit, a wrapper.
inline GameRun RunGame(const std::string& args, const std::string& shell = "") {
    static int n = 0;
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("cornerline-app-" + std::to_string(::getpid()) + "-err-" + std::to_string(++n) + ".txt");
    const std::string cmd = shell + " " + std::string(CORNERLINE_BINARY) + " " + args + " 2>" + errFile.string();
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (p && fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = p ? pclose(p) : -1;
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    std::filesystem::remove(errFile);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err.str()};
}

// Starts the binary without waiting for it; its stderr goes to `errFile`. The pid, to kill it.
inline pid_t SpawnGame(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0 || dup2(err, 2) < 0 || dup2(null, 1) < 0) _exit(127);
    std::vector<char*> argv;
    std::string binary = CORNERLINE_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
}

inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A store in the game's layout holding these whole numbers, as a game that closed leaves it.
inline void WriteStore(const std::filesystem::path& dir, const std::vector<std::pair<std::string, int>>& values) {
    std::filesystem::create_directories(dir);
    sqlite3* db = nullptr;
    sqlite3_open((dir / "prefs.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, "
                 "ivalue INTEGER, svalue TEXT); PRAGMA user_version = 1;",
                 nullptr, nullptr, nullptr);
    for (const auto& [key, value] : values) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES(?1, 0, ?2, NULL)", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, value);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
}

// A whole number from the store, read as another program would; `fallback` when absent.
inline long long StoredInt(const std::filesystem::path& dir, const std::string& key, long long fallback = -1) {
    sqlite3* db = nullptr;
    long long value = fallback;
    if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT ivalue FROM prefs WHERE key = ?1 AND kind = 0", -1, &st, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}
