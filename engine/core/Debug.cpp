#include "engine/core/Debug.h"

#include <cstdio>

namespace {
Debug::LineRing& Ring() {
    static Debug::LineRing lines;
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

const Debug::LineRing& Debug::Lines() { return Ring(); }

bool Debug::Contains(std::string_view fragment) { return Count(fragment) > 0; }

std::size_t Debug::Count(std::string_view fragment) {
    std::size_t n = 0;
    for (const auto& line : Ring())
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Debug::Clear() {
    LineRing& ring = Ring();
    ring.oldest_ = ring.count_ = 0;
}

void Debug::Write(Level level, std::string_view text) {
    LineRing& ring = Ring();
    if (ring.slots_.empty()) {
        ring.slots_.resize(kKeptLines);
        for (Line& slot : ring.slots_) slot.text.reserve(kLineRoom);
    }
    // Once the ring is full the oldest line's slot takes the new one.
    std::size_t slot = ring.oldest_ + ring.count_;
    if (ring.count_ == kKeptLines)
        ring.oldest_ = (ring.oldest_ + 1) % kKeptLines;
    else
        ++ring.count_;
    Line& line = ring.slots_[slot % kKeptLines];
    line.level = level;
    line.text.assign(text);
    const bool echo = gVerbose || (level != Level::Info && !gQuiet);
    if (echo) {
        const char* prefix = level == Level::Info ? "" : level == Level::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
}
