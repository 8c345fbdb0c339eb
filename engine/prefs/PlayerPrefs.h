#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The player's saved values: settings, progress, purchases.
// Reads come from memory. Every change is written at once to <dir>/prefs.sqlite (WAL, synchronous
// NORMAL), so a change that has returned survives a killed process. Before Open, or when no store
// can be made, everything still works but only in memory.
class PlayerPrefs {
public:
    // Opens (creating) <dir>/prefs.sqlite and loads every value into memory, replacing what memory
    // held. A store that cannot be opened or fails its integrity check is moved aside to
    // prefs.sqlite.broken-<YYYYmmdd-HHMMSS> with one warning, and a fresh one is started.
    // Returns false only when no store can be made at all; the values then live in memory only.
    static bool Open(const std::filesystem::path& dir);
    // Flushes and closes; the values stay readable (and settable, in memory only).
    static void Close();
    static bool IsOpen();
    // The file in use; empty when in memory only.
    static std::filesystem::path Location();
    // $XDG_DATA_HOME/cornerline, else $HOME/.local/share/cornerline.
    static std::filesystem::path DefaultDataDir();

    // A key stored with another kind reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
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

    // Every change is already written; this only retries writes that failed earlier.
    static void Save();
    // Closes and forgets every value.
    static void ResetForTests();
};
