/*
 * Keeps receipts and scores in memory and mirrors them into the preference store's SQLite file
 * over a second connection. The public calls that use rows lock the one Side, let Follow bring its
 * connection and rows in line with the store's current file, and then work on the vectors. Reads
 * are answered from memory; a change goes into memory first and then through Persist to the file.
 * A failed write therefore loses nothing: it sets a flag that makes the next Persist write all
 * rows. The Side's mutex is taken before the store's, so store code must not call back into these
 * tables.
 */
#include "engine/prefs/LocalTables.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;

namespace {

// Never hold a frame for another program's write: a write that finds the file locked stays in
// memory and goes out, with every row, at the next change (the tables are a few rows).
constexpr int kBusyTimeoutMs = 2;

// Run at each open, so the statements must do nothing when the tables exist. INTEGER PRIMARY KEY
// makes id the row's own key, which is what lets a second insert with that id replace the row.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS receipts(id INTEGER PRIMARY KEY, product TEXT NOT NULL, "
    "transaction_id TEXT NOT NULL UNIQUE, consumable INTEGER NOT NULL, state INTEGER NOT NULL, "
    "purchased TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(id INTEGER PRIMARY KEY, board TEXT NOT NULL, player TEXT NOT NULL, "
    "score INTEGER NOT NULL, date TEXT NOT NULL);";

std::string ColumnText(sqlite3_stmt* st, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    // The text is fetched before its byte count, since the count belongs to the converted text.
    // Using the count keeps embedded zero bytes; SQL NULL becomes an empty string.
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, i))) : std::string();
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so `text` need not outlive the call.
void BindText(sqlite3_stmt* st, int i, std::string_view text) {
    // A null pointer would bind SQL NULL; an empty text must stay text.
    sqlite3_bind_text(st, i, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Runs one statement with parameters bound by `bind`; true when it completed.
template <class Bind>
bool Write(sqlite3* db, const char* sql, Bind&& bind, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        bind(st);
        rc = sqlite3_step(st);
    }
    // The message is read before the finalize, while it still describes this failure. After a
    // failed prepare `st` is null, and finalizing null does nothing.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Serves new rows, state changes and full rewrites alike: a row with the same id is replaced.
// REPLACE would also remove another row with the same transaction_id, so ids must be unique in
// memory before they get here.
bool InsertReceipt(sqlite3* db, const Receipt& r, std::string& error) {
    return Write(
        db,
        "INSERT OR REPLACE INTO receipts(id, product, transaction_id, consumable, state, purchased) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
        [&](sqlite3_stmt* st) {
            sqlite3_bind_int64(st, 1, r.id);
            BindText(st, 2, r.productId);
            BindText(st, 3, r.transactionId);
            sqlite3_bind_int(st, 4, r.consumable ? 1 : 0);
            sqlite3_bind_int(st, 5, static_cast<int>(r.state));
            BindText(st, 6, r.purchased);
        },
        error);
}

bool InsertScore(sqlite3* db, int64_t id, const ScoreEntry& e, std::string& error) {
    return Write(
        db, "INSERT OR REPLACE INTO scores(id, board, player, score, date) VALUES(?1, ?2, ?3, ?4, ?5)",
        [&](sqlite3_stmt* st) {
            sqlite3_bind_int64(st, 1, id);
            BindText(st, 2, e.board);
            BindText(st, 3, e.player);
            sqlite3_bind_int64(st, 4, e.score);
            BindText(st, 5, e.date);
        },
        error);
}

struct Side {
    std::mutex mutex;
    // Compared with PlayerPrefs::Location() at each call to notice that the store has switched
    // files.
    fs::path file;  // the store's file these rows belong to; empty while in memory only
    sqlite3* db = nullptr;
    std::vector<Receipt> receipts;
    std::vector<ScoreEntry> scores;  // in the order made; the index + 1 is the row id
    bool behind = false;             // a write failed: the file may lack rows that memory has
    // Silences repeated warnings during one run of failures; a successful write or another file
    // resets it.
    bool warned = false;

    ~Side() { CloseDb(); }

    // Closing succeeds only with no statement left open, so each function here finalizes its own.
    // May be called repeatedly.
    void CloseDb() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void Warn(const std::string& what) {
        if (warned) return;
        warned = true;
        Debug::LogWarning("Purchases and scores in " + file.string() + ": " + what +
                          "; they are kept in memory and written with the next change");
    }

    // Reads both tables of the open file into memory.
    bool Load(std::string& error) {
        std::vector<Receipt> r;
        std::vector<ScoreEntry> s;
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(
            db, "SELECT id, product, transaction_id, consumable, state, purchased FROM receipts ORDER BY id", -1, &st,
            nullptr);
        // rc is set back to SQLITE_OK after each row to keep the loop going. It ends as
        // SQLITE_DONE after the last row; a failed prepare or step leaves another code, which is
        // the error case below.
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            Receipt x;
            x.id = sqlite3_column_int64(st, 0);
            x.productId = ColumnText(st, 1);
            x.transactionId = ColumnText(st, 2);
            x.consumable = sqlite3_column_int(st, 3) != 0;
            // Only 1 reads as Complete; any other number counts as Pending.
            x.state = sqlite3_column_int(st, 4) == 1 ? Receipt::State::Complete : Receipt::State::Pending;
            x.purchased = ColumnText(st, 5);
            r.push_back(std::move(x));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            return false;
        }
        rc = sqlite3_prepare_v2(db, "SELECT board, player, score, date FROM scores ORDER BY id", -1, &st, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            s.push_back({ColumnText(st, 0), ColumnText(st, 1), sqlite3_column_int64(st, 2), ColumnText(st, 3)});
            rc = SQLITE_OK;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db);
            return false;
        }
        receipts = std::move(r);
        scores = std::move(s);
        return true;
    }

    // Opens `file` (already made and checked by the preference store) and adds our tables.
    bool OpenDb(std::string& error) {
        // Without SQLITE_OPEN_CREATE a missing file is an error here, so this connection never
        // makes a database that the preference store has not set up.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed; it is null only when memory ran out.
            error = db ? sqlite3_errmsg(db) : "out of memory";
            CloseDb();
            return false;
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        if (sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            CloseDb();
            return false;
        }
        return true;
    }

    // Writes every row memory holds, in one transaction.
    bool WriteAll(std::string& error) {
        // IMMEDIATE takes the write lock up front, so a locked file shows before any row is
        // written. The loops stop at the first failure, which keeps its message.
        bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) error = sqlite3_errmsg(db);
        for (std::size_t i = 0; ok && i < receipts.size(); ++i) ok = InsertReceipt(db, receipts[i], error);
        for (std::size_t i = 0; ok && i < scores.size(); ++i)
            ok = InsertScore(db, static_cast<int64_t>(i + 1), scores[i], error);
        if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db);
            ok = false;
        }
        // Some errors make SQLite roll back by itself; autocommit being on again shows that no
        // transaction is left to end.
        if (!ok && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return ok;
    }

    bool FileMoved() const {
        int moved = 0;
        return db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
    }

    // Brings the connection in line with the preference store before a read or a write.
    void Follow() {
        // Location() takes and frees the store's own mutex, so RemakeIfRemoved() below can lock it
        // again. The path is empty while the store has no file open.
        const fs::path now = PlayerPrefs::Location();
        if (now == file && !now.empty() && FileMoved()) {
            // Deleted or replaced under us: the store makes a fresh file; our rows go into it.
            CloseDb();
            PlayerPrefs::RemakeIfRemoved();
            std::string error;
            if (PlayerPrefs::Location() == file && OpenDb(error)) {
                // Nothing is written yet: the flag makes the next change write every row into the
                // new file, not just its own.
                behind = true;
            } else {
                Debug::LogWarning("Purchases and scores cannot be written to " + file.string() +
                                  " any more; they are kept in memory only");
                file.clear();
            }
            return;
        }
        if (now == file) return;
        CloseDb();
        file = now;
        behind = false;
        warned = false;
        if (file.empty()) return;  // memory keeps what it holds, as the preferences do
        std::string error;
        // Rows of the earlier file are replaced by Load. When opening or loading fails they are
        // cleared instead, so one file's rows never pass for another's.
        if (!OpenDb(error) || !Load(error)) {
            CloseDb();
            receipts.clear();
            scores.clear();
            Debug::LogWarning("Purchases and scores cannot be read from " + file.string() + " (" + error +
                              "); they are kept in memory only");
            file.clear();
        }
    }

    // After memory changed: writes that change, or everything when an earlier write failed.
    template <class WriteOne>
    void Persist(WriteOne&& writeOne) {
        // Without a connection the change stays in memory and does not count as a failed write.
        if (!db) return;
        std::string error;
        // If writing score 5 failed, adding score 6 runs WriteAll, which writes rows 1 to 6 and
        // clears the flag.
        const bool ok = behind ? WriteAll(error) : writeOne(error);
        if (ok) {
            behind = false;
            warned = false;
        } else {
            behind = true;
            Warn("cannot write (" + error + ")");
        }
    }
};

