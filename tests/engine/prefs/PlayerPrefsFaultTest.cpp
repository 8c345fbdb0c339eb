// Faults of the world around the store: a full disk, a read-only folder, a second process, a lock
// held by another program, damage the quick check or SQLite itself pass over in silence.
#include "tests/engine/prefs/PrefsFixture.h"

#include <csignal>
#include <thread>

#include <sys/resource.h>

namespace prefs_test {
namespace {

void SetProgress() {
    PlayerPrefs::SetInt("stage_Index", 19);
    PlayerPrefs::SetInt("EndlessHighestScore", 337);
    PlayerPrefs::SetString("levelUnlockStatus", "2:2:1:");
}

bool HasProgress() {
    return PlayerPrefs::GetInt("stage_Index") == 19 && PlayerPrefs::GetInt("EndlessHighestScore") == 337 &&
           PlayerPrefs::GetString("levelUnlockStatus") == "2:2:1:";
}

std::string StoreBytes(const fs::path& dir) {
    std::string bytes = ReadBytes(dir / "prefs.sqlite");
    if (fs::exists(dir / "prefs.sqlite-wal")) bytes += "|wal|" + ReadBytes(dir / "prefs.sqlite-wal");
    return bytes;
}

// The two states a store is found in: closed by the game (all in the main file), or killed
// (all in the journal, and the journal's index to be made again).
enum class Left { Closed, Killed };

void LeaveStore(const fs::path& dir, Left how) {
    if (how == Left::Closed) {
        ASSERT_TRUE(PlayerPrefs::Open(dir));
        SetProgress();
        PlayerPrefs::ResetForTests();
        ASSERT_FALSE(fs::exists(dir / "prefs.sqlite-wal"));
    } else {
        LeaveAsKilled(dir, SetProgress);
        ASSERT_GT(fs::file_size(dir / "prefs.sqlite-wal"), 0u);
        fs::remove(dir / "prefs.sqlite-shm");
    }
}

const char* NameOf(Left how) { return how == Left::Closed ? "closed" : "killed"; }

// With the disk full at start, SQLite cannot make the journal's index ("disk I/O error"). That is
// no damage: the store stays, its values are read, and the run plays on in memory.
TEST_F(PrefsTest, FullDiskAtStartKeepsTheStoreAndReadsIt) {
    for (const Left how : {Left::Closed, Left::Killed}) {
        SCOPED_TRACE(NameOf(how));
        const fs::path data = dir / NameOf(how);
        LeaveStore(data, how);
        const std::string before = StoreBytes(data);
        const int code = RunChild([&] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            CHILD_CHECK(getrlimit(RLIMIT_FSIZE, &limit) == 0);
            limit.rlim_cur = 4096;
            CHILD_CHECK(setrlimit(RLIMIT_FSIZE, &limit) == 0);
            Debug::Clear();
            CHILD_CHECK(!PlayerPrefs::Open(data));
            CHILD_CHECK(WarningCount() == 1);
            CHILD_CHECK(Debug::Count("cannot be written") == 1);
            CHILD_CHECK(HasProgress());
            PlayerPrefs::SetInt("stage_Index", 20);
            CHILD_CHECK(PlayerPrefs::GetInt("stage_Index") == 20);
            PlayerPrefs::ResetForTests();
            CHILD_CHECK(WarningCount() == 1);
            _exit(0);
        });
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(FilesStartingWith(data, "prefs.sqlite.broken-").empty());
        EXPECT_TRUE(StoreBytes(data) == before) << "the store is left as it was";

        // Space is back: the next start uses the store in place.
        Debug::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(data));
        EXPECT_EQ(WarningCount(), 0u);
        EXPECT_TRUE(HasProgress());
        PlayerPrefs::ResetForTests();
    }
}

