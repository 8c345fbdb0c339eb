#pragma once
// Counts the heap allocations this thread makes, at the allocator: the program's operator new and
// malloc (with calloc, realloc and the aligned forms) are replaced by ones that count (link
// cl_alloc_counter into a test or benchmark program), so libraries that call malloc are seen. Other
// threads (the audio mixer, the rasteriser) keep their own counts and are not seen. Under the
// sanitizers, which own the allocator, nothing is replaced and Available() is false.
#include <cstddef>
#include <cstdint>

namespace alloc_counter {
bool Available();
// True when an allocation is seen (guards against a counter that never counts).
bool Works();
// Allocations this thread has made since it started.
std::int64_t Count();
// While on, every allocation of this thread stops the program (SIGTRAP) in the debugger: set it
// around a loop that must not allocate to find the one that does.
void Trap(bool on);

// The allocations this thread makes while the scope lives.
class Scope {
public:
    Scope() : start_(alloc_counter::Count()) {}
    std::size_t Count() const { return static_cast<std::size_t>(alloc_counter::Count() - start_); }

private:
    std::int64_t start_;
};
}  // namespace alloc_counter
