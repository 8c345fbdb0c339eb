#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ring.h"

// The game's log. Lines are kept in a ring for tests and echoed to stderr when verbose.
class Debug {
public:
    enum class Level { Info, Warning, Error };
    struct Line {
        Level level;
        std::string text;
    };

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    static void SetVerbose(bool verbose);
    static bool Verbose();
    // Warnings and errors always reach stderr unless quiet (tests turn that off).
    static void SetQuiet(bool quiet);

    // The kept lines, oldest first. Their slots and text buffers are made once and reused, so a
    // line logged during play asks the heap for nothing unless it is longer than kLineRoom.
    using LineRing = Ring<Line>;
    static const LineRing& Lines();
    static bool Contains(std::string_view fragment);
    static std::size_t Count(std::string_view fragment);
    static void Clear();

    static constexpr std::size_t kKeptLines = 4096;
    static constexpr std::size_t kLineRoom = 64;

private:
    static void Write(Level level, std::string_view text);
};
