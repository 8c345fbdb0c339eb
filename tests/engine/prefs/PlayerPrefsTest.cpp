/*
 * Pins down the everyday behaviour of the preference store: values live in memory, and while a
 * folder is open each change also goes to an SQLite file. Memory is read through PlayerPrefs, rows
 * through a second, raw connection, and Reopen forces the values to be loaded from the file again.
 * One table of awkward entries feeds both the round-trip and the snapshot test. DataDirTest stands
 * apart: it changes environment variables, puts them back and opens no store.
 */
#include "tests/engine/prefs/PrefsFixture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace prefs_test {
namespace {

using namespace std::string_literals;

TEST_F(PrefsTest, WorksInMemoryBeforeOpen) {
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::Location().empty());
    PlayerPrefs::SetInt("coins", 12);
    PlayerPrefs::SetString("name", "ana");
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 12);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "ana");
    PlayerPrefs::DeleteKey("coins");
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    // With no folder opened, none of the calls above may have created a file.
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(PrefsTest, OpenCreatesMissingFoldersAndReportsTheFile) {
    // Two missing levels, so creating just the last folder would not be enough.
    const fs::path nested = dir / "a" / "b";
    ASSERT_TRUE(PlayerPrefs::Open(nested));
    EXPECT_TRUE(PlayerPrefs::IsOpen());
    EXPECT_EQ(PlayerPrefs::Location(), fs::absolute(nested / "prefs.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(nested / "prefs.sqlite"));
    EXPECT_EQ(WarningCount(), 0u);
}

TEST_F(PrefsTest, FileHasTheDocumentedLayout) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("i", 5);
    PlayerPrefs::SetString("s", "five");
    // The store is still open here. A second connection sees only committed rows, so each Set must
    // have committed by the time it returned.
    RawDb raw(File());
    EXPECT_EQ(raw.Text("PRAGMA user_version"), "1");
    EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'i'"), "5");
    EXPECT_EQ(raw.Text("SELECT svalue FROM prefs WHERE key = 's'"), "five");
    // Counts the rows where "kind is 1" and "ivalue is NULL" agree. The int row has kind 0 and a
    // number, 0 = 0; the text row has kind 1 and no number, 1 = 1. Both count, hence 2.
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs WHERE (kind = 1) = (ivalue IS NULL)"), "2");
}

// Exactly one of the three optionals is filled in each entry, and that one decides which setter
// and getter are used. This is the test's own type, not PlayerPrefs::Entry.
struct Entry {
    std::string key;
    std::optional<int> i;
    std::optional<std::string> s;
    std::optional<float> f;
};

// Keys and values that a careless binding or conversion would mangle.
std::vector<Entry> Entries() {
    // The s suffix makes a std::string of the literal's full length, so "a\0b" keeps three
    // characters where a C string would end after the first. The empty key is an ordinary key, and
    // the quote key must be stored as text, not run as SQL.
    return {
        {"zero", 0, {}, {}},
        {"min", std::numeric_limits<int>::min(), {}, {}},
        {"max", std::numeric_limits<int>::max(), {}, {}},
        {"negative", -42, {}, {}},
        {"", 7, {}, {}},
        {"quote ' \" ; DROP TABLE prefs; --", 1, {}, {}},
        {"empty text", {}, ""s, {}},
        {"utf8", {}, "Zürich ✓ 日本"s, {}},
        {"embedded nul", {}, "a\0b"s, {}},
        {"long", {}, std::string(100000, 'x'), {}},
        {"looks like a number", {}, "123"s, {}},
        {"float", {}, {}, 0.1f},
        {"negative zero", {}, {}, -0.0f},
        {"infinity", {}, {}, std::numeric_limits<float>::infinity()},
        {"tiny", {}, {}, std::numeric_limits<float>::denorm_min()},
    };
}

// Checks every entry against what the store holds now. The defaults passed to the getters (-1,
// "default", 9) differ from all expected values, so a lost value cannot pass as a correct one.
void ExpectEntries(const char* when) {
    SCOPED_TRACE(when);
    for (const auto& e : Entries()) {
        SCOPED_TRACE("key '" + e.key + "'");
        EXPECT_TRUE(PlayerPrefs::HasKey(e.key));
        if (e.i) {
            EXPECT_EQ(PlayerPrefs::GetInt(e.key, -1), *e.i);
        }
        if (e.s) {
            EXPECT_EQ(PlayerPrefs::GetString(e.key, "default"), *e.s);
        }
        if (e.f) {
            // Compared as bits, because -0.0f == 0.0f is true: a lost sign would go unnoticed,
            // although the bits are 0x80000000 and 0.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat(e.key, 9.f)),
                      std::bit_cast<std::uint32_t>(*e.f));
        }
    }
}

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    for (const auto& e : Entries()) {
        if (e.i) PlayerPrefs::SetInt(e.key, *e.i);
        if (e.s) PlayerPrefs::SetString(e.key, *e.s);
        if (e.f) PlayerPrefs::SetFloat(e.key, *e.f);
    }
    // Checking memory first tells a fault in the setters from one in writing or loading the file.
    ExpectEntries("in memory");
    Reopen();
    ExpectEntries("after reopening");
    // Equal counts show that no entry was dropped and none left a second row behind.
    EXPECT_EQ(RawDb(File()).Text("SELECT count(*) FROM prefs"), std::to_string(Entries().size()));
}

