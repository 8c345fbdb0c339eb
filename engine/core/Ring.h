#pragma once
// Slots in a circle that keep their room: elements come and go at either end without the heap once
// it is sized, and each slot keeps what its element had (a log line's text buffer), so reusing a
// slot reuses that too. Read oldest..newest or front..back like a deque.
#include <cstddef>
#include <vector>

template <class T>
class Ring {
public:
    class const_iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const Ring* ring, std::size_t i) : ring_(ring), i_(i) {}
        const T& operator*() const { return (*ring_)[i_]; }
        const T* operator->() const { return &(*ring_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const Ring* ring_ = nullptr;
        std::size_t i_ = 0;
    };

    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    std::size_t capacity() const { return slots_.size(); }
    const T& operator[](std::size_t i) const { return slots_[Slot(i)]; }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[count_ - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

    // Room for at least `n`, what it holds kept in order; `prepare` readies each new slot.
    template <class Prepare>
    void reserve(std::size_t n, Prepare prepare) {
        if (n <= slots_.size()) return;
        std::vector<T> grown(n);
        for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(slots_[Slot(i)]);
        for (std::size_t i = count_; i < n; ++i) prepare(grown[i]);
        slots_.swap(grown);
        first_ = 0;
    }
    void reserve(std::size_t n) {
        reserve(n, [](T&) {});
    }
    // A new first element, growing the ring when it is full.
    void push_front(const T& value) {
        if (count_ == slots_.size()) reserve(count_ < 8 ? 16 : 2 * count_);
        first_ = first_ == 0 ? slots_.size() - 1 : first_ - 1;
        slots_[first_] = value;
        ++count_;
    }
    // The slot for a new last element: once the ring is full the first element goes and its slot
    // is handed out, as it was (its buffers kept). The ring must have room.
    T& next_back() {
        if (count_ < slots_.size()) return slots_[Slot(count_++)];
        T& reused = slots_[first_];
        first_ = first_ + 1 == slots_.size() ? 0 : first_ + 1;
        return reused;
    }
    void pop_back() { --count_; }
    void clear() {
        first_ = 0;
        count_ = 0;
    }

private:
    std::size_t Slot(std::size_t i) const {
        const std::size_t s = first_ + i;
        return s < slots_.size() ? s : s - slots_.size();
    }

    std::vector<T> slots_;
    std::size_t first_ = 0;  // where front() is
    std::size_t count_ = 0;
};
