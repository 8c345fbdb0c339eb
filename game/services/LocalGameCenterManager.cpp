/*
 * Signs the player in, then loads the scores of the configured board and logs them; ReportScore
 * sends a score once sign-in has succeeded. Start asks the service to authenticate, its callback
 * calls InitLeaderboard, and that hands the scores to DidLoadLeaderboard. IsAuthenticated is
 * static, so a manager started after a successful sign-in skips this whole chain.
 */
#include "game/services/LocalGameCenterManager.h"

#include "engine/core/Debug.h"

Ref<LocalGameCenterManager> LocalGameCenterManager::agent;
std::string LocalGameCenterManager::LEADERBOARD_ID;
bool LocalGameCenterManager::IsAuthenticated = false;

namespace {
LeaderboardService& Board() { return LeaderboardService::Get(); }
}  // namespace

// Signs in on every platform: the local service has a local player, so scores are kept on a
// desktop too.
void LocalGameCenterManager::Start() {
    agent = this;
    LEADERBOARD_ID = leaderBoardId;
    if (!IsAuthenticated) {
        // The answer may arrive after this component is gone. The callback tests self before using
        // it, yet records the sign-in either way.
        Ref<LocalGameCenterManager> self = this;
        Board().Authenticate([self](bool success) {
            if (!success) {
                Debug::Log("Authentication failed");
                return;
            }
            IsAuthenticated = true;
            Debug::Log("Authentication successful");
            if (self) self->InitLeaderboard();
        });
    }
    Debug::Log("LeaderboardId : " + LEADERBOARD_ID);
}

void LocalGameCenterManager::OnDestroy() {
    if (agent.get() == this) agent.reset();
}

void LocalGameCenterManager::InitLeaderboard() {
    m_Leaderboard.id = LEADERBOARD_ID;
    Ref<LocalGameCenterManager> self = this;
    Board().LoadScores(LEADERBOARD_ID, [self](bool ok, const std::vector<LeaderboardScore>& scores) {
        if (!self) return;
        // Stored whatever ok says, so a failed load also replaces the scores held before.
        self->m_Leaderboard.scores = scores;
        self->DidLoadLeaderboard(ok);
    });
}

void LocalGameCenterManager::DidLoadLeaderboard(bool /*result*/) {
    Debug::Log("Received " + std::to_string(m_Leaderboard.scores.size()) + " scores");
    for (const LeaderboardScore& s : m_Leaderboard.scores)
        Debug::Log(std::to_string(s.rank) + ". " + s.player + " " + std::to_string(s.value) + " " + s.date);
}

void LocalGameCenterManager::ReportScore(long long score, const std::string& leaderboardID) {
    // A score reported before sign-in is dropped, not kept for later.
    if (!IsAuthenticated) {
        Debug::Log("Failed: User not authenticated!");
        return;
    }
    Board().ReportScore(score, leaderboardID, [](bool success) {
        Debug::Log(success ? "Reported score successfully" : "Failed to report score");
    });
}

void LocalGameCenterManager::ResetStatics() {
    agent.reset();
    LEADERBOARD_ID.clear();
    IsAuthenticated = false;
}
