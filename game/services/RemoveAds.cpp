/*
 * Ties a button to the purchase of product 1 (removeAds is 0, plus 1) and hides its object when
 * the hub raises OnRemoveAds.
 */
#include "game/services/RemoveAds.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/services/PurchaseManager.h"
#include "game/services/VessaBridge.h"

void RemoveAds::Start() {
    if (auto* button = GetComponent<Button>()) button->onClick.Add(this, &RemoveAds::RemoveAd);
    VessaBridge::OnRemoveAds.Add(this, &RemoveAds::HideSelf);
    // The event may have been raised before this button subscribed, so the flag is checked as
    // well.
    if (VessaBridge::isAdsRemovedVal) HideSelf();
}

void RemoveAds::OnDestroy() {
    if (auto* button = GetComponent<Button>()) button->onClick.Remove(this, &RemoveAds::RemoveAd);
    VessaBridge::OnRemoveAds.Remove(this, &RemoveAds::HideSelf);
}

void RemoveAds::RemoveAd() {
    if (PurchaseManager* pm = PurchaseManager::instance.get())
        pm->BuyInAppNum(static_cast<int>(PurchaseManager::ProductName::removeAds) + 1);
}

void RemoveAds::HideSelf() { gameObject()->SetActive(false); }