// A folder the game may not write to: its store is read, nothing is made or moved there.
TEST_F(PrefsTest, ReadOnlyFolderIsReadInPlace) {
    for (const Left how : {Left::Closed, Left::Killed}) {
        SCOPED_TRACE(NameOf(how));
        const fs::path data = dir / NameOf(how);
        LeaveStore(data, how);
        const std::string before = StoreBytes(data);
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(data)) files.push_back(e.path());
        MakeReadOnlyForChild(data);
        const int code = RunChild([&] {
            BecomeUnprivileged();
            Debug::Clear();
            CHILD_CHECK(!PlayerPrefs::Open(data));
            CHILD_CHECK(!PlayerPrefs::IsOpen());
            CHILD_CHECK(WarningCount() == 1);
            CHILD_CHECK(HasProgress());
            PlayerPrefs::SetInt("coins", 3);
            CHILD_CHECK(PlayerPrefs::GetInt("coins") == 3);
            PlayerPrefs::ResetForTests();
            CHILD_CHECK(WarningCount() == 1);
            _exit(0);
        });
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        if (code == kCannotDropRoot) GTEST_SKIP() << "cannot run a process as an unprivileged user here";
        ASSERT_EQ(code, 0);
        std::vector<fs::path> after;
        for (const auto& e : fs::directory_iterator(data)) after.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, files);
        EXPECT_TRUE(StoreBytes(data) == before);
    }
}

// Two processes on one folder would each write their own memory over the other's progress.
TEST_F(PrefsTest, ASecondProcessIsRefusedTheFolder) {
    int ready[2], stop[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(stop), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(ready[0]);
        close(stop[1]);
        CHILD_CHECK(PlayerPrefs::Open(dir));
        PlayerPrefs::SetInt("stage_Index", 53);
        PlayerPrefs::SetInt("totalCoins", 80);
        const char byte = 1;
        CHILD_CHECK(write(ready[1], &byte, 1) == 1);
        char ignored;
        while (read(stop[0], &ignored, 1) > 0) {}
        _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

    Debug::Clear();
    EXPECT_FALSE(PlayerPrefs::Open(dir));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::FolderOwner(), "process " + std::to_string(first));
    EXPECT_EQ(WarningCount(), 0u) << "the caller says so";
    EXPECT_FALSE(PlayerPrefs::HasKey("stage_Index")) << "nothing is read from a folder another process owns";
    PlayerPrefs::SetInt("stage_Index", 22);
    PlayerPrefs::SetInt("totalCoins", 34);

    kill(first, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    close(ready[0]);
    close(stop[1]);
    // A killed owner leaves no lock behind.
    Debug::Clear();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::FolderOwner(), "");
    EXPECT_EQ(WarningCount(), 0u);
    EXPECT_EQ(PlayerPrefs::GetInt("stage_Index"), 53);
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), 80);
}

// Another program holds the write lock: a change waits in memory instead of the frame waiting, and
// only what changed is written once the lock is free.
TEST_F(PrefsTest, ALockedStoreNeitherWaitsNorRewritesTheTable) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("totalCoins", 80);
    PlayerPrefs::SetInt("edited elsewhere", 1);
    PlayerPrefs::SetInt("deleted", 1);
    {
        RawDb other(File());
        other.Exec("BEGIN IMMEDIATE; UPDATE prefs SET ivalue = 7 WHERE key = 'edited elsewhere'");
        PlayerPrefs::SetInt("totalCoins", 81);
        PlayerPrefs::SetInt("stage_Index", 53);
        PlayerPrefs::DeleteKey("deleted");
        EXPECT_EQ(PlayerPrefs::PendingWrites(), 3u);
        EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), 81);
        EXPECT_FALSE(PlayerPrefs::HasKey("deleted"));
        PlayerPrefs::Save();
        EXPECT_EQ(PlayerPrefs::PendingWrites(), 3u);
        EXPECT_EQ(WarningCount(), 0u) << "a lock is not a fault";
        other.Exec("COMMIT");
    }
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::PendingWrites(), 0u);
    RawDb raw(File());
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'totalCoins'"), "81");
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'stage_Index'"), "53");
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs WHERE key = 'deleted'"), "0");
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'edited elsewhere'"), "7")
        << "a value this run did not change is not written";
    EXPECT_EQ(WarningCount(), 0u);
}

