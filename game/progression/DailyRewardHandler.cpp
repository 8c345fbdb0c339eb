/*
 * Builds one card per reward day, opens the panel when LaunchRewardAlert fires, and pays out
 * today's card once. Awake hides the panel and fixes the streak day; Start builds the cards and
 * measures where the flying text must land. A claim first writes the preferences, then runs two
 * separate timelines: the text's flight, which ends in OnRewardRecieved, and the closing of the
 * panel, which ends in OnRewardClosed. The static coinsInFlight links the claim to the balance
 * display, which holds those coins back until the text lands.
 */
#include "game/progression/DailyRewardHandler.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/progression/DailyReward.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "game/progression/LaunchNotification.h"
#include "game/progression/PlayerPresfManager.h"
#include "game/ui/WobbleEffect.h"

Event<int> DailyRewardHandler::OnRewardRecieved;
Event<> DailyRewardHandler::OnRewardClosed;
Vector3 DailyRewardHandler::totalCoinsPos{0.f};
int DailyRewardHandler::coinsInFlight = 0;

namespace {
constexpr const char* kClaimedDayKey = "receivedRewardDayNum";
constexpr float kOpenSeconds = 0.5f;
// Shorter than the linger below, so the coins land before the panel starts to fold.
constexpr float kFlightSeconds = 1.f;
constexpr float kLingerSeconds = 1.5f;
constexpr float kCloseSeconds = 0.5f;
}  // namespace

GameObject* DailyRewardHandler::Panel() const {
    Transform* parent = bg ? bg->parent() : nullptr;
    return parent ? parent->gameObject() : nullptr;
}

bool DailyRewardHandler::IsOpen() const {
    const GameObject* panel = Panel();
    return panel && panel->activeInHierarchy() && _rawImage && _rawImage->enabled();
}

void DailyRewardHandler::Awake() {
    totalRewardDays = 7;
    rewardValues = {10, 30, 50, 70, 90, 110, 130};
    dullValue = 0.6f;
    // Must be set before SetActiveDailyReward below, which switches the backdrop through it.
    _rawImage = GetComponent<RawImage>();
    streakDay_ = PlayerPresfManager::consecutiveDay;
    SetActiveDailyReward(false);
    LaunchNotification::LaunchRewardAlert.Add(this, &DailyRewardHandler::LaunchDailyReward);
    subscribed_ = true;
}

void DailyRewardHandler::OnDestroy() {
    Tween::CancelOwned(this);
    // Coins still flying are in the store already; the next screen shows them.
    coinsInFlight = 0;
    if (subscribed_) LaunchNotification::LaunchRewardAlert.Remove(this, &DailyRewardHandler::LaunchDailyReward);
}

void DailyRewardHandler::Start() {
    if (Text* t = rewardText.get()) {
        t->text.clear();
        t->gameObject()->SetActive(false);
    }
    // Past the last reward day no cards are built; LaunchDailyReward refuses the same days, so an
    // empty panel is not opened.
    if (streakDay_ > totalRewardDays) return;
    BuildCards();
    if (Text* t = rewardText.get()) {
        // The flying text ends on the balance: its place in the text's own parent, laid out now.
        if (Transform* target = coinsTarget.get()) {
            // The target's world position is read next, so pending layout has to be applied first.
            // It is converted to the parent's space because the flight is a local move.
            Canvas::ForceUpdateCanvases();
            if (Transform* parent = t->transform()->parent())
                t->transform()->SetLocalPosition(parent->InverseTransformPoint(target->position()));
        }
        // Without a target or a parent, the place the text has in the scene serves as the landing
        // point.
        totalCoinsPos = t->transform()->localPosition();
    }
}

