#include "content/ui/CoinShop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/track/TrackPrefabs.h"
#include "content/track/TrackTables.h"
#include "content/ui/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Outline.h"
#include "game/audio/SoundManager.h"
#include "game/progression/CoinsHandler.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "game/progression/MovingText.h"
#include "game/ui/UIFade.h"

namespace {

// Where the shop's window shows the track (card-centre units) and how big a metre is there.
constexpr float kPreviewY = 250.f;
constexpr float kPreviewScale = 21.f;
constexpr float kNextScale = 8.5f;
// The preview looks down on the corner from the front, turned a little so both roads show.
const Vector3 kPreviewTilt{-38.f, 35.f, 0.f};

Image* Icon(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, float size) {
    Image* img = UiKit::Panel(name, parent, Color::White(), anchor, position, {size, size});
    img->sprite = CoinIcon();
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// A decoration level around its corner of road, on the card: the holder is the level's group
// (shown when the level is bought), its one child the model that rises, turns and grows.
Transform* Preview(const std::string& name, Transform* frame, const Prefab& level, Vector2 at, float scale) {
    GameObject* group = GameObject::Create(name);
    group->transform()->SetParent(frame, false);
    group->transform()->SetLocalPosition({at.x, at.y, 0.f});
    group->transform()->SetLocalScale(Vector3(scale));
    group->transform()->SetLocalEulerAngles(kPreviewTilt);
    GameObject* model = Object::Instantiate(level, group->transform());
    model->transform()->SetLocalPosition(Vector3(0.f));
    model->transform()->SetLocalRotation(Quat::identity);
    model->transform()->SetLocalScale(Vector3(1.f));
    group->SetActive(false);
    return group->transform();
}

// What a purchase looks like: a gold ring and stars that spin, grow and fade out.
Prefab BurstPrefab() {
    static const std::shared_ptr<Texture2D> ring = UiKit::RingIcon(128);
    static const std::shared_ptr<Texture2D> star = UiKit::StarIcon(96);
    return Prefab("UpgradeBurst", [](GameObject& root) {
        RectTransform::For(&root)->sizeDelta = {10.f, 10.f};
        auto add = [&root](const std::string& name, const std::shared_ptr<Texture2D>& tex, Vector2 at, float size,
                           float seconds, Color color) {
            Image* img = UiKit::Panel(name, root.transform(), color, {0.5f, 0.5f}, at, {size, size});
            img->sprite = tex;
            img->raycastTarget = false;
            auto* fade = img->gameObject()->AddComponent<UIFade>();
            fade->duration = seconds;
            fade->shouldScale = true;
        };
        add("BurstRing", ring, {0, 0}, 260.f, 0.9f, UiKit::kGold);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;
            add("BurstStar" + std::to_string(i), star, {std::sin(a) * 300.f, std::cos(a) * 220.f}, 90.f,
                0.8f + 0.05f * static_cast<float>(i % 3), i % 2 ? Color::Bytes(255, 244, 170) : UiKit::kGold);
        }
    });
}

// A ticker across the bottom of the window: two copies of one line, one behind the other.
void BuildTicker(Transform* root) {
    Image* band = UiKit::Panel("ShopTicker", root, Color::Bytes(10, 14, 34, 235), {0.5f, 0.f}, {0, 40}, {1080, 90});
    RectTransform::Of(band->gameObject())->Stretch({0.f, 0.f}, {1.f, 0.f}, {0, 40}, {0, 130});
    band->raycastTarget = false;
    // Each line fits within the distance the lines keep (nearly the band's width): a longer one
    // would run into the next.
    auto* ticker = band->gameObject()->AddComponent<MovingText>();
    Text* one = UiKit::Label("TickerLine1", band->transform(), "3 PERFECT DRIFTS IN A ROW = 1 COIN", 40, {0.5f, 0.5f},
                             {0, 0}, {1000, 90}, TextAnchor::MiddleCenter, UiKit::kGold);
    Text* two = UiKit::Label("TickerLine2", band->transform(), "COME BACK EVERY DAY FOR MORE COINS", 40, {0.5f, 0.5f},
                             {0, 0}, {1000, 90}, TextAnchor::MiddleCenter, UiKit::kGold);
    one->horizontalOverflow = HorizontalWrapMode::Overflow;
    two->horizontalOverflow = HorizontalWrapMode::Overflow;
    ticker->textLine1 = one->rectTransform();
    ticker->textLine2 = two->rectTransform();
    ticker->speed = 150.f;
}

// The price of the next level, or, when it can be bought, the caption that says so: its own text,
// a coin (child 0) and "for <price> " (child 1), in the same place. The price text ends at a fixed
// point with the coin after it, whatever the price's length.
void BuildPriceRow(EvnUpgradeHandler& shop, Transform* card, float y) {
    GameObject* price = UiKit::Node("PriceDisplay", card, {0.5f, 0.5f}, {0, y}, {900, 120});
    UiKit::Label("PriceCaption", price->transform(), "NEXT LEVEL COSTS", 50, {0.5f, 0.5f}, {-150, 0}, {560, 110},
                 TextAnchor::MiddleRight, UiKit::kCaption);
    Icon("PriceCoin", price->transform(), {0.5f, 0.5f}, {185, 0}, 84.f);
    shop.textRequiredCoins = UiKit::Label("PriceText", price->transform(), "0", 64, {0.5f, 0.5f}, {330, 0}, {200, 110},
                                          TextAnchor::MiddleLeft, UiKit::kGold);

    Text* caption = UiKit::Label("UpgradeText", card, "UPGRADE READY", 50, {0.5f, 0.5f}, {-190, y}, {540, 120},
                                 TextAnchor::MiddleRight, Color::Bytes(140, 255, 160));
    Transform* c = caption->transform();
    Icon("UpgradeCoin", c, {1.f, 0.5f}, {370, 0}, 84.f);
    UiKit::Label("UpgradePrice", c, "", 58, {1.f, 0.5f}, {280, 0}, {270, 110}, TextAnchor::MiddleRight, UiKit::kGold);
    shop.upgradeText = caption;
}

// UPGRADE, with the level number in a badge on its left.
Button* BuildUpgradeButton(EvnUpgradeHandler& shop, Transform* card, float y) {
    Ref<EvnUpgradeHandler> self = &shop;
    Button* b = UiKit::PushButton("UpgradeButton", card, "", {0.5f, 0.5f}, {0, y}, {640, 160}, UiKit::kGo, [self] {
        SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
        if (self) self->ManageSelctedItem(true);
    });
    Transform* t = b->transform();
    UiKit::Label("UpgradeLabel", t, "UPGRADE", 78, {0.5f, 0.5f}, {70, 0}, {440, 150});
    Image* badge = UiKit::Panel("LevelBadge", t, Color::Bytes(20, 90, 44), {0.f, 0.5f}, {20, 0}, {150, 130});
    badge->raycastTarget = false;
    UiKit::Label("LevelCaption", badge->transform(), "LEVEL", 30, {0.5f, 1.f}, {0, -6}, {150, 40},
                 TextAnchor::MiddleCenter, UiKit::kCaption);
    // The level number's parent is the button itself, which wobbles while a purchase is possible.
    shop.textIndex = UiKit::Label("LevelNumber", t, "1", 70, {0.f, 0.5f}, {20, -14}, {150, 90},
                                  TextAnchor::MiddleCenter, UiKit::kInk);
    return b;
}

// "NEW LOOK!" over the SHOP button: shown once a visit when a level can be bought. Centred on
// the button, it stays on the screen when the button stands at its edge.
void BuildCallout(EvnUpgradeHandler& shop, Transform* shopButton) {
    Image* bubble =
        UiKit::Panel("UpgradeAlert", shopButton, Color::Bytes(206, 62, 58), {0.5f, 1.f}, {0.f, 40.f}, {250, 76});
    bubble->raycastTarget = false;
    auto* edge = bubble->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 200);
    edge->effectDistance = {3.f, -3.f};
    Text* t = UiKit::Label("UpgradeAlertText", bubble->transform(), "NEW LOOK!", 40, {0.5f, 0.5f}, {0, 0}, {250, 76});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 24;
    t->resizeTextMaxSize = 40;
    shop.upgradeAlert = bubble->transform();
}

}  // namespace

