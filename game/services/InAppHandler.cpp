/*
 * Passes completed purchases from PurchaseManager on to VessaBridge, and restore requests back to
 * PurchaseManager. Each handler subscribes in Start and unsubscribes in OnDestroy; only the one
 * held in instance clears it when destroyed.
 */
#include "game/services/InAppHandler.h"

#include "engine/core/Debug.h"
#include "game/services/PurchaseManager.h"
#include "game/services/VessaBridge.h"

Ref<InAppHandler> InAppHandler::instance;

void InAppHandler::Awake() {
    if (!instance) instance = this;
}

void InAppHandler::Start() { PurchaseManager::OnInAppPurchasedCompleted.Add(this, &InAppHandler::OnInAppPurchased); }

void InAppHandler::OnDestroy() {
    PurchaseManager::OnInAppPurchasedCompleted.Remove(this, &InAppHandler::OnInAppPurchased);
    if (instance.get() == this) instance.reset();
}

void InAppHandler::OnInAppPurchased(int productNum) {
    // The event counts products from 1 and the enum from 0, hence the + 1.
    if (productNum == static_cast<int>(PurchaseManager::ProductName::removeAds) + 1) VessaBridge::RemoveAds();
    VessaBridge::inAppResponse = 0;
}

void InAppHandler::onRestorePurchses() {
    if (PurchaseManager* pm = PurchaseManager::instance.get()) pm->RestorePurchases();
    Debug::Log("Restore Request...");
}

void InAppHandler::ResetStatics() { instance.reset(); }
