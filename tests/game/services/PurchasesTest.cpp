// Buying and restoring through the main screen's buttons, the connection check, the local store's
// dialog and its receipts.
#include "ServiceWorld.h"
#include "tests/support/LocalHttpServer.h"

using namespace servicetest;

namespace {

// The manager is looked up on each call because a scene load or a restart can replace it; a
// pointer kept by a test could outlive its object.
GameObject* Alert() { return PurchaseManager::instance ? PurchaseManager::instance->alert.get() : nullptr; }
GameObject* Loading() { return PurchaseManager::instance ? PurchaseManager::instance->loading.get() : nullptr; }
// Null counts as not shown, so a negative check also passes when there is no manager at all. It
// asks for the whole hierarchy, since a window under an inactive parent is not visible.
bool Shown(GameObject* go) { return go && go->activeInHierarchy(); }
std::string AlertText() {
    const PurchaseManager* pm = PurchaseManager::instance.get();
    return pm && pm->alertText ? pm->alertText->text : std::string();
}
// Ad removal lives in two places, the static the running game reads and the stored preference that
// outlasts the process. Both must be set for a grant to count.
bool AdsRemoved() { return VessaBridge::isAdsRemovedVal == 1 && PlayerPrefs::GetInt("isAdsRemoved") == 1; }

// Presses REMOVE ADS and waits for the store's dialog.
void OpenRemoveAdsDialog(ServiceWorld& w) {
    w.Tap("RemoveAdsButton");
    EXPECT_TRUE(Shown(Loading())) << "the indicator shows while the connection is checked";
    // The dialog comes only after the connection check has answered on its own thread, hence a
    // wait. A failed ASSERT leaves just this helper, not the calling test; the caller's next Tap()
    // then fails for want of a button.
    ASSERT_TRUE(w.Until([&] { return w.store->DialogOnScreen(); }, 180)) << "the store asks to confirm";
    w.Frames(1);
}

void BuyAdRemoval(ServiceWorld& w) {
    OpenRemoveAdsDialog(w);
    w.Tap("StoreBuyButton");
}

}  // namespace

TEST(Purchases, WithoutAConnectionTheAlertShowsAndNothingIsGranted) {
    ServiceWorld w;  // no address to check: offline
    w.Load("MainScreen");
    w.Seconds(0.5f);
    w.Tap("RemoveAdsButton");
    // With an empty address there is no server to wait for, so 30 frames are enough for the
    // refusal to show.
    ASSERT_TRUE(w.Until([] { return Shown(Alert()); }, 30));
    EXPECT_EQ(AlertText(), "Check Your Internet Connection");
    EXPECT_FALSE(Shown(Loading()));
    EXPECT_FALSE(w.store->DialogOnScreen()) << "nothing is sent to the store";
    EXPECT_TRUE(TestWorld::LogContains("Return"));
    // A grant would leave a receipt, set the flag and hide the button, so all three are checked
    // for no change.
    EXPECT_TRUE(Receipts::All().empty());
    EXPECT_EQ(VessaBridge::isAdsRemovedVal, 0);
    EXPECT_TRUE(ServiceWorld::Find("RemoveAdsButton"));

    w.Tap("OKButton");
    EXPECT_FALSE(Shown(Alert()));
    EXPECT_TRUE(ServiceWorld::Pressable(ServiceWorld::Find("RemoveAdsButton")));
}

