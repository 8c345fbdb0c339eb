#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Debug.h"
#include "engine/prefs/Checkpointer.h"
#include "engine/prefs/FolderLock.h"
#include "engine/prefs/WalReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite";
constexpr int kSchemaVersion = 1;
// Opening may wait a moment for another program's write. A write during play never waits: a
// locked store is written at the next frame. The last write at quit waits longer.
constexpr int kOpenWaitMs = 500;
constexpr int kQuitWaitMs = 2000;
// A journal this long is moved into the main file (off the game thread) at the next commit.
constexpr int kCheckpointFrames = 1000;
// A store read into memory because it cannot be opened in place is small; a huge file is not ours.
constexpr std::uintmax_t kMaxImageBytes = std::uintmax_t{256} << 20;

enum class Kind : int { Int = 0, String = 1, Float = 2 };

struct Value {
    Kind kind = Kind::Int;
    std::int64_t number = 0;  // the int, or the bits of the float (exact, NaN included)
    std::string text;
    bool dirty = false;  // changed in memory, not yet in the file
    bool gone = false;   // deleted in memory, its row not yet removed from the file
    bool SameAs(const Value& o) const { return kind == o.kind && number == o.number && text == o.text; }
};

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};
using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// sqlite3_bind_text takes a null pointer as SQL NULL; an empty key or value must stay text.
const char* TextPointer(std::string_view text) { return text.data() ? text.data() : ""; }

struct Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    void Close() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_finalize(removeAll);
        upsert = remove = removeAll = nullptr;
        // Every statement is finalized, so this really closes (and checkpoints the journal).
        if (db) sqlite3_close(db);
        db = nullptr;
    }
};

std::string ErrorOf(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a statement that yields at least one row and hands the first row to `read`.
template <class Read>
int QueryFirstRow(sqlite3* db, const char* sql, Read&& read) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            read(st);
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_ERROR;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

int QueryInt(sqlite3* db, const char* sql, sqlite3_int64& out) {
    return QueryFirstRow(db, sql, [&](sqlite3_stmt* st) { out = sqlite3_column_int64(st, 0); });
}

int QueryText(sqlite3* db, const char* sql, std::string& out) {
    return QueryFirstRow(db, sql, [&](sqlite3_stmt* st) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out.assign(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    });
}

// The full integrity check, every problem on one line; empty when the file is sound. The store is
// small, and the quick check misses an index that no longer matches its table.
std::string IntegrityProblems(sqlite3* db, int& rc) {
    sqlite3_stmt* st = nullptr;
    std::string problems;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(20)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            std::string line = text ? text : "";
            if (line == "ok") continue;
            std::replace(line.begin(), line.end(), '\n', ' ');
            problems += (problems.empty() ? "" : "; ") + line;
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return problems;
}

// Steps a prepared write and readies it for the next use.
int Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Upsert(Connection& c, std::string_view key, const Value& v) {
    sqlite3_bind_text(c.upsert, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(c.upsert, 2, static_cast<int>(v.kind));
    if (v.kind == Kind::String) {
        sqlite3_bind_null(c.upsert, 3);
        sqlite3_bind_text(c.upsert, 4, TextPointer(v.text), static_cast<int>(v.text.size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(c.upsert, 3, v.number);
        sqlite3_bind_null(c.upsert, 4);
    }
    return Run(c.upsert);
}

int Remove(Connection& c, std::string_view key) {
    sqlite3_bind_text(c.remove, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(c.remove);
}

fs::path WithSuffix(const fs::path& file, const char* suffix) { return fs::path(file.native() + suffix); }

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// Reads a whole file; false when it cannot be read or is too big to be a store.
bool ReadFile(const fs::path& file, std::string& out, std::string& error) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (size > kMaxImageBytes) {
        error = "the file is too big to be a preference store";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "a read failed";
        return false;
    }
    return true;
}

// How an attempt to use a file ended. Only real damage moves a file aside: a full disk, a
// read-only folder or a lock held by another program leave it as it is.
enum class Verdict { Ok, Busy, Damaged, Failed };
struct Attempt {
    Verdict verdict = Verdict::Ok;
    std::string problem;
};

Verdict VerdictOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Verdict::Busy;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Verdict::Damaged;
        default:
            return Verdict::Failed;
    }
}

bool ReadRow(sqlite3_stmt* st, std::string& key, Value& v) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return false;
    key.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
               static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    const int kind = sqlite3_column_int(st, 1);
    if (kind == static_cast<int>(Kind::String)) {
        if (sqlite3_column_type(st, 3) != SQLITE_TEXT) return false;
        v.kind = Kind::String;
        v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                      static_cast<std::size_t>(sqlite3_column_bytes(st, 3)));
        return true;
    }
    if (kind != static_cast<int>(Kind::Int) && kind != static_cast<int>(Kind::Float)) return false;
    if (sqlite3_column_type(st, 2) != SQLITE_INTEGER) return false;
    v.kind = static_cast<Kind>(kind);
    v.number = sqlite3_column_int64(st, 2);
    if (v.kind == Kind::Int)
        return v.number >= std::numeric_limits<int>::min() && v.number <= std::numeric_limits<int>::max();
    return v.number >= 0 && v.number <= std::numeric_limits<std::uint32_t>::max();
}

