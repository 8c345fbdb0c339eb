/*
 * Copies the open preference store and the local tables into plain recording values and writes
 * them back; when a replay is itself recorded, StartGame restores first and reads second, so the
 * new header carries the same starting progress.
 */
#include "app/StoreSnapshot.h"

#include "engine/prefs/LocalTables.h"
#include "engine/prefs/PlayerPrefs.h"

std::vector<StoredValue> ReadStore() {
    std::vector<StoredValue> out;
    for (PlayerPrefs::Entry& e : PlayerPrefs::Snapshot()) {
        // Only the field that matches the kind is filled, and RestoreStore reads back that same
        // one.
        StoredValue v;
        v.key = std::move(e.key);
        switch (e.kind) {
            case PlayerPrefs::Entry::Kind::Int:
                v.kind = StoredValue::Kind::Int;
                v.number = e.number;
                break;
            case PlayerPrefs::Entry::Kind::Float:
                v.kind = StoredValue::Kind::Float;
                v.real = e.real;
                break;
            case PlayerPrefs::Entry::Kind::String:
                v.kind = StoredValue::Kind::String;
                v.text = std::move(e.text);
                break;
        }
        out.push_back(std::move(v));
    }
    return out;
}

// Sets the listed keys and clears nothing, so a key missing from the list keeps what the store
// already holds.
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

void ReadLocalTables(Recording& header) {
    header.receipts = Receipts::All();
    header.scores = ScoreTable::All();
}

// Entries are added one by one in recorded order, without emptying the tables first.
void RestoreLocalTables(const Recording& recording) {
    for (const Receipt& r : recording.receipts) Receipts::Add(r);
    for (const ScoreEntry& e : recording.scores) ScoreTable::Add(e);
}
