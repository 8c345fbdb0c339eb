#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"

class GameObject;
class Text;
class Transform;
class WobbleEffect;

// The environment upgrade shop, and the owner of the coin balance in memory. Each purchase raises
// the decoration level by one: the new level's group rises into view while the old one sinks
// away, and from then on every run's track carries the new level's decoration ring.
class EvnUpgradeHandler : public Component {
public:
    static constexpr const char* kCoinsKey = "totalCoins";
    static constexpr const char* kLevelKey = "currentIndex";
    static int totalCoins;    // the balance; -1 until it is first read from the store
    static int currentIndex;  // the bought level, 0-based

    // ---- scene configuration ----
    std::vector<Ref<Transform>> items;  // one group per level; only the current one is shown
    std::vector<int> requiredCoins;     // the price of reaching level k; entry 0 unused
    Ref<Text> textIndex;                // the level number; its parent is the upgrade button
    Ref<Text> textRequiredCoins;        // the next price; its parent is the price display
    Ref<Text> textTotalCoins;           // the balance
    Ref<Text> upgradeText;              // the caption: its own text, child 0, child 1 (a text)
    Ref<Transform> upgradeAlert;        // the callout inviting a purchase; its first child blinks
    Ref<GameObject> upgradeEffect;      // template of the burst shown on a purchase
    // Our own: what the next level adds, one preview and one text per level (entry 0 unused).
    std::vector<Ref<GameObject>> nextItems;
    std::vector<std::string> nextTexts;
    Ref<Text> textNext;

    // ---- state ----
    Vector3 targetPos{0.f, 4.f, 0.f};  // how far the decorations rise into place and sink away
    int isInProgess = 0;               // 1 for the second after a step: presses are ignored
    bool enableEffect = false;         // keeps a blink running
    bool upgradeFlag = false;          // the callout has been shown since the shop was made

    // The upgrade button calls it with true; a press that cannot buy only refreshes the state.
    void ManageSelctedItem(bool isButtonPressed);
    void CheckUpgrade();
    void MoreComingSoon();
    void OnRewardRecieved(int gotCoins);
    void OnRewardClosed();
    void AddEffectToUpdtateButton();
    void ResetUpdateButton();
    Routine AllowSelectItem(int index, float dur);
    Routine UpgradeButtonEffect(Ref<GameObject> target);

    // The levels on sale: the items that have a price, up to the first price that is not above 0
    // (a table shorter than the items, or damaged, never sells a level it cannot price).
    int LevelCount() const;
    // The balance, read from the store the first time it is asked for.
    static int Coins();
    // The balance as the screen shows it: coins of a claimed daily reward that are still flying to
    // the display are already in the store and in `totalCoins`, but shown only when they land.
    static int ShownCoins();
    // The stored level kept within `levelCount` levels (0 when there are none).
    static int StoredLevel(int levelCount);
    GameObject* UpgradeButton() const;
    GameObject* PriceDisplay() const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    struct Pose {
        Ref<Transform> child;
        Vector3 position{0.f};
        Vector3 scale{1.f};
    };
    struct Blink {
        Ref<GameObject> target;
        Coroutine routine;
    };

    void RememberPoses();
    void Rise(int level);
    void Sink(int level);
    void ShowOnly(int level);
    void ShowNext();
    void ShowBalance();
    void PlayEffect();
    void StartBlink(GameObject* target);
    static void SetShown(const Ref<GameObject>& go, bool on);

    std::vector<std::vector<Pose>> poses_;  // per item, its children at rest
    std::vector<Blink> blinks_;
    Ref<WobbleEffect> wobble_;
    int shownBalance_ = -1;
    bool subscribed_ = false;
};