// A snapshot copied into a fresh store gives that store the same values: a replay starts there.
TEST_F(PrefsTest, ASnapshotCopiesEveryValueInKeyOrder) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    for (const auto& e : Entries()) {
        if (e.i) PlayerPrefs::SetInt(e.key, *e.i);
        if (e.s) PlayerPrefs::SetString(e.key, *e.s);
        if (e.f) PlayerPrefs::SetFloat(e.key, *e.f);
    }
    // Makes the snapshot come from loaded values, not from those just set.
    Reopen();
    const std::vector<PlayerPrefs::Entry> snap = PlayerPrefs::Snapshot();
    ASSERT_EQ(snap.size(), Entries().size());
    EXPECT_TRUE(std::is_sorted(snap.begin(), snap.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
    // Empties memory and leaves no folder open, so what is checked at the end can only come from
    // the snapshot.
    PlayerPrefs::ResetForTests();
    for (const PlayerPrefs::Entry& e : snap) {
        // The kind decides which field of the entry holds the value, so one of these three lines
        // applies to each entry.
        if (e.kind == PlayerPrefs::Entry::Kind::Int) PlayerPrefs::SetInt(e.key, static_cast<int>(e.number));
        if (e.kind == PlayerPrefs::Entry::Kind::String) PlayerPrefs::SetString(e.key, e.text);
        if (e.kind == PlayerPrefs::Entry::Kind::Float) PlayerPrefs::SetFloat(e.key, e.real);
    }
    ExpectEntries("copied from the snapshot");
}

TEST_F(PrefsTest, NanFloatKeepsItsBits) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // A quiet NaN with 0x1234 in its low bits. Storing it as text would lose them, and as a NaN is
    // not equal even to itself, the check compares bits.
    const float nan = std::bit_cast<float>(0x7fc01234u);
    PlayerPrefs::SetFloat("nan", nan);
    Reopen();
    EXPECT_EQ(std::bit_cast<std::uint32_t>(PlayerPrefs::GetFloat("nan")), 0x7fc01234u);
}

TEST_F(PrefsTest, MissingKeysGiveTheDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(PlayerPrefs::GetInt("nope"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("nope", 17), 17);
    EXPECT_EQ(PlayerPrefs::GetString("nope"), "");
    EXPECT_EQ(PlayerPrefs::GetString("nope", "fallback"), "fallback");
    EXPECT_EQ(PlayerPrefs::GetFloat("nope", 2.5f), 2.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("nope"));
}

TEST_F(PrefsTest, ReadingAnotherKindGivesTheDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("int", 3);
    PlayerPrefs::SetString("text", "4");
    PlayerPrefs::SetFloat("float", 5.f);
    // The first pass reads memory. The Reopen at its end makes the second read what was loaded, so
    // the kind has to be kept in the file too.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_EQ(PlayerPrefs::GetString("int", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetFloat("int", -1.f), -1.f);
        // The text is "4", yet it is not parsed: a value answers only to the getter of its own
        // kind.
        EXPECT_EQ(PlayerPrefs::GetInt("text", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("text", -1.f), -1.f);
        EXPECT_EQ(PlayerPrefs::GetInt("float", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("float", "d"), "d");
        EXPECT_TRUE(PlayerPrefs::HasKey("int") && PlayerPrefs::HasKey("text") && PlayerPrefs::HasKey("float"));
        Reopen();
    }
}

TEST_F(PrefsTest, SettingAnotherKindReplacesTheValue) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("k", 1);
    PlayerPrefs::SetString("k", "now text");
    // Reopening after each change shows that the row itself changed kind and no trace of the old
    // value came back.
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "now text");
    PlayerPrefs::SetInt("k", 2);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
    EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
}

