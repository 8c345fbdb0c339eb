#pragma once
// Recycled memory for what the game makes and destroys all the time (objects, components, handle
// cells, routines): a freed block goes on a free list of its size and the next object of that
// size takes it, so a frame that destroys a piece of track and builds another reuses memory
// instead of asking the heap. Each thread keeps its own lists. Blocks above kLargest go to the
// heap as usual. Under the address sanitizer the pool steps aside, so it still sees every object
// freed and every use after free.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace block_pool {
inline constexpr std::size_t kLargest = 1024;
void* Take(std::size_t size);
void Give(void* block, std::size_t size) noexcept;
// False under the address sanitizer.
bool Enabled();
// Tops every list up to half the blocks of its size in use (and a few), so the frames
// after a scene load build their first pieces without asking the heap. The world calls it after
// each scene load, where allocating is expected.
void Reserve();

// Emptied vectors kept with their capacity for the next owner of the same kind (the component
// list of an object, the child list of a transform). The stash is never destroyed, so it is
// there for objects freed while the program ends; it is used by the game thread only.
template <class V>
class VectorStash {
public:
    // The smallest kept vector: most owners hold a few elements.
    static void Fill(V& v) {
        if (!Enabled()) return;
        for (auto& spare : Stashes())
            if (!spare.empty()) {
                v = std::move(spare.back());
                spare.pop_back();
                return;
            }
    }
    // A kept vector with room for at least `room` elements, if one is at hand.
    static void FillAtLeast(V& v, std::size_t room) {
        if (!Enabled() || v.capacity() >= room) return;
        const View stashes = Stashes();
        for (std::size_t c = ClassOf(room); c < kClasses; ++c) {
            auto& spare = stashes[c];
            if (spare.empty() || spare.back().capacity() < room) continue;
            Keep(v);
            v = std::move(spare.back());
            spare.pop_back();
            return;
        }
    }
    // Before a push_back into a full vector: a kept one with more room takes over its elements,
    // and the full one is kept in its place, so a parent that gains many children grows without
    // the heap once such parents have been freed before.
    static void Grow(V& v) {
        if (!Enabled() || v.size() < v.capacity()) return;
        const View stashes = Stashes();
        for (std::size_t c = ClassOf(v.capacity()) + 1; c < kClasses; ++c) {
            auto& spare = stashes[c];
            if (spare.empty()) continue;
            V bigger = std::move(spare.back());
            spare.pop_back();
            for (auto& e : v) bigger.push_back(std::move(e));
            std::swap(v, bigger);
            Keep(bigger);
            return;
        }
    }
    // Tops the stash up to `count` spare vectors with room for `room` elements each.
    static void Reserve(std::size_t count, std::size_t room) {
        if (!Enabled()) return;
        auto& spare = Stashes()[ClassOf(room)];
        count = count < Limit(ClassOf(room)) ? count : Limit(ClassOf(room));
        while (spare.size() < count) {
            V v;
            v.reserve(room);
            spare.push_back(std::move(v));
        }
    }
    static void Keep(V& v) noexcept {
        v.clear();
        if (!Enabled() || v.capacity() == 0) return;
        const std::size_t c = ClassOf(v.capacity());
        auto& spare = Stashes()[c];
        if (spare.size() >= Limit(c)) return;
        spare.push_back(std::move(v));
    }

private:
    // Kept by room: up to 4, 8, 16, 32, 64 elements, and more.
    static constexpr std::size_t kClasses = 6;
    static std::size_t ClassOf(std::size_t capacity) {
        std::size_t c = 0;
        for (std::size_t room = 4; c + 1 < kClasses && capacity > room; room *= 2) ++c;
        return c;
    }
    static std::size_t Limit(std::size_t c) { return c == 0 ? 8192 : 1024; }
    static std::vector<V>* MakeStashes() {
        auto* made = new std::vector<V>[kClasses];
        // Keeping a vector never grows a stash on a busy frame.
        for (std::size_t c = 0; c < kClasses; ++c) made[c].reserve(Limit(c));
        return made;
    }
    struct View {
        std::vector<V>* classes;
        std::vector<V>& operator[](std::size_t c) const { return classes[c]; }
        std::vector<V>* begin() const { return classes; }
        std::vector<V>* end() const { return classes + kClasses; }
    };
    static View Stashes() {
        static std::vector<V>* classes = MakeStashes();
        return View{classes};
    }
};

// The heap buffers of long object names, kept when an object is freed and handed to the next one
// whose name fits, so rebuilding the same pieces of track does not ask the heap for names.
class NameStash {
public:
    static void Assign(std::string& name, std::string_view text) {
        if (text.size() > name.capacity() && Enabled()) {
            std::vector<std::string>* spare = Stash();
            bool taken = false;
            for (std::size_t i = spare->size(), looked = 0; i > 0 && looked < kLooks && !taken; --i, ++looked) {
                std::string& kept = (*spare)[i - 1];
                if (kept.capacity() < text.size()) continue;
                name = std::move(kept);
                if (&kept != &spare->back()) kept = std::move(spare->back());
                spare->pop_back();
                taken = true;
            }
            // A new buffer is rounded up, so once kept it suits most names that come after.
            if (!taken) name.reserve(text.size() | 31);
        }
        name.assign(text);
    }
    static void Keep(std::string& name) noexcept {
        std::vector<std::string>* spare = Stash();
        if (!Enabled() || name.capacity() <= kShort || spare->size() >= kKept) return;
        name.clear();
        spare->push_back(std::move(name));
    }

private:
    static constexpr std::size_t kKept = 4096;
    static constexpr std::size_t kLooks = 4;
    static constexpr std::size_t kShort = std::string().capacity();  // what fits without the heap
    static std::vector<std::string>* Stash() {
        static std::vector<std::string>* spare = [] {
            auto* made = new std::vector<std::string>();
            made->reserve(kKept);
            return made;
        }();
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
