#include "app/StoreSnapshot.h"

#include <sqlite3.h>
#include <bit>
#include <cstdint>

#include "engine/prefs/PlayerPrefs.h"

std::vector<StoredValue> ReadStore(const std::filesystem::path& file) {
    std::vector<StoredValue> out;
    if (!std::filesystem::exists(file)) return out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    // The layout of the store's one table; values of an unknown kind are left out, as the store does.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, svalue FROM prefs ORDER BY key", -1, &st, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_type(st, 0) != SQLITE_TEXT) continue;
            StoredValue v;
            v.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            const int kind = sqlite3_column_int(st, 1);
            if (kind == static_cast<int>(StoredValue::Kind::String) && sqlite3_column_type(st, 3) == SQLITE_TEXT) {
                v.kind = StoredValue::Kind::String;
                v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)),
                              static_cast<size_t>(sqlite3_column_bytes(st, 3)));
            } else if (kind == static_cast<int>(StoredValue::Kind::Int) &&
                       sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
                v.kind = StoredValue::Kind::Int;
                v.number = sqlite3_column_int64(st, 2);
            } else if (kind == static_cast<int>(StoredValue::Kind::Float) &&
                       sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
                v.kind = StoredValue::Kind::Float;
                v.real = std::bit_cast<float>(static_cast<uint32_t>(sqlite3_column_int64(st, 2)));
            } else {
                continue;
            }
            out.push_back(std::move(v));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

void RestoreStore(const std::vector<StoredValue>& values) {
    for (const StoredValue& v : values) {
        switch (v.kind) {
            case StoredValue::Kind::Int:
                PlayerPrefs::SetInt(v.key, static_cast<int>(v.number));
                break;
            case StoredValue::Kind::Float:
                PlayerPrefs::SetFloat(v.key, v.real);
                break;
            case StoredValue::Kind::String:
                PlayerPrefs::SetString(v.key, v.text);
                break;
        }
    }
}
