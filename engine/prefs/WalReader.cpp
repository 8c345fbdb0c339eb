#include "engine/prefs/WalReader.h"

#include <algorithm>
#include <cstring>

namespace WalReader {
namespace {

constexpr std::size_t kHeaderBytes = 32;
constexpr std::size_t kFrameHeaderBytes = 24;
constexpr std::uint32_t kMagicLittle = 0x377f0682;
constexpr std::uint32_t kMagicBig = 0x377f0683;
constexpr std::uint32_t kFormat = 3007000;

std::uint32_t Big32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::uint32_t Little32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
}

bool ValidPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

struct Checksum {
    std::uint32_t s0 = 0, s1 = 0;
    bool operator==(const Checksum&) const = default;
};

// The journal's checksum: pairs of 32-bit words in the byte order the magic number names.
Checksum Sum(const unsigned char* data, std::size_t bytes, bool bigEndian, Checksum in) {
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
        const std::uint32_t a = bigEndian ? Big32(data + i) : Little32(data + i);
        const std::uint32_t b = bigEndian ? Big32(data + i + 4) : Little32(data + i + 4);
        in.s0 += a + in.s1;
        in.s1 += b + in.s0;
    }
    return in;
}

struct Frame {
    std::uint32_t page = 0;
    std::uint32_t commitSize = 0;  // non-zero on the last frame of a transaction
    std::uint32_t salt1 = 0, salt2 = 0;
    Checksum stored;
};

Frame FrameAt(const unsigned char* p) {
    return {Big32(p), Big32(p + 4), Big32(p + 8), Big32(p + 12), {Big32(p + 16), Big32(p + 20)}};
}

// Whether a frame's checksum follows from the one before it.
bool Chains(const unsigned char* frame, std::uint32_t pageSize, bool bigEndian, Checksum before) {
    Checksum c = Sum(frame, 8, bigEndian, before);
    c = Sum(frame + kFrameHeaderBytes, pageSize, bigEndian, c);
    return c == FrameAt(frame).stored;
}

}  // namespace

std::uint32_t PageSizeOf(const std::string& database) {
    if (database.size() < 100 || database.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(database.data());
    const std::uint32_t size = (std::uint32_t{p[16]} << 8) | p[17];
    return size == 1 ? 65536 : (ValidPageSize(size) ? size : 0);
}

Scan Read(const std::string& wal, std::uint32_t mainPageSize) {
    Scan scan;
    const auto* p = reinterpret_cast<const unsigned char*>(wal.data());
    const std::uint32_t magic = wal.size() >= kHeaderBytes ? Big32(p) : 0;
    const bool bigEndian = magic == kMagicBig;
    scan.headerValid = (magic == kMagicLittle || magic == kMagicBig) && Big32(p + 4) == kFormat &&
                       ValidPageSize(Big32(p + 8)) &&
                       Sum(p, 24, bigEndian, {}) == Checksum{Big32(p + 24), Big32(p + 28)};
    if (!scan.headerValid) {
        // A kill cannot tear the 32-byte header, and SQLite writes it before the first frame.
        const std::uint32_t pageSize = ValidPageSize(mainPageSize) ? mainPageSize : 512;
        if (wal.size() >= kHeaderBytes + kFrameHeaderBytes + pageSize) {
            scan.damaged = true;
            scan.problem = "the header of its journal is damaged";
        }
        return scan;
    }
    scan.pageSize = Big32(p + 8);
    const std::uint32_t salt1 = Big32(p + 16), salt2 = Big32(p + 20);
    const std::size_t frameBytes = kFrameHeaderBytes + scan.pageSize;
    const std::size_t frames = (wal.size() - kHeaderBytes) / frameBytes;
    const auto frameAt = [&](std::size_t i) { return p + kHeaderBytes + i * frameBytes; };

    Checksum running{Big32(p + 24), Big32(p + 28)};
    std::size_t i = 0;
    for (; i < frames; ++i) {
        const Frame f = FrameAt(frameAt(i));
        if (f.salt1 != salt1 || f.salt2 != salt2 || f.page == 0 ||
            !Chains(frameAt(i), scan.pageSize, bigEndian, running))
            break;
        running = f.stored;
        if (f.commitSize != 0) {
            scan.committedFrames = i + 1;
            scan.databasePages = f.commitSize;
        }
    }
    // Past the first bad frame: frames of an older generation carry other salts, and frames left
    // over from a transaction that never committed hold no commit. A commit that chains to the
    // frame before it was written whole, after the bad frame, and is lost.
    for (std::size_t j = i + 1; j < frames; ++j) {
        const Frame f = FrameAt(frameAt(j));
        if (f.salt1 != salt1 || f.salt2 != salt2 || f.commitSize == 0 || f.page == 0) continue;
        if (Chains(frameAt(j), scan.pageSize, bigEndian, FrameAt(frameAt(j - 1)).stored)) {
            scan.damaged = true;
            scan.problem = "frame " + std::to_string(i + 1) + " of its journal is damaged";
            break;
        }
    }
    return scan;
}

std::string Apply(const std::string& database, const std::string& wal, const Scan& scan) {
    std::string image = database;
    if (scan.headerValid && scan.committedFrames > 0) {
        const std::size_t pageSize = scan.pageSize;
        const std::size_t frameBytes = kFrameHeaderBytes + pageSize;
        image.resize(static_cast<std::size_t>(scan.databasePages) * pageSize, '\0');
        const auto* p = reinterpret_cast<const unsigned char*>(wal.data());
        for (std::size_t i = 0; i < scan.committedFrames; ++i) {
            const unsigned char* frame = p + kHeaderBytes + i * frameBytes;
            const std::uint32_t page = Big32(frame);
            if (page > scan.databasePages) continue;  // beyond a later commit that shrank the file
            std::memcpy(image.data() + (page - 1) * pageSize, frame + kFrameHeaderBytes, pageSize);
        }
    }
    // Bytes 18 and 19 say "WAL"; an image in memory has no journal beside it.
    if (image.size() >= 100 && image[18] == 2 && image[19] == 2) image[18] = image[19] = 1;
    return image;
}

}  // namespace WalReader
