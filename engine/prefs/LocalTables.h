#pragma once
// Tables kept beside the preferences in the same progress database, each in a table of its own, so
// that clearing the preferences (PlayerPrefs::DeleteAll) never loses a purchase or a score.
// They follow the preference store: while it has a file open, every change is written to that file
// at once; while it has none, the rows live in memory only. When the store opens another file the
// rows are read from that file, as the preferences are.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A purchase the store has made, as its receipt.
struct Receipt {
    enum class State { Pending = 0, Complete = 1 };
    int64_t id = 0;             // given when added, rising
    std::string productId;      // the store's identifier of the product
    std::string transactionId;  // unique; given when added if empty
    bool consumable = false;    // used up once handed over; never restored
    State state = State::Pending;
    std::string purchased;  // when, as the store wrote it
    bool operator==(const Receipt&) const = default;
};

class Receipts {
public:
    // Keeps a new receipt and returns it with its id (and transaction id when it had none).
    static Receipt Add(Receipt receipt);
    // False when no receipt has that transaction id.
    static bool SetState(std::string_view transactionId, Receipt::State state);
    // Every receipt, oldest first.
    static std::vector<Receipt> All();
};

// One score on a local leaderboard.
struct ScoreEntry {
    std::string board;
    std::string player;
    int64_t score = 0;
    std::string date;  // when it was made, as the board wrote it
    bool operator==(const ScoreEntry&) const = default;
};

class ScoreTable {
public:
    static void Add(const ScoreEntry& entry);
    // The best `limit` scores of a board, best first; equal scores in the order they were made.
    static std::vector<ScoreEntry> Top(std::string_view board, std::size_t limit);
    // Every score of every board, in the order they were made.
    static std::vector<ScoreEntry> All();
};

class LocalTables {
public:
    // Forgets every row in memory and lets go of the file (the file keeps its rows).
    static void ResetForTests();
};
