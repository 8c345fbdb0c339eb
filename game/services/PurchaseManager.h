#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/services/PurchaseService.h"
#include "game/services/ProductDetails.h"

class Text;

// Owns the product table and runs buy and restore requests against the purchase service behind a
// connection check, with a loading indicator and an alert. Every completed purchase of a known
// product is announced with its number. The first one persists across scene loads.
class PurchaseManager : public Component, public StoreListener {
public:
    enum class ProductName { removeAds = 0, inApp_1 = 1, inApp_2 = 2 };

    static Ref<PurchaseManager> instance;
    // Present once the service is initialised.
    static PurchaseService* m_StoreController;
    static PurchaseService* m_StoreExtensionProvider;

    std::vector<ProductDetails> productsDetails;
    static inline const std::string kProductIDConsumable = "MerrowTestConsumable1";
    static inline const std::string kProductIDNonConsumable = "MerrowTestNonConsumable2";
    static inline const std::string kProductIDSubscription = "subscription";
    std::string kProductNameAppleSubscription = "com.cornerline.game.subscription";
    std::string kProductNameGooglePlaySubscription = "com.cornerline.game.subscription.play";

    Ref<GameObject> removeAds;
    Ref<GameObject> loading;
    Ref<GameObject> alert;
    Ref<Text> alertText;
    // Clears the whole preference store when the manager starts. Never set in a shipped scene.
    bool deletePrefs = false;

    // The product number (slot + 1) of every completed purchase of a product in the table.
    static Event<int> OnInAppPurchasedCompleted;

    void BuyInAppNum(int productNum);
    void BuyConsumable();
    void BuyNonConsumable();
    void BuySubscription();
    void RestorePurchases();
    void DeActiveAlert();
    // The last answer of the connection check (which runs beside the game, never in a frame).
    bool HasConnection() const;
    void InitializePurchasing();

    // What the purchase service tells us.
    void OnInitialized() override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    PurchaseProcessingResult ProcessPurchase(const Product& product) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void ResetStatics();

private:
    void BuyProductID(const std::string& productId);
    Routine BuyProductRoutine(std::string productId);
    Routine RestoreRoutine();
    // Steps shared by a buy and a restore: the connection and the service. False when it stopped.
    Routine CheckConnection();
    bool ReadyToAsk(const char* notInitializedLog);
    void ShowAlert(const std::string& message);
    void ShowLoading(bool on);
    bool checking_ = false;  // a request waits for the connection check
};
