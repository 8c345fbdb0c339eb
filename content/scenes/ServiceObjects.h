#pragma once
// The objects that speak for the services (ads, purchases, the leaderboard) and their settings.
// The ad and purchase managers outlive the scenes: every scene that needs one builds it, and a
// later copy removes itself.
#include <string>
#include <vector>

namespace ServiceSettings {
inline constexpr const char* kRemoveAdsProduct = "cornerline.removeads";
inline constexpr const char* kSmallTipProduct = "cornerline.tip.small";
inline constexpr const char* kLargeTipProduct = "cornerline.tip.large";
inline constexpr const char* kLeaderboardId = "cornerline.endless.best";
inline constexpr const char* kRateUsUrl = "https://example.org/cornerline/rate";
inline constexpr const char* kMoreAppsUrl = "https://example.org/cornerline/more-games";
}  // namespace ServiceSettings

// What the game sells, as a store that lists the products locally shows it.
struct ShopItem {
    std::string id;
    std::string title;
    std::string description;
    std::string price;
};
std::vector<ShopItem> ShopCatalogue();

void BuildAdManager();
// The purchase manager with its handler, its loading indicator and its alert.
void BuildPurchaseManager();
// The leaderboard's manager for this scene.
void BuildLeaderboardManager();
