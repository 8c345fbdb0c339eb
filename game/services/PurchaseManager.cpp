/*
 * Carries buy and restore requests to the purchase service and turns its answers into a numbered
 * event and screen state. Each request runs as a coroutine: CheckConnection waits for the probe,
 * ReadyToAsk tests the connection and the service, and only then is the store asked. The outcome
 * of a buy comes back later through ProcessPurchase or OnPurchaseFailed, that of a restore request
 * through its callback. The loading indicator therefore stays on between asking and answer, and
 * each ending has to turn it off. The static controller pointers double as the sign that
 * initialisation has succeeded.
 */
#include "game/services/PurchaseManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/ConnectionProbe.h"
#include "engine/ui/Text.h"
#include "game/services/VessaBridge.h"

Ref<PurchaseManager> PurchaseManager::instance;
PurchaseService* PurchaseManager::m_StoreController = nullptr;
PurchaseService* PurchaseManager::m_StoreExtensionProvider = nullptr;
Event<int> PurchaseManager::OnInAppPurchasedCompleted;

namespace {
constexpr const char* kNoConnection = "Check Your Internet Connection";

PurchaseService& Store() { return PurchaseService::Get(); }
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
void Show(const Ref<GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// The table knows only these two kinds; the subscription is registered separately in
// InitializePurchasing.
ProductType TypeOf(ProductDetails::ProductType t) {
    return t == ProductDetails::ProductType::nonConsumable ? ProductType::NonConsumable : ProductType::Consumable;
}
}  // namespace

// The first manager registers itself and survives scene loads. A later one destroys its whole game
// object and returns before touching the static reference.
void PurchaseManager::Awake() {
    if (PurchaseManager* live = instance.get(); live && live != this) {
        Object::Destroy(gameObject());
        return;
    }
    instance = this;
    Object::DontDestroyOnLoad(gameObject());
}

void PurchaseManager::Start() {
    // A manager turned away in Awake must not go on to clear preferences or register with the
    // store.
    if (instance.get() != this) return;
    // Has to come before the ad-removal flag is read below: after a wipe the read yields its
    // default 0, and the remove-ads object is left visible.
    if (deletePrefs) PlayerPrefs::DeleteAll();
    // An empty message only blanks the text, so the alert object is hidden by a separate call.
    ShowAlert("");
    Show(alert, false);
    ShowLoading(false);
    // The flag the hub writes when ad removal is bought or restored.
    if (PlayerPrefs::GetInt(VessaBridge::IS_ADS_REMOVED, 0) != 0) Show(removeAds, false);
    if (!m_StoreController) InitializePurchasing();
}

void PurchaseManager::OnDestroy() {
    // A duplicate being destroyed must not reset the reference to the manager still in use.
    if (instance.get() != this) return;
    Store().RemoveListener(this);
    instance.reset();
}

// ---------------------------------------------------------------------------------------------
// Requests

void PurchaseManager::BuyInAppNum(int productNum) {
    // Product numbers start at 1. With three products, 1 to 3 are accepted and 3 reads slot 2; 4
    // is logged as an error, while 0 and negative numbers are ignored without a message.
    if (productNum <= 0) return;
    if (productNum > static_cast<int>(productsDetails.size())) {
        Debug::LogError("BuyInAppNum: there is no product number " + std::to_string(productNum) + " (the table has " +
                        std::to_string(productsDetails.size()) + ")");
        return;
    }
    BuyProductID(productsDetails[static_cast<std::size_t>(productNum - 1)].productId);
}

void PurchaseManager::BuyConsumable() { BuyProductID(kProductIDConsumable); }
void PurchaseManager::BuyNonConsumable() { BuyProductID(kProductIDNonConsumable); }
void PurchaseManager::BuySubscription() { BuyProductID(kProductIDSubscription); }

void PurchaseManager::BuyProductID(const std::string& productId) {
    if (checking_) return;  // one request at a time; the indicator covers the buttons meanwhile
    StartCoroutine(BuyProductRoutine(productId));
}

void PurchaseManager::RestorePurchases() {
    if (checking_) return;
    StartCoroutine(RestoreRoutine());
}

bool PurchaseManager::HasConnection() const {
    return ConnectionProbe::Get().answer() == ConnectionProbe::Answer::Online;
}

// The check runs beside the game with a short timeout; the request waits for it over frames.
Routine PurchaseManager::CheckConnection() {
    // Raised before the wait, so buy and restore calls made while the probe is working are dropped
    // rather than queued.
    checking_ = true;
    ShowLoading(true);
    ConnectionProbe::Get().Begin();
    // Any answer other than Checking ends the wait, including a negative one; ReadyToAsk then
    // reads the result through HasConnection.
    co_await WaitUntil{[] { return ConnectionProbe::Get().answer() != ConnectionProbe::Answer::Checking; }};
    checking_ = false;
}

// Expects CheckConnection to have finished. Offline, it hides the indicator and shows the alert.
// With the service not ready, it shows the alert too but leaves the indicator on. On success the
// indicator also stays on, and the caller or the store's answer must clear it.
bool PurchaseManager::ReadyToAsk(const char* notInitializedLog) {
    if (!HasConnection()) {
        Debug::Log("Return");
        ShowLoading(false);
        ShowAlert(kNoConnection);
        return false;
    }
    ShowLoading(true);
    if (!m_StoreController) {
        Debug::Log("Init Again ");
        // This request goes on only if initialisation has completed by the time the next test
        // runs. Otherwise it ends there and is not resumed later; the player has to ask again.
        InitializePurchasing();
    }
    if (!Store().IsInitialized() || !m_StoreController) {
        // The indicator stays until the alert is dismissed.
        ShowAlert(kNoConnection);
        Debug::Log(notInitializedLog);
        return false;
    }
    return true;
}

// The id is taken by value because the coroutine is suspended across frames and may outlive the
// string its caller passed.
Routine PurchaseManager::BuyProductRoutine(std::string productId) {
    co_await StartCoroutine(CheckConnection());
    if (!ReadyToAsk("BuyProductID FAIL. Not initialized.")) co_return;
    const Product* product = Store().WithID(productId);
    if (!product || !product->availableToPurchase) {
        Debug::Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        // Nothing was sent to the store, so no callback will follow to clear the indicator.
        ShowLoading(false);
        co_return;
    }
    Debug::Log(std::string("IsInternetConnected ") + TrueFalse(HasConnection()));
    Debug::Log("Purchasing product asychronously: '" + product->definition.id + "'");
    Store().InitiatePurchase(*product);
}

// Restores from the store's kept receipts on every platform.
Routine PurchaseManager::RestoreRoutine() {
    co_await StartCoroutine(CheckConnection());
    if (!ReadyToAsk("RestorePurchases FAIL. Not initialized.")) co_return;
    Debug::Log("RestorePurchases started ...");
    Ref<PurchaseManager> self = this;
    // The answer can arrive after the manager is gone, so the callback holds a Ref and tests it
    // before use. Success also dismisses the alert; failure only hides the indicator.
    Store().RestoreTransactions([self](bool result) {
        if (self) {
            self->ShowLoading(false);
            if (result) self->DeActiveAlert();
        }
        Debug::Log(std::string("RestorePurchases continuing: ") + TrueFalse(result) +
                   ". If no further messages, no purchases available to restore.");
    });
}

void PurchaseManager::DeActiveAlert() {
    ShowAlert("");
    Show(alert, false);
    ShowLoading(false);
}

// An empty message clears the text without changing whether the alert is visible; a non-empty one
// also shows it.
void PurchaseManager::ShowAlert(const std::string& message) {
    if (alertText) alertText->text = message;
    if (!message.empty()) Show(alert, true);
}

void PurchaseManager::ShowLoading(bool on) { Show(loading, on); }

// ---------------------------------------------------------------------------------------------
// The purchase service

void PurchaseManager::InitializePurchasing() {
    // Both pointers stay null until OnInitialized, so a failed attempt can be repeated through
    // this same method.
    if (m_StoreController && m_StoreExtensionProvider) return;
    StoreConfiguration config;
    for (const ProductDetails& p : productsDetails) config.AddProduct(p.productId, TypeOf(p.productType));
    // The subscription is requested under one common id, and the two store names map that id to
    // the one each store uses.
    config.AddProduct(
        kProductIDSubscription, ProductType::Subscription,
        {{"AppleAppStore", kProductNameAppleSubscription}, {"GooglePlay", kProductNameGooglePlaySubscription}});
    Store().Initialize(this, config);
}

// Both pointers refer to the same service object; setting them lets ReadyToAsk pass and stops
// further initialisation.
void PurchaseManager::OnInitialized() {
    m_StoreController = &Store();
    m_StoreExtensionProvider = &Store();
    Debug::Log("OnInitialized: PASS");
}

// The pointers are left null, which makes the next buy or restore try to initialise again.
void PurchaseManager::OnInitializeFailed(InitializationFailureReason reason) {
    Debug::Log(std::string("OnInitializeFailed InitializationFailureReason:") + ToString(reason));
}

// Finds the product by id, the first matching slot winning, and announces slot + 1, the same
// numbering BuyInAppNum takes: slot 0 is announced as 1, though the "res" log line prints 0. The
// event is raised before Complete is returned, so subscribers are told before the service gets its
// answer.
PurchaseProcessingResult PurchaseManager::ProcessPurchase(const Product& product) {
    const std::string& id = product.definition.id;
    for (std::size_t slot = 0; slot < productsDetails.size(); ++slot) {
        if (productsDetails[slot].productId != id) continue;
        Debug::Log("ProcessPurchase: PASS. Product: '" + id + "'");
        OnInAppPurchasedCompleted.Invoke(static_cast<int>(slot) + 1);
        Debug::Log("res " + std::to_string(slot));
        ShowLoading(false);
        DeActiveAlert();
        return PurchaseProcessingResult::Complete;
    }
    // Paid for but unknown to this build: keep it open, so a build that knows it can grant it.
    Debug::LogError("ProcessPurchase: FAIL. Unrecognized product: '" + id + "'");
    ShowLoading(false);
    DeActiveAlert();
    return PurchaseProcessingResult::Pending;
}

void PurchaseManager::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    Debug::Log("OnPurchaseFailed: FAIL. Product: '" + product.definition.storeSpecificId +
               "', PurchaseFailureReason: " + ToString(reason));
    ShowLoading(false);
}

// Covers the static members only; the fields of a living manager, such as checking_, are
// untouched.
void PurchaseManager::ResetStatics() {
    instance.reset();
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
    OnInAppPurchasedCompleted.Clear();
}
