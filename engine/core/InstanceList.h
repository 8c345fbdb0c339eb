#pragma once
// The live instances of one kind of component, in creation order (renderers, cameras, lights,
// sound sources). Leaving is O(1): the instance's slot is cleared and the list closes up the next
// time it is read, so destroying a scene's renderers is linear instead of quadratic.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"

template <class T>
class InstanceList {
public:
    void Add(T* item) {
        Slot(item) = static_cast<int>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        int& slot = Slot(item);
        if (slot >= 0 && slot < static_cast<int>(items_.size()) && items_[slot] == item) {
            items_[slot] = nullptr;
            ++holes_;
        }
        slot = -1;
    }
    // Every live instance, none null, oldest first.
    const std::vector<T*>& All() {
        if (holes_ > 0) Close();
        return items_;
    }

private:
    static int& Slot(T* item) { return static_cast<Component*>(item)->registrySlot_; }
    void Close() {
        std::size_t kept = 0;
        for (T* item : items_) {
            if (!item) continue;
            Slot(item) = static_cast<int>(kept);
            items_[kept++] = item;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    std::vector<T*> items_;
    std::size_t holes_ = 0;
};
