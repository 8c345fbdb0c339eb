#pragma once
// The input state the game reads. The platform (or a test, or a replay) feeds events between
// frames; BeginFrame() turns them into this frame's state.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/MathTypes.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.f};       // pixels from the bottom-left
    Vector2 deltaPosition{0.f};  // since the last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class KeyCode : int {
    None = 0,
    Space,
    Escape,
    Return,
    Backspace,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    A,
    D,
    P,
    R,
    S,
    W,
    F1,
    F12,
    Count
};

class Input {
public:
    // ---- what the game reads --------------------------------------------------------------
    // Button 0 is the primary pointer (left mouse, first touch, or the space bar). A press the
    // interface took (it landed on a widget) is not seen here: not its down, not the button
    // held, not its release.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();  // pixels from the bottom-left, z = 0

    static int touchCount();
    static const Touch& GetTouch(int index);

    static Vector3 acceleration();  // in g; (0, -1, 0) lying flat face up... as the device reports

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Takes this frame's press of `key` as used: later readers this frame see no press. The space
    // bar then also stops holding the primary pointer, and no release is reported for it, so a
    // space press that worked a window's button never becomes a drift.
    static void UseKeyDown(KeyCode key);

    // "Horizontal": arrow keys and A/D, smoothed (sensitivity 3, gravity 3, snap on reversal).
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);

    // ---- what the interface reads ---------------------------------------------------------
    // The buttons as fed, presses the interface took included.
    static bool GetMouseButtonRaw(int button);
    static bool GetMouseButtonDownRaw(int button);
    static bool GetMouseButtonUpRaw(int button);
    // The interface takes this frame's press of `button`: from now on the game's reads above see
    // neither it nor its release. Called by the interface's routing, right after the events apply.
    static void TakePress(int button);
    // Whether the interface holds the current press of `button`, or took the one released now.
    static bool IsPressTaken(int button);

    // ---- what the platform, tests and replays feed ----------------------------------------
    static void FeedPointerDown(Vector2 position, int button = 0);
    static void FeedPointerUp(Vector2 position, int button = 0);
    static void FeedPointerMove(Vector2 position);
    static void FeedKey(KeyCode key, bool down);
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedAcceleration(Vector3 g);

    // Applies the fed events; called by the frame loop before anything reads input.
    static void BeginFrame(float unscaledDeltaTime);
    // Forgets everything (new test, focus lost).
    static void Reset();

    // Where the space bar presses the primary pointer: the bottom centre of the screen.
    static Vector2 SpaceBarPointerPosition();

    static constexpr int kButtons = 3;
    static constexpr int kMaxTouches = 10;

    // Observers of every fed event (the recorder writes them to a file).
    struct Event {
        enum class Kind : uint8_t { PointerDown, PointerUp, PointerMove, Key, Touch, Acceleration } kind;
        int a = 0;  // button, key, finger
        int b = 0;  // key down flag, touch phase
        Vector3 v{0.f};
    };
    using Listener = void (*)(const Event&, void* user);
    static void SetListener(Listener listener, void* user);
};
