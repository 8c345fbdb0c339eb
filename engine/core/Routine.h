#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine:
//
//   Routine Blink() { for (int i = 0; i < 3; ++i) { Flip(); co_await WaitForSeconds{0.2f}; } }
//   StartCoroutine(Blink());
//
// Write routines as member functions (or free functions taking what they need by value):
// a lambda coroutine outlives its captures.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/BlockPool.h"

struct WaitForSeconds {
    float seconds;
};  // scaled time
struct WaitForSecondsRealtime {
    float seconds;
};                             // unscaled time
struct NextFrame {};           // resume next frame
struct WaitForFixedUpdate {};  // resume after the next physics step
struct WaitForEndOfFrame {};   // resume after this frame is drawn
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

class Component;
struct RoutineState;

// Handle to a started routine; co_await it to wait until it ends.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool IsRunning() const;
    bool operator==(const Coroutine& o) const {
        return !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
    }
    const std::weak_ptr<RoutineState>& State() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Routines start and end all the time: their frames are recycled.
        static void* operator new(std::size_t size) { return block_pool::Take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { block_pool::Give(p, size); }

        struct Suspend {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Suspend await_transform(WaitForSeconds w);
        Suspend await_transform(WaitForSecondsRealtime w);
        Suspend await_transform(NextFrame);
        Suspend await_transform(WaitForFixedUpdate);
        Suspend await_transform(WaitForEndOfFrame);
        Suspend await_transform(WaitUntil w);
        Suspend await_transform(WaitWhile w);
        Suspend await_transform(const Coroutine& other);
        Suspend await_transform(std::nullptr_t) { return await_transform(NextFrame{}); }
    };

    using Handle = std::coroutine_handle<promise_type>;
    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // The scheduler takes the frame over.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_ = nullptr;
};

// The scheduler's record of one running routine.
struct RoutineState {
    enum class Wait : uint8_t { Run, Seconds, Realtime, NextFrame, FixedUpdate, EndOfFrame, Until, While, Other };
    Routine::Handle handle = nullptr;
    Component* owner = nullptr;
    Wait wait = Wait::Run;
    double wakeAt = 0;
    int64_t waitFrame = 0;
    int64_t setInPass = 0;  // a wait set during a resume pass is not ready in that same pass
    std::function<bool()> predicate;
    std::weak_ptr<RoutineState> other;
    bool running = false;
    bool finished = false;  // ended or stopped
};
