// The local services in the real program: ad removal bought in one process holds in the next, the
// bot is never stuck behind an ad or an offer, and a recording replays the connection's answers.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Recording.h"
#include "tests/app/cli/RunGame.h"

namespace fs = std::filesystem;

namespace {
// One text column of one row from the progress store of `dir`, or "<none>".
std::string Query(const fs::path& dir, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<none>";
    if (sqlite3_open_v2((dir / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A player on the 540x960 main screen taps REMOVE ADS, the store's connection check answers
// online, and the player taps BUY in the store's dialog.
const std::string kBuyAdRemoval = "cornerline-input " + std::to_string(kRecordingVersion) +
                                  "\n"
                                  "seed 1\n"
                                  "step 0.0166666675\n"
                                  "game \"0.1.0\"\n"
                                  "screen 540 960\n"
                                  "scene \"MainScreen\"\n"
                                  "date 2026-12-25\n"
                                  "begin\n"
                                  "30 down 0 157.5 127.5\n"
                                  "32 up 0 157.5 127.5\n"
                                  "34 probe 1\n"
                                  "50 down 0 270 380\n"
                                  "52 up 0 270 380\n"
                                  "end 80\n";
}  // namespace

TEST(LocalServices, AdRemovalBoughtInOneRunHoldsInTheNext) {
    const fs::path dir = TestDir("services");
    const fs::path recording = dir / "buy.txt";
    std::ofstream(recording) << kBuyAdRemoval;
    const fs::path player = dir / "player";
    const GameRun buy =
        RunGame("--headless --verbose --replay " + recording.string() + " --data-dir " + player.string());
    ASSERT_EQ(buy.code, 0) << buy.err;
    EXPECT_NE(buy.err.find("ProcessPurchase: PASS. Product: 'cornerline.removeads'"), std::string::npos) << buy.err;
    EXPECT_EQ(Query(player, "SELECT ivalue FROM prefs WHERE key = 'isAdsRemoved'"), "1");
    EXPECT_EQ(Query(player, "SELECT product || ' ' || state FROM receipts"), "cornerline.removeads 1");
    EXPECT_TRUE(nlohmann::json::parse(buy.out)["replay_matched"].get<bool>());

    // A new process on the same folder: the bot goes through the help and plays stages; every
    // stage end asks for an ad.
    const GameRun play =
        RunGame("--headless --verbose --autoplay=0 --seed 4 --frames 4500 --data-dir " + player.string());
    ASSERT_EQ(play.code, 0) << play.err;
    const auto j = nlohmann::json::parse(play.out);
    EXPECT_GE(j["stage"].get<int>(), 2) << play.out;
    EXPECT_NE(play.err.find("Already Ads Removed "), std::string::npos);
    EXPECT_EQ(j["ads"]["banners"], 0) << play.out;
    EXPECT_EQ(j["ads"]["interstitials_shown"], 0) << play.out;
    fs::remove_all(dir);
}

TEST(LocalServices, ALongNoisyBotRunIsNeverStuckBehindAnAdOrAnOffer) {
    const fs::path dir = TestDir("soak");
    const GameRun r =
        RunGame("--headless --verbose --autoplay=120 --seed 3 --frames 15000 --data-dir " + (dir / "d").string());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_GE(j["ads"]["interstitials_shown"].get<int>(), 5) << r.out;
    // Every ad was closed (the last one may still be up when the run stops).
    EXPECT_GE(j["ads"]["interstitials_closed"].get<int>() + 1, j["ads"]["interstitials_shown"].get<int>()) << r.out;
    EXPECT_GE(j["corners"].get<int>(), 40) << "runs kept ending and starting: " << r.out;
    // Each crash offered the continue, and the bot turned it down.
    std::size_t offers = 0, declines = 0;
    for (std::size_t at = 0; (at = r.err.find("Alert\n", at)) != std::string::npos; ++at) ++offers;
    for (std::size_t at = 0; (at = r.err.find("CancelWatchVideo", at)) != std::string::npos; ++at) ++declines;
    EXPECT_GE(offers, 8u);
    EXPECT_GE(declines + 1, offers);
    fs::remove_all(dir);
}

TEST(LocalServices, AConnectionProbeAddressMustBeAWebAddress) {
    for (const char* bad : {"file:///etc/passwd", "ftp://example.org/", "http://", "http://example.org:99999/"}) {
        const GameRun r = RunGame(std::string("--headless --frames 1 --connection-probe ") + bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_NE(r.err.find("--connection-probe"), std::string::npos) << r.err;
    }
}
