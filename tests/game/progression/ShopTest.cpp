// The environment shop on the main screen: the SHOP button, the window, UPGRADE, what is stored,
// and the decoration ring the bought level gives the runs.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/progression/CoinsHandler.h"
#include "game/progression/EvnUpgradeHandler.h"
#include "game/track/ENV_Upgrade_Manager.h"
#include "game/ui/WobbleEffect.h"
#include "tests/game/progression/VehicleWorld.h"

namespace {

class Shop : public ::testing::Test, public VehicleWorld {
protected:
    void SetUp() override {
        ReturningPlayer(1);
        PlayerPrefs::SetInt("receivedRewardDayNum", 1);  // today's reward claimed: no panel over the shop
    }

    static EvnUpgradeHandler* TheShop() { return FindObjectOfType<EvnUpgradeHandler>(); }
    static int StoredCoins() { return PlayerPrefs::GetInt("totalCoins", 0); }
    static int StoredLevel() { return PlayerPrefs::GetInt("currentIndex", 0); }

    // The main screen with `coins` in the store at level `level`, looked at long enough for the
    // shop's own first step, and the shop's window opened with its button.
    void OpenShop(int coins, int level = 0) {
        PlayerPrefs::SetInt("totalCoins", coins);
        PlayerPrefs::SetInt("currentIndex", level);
        OpenMainScreen();
        StepSeconds(1.2f);
        Button* open = ButtonLabelled("shop");
        ASSERT_NE(open, nullptr) << "no SHOP button on the main screen";
        Tap(open);
        ASSERT_NE(Upgrade(), nullptr) << "the shop's window did not open";
    }
    static Button* Upgrade() { return ButtonLabelled("upgrade"); }
    void PressUpgrade() { Tap(Upgrade()); }

