#pragma once
// The in-app purchase service as the game sees it: a product catalogue by identifier and type,
// purchase, restore, and listener calls. The platform installs its service; until then the null
// service answers, which never initialises. Every call and answer happens on the game thread.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class ProductType { Consumable = 0, NonConsumable = 1, Subscription = 2 };

struct ProductDefinition {
    std::string id;               // the game's identifier
    std::string storeSpecificId;  // the store's own (the game's unless the configuration names one)
    ProductType type = ProductType::Consumable;
};

struct Product {
    ProductDefinition definition;
    bool availableToPurchase = false;
    std::string title;          // as the store shows it
    std::string price;          // as the store shows it, with its currency
    std::string transactionId;  // of the purchase being handed over; empty otherwise
};

// What the game sells, built before initialising.
class StoreConfiguration {
public:
    struct Entry {
        std::string id;
        ProductType type = ProductType::Consumable;
        std::vector<std::pair<std::string, std::string>> storeIds;  // store name, identifier there
    };
    void AddProduct(std::string id, ProductType type, std::vector<std::pair<std::string, std::string>> storeIds = {});
    const std::vector<Entry>& products() const { return products_; }

private:
    std::vector<Entry> products_;
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    UserCancelled,
    Unknown
};
// A listener that answers Pending keeps the purchase open: the store hands it over again later.
enum class PurchaseProcessingResult { Complete, Pending };

const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchaseService {
public:
    virtual ~PurchaseService() = default;

    // Starts initialising; the listener hears how it went (possibly on a later frame).
    virtual void Initialize(StoreListener* listener, const StoreConfiguration& config) = 0;
    virtual bool IsInitialized() const = 0;
    // A product of the configuration by the game's identifier; null when the store has no such product.
    virtual const Product* WithID(std::string_view id) const = 0;
    virtual void InitiatePurchase(const Product& product) = 0;
    // Hands every kept purchase that can be restored to the listener again, then answers.
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
    // The listener is going away: nothing more is said to it.
    virtual void RemoveListener(StoreListener* listener) = 0;

    static PurchaseService& Get();
    // Null puts the null service back. The caller keeps the service alive while installed.
    static void Install(PurchaseService* service);
};

// No store: initialising always fails.
class NullPurchaseService : public PurchaseService {
public:
    void Initialize(StoreListener* listener, const StoreConfiguration&) override {
        if (listener) listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
    }
    bool IsInitialized() const override { return false; }
    const Product* WithID(std::string_view) const override { return nullptr; }
    void InitiatePurchase(const Product&) override {}
    void RestoreTransactions(std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void RemoveListener(StoreListener*) override {}
};
