/*
 * Runs a shop without payment: delayed work waits in tasks_, and results reach the game through
 * its listener. Initialize matches the game's configuration against the catalogue, and
 * FinishInitializing opens the store after a delay; purchases before that are refused.
 * InitiatePurchase opens the dialog, Confirm records a receipt, and HandOver offers it to the
 * listener, marking it complete only when the game says so. Unfinished receipts, restored ones and
 * repeat purchases of owned products go through HandOver as well. generation_ ties a delayed task
 * to the Initialize it belongs to.
 */
#include "platform/local/LocalStore.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Outline.h"
#include "platform/local/OverlayKit.h"

namespace {
constexpr int kDialogOrder = 95;  // over the game's own loading indicator
}  // namespace

LocalStore::LocalStore(std::vector<Item> catalogue) : LocalStore(std::move(catalogue), Settings{}) {}

LocalStore::LocalStore(std::vector<Item> catalogue, Settings settings)
    : catalogue_(std::move(catalogue)), settings_(std::move(settings)) {
    World::RegisterSystem(this);
}

LocalStore::~LocalStore() {
    CloseDialog();
    World::UnregisterSystem(this);
    if (&PurchaseService::Get() == this) PurchaseService::Install(nullptr);
}

// Products, listener and waiting tasks outlive a world reset; only the dialog is forgotten.
void LocalStore::OnWorldReset() { dialog_.reset(); }

std::string LocalStore::Now() const {
    if (settings_.now) return settings_.now();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The task runs in a later AfterUpdate and not inside this call, even when seconds is zero.
void LocalStore::After(float seconds, std::function<void()> run) { tasks_.push_back({seconds, std::move(run)}); }

void LocalStore::AfterUpdate() {
    if (tasks_.empty()) return;
    // Unscaled, so the delays do not follow the game's time scale.
    const float dt = Time::unscaledDeltaTime;
    // Due tasks leave tasks_ before any of them runs, since a task that calls After would
    // otherwise disturb this iteration. A wait of 0.03 with frames of 0.02 drops to 0.01, then
    // below zero, and runs on the second frame.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        it->wait -= dt;
        if (it->wait <= 0.f) {
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    // A task may add tasks: they wait for the next frame.
    for (Task& t : due) t.run();
}

// ---------------------------------------------------------------------------------------------
// Catalogue

void LocalStore::Initialize(StoreListener* listener, const StoreConfiguration& config) {
    listener_ = listener;
    products_.clear();
    for (const StoreConfiguration::Entry& e : config.products()) {
        Product p;
        p.definition.id = e.id;
        p.definition.type = e.type;
        // The game's own id stands in unless the configuration lists one for this store's name.
        p.definition.storeSpecificId = e.id;
        for (const auto& [store, id] : e.storeIds)
            if (store == settings_.storeName) p.definition.storeSpecificId = id;
        const auto item =
            std::find_if(catalogue_.begin(), catalogue_.end(), [&](const Item& i) { return i.id == e.id; });
        // A product missing from the catalogue still enters the list, but stays unavailable:
        // WithID finds it, ProductOf does not.
        if (item != catalogue_.end()) {
            p.availableToPurchase = true;
            p.title = item->title;
            p.price = item->price;
        }
        products_.push_back(std::move(p));
    }
    initialized_ = false;
    // Calling Initialize again while the first delay runs makes the earlier task stale: it
    // carries, say, 1 while generation_ is now 2, so only the later one finishes.
    const int generation = ++generation_;
    After(settings_.initializeSeconds, [this, generation] {
        if (generation == generation_) FinishInitializing();
    });
}

void LocalStore::FinishInitializing() {
    // The listener may have been removed during the delay; the store then stays uninitialized.
    if (!listener_) return;
    if (std::none_of(products_.begin(), products_.end(), [](const Product& p) { return p.availableToPurchase; })) {
        listener_->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        return;
    }
    // Set before the callback, so the game can start a purchase from inside OnInitialized.
    initialized_ = true;
    listener_->OnInitialized();
    // Paid for but never acknowledged (the game stopped, or did not know the product): hand over again.
    for (const Receipt& r : Receipts::All())
        if (r.state == Receipt::State::Pending && ProductOf(r.productId)) HandOver(r);
}

// Finds only what can be sold, and gives null for the rest. The pointer goes into products_, so it
// holds only until Initialize rebuilds the list.
const Product* LocalStore::ProductOf(const std::string& id) const {
    const auto it =
        std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.definition.id == id; });
    return it != products_.end() && it->availableToPurchase ? &*it : nullptr;
}

const Product* LocalStore::WithID(std::string_view id) const {
    const auto it =
        std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.definition.id == id; });
    return it != products_.end() ? &*it : nullptr;
}

// Any answer but Complete leaves the receipt's state as it was, so a pending one is offered again
// after the next initialization. Without a listener or a sellable product nothing happens, and the
// receipt waits in the same way.
void LocalStore::HandOver(const Receipt& receipt) {
    const Product* known = ProductOf(receipt.productId);
    if (!listener_ || !known) return;
    // A copy, so the transaction id does not stay behind in the shared product list.
    Product p = *known;
    p.transactionId = receipt.transactionId;
    if (listener_->ProcessPurchase(p) == PurchaseProcessingResult::Complete)
        Receipts::SetState(receipt.transactionId, Receipt::State::Complete);
}

// ---------------------------------------------------------------------------------------------
// Buying

