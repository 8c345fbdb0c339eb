#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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
    class LineRing {
    public:
        class const_iterator {
        public:
            using value_type = Line;
            using difference_type = std::ptrdiff_t;
            const_iterator() = default;
            const_iterator(const LineRing* ring, std::size_t i) : ring_(ring), i_(i) {}
            const Line& operator*() const { return (*ring_)[i_]; }
            const Line* operator->() const { return &(*ring_)[i_]; }
            const_iterator& operator++() {
                ++i_;
                return *this;
            }
            const_iterator operator++(int) {
                const_iterator was = *this;
                ++i_;
                return was;
            }
            bool operator==(const const_iterator&) const = default;

        private:
            const LineRing* ring_ = nullptr;
            std::size_t i_ = 0;
        };
        bool empty() const { return count_ == 0; }
        std::size_t size() const { return count_; }
        const Line& operator[](std::size_t i) const { return slots_[(oldest_ + i) % slots_.size()]; }
        const Line& front() const { return (*this)[0]; }
        const Line& back() const { return (*this)[count_ - 1]; }
        const_iterator begin() const { return {this, 0}; }
        const_iterator end() const { return {this, count_}; }

    private:
        friend class Debug;
        std::vector<Line> slots_;  // kKeptLines once the first line comes
        std::size_t oldest_ = 0;
        std::size_t count_ = 0;
    };
    static const LineRing& Lines();
    static bool Contains(std::string_view fragment);
    static std::size_t Count(std::string_view fragment);
    static void Clear();

    static constexpr std::size_t kKeptLines = 4096;
    static constexpr std::size_t kLineRoom = 64;

private:
    static void Write(Level level, std::string_view text);
};
