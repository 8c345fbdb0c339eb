#pragma once
// Counts heap allocations made by this thread while a scope is alive. Meaningless under the
// sanitizers (they own the allocator), where Available() is false.
#include <cstddef>

namespace alloc_count {
bool Available();
// True when an allocation inside a scope is seen (guards against a counter that never counts).
bool Works();
class Scope {
public:
    Scope();
    ~Scope();
    std::size_t Count() const;
};
}  // namespace alloc_count
