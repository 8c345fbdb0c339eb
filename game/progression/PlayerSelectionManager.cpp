/*
 * Builds the vehicle selection screen and records when a new vehicle has been driven. Awake loads
 * the stored states and the choice, makes one numbered card with a model per roster entry, then
 * sizes the container to fit. The static functions need no screen object, but
 * CheckPlayingWithNewCharacter relies on the state cache and targetNumber.
 */
#include "game/progression/PlayerSelectionManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/SoundManager.h"
#include "game/core/ConstantVariables.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/progression/PlayerSelection.h"

void PlayerSelectionManager::CheckPlayingWithNewCharacter() {
    const int n = PlayerSelectionData::targetNumber;
    auto& cache = PlayerPresfManager::playersStatsValue;
    // Before the screen was first built the number is 0, and nothing is marked.
    if (n < 1 || static_cast<std::size_t>(n) >= cache.size()) return;
    // Only state 2 moves on to 3; vehicles in state 0 or 1 keep their state.
    if (cache[n] == PlayerStatsEnum::displayedUnlockedAlert)
        PlayerPresfManager::Prefs_SetPlayerStats(n, PlayerStatsEnum::playedWithNewCharcter);
}

float PlayerSelectionManager::GridHeight(int count, float h, float s) {
    // The division counts full rows, and a partly filled row adds one card height. With height 200
    // and spacing 20, 6 cards give 440 + 50 = 490 and 7 cards give 440 + 200 + 50 = 690.
    const float rows = static_cast<float>(count / 3);
    return (h + s) * rows + (count % 3 == 0 ? 0.f : h) + 50.f;
}

void PlayerSelectionManager::GoToMainMenu() {
    SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
    SceneManager::LoadScene(ConstantVariables::MainScene_Name);
}

void PlayerSelectionManager::Awake() {
    // A list assigned to the component takes precedence over the shared instance.
    if (!playerPrefabs) playerPrefabs = PlayerList::instance;
    if (!playerPrefabs) {
        Debug::LogError("PlayerList is not assign...start from MainScreen");
        return;
    }
    const PlayerList& list = *playerPrefabs;
    // Comes before the cards are made, because their Start reads the cached states and
    // targetNumber.
    PlayerPresfManager::Init(list.Count());
    PlayerSelectionData::targetNumber = PlayerPresfManager::selectedPlayerNum;
    if (!content || !item) return;
    for (int i = 0; i < list.Count(); ++i) {
        GameObject* card = Object::Instantiate(item, content->transform());
        card->name = playerName + std::to_string(i + 1);
        card->transform()->SetLocalPosition(Vector3(0.f));
        card->transform()->SetLocalScale(Vector3(1.f));
        auto* selection = card->GetComponentInChildren<PlayerSelection>(true);
        if (selection) selection->number = i + 1;
        GameObject* model = list.CopyOf(i, card->transform());
        if (model && spawnPoint) {
            model->transform()->SetLocalPosition(spawnPoint->localPosition());
            model->transform()->SetLocalScale(spawnPoint->localScale());
        }
        // Drawn right after the card's background, under its texts and buttons.
        if (model) model->transform()->SetAsFirstSibling();
        // The card's Start takes its PlayerData from this copy; without one it has no name or goal
        // to show.
        if (selection) selection->playerSampleRef = model;
    }
    const GridLayoutGroup* grid = content->GetComponent<GridLayoutGroup>();
    if (!grid) return;
    const float height = GridHeight(list.Count(), grid->cellSize.y, grid->spacing.y);
    content->sizeDelta = {content->sizeDelta.x, height};
}