// A store of ours holds nothing at all (new) or our table at our layout version.
Attempt CheckLayout(sqlite3* db, bool& fresh) {
    sqlite3_int64 objects = 0, version = 0;
    int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", version);
    if (rc != SQLITE_OK) return {VerdictOf(rc), ErrorOf(db)};
    fresh = objects == 0 && version == 0;
    if (!fresh && version == 0) return {Verdict::Damaged, "it holds another program's data"};
    if (!fresh && version != kSchemaVersion)
        return {Verdict::Damaged, "unknown layout version " + std::to_string(version)};
    return {};
}

// Reads every row. Preparing against the table doubles as the check of its columns.
Attempt LoadRows(sqlite3* db, const fs::path& file, ValueMap& loaded) {
    sqlite3_stmt* select = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        const Verdict v = VerdictOf(rc);
        return {v == Verdict::Failed && (rc & 0xff) == SQLITE_ERROR ? Verdict::Damaged : v,
                "unexpected layout: " + ErrorOf(db)};
    }
    std::size_t unreadable = 0;
    std::string key;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        Value v;
        if (ReadRow(select, key, v))
            loaded.insert_or_assign(key, std::move(v));
        else
            ++unreadable;
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        loaded.clear();
        return {VerdictOf(rc), ErrorOf(db)};
    }
    if (unreadable > 0)
        Debug::LogWarning("Preference store " + file.string() + ": ignored " + std::to_string(unreadable) +
                          " entries that could not be read");
    return {};
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// <file>.broken-<stamp>, with a number added when that name (or its journals' names) is taken.
fs::path AsideName(const fs::path& file) {
    const std::string base = file.native() + ".broken-" + TimeStamp();
    for (int n = 0;; ++n) {
        fs::path aside = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (!Exists(aside) && !Exists(WithSuffix(aside, "-wal")) && !Exists(WithSuffix(aside, "-shm"))) return aside;
    }
}

