/*
 * Runs the shop that sells decoration levels in order and keeps the coin balance it is paid from.
 * Start loads balance and level from the preferences, records the resting pose of each decoration
 * and evaluates the button. A press goes through ManageSelctedItem, which takes a one-second lock,
 * stores the purchase, lets the new group rise and the old one sink, and has AllowSelectItem
 * refresh the labels. CheckUpgrade chooses between the price and the blinking offer, and
 * MoreComingSoon takes over at the last level. Levels are 0-based, and requiredCoins[k] is the
 * price of reaching level k.
 */
#include "game/progression/EvnUpgradeHandler.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/progression/DailyRewardHandler.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/ui/WobbleEffect.h"

// -1 means not loaded yet; Coins() reads the store on first use, so other screens can ask before a
// shop has started.
int EvnUpgradeHandler::totalCoins = -1;
int EvnUpgradeHandler::currentIndex = 0;

namespace {
constexpr float kStepSeconds = 1.f;
constexpr float kBlinkSeconds = 0.5f;
constexpr float kEffectSeconds = 2.f;
constexpr float kPopSeconds = 0.5f;

GameObject* ParentOf(const Ref<Text>& t) {
    Transform* p = t ? t->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

GameObject* ChildOf(const Ref<Text>& t, int index) {
    Transform* c = t && t->transform()->childCount() > index ? t->transform()->GetChild(index) : nullptr;
    return c ? c->gameObject() : nullptr;
}

void Pop(Text* t) {
    if (!t) return;
    GameObject* go = t->gameObject();
    // Ends whatever tween the object still has, so two pops in a row do not fight over its scale.
    Tween::Cancel(go);
    Tween::Scale(go, Vector3(1.f), kPopSeconds).SetFrom(Vector3(0.f)).SetEase(Ease::OutBack);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The balance and the level

int EvnUpgradeHandler::Coins() {
    // A negative stored value becomes 0, which also keeps it from looking like the not-loaded
    // mark.
    if (totalCoins < 0) totalCoins = std::max(0, PlayerPrefs::GetInt(kCoinsKey, 0));
    return totalCoins;
}

// With a balance of 170 and 50 coins still flying, 120 is shown.
int EvnUpgradeHandler::ShownCoins() { return std::max(0, Coins() - std::max(0, DailyRewardHandler::coinsInFlight)); }

int EvnUpgradeHandler::StoredLevel(int levelCount) {
    const int stored = PlayerPrefs::GetInt(kLevelKey, 0);
    if (levelCount <= 0) return 0;
    // A stored level of 9 in a shop of 5 levels gives 4. The store itself is not corrected, only
    // the value returned.
    const int kept = std::clamp(stored, 0, levelCount - 1);
    if (kept != stored)
        Debug::LogWarning("currentIndex held " + std::to_string(stored) + "; level " + std::to_string(kept) +
                          " is shown");
    return kept;
}

int EvnUpgradeHandler::LevelCount() const {
    // A level needs both a group and a price, so the shorter list counts, cut at the first price
    // that is not positive. Five groups with prices 0, 100, 250, 0, 400 give 3 levels. Entry 0 is
    // not checked because level 0 is never bought.
    int n = static_cast<int>(std::min(items.size(), requiredCoins.size()));
    for (int k = 1; k < n; ++k)
        if (requiredCoins[static_cast<std::size_t>(k)] <= 0) return k;
    return n;
}

GameObject* EvnUpgradeHandler::UpgradeButton() const { return ParentOf(textIndex); }
GameObject* EvnUpgradeHandler::PriceDisplay() const { return ParentOf(textRequiredCoins); }

void EvnUpgradeHandler::SetShown(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void EvnUpgradeHandler::Start() {
    totalCoins = std::max(0, PlayerPrefs::GetInt(kCoinsKey, 0));
    const int levels = LevelCount();
    if (levels != static_cast<int>(items.size()) || requiredCoins.size() != items.size())
        Debug::LogWarning("The shop has " + std::to_string(items.size()) + " levels and " +
                          std::to_string(requiredCoins.size()) + " prices; it sells " + std::to_string(levels));
    currentIndex = StoredLevel(levels);
    if (upgradeAlert) upgradeAlert->gameObject()->SetActive(false);
    // How far below its resting place a decoration starts its rise and ends its sinking.
    targetPos = {0.f, 4.f, 0.f};
    // Must run before ManageSelctedItem below, which may start a rise that moves and shrinks the
    // children; poses taken later would be wrong.
    RememberPoses();
    ShowOnly(currentIndex);
    if (textIndex) textIndex->text = std::to_string(currentIndex + 1);
    ShowNext();
    if (currentIndex < levels - 1) {
        if (textRequiredCoins)
            textRequiredCoins->text = std::to_string(requiredCoins[static_cast<std::size_t>(currentIndex + 1)]);
        // Buys nothing. If the next level is affordable, the current group plays its rise and the
        // offer appears; otherwise the price is shown.
        ManageSelctedItem(false);
        ShowBalance();
    } else {
        MoreComingSoon();
    }
    DailyRewardHandler::OnRewardRecieved.Add(this, &EvnUpgradeHandler::OnRewardRecieved);
    DailyRewardHandler::OnRewardClosed.Add(this, &EvnUpgradeHandler::OnRewardClosed);
    subscribed_ = true;
}

void EvnUpgradeHandler::Update() {
    const int shown = ShownCoins();
    // Compares against the shown coins, so the text also follows when coinsInFlight changes while
    // the balance does not.
    if (shown != shownBalance_) ShowBalance();
    const int levels = LevelCount();
    // Passed on every frame; an empty shop leaves the index as it was.
    if (levels > 0) ENV_Upgrade_Manager::current_ENV_Upgrade_Index = std::min(currentIndex, levels - 1);
}

// A routine ends with its object: the one-second lock must not outlive it.
void EvnUpgradeHandler::OnDisable() { isInProgess = 0; }

void EvnUpgradeHandler::OnDestroy() {
    Tween::CancelOwned(this);
    // Start may not have run, and then there is nothing to remove.
    if (!subscribed_) return;
    DailyRewardHandler::OnRewardRecieved.Remove(this, &EvnUpgradeHandler::OnRewardRecieved);
    DailyRewardHandler::OnRewardClosed.Remove(this, &EvnUpgradeHandler::OnRewardClosed);
}

void EvnUpgradeHandler::ShowBalance() {
    shownBalance_ = ShownCoins();
    if (textTotalCoins) textTotalCoins->text = std::to_string(shownBalance_);
}

// ---------------------------------------------------------------------------------------------
// Buying

void EvnUpgradeHandler::ManageSelctedItem(bool isButtonPressed) {
    // The lock lasts as long as the rise and the sinking, so a quick second press can neither buy
    // again nor interrupt them.
    if (isInProgess != 0) return;
    const int levels = LevelCount();
    if (currentIndex >= levels - 1) {
        MoreComingSoon();
        return;
    }
    // Too few coins: the button is refreshed, but no lock is taken and nothing moves.
    if (Coins() < requiredCoins[static_cast<std::size_t>(currentIndex + 1)]) {
        CheckUpgrade();
        return;
    }
    isInProgess = 1;
    if (isButtonPressed) {
        // The index moves first, so the next line charges the price of the level just reached.
        // From level 1 with 300 coins and requiredCoins[2] at 250, the result is level 2 and 50
        // coins.
        currentIndex += 1;
        totalCoins -= requiredCoins[static_cast<std::size_t>(currentIndex)];
        // The level and what it cost go to the store together.
        PlayerPrefs::SetInts({{kLevelKey, currentIndex}, {kCoinsKey, totalCoins}});
        Debug::Log("Upgraded to level " + std::to_string(currentIndex + 1));
        ShowBalance();
        PlayEffect();
        if (upgradeAlert) upgradeAlert->gameObject()->SetActive(false);
    }
    StartCoroutine(AllowSelectItem(currentIndex, kStepSeconds));
    Rise(currentIndex);
    // The group of the level before is still active after a purchase, so it has to be moved out of
    // the way.
    if (currentIndex > 0) Sink(currentIndex - 1);
}

Routine EvnUpgradeHandler::AllowSelectItem(int index, float dur) {
    // Lowered before CheckUpgrade, because a blink started there raises it again. If none starts,
    // running blinks end at their next step.
    enableEffect = false;
    CheckUpgrade();
    if (index < LevelCount() - 1) {
        // The label counts from 1 while the price belongs to the next level: index 0 reads "1"
        // beside requiredCoins[1].
        if (textIndex) textIndex->text = std::to_string(index + 1);
        if (textRequiredCoins)
            textRequiredCoins->text = std::to_string(requiredCoins[static_cast<std::size_t>(index + 1)]);
        ShowNext();
    } else {
        MoreComingSoon();
    }
    co_await WaitForSeconds{dur};
    isInProgess = 0;
}

void EvnUpgradeHandler::CheckUpgrade() {
    const int levels = LevelCount();
    if (currentIndex >= levels - 1) {
        MoreComingSoon();
        return;
    }
    const int price = requiredCoins[static_cast<std::size_t>(currentIndex + 1)];
    GameObject* caption = upgradeText ? upgradeText->gameObject() : nullptr;
    GameObject* callout = upgradeAlert ? upgradeAlert->gameObject() : nullptr;
    // Too few coins: the price replaces the caption, and the button stops wobbling.
    if (Coins() < price) {
        ResetUpdateButton();
        SetShown(caption, false);
        SetShown(PriceDisplay(), true);
        SetShown(callout, false);
        return;
    }
    AddEffectToUpdtateButton();
    SetShown(PriceDisplay(), false);
    SetShown(caption, true);
    SetShown(callout, true);
    Debug::Log(std::string("upgradeFlag ") + (upgradeFlag ? "True" : "False"));
    // The callout with its blinking first child appears on the first offer this handler makes.
    // Later offers, and those from index 7 up, hide it again and blink the caption instead.
    if (currentIndex > 6 || upgradeFlag) {
        StartBlink(caption);
        SetShown(callout, false);
        SetShown(caption, true);
    } else {
        upgradeFlag = true;
        Transform* first =
            callout && callout->transform()->childCount() > 0 ? callout->transform()->GetChild(0) : nullptr;
        StartBlink(first ? first->gameObject() : nullptr);
    }
    if (currentIndex + 1 < static_cast<int>(items.size())) {
        SetShown(caption, true);
        if (GameObject* priceText = ChildOf(upgradeText, 1))
            if (Text* t = priceText->GetComponent<Text>()) t->text = "for " + std::to_string(price) + " ";
    }
}

// The end state of the shop, reached from Start, a press or a refresh. It sets everything it needs
// itself, so repeated calls do no harm.
void EvnUpgradeHandler::MoreComingSoon() {
    if (upgradeAlert) upgradeAlert->gameObject()->SetActive(false);
    if (textIndex) textIndex->text = std::to_string(currentIndex + 1);
    SetShown(PriceDisplay(), false);
    // Nothing is left to buy: the button stops inviting a press.
    ResetUpdateButton();
    ShowNext();
    if (!upgradeText) return;
    upgradeText->gameObject()->SetActive(true);
    // Child 1 of the caption holds the "for 250" part and child 0 is hidden below, leaving "Coming
    // Soon" on its own.
    if (GameObject* priceText = ChildOf(upgradeText, 1))
        if (Text* t = priceText->GetComponent<Text>()) t->text.clear();
    SetShown(ChildOf(upgradeText, 0), false);
    upgradeText->text = "Coming Soon";
}

void EvnUpgradeHandler::AddEffectToUpdtateButton() {
    GameObject* button = UpgradeButton();
    // wobble_ remembers the running effect, so repeated checks do not stack a second one on the
    // button.
    if (!button || wobble_) return;
    auto* wobble = button->AddComponent<WobbleEffect>();
    wobble->dur = 0.5f;
    wobble->wobbleAmount = 1.2f;
    wobble_ = wobble;
}

void EvnUpgradeHandler::ResetUpdateButton() {
    GameObject* button = UpgradeButton();
    if (WobbleEffect* wobble = wobble_.get()) {
        // Its swing stops now, not at the end of the frame when it is gone.
        Tween::CancelOwned(wobble);
        Object::Destroy(wobble);
    }
    wobble_.reset();
    // The cancelled swing can leave the button at any size between its extremes, so the scale is
    // restored after the cancel, not before.
    if (button) button->transform()->SetLocalScale(Vector3(1.f));
}

// ---------------------------------------------------------------------------------------------
// The blink

void EvnUpgradeHandler::StartBlink(GameObject* target) {
    if (!target) return;
    // One blink per target: two out of step would flicker it.
    for (Blink& b : blinks_)
        if (b.target.get() == target) StopCoroutine(b.routine);
    // Also drops entries whose target is gone. The routines were stopped first, since the entry
    // holds the handle needed to stop them.
    std::erase_if(blinks_, [target](const Blink& b) { return !b.target || b.target.get() == target; });
    blinks_.push_back({target, StartCoroutine(UpgradeButtonEffect(target))});
}

// The routine runs on this handler and not on the target, so switching the target off does not end
// the blink.
Routine EvnUpgradeHandler::UpgradeButtonEffect(Ref<GameObject> target) {
    enableEffect = true;
    for (int step = 0;; ++step) {
        // Looked up again at each step, because the target may be destroyed during the wait.
        GameObject* go = target.get();
        if (!go) co_return;
        Text* text = go->GetComponent<Text>();
        // The two kinds of target end differently: a text stays visible, while an object without
        // one is hidden.
        if (!enableEffect) {
            if (text)
                text->SetEnabled(true);
            else
                go->SetActive(false);
            co_return;
        }
        // Even steps show and odd steps hide, half a second each, starting visible. For a text
        // only the component is switched, so its children do not blink with it.
        const bool show = step % 2 == 0;
        if (text)
            text->SetEnabled(show);
        else
            go->SetActive(show);
        co_await WaitForSeconds{kBlinkSeconds};
    }
}

// ---------------------------------------------------------------------------------------------
// The daily reward

void EvnUpgradeHandler::OnRewardRecieved(int gotCoins) {
    // The claim stored the coins with the claimed day; their arrival only shows them.
    totalCoins = std::max(0, PlayerPrefs::GetInt(kCoinsKey, 0));
    // gotCoins goes to the log alone; the balance read above already contains it, and adding it
    // would count the claim twice.
    Debug::Log("Reward arrived: " + std::to_string(gotCoins) + " coins, balance " + std::to_string(totalCoins));
    ShowBalance();
    Pop(textTotalCoins.get());
}

// A claim gets the same effect as a purchase, once the panel has closed.
void EvnUpgradeHandler::OnRewardClosed() { PlayEffect(); }

void EvnUpgradeHandler::PlayEffect() {
    GameObject* tmpl = upgradeEffect.get();
    if (!tmpl) return;
    Transform* t = tmpl->transform();
    // Each call plays its own copy, so a second effect can overlap the first, and the template
    // stays ready for the next.
    GameObject* copy = Object::Instantiate(tmpl, t->parent());
    if (!copy) return;
    copy->transform()->SetLocalPosition(t->localPosition());
    copy->transform()->SetLocalRotation(t->localRotation());
    copy->SetActive(true);
    Object::Destroy(copy, kEffectSeconds);
}

// ---------------------------------------------------------------------------------------------
// The decoration groups

void EvnUpgradeHandler::RememberPoses() {
    // Sized like items, with an empty list for a missing group, so Rise and Sink can use one level
    // index for both.
    poses_.assign(items.size(), {});
    for (std::size_t i = 0; i < items.size(); ++i) {
        Transform* group = items[i].get();
        if (!group) continue;
        for (int c = 0; c < group->childCount(); ++c) {
            Transform* child = group->GetChild(c);
            poses_[i].push_back({child, child->localPosition(), child->localScale()});
        }
    }
}

// Sets the state at Start without animation; later changes of level go through Rise and Sink.
void EvnUpgradeHandler::ShowOnly(int level) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (Transform* group = items[i].get()) group->gameObject()->SetActive(static_cast<int>(i) == level);
}

void EvnUpgradeHandler::Rise(int level) {
    if (level < 0 || level >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(level)]) return;
    // ShowOnly switched this group off unless it was the starting level.
    items[static_cast<std::size_t>(level)]->gameObject()->SetActive(true);
    for (const Pose& p : poses_[static_cast<std::size_t>(level)]) {
        GameObject* go = p.child ? p.child->gameObject() : nullptr;
        if (!go) continue;
        // A tween still running on the child would pull against the three started here.
        Tween::Cancel(go);
        // A pose holds no rotation: a risen child ends turned 180 degrees about y, and Sink turns
        // it back to 0.
        Tween::RotateLocal(go, {0.f, 180.f, 0.f}, kStepSeconds).SetEase(Ease::Linear).SetOwner(this);
        Tween::Scale(go, p.scale, kStepSeconds).SetFrom(Vector3(0.f)).SetEase(Ease::OutBack).SetOwner(this);
        // A child resting at y 1 starts at y -3 and climbs 4 units. The target is the remembered
        // pose, so interrupted moves do not add up to a drift.
        Tween::MoveLocal(go, p.position, kStepSeconds)
            .SetFrom(p.position - targetPos)
            .SetEase(Ease::OutBack)
            .SetOwner(this);
    }
}

// The reverse of Rise. The group is not deactivated afterwards; its children stay shrunk to
// nothing below their places.
void EvnUpgradeHandler::Sink(int level) {
    if (level < 0 || level >= static_cast<int>(items.size())) return;
    for (const Pose& p : poses_[static_cast<std::size_t>(level)]) {
        GameObject* go = p.child ? p.child->gameObject() : nullptr;
        if (!go) continue;
        Tween::Cancel(go);
        Tween::RotateLocal(go, Vector3(0.f), kStepSeconds).SetEase(Ease::Linear).SetOwner(this);
        Tween::Scale(go, Vector3(0.f), kStepSeconds).SetEase(Ease::InBack).SetOwner(this);
        Tween::MoveLocal(go, p.position - targetPos, kStepSeconds).SetEase(Ease::Linear).SetOwner(this);
    }
}

void EvnUpgradeHandler::ShowNext() {
    const std::size_t next = static_cast<std::size_t>(currentIndex + 1);
    // At index 2 of 5 levels the preview with index 3 is shown; at the last level they are all
    // hidden and the text is emptied.
    const bool more = currentIndex + 1 < LevelCount();
    for (std::size_t i = 0; i < nextItems.size(); ++i) SetShown(nextItems[i], more && i == next);
    if (textNext) textNext->text = more && next < nextTexts.size() ? nextTexts[next] : std::string();
}

void EvnUpgradeHandler::ResetStatics() {
    // Back to the not-loaded mark, so the next Coins() call reads the store again.
    totalCoins = -1;
    currentIndex = 0;
}
