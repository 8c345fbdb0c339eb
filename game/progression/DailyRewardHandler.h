#pragma once
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"

class DailyReward;
class RawImage;
class Text;
class Transform;

// The daily reward panel of the main screen: seven day cards, today's with a claim button; a claim
// stores the day and its coins at once, and a "+coins" text flies to the balance to show them.
// It works throughout with the streak length held when it was built: the day check of the visit
// runs a second later, and a change it finds shows from the next visit on.
class DailyRewardHandler : public Component {
public:
    static Event<int> OnRewardRecieved;  // the coins of a claim have reached the balance display
    static Event<> OnRewardClosed;       // the panel has closed after a claim
    static Vector3 totalCoinsPos;        // where the flying text ends, in its parent's space
    // Coins claimed and stored whose flying text has not landed yet (the balance shows them then).
    static int coinsInFlight;

    // ---- scene configuration ----
    Ref<Transform> reward;       // day card template (made from a template, carries a DailyReward)
    Ref<Transform> bg;           // container of the cards; its parent opens and closes
    Ref<Text> heading;           // shown and hidden with the panel
    Ref<Text> rewardText;        // the "+coins" text that flies to the balance
    Ref<Transform> coinsTarget;  // our own: the balance display the coins fly to

    // ---- state ----
    Ref<RawImage> _rawImage;  // the backdrop on the handler's own object
    int totalRewardDays = 7;
    std::array<int, 7> rewardValues{};
    float dullValue = 0.6f;
    Ref<DailyReward> dailyReward;
    Ref<DailyReward> claimTodayReward;
    Ref<DailyReward> claimTomorrowReward;
    int rewardCoins = 0;
    bool isClaimButtonPressed = false;

    void LaunchDailyReward();
    void SetActiveDailyReward(bool stats);
    void ClaimReward();
    void RewardCoinMoveEffect();
    void DeactiveSelf();
    Routine CloseRewardAlert();

    // The streak day the panel was built for.
    int StreakDay() const { return streakDay_; }
    bool IsOpen() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void BuildCards();
    void CreditReward();
    GameObject* Panel() const;

    int streakDay_ = 1;
    bool subscribed_ = false;
};