// Renames the file and its journal files to <file>.broken-<stamp>, keeping the three together.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = AsideName(file);
    std::error_code ec;
    if (Exists(file)) {
        fs::rename(file, aside, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path from = WithSuffix(file, suffix);
        if (!Exists(from)) continue;
        fs::rename(from, WithSuffix(aside, suffix), ec);
        // A stale journal next to the fresh file would be replayed into it: it must go either way.
        if (ec && !fs::remove(from, ec) && Exists(from)) {
            error = "cannot move " + from.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Copies the file and its journal, byte for byte, to <file>.broken-<stamp>: for damage the store
// can live with, so the damaged original is there for whoever looks.
bool CopyAside(const fs::path& file, fs::path& aside, std::string& error) {
    aside = AsideName(file);
    std::error_code ec;
    fs::copy_file(file, aside, ec);
    const fs::path wal = WithSuffix(file, "-wal");
    if (!ec && Exists(wal) && fs::file_size(wal, ec) > 0 && !ec) fs::copy_file(wal, WithSuffix(aside, "-wal"), ec);
    if (ec) {
        error = ec.message();
        fs::remove(aside, ec);
        fs::remove(WithSuffix(aside, "-wal"), ec);
        return false;
    }
    return true;
}

// What SQLite leaves of a store whose making was cut short: nothing anyone saved.
void RemoveUnfinished(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(WithSuffix(file, suffix), ec);
}

// The key index no longer matches the rows (the table itself is sound): rebuilds it from the rows
// in one transaction, after keeping a copy of the damaged file. False leaves the file as it was.
bool RebuildIndex(sqlite3* db, const fs::path& file, const std::string& problems, std::string& note) {
    fs::path aside;
    std::string error;
    if (!CopyAside(file, aside, error)) return false;
    int rc = Exec(db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = Exec(db, "REINDEX");
    std::string after;
    if (rc == SQLITE_OK) after = IntegrityProblems(db, rc);
    if (rc == SQLITE_OK && after.empty()) rc = Exec(db, "COMMIT");
    if (rc == SQLITE_OK && after.empty()) {
        note = "Preference store " + file.string() + " had a damaged index (" + problems +
               "); rebuilt it from the stored values and kept a copy of the damaged file as " + aside.string();
        return true;
    }
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    std::error_code ec;
    fs::remove(aside, ec);
    fs::remove(WithSuffix(aside, "-wal"), ec);
    return false;
}

// Opens, validates, prepares and loads one file for writing. On any failure the connection is
// left closed and nothing this attempt made is left behind. `note` gets a repair to report.
Attempt TryOpen(const fs::path& file, Connection& c, ValueMap& loaded, std::string& note) {
    const bool existed = Exists(file);
    const bool hadWal = Exists(WithSuffix(file, "-wal"));
    const bool hadShm = Exists(WithSuffix(file, "-shm"));
    auto fail = [&](Attempt a) -> Attempt {
        if (a.problem.empty()) a.problem = ErrorOf(c.db);
        c.Close();
        loaded.clear();
        if (a.verdict == Verdict::Busy) return a;
        std::error_code ec;
        if (!existed) fs::remove(file, ec);
        if (!hadWal) fs::remove(WithSuffix(file, "-wal"), ec);
        if (!hadShm) fs::remove(WithSuffix(file, "-shm"), ec);
        return a;
    };
    const auto failRc = [&](int rc) { return fail({VerdictOf(rc), ErrorOf(c.db)}); };

    int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
        return fail({rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT ? Verdict::Damaged : Verdict::Failed, ErrorOf(c.db)});
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kOpenWaitMs);
    // Until the file passes, closing must not checkpoint into it or delete its journal: a file
    // that fails is moved aside as it was found.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // A damaged file opens without complaint; the damage shows at the first real statement.
    bool fresh = false;
    if (Attempt a = CheckLayout(c.db, fresh); a.verdict != Verdict::Ok) return fail(a);
    // SQLite opens a file it may not write for reading, silently.
    if (sqlite3_db_readonly(c.db, "main") == 1) return fail({Verdict::Failed, "the file is read-only"});
    std::string problems = IntegrityProblems(c.db, rc);
    if (rc != SQLITE_OK) return failRc(rc);
    if (!problems.empty() && (fresh || !RebuildIndex(c.db, file, problems, note)))
        return fail({Verdict::Damaged, "integrity check failed: " + problems});

    const auto prepareStatements = [&] {
        const auto prepare = [&](const char* sql, sqlite3_stmt** st) {
            return sqlite3_prepare_v3(c.db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr);
        };
        int result = prepare(
            "INSERT INTO prefs(key, kind, ivalue, svalue) VALUES(?1, ?2, ?3, ?4) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ivalue = excluded.ivalue, svalue = excluded.svalue",
            &c.upsert);
        if (result == SQLITE_OK) result = prepare("DELETE FROM prefs WHERE key = ?1", &c.remove);
        if (result == SQLITE_OK) result = prepare("DELETE FROM prefs", &c.removeAll);
        return result;
    };
    if (!fresh) {
        // Preparing the upsert checks what reading cannot: the unique key it relies on.
        if ((rc = prepareStatements()) != SQLITE_OK) {
            const Verdict v = VerdictOf(rc);
            return fail({v == Verdict::Failed && (rc & 0xff) == SQLITE_ERROR ? Verdict::Damaged : v,
                         "unexpected layout: " + ErrorOf(c.db)});
        }
        if (Attempt a = LoadRows(c.db, file, loaded); a.verdict != Verdict::Ok) return fail(a);
    }

    // The file is ours and sound; from here on it may change.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    if ((rc = QueryText(c.db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failRc(rc);
    if (mode != "wal") Debug::Log("Preference store " + file.string() + " runs in journal mode " + mode);
    if ((rc = Exec(c.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failRc(rc);
    // When the journal starts over after a checkpoint, the first commit cuts the file to what it
    // holds, so no frame of an older round stays behind.
    if ((rc = Exec(c.db, "PRAGMA journal_size_limit=0")) != SQLITE_OK) return failRc(rc);
    if (fresh) {
        rc = Exec(c.db,
                  "BEGIN IMMEDIATE;"
                  "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, "
                  "svalue TEXT);"
                  "PRAGMA user_version = 1;"
                  "COMMIT;");
        if (rc != SQLITE_OK) {
            std::string problem = ErrorOf(c.db);
            if (!sqlite3_get_autocommit(c.db)) Exec(c.db, "ROLLBACK");
            return fail({VerdictOf(rc), problem});
        }
        if ((rc = prepareStatements()) != SQLITE_OK) return failRc(rc);
    }
    sqlite3_busy_timeout(c.db, 0);
    return {};
}

// Loads a store that cannot be opened in place (a full disk, a read-only folder, another
// program's lock) from a copy in memory: the file and its journal's committed frames, read as
// plain bytes, so nothing beside the file is written or needed.
Attempt LoadReadOnly(const fs::path& file, ValueMap& loaded) {
    std::string main, wal, error;
    if (!ReadFile(file, main, error)) return {Verdict::Failed, "cannot read it: " + error};
    if (Exists(WithSuffix(file, "-wal")) && !ReadFile(WithSuffix(file, "-wal"), wal, error))
        return {Verdict::Failed, "cannot read its journal: " + error};
    if (main.empty()) return {};
    std::string image = WalReader::Apply(main, wal, WalReader::Read(wal, WalReader::PageSizeOf(main)));

    sqlite3* db = nullptr;
    const auto done = [&](Attempt a) {
        if (a.verdict != Verdict::Ok) loaded.clear();
        sqlite3_close(db);
        return a;
    };
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return done({Verdict::Failed, ErrorOf(db)});
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!bytes) return done({Verdict::Failed, "out of memory"});
    std::memcpy(bytes, image.data(), image.size());
    const auto size = static_cast<sqlite3_int64>(image.size());
    int rc = sqlite3_deserialize(db, "main", bytes, size, size,
                                 SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) return done({VerdictOf(rc), ErrorOf(db)});
    bool fresh = false;
    if (Attempt a = CheckLayout(db, fresh); a.verdict != Verdict::Ok) return done(a);
    const std::string problems = IntegrityProblems(db, rc);
    if (rc != SQLITE_OK) return done({VerdictOf(rc), ErrorOf(db)});
    if (!problems.empty()) return done({Verdict::Damaged, "integrity check failed: " + problems});
    return done(fresh ? Attempt{} : LoadRows(db, file, loaded));
}

struct Store {
    std::mutex mutex;
    ValueMap values;
    std::vector<ValueMap::value_type*> dirty;  // entries marked dirty or gone, each once
    bool clearPending = false;                 // a DeleteAll not yet written
    std::unique_ptr<Connection> connection;
    fs::path file;
    FolderLock lock;
    Checkpointer checkpointer;
    std::string folderOwner;  // set when another process owns the folder
    bool failing = false;     // the last write failed (not for a lock)
    bool warnedFailure = false;
    std::string lastError;
};

Store& TheStore() {
    static Store store;
    return store;
}

bool Pending(const Store& s) { return !s.dirty.empty() || s.clearPending; }

void MarkDirty(Store& s, ValueMap::value_type& entry) {
    if (!s.connection || entry.second.dirty) return;
    entry.second.dirty = true;
    s.dirty.push_back(&entry);
}

// Forgets every value and every change still to write.
void ClearValues(Store& s) {
    s.values.clear();
    s.dirty.clear();
    s.clearPending = false;
}

// SQLite would checkpoint inside a commit, on the game thread; the checkpointer does it instead.
int OnCommit(void* store, sqlite3*, const char*, int frames) {
    if (frames >= kCheckpointFrames) static_cast<Store*>(store)->checkpointer.Request();
    return SQLITE_OK;
}

void Adopt(Store& s, std::unique_ptr<Connection> c, const fs::path& file) {
    sqlite3_wal_hook(c->db, &OnCommit, &s);
    s.connection = std::move(c);
    s.file = file;
    s.checkpointer.Start(file);
}

// Opens `file` for the store, moving a damaged one aside. `warnings` gets the lines to log, one
// for each problem. Without a connection `loaded` may still hold what could be read.
bool OpenFile(Store& s, const fs::path& file, ValueMap& loaded, std::vector<std::string>& warnings) {
    const std::string where = "Preference store " + file.string();
    const fs::path walFile = WithSuffix(file, "-wal");
    std::error_code ec;
    const auto status = fs::status(file, ec);
    Attempt problem;
    if (Exists(file) && fs::is_directory(status)) {
        problem = {Verdict::Damaged, "it is a folder, not a file"};
    } else if (!Exists(file) && Exists(walFile)) {
        // SQLite would delete a journal found without its database; keep it for whoever looks.
        problem = {Verdict::Damaged, "only its journal was found"};
    } else if (Exists(file) && fs::is_regular_file(status) && fs::file_size(file, ec) == 0 && !ec) {
        // A store whose making was cut short by a kill: new, unless a journal beside it holds data
        // (which SQLite would quietly drop with an empty file).
        std::string wal, error;
        if (Exists(walFile) && (!ReadFile(walFile, wal, error) || WalReader::Read(wal, 0).committedFrames > 0))
            problem = {Verdict::Damaged, "the file is empty but its journal holds data"};
        else
            RemoveUnfinished(file);
    } else if (Exists(walFile)) {
        std::string main, wal, error;
        if (ReadFile(walFile, wal, error) && !wal.empty()) {
            std::uint32_t pageSize = 0;
            if (std::ifstream in(file, std::ios::binary); in) {
                main.resize(100);
                in.read(main.data(), 100);
                main.resize(static_cast<std::size_t>(in.gcount()));
                pageSize = WalReader::PageSizeOf(main);
            }
            const WalReader::Scan scan = WalReader::Read(wal, pageSize);
            fs::path aside;
            if (scan.damaged) {
                warnings.push_back(CopyAside(file, aside, error)
                                       ? where + ": " + scan.problem + ", so the changes after it are lost; kept a " +
                                             "copy as " + aside.string() + " and went on with the rest"
                                       : where + ": " + scan.problem + ", so the changes after it are lost (no copy " +
                                             "could be kept: " + error + ")");
            }
        }
    }

    auto c = std::make_unique<Connection>();
    std::string note;
    const bool existed = Exists(file);
    if (problem.verdict == Verdict::Ok) problem = TryOpen(file, *c, loaded, note);
    if (!note.empty()) warnings.push_back(note);
    if (problem.verdict == Verdict::Ok) {
        Adopt(s, std::move(c), file);
        return true;
    }
    if (problem.verdict == Verdict::Busy || (problem.verdict == Verdict::Failed && existed)) {
        const std::string why =
            problem.verdict == Verdict::Busy ? " is in use by another program (" : " cannot be written (";
        const Attempt read = LoadReadOnly(file, loaded);
        if (read.verdict == Verdict::Ok)
            warnings.push_back(where + why + problem.problem +
                               "); loaded its values, and this run's changes are kept in memory only");
        else
            warnings.push_back(where + why + problem.problem + ") nor read (" + read.problem +
                               "); it is left as it is and preferences are kept in memory only");
        return false;
    }
    if (problem.verdict == Verdict::Failed) {
        warnings.push_back(where + " cannot be created (" + problem.problem + "); preferences are kept in memory only");
        return false;
    }
    fs::path aside;
    std::string error;
    if (!MoveAside(file, aside, error)) {
        warnings.push_back(where + " cannot be used (" + problem.problem + ") nor moved aside (" + error +
                           "); preferences are kept in memory only");
        return false;
    }
    const Attempt fresh = TryOpen(file, *c, loaded, note);
    if (fresh.verdict != Verdict::Ok) {
        warnings.push_back(where + " cannot be used (" + problem.problem + "); moved it to " + aside.string() +
                           " but a fresh one cannot be created (" + fresh.problem +
                           "); preferences are kept in memory only");
        return false;
    }
    warnings.push_back(where + " cannot be used (" + problem.problem + "); moved it to " + aside.string() +
                       " and started a fresh one");
    Adopt(s, std::move(c), file);
    return true;
}

void LogAll(const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) Debug::LogWarning(w);
}

bool FileWasRemoved(const Connection& c) {
    int moved = 0;
    return sqlite3_file_control(c.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// Writes every change still waiting, and only those, in one transaction.
int WritePending(Store& s) {
    Connection& c = *s.connection;
    int rc = Exec(c.db, "BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && s.clearPending) rc = Run(c.removeAll);
    for (std::size_t i = 0; rc == SQLITE_OK && i < s.dirty.size(); ++i) {
        const auto& [key, v] = *s.dirty[i];
        rc = v.gone ? Remove(c, key) : Upsert(c, key, v);
    }
    if (rc == SQLITE_OK) rc = Exec(c.db, "COMMIT");
    if (rc != SQLITE_OK) {
        s.lastError = ErrorOf(c.db);
        if (!sqlite3_get_autocommit(c.db)) Exec(c.db, "ROLLBACK");
        return rc;
    }
    for (auto* entry : s.dirty) {
        entry->second.dirty = false;
        if (entry->second.gone) s.values.erase(entry->first);
    }
    s.dirty.clear();
    s.clearPending = false;
    return SQLITE_OK;
}

void NoteWrite(Store& s, int rc) {
    if (rc == SQLITE_OK) {
        if (s.failing) Debug::Log("Preference store " + s.file.string() + " is written again");
        s.failing = s.warnedFailure = false;
        return;
    }
    if (VerdictOf(rc) == Verdict::Busy) {
        // Not a fault: the changes wait in memory and go with a later frame. (Our own checkpoint
        // holds the store for a moment too, so this says nothing: the log must not depend on it.)
        return;
    }
    s.failing = true;
    if (!s.warnedFailure) {
        s.warnedFailure = true;
        Debug::LogWarning("Cannot write to preference store " + s.file.string() + " (" + s.lastError +
                          "); changes are kept in memory and written when it can be");
    }
}

// Every value memory holds is to be written again, into a file that may hold anything.
void MarkAllDirty(Store& s) {
    s.dirty.clear();
    for (auto& entry : s.values) {
        entry.second.dirty = false;
        MarkDirty(s, entry);
    }
    s.clearPending = true;
}

// The file was deleted or replaced under us: writing on would go to a file nobody will read again.
void Recreate(Store& s) {
    const fs::path file = s.file;
    s.checkpointer.Stop();
    s.connection.reset();
    s.lock.Release();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    ValueMap ignored;
    std::vector<std::string> warnings;
    std::string owner;
    bool ok = !ec && s.lock.Acquire(file.parent_path(), owner) != FolderLock::Result::HeldElsewhere &&
              OpenFile(s, file, ignored, warnings);
    if (!ok) {
        s.file.clear();
        s.lock.Release();
        for (auto& entry : s.values) entry.second.dirty = false;
        s.dirty.clear();
        s.clearPending = false;
        const std::string why = ec                 ? ec.message()
                                : warnings.empty() ? "another program owns the folder"
                                                   : warnings.back();
        Debug::LogWarning("Preference store " + file.string() + " was removed while in use and cannot be made again (" +
                          why + "); preferences are kept in memory only");
        return;
    }
    std::string joined;
    for (const auto& w : warnings) joined += (joined.empty() ? " (" : "; ") + w;
    Debug::LogWarning("Preference store " + file.string() +
                      " was removed or replaced while in use; wrote the values in memory to a fresh one" + joined +
                      (joined.empty() ? "" : ")"));
    s.failing = false;
    s.warnedFailure = true;  // this episode is already reported
    MarkAllDirty(s);
    NoteWrite(s, WritePending(s));
}

// Brings the file up to date with memory, if anything is waiting.
void Persist(Store& s) {
    if (!s.connection || !Pending(s)) return;
    if (FileWasRemoved(*s.connection)) {
        Recreate(s);
        return;
    }
    NoteWrite(s, WritePending(s));
}

// Moves the journal into the main file and empties it, here and now (at Close).
void CheckpointNow(Store& s) {
    if (!s.connection) return;
    const int rc = sqlite3_wal_checkpoint_v2(s.connection->db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK && VerdictOf(rc) != Verdict::Busy)
        Debug::Log("Preference store " + s.file.string() + ": checkpoint failed (" + ErrorOf(s.connection->db) + ")");
}

void CloseLocked(Store& s) {
    s.checkpointer.Stop();
    if (s.connection) {
        if (Pending(s)) {
            // The last chance to write: worth a wait for another program's lock.
            sqlite3_busy_timeout(s.connection->db, kQuitWaitMs);
            Persist(s);
        }
        if (s.connection && Pending(s) && !s.warnedFailure)
            Debug::LogWarning("Preference store " + s.file.string() + ": " + std::to_string(s.dirty.size()) +
                              " changes could not be written before closing (" + s.lastError + ")");
        // A lock that outlasted the wait above is not waited for again.
        if (s.connection && !Pending(s)) {
            sqlite3_busy_timeout(s.connection->db, kQuitWaitMs);
            CheckpointNow(s);
        }
    }
    s.connection.reset();
    s.lock.Release();
    s.file.clear();
    for (auto& entry : s.values) entry.second.dirty = false;
    s.dirty.clear();
    s.clearPending = false;
    std::erase_if(s.values, [](const auto& entry) { return entry.second.gone; });
    s.failing = s.warnedFailure = false;
}

// Puts a value in memory and marks it for the next write; false when it holds that value already.
bool StageValue(Store& s, std::string_view key, Value&& v) {
    auto it = s.values.find(key);
    if (it != s.values.end() && !it->second.gone && it->second.SameAs(v)) return false;
    if (it == s.values.end()) {
        it = s.values.emplace(std::string(key), std::move(v)).first;
    } else {
        it->second.kind = v.kind;
        it->second.number = v.number;
        it->second.text = std::move(v.text);
        it->second.gone = false;
    }
    MarkDirty(s, *it);
    return true;
}

void SetValue(std::string_view key, Value&& v) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (StageValue(s, key, std::move(v))) Persist(s);
}

// The stored value of `key` if it has `kind`, else null.
const Value* Find(const Store& s, std::string_view key, Kind kind) {
    const auto it = s.values.find(key);
    return it != s.values.end() && !it->second.gone && it->second.kind == kind ? &it->second : nullptr;
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& dir) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    const fs::path file = dir.empty() ? fs::path() : fs::absolute(dir / kFileName, ec).lexically_normal();
    if (s.connection && file == s.file) return true;
    CloseLocked(s);
    ClearValues(s);
    s.folderOwner.clear();
    if (dir.empty()) {
        Debug::LogWarning("No folder was given for the preference store; preferences are kept in memory only");
        return false;
    }
    fs::create_directories(dir, ec);
    if (ec) {
        Debug::LogWarning("Cannot create the preference folder " + dir.string() + " (" + ec.message() +
                          "); preferences are kept in memory only");
        return false;
    }
    std::string owner;
    if (s.lock.Acquire(dir, owner) == FolderLock::Result::HeldElsewhere) {
        // The caller says so (the game refuses to start); nothing here is read or written.
        s.folderOwner = owner.empty() ? "another process" : owner;
        return false;
    }
    ValueMap loaded;
    std::vector<std::string> warnings;
    const bool ok = OpenFile(s, file, loaded, warnings);
    LogAll(warnings);
    if (!ok) s.lock.Release();
    s.values = std::move(loaded);
    return ok;
}

void PlayerPrefs::Close() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
}

bool PlayerPrefs::IsOpen() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.connection != nullptr;
}

std::string PlayerPrefs::FolderOwner() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.folderOwner;
}

fs::path PlayerPrefs::Location() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.connection ? s.file : fs::path();
}

fs::path PlayerPrefs::DefaultDataDir() {
    // The XDG base directory rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "cornerline";
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) home = env;
    if (home.empty()) {
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) return {};
    return fs::path(home) / ".local" / "share" / "cornerline";
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key, Kind::Int);
    return v ? static_cast<int>(v->number) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) { SetValue(key, Value{Kind::Int, value, {}}); }

