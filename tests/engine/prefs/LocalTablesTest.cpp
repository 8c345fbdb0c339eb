// Receipts and scores live in tables of their own in the progress database: clearing the
// preferences never loses them, and they follow the store from file to file.
#include "PrefsFixture.h"
#include "engine/prefs/LocalTables.h"

using namespace prefs_test;

namespace {

// Adds the reset of the receipt and score tables to the preferences fixture. The tables are
// reached through static calls, so rows from one test would otherwise still be in memory in the
// next.
class LocalTablesTest : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        LocalTables::ResetForTests();
    }
    // The reverse of SetUp: the tables are dropped while the fixture below them still stands.
    void TearDown() override {
        LocalTables::ResetForTests();
        PrefsTest::TearDown();
    }
    // As a new process finds the folder: nothing in memory, the store opened again.
    void Restart() {
        // Memory is emptied before the store opens again, so whatever a test sees afterwards has
        // come from the file.
        LocalTables::ResetForTests();
        Reopen();
    }
    // The transaction id is left unset, so a caller that needs it must take it from the receipt
    // that Add returns.
    static Receipt Bought(const std::string& product, bool consumable = false) {
        Receipt r;
        r.productId = product;
        r.consumable = consumable;
        r.purchased = "2026-12-25 10:00";
        return Receipts::Add(r);
    }
};

TEST_F(LocalTablesTest, ReceiptsAndScoresSurviveClearingThePreferencesAndARestart) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("isAdsRemoved", 1);
    const Receipt removeAds = Bought("cornerline.removeads");
    ASSERT_TRUE(Receipts::SetState(removeAds.transactionId, Receipt::State::Complete));
    Bought("cornerline.tip.small", true);
    ScoreTable::Add({"best", "You", 42, "2026-12-24"});

    // Clears the preference that stands beside the receipts. The restart that follows shows that
    // the tables survive in the file and not just in memory.
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("isAdsRemoved"));
    Restart();

    EXPECT_FALSE(PlayerPrefs::HasKey("isAdsRemoved"));
    const std::vector<Receipt> all = Receipts::All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].productId, "cornerline.removeads");
    EXPECT_EQ(all[0].state, Receipt::State::Complete);
    EXPECT_FALSE(all[0].consumable);
    EXPECT_EQ(all[0].purchased, "2026-12-25 10:00");
    EXPECT_EQ(all[1].productId, "cornerline.tip.small");
    // Only the first receipt was marked Complete, so this one must keep the state it was added
    // with.
    EXPECT_EQ(all[1].state, Receipt::State::Pending);
    EXPECT_TRUE(all[1].consumable);
    // Neither purchase supplied an id, so the two must have been given different ones.
    EXPECT_NE(all[0].transactionId, all[1].transactionId);
    EXPECT_EQ(ScoreTable::All(), (std::vector<ScoreEntry>{{"best", "You", 42, "2026-12-24"}}));
    EXPECT_EQ(QuickCheck(File()), "ok");
    EXPECT_EQ(WarningCount(), 0u);
}

TEST_F(LocalTablesTest, TextsThatLookLikeSqlAreKeptAsTheyAre) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // A closing quote, a comment mark, a line break, double quotes, a non-ASCII letter and a
    // control byte: text pasted into a statement would break it or run as SQL.
    const std::string odd = "x'); DROP TABLE receipts; --\n\"Zürich\" \x01";
    Receipt r;
    r.productId = odd;
    // An id that is already set must be kept as it is, not replaced.
    r.transactionId = odd;
    r.purchased = "";
    Receipts::Add(r);
    ScoreTable::Add({odd, odd, -7, ""});
    Restart();
    ASSERT_EQ(Receipts::All().size(), 1u);
    EXPECT_EQ(Receipts::All()[0].productId, odd);
    EXPECT_EQ(Receipts::All()[0].transactionId, odd);
    EXPECT_EQ(ScoreTable::All(), (std::vector<ScoreEntry>{{odd, odd, -7, ""}}));
}

// Board a holds 10, 30, 10 and 20, so its order is p3, p5, p1, p4: p1 precedes p4 because it was
// added first. The 99 on board b must not appear.
TEST_F(LocalTablesTest, TopScoresAreBestFirstPerBoardWithTiesInTheOrderMade) {
    for (auto [board, player, score] :
         {std::tuple{"a", "p1", 10}, {"b", "p2", 99}, {"a", "p3", 30}, {"a", "p4", 10}, {"a", "p5", 20}})
        ScoreTable::Add({board, player, score, "d"});
    const auto top = ScoreTable::Top("a", 3);
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].player, "p3");
    EXPECT_EQ(top[1].player, "p5");
    EXPECT_EQ(top[2].player, "p1");
    // A limit above the number of rows returns all four, with the later of the two tied scores
    // last.
    EXPECT_EQ(ScoreTable::Top("a", 10).back().player, "p4");
    EXPECT_TRUE(ScoreTable::Top("none", 10).empty());
}

TEST_F(LocalTablesTest, FollowTheStoreFromFolderToFolderAndKeepMemoryWhenItCloses) {
    const fs::path other = MakeTempDir();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    Bought("first");
    // Opened without closing the first folder, so the tables must switch over together with the
    // store.
    ASSERT_TRUE(PlayerPrefs::Open(other));
    EXPECT_TRUE(Receipts::All().empty()) << "another folder is another player";
    Bought("second");
    PlayerPrefs::Close();
    ASSERT_EQ(Receipts::All().size(), 1u) << "readable after closing, as the preferences are";
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    // Only "first" may be here: "second", still in memory from the other folder, must not be
    // carried into this one.
    ASSERT_EQ(Receipts::All().size(), 1u);
    EXPECT_EQ(Receipts::All()[0].productId, "first");
    fs::remove_all(other);
}

TEST_F(LocalTablesTest, AFileRemovedWhileInUseIsMadeAgainWithEveryRow) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("kept", 3);
    Bought("one");
    // Takes away the database together with its journal and the journal's index while the store
    // has them open.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(File().native() + suffix));
    // This write has to bring back the whole file, the earlier receipt and the preference
    // included, and not just its own row.
    Bought("two");
    Restart();
    ASSERT_EQ(Receipts::All().size(), 2u);
    EXPECT_EQ(Receipts::All()[1].productId, "two");
    EXPECT_EQ(PlayerPrefs::GetInt("kept"), 3);
}

TEST_F(LocalTablesTest, TheStoreStillOpensTheFileWithOurTablesInIt) {
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetString("name", "kept");
    Bought("one");
    ScoreTable::Add({"b", "p", 1, "d"});
    // Opening runs the store's damage checks on a file that also holds the receipt and score
    // tables.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
    EXPECT_EQ(WarningCount(), 0u) << "the extra tables are not taken for damage";
    // A store judged damaged would have left a file of this name beside it.
    EXPECT_TRUE(FilesStartingWith(dir, "prefs.sqlite.broken").empty());
}

}  // namespace
