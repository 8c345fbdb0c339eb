#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Debug.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite";
constexpr int kSchemaVersion = 1;
// Long enough to ride out another program's short write, short enough not to freeze a frame for long.
constexpr int kBusyTimeoutMs = 500;

enum class Kind : int { Int = 0, String = 1, Float = 2 };

struct Value {
    Kind kind = Kind::Int;
    std::int64_t number = 0;  // the int, or the bits of the float (exact, NaN included)
    std::string text;
    bool operator==(const Value&) const = default;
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

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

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

// Steps a prepared write and readies it for the next use.
bool Run(sqlite3* db, sqlite3_stmt* st, std::string& error) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) error = ErrorOf(db);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

bool Upsert(Connection& c, std::string_view key, const Value& v, std::string& error) {
    sqlite3_bind_text(c.upsert, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(c.upsert, 2, static_cast<int>(v.kind));
    if (v.kind == Kind::String) {
        sqlite3_bind_null(c.upsert, 3);
        sqlite3_bind_text(c.upsert, 4, TextPointer(v.text), static_cast<int>(v.text.size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(c.upsert, 3, v.number);
        sqlite3_bind_null(c.upsert, 4);
    }
    return Run(c.db, c.upsert, error);
}

bool Remove(Connection& c, std::string_view key, std::string& error) {
    sqlite3_bind_text(c.remove, 1, TextPointer(key), static_cast<int>(key.size()), SQLITE_STATIC);
    return Run(c.db, c.remove, error);
}

// Replaces the whole table with what memory holds, in one transaction.
bool WriteAll(Connection& c, const ValueMap& values, std::string& error) {
    bool ok = Exec(c.db, "BEGIN IMMEDIATE") == SQLITE_OK;
    if (!ok) error = ErrorOf(c.db);
    if (ok) ok = Run(c.db, c.removeAll, error);
    for (auto it = values.begin(); ok && it != values.end(); ++it) ok = Upsert(c, it->first, it->second, error);
    if (ok && Exec(c.db, "COMMIT") != SQLITE_OK) {
        error = ErrorOf(c.db);
        ok = false;
    }
    if (!ok && !sqlite3_get_autocommit(c.db)) Exec(c.db, "ROLLBACK");
    return ok;
}

fs::path WithSuffix(const fs::path& file, const char* suffix) { return fs::path(file.native() + suffix); }

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

enum class OpenStatus { Ok, InUse, Damaged, CannotCreate };
struct Attempt {
    OpenStatus status;
    std::string problem;
};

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

// Opens, validates, prepares and loads one file. On any failure the connection is left closed.
Attempt TryOpen(const fs::path& file, Connection& c, ValueMap& loaded) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    const bool existed = Exists(file);
    if (existed && fs::is_directory(status)) return {OpenStatus::Damaged, "it is a folder, not a file"};
    // SQLite would take an empty file as a new database and quietly drop any journal beside it.
    if (existed && fs::is_regular_file(status) && fs::file_size(file, ec) == 0 && !ec)
        return {OpenStatus::Damaged, "the file is empty"};
    // SQLite would delete a journal found without its database; keep it for whoever looks.
    if (!existed && Exists(WithSuffix(file, "-wal"))) return {OpenStatus::Damaged, "only its journal was found"};

    const bool hadWal = Exists(WithSuffix(file, "-wal"));
    const bool hadShm = Exists(WithSuffix(file, "-shm"));
    auto fail = [&](int rc, std::string problem = {}) -> Attempt {
        if (problem.empty()) problem = ErrorOf(c.db);
        c.Close();
        loaded.clear();
        if (IsBusy(rc)) return {OpenStatus::InUse, problem};
        // Leave nothing of this attempt behind: no half-made store, no empty journal beside a broken one.
        if (!existed) fs::remove(file, ec);
        if (!hadWal) fs::remove(WithSuffix(file, "-wal"), ec);
        if (!hadShm) fs::remove(WithSuffix(file, "-shm"), ec);
        return {existed ? OpenStatus::Damaged : OpenStatus::CannotCreate, problem};
    };

    int rc = sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(c.db, 1);
    sqlite3_busy_timeout(c.db, kBusyTimeoutMs);
    // Until the file passes, closing must not checkpoint into it or delete its journal: a file
    // that fails is moved aside as it was found.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // A damaged file opens without complaint; the damage shows at the first real statement.
    sqlite3_int64 objects = 0;
    if ((rc = QueryInt(c.db, "SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) return fail(rc);
    std::string check;
    if ((rc = QueryText(c.db, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        for (char& ch : check)
            if (ch == '\n') ch = ' ';
        return fail(SQLITE_CORRUPT, "integrity check failed: " + check);
    }
    sqlite3_int64 version = 0;
    if ((rc = QueryInt(c.db, "PRAGMA user_version", version)) != SQLITE_OK) return fail(rc);
    const bool fresh = objects == 0 && version == 0;
    if (!fresh && version == 0) return fail(SQLITE_ERROR, "it holds another program's data");
    if (!fresh && version != kSchemaVersion)
        return fail(SQLITE_ERROR, "unknown layout version " + std::to_string(version));

    // Preparing against the table doubles as the layout check (columns, unique key).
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
        if ((rc = prepareStatements()) != SQLITE_OK) return fail(rc, "unexpected layout: " + ErrorOf(c.db));
        sqlite3_stmt* select = nullptr;
        rc = sqlite3_prepare_v2(c.db, "SELECT key, kind, ivalue, svalue FROM prefs", -1, &select, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "unexpected layout: " + ErrorOf(c.db));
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
        if (rc != SQLITE_DONE) return fail(rc);
        if (unreadable > 0)
            Debug::LogWarning("Preference store " + file.string() + ": ignored " + std::to_string(unreadable) +
                              " entries that could not be read");
    }

    // The file is ours and sound; from here on it may change.
    sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    std::string mode;
    if ((rc = QueryText(c.db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") Debug::Log("Preference store " + file.string() + " runs in journal mode " + mode);
    if ((rc = Exec(c.db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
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
            return fail(rc, problem);
        }
        if ((rc = prepareStatements()) != SQLITE_OK) return fail(rc);
    }
    return {OpenStatus::Ok, {}};
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the file and its journal files to <file>.broken-<stamp>, keeping the three together.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    const std::string base = file.native() + ".broken-" + TimeStamp();
    for (int n = 0;; ++n) {
        aside = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        if (!Exists(aside) && !Exists(WithSuffix(aside, "-wal")) && !Exists(WithSuffix(aside, "-shm"))) break;
    }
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

struct Store {
    std::mutex mutex;
    ValueMap values;
    std::unique_ptr<Connection> connection;
    fs::path file;
    bool diskBehind = false;  // a write failed, so the file may lack changes memory has
    bool warnedWriteFailure = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Opens `file` for the store, moving a damaged one aside. `warning` gets the one line to log, if any.
bool OpenFile(Store& s, const fs::path& file, ValueMap& loaded, std::string& warning) {
    auto c = std::make_unique<Connection>();
    const std::string where = file.string();
    const Attempt first = TryOpen(file, *c, loaded);
    if (first.status == OpenStatus::InUse) {
        warning = "Preference store " + where + " is in use by another program (" + first.problem +
                  "); preferences are kept in memory only";
        return false;
    }
    if (first.status == OpenStatus::CannotCreate) {
        warning = "Preference store " + where + " cannot be created (" + first.problem +
                  "); preferences are kept in memory only";
        return false;
    }
    if (first.status == OpenStatus::Damaged) {
        fs::path aside;
        std::string error;
        if (!MoveAside(file, aside, error)) {
            warning = "Preference store " + where + " cannot be used (" + first.problem + ") nor moved aside (" +
                      error + "); preferences are kept in memory only";
            return false;
        }
        const Attempt fresh = TryOpen(file, *c, loaded);
        if (fresh.status != OpenStatus::Ok) {
            warning = "Preference store " + where + " cannot be used (" + first.problem + "); moved it to " +
                      aside.string() + " but a fresh one cannot be created (" + fresh.problem +
                      "); preferences are kept in memory only";
            return false;
        }
        warning = "Preference store " + where + " cannot be used (" + first.problem + "); moved it to " +
                  aside.string() + " and started a fresh one";
    }
    s.connection = std::move(c);
    s.file = file;
    return true;
}

void NoteWrite(Store& s, bool ok, const std::string& error) {
    if (ok) {
        if (s.diskBehind) Debug::Log("Preference store " + s.file.string() + " is written again");
        s.diskBehind = false;
        s.warnedWriteFailure = false;
        return;
    }
    s.diskBehind = true;
    if (!s.warnedWriteFailure) {
        s.warnedWriteFailure = true;
        Debug::LogWarning("Cannot write to preference store " + s.file.string() + " (" + error +
                          "); changes are kept in memory and written with the next change");
    }
}

bool FileWasRemoved(const Connection& c) {
    int moved = 0;
    return sqlite3_file_control(c.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// The file was deleted or replaced under us: writing on would go to a file nobody will read again.
void Recreate(Store& s) {
    const fs::path file = s.file;
    s.connection.reset();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    ValueMap ignored;
    std::string warning, error;
    bool ok = !ec && OpenFile(s, file, ignored, warning);
    if (ec) warning = ec.message();
    if (!ok) {
        s.file.clear();
        Debug::LogWarning("Preference store " + file.string() + " was removed while in use and cannot be made again (" +
                          warning + "); preferences are kept in memory only");
        return;
    }
    Debug::LogWarning("Preference store " + file.string() +
                      " was removed or replaced while in use; wrote the values in memory to a fresh one" +
                      (warning.empty() ? "" : " (" + warning + ")"));
    s.diskBehind = false;
    s.warnedWriteFailure = true;  // this episode is already reported
    ok = WriteAll(*s.connection, s.values, error);
    NoteWrite(s, ok, error);
}

// Brings the file up to date after memory changed; `writeOne` writes just that change.
template <class WriteOne>
void Persist(Store& s, WriteOne&& writeOne) {
    if (!s.connection) return;
    if (FileWasRemoved(*s.connection)) {
        Recreate(s);
        return;
    }
    std::string error;
    const bool ok = s.diskBehind ? WriteAll(*s.connection, s.values, error) : writeOne(*s.connection, error);
    NoteWrite(s, ok, error);
}

void CloseLocked(Store& s) {
    if (s.connection && s.diskBehind) {
        std::string error;
        const bool ok = WriteAll(*s.connection, s.values, error);
        NoteWrite(s, ok, error);
    }
    s.connection.reset();
    s.file.clear();
    s.diskBehind = false;
    s.warnedWriteFailure = false;
}

void SetValue(std::string_view key, Value&& v) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it != s.values.end() && it->second == v && !s.diskBehind) return;
    if (it == s.values.end())
        it = s.values.emplace(std::string(key), std::move(v)).first;
    else
        it->second = std::move(v);
    const auto& entry = *it;
    Persist(s, [&](Connection& c, std::string& error) { return Upsert(c, entry.first, entry.second, error); });
}

// The stored value of `key` if it has `kind`, else null.
const Value* Find(const Store& s, std::string_view key, Kind kind) {
    const auto it = s.values.find(key);
    return it != s.values.end() && it->second.kind == kind ? &it->second : nullptr;
}

}  // namespace

bool PlayerPrefs::Open(const fs::path& dir) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    const fs::path file = dir.empty() ? fs::path() : fs::absolute(dir / kFileName, ec).lexically_normal();
    if (s.connection && file == s.file) return true;
    CloseLocked(s);
    s.values.clear();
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
    ValueMap loaded;
    std::string warning;
    const bool ok = OpenFile(s, file, loaded, warning);
    if (!warning.empty()) Debug::LogWarning(warning);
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
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end() && !s.diskBehind) return;
    if (it != s.values.end()) s.values.erase(it);
    Persist(s, [&](Connection& c, std::string& error) { return Remove(c, key, error); });
}

void PlayerPrefs::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    // Runs even when memory was empty, so rows that could not be read go too.
    Persist(s, [&](Connection& c, std::string& error) { return Run(c.db, c.removeAll, error); });
}

void PlayerPrefs::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Persist(s, [](Connection&, std::string&) { return true; });
}

void PlayerPrefs::ResetForTests() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    s.values.clear();
}