Side& TheSide() {
    static Side side;
    return side;
}

// For id 7 this tries local-7, then local-7-1, local-7-2 and so on until no receipt in memory has
// the name.
std::string NewTransactionId(const Side& s, int64_t id) {
    std::string t = "local-" + std::to_string(id);
    // A receipt restored from elsewhere may hold that name already.
    for (int n = 1;
         std::any_of(s.receipts.begin(), s.receipts.end(), [&](const Receipt& r) { return r.transactionId == t; }); ++n)
        t = "local-" + std::to_string(id) + "-" + std::to_string(n);
    return t;
}

}  // namespace

Receipt Receipts::Add(Receipt receipt) {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    // Must come before the id is chosen, because it may replace the rows the id is counted from.
    s.Follow();
    // Receipts are held in id order, so the last has the highest id: after 1 and 2 comes 3.
    receipt.id = s.receipts.empty() ? 1 : s.receipts.back().id + 1;
    const bool taken = std::any_of(s.receipts.begin(), s.receipts.end(),
                                   [&](const Receipt& r) { return r.transactionId == receipt.transactionId; });
    // A transaction id already in use is replaced too, so callers should go on with the returned
    // receipt.
    if (receipt.transactionId.empty() || taken) receipt.transactionId = NewTransactionId(s, receipt.id);
    s.receipts.push_back(receipt);
    const Receipt& kept = s.receipts.back();
    s.Persist([&](std::string& error) { return InsertReceipt(s.db, kept, error); });
    return receipt;
}

