/*
 * Passes clicks on the Button of the same object to the live purchase manager, from Start until
 * OnDestroy; without a manager a click does nothing.
 */
#include "game/services/RestoreInApp.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/services/PurchaseManager.h"

void RestoreInApp::Start() {
    if (auto* button = GetComponent<Button>()) button->onClick.Add(this, &RestoreInApp::RestoreInAppPurchase);
}

void RestoreInApp::OnDestroy() {
    if (auto* button = GetComponent<Button>()) button->onClick.Remove(this, &RestoreInApp::RestoreInAppPurchase);
}

void RestoreInApp::RestoreInAppPurchase() {
    if (PurchaseManager* pm = PurchaseManager::instance.get()) pm->RestorePurchases();
}