// The streak day sorts the cards into four kinds. With a streak of 3, cards 1 and 2 are marked as
// done, card 3 gets the claim button, card 4 is dulled and reads "Tomorrow", and cards 5 to 7 are
// dulled without a caption. On day 7 there is no card for tomorrow, so claimTomorrowReward stays
// empty.
void DailyRewardHandler::BuildCards() {
    const int today = streakDay_;
    const int days = std::min(totalRewardDays, static_cast<int>(rewardValues.size()));
    for (int d = 1; d <= days && reward && bg; ++d) {
        GameObject* copy = Object::Instantiate(reward->gameObject(), bg.get());
        if (!copy) continue;
        copy->name = "Day" + std::to_string(d);
        copy->transform()->SetLocalPosition(Vector3(0.f));
        copy->transform()->SetLocalScale(Vector3(1.f));
        copy->SetActive(true);
        DailyReward* card = copy->GetComponent<DailyReward>();
        dailyReward = card;
        if (!card) continue;
        // Days count from 1 and the array from 0: day 3 takes rewardValues[2], which is 50.
        const int coins = rewardValues[static_cast<std::size_t>(d - 1)];
        if (card->text_day) card->text_day->text = "Day\n" + std::to_string(d);
        if (card->text_reward) card->text_reward->text = "+" + std::to_string(coins);
        if (d == today + 1) {
            card->Dull(dullValue);
            // The mark's object is not hidden here, only its picture, because the "Tomorrow"
            // caption sits under it.
            card->SetDoneImage(false);
            card->ShowClaim(false);
            card->SetDoneText("Tomorrow");
            claimTomorrowReward = card;
        } else if (d > today + 1) {
            card->ShowClaim(false);
            card->Dull(dullValue);
            card->SetDoneText("");
        } else if (d == today) {
            card->SetDoneImage(true);
            claimTodayReward = card;
            rewardCoins = coins;
            if (Button* claim = card->claim.get()) {
                // The listener tests its own reference at each press instead of relying on a bare
                // this pointer.
                Ref<DailyRewardHandler> self = this;
                claim->onClick.Add([self] {
                    if (self) self->ClaimReward();
                });
                auto* wobble = claim->gameObject()->AddComponent<WobbleEffect>();
                wobble->dur = 0.5f;
                wobble->wobbleAmount = 0.85f;
            }
            isClaimButtonPressed = false;
            card->SetDoneText("Today");
            // Hides the "Today" caption along with the mark; ClaimReward brings both back.
            card->ShowDone(false);
        } else {
            card->SetDoneImage(true);
            card->ShowDone(true);
            card->ShowClaim(false);
            card->SetDoneText("");
        }
    }
}

void DailyRewardHandler::LaunchDailyReward() {
    const int claimed = PlayerPresfManager::receivedRewardDayNum;
    // With a streak of 3, a last claimed day of 2 opens the panel and a last claimed day of 3 does
    // not.
    if (streakDay_ >= 1 && streakDay_ <= totalRewardDays && streakDay_ != claimed) {
        Debug::Log("Reward");
        SetActiveDailyReward(true);
    } else {
        Debug::Log("alereadyRewarded " + std::to_string(claimed) + "d " + std::to_string(streakDay_));
    }
}

void DailyRewardHandler::SetActiveDailyReward(bool stats) {
    GameObject* panel = Panel();
    if (panel) panel->SetActive(stats);
    if (heading) heading->gameObject()->SetActive(stats);
    if (_rawImage) _rawImage->SetEnabled(stats);
    // The rest is the opening animation, so hiding stops here and leaves the scale as it is.
    if (!stats || !panel) return;
    Transform* t = panel->transform();
    const Vector3 s = t->localScale();
    // Starts flat in x, so the panel unfolds sideways; a closed panel was also left at x 0.
    t->SetLocalScale({0.f, s.y, s.z});
    Tween::Scale(panel, Vector3(1.f), kOpenSeconds).SetEase(Ease::OutBack).SetOwner(this);
}