// At quit the last changes are worth a wait for the lock; if it never comes, that is said.
TEST_F(PrefsTest, CloseWaitsForALockedStore) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("totalCoins", 1);
    {
        auto other = std::make_unique<RawDb>(File());
        other->Exec("BEGIN IMMEDIATE");
        PlayerPrefs::SetInt("totalCoins", 2);
        ASSERT_EQ(PlayerPrefs::PendingWrites(), 1u);
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            other->Exec("COMMIT");
        });
        PlayerPrefs::Close();
        release.join();
    }
    EXPECT_EQ(WarningCount(), 0u);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), 2);

    PlayerPrefs::SetInt("totalCoins", 3);
    RawDb other(File());
    other.Exec("BEGIN IMMEDIATE");
    PlayerPrefs::SetInt("totalCoins", 4);
    PlayerPrefs::Close();
    EXPECT_EQ(WarningCount(), 1u);
    EXPECT_EQ(Debug::Count("could not be written before closing"), 1u);
    other.Exec("COMMIT");
}

// Flips one byte of a file.
void Damage(const fs::path& file, std::size_t at) {
    std::string bytes = ReadBytes(file);
    ASSERT_LT(at, bytes.size());
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    WriteBytes(file, bytes);
}

constexpr std::size_t kWalHeader = 32, kFrameHeader = 24, kPage = 4096;

// Progress saved at a checkpoint lives in the main file; what came after is in the journal.
void PlayPastACheckpoint() {
    SetProgress();
    PlayerPrefs::Checkpoint();
    PlayerPrefs::WaitForCheckpoint();
    PlayerPrefs::SetInt("stage_Index", 20);
    PlayerPrefs::SetInt("totalCoins", 5);
    PlayerPrefs::SetString("levelUnlockStatus", "2:2:2:1:");
}

// SQLite drops every commit after a damaged frame of the journal without a word.
TEST_F(PrefsTest, DamagedJournalIsCopiedAsideAndSaidOnce) {
    struct Case {
        const char* name;
        std::size_t at;  // the byte of the journal that is damaged
    };
    const Case cases[] = {
        {"a page of the first frame", kWalHeader + kFrameHeader + 100},
        {"the salt of the first frame", kWalHeader + 9},
        {"the header", kWalHeader - 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        LeaveAsKilled(data, PlayPastACheckpoint);
        const fs::path wal = data / "prefs.sqlite-wal";
        ASSERT_GE(fs::file_size(wal), kWalHeader + 3 * (kFrameHeader + kPage));
        Damage(wal, c.at);
        const std::string main = ReadBytes(data / "prefs.sqlite"), journal = ReadBytes(wal);

        Debug::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(data));
        EXPECT_TRUE(HasProgress()) << "what the checkpoint saved stays";
        EXPECT_EQ(WarningCount(), 1u);
        EXPECT_EQ(Debug::Count("journal is damaged"), 1u);
        const auto broken = FilesStartingWith(data, "prefs.sqlite.broken-");
        ASSERT_EQ(broken.size(), 2u);
        const fs::path copy = broken[0].string().ends_with("-wal") ? broken[1] : broken[0];
        EXPECT_TRUE(Debug::Contains(copy.string()));
        EXPECT_TRUE(ReadBytes(copy) == main);
        EXPECT_TRUE(ReadBytes(copy.string() + "-wal") == journal);
        PlayerPrefs::SetInt("after", 1);
        PlayerPrefs::ResetForTests();
        ASSERT_TRUE(PlayerPrefs::Open(data));
        EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
        EXPECT_EQ(WarningCount(), 1u);
        PlayerPrefs::ResetForTests();
    }
}

// What a kill leaves in a journal is not damage.
TEST_F(PrefsTest, AJournalCutByAKillIsNoDamage) {
    LeaveAsKilled(dir, PlayPastACheckpoint);
    const fs::path wal = dir / "prefs.sqlite-wal";
    const auto size = fs::file_size(wal);
    ASSERT_EQ((size - kWalHeader) % (kFrameHeader + kPage), 0u);
    fs::resize_file(wal, size - 1000);  // the last frame torn
    Debug::Clear();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(WarningCount(), 0u);
    EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), 5);
    EXPECT_TRUE(FilesStartingWith(dir, "prefs.sqlite.broken-").empty());
}