    static bool Shown(const Ref<Text>& t) { return t && t->gameObject()->activeInHierarchy() && t->enabled(); }
    static bool Wobbles() {
        const EvnUpgradeHandler* shop = TheShop();
        GameObject* button = shop ? shop->UpgradeButton() : nullptr;
        return button && button->GetComponent<WobbleEffect>();
    }
    static bool PriceShown() {
        const EvnUpgradeHandler* shop = TheShop();
        return shop && shop->PriceDisplay() && shop->PriceDisplay()->activeInHierarchy();
    }
    static std::string BalanceShown() {
        const CoinsHandler* coins = FindObjectOfType<CoinsHandler>();
        return coins && coins->coin ? coins->coin->text : "";
    }
};

TEST_F(Shop, ABuyPaysTheFirstPriceStoresBothAndShowsTheNextLevel) {
    OpenShop(120);
    EvnUpgradeHandler* shop = TheShop();
    ASSERT_EQ(shop->requiredCoins.at(1), 100) << "the first level on sale costs 100";
    EXPECT_TRUE(Wobbles()) << "120 coins buy it: the button invites a press";
    EXPECT_FALSE(PriceShown());
    EXPECT_EQ(shop->upgradeText->transform()->GetChild(1)->gameObject()->GetComponent<Text>()->text, "for 100 ");

    PressUpgrade();
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(StoredCoins(), 20);
    EXPECT_EQ(EvnUpgradeHandler::totalCoins, 20);
    EXPECT_EQ(shop->textIndex->text, "2");
    EXPECT_EQ(shop->textTotalCoins->text, "20");
    EXPECT_EQ(shop->textRequiredCoins->text, std::to_string(shop->requiredCoins.at(2)));
    StepSeconds(1.1f);
    EXPECT_EQ(BalanceShown(), "20") << "the main screen's balance follows";
    EXPECT_FALSE(Wobbles()) << "20 coins buy nothing more";
    EXPECT_TRUE(PriceShown());
    EXPECT_EQ(ENV_Upgrade_Manager::current_ENV_Upgrade_Index, 1);
    // The bought level's group rose into view; the first one sank away.
    EXPECT_TRUE(shop->items[1]->gameObject()->activeInHierarchy());
    EXPECT_NEAR(shop->items[1]->GetChild(0)->localScale().x, 1.f, 1e-4f);
    EXPECT_NEAR(shop->items[0]->GetChild(0)->localScale().x, 0.f, 1e-4f);
}

TEST_F(Shop, ASecondPressWithinTheSecondIsIgnored) {
    OpenShop(1000);
    const int first = TheShop()->requiredCoins.at(1), second = TheShop()->requiredCoins.at(2);
    PressUpgrade();
    PressUpgrade();  // two frames later
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_EQ(StoredCoins(), 1000 - first);
    StepSeconds(1.f);
    PressUpgrade();
    EXPECT_EQ(StoredLevel(), 2);
    EXPECT_EQ(StoredCoins(), 1000 - first - second);
}

TEST_F(Shop, TooFewCoinsBuyNothingAndShowThePrice) {
    OpenShop(99);
    EXPECT_FALSE(Wobbles());
    EXPECT_TRUE(PriceShown());
    EXPECT_EQ(TheShop()->textRequiredCoins->text, "100");
    EXPECT_FALSE(TheShop()->upgradeText->gameObject()->activeInHierarchy());
    for (int i = 0; i < 3; ++i) {
        PressUpgrade();
        StepSeconds(1.1f);
    }
    EXPECT_EQ(StoredLevel(), 0);
    EXPECT_EQ(StoredCoins(), 99) << "never spent below the price";
    EXPECT_EQ(EvnUpgradeHandler::totalCoins, 99);
    EXPECT_TRUE(PriceShown());
}

TEST_F(Shop, TheLastLevelSaysComingSoonAndSellsNothing) {
    OpenShop(100000, 7);
    EvnUpgradeHandler* shop = TheShop();
    ASSERT_EQ(shop->LevelCount(), 8);
    EXPECT_EQ(shop->upgradeText->text, "Coming Soon");
    EXPECT_TRUE(Shown(shop->upgradeText));
    EXPECT_FALSE(shop->upgradeText->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(shop->upgradeText->transform()->GetChild(1)->gameObject()->GetComponent<Text>()->text, "");
    EXPECT_FALSE(PriceShown());
    EXPECT_FALSE(Wobbles());
    PressUpgrade();
    StepSeconds(1.1f);
    EXPECT_EQ(StoredLevel(), 7);
    EXPECT_EQ(StoredCoins(), 100000);
    EXPECT_EQ(shop->textIndex->text, "8");
    EXPECT_EQ(ENV_Upgrade_Manager::current_ENV_Upgrade_Index, 7);
}

TEST_F(Shop, BuyingTheLastLevelEndsInComingSoon) {
    OpenShop(100000, 6);
    PressUpgrade();
    StepSeconds(1.6f);  // a blink step or two
    EvnUpgradeHandler* shop = TheShop();
    EXPECT_EQ(StoredLevel(), 7);
    EXPECT_EQ(shop->upgradeText->text, "Coming Soon");
    EXPECT_TRUE(Shown(shop->upgradeText)) << "the blink ends with the caption shown";
    EXPECT_FALSE(Wobbles()) << "nothing is left to invite a press for";
}

// A damaged store: a level beyond the shop is its last level, one below 0 its first.
TEST_F(Shop, AStoredLevelOutOfRangeIsKeptWithinTheShop) {
    struct Case {
        int stored, shown;
    };
    for (const Case c : {Case{42, 7}, Case{-3, 0}, Case{8, 7}}) {
        OpenShop(0, c.stored);
        EXPECT_EQ(EvnUpgradeHandler::currentIndex, c.shown) << c.stored;
        EXPECT_EQ(TheShop()->textIndex->text, std::to_string(c.shown + 1)) << c.stored;
        EXPECT_EQ(ENV_Upgrade_Manager::current_ENV_Upgrade_Index, c.shown) << c.stored;
        EXPECT_TRUE(TheShop()->items[static_cast<std::size_t>(c.shown)]->gameObject()->activeSelf()) << c.stored;
    }
}

// A run no shop ran before (a scene started by name, a replay, the help) shows the bought level,
// and a level bought on the main screen decorates the next run.
TEST_F(Shop, TheRunsCarryTheBoughtLevel) {
    PlayerPrefs::SetInt("currentIndex", 4);
    StartEndless();
    ASSERT_EQ(ENV_Upgrade_Manager::current_ENV_Upgrade_Index, 4);
    const ENV_Upgrade_Manager* ring = FindObjectOfType<ENV_Upgrade_Manager>();
    ASSERT_NE(ring, nullptr);
    ASSERT_FALSE(ring->ENV_GameObject_Array.empty());
    EXPECT_EQ(ring->ENV_GameObject_Array[0]->name.find("Decoration_4_"), 0u) << ring->ENV_GameObject_Array[0]->name;

    OpenShop(500, 0);
    PressUpgrade();
    StepSeconds(1.1f);
    Tap(ButtonLabelled("close"));
    EXPECT_EQ(Upgrade(), nullptr) << "the window closed";
    TapPlay();
    Step();
    ring = FindObjectOfType<ENV_Upgrade_Manager>();
    ASSERT_NE(ring, nullptr);
    ASSERT_FALSE(ring->ENV_GameObject_Array.empty());
    EXPECT_EQ(ring->ENV_GameObject_Array[0]->name.find("Decoration_1_"), 0u) << ring->ENV_GameObject_Array[0]->name;
}

// A price table shorter than the groups, or with a price that is not above 0, sells only the
// levels it prices; nothing reads past its end.
TEST(ShopTable, ALevelWithoutAPriceIsNeverSold) {
    GameTestWorld w;
    struct Case {
        std::vector<int> prices;
        int stored, levels, coins;
    };
    const Case cases[] = {
        {{0, 100}, 5, 2, 1000},          // shorter than the four groups
        {{0, 100, 0, 300}, 3, 2, 1000},  // a free level ends the sale there
        {{}, 2, 0, 1000},
    };
    for (const Case& c : cases) {
        PlayerPrefs::SetInt("currentIndex", c.stored);
        PlayerPrefs::SetInt("totalCoins", c.coins);
        GameObject* go = GameObject::Create("Shop");
        go->SetActive(false);
        auto* shop = go->AddComponent<EvnUpgradeHandler>();
        for (int i = 0; i < 4; ++i) {
            GameObject* group = GameObject::Create("Level" + std::to_string(i));
            GameObject::Create("Piece")->transform()->SetParent(group->transform(), false);
            shop->items.emplace_back(group->transform());
        }
        shop->requiredCoins = c.prices;
        go->SetActive(true);
        w.Step();
        EXPECT_EQ(shop->LevelCount(), c.levels);
        EXPECT_EQ(EvnUpgradeHandler::currentIndex, std::max(0, c.levels - 1));
        w.StepSeconds(1.1f);
        shop->ManageSelctedItem(true);
        w.StepSeconds(1.1f);
        EXPECT_EQ(EvnUpgradeHandler::currentIndex, std::max(0, c.levels - 1)) << "nothing more to buy";
        EXPECT_EQ(PlayerPrefs::GetInt("totalCoins"), c.coins);
        Object::Destroy(go);
        w.Step();
    }
}

}  // namespace
