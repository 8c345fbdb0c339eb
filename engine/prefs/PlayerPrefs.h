#pragma once
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The player's saved values: settings, progress, purchases.
// Reads come from memory, which is the truth. Every change is written at once to
// <dir>/prefs.sqlite (WAL, synchronous NORMAL), only what changed, so a change that has returned
// survives a killed process. A write never waits: when another program holds the store's lock the
// change waits in memory (PendingWrites) and goes with the next change or Save, and Close waits a
// while for it. Before Open, or when no store can be used, everything still works but only in
// memory.
class PlayerPrefs {
public:
    // Opens (creating) <dir>/prefs.sqlite and loads every value into memory, replacing what memory
    // held. One process at a time owns a folder (a lock on <dir>/prefs.lock).
    // Only real damage (not a database, corrupt, another layout) moves a store aside to
    // prefs.sqlite.broken-<YYYYmmdd-HHMMSS>, and a fresh one is started; a damaged index is
    // rebuilt and a damaged journal is copied aside instead. A store that cannot be written (a
    // full disk, a read-only folder, another program's lock) is left as it is and its values are
    // loaded from a copy in memory. Each problem logs one warning.
    // Returns false when the values live in memory only, and when another process owns the folder
    // (FolderOwner; nothing is read, written or logged then).
    static bool Open(const std::filesystem::path& dir);
    // Writes what waits, checkpoints and closes; the values stay readable (and settable, in memory
    // only).
    static void Close();
    static bool IsOpen();
    // After an Open refused because another running process owns the folder: that process
    // ("process 1234"); empty otherwise.
    static std::string FolderOwner();
    // The file in use; empty when in memory only.
    static std::filesystem::path Location();
    // $XDG_DATA_HOME/cornerline, else $HOME/.local/share/cornerline.
    static std::filesystem::path DefaultDataDir();

    // A key stored with another kind reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    // Several integers in one write: a killed or failing write leaves the file with all of them or
    // with none (for values that only make sense together, such as a reward and its coins).
    static void SetInts(std::initializer_list<std::pair<std::string_view, int>> values);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);

    // One stored value, for copying a whole store (the progress a recording starts from).
    struct Entry {
        enum class Kind { Int = 0, String = 1, Float = 2 };
        Kind kind = Kind::Int;
        std::string key;
        long long number = 0;  // an Int
        float real = 0.f;      // a Float
        std::string text;      // a String
    };
    // Every value held, in key order.
    static std::vector<Entry> Snapshot();

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the changes that wait (the store was locked or a write failed); cheap when none do,
    // so the game calls it every frame.
    static void Save();
    // As Save, and a file removed or replaced under the store is made again with every value
    // (the purchase and score tables share the file and ask for this when they find it gone).
    static void RemakeIfRemoved();
    // Changes held in memory that are not yet in the file.
    static std::size_t PendingWrites();
    // Asks for the journal to be moved into the main file and emptied, so damage to the journal
    // cannot take saved progress with it: at the end of a stage and on going to the background
    // (Close does it too). It runs off the game thread, which never waits for the disk's sync.
    static void Checkpoint();
    // Until the checkpoints asked for so far have run.
    static void WaitForCheckpoint();
    // Closes and forgets every value.
    static void ResetForTests();
};
