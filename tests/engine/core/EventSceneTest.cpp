/*
 * Checks two things: that an event's listener list stays right when handlers change it, even in
 * the middle of a raise, and that scene loads take effect in the right order at the end of a
 * frame. The event cases need no world and read their results from the sums the listeners keep.
 * The scene case registers builder functions by name, asks for loads, steps the world, and
 * compares a shared log of hooks with the expected order. The build list and the loaded event
 * belong to SceneManager, not to a test, so the test clears what it put there.
 */
#include <gtest/gtest.h>

#include "tests/support/TestWorld.h"

namespace {
struct Listener {
    Event<int>* ev = nullptr;
    int sum = 0;
    Listener* other = nullptr;
    void OnValue(int v) { sum += v; }
    // Removes the very handler that is running, so the raise has to cope with losing its current
    // entry.
    void RemoveSelf(int v) {
        sum += v;
        ev->Remove(this, &Listener::RemoveSelf);
    }
    void RemoveOther(int v) {
        sum += v;
        ev->Remove(other, &Listener::OnValue);
    }
    void AddAnother(int v) {
        sum += v;
        ev->Add(other, &Listener::OnValue);
    }
};
}  // namespace

TEST(Events, AddRemoveByIdentity) {
    Event<int> ev;
    Listener a, b;
    ev.Invoke(1);  // nobody listens: nothing happens
    ev.Add(&a, &Listener::OnValue);
    ev.Add(&b, &Listener::OnValue);
    ev.Invoke(2);
    ev.Remove(&a, &Listener::OnValue);
    ev.Remove(&a, &Listener::OnValue);  // twice is harmless
    ev.Invoke(3);
    EXPECT_EQ(a.sum, 2);
    EXPECT_EQ(b.sum, 5);
    EXPECT_EQ(ev.Count(), 1);
    int lambdaSum = 0;
    int token;
    // A lambda cannot be compared with another, so the address of token is its identity for
    // Remove. The variable's value is never set or read here.
    ev.Add([&](int v) { lambdaSum += v; }, &token);
    ev.Invoke(4);
    ev.Remove(&token);
    ev.Invoke(5);
    EXPECT_EQ(lambdaSum, 4);
}

TEST(Events, HandlersMayChangeTheListWhileItIsRaised) {
    Event<int> ev;
    Listener self, victim, adder, added;
    self.ev = victim.ev = adder.ev = &ev;
    self.other = &victim;
    adder.other = &added;
    // The handlers run in the order they are added, and the expectations rest on it: RemoveOther
    // must come before victim's turn. In the first raise self gets 1 from each of its two
    // handlers, so 2; in the second only RemoveOther is left, so 2 + 10 = 12.
    ev.Add(&self, &Listener::RemoveSelf);
    ev.Add(&self, &Listener::RemoveOther);
    ev.Add(&victim, &Listener::OnValue);
    ev.Add(&adder, &Listener::AddAnother);
    ev.Invoke(1);
    EXPECT_EQ(victim.sum, 0) << "removed during the raise before its turn: not called";
    EXPECT_EQ(added.sum, 0) << "added during the raise: called from the next one";
    EXPECT_EQ(self.sum, 2);
    ev.Invoke(10);
    EXPECT_EQ(self.sum, 12) << "RemoveSelf is gone, RemoveOther stays";
    EXPECT_EQ(added.sum, 10);
}

namespace {
struct Builder : Component {
    // Must point at a live vector before a Builder wakes, as the hooks write through it without a
    // null check.
    static inline std::vector<std::string>* log = nullptr;
    explicit Builder(std::string builderId) : id(std::move(builderId)) {}
    std::string id;
    void Awake() override { log->push_back("awake " + id); }
    void Start() override { log->push_back("start " + id); }
    void OnDestroy() override { log->push_back("destroy " + id); }
};
}  // namespace

TEST(Scenes, SingleAndAdditiveLoadsAtTheEndOfTheFrame) {
    std::vector<std::string> log;  // outlives the world: its last objects log as they go
    TestWorld w;
    Builder::log = &log;
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("Menu", [] { GameObject::Create("m")->AddComponent<Builder>("menu"); });
    SceneManager::AddToBuild("Run", [] {
        GameObject::Create("first")->AddComponent<Builder>("first");
        GameObject::Create("second")->AddComponent<Builder>("second");
    });
    SceneManager::AddToBuild("Essentials", [] { GameObject::Create("e")->AddComponent<Builder>("ess"); });
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);

    std::vector<std::string> loaded;
    int token;
    // The handler captures a local by reference while the event outlives the test, so it has to be
    // removed before the test returns.
    SceneManager::sceneLoaded.Add([&](Scene s, LoadSceneMode) { loaded.push_back(s.name); }, &token);

    SceneManager::LoadScene("Menu");
    EXPECT_TRUE(log.empty()) << "the load waits for the end of the frame";
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"awake menu"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);

    log.clear();
    // Index 1 is "Run", since indices follow the order of the AddToBuild calls.
    SceneManager::LoadScene(1);
    SceneManager::LoadScene("Essentials", LoadSceneMode::Additive);
    w.Step();
    // The menu was built at the end of the previous step, so its Start comes only now, just before
    // the load takes it away.
    EXPECT_EQ(log,
              (std::vector<std::string>{"start menu", "destroy menu", "awake first", "awake second", "awake ess"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Run");
    EXPECT_EQ(GameObject::Find("e")->scene().name, "Essentials");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    w.Step();
    EXPECT_EQ(log.back(), "start ess");

    // Reloading the run scene also drops the additive one.
    log.clear();
    SceneManager::LoadScene("Run");
    w.Step();
    EXPECT_EQ(std::count(log.begin(), log.end(), "destroy ess"), 1);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Menu", "Run", "Essentials", "Run"}));

    // A builder's additive companion is built in the same step; a single load it asks for waits.
    SceneManager::AddToBuild("RunWithEssentials", [] {
        GameObject::Create("r")->AddComponent<Builder>("run");
        SceneManager::LoadScene("Essentials", LoadSceneMode::Additive);
    });
    SceneManager::AddToBuild("Entry", [] {
        GameObject::Create("entry")->AddComponent<Builder>("entry");
        SceneManager::LoadScene("Menu");
    });
    // Lets the reloaded run scene log its Start lines now, so that the clear below drops them.
    w.Step();
    log.clear();
    loaded.clear();
    SceneManager::LoadScene("RunWithEssentials");
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"destroy first", "destroy second", "awake run", "awake ess"}));
    EXPECT_EQ(loaded, (std::vector<std::string>{"RunWithEssentials", "Essentials"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "RunWithEssentials");
    EXPECT_FALSE(SceneManager::IsLoadPending());
    log.clear();
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"start run", "start ess"}));

    log.clear();
    SceneManager::LoadScene("Entry");
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Entry") << "the entry scene has its frame";
    EXPECT_TRUE(SceneManager::IsLoadPending());
    w.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(log.back(), "awake menu");

    // Emptied first, so a match can only come from the failed load below.
    Debug::Clear();
    SceneManager::LoadScene("Nowhere");
    EXPECT_TRUE(Debug::Contains("Nowhere"));
    SceneManager::sceneLoaded.Remove(&token);
    SceneManager::ClearBuild();
}
