#include "game/progression/CoinsHandler.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/progression/EvnUpgradeHandler.h"

// Compared as a number, not as text: the frame builds no string while the balance stands still.
void CoinsHandler::Update() {
    Text* t = coin.get();
    if (!t) return;
    const int balance = EvnUpgradeHandler::ShownCoins();
    if (balance == shown_) return;
    shown_ = balance;
    t->text = std::to_string(balance);
    GameObject* go = t->gameObject();
    Tween::CancelOwned(this);
    Tween::Scale(go, Vector3(1.f), 0.5f).SetFrom(Vector3(0.f)).SetEase(Ease::OutBack).SetOwner(this);
}
