#pragma once
// Moves a store's journal into its main file on a thread of its own, with its own connection:
// a checkpoint syncs the file to disk, which can take many milliseconds, and the game thread
// must not wait for it. It never blocks the game thread's writes.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include <sys/types.h>

class Checkpointer {
public:
    Checkpointer() = default;
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;
    ~Checkpointer() { Stop(); }

    // Starts working on `file` (already validated by the caller).
    void Start(const std::filesystem::path& file);
    // Finishes a checkpoint under way and ends the thread.
    void Stop();
    // Asks for a checkpoint; returns at once.
    void Request();
    // Until every checkpoint asked for so far has been tried.
    void Wait();

private:
    void Run(std::filesystem::path file);
    bool Running() const;

    mutable std::unique_ptr<std::thread> thread_;
    pid_t owner_ = 0;  // the process that started the thread
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t asked_ = 0, done_ = 0;
    bool stop_ = false;
};