std::shared_ptr<Texture2D> CoinIcon() {
    static const std::shared_ptr<Texture2D> tex = [] {
        constexpr int size = 96;
        auto t = std::make_shared<Texture2D>(size, size, "CoinIcon");
        t->wrapMode = WrapMode::Clamp;
        const Color rim = Color::Bytes(196, 128, 20), face = Color::Bytes(255, 206, 48),
                    shine = Color::Bytes(255, 240, 160);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float r0 = 0.f, g0 = 0.f, b0 = 0.f, a0 = 0.f;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const float u = ((x + (sx + 0.5f) / 4.f) / size) * 2.f - 1.f;
                        const float v = ((y + (sy + 0.5f) / 4.f) / size) * 2.f - 1.f;
                        const float r = std::sqrt(u * u + v * v);
                        if (r > 0.96f) continue;
                        // A raised rim, the face, and a stamped ring with a shine at the upper left.
                        Color c = r > 0.8f ? rim : face;
                        if (r > 0.52f && r < 0.62f) c = rim;
                        if (r < 0.8f && (u + 0.35f) * (u + 0.35f) + (v - 0.35f) * (v - 0.35f) < 0.03f) c = shine;
                        r0 += c.r;
                        g0 += c.g;
                        b0 += c.b;
                        a0 += 1.f;
                    }
                t->SetPixel(x, y, a0 > 0.f ? Color(r0 / a0, g0 / a0, b0 / a0, a0 / 16.f) : Color(0.f, 0.f, 0.f, 0.f));
            }
        t->Apply();
        return t;
    }();
    return tex;
}

