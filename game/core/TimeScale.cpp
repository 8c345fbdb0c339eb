#include "game/core/TimeScale.h"

#include "engine/core/Time.h"

Ref<TimeScale> TimeScale::instance;

namespace {
// Keeps float rounding from adding an eleventh step on the way up from 0.5.
constexpr float kStepMargin = 1e-4f;
}  // namespace

TimeScaleState TimeScale::Decide(TimeScaleState s, TimeRequest request, float driftScale) {
    switch (request) {
        case TimeRequest::NewRun:
            return {kNormal, false, false};
        case TimeRequest::Normal:
            // A step back under way finds full speed at its next step and ends there.
            s.scale = kNormal;
            break;
        case TimeRequest::HelpSlowMotion:
            s.scale = kHelpSlowMotion;
            break;
        case TimeRequest::DriftStart:
            s.stepping = false;
            s.scale = driftScale;
            break;
        case TimeRequest::DriftHold:
            s.scale = driftScale;
            break;
        case TimeRequest::StepBack:
            s.stepping = true;
            [[fallthrough]];
        case TimeRequest::StepTick:
            if (!s.stepping) break;
            if (s.scale < kNormal - kStepMargin) {
                s.scale += kStep;
            } else {
                s.scale = kNormal;
                s.stepping = false;
            }
            break;
        case TimeRequest::RunEnding:
            s.ending = true;
            s.scale = kNormal;
            break;
        case TimeRequest::FrameEnd:
            if (s.ending) s.scale = kNormal;
            break;
        case TimeRequest::GateKey:
            s.scale = kGateKey;
            break;
        case TimeRequest::GateKeyOver:
            if (s.scale == kGateKey) s.scale = kNormal;
            break;
    }
    return s;
}

void TimeScale::Ask(TimeRequest request, float driftScale) {
    if (TimeScale* owner = instance.get()) {
        owner->Apply(request, driftScale);
        return;
    }
    Time::timeScale = Decide({Time::timeScale, false, false}, request, driftScale).scale;
}

void TimeScale::Awake() { instance = this; }

void TimeScale::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void TimeScale::Apply(TimeRequest request, float driftScale) {
    // The engine's value is the current scale: tests may set it directly.
    const TimeScaleState after = Decide({Time::timeScale, stepping_, ending_}, request, driftScale);
    Time::timeScale = after.scale;

    // The step timer: a new step back starts its wait afresh; anything that ends the stepping
    // other than the timer itself stops it.
    const bool restart = request == TimeRequest::StepBack && after.stepping;
    if ((restart || (!after.stepping && request != TimeRequest::StepTick)) && stepper_.IsRunning())
        StopCoroutine(stepper_);
    stepping_ = after.stepping;
    if (restart) stepper_ = StartCoroutine(Stepping());

    if (after.ending && !ending_) renewer_ = StartCoroutine(RenewAtFrameEnd());
    if (!after.ending && renewer_.IsRunning()) StopCoroutine(renewer_);
    ending_ = after.ending;
}

Routine TimeScale::Stepping() {
    while (stepping_) {
        co_await WaitForSeconds{kStepWait};
        Apply(TimeRequest::StepTick, kDrift);
    }
}

Routine TimeScale::RenewAtFrameEnd() {
    for (;;) {
        co_await NextFrame{};
        Apply(TimeRequest::FrameEnd, kDrift);
    }
}
