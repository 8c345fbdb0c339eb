#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

class Mesh;
class MeshFilter;

// A strip of skid marks left behind a wheel while `emit` is set. The strip lives in the
// object's MeshFilter (made with a see-through dark material when the object has none) and
// is brought up to date after every frame's updates, unless nothing it is made from changed.
class Skidmark : public Component {
public:
    struct Section {
        Vector3 point{0.f};
        Vector3 upDir{0.f};
        float time = 0.f;
    };
    // Sections newest first. Marks are added and dropped every frame of a drift, so they live in
    // a ring that keeps its room instead of asking the heap as they come and go.
    class Sections {
    public:
        class const_iterator {
        public:
            using value_type = Section;
            using difference_type = std::ptrdiff_t;
            const_iterator() = default;
            const_iterator(const Sections* ring, std::size_t i) : ring_(ring), i_(i) {}
            const Section& operator*() const { return (*ring_)[i_]; }
            const Section* operator->() const { return &(*ring_)[i_]; }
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
            const Sections* ring_ = nullptr;
            std::size_t i_ = 0;
        };

        bool empty() const { return count_ == 0; }
        std::size_t size() const { return count_; }
        std::size_t capacity() const { return ring_.size(); }
        const Section& operator[](std::size_t i) const { return ring_[(head_ + i) & (ring_.size() - 1)]; }
        const Section& front() const { return (*this)[0]; }
        const Section& back() const { return (*this)[count_ - 1]; }
        const_iterator begin() const { return {this, 0}; }
        const_iterator end() const { return {this, count_}; }
        void push_front(const Section& s);
        void pop_back() { --count_; }
        void clear() { count_ = 0; }
        // Room for at least `n` sections (rounded up to a power of two).
        void reserve(std::size_t n);

    private:
        std::vector<Section> ring_;  // a power of two long, or empty
        std::size_t head_ = 0;       // the newest
        std::size_t count_ = 0;
    };
    bool emit = false;
    float width = 0.3f;
    float duration = 3.f;
    float minDist = 0.2f;
    Color startColor{0.05f, 0.05f, 0.05f, 0.8f};
    Color endColor{0.05f, 0.05f, 0.05f, 0.f};
    Sections sections;

    void Awake() override;
    void LateUpdate() override;
    // The strip as last built (null before Awake).
    Mesh* mesh() const;

private:
    void DropOldSections(float now);
    void AddSectionIfMoved(float now);
    void RebuildMesh(float now);

    // What the mesh was last built from.
    struct Built {
        std::size_t count;
        float now;
        Matrix4x4 toLocal;
        float newest, oldest;  // the times of the first and last section
        bool operator==(const Built&) const = default;
    };

    std::shared_ptr<Mesh> mesh_;
    std::optional<Built> built_;
};