TEST(Purchases, WithAConnectionBuyingGrantsAndKeepsTheReceipt) {
    LocalHttpServer server;
    ASSERT_GT(server.port(), 0);
    ServiceWorld w(server.Url("/generate_204"));
    w.Load("MainScreen");
    w.Seconds(0.5f);
    // The banner has to exist before the purchase, or the later check that it is gone would prove
    // nothing.
    ASSERT_TRUE(LocalAdManager::banner1);

    BuyAdRemoval(w);
    EXPECT_TRUE(AdsRemoved());
    // At least one request shows that the check really went to the server. The exact number is
    // left open because the check may ask more than once.
    EXPECT_GE(server.requests(), 1);
    const std::vector<Receipt> kept = Receipts::All();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].productId, ServiceSettings::kRemoveAdsProduct);
    EXPECT_EQ(kept[0].state, Receipt::State::Complete);
    // The time comes from the fixed clock that ServiceWorld gives the store in Boot(), not from
    // the machine.
    EXPECT_EQ(kept[0].purchased, "2026-12-25 10:00");
    EXPECT_FALSE(Shown(Loading()));
    EXPECT_FALSE(w.store->DialogOnScreen());
    EXPECT_EQ(ServiceWorld::Find("RemoveAdsButton"), nullptr) << "the button hides";
    EXPECT_FALSE(LocalAdManager::banner1) << "the banner is destroyed";
    EXPECT_TRUE(TestWorld::LogContains("ProcessPurchase: PASS. Product: 'cornerline.removeads'"));
    EXPECT_TRUE(TestWorld::LogContains("Purchasing product asychronously: 'cornerline.removeads'"));
}

TEST(Purchases, CancellingTheDialogGrantsNothing) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    w.Load("MainScreen");
    w.Seconds(0.5f);
    OpenRemoveAdsDialog(w);
    w.Tap("StoreCancelButton");
    EXPECT_FALSE(w.store->DialogOnScreen());
    EXPECT_FALSE(Shown(Loading()));
    EXPECT_FALSE(Shown(Alert())) << "a cancelled purchase is silent";
    EXPECT_TRUE(Receipts::All().empty());
    EXPECT_EQ(VessaBridge::isAdsRemovedVal, 0);
    // The store's refusal reaches the game as a failed purchase with its reason, so the log is
    // where a silent cancel can be told from one that was never reported.
    EXPECT_TRUE(TestWorld::LogContains(
        "OnPurchaseFailed: FAIL. Product: 'cornerline.removeads', PurchaseFailureReason: UserCancelled"));
}

TEST(Purchases, AdRemovalLastsAcrossARestart) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    w.Load("MainScreen");
    w.Seconds(0.5f);
    BuyAdRemoval(w);
    ASSERT_TRUE(AdsRemoved());

    // The new process gets the same folder but new services, so what holds from here on was read
    // from disk.
    w.Restart();
    PlayerPrefs::SetInt("EndlessHighestScore", 50);
    w.Load("MainScreen");
    w.Frames(2);
    EXPECT_EQ(VessaBridge::isAdsRemovedVal, 1) << "read back from the store";
    EXPECT_EQ(ServiceWorld::Find("RemoveAdsButton"), nullptr) << "the button hides when it starts";
    w.Seconds(11.f);
    w.Tap("PlayButton");
    w.Frames(5);
    // The pause asks for an ad, as it does for everyone.
    Debug::Clear();
    // The log was cleared just before, so the message below belongs to this tap and not to an
    // earlier request.
    w.Tap("PauseButton");
    EXPECT_TRUE(TestWorld::LogContains("Already Ads Removed "));
    // Restart() made a new ad service, so these counts start at zero and leave out the banner
    // shown before the purchase.
    EXPECT_EQ(w.ads->counts().interstitialsShown, 0);
    EXPECT_EQ(w.ads->counts().bannersMade, 0) << "no banner ever again";
    EXPECT_FALSE(w.ads->BannerOnScreen());
    EXPECT_FALSE(w.ads->IsInterstitialReady()) << "not even loaded";
    EXPECT_TRUE(w.ads->IsRewardedVideoReady()) << "rewarded videos stay";
}

