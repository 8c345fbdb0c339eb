#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Calendar.h"

inline constexpr const char* kGameVersion = "0.1.0";

struct AppOptions {
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    std::string dataDir;  // empty: the user's data folder
    uint64_t seed = 0;
    bool seedGiven = false;
    bool headless = false;
    int frames = 0;  // 0: run until quit (a window) or 600 (headless)
    std::string screenshot;
    bool verbose = false;
    std::string scene;   // start in this scene instead of the first one
    std::string record;  // write every input to this file
    std::string replay;  // feed the inputs of this file back
    bool autoplay = false;
    float autoplayNoiseMs = 0.f;       // standard deviation of the bot's timing error
    std::string connectionProbe;       // the web address the store's connection check asks; empty: offline
    std::optional<CalendarDate> date;  // --date: the day the game believes it is
};

// The bot's timing error in a window when --autoplay names none: a person's, enough that the
// attract mode sometimes misses a corner and shows a crash and a game over. Headless a bare
// --autoplay is the noiseless bot (a soak that measures the game, not the bot); --autoplay=60 plays
// as a person there too.
inline constexpr float kAutoplayNoiseMs = 60.f;

// Parses the command line. Returns an exit code when the program should stop (0 after --help,
// 2 after a wrong argument, with the message printed), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out);
