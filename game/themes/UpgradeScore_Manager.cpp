#include "game/themes/UpgradeScore_Manager.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"

int UpgradeScore_Manager::stage_Index = -1;

namespace {
// Far beyond any stage a player reaches; shown and counted from (stage + 1, points times stage)
// without overflowing.
constexpr int kMaxStage = 1'000'000'000;
}  // namespace
int UpgradeScore_Manager::upgrade_CurrentScore = -1;

void UpgradeScore_Manager::Awake() {
    bonusTextList.clear();
    // Stored values are clamped to what they can mean: a damaged or edited store holds anything.
    if (upgrade_CurrentScore == -1) upgrade_CurrentScore = std::max(0, PlayerPrefs::GetInt("upgrade_CurrentScore", 0));
    if (stage_Index == -1) stage_Index = std::clamp(PlayerPrefs::GetInt("stage_Index", 1), 1, kMaxStage);
}

RectTransform* UpgradeScore_Manager::GetMovingText() { return bonusTextList.empty() ? nullptr : TakeItFromPool(); }

RectTransform* UpgradeScore_Manager::TakeItFromPool() {
    for (auto& item : bonusTextList) {
        if (item && !item->activeSelf()) {
            item->SetActive(true);
            return item->GetComponent<RectTransform>();
        }
    }
    return nullptr;
}

void UpgradeScore_Manager::DeActiveItem(GameObject* item) {
    if (item) item->SetActive(false);
}

void UpgradeScore_Manager::RaiseStage() {
    stage_Index = std::clamp(Mathf::SaturatingAdd(stage_Index, 1), 1, kMaxStage);
    PlayerPrefs::SetInt("stage_Index", stage_Index);
    // The end of a stage: the progress goes into the store's main file, beyond reach of damage
    // to its journal.
    PlayerPrefs::Checkpoint();
}

void UpgradeScore_Manager::ResetStatics() {
    stage_Index = -1;
    upgrade_CurrentScore = -1;
}
