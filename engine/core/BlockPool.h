#pragma once
// Recycled memory for what the game makes and destroys all the time (objects, components, handle
// cells, routines): a freed block goes on a free list of its size and the next object of that
// size takes it, so a frame that destroys a piece of track and builds another reuses memory
// instead of asking the heap. Each thread keeps its own lists. Blocks above kLargest go to the
// heap as usual. Under the address sanitizer the pool steps aside, so it still sees every object
// freed and every use after free.
#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace block_pool {
inline constexpr std::size_t kLargest = 1024;
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;
// False under the address sanitizer.
bool Enabled();
// Tops every list up to a quarter of the blocks of its size in use (and a few), so the frames
// after a scene load build their first pieces without asking the heap. The world calls it after
// each scene load, where allocating is expected.
void Reserve();

// Emptied vectors kept with their capacity for the next owner of the same kind (the component
// list of an object, the child list of a transform). The stash is never destroyed, so it is
// there for objects freed while the program ends; it is used by the game thread only.
template <class V>
class VectorStash {
public:
    static void Fill(V& v) {
        std::vector<V>* spare = Stash();
        if (!Enabled() || spare->empty()) return;
        v = std::move(spare->back());
        spare->pop_back();
    }
    // Tops the stash up to `count` spare vectors with room for `room` elements each.
    static void Reserve(std::size_t count, std::size_t room) {
        std::vector<V>* spare = Stash();
        if (!Enabled()) return;
        count = count < kKept ? count : kKept;
        while (spare->size() < count) {
            V v;
            v.reserve(room);
            spare->push_back(std::move(v));
        }
    }
    static void Keep(V& v) noexcept {
        std::vector<V>* spare = Stash();
        v.clear();
        if (!Enabled() || v.capacity() == 0 || spare->size() >= kKept) return;
        spare->push_back(std::move(v));
    }

private:
    static constexpr std::size_t kKept = 8192;
    static std::vector<V>* Stash() {
        static std::vector<V>* spare = new std::vector<V>();
        return spare;
    }
};

// For allocate_shared: the handle cells and routine records share one block with their count.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};
}  // namespace block_pool
