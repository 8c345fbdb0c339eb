/*
 * Builds the manager objects for ads, purchases and the leaderboard, and lists the products for a
 * local store. Each builder follows one order: make the object, switch it off, add and fill its
 * components, then switch it on, so code that runs on activation finds its settings in place. The
 * product ids from ServiceSettings link the catalogue to the purchase manager's own list.
 */
#include "content/scenes/ServiceObjects.h"

#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/services/InAppHandler.h"
#include "game/services/LocalAdManager.h"
#include "game/services/LocalGameCenterManager.h"
#include "game/services/PurchaseManager.h"

// The ids here are the same three that productsDetails holds in BuildPurchaseManager, so a product
// added to one list belongs in the other too. The prices are plain display text.
std::vector<ShopItem> ShopCatalogue() {
    return {
        {ServiceSettings::kRemoveAdsProduct, "Remove Ads",
         "No banner, no ads between runs.\nYours for good; restore it any time.", "$1.99"},
        // The other two products grant nothing in the game: they are a thank-you to the maker.
        {ServiceSettings::kSmallTipProduct, "Small Tip", "A thank-you to the maker.\nIt changes nothing in the game.",
         "$0.99"},
        {ServiceSettings::kLargeTipProduct, "Large Tip",
         "A big thank-you to the maker.\nIt changes nothing in the game.", "$4.99"},
    };
}

void BuildAdManager() {
    GameObject* go = GameObject::Create("LocalAdManager");
    go->SetActive(false);
    auto* ads = go->AddComponent<LocalAdManager>();
    ads->bannerPos = LocalAdManager::BannerPos::LowerCenter;
    ads->dur_btw_ads = 10.f;
    ads->testDeviceIds = {"3fd1cfdda89ca648e17d6253c21a1d80", "0b8fd771b4afd4abe7f2f054e8a741e0",
                          "a1b2c3d4e5f60718293a4b5c6d7e8f90", "fedcba98765432100123456789abcdef"};
    go->SetActive(true);
}

void BuildPurchaseManager() {
    // Its own canvas, over the screens and under the store's dialog, so the indicator and the
    // alert travel with the manager from scene to scene.
    Canvas* canvas = UiKit::MakeCanvas("PurchaseManager", 60);
    GameObject* go = canvas->gameObject();
    // Off until the windows, the product list and the references between them are complete.
    go->SetActive(false);
    Transform* root = go->transform();

    UiKit::Window loading = UiKit::MakeWindow("PurchaseLoading", root, "PLEASE WAIT", {820, 520});
    UiKit::Label("PurchaseLoadingText", loading.card->transform(), "Talking to the store...", 56, {0.5f, 0.5f},
                 {0, -60}, {760, 120});
    UiKit::Window alert = UiKit::MakeWindow("PurchaseAlert", root, "STORE", {860, 640}, Color::Bytes(255, 92, 80));
    Text* alertText =
        UiKit::Label("PurchaseAlertText", alert.card->transform(), "", 56, {0.5f, 0.5f}, {0, 60}, {780, 180});

    auto* pm = go->AddComponent<PurchaseManager>();
    // Removing ads is bought once and kept, while the tips are consumable and can be bought again.
    pm->productsDetails = {
        {ServiceSettings::kRemoveAdsProduct, ProductDetails::ProductType::nonConsumable},
        {ServiceSettings::kSmallTipProduct, ProductDetails::ProductType::consumable},
        {ServiceSettings::kLargeTipProduct, ProductDetails::ProductType::consumable},
    };
    pm->loading = loading.root;
    pm->alert = alert.root;
    pm->alertText = alertText;
    // The OK handler holds a Ref and tests it before use, because the button's callback may run
    // after the manager is gone.
    Ref<PurchaseManager> ref = pm;
    UiKit::ButtonColumn(alert.card->transform(), -160, {{"OK", UiKit::kCalm, [ref] {
                                                             if (ref) ref->DeActiveAlert();
                                                         }}});
    go->AddComponent<InAppHandler>();
    // Both windows are hidden before the root is switched on, so neither flashes up at start.
    loading.root->SetActive(false);
    alert.root->SetActive(false);
    go->SetActive(true);
}

void BuildLeaderboardManager() {
    GameObject* go = GameObject::Create("LocalGameCenterManager");
    go->SetActive(false);
    go->AddComponent<LocalGameCenterManager>()->leaderBoardId = ServiceSettings::kLeaderboardId;
    go->SetActive(true);
}
