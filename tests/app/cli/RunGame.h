#pragma once
// Runs the real binary. Arguments are fixed strings of the tests, never outside input.
#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

inline GameRun RunGame(const std::string& args) {
    static int n = 0;
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("cornerline-app-" + std::to_string(::getpid()) + "-err-" + std::to_string(++n) + ".txt");
    const std::string cmd = std::string(CORNERLINE_BINARY) + " " + args + " 2>" + errFile.string();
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
