/*
 * The log calls all end in Write, which stores the line in one shared ring and then decides
 * whether to echo it to stderr. Count and Contains search that ring, so they see only lines not
 * yet overwritten or cleared.
 */
#include "engine/core/Debug.h"

#include <cstdio>

namespace {
Debug::LineRing& KeptLines() {
    // Built on first use, so logging works even from another file's static initialiser.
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

const Debug::LineRing& Debug::Lines() { return KeptLines(); }

bool Debug::Contains(std::string_view fragment) { return Count(fragment) > 0; }

std::size_t Debug::Count(std::string_view fragment) {
    std::size_t n = 0;
    // A line counts once however often it holds the fragment, and an empty fragment matches every
    // line.
    for (const auto& line : KeptLines())
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Debug::Clear() { KeptLines().clear(); }

void Debug::Write(Level level, std::string_view text) {
    LineRing& ring = KeptLines();
    if (ring.capacity() == 0) ring.reserve(kKeptLines, [](Line& slot) { slot.text.reserve(kLineRoom); });
    Line& line = ring.next_back();  // once full, the oldest line's slot takes the new one
    line.level = level;
    line.text.assign(text);
    // Verbose wins over quiet: with both set, warnings still print.
    const bool echo = gVerbose || (level != Level::Info && !gQuiet);
    if (echo) {
        const char* prefix = level == Level::Info ? "" : level == Level::Warning ? "warning: " : "error: ";
        // The view need not end in a null, so its length is passed along.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
}
