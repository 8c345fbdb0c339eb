#pragma once
#include <functional>
#include <memory>
#include <string>

class GameObject;

// A named factory that builds a fresh hierarchy under a root object. Instantiate() builds it,
// places it, and only then wakes its components, so Awake sees the whole hierarchy.
class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;
    Prefab() = default;
    Prefab(std::string name, Builder builder);

    const std::string& name() const;
    bool IsValid() const { return def_ != nullptr; }
    explicit operator bool() const { return IsValid(); }
    bool operator==(const Prefab& o) const { return def_ == o.def_; }
    void Build(GameObject& root) const;

private:
    struct Def {
        std::string name;
        Builder builder;
    };
    std::shared_ptr<const Def> def_;
};
