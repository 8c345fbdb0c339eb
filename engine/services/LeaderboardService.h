#pragma once
// The leaderboard service as the game sees it: the local player's sign-in, loading a board's
// scores and reporting a score. The platform installs its service; until then the null service
// answers, which never signs in. Answers come on the game thread, possibly on a later frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LeaderboardScore {
    std::string player;
    int64_t value = 0;
    int rank = 0;      // 1 is the best
    std::string date;  // when it was made
};

class LeaderboardService {
public:
    virtual ~LeaderboardService() = default;

    virtual bool IsAuthenticated() const = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual std::string LocalPlayerName() const = 0;
    virtual void LoadScores(const std::string& boardId,
                            std::function<void(bool ok, const std::vector<LeaderboardScore>& scores)> done) = 0;
    virtual void ReportScore(int64_t score, const std::string& boardId, std::function<void(bool success)> done) = 0;
    // Shows the service's own view of a board.
    virtual void ShowBoard(const std::string& boardId) = 0;

    static LeaderboardService& Get();
    // Null puts the null service back. The caller keeps the service alive while installed.
    static void Install(LeaderboardService* service);
};

// No leaderboard: sign-in fails, nothing loads or reports.
class NullLeaderboardService : public LeaderboardService {
public:
    bool IsAuthenticated() const override { return false; }
    void Authenticate(std::function<void(bool)> done) override {
        if (done) done(false);
    }
    std::string LocalPlayerName() const override { return {}; }
    void LoadScores(const std::string&, std::function<void(bool, const std::vector<LeaderboardScore>&)> done) override {
        if (done) done(false, {});
    }
    void ReportScore(int64_t, const std::string&, std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void ShowBoard(const std::string&) override {}
};

// A board in memory that signs in and answers at once: for tests of the game's calls.
class MemoryLeaderboardService : public LeaderboardService {
public:
    struct Report {
        int64_t score;
        std::string board;
    };
    std::vector<Report> reports;
    bool signIn = true;  // what sign-in answers
    int shown = 0;

    bool IsAuthenticated() const override { return authenticated_; }
    void Authenticate(std::function<void(bool)> done) override {
        authenticated_ = authenticated_ || signIn;
        ++signIns_;
        if (done) done(authenticated_);
    }
    std::string LocalPlayerName() const override { return "Tester"; }
    void LoadScores(const std::string& boardId,
                    std::function<void(bool, const std::vector<LeaderboardScore>&)> done) override {
        std::vector<LeaderboardScore> out;
        for (const Report& r : reports)
            if (r.board == boardId) out.push_back({"Tester", r.score, static_cast<int>(out.size()) + 1, {}});
        if (done) done(true, out);
    }
    void ReportScore(int64_t score, const std::string& boardId, std::function<void(bool)> done) override {
        reports.push_back({score, boardId});
        if (done) done(true);
    }
    void ShowBoard(const std::string&) override { ++shown; }
    int signIns() const { return signIns_; }

private:
    bool authenticated_ = false;
    int signIns_ = 0;
};
