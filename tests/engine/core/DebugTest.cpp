#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/AllocCounter.h"

namespace {
struct QuietLog : ::testing::Test {
    QuietLog() {
        Debug::SetQuiet(true);
        Debug::Clear();
    }
    ~QuietLog() override {
        Debug::Clear();
        Debug::SetQuiet(false);
    }
};

// A full log drops its oldest lines first and reads oldest to newest, however often it has gone
// round; cleared, it starts again from nothing.
TEST_F(QuietLog, KeepsTheNewestLinesInOrderOnceFull) {
    const std::size_t extra = Debug::kKeptLines / 2 + 3;
    for (std::size_t round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < Debug::kKeptLines + extra; ++i) Debug::LogWarning("line " + std::to_string(i));
        ASSERT_EQ(Debug::Lines().size(), Debug::kKeptLines);
        EXPECT_EQ(Debug::Lines().front().text, "line " + std::to_string(extra));
        EXPECT_EQ(Debug::Lines().back().text, "line " + std::to_string(Debug::kKeptLines + extra - 1));
        EXPECT_EQ(Debug::Lines().back().level, Debug::Level::Warning);
        std::size_t i = extra;
        for (const Debug::Line& line : Debug::Lines()) ASSERT_EQ(line.text, "line " + std::to_string(i++));
        EXPECT_FALSE(Debug::Contains("line " + std::to_string(extra - 1))) << "dropped";
        Debug::Clear();
        EXPECT_TRUE(Debug::Lines().empty());
        Debug::Log("after");
        ASSERT_EQ(Debug::Lines().size(), 1u);
        EXPECT_EQ(Debug::Lines().front().text, "after");
        EXPECT_EQ(Debug::Lines().front().level, Debug::Level::Info);
        Debug::Clear();
    }
}

// Once the log has its slots, a line of ordinary length asks the heap for nothing, full or not.
TEST_F(QuietLog, ALineOfOrdinaryLengthDoesNotAllocate) {
    if (!alloc_counter::Available()) GTEST_SKIP() << "the sanitizers own the allocator";
    ASSERT_TRUE(alloc_counter::Works());
    Debug::Log("the slots are made with the first line");
    const std::string text(Debug::kLineRoom, 'x');
    for (std::size_t i = 0; i < Debug::kKeptLines + 10; ++i) {
        alloc_counter::Scope scope;
        Debug::Log(text);
        ASSERT_EQ(scope.Count(), 0u) << "line " << i;
    }
    EXPECT_EQ(Debug::Lines().back().text, text);
}
}  // namespace
