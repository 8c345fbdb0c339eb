#pragma once
// The purchase service of a desktop build: a local catalogue, a confirm/cancel dialog drawn by the
// game's renderer, and receipts kept in their own table of the progress database, so clearing the
// preferences never loses a purchase and a restore finds every one again. No money changes hands.
// Answers come on the game's frame clock.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/prefs/LocalTables.h"
#include "engine/services/PurchaseService.h"

class GameObject;

class LocalStore : public PurchaseService, public EngineSystem {
public:
    struct Item {
        std::string id;
        std::string title;
        std::string description;
        std::string price;
    };
    struct Settings {
        std::string storeName = "LocalStore";  // picks the store-specific identifiers meant for it
        float initializeSeconds = 0.2f;
        float restoreSeconds = 0.5f;
        // The time written on a receipt; the local clock when unset.
        std::function<std::string()> now;
    };

    explicit LocalStore(std::vector<Item> catalogue);
    LocalStore(std::vector<Item> catalogue, Settings settings);
    ~LocalStore() override;
    LocalStore(const LocalStore&) = delete;
    LocalStore& operator=(const LocalStore&) = delete;

    void Initialize(StoreListener* listener, const StoreConfiguration& config) override;
    bool IsInitialized() const override { return initialized_; }
    const Product* WithID(std::string_view id) const override;
    void InitiatePurchase(const Product& product) override;
    void RestoreTransactions(std::function<void(bool)> done) override;
    void RemoveListener(StoreListener* listener) override;

    // The dialog's buttons.
    void Confirm();
    void Cancel();
    bool DialogOnScreen() const { return static_cast<bool>(dialog_); }

    void AfterUpdate() override;
    void OnWorldReset() override;

private:
    struct Task {
        float wait;
        std::function<void()> run;
    };
    void After(float seconds, std::function<void()> run);
    void FinishInitializing();
    // Hands a kept purchase to the listener and closes its receipt when the listener is done.
    void HandOver(const Receipt& receipt);
    const Product* ProductOf(const std::string& id) const;
    void OpenDialog(const Product& product);
    void CloseDialog();
    std::string Now() const;

    std::vector<Item> catalogue_;
    Settings settings_;
    StoreListener* listener_ = nullptr;
    std::vector<Product> products_;
    bool initialized_ = false;
    int generation_ = 0;  // a newer Initialize makes an older answer void
    std::vector<Task> tasks_;
    Ref<GameObject> dialog_;
    std::string dialogProduct_;
};
