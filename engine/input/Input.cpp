/*
 * Buffers input events between frames and turns them into state that stays fixed while a frame's
 * code reads it. The Feed calls go through Queue, which stores the event and tells the listener;
 * the first one also registers a world system that runs BeginFrame. BeginFrame clears last frame's
 * edges, applies the stored events in order and eases the horizontal axis. All of it works on the
 * one State behind S(). TakePress has to come after BeginFrame, because it acts on the down edges
 * found there.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Screen.h"
#include "engine/core/World.h"

namespace {

// Held and taken flags last across frames, while the down, up, downTaken and upTaken flags
// describe one frame and are cleared at the start of the next.
struct State {
    // Fed between frames.
    std::vector<Input::Event> pending;
    // This frame.
    std::array<bool, Input::kButtons> held{};
    std::array<bool, Input::kButtons> down{};
    std::array<bool, Input::kButtons> up{};
    // Presses the interface took: the one held, and this frame's down and up.
    std::array<bool, Input::kButtons> taken{};
    std::array<bool, Input::kButtons> downTaken{};
    std::array<bool, Input::kButtons> upTaken{};
    Vector2 pointer{0.f};
    std::array<bool, static_cast<int>(KeyCode::Count)> keyHeld{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keyDown{};
    std::array<bool, static_cast<int>(KeyCode::Count)> keyUp{};
    std::vector<Touch> touches;
    Vector3 acceleration{0.f, -1.f, 0.f};
    // Smoothed axis carried from frame to frame; it stays within -1 to 1 because it only moves
    // toward a target in that range.
    float horizontal = 0.f;
    // True while button 0 is held by the space bar rather than by a fed pointer, so a key release
    // knows whether the button is its to let go.
    bool spaceHoldsPointer = false;
    Input::Listener listener = nullptr;
    void* listenerUser = nullptr;
};

// Built on first use, so callers need no set-up order. The touch storage is reserved at the limit
// ApplyTouch enforces.
State& S() {
    static State s = [] {
        State st;
        st.pending.reserve(64);
        st.touches.reserve(Input::kMaxTouches);
        return st;
    }();
    return s;
}

// Clamps to the valid entries, so the result can index the key arrays without a further check.
int KeyIndex(KeyCode k) { return std::clamp(static_cast<int>(k), 0, static_cast<int>(KeyCode::Count) - 1); }
bool ValidButton(int b) { return b >= 0 && b < Input::kButtons; }

// The world's frame applies what was fed (first of all systems, so every hook of the frame reads
// the new state) and forgets it on a reset. Until something is fed, both would change nothing.
class InputSystem : public EngineSystem {
public:
    InputSystem() { order = std::numeric_limits<int>::min(); }
    void BeginFrame(float unscaledDeltaTime) override { Input::BeginFrame(unscaledDeltaTime); }
    void OnWorldReset() override { Input::Reset(); }
};

// The function statics make registration happen once, and keep the system alive after World
// receives its address.
void EnsureRegistered() {
    static InputSystem system;
    static const bool registered = (World::RegisterSystem(&system), true);
    (void)registered;
}

void Queue(const Input::Event& e) {
    EnsureRegistered();
    auto& s = S();
    s.pending.push_back(e);
    // The listener hears the event when it is fed, before BeginFrame applies it. The reference is
    // to the caller's temporary, so a listener must copy what it wants to keep.
    if (s.listener) s.listener(e, s.listenerUser);
}

void PressPointer(State& s, int button, Vector2 pos) {
    if (!ValidButton(button)) return;
    s.pointer = pos;
    // Only a change from up to down counts as a press; a repeated down just moves the pointer.
    if (!s.held[button]) {
        s.down[button] = true;
        s.taken[button] = false;  // a new press belongs to the game until the interface takes it
    }
    s.held[button] = true;
}

void ReleasePointer(State& s, int button, Vector2 pos) {
    if (!ValidButton(button)) return;
    s.pointer = pos;
    if (s.held[button]) {
        s.up[button] = true;
        // The mark moves from the held press to this frame's release. If the button goes down
        // again in the same frame, PressPointer clears taken but the old release stays hidden from
        // the game.
        if (s.taken[button]) s.upTaken[button] = true;
        s.taken[button] = false;
    }
    s.held[button] = false;
}

Touch* FindTouch(State& s, int finger) {
    for (auto& t : s.touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void ApplyTouch(State& s, int finger, TouchPhase phase, Vector2 pos) {
    Touch* t = FindTouch(s, finger);
    if (!t) {
        // A finger is added only by Began and only below the limit, so moves and ends of an
        // unknown finger are dropped.
        if (phase != TouchPhase::Began || static_cast<int>(s.touches.size()) >= Input::kMaxTouches) return;
        s.touches.push_back({finger, pos, Vector2(0.f), TouchPhase::Began});
        return;
    }
    // Adds up over the frame: moves from x 10 to 14 and then 17 give a delta of 7.
    t->deltaPosition += pos - t->position;
    t->position = pos;
    // A touch that began this frame keeps Began so the game sees it even if it also moved.
    if (t->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) t->phase = phase;
}

// Opposite keys cancel to 0, and two keys for the same side still count as 1.
float RawHorizontal(const State& s) {
    float v = 0.f;
    if (s.keyHeld[KeyIndex(KeyCode::RightArrow)] || s.keyHeld[KeyIndex(KeyCode::D)]) v += 1.f;
    if (s.keyHeld[KeyIndex(KeyCode::LeftArrow)] || s.keyHeld[KeyIndex(KeyCode::A)]) v -= 1.f;
    return v;
}

}  // namespace

bool Input::GetMouseButton(int b) { return ValidButton(b) && S().held[b] && !S().taken[b]; }
bool Input::GetMouseButtonDown(int b) { return ValidButton(b) && S().down[b] && !S().downTaken[b]; }
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && S().up[b] && !S().upTaken[b]; }
bool Input::GetMouseButtonRaw(int b) { return ValidButton(b) && S().held[b]; }
bool Input::GetMouseButtonDownRaw(int b) { return ValidButton(b) && S().down[b]; }
bool Input::GetMouseButtonUpRaw(int b) { return ValidButton(b) && S().up[b]; }

void Input::TakePress(int b) {
    auto& s = S();
    // Without a down edge this frame there is nothing to take, so a press from an earlier frame
    // cannot be claimed late.
    if (!ValidButton(b) || !s.down[b]) return;
    s.downTaken[b] = true;
    if (s.held[b])
        s.taken[b] = true;
    else
        s.upTaken[b] = true;  // pressed and released within this frame
}

bool Input::IsPressTaken(int b) { return ValidButton(b) && (S().taken[b] || S().upTaken[b]); }
Vector3 Input::mousePosition() { return Vector3(S().pointer, 0.f); }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// A bad index gives a default touch instead of failing. The reference points into the live list,
// so use it only until the next BeginFrame or Reset.
const Touch& Input::GetTouch(int index) {
    static const Touch none{};
    auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : none;
}

Vector3 Input::acceleration() { return S().acceleration; }

bool Input::GetKey(KeyCode k) { return S().keyHeld[KeyIndex(k)]; }
bool Input::GetKeyDown(KeyCode k) { return S().keyDown[KeyIndex(k)]; }
bool Input::GetKeyUp(KeyCode k) { return S().keyUp[KeyIndex(k)]; }

void Input::UseKeyDown(KeyCode k) {
    auto& s = S();
    // Only the down edge goes; keyHeld stays set, so GetKey still reports the key.
    s.keyDown[KeyIndex(k)] = false;
    if (k != KeyCode::Space || !s.spaceHoldsPointer) return;
    // With this cleared, the later key release skips ReleasePointer and so makes no up edge.
    s.spaceHoldsPointer = false;
    s.held[0] = false;
    s.down[0] = false;
}

float Input::GetAxis(std::string_view axis) { return axis == "Horizontal" ? S().horizontal : 0.f; }
float Input::GetAxisRaw(std::string_view axis) { return axis == "Horizontal" ? RawHorizontal(S()) : 0.f; }

void Input::FeedPointerDown(Vector2 p, int button) { Queue({Event::Kind::PointerDown, button, 0, Vector3(p, 0.f)}); }
void Input::FeedPointerUp(Vector2 p, int button) { Queue({Event::Kind::PointerUp, button, 0, Vector3(p, 0.f)}); }
void Input::FeedPointerMove(Vector2 p) { Queue({Event::Kind::PointerMove, 0, 0, Vector3(p, 0.f)}); }
void Input::FeedKey(KeyCode key, bool isDown) {
    Queue({Event::Kind::Key, static_cast<int>(key), isDown ? 1 : 0, Vector3(0.f)});
}
void Input::FeedTouch(int finger, TouchPhase phase, Vector2 p) {
    Queue({Event::Kind::Touch, finger, static_cast<int>(phase), Vector3(p, 0.f)});
}
void Input::FeedAcceleration(Vector3 g) { Queue({Event::Kind::Acceleration, 0, 0, g}); }

// A 1000 by 500 screen gives (500, 50). BeginFrame calls this while applying the key event, so the
// screen size of that moment counts.
Vector2 Input::SpaceBarPointerPosition() { return {Screen::width * 0.5f, Screen::height * 0.1f}; }

void Input::BeginFrame(float dt) {
    auto& s = S();
    // Edges last one frame, so they are cleared before new events set them. Held and taken stay,
    // since a press can span many frames.
    s.down.fill(false);
    s.up.fill(false);
    s.downTaken.fill(false);
    s.upTaken.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    // Ended touches are gone the frame after they were reported.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // Surviving touches start out still; events below overwrite this for fingers that moved.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.f);
    }

    // Feeding order matters: a down and an up fed between two frames set both edges and leave the
    // button not held.
    for (const Event& e : s.pending) {
        const Vector2 p(e.v.x, e.v.y);
        switch (e.kind) {
            case Event::Kind::PointerDown:
                // A real pointer takes over from the space bar with a press of its own, so a click
                // (on the pause button, say) during a space-bar drift is seen as one.
                if (e.a == 0 && s.spaceHoldsPointer) {
                    s.spaceHoldsPointer = false;
                    // Clearing held lets PressPointer see a fresh down edge; the space bar's press
                    // ends without an up edge.
                    s.held[0] = false;
                }
                PressPointer(s, e.a, p);
                break;
            case Event::Kind::PointerUp:
                ReleasePointer(s, e.a, p);
                break;
            case Event::Kind::PointerMove:
                s.pointer = p;
                break;
            case Event::Kind::Acceleration:
                s.acceleration = e.v;
                break;
            case Event::Kind::Touch:
                ApplyTouch(s, e.a, static_cast<TouchPhase>(e.b), p);
                break;
            case Event::Kind::Key: {
                const int k = KeyIndex(static_cast<KeyCode>(e.a));
                const bool isDown = e.b != 0;
                // Compared with the held state, so key repeat from the platform makes no second
                // down edge.
                if (isDown && !s.keyHeld[k]) s.keyDown[k] = true;
                if (!isDown && s.keyHeld[k]) s.keyUp[k] = true;
                s.keyHeld[k] = isDown;
                // The space bar is a finger at the bottom centre, unless a real pointer is down.
                if (static_cast<KeyCode>(e.a) == KeyCode::Space) {
                    if (isDown && !s.held[0]) {
                        s.spaceHoldsPointer = true;
                        PressPointer(s, 0, SpaceBarPointerPosition());
                    } else if (!isDown && s.spaceHoldsPointer) {
                        s.spaceHoldsPointer = false;
                        ReleasePointer(s, 0, SpaceBarPointerPosition());
                    }
                }
                break;
            }
        }
    }
    s.pending.clear();

    // Smoothing as desktop players expect: ease toward the keys, drop to zero on reversal.
    const float target = RawHorizontal(s);
    const float sensitivity = 3.f, gravity = 3.f;
    // From 0.8 with the left key now held, the value drops to 0 and, with a dt of 0.1, reaches
    // -0.3 in this same frame.
    if (target != 0.f && s.horizontal != 0.f && (target > 0.f) != (s.horizontal > 0.f)) s.horizontal = 0.f;
    const float rate = target == 0.f ? gravity : sensitivity;
    // At a dt of 0.1 the step is 0.3, so a held key gives 0.3, 0.6, 0.9, then 1 as the min below
    // stops the overshoot. A negative dt counts as 0.
    const float step = rate * std::max(0.f, dt);
    if (s.horizontal < target)
        s.horizontal = std::min(target, s.horizontal + step);
    else if (s.horizontal > target)
        s.horizontal = std::max(target, s.horizontal - step);
}

void Input::Reset() {
    auto& s = S();
    Listener l = s.listener;
    void* u = s.listenerUser;
    // Drops unapplied events and held buttons without reporting releases. The listener is put back
    // afterwards, so an observer outlives the reset.
    s = State{};
    s.listener = l;
    s.listenerUser = u;
}

// There is one listener slot: a new one replaces the old, and null turns observing off.
void Input::SetListener(Listener listener, void* user) {
    S().listener = listener;
    S().listenerUser = user;
}
