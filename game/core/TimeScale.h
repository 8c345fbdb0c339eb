#pragma once
// The one writer of the engine's time scale in the game. Gameplay names what it needs; the owner
// decides what the scale becomes and writes it at once, so a request is in force from the moment
// it is made, in the order requests come.
//
// Precedence, by who has the last word:
//   1. The end of a run: full speed at once and again at the end of every frame's routines until
//      the scene ends, so nothing asked meanwhile outlasts the frame it was asked in.
//   2. A drift: its scale, asked again by the car every frame it drifts, so a one-off request made
//      during a drift lasts until the car's next update at most. A drift start stops a step back.
//   3. The step back to full speed: +0.05 every 0.01 s of scaled time from whatever the scale is
//      then, until it reaches 1; it restarts when asked again.
//   4. One-off requests (full speed, the help's slow motion, a gate key): the latest wins.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

enum class TimeRequest {
    NewRun,          // a run scene starts: full speed, nothing under way
    Normal,          // full speed at once: a wreck, resume, the main menu, a player the help need not slow
    HelpSlowMotion,  // 0.1 while the help teaches a new player
    DriftStart,      // the drift's scale; a step back under way stops
    DriftHold,       // the drift's scale again, asked every frame the car drifts
    StepBack,        // back to full speed in steps (the first one at once)
    StepTick,        // one further step, when the owner's step timer fires
    RunEnding,       // the run is ending: full speed for the rest of the scene
    FrameEnd,        // the end of a frame's routines: the run's end renews full speed
    GateKey,         // a gate key's slow motion
    GateKeyOver,     // the gate key's second is over: full speed, unless the scale changed meanwhile
};

struct TimeScaleState {
    float scale = 1.f;
    bool stepping = false;  // a step back is under way
    bool ending = false;    // the run is ending
    bool operator==(const TimeScaleState&) const = default;
};

// Rides on the car's object: what it keeps under way (a step back, the end-of-run hold) ends with
// the run scene, and a scene without one (a menu) only gets the request's value once.
class TimeScale : public Component {
public:
    static constexpr float kNormal = 1.f;
    static constexpr float kDrift = 0.5f;  // the drift's scale unless the car says otherwise
    static constexpr float kHelpSlowMotion = 0.1f;
    static constexpr float kGateKey = 0.5f;
    static constexpr float kStep = 0.05f;
    static constexpr float kStepWait = 0.01f;  // seconds of scaled time between steps

    static Ref<TimeScale> instance;

    // The decision alone: the state after `request` in state `state`. `driftScale` is the drift's
    // scale for DriftStart and DriftHold.
    static TimeScaleState Decide(TimeScaleState state, TimeRequest request, float driftScale = kDrift);

    // Decides with the scene's owner, or alone without one, and writes Time::timeScale.
    static void Ask(TimeRequest request, float driftScale = kDrift);

    void Awake() override;
    void OnDestroy() override;

private:
    void Apply(TimeRequest request, float driftScale);
    Routine Stepping();
    Routine RenewAtFrameEnd();

    bool stepping_ = false;
    bool ending_ = false;
    Coroutine stepper_;
    Coroutine renewer_;
};