TEST(Purchases, RestoreBringsAdRemovalBackAfterThePreferencesWereCleared) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    w.Load("MainScreen");
    w.Seconds(0.5f);
    BuyAdRemoval(w);
    ASSERT_TRUE(AdsRemoved());

    // The preferences are cleared while the store is still open, and the restart then begins
    // without the flag. Receipts are kept apart from them, which is what gives the restore
    // something to find.
    PlayerPrefs::DeleteAll();
    w.Restart();
    w.Load("MainScreen");
    w.Seconds(0.5f);
    EXPECT_EQ(VessaBridge::isAdsRemovedVal, 0) << "the cleared preferences forgot it";
    ASSERT_TRUE(ServiceWorld::Find("RemoveAdsButton"));

    w.Tap("RestoreButton");
    // Restoring checks the connection first, so the flag changes some frames after the tap.
    ASSERT_TRUE(w.Until([] { return VessaBridge::isAdsRemovedVal == 1; }, 120));
    EXPECT_TRUE(AdsRemoved());
    w.Frames(2);
    EXPECT_EQ(ServiceWorld::Find("RemoveAdsButton"), nullptr);
    EXPECT_FALSE(LocalAdManager::banner1);
    EXPECT_FALSE(Shown(Loading()));
    EXPECT_EQ(Receipts::All().size(), 1u) << "restoring buys nothing new";
    EXPECT_TRUE(TestWorld::LogContains("RestorePurchases continuing: True"));
}

TEST(Purchases, RestoreWithoutAConnectionAlertsAndWithNothingBoughtGrantsNothing) {
    {
        // Each world sits in its own block because both use the same static scene, preferences and
        // service slots; the first must be torn down before the second is built.
        ServiceWorld w;
        w.Load("MainScreen");
        w.Seconds(0.5f);
        w.Tap("RestoreButton");
        ASSERT_TRUE(w.Until([] { return Shown(Alert()); }, 30));
        EXPECT_EQ(AlertText(), "Check Your Internet Connection");
    }
    {
        LocalHttpServer server;
        ServiceWorld w(server.Url());
        w.Load("MainScreen");
        w.Seconds(0.5f);
        w.Tap("RestoreButton");
        // A restore that finds nothing changes nothing on the screen, so the log line is the sign
        // that it has finished.
        ASSERT_TRUE(w.Until([] { return TestWorld::LogContains("RestorePurchases continuing: True"); }, 120));
        EXPECT_EQ(VessaBridge::isAdsRemovedVal, 0);
        EXPECT_FALSE(Shown(Loading()));
    }
}

// The manager's requests that never reach the store's dialog.
TEST(Purchases, ProductNumbersOutsideTheTableAreRefused) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    w.Load("MainScreen");
    w.Seconds(0.5f);
    PurchaseManager* pm = PurchaseManager::instance.get();
    ASSERT_NE(pm, nullptr);
    // Products are numbered from 1 and the table has 3, so 0 and -1 lie below it, 4 is the first
    // number past it and 1000 is far outside.
    for (int n : {0, -1, 4, 1000}) {
        SCOPED_TRACE(n);
        pm->BuyInAppNum(n);
        // Ten frames give a wrongly accepted request time to show its indicator or dialog.
        w.Frames(10);
        EXPECT_FALSE(w.store->DialogOnScreen());
        EXPECT_FALSE(Shown(Loading())) << "not even the connection check";
    }
    EXPECT_TRUE(TestWorld::LogContains("BuyInAppNum: there is no product number 4 (the table has 3)"));
    // No request at all means the number is refused before the connection check starts.
    EXPECT_EQ(server.requests(), 0);

    pm->BuyInAppNum(3);
    ASSERT_TRUE(w.Until([&] { return w.store->DialogOnScreen(); }, 120)) << "the last product is in the table";
    w.Frames(1);
    w.Tap("StoreBuyButton");
    EXPECT_EQ(VessaBridge::isAdsRemovedVal, 0) << "a tip grants nothing";
    EXPECT_TRUE(TestWorld::LogContains("res 2"));
    // The tip is a consumable: it leaves a receipt like any purchase, but does not touch the
    // ad-removal flag.
    ASSERT_EQ(Receipts::All().size(), 1u);
    EXPECT_TRUE(Receipts::All()[0].consumable);
}