CoinsHandler* BuildCoinBalance(Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
    Image* plate = UiKit::Panel("CoinBalance", parent, Color::Bytes(10, 14, 34, 200), anchor, position, size);
    plate->raycastTarget = false;
    plate->gameObject()->SetActive(false);
    const float coin = std::min(size.y * 0.8f, size.x * 0.4f);
    Icon("CoinBalanceIcon", plate->transform(), {0.f, 0.5f}, {10.f, 0.f}, coin);
    Text* number =
        UiKit::Label("CoinBalanceText", plate->transform(), "0", static_cast<int>(size.y * 0.6f), {1.f, 0.5f},
                     {-10.f, 0.f}, {size.x - coin - 30.f, size.y}, TextAnchor::MiddleRight, UiKit::kGold);
    number->resizeTextForBestFit = true;
    number->resizeTextMinSize = 24;
    number->resizeTextMaxSize = static_cast<int>(size.y * 0.6f);
    auto* handler = plate->gameObject()->AddComponent<CoinsHandler>();
    handler->coin = number;
    plate->gameObject()->SetActive(true);
    return handler;
}

EvnUpgradeHandler* BuildEnvironmentShop(Transform* buttonParent, Vector2 anchor, Vector2 position, Vector2 size) {
    Canvas* canvas = UiKit::MakeCanvas("ShopCanvas", kShopCanvasOrder);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    auto* shop = root->AddComponent<EvnUpgradeHandler>();

    UiKit::Window w =
        UiKit::MakeWindow("Shop", root->transform(), "TRACK DECORATIONS", {1000, 1620}, UiKit::kGold, {0, 70});
    GameObject* window = w.root;
    Transform* card = w.card->transform();

    // The balance under the title.
    UiKit::Label("ShopCoinsCaption", card, "YOUR COINS", 46, {0.5f, 0.5f}, {-170, 560}, {420, 90},
                 TextAnchor::MiddleRight, UiKit::kCaption);
    Icon("ShopCoinsIcon", card, {0.5f, 0.5f}, {100, 560}, 84.f);
    shop->textTotalCoins = UiKit::Label("ShopCoinsText", card, "0", 66, {0.5f, 0.5f}, {290, 560}, {300, 100},
                                        TextAnchor::MiddleLeft, UiKit::kGold);

    // The track as bought so far: one group per level, only the bought one shown.
    Image* frame =
        UiKit::Panel("TrackFrame", card, Color::Bytes(44, 70, 120), {0.5f, 0.5f}, {0, kPreviewY}, {920, 500});
    frame->raycastTarget = false;
    UiKit::Label("TrackCaption", frame->transform(), "YOUR TRACK", 40, {0.f, 1.f}, {20, -8}, {400, 60},
                 TextAnchor::MiddleLeft, UiKit::kCaption);
    const auto levels = DecorationPreviewPrefabs(false);
    const auto added = DecorationPreviewPrefabs(true);
    const auto& table = TrackTables::Decorations();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        shop->items.emplace_back(
            Preview("Level" + std::to_string(i + 1), frame->transform(), levels[i], {0.f, -40.f}, kPreviewScale));
        shop->requiredCoins.push_back(table ? table->levels[i].price : 0);
    }

    // What the next level adds: its pieces around the corner, its name and what it brings.
    Image* next = UiKit::Panel("NextFrame", card, Color::Bytes(34, 46, 86), {0.5f, 0.5f}, {0, -150}, {920, 260});
    next->raycastTarget = false;
    for (std::size_t i = 0; i < added.size(); ++i) {
        shop->nextItems.emplace_back(
            Preview("Next" + std::to_string(i + 1), next->transform(), added[i], {-290.f, -10.f}, kNextScale)
                ->gameObject());
        const std::string name = table ? table->levels[i].name : "";
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
        shop->nextTexts.push_back("NEXT: " + upper + "\n" + (table ? table->levels[i].caption : ""));
    }
    Text* nextText =
        UiKit::Label("NextText", next->transform(), "", 48, {0.5f, 0.5f}, {150, 0}, {580, 240}, TextAnchor::MiddleLeft);
    nextText->resizeTextForBestFit = true;
    nextText->resizeTextMinSize = 30;
    nextText->resizeTextMaxSize = 48;
    shop->textNext = nextText;

    BuildPriceRow(*shop, card, -370);
    BuildUpgradeButton(*shop, card, -540);
    Ref<GameObject> win = window;
    UiKit::PushButton(
        "ShopCloseButton", card, "CLOSE", {0.5f, 0.5f}, {0, -710}, {420, 120}, UiKit::kMuted,
        [win] {
            SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
            if (win) win->SetActive(false);
        },
        56);
    BuildTicker(window->transform());

    // The burst of a purchase (and of a claimed daily reward) over the track's picture.
    GameObject* burst = Object::Instantiate(BurstPrefab(), root->transform());
    RectTransform::For(burst)->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 70.f + kPreviewY}, {10.f, 10.f});
    burst->SetActive(false);
    shop->upgradeEffect = burst;

    // The SHOP button on the main screen opens the window.
    Button* open = UiKit::PushButton(
        "ShopButton", buttonParent, "SHOP", anchor, position, size, UiKit::kGold,
        [win] {
            SoundManager::PlaySfx(SoundManager::SOUND_BUTTON_PRESS);
            if (win) win->SetActive(true);
        },
        static_cast<int>(std::min(64.f, size.y * 0.5f)));
    if (Text* label = open->GetComponentInChildren<Text>(true)) label->color = Color::Bytes(60, 36, 0);
    BuildCallout(*shop, open->transform());

    window->SetActive(false);
    root->SetActive(true);
    return shop;
}
