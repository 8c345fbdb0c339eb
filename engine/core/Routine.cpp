/*
 * Turns each co_await into a record that World polls. The await_transform overloads write the kind
 * of wait and its data into the RoutineState, then always suspend, which returns control to
 * World::Resume. World::StartRoutine must set the promise's state before the first resume, or the
 * wait is not recorded.
 */
#include "engine/core/Routine.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
Routine::promise_type::Suspend SetWait(RoutineState* s, RoutineState::Wait w) {
    if (s) {
        s->wait = w;
        // Ready refuses most waits until frameCount has passed this value: NextFrame awaited in
        // frame 10 resumes in frame 11 at the earliest.
        s->waitFrame = Time::frameCount;
        s->setInPass = World::CurrentRoutinePass();
    }
    return {};
}
}  // namespace

bool Coroutine::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    // Never started: free the frame.
    if (handle_) handle_.destroy();
}

// Returning normally takes the coroutine to its final suspend, where World::Resume finds it done
// and frees the frame.
void Routine::promise_type::unhandled_exception() { Debug::LogError("A routine ended with an exception"); }

using P = Routine::promise_type;

P::Suspend P::await_transform(WaitForSeconds w) {
    auto r = SetWait(state, RoutineState::Wait::Seconds);
    if (state) state->wakeAt = Time::timeAsDouble + w.seconds;
    return r;
}
P::Suspend P::await_transform(WaitForSecondsRealtime w) {
    auto r = SetWait(state, RoutineState::Wait::Realtime);
    if (state) state->wakeAt = Time::unscaledTimeAsDouble + w.seconds;
    return r;
}
P::Suspend P::await_transform(NextFrame) { return SetWait(state, RoutineState::Wait::NextFrame); }
P::Suspend P::await_transform(WaitForFixedUpdate) { return SetWait(state, RoutineState::Wait::FixedUpdate); }
P::Suspend P::await_transform(WaitForEndOfFrame) { return SetWait(state, RoutineState::Wait::EndOfFrame); }
P::Suspend P::await_transform(WaitUntil w) {
    auto r = SetWait(state, RoutineState::Wait::Until);
    if (state) state->predicate = std::move(w.predicate);
    return r;
}
P::Suspend P::await_transform(WaitWhile w) {
    auto r = SetWait(state, RoutineState::Wait::While);
    if (state) state->predicate = std::move(w.predicate);
    return r;
}
P::Suspend P::await_transform(const Coroutine& other) {
    auto r = SetWait(state, RoutineState::Wait::Other);
    // Held weakly: a record that is finished or already gone both count as ended.
    if (state) state->other = other.State();
    return r;
}
