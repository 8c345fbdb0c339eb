/*
 * Opens the preference store on files it cannot use, on a file another connection holds, after its
 * folder is deleted and while writes are refused, then checks what is left on disk and in memory.
 * The damage cases are a table of named makers run by one loop: make the damage, open, compare the
 * moved file with the bytes read beforehand, write, reopen. PlayerPrefs is one store per process,
 * so ResetForTests or Reopen must come between writing and checking, or a value could come from
 * memory instead of the file. The disk-full scenarios run in child processes and report through
 * the exit code.
 */
#include "tests/engine/prefs/PrefsFixture.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <regex>

#include <sys/resource.h>
#include <unistd.h>

namespace prefs_test {
namespace {

// A store with enough rows to span many pages, closed so everything is in the main file.
std::string MakeRealStore(const fs::path& dir) {
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string cannot do.
    EXPECT_TRUE(PlayerPrefs::Open(dir));
    // 300 texts of 300 bytes are 90000 bytes, at least 21 full pages of 4096, so the cuts and the
    // zeroed page fall on real content.
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
    PlayerPrefs::ResetForTests();
    return ReadBytes(dir / "prefs.sqlite");
}

// The connection is local, so it is gone before the caller reads the file's bytes.
void WriteForeignDb(const fs::path& file, const std::string& sql) {
    RawDb raw(file);
    raw.Exec(sql);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& dir)> make;
};

std::vector<Damage> Damages() {
    // Builds a maker that cuts a real store to `keep` bytes; 0 stands for a cut near the middle.
    // Half of a whole number of 4096-byte pages is a multiple of 2048, so the extra 123 puts the
    // cut inside a page: 102400 bytes become 51323, which is 12 full pages and 2171 bytes.
    const auto truncated = [](std::size_t keep) {
        // Captured by copy, because the returned maker outlives this call.
        return [keep](const fs::path& dir) {
            const std::string bytes = MakeRealStore(dir);
            ASSERT_GT(bytes.size(), 8 * 4096u);
            fs::resize_file(dir / "prefs.sqlite", keep == 0 ? bytes.size() / 2 + 123 : keep);
        };
    };
    return {
        {"garbage",
         [](const fs::path& dir) {
             // The fixed seed gives the same bytes in each run, so a failure can be repeated.
             std::mt19937 rng(7);
             std::string bytes(10000, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             WriteBytes(dir / "prefs.sqlite", bytes);
         }},
        {"text", [](const fs::path& dir) { WriteBytes(dir / "prefs.sqlite", "coins=12\nname=ana\n"); }},
        {"cut inside the header", truncated(50)},
        {"cut after the first page", truncated(4096)},
        {"cut in the middle", truncated(0)},
        {"page overwritten with zeros",
         [](const fs::path& dir) {
             std::string bytes = MakeRealStore(dir);
             // Offset 12288 is the start of the fourth page. The length stays the same, so the
             // header and the file size still look right and only the content is wrong.
             bytes.replace(3 * 4096, 4096, std::string(4096, '\0'));
             WriteBytes(dir / "prefs.sqlite", bytes);
         }},
        // Reading every row never touches the key index: only the integrity check sees this.
        {"key index overwritten with zeros",
         [](const fs::path& dir) {
             std::string bytes = MakeRealStore(dir);
             // The page is looked up in the schema, since its number depends on how SQLite laid
             // the file out.
             const long root =
                 std::stol(RawDb(dir / "prefs.sqlite").Text("SELECT rootpage FROM sqlite_schema WHERE type = 'index'"));
             // SQLite counts pages from 1, and page 1 holds the file header and the schema. Root
             // page 3, for example, starts at byte 8192.
             ASSERT_GT(root, 1);
             bytes.replace(static_cast<std::size_t>(root - 1) * 4096, 4096, std::string(4096, '\0'));
             WriteBytes(dir / "prefs.sqlite", bytes);
         }},
        {"another program's database",
         [](const fs::path& dir) {
             // A healthy SQLite file, but with no prefs table and user_version left at its default
             // of 0.
             WriteForeignDb(dir / "prefs.sqlite", "CREATE TABLE scores(x); INSERT INTO scores VALUES(1)");
         }},
        {"newer layout",
         [](const fs::path& dir) {
             // The columns are the expected ones, so the version number alone must make the store
             // refuse it.
             WriteForeignDb(
                 dir / "prefs.sqlite",
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
                 "PRAGMA user_version = 2");
         }},
        {"prefs table with other columns",
         [](const fs::path& dir) {
             // Here the version is right, so only a look at the columns can tell.
             WriteForeignDb(dir / "prefs.sqlite", "CREATE TABLE prefs(name, value); PRAGMA user_version = 1");
         }},
        {"prefs table without a unique key",
         [](const fs::path& dir) {
             // Version and columns both match; what is missing is the uniqueness of key, without
             // which one key could have two rows.
             WriteForeignDb(dir / "prefs.sqlite",
                            "CREATE TABLE prefs(key TEXT, kind INTEGER NOT NULL, ivalue INTEGER, svalue TEXT);"
                            "PRAGMA user_version = 1");
         }},
        {"a folder",
         [](const fs::path& dir) {
             // The file inside shows later that the folder was moved with its content.
             fs::create_directory(dir / "prefs.sqlite");
             WriteBytes(dir / "prefs.sqlite" / "inside", "x");
         }},
    };
}

// Used with regex_match, which needs the whole name to fit, so the moved -wal and -shm files do
// not match.
const std::regex kBrokenName(R"(prefs\.sqlite\.broken-\d{8}-\d{6})");

TEST_F(PrefsTest, DamagedStoresAreMovedAsideAndReplaced) {
    for (const Damage& damage : Damages()) {
        SCOPED_TRACE(damage.name);
        const fs::path caseDir = dir / damage.name;
        fs::create_directory(caseDir);
        damage.make(caseDir);
        const bool wasFolder = fs::is_directory(caseDir / "prefs.sqlite");
        // Has to be read before Open, which moves the file away.
        const std::string original = wasFolder ? "" : ReadBytes(caseDir / "prefs.sqlite");
        // Drops what earlier cases and the making of the damage logged, so the counts below belong
        // to this Open alone.
        Debug::Clear();

        ASSERT_TRUE(PlayerPrefs::Open(caseDir));
        EXPECT_TRUE(PlayerPrefs::IsOpen());
        // The real stores held key1, and some damage leaves its row readable: nothing loaded
        // before the damage was noticed may stay in memory.
        EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
        EXPECT_EQ(PlayerPrefs::GetString("key1", "default"), "default");
        EXPECT_EQ(WarningCount(), 1u);
        EXPECT_EQ(Debug::Count("cannot be used"), 1u);
        for (const auto& line : Debug::Lines()) EXPECT_EQ(line.text.find('\n'), std::string::npos) << "one line";

        const auto broken = FilesStartingWith(caseDir, "prefs.sqlite.broken-");
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_TRUE(std::regex_match(broken[0].filename().string(), kBrokenName)) << broken[0];
        EXPECT_TRUE(Debug::Contains(broken[0].string())) << "the warning names where the file went";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files.
        if (wasFolder)
            EXPECT_TRUE(fs::is_regular_file(broken[0] / "inside"));
        else
            EXPECT_TRUE(ReadBytes(broken[0]) == original) << "the broken file is kept as it was";

        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::SetString("fresh text", "kept");
        PlayerPrefs::ResetForTests();
        ASSERT_TRUE(PlayerPrefs::Open(caseDir));
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        EXPECT_EQ(PlayerPrefs::GetString("fresh text"), "kept");
        // The log was not cleared since the first Open, so the one warning is still the one about
        // the damage.
        EXPECT_EQ(WarningCount(), 1u) << "the fresh store opens cleanly";
        EXPECT_EQ(QuickCheck(caseDir / "prefs.sqlite"), "ok");
        PlayerPrefs::ResetForTests();
    }
}

TEST_F(PrefsTest, JournalFilesMoveAsideWithTheirStore) {
    WriteBytes(File(), "definitely not sqlite, but long enough to have a header of sorts..........................");
    WriteBytes(dir / "prefs.sqlite-wal", "old journal");
    WriteBytes(dir / "prefs.sqlite-shm", "old index");
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    const auto broken = FilesStartingWith(dir, "prefs.sqlite.broken-");
    ASSERT_EQ(broken.size(), 3u);
    // Three names share the prefix; only the main file's name ends after the digits.
    fs::path main;
    for (const auto& p : broken)
        if (std::regex_match(p.filename().string(), kBrokenName)) main = p;
    ASSERT_FALSE(main.empty());
    // The suffix must follow the new name, because SQLite looks for a journal at the database's
    // name plus -wal.
    EXPECT_EQ(ReadBytes(main.string() + "-wal"), "old journal");
    EXPECT_TRUE(fs::exists(main.string() + "-shm"));  // only an index: SQLite may rebuild it
    EXPECT_EQ(WarningCount(), 1u);
    PlayerPrefs::SetInt("fresh", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

// SQLite would silently delete a journal left without its store.
TEST_F(PrefsTest, OrphanJournalIsMovedAside) {
    WriteBytes(dir / "prefs.sqlite-wal", "journal of a store that is gone");
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(WarningCount(), 1u);
    const auto broken = FilesStartingWith(dir, "prefs.sqlite.broken-");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(ReadBytes(broken[0]), "journal of a store that is gone");
    PlayerPrefs::SetInt("fresh", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

TEST_F(PrefsTest, RepeatedBreaksKeepEveryBrokenCopy) {
    for (int i = 0; i < 3; ++i) {
        // The store of the previous round is still open on this path and must let go before the
        // file is overwritten.
        PlayerPrefs::ResetForTests();
        WriteBytes(File(), "garbage number " + std::to_string(i));
        ASSERT_TRUE(PlayerPrefs::Open(dir));
    }
    std::vector<std::string> contents;
    for (const auto& p : FilesStartingWith(dir, "prefs.sqlite.broken-")) contents.push_back(ReadBytes(p));
    // Which copy got which name does not matter, only that all three contents are still there.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"garbage number 0", "garbage number 1", "garbage number 2"}));
}

// Another running copy of the game holds the file: that is not damage, and nothing is moved.
TEST_F(PrefsTest, StoreInUseIsLeftAlone) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("coins", 40);
    PlayerPrefs::ResetForTests();
    {
        RawDb other(File());
        // In exclusive locking mode SQLite keeps its lock after COMMIT until the connection
        // closes, so the file stays held for the rest of this block.
        other.Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET ivalue = 41; COMMIT");
        EXPECT_FALSE(PlayerPrefs::Open(dir));
        EXPECT_FALSE(PlayerPrefs::IsOpen());
        EXPECT_EQ(WarningCount(), 1u);
        EXPECT_EQ(Debug::Count("in use"), 1u);
        EXPECT_TRUE(FilesStartingWith(dir, "prefs.sqlite.broken-").empty());
        PlayerPrefs::SetInt("memory", 1);
        EXPECT_EQ(PlayerPrefs::GetInt("memory"), 1);
    }
    Reopen();
    // The UPDATE has no WHERE, and coins was the only row. Reading 41 shows that the other
    // program's file was loaded, not a replacement.
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 41);
}

// Deleting the data folder while the game runs must not lose what the player has.
TEST_F(PrefsTest, RemovedFileIsWrittenAgainFromMemory) {
    const fs::path data = dir / "data";
    ASSERT_TRUE(PlayerPrefs::Open(data));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    // Linux lets an open file be deleted, and writes to it still succeed without reaching any name
    // in the folder. The store has to notice this by itself.
    fs::remove_all(data);
    PlayerPrefs::SetInt("c", 3);
    EXPECT_EQ(WarningCount(), 1u);
    EXPECT_EQ(Debug::Count("removed"), 1u);
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    PlayerPrefs::SetInt("d", 4);
    EXPECT_EQ(WarningCount(), 1u);
    ASSERT_TRUE(fs::exists(data / "prefs.sqlite"));
    PlayerPrefs::ResetForTests();
    ASSERT_TRUE(PlayerPrefs::Open(data));
    // a and b were set only before the folder went, so they can be in the new file only if all of
    // memory was written, not just the latest change.
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("b"), "two");
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("d"), 4);
    EXPECT_EQ(WarningCount(), 1u);
}

// A full disk is imitated with a file-size limit, in a child process so the limit stays there.
[[noreturn]] void WriteUntilTheDiskIsFull(const fs::path& dir) {
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    Debug::Clear();
    CHILD_CHECK(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("before", 1);
    rlimit normal{};
    CHILD_CHECK(getrlimit(RLIMIT_FSIZE, &normal) == 0);
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // later.
    rlimit low = normal;
    // The limit holds for each file by itself, so it starts from the larger one. If that has 32768
    // bytes the limit is 49152, far too little for the 1048576-byte text below.
    low.rlim_cur = static_cast<rlim_t>(
        std::max(fs::file_size(dir / "prefs.sqlite"), fs::file_size(dir / "prefs.sqlite-wal")) + 16 * 1024);
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &low) == 0);

    const std::string big(1 << 20, 'x');
    PlayerPrefs::SetString("big", big);
    CHILD_CHECK(PlayerPrefs::GetString("big") == big);
    CHILD_CHECK(WarningCount() == 1);
    CHILD_CHECK(Debug::Count("Cannot write to preference store") == 1);
    // Further changes and a Save while the limit is low must not add a second warning.
    PlayerPrefs::SetInt("while full", 2);
    PlayerPrefs::SetString("big", big);
    PlayerPrefs::Save();
    CHILD_CHECK(PlayerPrefs::GetInt("while full") == 2);
    CHILD_CHECK(WarningCount() == 1);

    // Space comes back: the next change brings the file up to date with memory.
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &normal) == 0);
    PlayerPrefs::SetInt("after", 3);
    CHILD_CHECK(Debug::Contains("is written again"));
    PlayerPrefs::ResetForTests();
    CHILD_CHECK(PlayerPrefs::Open(dir));
    CHILD_CHECK(PlayerPrefs::GetInt("before") == 1);
    CHILD_CHECK(PlayerPrefs::GetString("big") == big);
    CHILD_CHECK(PlayerPrefs::GetInt("while full") == 2);
    CHILD_CHECK(PlayerPrefs::GetInt("after") == 3);
    // Still one: the message about writing the file again does not count as a warning.
    CHILD_CHECK(WarningCount() == 1);
    PlayerPrefs::ResetForTests();
    // Leaves at once, without running the exit handlers and static destructors copied from the
    // parent.
    _exit(0);
}

