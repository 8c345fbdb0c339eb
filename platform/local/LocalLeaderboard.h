#pragma once
// The leaderboard service of a desktop build: a board kept in its own table of the progress
// database, the local player signed in, and a panel with the best scores and their dates.
// Answers come on the next frame, as a real service's would come later.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/services/LeaderboardService.h"

class GameObject;

class LocalLeaderboard : public LeaderboardService, public EngineSystem {
public:
    struct Settings {
        std::string playerName;  // the account's name when empty
        std::size_t shown = 10;  // rows on the panel
        // The date written with a score; the local date when unset.
        std::function<std::string()> today;
    };

    LocalLeaderboard();
    explicit LocalLeaderboard(Settings settings);
    ~LocalLeaderboard() override;
    LocalLeaderboard(const LocalLeaderboard&) = delete;
    LocalLeaderboard& operator=(const LocalLeaderboard&) = delete;

    bool IsAuthenticated() const override { return authenticated_; }
    void Authenticate(std::function<void(bool)> done) override;
    std::string LocalPlayerName() const override { return player_; }
    void LoadScores(const std::string& boardId,
                    std::function<void(bool, const std::vector<LeaderboardScore>&)> done) override;
    void ReportScore(int64_t score, const std::string& boardId, std::function<void(bool)> done) override;
    void ShowBoard(const std::string& boardId) override;

    void CloseBoard();
    bool BoardOnScreen() const { return static_cast<bool>(panel_); }

    void AfterUpdate() override;
    void OnWorldReset() override;

private:
    std::vector<LeaderboardScore> Ranked(const std::string& boardId, std::size_t limit) const;
    std::string Today() const;

    Settings settings_;
    std::string player_;
    bool authenticated_ = false;
    std::vector<std::function<void()>> answers_;
    Ref<GameObject> panel_;
};
