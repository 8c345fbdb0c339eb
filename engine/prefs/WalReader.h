#pragma once
// Reads a store's write-ahead journal (the -wal file beside it) without SQLite, which needs to
// write beside a file before it can read its journal. Used to load a store that cannot be
// written (a full disk, a read-only folder) and to notice damage that SQLite would skip in
// silence: it stops at the first frame that fails its checksum and drops every commit after it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace WalReader {

struct Scan {
    bool headerValid = false;
    std::uint32_t pageSize = 0;
    std::size_t committedFrames = 0;  // frames up to and with the last commit SQLite will use
    std::uint32_t databasePages = 0;  // the size of the database after that commit
    // Committed frames follow a frame that fails its checksum, or a journal whose header is bad
    // holds whole frames: SQLite would drop them. A kill tears at most the last frame, and a
    // frame written after the last commit is never committed, so neither counts.
    bool damaged = false;
    std::string problem;  // what the damage is, for the warning
};

// `mainPageSize` (from the store's own header; 0 when unknown) sizes frames when the journal's
// header is unreadable.
Scan Read(const std::string& wal, std::uint32_t mainPageSize);

// The page size recorded in a database file's header; 0 when it has none.
std::uint32_t PageSizeOf(const std::string& database);

// The database as SQLite would see it: the main file with every committed frame of the journal
// applied, marked as an ordinary (non-WAL) file so it can be opened from memory.
std::string Apply(const std::string& database, const std::string& wal, const Scan& scan);

}  // namespace WalReader