// An index that no longer matches its table passes the quick check, and every upsert through it
// then adds a second row for its key. The rows are sound: the index is rebuilt from them.
TEST_F(PrefsTest, DamagedIndexIsRebuiltFromTheRows) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    for (int i = 0; i < 300; ++i) PlayerPrefs::SetString("key" + std::to_string(i), std::string(300, 'a' + i % 26));
    PlayerPrefs::ResetForTests();
    const long root = std::stol(RawDb(File()).Text("SELECT rootpage FROM sqlite_schema WHERE type = 'index'"));
    std::string bytes = ReadBytes(File());
    const std::size_t page = static_cast<std::size_t>(root - 1) * kPage;
    // The index's copy of "key150" becomes "key15!": still in order, no longer the row's key.
    const std::size_t at = bytes.find("key150", page);
    ASSERT_LT(at, page + kPage);
    bytes[at + 5] = '!';
    WriteBytes(File(), bytes);
    ASSERT_EQ(QuickCheck(File()), "ok");

    Debug::Clear();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(WarningCount(), 1u);
    EXPECT_EQ(Debug::Count("damaged index"), 1u);
    const auto broken = FilesStartingWith(dir, "prefs.sqlite.broken-");
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_TRUE(ReadBytes(broken[0]) == bytes) << fs::file_size(broken[0]) << " " << bytes.size();
    for (int i = 0; i < 300; ++i) ASSERT_EQ(PlayerPrefs::GetString("key" + std::to_string(i)).size(), 300u) << i;
    PlayerPrefs::SetString("key150", "changed");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetString("key150"), "changed");
    RawDb raw(File());
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs NOT INDEXED WHERE key = 'key150'"), "1");
    EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(WarningCount(), 1u);
}

// A kill while the very first store is being made leaves an empty file (and perhaps empty
// journals): nothing was saved, so it is just a new store.
TEST_F(PrefsTest, AStoreCutShortWhileBeingMadeIsNew) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> files;
    };
    const std::vector<Case> cases = {
        {"an empty file", {{"prefs.sqlite", ""}}},
        {"with an empty journal", {{"prefs.sqlite", ""}, {"prefs.sqlite-wal", ""}, {"prefs.sqlite-shm", ""}}},
        {"with a journal of no frames", {{"prefs.sqlite", ""}, {"prefs.sqlite-wal", std::string(32, '\0')}}},
        {"with a rollback journal", {{"prefs.sqlite", ""}, {"prefs.sqlite-journal", std::string(512, '\0')}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / c.name;
        fs::create_directory(data);
        for (const auto& [name, bytes] : c.files) WriteBytes(data / name, bytes);
        Debug::Clear();
        ASSERT_TRUE(PlayerPrefs::Open(data));
        EXPECT_EQ(WarningCount(), 0u);
        EXPECT_TRUE(FilesStartingWith(data, "prefs.sqlite.broken-").empty());
        EXPECT_FALSE(fs::exists(data / "prefs.sqlite-journal"));
        PlayerPrefs::SetInt("fresh", 1);
        PlayerPrefs::ResetForTests();
        ASSERT_TRUE(PlayerPrefs::Open(data));
        EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
        PlayerPrefs::ResetForTests();
    }
}

// The same with real kills at moments spread over the making of a store.
TEST_F(PrefsTest, KillsDuringTheFirstStartLeaveNoWarningNorJunk) {
    std::mt19937 rng(5);
    for (int kill = 0; kill < 40; ++kill) {
        const fs::path data = dir / std::to_string(kill);
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            PlayerPrefs::Open(data);
            PlayerPrefs::SetInt("first", 1);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        Debug::Clear();
        if (!fs::exists(data)) continue;
        ASSERT_TRUE(PlayerPrefs::Open(data)) << kill;
        EXPECT_EQ(WarningCount(), 0u) << kill;
        EXPECT_TRUE(FilesStartingWith(data, "prefs.sqlite.broken-").empty()) << kill;
        PlayerPrefs::ResetForTests();
    }
}

}  // namespace
}  // namespace prefs_test
