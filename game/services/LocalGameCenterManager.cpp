#include "game/services/LocalGameCenterManager.h"

#include "engine/core/Debug.h"

Ref<LocalGameCenterManager> LocalGameCenterManager::agent;

void LocalGameCenterManager::ResetStatics() { agent.reset(); }

void LocalGameCenterManager::Awake() { agent = this; }

void LocalGameCenterManager::OnDestroy() {
    if (agent.get() == this) agent.reset();
}

void LocalGameCenterManager::ReportScore(long long score, const std::string& leaderboardId) {
    reported.push_back({score, leaderboardId});
    Debug::Log("Leaderboard " + leaderboardId + " score " + std::to_string(score));
}
