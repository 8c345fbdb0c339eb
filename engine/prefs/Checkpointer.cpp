#include "engine/prefs/Checkpointer.h"

#include <sqlite3.h>
#include <unistd.h>

namespace {
// Long enough to outlast a write of the game thread, which never holds the store for long.
constexpr int kBusyWaitMs = 200;
}  // namespace

void Checkpointer::Start(const std::filesystem::path& file) {
    Stop();
    std::lock_guard lock(mutex_);
    stop_ = false;
    asked_ = done_ = 0;
    owner_ = ::getpid();
    thread_ = std::make_unique<std::thread>(&Checkpointer::Run, this, file);
}

bool Checkpointer::Running() const {
    if (!thread_) return false;
    // A forked child has none of its parent's threads: there is nothing to join or ask, and the
    // thread object can only be forgotten.
    if (owner_ != ::getpid()) {
        [[maybe_unused]] std::thread* forgotten = thread_.release();
        return false;
    }
    return true;
}

void Checkpointer::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (!Running()) return;
        stop_ = true;
    }
    changed_.notify_all();
    thread_->join();
    thread_.reset();
    std::lock_guard lock(mutex_);
    done_ = asked_;
}

void Checkpointer::Request() {
    {
        std::lock_guard lock(mutex_);
        if (!Running()) return;
        ++asked_;
    }
    changed_.notify_all();
}

void Checkpointer::Wait() {
    std::unique_lock lock(mutex_);
    if (!Running()) return;
    const std::uint64_t target = asked_;
    changed_.wait(lock, [&] { return done_ >= target; });
}

void Checkpointer::Run(std::filesystem::path file) {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || asked_ > done_; });
        if (asked_ == done_ && stop_) break;
        const std::uint64_t target = asked_;
        lock.unlock();
        if (!db) {
            // A connection takes up the journal only at its first read.
            const bool ready = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                               sqlite3_busy_timeout(db, kBusyWaitMs) == SQLITE_OK &&
                               sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK;
            if (!ready) {
                sqlite3_close(db);
                db = nullptr;
            }
        }
        // PASSIVE never takes the write lock: a write of the game thread meanwhile goes through, so
        // a change that has returned is in the file. The next write then starts the journal over.
        if (db) sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        done_ = target;
        changed_.notify_all();
    }
    lock.unlock();
    sqlite3_close(db);
}
