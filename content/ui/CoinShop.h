#pragma once
// The coins on the main screen: the balance, the environment shop that spends them on decoration
// levels, and the daily reward panel that pays them. A main screen calls, in this order:
//
//   CoinsHandler* coins = BuildCoinBalance(root, {0.5f, 0.5f}, {-400, 60}, {220, 110});
//   BuildEnvironmentShop(buttons, {0.5f, 0.5f}, {355, -390}, {330, 120});
//   BuildDailyRewardPanel(coins->transform());
//
// Positions are canvas units of the 1080x1920 layout. The shop's window and the reward panel sit
// on canvases of their own (sorting orders kShopCanvasOrder and kRewardCanvasOrder), so they open
// over everything of the main screen and under the unlock cards; the shop runs while its window
// is closed (it tells the track the bought level every frame).
#include <memory>

#include "engine/core/MathTypes.h"

class CoinsHandler;
class DailyRewardHandler;
class EvnUpgradeHandler;
class Texture2D;
class Transform;

inline constexpr int kShopCanvasOrder = 10;
inline constexpr int kRewardCanvasOrder = 20;

// A gold coin, drawn once.
std::shared_ptr<Texture2D> CoinIcon();

// A coin and the balance beside it, on a plate of `size` centred at `position` from `anchor`.
CoinsHandler* BuildCoinBalance(Transform* parent, Vector2 anchor, Vector2 position, Vector2 size);

// The SHOP button (with the callout that invites a purchase) and the shop's window: the track as
// bought so far, what the next level adds, its price, the balance, UPGRADE and CLOSE.
EvnUpgradeHandler* BuildEnvironmentShop(Transform* buttonParent, Vector2 anchor, Vector2 position, Vector2 size);

// The daily reward panel: seven day cards, today's with CLAIM; the claimed coins fly to
// `coinsTarget` (the balance; may be null, then they fly to the top of the screen).
DailyRewardHandler* BuildDailyRewardPanel(Transform* coinsTarget);
