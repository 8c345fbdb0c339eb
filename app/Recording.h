#pragma once
// The text form of a recorded run: a header (format version, seed, frame step, game version,
// screen, start scene, the saved progress the run started from), then one input event a line,
// then "end" with the number of frames the run lasted.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/prefs/LocalTables.h"

// 2: the answers of the connection check, the receipts and scores the run started from, and a
// crash that may offer the continue after a rewarded video.
// 3: the calendar date the run was played on (the day counter and the vehicle goals read it).
// 4: the arrow keys, A/D and tilt steer the car on straights, and the track's pieces act (power
// cubes score, containers fall, lanes sink): the same inputs make another run.
// 5: a run starts in the entry scene, which sends a new player through the help scenes; the
// scene line names the scene the run started in.
inline constexpr int kRecordingVersion = 5;

struct RecordedEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Key, Touch, Tilt, Focus, Pause, Axis, Probe };
    int64_t frame = 0;  // fed before this frame (0-based)
    Kind kind = Kind::PointerDown;
    int a = 0;       // button, key, finger; the flag of focus and pause; 1 online for a probe
    int b = 0;       // key down flag, touch phase
    Vector3 v{0.f};  // position, tilt, axis value in x
    int line = 0;    // where it was read from
};

// One value of the preference store as the run found it.
struct StoredValue {
    enum class Kind { Int = 0, String = 1, Float = 2 };
    Kind kind = Kind::Int;
    std::string key;
    int64_t number = 0;
    float real = 0.f;
    std::string text;
};

struct Recording {
    int version = kRecordingVersion;
    uint64_t seed = 0;
    float step = 1.f / 60.f;
    std::string gameVersion;
    int width = 0, height = 0;
    std::string scene;  // empty: the game's first scene
    std::string date;   // "YYYY-MM-DD", the day the run was played on
    std::vector<StoredValue> store;
    std::vector<Receipt> receipts;      // the purchases kept beside the store
    std::vector<ScoreEntry> scores;     // the local leaderboard
    std::vector<RecordedEvent> events;  // in frame order
    int64_t frames = 0;
};

// Converts one event fed to Input into its recorded form.
RecordedEvent FromInput(const Input::Event& e, int64_t frame);

std::string HeaderText(const Recording& r);     // every line up to and with "begin"
std::string EventLine(const RecordedEvent& e);  // with its newline
std::string EndLine(int64_t frames);

// Reads a whole recording. False with `error` as "line N: what is wrong" on a file of another
// format version or any line that cannot be read.
bool ParseRecording(std::istream& in, Recording& out, std::string& error);

// A text as a double-quoted token with C escapes, and back.
std::string Quote(const std::string& s);
