/*
 * Ranks scores out of ScoreTable and answers the game through a queue. Authenticate, LoadScores
 * and ReportScore do their work at once but only append the callback to answers_; AfterUpdate runs
 * it later, so a caller is not called back inside its own request. Loading and reporting answer
 * false until Authenticate has been called. ShowBoard reads the same ranking directly, signed in
 * or not, and builds a panel that panel_ tracks until CloseBoard or a world reset.
 */
#include "platform/local/LocalLeaderboard.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/prefs/LocalTables.h"
#include "engine/ui/Outline.h"
#include "platform/local/OverlayKit.h"

namespace {
// Below the store dialog's 95, so a purchase dialog lies over the board.
constexpr int kPanelOrder = 85;

// Tries the environment, then the password database, then a fixed name. The result is a string of
// its own because pw_name points into the local buffer.
std::string AccountName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "Player";
}
}  // namespace

LocalLeaderboard::LocalLeaderboard() : LocalLeaderboard(Settings{}) {}

LocalLeaderboard::LocalLeaderboard(Settings settings) : settings_(std::move(settings)) {
    // A name is one line of a few letters on the panel, whatever the account is called.
    player_ = settings_.playerName.empty() ? AccountName() : settings_.playerName;
    // Drops control characters such as tabs and newlines. The cast matters where char is signed:
    // bytes from 0x80 up, as in accented UTF-8 names, would compare as negative and be erased too.
    std::erase_if(player_, [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
    if (player_.size() > 24) player_.resize(24);
    World::RegisterSystem(this);
}

LocalLeaderboard::~LocalLeaderboard() {
    CloseBoard();
    World::UnregisterSystem(this);
    // Another service may have been installed since; that one stays.
    if (&LeaderboardService::Get() == this) LeaderboardService::Install(nullptr);
}

// Only the panel is forgotten. Answers still queued run at the next AfterUpdate.
void LocalLeaderboard::OnWorldReset() { panel_.reset(); }

void LocalLeaderboard::AfterUpdate() {
    if (answers_.empty()) return;
    std::vector<std::function<void()>> due;
    // The queue is emptied before any callback runs, because a callback may make a new request and
    // push to answers_, which could invalidate this loop. Its answer then waits for the next call.
    due.swap(answers_);
    for (auto& answer : due) answer();
}

std::string LocalLeaderboard::Today() const {
    if (settings_.today) return settings_.today();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The local player is always there to sign in.
void LocalLeaderboard::Authenticate(std::function<void(bool)> done) {
    // Takes effect before the callback does, so a LoadScores made right after this call already
    // succeeds.
    authenticated_ = true;
    answers_.push_back([done] {
        if (done) done(true);
    });
}

std::vector<LeaderboardScore> LocalLeaderboard::Ranked(const std::string& boardId, std::size_t limit) const {
    std::vector<LeaderboardScore> out;
    // The size is read before the row goes in, so the first row gets rank 1 and the third rank 3;
    // equal scores still get different ranks.
    for (const ScoreEntry& e : ScoreTable::Top(boardId, limit))
        out.push_back({e.player, e.score, static_cast<int>(out.size()) + 1, e.date});
    return out;
}

void LocalLeaderboard::LoadScores(const std::string& boardId,
                                  std::function<void(bool, const std::vector<LeaderboardScore>&)> done) {
    // Both the sign-in state and the rows are fixed now: a score reported before the answer
    // arrives is not in it.
    const bool ok = authenticated_;
    auto scores = ok ? Ranked(boardId, 100) : std::vector<LeaderboardScore>{};
    answers_.push_back([done, ok, scores = std::move(scores)] {
        if (done) done(ok, scores);
    });
}

void LocalLeaderboard::ReportScore(int64_t score, const std::string& boardId, std::function<void(bool)> done) {
    const bool ok = authenticated_;
    // Without a sign-in the score is dropped, not kept for later, and the callback gets false.
    if (ok) ScoreTable::Add({boardId, player_, score, Today()});
    answers_.push_back([done, ok] {
        if (done) done(ok);
    });
}

void LocalLeaderboard::ShowBoard(const std::string& boardId) {
    CloseBoard();
    Canvas* canvas = overlay::MakeCanvas("LeaderboardPanel", kPanelOrder, true);
    Transform* root = canvas->transform();
    overlay::Stretched("BoardDim", root)->AddComponent<Image>()->color = Color::Bytes(6, 8, 18, 200);
    Image* card = overlay::Panel("BoardCard", root, overlay::kCard, {0.5f, 0.5f}, {0.f, 0.f}, {960.f, 1500.f});
    auto* edge = card->gameObject()->AddComponent<Outline>();
    edge->effectColor = Color::Bytes(255, 255, 255, 60);
    edge->effectDistance = {5.f, -5.f};
    Transform* c = card->transform();
    overlay::Panel("BoardBand", c, Color::Bytes(80, 62, 14), {0.5f, 1.f}, {0.f, 0.f}, {960.f, 180.f});
    overlay::Label("BoardTitle", c, "LEADERBOARD", 90, {0.5f, 1.f}, {0.f, -30.f}, {900.f, 120.f},
                   TextAnchor::MiddleCenter, overlay::kGold);
    const std::vector<LeaderboardScore> rows = Ranked(boardId, settings_.shown);
    overlay::Label("BoardPlayer", c, authenticated_ ? "Signed in as " + player_ : "Not signed in", 40, {0.5f, 1.f},
                   {0.f, -200.f}, {900.f, 60.f}, TextAnchor::MiddleCenter, overlay::kDim);
    if (rows.empty())
        overlay::Label("BoardEmpty", c, "No scores yet.\nBeat your best to get on the board.", 52, {0.5f, 0.5f},
                       {0.f, 80.f}, {880.f, 200.f});
    const float top = -300.f, step = 96.f;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LeaderboardScore& s = rows[i];
        // Row 0 sits at -300 and row 3 at -588. The default ten rows end with one at -1164 on a
        // card 1500 high, so the shown setting has to fit the card.
        const float y = top - step * static_cast<float>(i);
        const Color ink = i == 0 ? overlay::kGold : overlay::kInk;
        if (i % 2 == 0)
            overlay::Panel("BoardStripe", c, Color::Bytes(255, 255, 255, 14), {0.5f, 1.f}, {0.f, y}, {900.f, step});
        overlay::Label("BoardRank", c, std::to_string(s.rank) + ".", 50, {0.f, 1.f}, {40.f, y}, {100.f, step},
                       TextAnchor::MiddleLeft, ink);
        overlay::Label("BoardName", c, s.player, 50, {0.f, 1.f}, {140.f, y}, {330.f, step}, TextAnchor::MiddleLeft,
                       ink);
        overlay::Label("BoardScore", c, std::to_string(s.value), 56, {0.f, 1.f}, {470.f, y}, {170.f, step},
                       TextAnchor::MiddleRight, ink);
        overlay::Label("BoardDate", c, s.date, 40, {1.f, 1.f}, {-40.f, y}, {250.f, step}, TextAnchor::MiddleRight,
                       overlay::kDim);
    }
    // The handler holds this, which is why the destructor closes the board first.
    overlay::PushButton("BoardCloseButton", c, "CLOSE", {0.5f, 0.f}, {0.f, 50.f}, {520.f, 140.f}, overlay::kMuted,
                        [this] { CloseBoard(); });
    panel_ = canvas->gameObject();
}

void LocalLeaderboard::CloseBoard() {
    if (GameObject* go = panel_.get()) Object::Destroy(go);
    panel_.reset();
}