void DailyRewardHandler::ClaimReward() {
    // The panel stays up for about two seconds after a claim; this flag keeps further presses in
    // that time from paying again.
    if (isClaimButtonPressed) return;
    if (DailyReward* today = claimTodayReward.get()) {
        isClaimButtonPressed = true;
        // Credit comes before the flight: it sets coinsInFlight, and the flight may finish at once
        // and clear it. In the other order those coins would stay held back from the display.
        CreditReward();
        RewardCoinMoveEffect();
        today->ShowDone(true);
        today->ShowClaim(false);
        today->SetDoneText("Today");
    }
    if (DailyReward* tomorrow = claimTomorrowReward.get()) {
        tomorrow->ShowDone(true);
        tomorrow->SetDoneImage(false);
        tomorrow->SetDoneText("Tomorrow");
    }
    StartCoroutine(CloseRewardAlert());
}

// The claimed day and its coins are stored in one write, at the press: whatever happens to the
// flying text (the screen left, the game quit), the reward is the player's.
void DailyRewardHandler::CreditReward() {
    // The balance is read from the store, a negative one counts as 0, and the sum stops at the
    // integer limit instead of wrapping. With 120 stored and the 50 of day 3, 170 is written.
    const int balance = Mathf::SaturatingAdd(std::max(0, PlayerPrefs::GetInt(EvnUpgradeHandler::kCoinsKey, 0)),
                                             std::max(0, rewardCoins));
    PlayerPrefs::SetInts({{kClaimedDayKey, streakDay_}, {EvnUpgradeHandler::kCoinsKey, balance}});
    PlayerPresfManager::receivedRewardDayNum = streakDay_;
    EvnUpgradeHandler::totalCoins = balance;
    // The cached balance has already grown, so the same amount is held back: ShownCoins still
    // gives 170 - 50 = 120 until the text lands.
    coinsInFlight = std::max(0, rewardCoins);
    Debug::Log("Daily reward of day " + std::to_string(streakDay_) + ": " + std::to_string(rewardCoins) +
               " coins, balance " + std::to_string(balance));
}

void DailyRewardHandler::RewardCoinMoveEffect() {
    Text* t = rewardText.get();
    const DailyReward* today = claimTodayReward.get();
    if (!t || !today || !today->text_reward) {
        // With nothing to fly, the arrival is reported at once, so the balance display still
        // catches up.
        DeactiveSelf();
        return;
    }
    t->text = "+" + std::to_string(rewardCoins);
    GameObject* go = t->gameObject();
    go->SetActive(true);
    // The start is a world position because the card's text has another parent; the move itself
    // then runs in the flying text's own parent space.
    go->transform()->SetPosition(today->text_reward->transform()->position());
    Tween::MoveLocal(go, totalCoinsPos, kFlightSeconds)
        .SetEase(Ease::InBack)
        .SetOwner(this)
        .SetOnComplete(this, [this] { DeactiveSelf(); });
}

void DailyRewardHandler::DeactiveSelf() {
    // Cleared before the event, because listeners redraw the balance and would otherwise still
    // leave these coins out.
    coinsInFlight = 0;
    OnRewardRecieved.Invoke(rewardCoins);
    if (rewardText) rewardText->gameObject()->SetActive(false);
}

Routine DailyRewardHandler::CloseRewardAlert() {
    co_await WaitForSeconds{kLingerSeconds};
    if (GameObject* panel = Panel()) {
        const Vector3 s = panel->transform()->localScale();
        Tween::Scale(panel, {0.f, s.y, s.z}, kCloseSeconds).SetEase(Ease::InBack).SetOwner(this);
    }
    // Waits out the folding tween; deactivating the panel earlier would cut it off.
    co_await WaitForSeconds{kCloseSeconds};
    // Closed for good: the heading goes with the panel.
    SetActiveDailyReward(false);
    OnRewardClosed.Invoke();
}

void DailyRewardHandler::ResetStatics() {
    OnRewardRecieved.Clear();
    OnRewardClosed.Clear();
    totalCoinsPos = Vector3(0.f);
    coinsInFlight = 0;
}
