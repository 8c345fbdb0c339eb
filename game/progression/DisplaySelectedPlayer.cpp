/*
 * Places a copy of the chosen vehicle at the spawn point and runs the badge beside it. Awake
 * resolves the roster and makes the copy; Start counts the vehicles for the badge and, if there
 * are any, starts the rocking. The rocking has no loop of its own: the end of each swing starts
 * the opposite one.
 */
#include "game/progression/DisplaySelectedPlayer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/progression/PlayerList.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/ui/WobbleEffect.h"

void DisplaySelectedPlayer::Awake() {
    if (!playerList) playerList = PlayerList::instance;
    const PlayerList* list = playerList.get();
    const int count = list ? list->Count() : 0;
    selectedPlayer = PlayerPresfManager::SelectedVehicle(count);
    if (!list || !spawnPoint) return;
    // Vehicle numbers start at 1 and roster indices at 0. The copy goes under the spawn point's
    // parent, so the spawn point's local position and scale fit it unchanged.
    GameObject* copy = list->CopyOf(selectedPlayer - 1, spawnPoint->parent());
    if (!copy) return;
    copy->transform()->SetLocalPosition(spawnPoint->localPosition());
    copy->transform()->SetLocalScale(spawnPoint->localScale());
    SetLayerRecursively(copy, Layers::Notification);
    shownModel = copy;
}

GameObject* DisplaySelectedPlayer::Badge() const {
    if (!text_displayNewCharacter) return nullptr;
    Transform* parent = text_displayNewCharacter->transform()->parent();
    return parent ? parent->gameObject() : nullptr;
}

void DisplaySelectedPlayer::Start() {
    const PlayerList* list = playerList.get();
    const int count = list ? list->Count() : 0;
    totalNewPlayers = 0;
    // Vehicle 1 is left out of the count.
    for (int n = 2; n <= count; ++n) {
        const int state = PlayerPresfManager::StatsOf(n);
        // A range test, so it depends on the order of the PlayerStatsEnum values: a state inserted
        // between these two would be counted as well.
        if (state >= PlayerStatsEnum::unlockedFromPlayerSelection && state <= PlayerStatsEnum::displayedUnlockedAlert)
            ++totalNewPlayers;
    }
    GameObject* badge = Badge();
    if (badge) badge->SetActive(totalNewPlayers > 0);
    if (text_displayNewCharacter) text_displayNewCharacter->text = std::to_string(totalNewPlayers);
    if (totalNewPlayers == 0) {
        if (badge) Tween::Cancel(badge);
    } else {
        if (badge && !badge->GetComponent<WobbleEffect>()) {
            auto* pulse = badge->AddComponent<WobbleEffect>();
            pulse->dur = 0.5f;
            pulse->wobbleAmount = 1.5f;
        }
        ShakeEffectRight();
    }
    // Set after the first swing has already read both values, so what the scene configured shapes
    // that swing alone.
    effDelay = 0.f;
    dur = 1.f;
}

void DisplaySelectedPlayer::Swing(float fromDegrees, bool thenLeft) {
    GameObject* badge = Badge();
    if (!badge) return;
    // Tilts the badge at once and lets it spring back to upright. The completion picks the other
    // side, giving 30, -30, 30 degrees and so on.
    badge->transform()->SetLocalEulerAngles({0.f, 0.f, fromDegrees});
    Tween::RotateLocal(badge, Vector3(0.f), dur)
        .SetEase(Ease::OutElastic)
        .SetDelay(effDelay)
        .SetOnComplete(this, [this, thenLeft] { thenLeft ? ShakeEffectLeft() : ShakeEffectRight(); });
}

void DisplaySelectedPlayer::ShakeEffectRight() { Swing(30.f, true); }
void DisplaySelectedPlayer::ShakeEffectLeft() { Swing(-30.f, false); }