void PlayerPrefs::SetInts(std::initializer_list<std::pair<std::string_view, int>> values) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    bool changed = false;
    for (const auto& [key, value] : values) changed = StageValue(s, key, Value{Kind::Int, value, {}}) || changed;
    // One write for all of them: WritePending commits every waiting change in one transaction.
    if (changed) Persist(s);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key, Kind::String);
    return v ? v->text : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    SetValue(key, Value{Kind::String, 0, std::string(value)});
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const Value* v = Find(s, key, Kind::Float);
    return v ? std::bit_cast<float>(static_cast<std::uint32_t>(v->number)) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    SetValue(key, Value{Kind::Float, std::bit_cast<std::uint32_t>(value), {}});
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Snapshot() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::vector<Entry> out;
    out.reserve(s.values.size());
    for (const auto& [key, v] : s.values) {
        if (v.gone) continue;
        Entry e;
        e.key = key;
        e.kind = static_cast<Entry::Kind>(v.kind);
        if (v.kind == Kind::String)
            e.text = v.text;
        else if (v.kind == Kind::Float)
            e.real = std::bit_cast<float>(static_cast<std::uint32_t>(v.number));
        else
            e.number = v.number;
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    return it != s.values.end() && !it->second.gone;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end() || it->second.gone) return;
    if (!s.connection) {
        s.values.erase(it);
        return;
    }
    it->second.gone = true;
    MarkDirty(s, *it);
    Persist(s);
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    ClearValues(s);
    // Written even when memory was empty, so rows that could not be read go too.
    s.clearPending = s.connection != nullptr;
    Persist(s);
}

void PlayerPrefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Persist(s);
}

void PlayerPrefs::RemakeIfRemoved() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (s.connection && FileWasRemoved(*s.connection))
        Recreate(s);
    else
        Persist(s);
}

std::size_t PlayerPrefs::PendingWrites() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.dirty.size() + (s.clearPending ? 1 : 0);
}

void PlayerPrefs::Checkpoint() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Persist(s);
    if (s.connection) s.checkpointer.Request();
}

void PlayerPrefs::WaitForCheckpoint() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.checkpointer.Wait();
}

void PlayerPrefs::ResetForTests() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    ClearValues(s);
    s.folderOwner.clear();
}