TEST_F(PrefsTest, DeletesArePersisted) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    PlayerPrefs::SetInt("c", 3);
    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist is allowed and must not disturb the others.
    PlayerPrefs::DeleteKey("never there");
    PlayerPrefs::SetInt("", 9);
    // A default string_view has length 0 and a null pointer, and must still mean the key "" set
    // just above. SQLite binds a null text pointer as NULL, which equals no key, so the row would
    // survive and show up after Reopen.
    PlayerPrefs::DeleteKey(std::string_view());
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);
    EXPECT_FALSE(PlayerPrefs::HasKey(""));

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    // DeleteAll empties the store but does not close it: later values still reach the file.
    PlayerPrefs::SetInt("after", 4);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 4);
}

// Another program edits the row; writing the value memory already holds must not put it back.
TEST_F(PrefsTest, SettingTheSameValueAgainDoesNotWrite) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("i", 1);
    PlayerPrefs::SetString("s", "same");
    PlayerPrefs::SetFloat("f", 1.5f);
    RawDb raw(File());
    // These edits go past the store, whose memory still holds 1, "same" and 1.5. They act as
    // markers: a marker that survives proves that no write took place. The float is edited through
    // ivalue because its bits are stored there.
    raw.Exec(
        "UPDATE prefs SET ivalue = 99 WHERE key IN ('i', 'f'); UPDATE prefs SET svalue = 'edited' WHERE key = 's'");
    PlayerPrefs::SetInt("i", 1);
    PlayerPrefs::SetString("s", "same");
    PlayerPrefs::SetFloat("f", 1.5f);
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'i'"), "99");
    EXPECT_EQ(raw.Text("SELECT svalue FROM prefs WHERE key = 's'"), "edited");
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'f'"), "99");
    // A different value is written, and a change of kind with the same number too.
    PlayerPrefs::SetInt("i", 2);
    // 1.5f has the bits 0x3fc00000, which is 1069547520 as an int. Memory then holds the same
    // number under another kind, so comparing numbers alone would wrongly skip this write.
    PlayerPrefs::SetInt("f", static_cast<int>(std::bit_cast<std::uint32_t>(1.5f)));
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'i'"), "2");
    // The row must read "1069547520 0": the marker 99 is gone and the kind is now that of an int.
    EXPECT_EQ(raw.Text("SELECT ivalue || ' ' || kind FROM prefs WHERE key = 'f'"),
              std::to_string(std::bit_cast<std::uint32_t>(1.5f)) + " 0");
}

// Values set together reach the file together: a write refused half-way leaves neither of them,
// and the next write brings both.
TEST_F(PrefsTest, IntegersSetTogetherAreWrittenTogether) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("day", 2);
    RawDb raw(File());
    // The trigger makes SQLite refuse the row for coins and nothing else, so a write of both
    // values fails part of the way through.
    raw.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'coins' BEGIN SELECT RAISE(ABORT, 'no'); "
        "END");
    // day comes first and would be accepted by itself; only a shared transaction takes it back
    // when coins is refused.
    PlayerPrefs::SetInts({{"day", 3}, {"coins", 50}});
    EXPECT_EQ(PlayerPrefs::GetInt("day"), 3) << "memory is the truth";
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 50);
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'day'"), "2") << "not half of the pair";
    EXPECT_EQ(raw.Text("SELECT count(*) FROM prefs WHERE key = 'coins'"), "0");
    raw.Exec("DROP TRIGGER refuse");
    // No value changes here. Save has to remember that the last write failed and bring both values
    // to the file.
    PlayerPrefs::Save();
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'day'"), "3");
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'coins'"), "50");
    // Values the store holds already are not written again; the others are.
    raw.Exec("UPDATE prefs SET ivalue = 99 WHERE key = 'day'");
    // Memory already has 3 for day, so the 99 put in the file stays, while coins goes from 50 to
    // 51 and is written. Skipping is decided for each value, not for the whole group.
    PlayerPrefs::SetInts({{"day", 3}, {"coins", 51}});
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'day'"), "99");
    EXPECT_EQ(raw.Text("SELECT ivalue FROM prefs WHERE key = 'coins'"), "51");
}

