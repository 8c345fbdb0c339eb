// The daily reward panel of the main screen (declared in CoinShop.h).
#include <cmath>
#include <string>

#include "content/ui/CoinShop.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "game/audio/SoundManager.h"
#include "game/progression/DailyReward.h"
#include "game/progression/DailyRewardHandler.h"

namespace {

constexpr Vector2 kCardSize{220.f, 300.f};
const Color kCardPlate = Color::Bytes(48, 62, 112);
const Color kClaimed = Color::Bytes(80, 220, 110);

// A tick in white with soft edges (tint it with the image's colour).
std::shared_ptr<Texture2D> TickIcon() {
    const auto segment = [](float u, float v, float ax, float ay, float bx, float by) {
        const float dx = bx - ax, dy = by - ay;
        const float k = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
        const float px = ax + dx * k - u, py = ay + dy * k - v;
        return std::sqrt(px * px + py * py);
    };
    return UiKit::DrawnIcon("TickIcon", 96, [segment](float u, float v) {
        return std::min(segment(u, v, -0.7f, 0.05f, -0.2f, -0.5f), segment(u, v, -0.2f, -0.5f, 0.75f, 0.6f)) < 0.16f;
    });
}

// One day card: the day, a coin and its amount, the tick of a claimed day with "Today" or
// "Tomorrow" under it, and the claim button.
Prefab DayCardPrefab() {
    return Prefab("DayCard", [](GameObject& root) {
        auto* rt = RectTransform::For(&root);
        rt->sizeDelta = kCardSize;
        Image* plate = root.AddComponent<Image>();
        plate->color = kCardPlate;
        plate->raycastTarget = false;
        auto* edge = root.AddComponent<Outline>();
        edge->effectColor = Color::Bytes(255, 255, 255, 70);
        edge->effectDistance = {3.f, -3.f};
        auto* group = root.AddComponent<CanvasGroup>();
        Transform* t = root.transform();
        auto* card = root.AddComponent<DailyReward>();
        card->group = group;
        card->text_day = UiKit::Label("DayText", t, "Day\n1", 36, {0.5f, 1.f}, {0, -6}, {210, 88});
        Image* coin = UiKit::Panel("DayCoin", t, Color::White(), {0.5f, 0.5f}, {0, 22}, {56, 56});
        coin->sprite = CoinIcon();
        coin->raycastTarget = false;
        card->text_reward = UiKit::Label("RewardText", t, "+10", 46, {0.5f, 0.5f}, {0, -36}, {210, 56},
                                         TextAnchor::MiddleCenter, UiKit::kGold);
        Image* tick = UiKit::Panel("Done", t, kClaimed, {0.5f, 0.5f}, {0, 10}, {150, 150});
        tick->sprite = TickIcon();
        tick->raycastTarget = false;
        UiKit::Label("DoneText", tick->transform(), "", 36, {0.5f, 0.5f}, {0, -115}, {210, 60},
                     TextAnchor::MiddleCenter, UiKit::kInk);
        tick->gameObject()->SetActive(false);
        card->done = tick;
        card->claim = UiKit::PushButton("ClaimButton", t, "CLAIM", {0.5f, 0.f}, {0, 8}, {200, 72}, UiKit::kGo, {}, 38);
    });
}

}  // namespace

DailyRewardHandler* BuildDailyRewardPanel(Transform* coinsTarget) {
    Canvas* canvas = UiKit::MakeCanvas("DailyRewardCanvas", kRewardCanvasOrder);
    GameObject* root = UiKit::Node("DailyReward", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
    root->SetActive(false);
    UiKit::Fill(root);
    // The backdrop: while it is on, it takes every press meant for the screen under it.
    auto* backdrop = root->AddComponent<RawImage>();
    // Nearly opaque: the screen's own title must not read through the panel's heading.
    backdrop->color = Color::Bytes(8, 10, 24, 230);
    Transform* r = root->transform();

    Text* heading = UiKit::Label("DailyRewardHeading", r, "DAILY REWARD", 110, {0.5f, 0.5f}, {0, 560}, {1000, 150},
                                 TextAnchor::MiddleCenter, UiKit::kGold);
    Image* panel = UiKit::Panel("DailyRewardPanel", r, UiKit::kCard, {0.5f, 0.5f}, {0, 20}, {1000, 900});
    auto* edge = panel->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 206, 48, 200);
    edge->effectDistance = {6.f, -6.f};
    Transform* p = panel->transform();
    Text* hint = UiKit::Label("DailyRewardHint", p, "Come back tomorrow: every day of a streak pays more!", 46,
                              {0.5f, 1.f}, {0, -24}, {940, 130});
    hint->resizeTextForBestFit = true;
    hint->resizeTextMinSize = 30;
    hint->resizeTextMaxSize = 46;

    GameObject* cards = UiKit::Node("RewardCards", p, {0.5f, 0.5f}, {0, -50}, {980, 640});
    auto* grid = cards->AddComponent<GridLayoutGroup>();
    grid->cellSize = kCardSize;
    grid->spacing = {20.f, 30.f};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 4;
    grid->childAlignment = TextAnchor::UpperCenter;
    grid->padding.top = 10.f;

    // The card template stays hidden beside the cards; the panel makes its seven copies.
    GameObject* tmpl = Object::Instantiate(DayCardPrefab(), p);
    tmpl->SetActive(false);

    // Last, so it flies over everything of the panel.
    Text* flying = UiKit::Label("RewardCoinsText", r, "", 90, {0.5f, 0.5f}, {0, 860}, {400, 120},
                                TextAnchor::MiddleCenter, UiKit::kGold);
    flying->raycastTarget = false;

    auto* handler = root->AddComponent<DailyRewardHandler>();
    handler->reward = tmpl->transform();
    handler->bg = cards->transform();
    handler->heading = heading;
    handler->rewardText = flying;
    handler->coinsTarget = coinsTarget;
    root->SetActive(true);
    return handler;
}