void LocalStore::InitiatePurchase(const Product& product) {
    if (!listener_) return;
    if (!initialized_) {
        listener_->OnPurchaseFailed(product, PurchaseFailureReason::PurchasingUnavailable);
        return;
    }
    if (DialogOnScreen()) {
        listener_->OnPurchaseFailed(product, PurchaseFailureReason::ExistingPurchasePending);
        return;
    }
    // Only the id is taken from the caller's product; type, title and price come from the store's
    // own entry.
    const Product* p = ProductOf(product.definition.id);
    if (!p) {
        listener_->OnPurchaseFailed(product, PurchaseFailureReason::ProductUnavailable);
        return;
    }
    // What is owned for good is handed over again, not sold twice.
    if (p->definition.type != ProductType::Consumable) {
        // Consumables skip this search and can be bought again. Only a receipt already marked
        // Complete counts as owned.
        for (const Receipt& r : Receipts::All())
            if (r.productId == p->definition.id && r.state == Receipt::State::Complete) {
                Debug::Log("Local store: " + p->definition.id + " is owned already");
                HandOver(r);
                return;
            }
    }
    OpenDialog(*p);
}

void LocalStore::Confirm() {
    // Looked up again by id, because Initialize may have rebuilt products_ while the dialog was
    // open. If the product is gone, the dialog closes and nothing is recorded.
    const Product* p = ProductOf(dialogProduct_);
    CloseDialog();
    if (!p || !listener_) return;
    Receipt r;
    r.productId = p->definition.id;
    r.consumable = p->definition.type == ProductType::Consumable;
    r.purchased = Now();
    // Kept before the game hears of it: a game that stops in between gets it at the next start.
    HandOver(Receipts::Add(r));
}

// The dialog closes before the listener hears of it, so the game can open another purchase from
// its callback.
void LocalStore::Cancel() {
    const Product* p = ProductOf(dialogProduct_);
    CloseDialog();
    if (p && listener_) listener_->OnPurchaseFailed(*p, PurchaseFailureReason::UserCancelled);
}

void LocalStore::RestoreTransactions(std::function<void(bool)> done) {
    // A restore overtaken by another Initialize reports false and hands nothing over. One asked
    // for during initialization succeeds if that has finished by the time the task runs.
    const int generation = generation_;
    After(settings_.restoreSeconds, [this, generation, done] {
        const bool ok = initialized_ && generation == generation_;
        if (ok)
            for (const Receipt& r : Receipts::All())
                if (!r.consumable) HandOver(r);
        if (done) done(ok);
    });
}

void LocalStore::RemoveListener(StoreListener* listener) {
    // A listener that has already been replaced cannot disconnect its successor.
    if (listener_ != listener) return;
    // Closing here reports no cancellation, as nobody is left to tell. Waiting tasks stay queued
    // and check listener_ when they run.
    listener_ = nullptr;
    CloseDialog();
}

// ---------------------------------------------------------------------------------------------
// The dialog

void LocalStore::OpenDialog(const Product& product) {
    // The id is kept rather than a pointer, for Confirm and Cancel to look up later.
    dialogProduct_ = product.definition.id;
    // The description is taken from the catalogue entry; without one the label is empty.
    const auto item = std::find_if(catalogue_.begin(), catalogue_.end(),
                                   [&](const Item& i) { return i.id == product.definition.id; });
    const std::string description = item != catalogue_.end() ? item->description : std::string();

    Canvas* canvas = overlay::MakeCanvas("StoreDialog", kDialogOrder, true);
    Transform* root = canvas->transform();
    overlay::Stretched("StoreDim", root)->AddComponent<Image>()->color = Color::Bytes(6, 8, 18, 200);
    Image* card = overlay::Panel("StoreCard", root, overlay::kCard, {0.5f, 0.5f}, {0.f, 0.f}, {920.f, 1040.f});
    auto* edge = card->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 60);
    edge->effectDistance = {5.f, -5.f};
    Transform* c = card->transform();
    overlay::Panel("StoreBand", c, Color::Bytes(34, 62, 130), {0.5f, 1.f}, {0.f, 0.f}, {920.f, 170.f});
    overlay::Label("StoreTitle", c, "CONFIRM PURCHASE", 76, {0.5f, 1.f}, {0.f, -30.f}, {860.f, 110.f});
    overlay::Label("StoreProduct", c, product.title, 84, {0.5f, 0.5f}, {0.f, 280.f}, {860.f, 120.f},
                   TextAnchor::MiddleCenter, overlay::kGold);
    overlay::Label("StoreDescription", c, description, 48, {0.5f, 0.5f}, {0.f, 130.f}, {840.f, 170.f});
    overlay::Label("StorePrice", c, product.price, 110, {0.5f, 0.5f}, {0.f, -30.f}, {860.f, 140.f});
    // Both buttons hold this, so the destructor has to close the dialog before the store goes.
    overlay::PushButton("StoreBuyButton", c, "BUY  " + product.price, {0.5f, 0.5f}, {0.f, -200.f}, {640.f, 150.f},
                        overlay::kGo, [this] { Confirm(); });
    overlay::PushButton("StoreCancelButton", c, "CANCEL", {0.5f, 0.5f}, {0.f, -370.f}, {640.f, 150.f}, overlay::kMuted,
                        [this] { Cancel(); });
    overlay::Label("StoreFooter", c, "Local store: no money changes hands.", 36, {0.5f, 0.f}, {0.f, 24.f},
                   {860.f, 60.f}, TextAnchor::MiddleCenter, overlay::kDim);
    dialog_ = canvas->gameObject();
}

void LocalStore::CloseDialog() {
    // dialogProduct_ is left alone, and nothing is reported to the listener: that is up to Confirm
    // and Cancel.
    if (GameObject* go = dialog_.get()) Object::Destroy(go);
    dialog_.reset();
}