TEST_F(PrefsTest, FailedWritesWarnOnceAndKeepMemory) {
    EXPECT_EXIT(WriteUntilTheDiskIsFull(dir), ::testing::ExitedWithCode(0), "");
}

// Same failure, but the game closes before space comes back: closing tries once more.
[[noreturn]] void CloseWhileTheDiskIsFull(const fs::path& dir) {
    std::signal(SIGXFSZ, SIG_IGN);
    CHILD_CHECK(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("before", 1);
    rlimit normal{};
    CHILD_CHECK(getrlimit(RLIMIT_FSIZE, &normal) == 0);
    rlimit low = normal;
    // In WAL mode new data goes to the journal first, so its size alone sets the limit here.
    low.rlim_cur = static_cast<rlim_t>(fs::file_size(dir / "prefs.sqlite-wal") + 16 * 1024);
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &low) == 0);
    PlayerPrefs::SetString("big", std::string(1 << 20, 'y'));
    // Nothing is set after space returns, so Close is the only call left that can write the text.
    CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &normal) == 0);
    PlayerPrefs::Close();
    // This reads memory, which outlives Close; the check after the next Open is the one that
    // proves the file.
    CHILD_CHECK(PlayerPrefs::GetString("big").size() == 1u << 20);
    PlayerPrefs::ResetForTests();
    CHILD_CHECK(PlayerPrefs::Open(dir));
    CHILD_CHECK(PlayerPrefs::GetString("big") == std::string(1 << 20, 'y'));
    PlayerPrefs::ResetForTests();
    _exit(0);
}

TEST_F(PrefsTest, CloseRetriesFailedWrites) {
    EXPECT_EXIT(CloseWhileTheDiskIsFull(dir), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace prefs_test