bool Receipts::SetState(std::string_view transactionId, Receipt::State state) {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    s.Follow();
    const auto it = std::find_if(s.receipts.begin(), s.receipts.end(),
                                 [&](const Receipt& r) { return r.transactionId == transactionId; });
    if (it == s.receipts.end()) return false;
    // With an earlier write still owed, even an unchanged state goes on to Persist, which then
    // retries all rows.
    if (it->state == state && !s.behind) return true;
    it->state = state;
    s.Persist([&](std::string& error) { return InsertReceipt(s.db, *it, error); });
    return true;
}

std::vector<Receipt> Receipts::All() {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    s.Follow();
    return s.receipts;
}

void ScoreTable::Add(const ScoreEntry& entry) {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    s.Follow();
    s.scores.push_back(entry);
    // Taken after the push, so it equals index + 1, the numbering WriteAll uses: a fifth score
    // gets id 5.
    const auto id = static_cast<int64_t>(s.scores.size());
    s.Persist([&](std::string& error) { return InsertScore(s.db, id, entry, error); });
}

std::vector<ScoreEntry> ScoreTable::Top(std::string_view board, std::size_t limit) {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    s.Follow();
    std::vector<ScoreEntry> out;
    for (const ScoreEntry& e : s.scores)
        if (e.board == board) out.push_back(e);
    // The stable sort keeps equal scores in the order made. Scores 50, 80, 80 with limit 2 give
    // both 80s, the older first.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::vector<ScoreEntry> ScoreTable::All() {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    s.Follow();
    return s.scores;
}

void LocalTables::ResetForTests() {
    Side& s = TheSide();
    std::lock_guard lock(s.mutex);
    s.CloseDb();
    // With the path empty, the next call's Follow sees an open store as a new file and reads its
    // rows again.
    s.file.clear();
    s.receipts.clear();
    s.scores.clear();
    s.behind = false;
    s.warned = false;
}