// A purchase the game does not know stays open in the store instead of being closed unanswered.
TEST(Purchases, AnUnknownPurchasedProductStaysPendingAndIsHandedOverAgain) {
    LocalHttpServer server;
    ServiceWorld w(server.Url());
    // A store that sells the subscription, which this build's table does not hold.
    std::vector<LocalStore::Item> items;
    for (const ShopItem& i : ShopCatalogue()) items.push_back({i.id, i.title, i.description, i.price});
    items.push_back({PurchaseManager::kProductIDSubscription, "Season Pass", "", "$2.99 a month"});
    // This assignment destroys the store that Boot() installed, so the new one is installed
    // straight after it, and both happen before the scene's manager starts.
    w.store = std::make_unique<LocalStore>(items);
    PurchaseService::Install(w.store.get());
    w.Load("MainScreen");
    w.Seconds(0.5f);
    PurchaseManager::instance->BuySubscription();
    ASSERT_TRUE(w.Until([&] { return w.store->DialogOnScreen(); }, 120));
    w.Frames(1);
    w.Tap("StoreBuyButton");
    EXPECT_TRUE(TestWorld::LogContains("ProcessPurchase: FAIL. Unrecognized product: 'subscription'"));
    ASSERT_EQ(Receipts::All().size(), 1u);
    // The game did not recognise the product, so the receipt must not be completed; the pending
    // state is what makes the store offer it again.
    EXPECT_EQ(Receipts::All()[0].state, Receipt::State::Pending);
    EXPECT_FALSE(Shown(Loading()));

    Debug::Clear();
    w.Restart();
    // Restart() built the ordinary store again, so the one that knows the subscription has to be
    // put back before the scene loads.
    w.store = std::make_unique<LocalStore>(items);
    PurchaseService::Install(w.store.get());
    w.Load("MainScreen");
    w.Seconds(0.5f);
    // The log was emptied by the restart and nobody has tapped a buy button since, so this line
    // comes from the kept receipt.
    EXPECT_TRUE(TestWorld::LogContains("ProcessPurchase: FAIL. Unrecognized product: 'subscription'"))
        << "handed over again at the next start";
    EXPECT_EQ(Receipts::All()[0].state, Receipt::State::Pending);
}

// The manager's own settings: it hides the remove-ads button by the flag the hub writes, and a
// store cleared at its start (a switch no shipped scene sets) still keeps every purchase.
TEST(Purchases, TheManagerReadsTheHubsFlagAndClearingPreferencesKeepsReceipts) {
    ServiceWorld w;
    Receipts::Add({0, ServiceSettings::kRemoveAdsProduct, "", false, Receipt::State::Complete, "then"});
    PlayerPrefs::SetInt("isAdsRemoved", 1);
    PlayerPrefs::SetInt("EndlessHighestScore", 9);
    w.Load("Showcase");
    GameObject* button = GameObject::Create("RemoveAdsButton");
    GameObject* go = GameObject::Create("Store");
    // The object stays inactive while its field is set, so the manager does not start before it
    // has the button it should hide.
    go->SetActive(false);
    auto* pm = go->AddComponent<PurchaseManager>();
    pm->removeAds = button;
    go->SetActive(true);
    w.Frames(2);
    EXPECT_FALSE(button->activeSelf()) << "hidden by \"isAdsRemoved\"";

    // Clears what the first manager left in the statics, so the second starts as the first one of
    // a process would.
    PurchaseManager::ResetStatics();
    GameObject* again = GameObject::Create("Store2");
    again->SetActive(false);
    again->AddComponent<PurchaseManager>()->deletePrefs = true;
    again->SetActive(true);
    w.Frames(2);
    EXPECT_FALSE(PlayerPrefs::HasKey("EndlessHighestScore")) << "the switch clears the preferences";
    // The receipt was added before the preferences were wiped, so the count of 1 shows that the
    // two are stored separately.
    EXPECT_EQ(Receipts::All().size(), 1u) << "but never a purchase";
}
