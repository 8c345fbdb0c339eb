#include "engine/core/Debug.h"

#include <cstdio>

namespace {
std::deque<Debug::Line>& Ring() {
    static std::deque<Debug::Line> lines;
    return lines;
}
bool gVerbose = false;
bool gQuiet = false;
}  // namespace

void Debug::Log(std::string_view text) { Write(Level::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(Level::Warning, text); }
void Debug::LogError(std::string_view text) { Write(Level::Error, text); }

void Debug::SetVerbose(bool verbose) { gVerbose = verbose; }
bool Debug::Verbose() { return gVerbose; }
void Debug::SetQuiet(bool quiet) { gQuiet = quiet; }

const std::deque<Debug::Line>& Debug::Lines() { return Ring(); }

bool Debug::Contains(std::string_view fragment) { return Count(fragment) > 0; }

std::size_t Debug::Count(std::string_view fragment) {
    std::size_t n = 0;
    for (const auto& line : Ring())
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Debug::Clear() { Ring().clear(); }

void Debug::Write(Level level, std::string_view text) {
    auto& ring = Ring();
    // Once the ring is full the oldest line's buffer takes the new text, so logging allocates
    // only when a line is longer than the one it replaces.
    std::string kept;
    if (ring.size() >= kKeptLines) {
        kept = std::move(ring.front().text);
        ring.pop_front();
    }
    kept.assign(text);
    ring.push_back({level, std::move(kept)});
    const bool echo = gVerbose || (level != Level::Info && !gQuiet);
    if (echo) {
        const char* prefix = level == Level::Info ? "" : level == Level::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
}