TEST_F(PrefsTest, CloseKeepsValuesReadableButStopsWriting) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("kept", 1);
    PlayerPrefs::Close();
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::Location().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    // After Close a set still changes memory, but it has no file to go to.
    PlayerPrefs::SetInt("kept", 2);
    PlayerPrefs::SetInt("memory only", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 2);
    // Closing checkpoints the journal into the file.
    EXPECT_FALSE(fs::exists(dir / "prefs.sqlite-wal"));
    Reopen();
    // The file kept the value from before Close; the 2 lived only in memory and was dropped by
    // Reopen.
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("memory only"));
}

TEST_F(PrefsTest, OpeningAnotherFolderSwitchesStores) {
    const fs::path first = dir / "first", second = dir / "second";
    ASSERT_TRUE(PlayerPrefs::Open(first));
    PlayerPrefs::SetInt("x", 1);
    // Opened without closing the first folder: Open itself must finish with the old store and
    // replace its values, not mix the two sets.
    ASSERT_TRUE(PlayerPrefs::Open(second));
    EXPECT_EQ(PlayerPrefs::Location(), fs::absolute(second / "prefs.sqlite"));
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
    PlayerPrefs::SetInt("y", 2);
    // Going back and forth shows that each folder kept its own value and got none from the other.
    ASSERT_TRUE(PlayerPrefs::Open(first));
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("y"));
    ASSERT_TRUE(PlayerPrefs::Open(second));
    EXPECT_EQ(PlayerPrefs::GetInt("y"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("x"));
}

TEST_F(PrefsTest, OpenFailsToMemoryWhenTheFolderCannotBeMade) {
    // A regular file in the middle of the path makes creating the folder fail for any user, even
    // for root, whom folder permissions would not stop.
    WriteBytes(dir / "plain file", "not a folder");
    EXPECT_FALSE(PlayerPrefs::Open(dir / "plain file" / "sub"));
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(PlayerPrefs::Location().empty());
    EXPECT_EQ(WarningCount(), 1u);
    EXPECT_EQ(Debug::Count("kept in memory only"), 1u);
    PlayerPrefs::SetInt("still works", 5);
    EXPECT_EQ(PlayerPrefs::GetInt("still works"), 5);
    // The file in the way is not a damaged store, so it must be left as it was.
    EXPECT_EQ(ReadBytes(dir / "plain file"), "not a folder");
}

// The environment belongs to the whole process, so a changed variable would leak into later tests.
// Both are saved before each test and restored after it, also when an assertion has ended the test
// early.
class DataDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        Save("XDG_DATA_HOME", xdg);
        Save("HOME", home);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", xdg);
        Restore("HOME", home);
    }
    // The text is copied because a later setenv may invalidate the pointer that getenv returned.
    // An empty optional means the variable was not set, which is not the same as being set to an
    // empty text.
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) slot = v;
    }
    // A variable that was not set before is removed again, not set to an empty text.
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot)
            setenv(name, slot->c_str(), 1);
        else
            unsetenv(name);
    }
    std::optional<std::string> xdg, home;
};

TEST_F(DataDirTest, FollowsXdgDataHome) {
    // The space checks that the path is taken whole.
    setenv("XDG_DATA_HOME", "/tmp/xdg data", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path("/tmp/xdg data/cornerline"));
}

TEST_F(DataDirTest, FallsBackToHome) {
    setenv("HOME", "/home/player", 1);
    // Unset, empty and relative values are all passed over in favour of HOME: only an absolute
    // path counts.
    for (const char* dir : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        // The null entry needs its own branch, since appending a null pointer to a string is
        // undefined.
        SCOPED_TRACE(dir ? "XDG_DATA_HOME='"s + dir + "'" : "XDG_DATA_HOME unset"s);
        if (dir)
            setenv("XDG_DATA_HOME", dir, 1);
        else
            unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(PlayerPrefs::DefaultDataDir(), fs::path("/home/player/.local/share/cornerline"));
    }
}

TEST_F(DataDirTest, WithoutHomeUsesTheAccountsHomeFolder) {
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // The account's home folder differs between machines, so only the form is checked: an absolute
    // path with the expected last two parts.
    const fs::path found = PlayerPrefs::DefaultDataDir();
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(found.is_absolute());
    EXPECT_EQ(found.filename(), "cornerline");
    EXPECT_EQ(found.parent_path().filename(), "share");
}

}  // namespace
}  // namespace prefs_test
