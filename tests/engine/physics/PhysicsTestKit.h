#pragma once
// Small scene pieces and an event log shared by the physics tests.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

struct Ev {
    std::string receiver;  // object whose component heard it
    std::string kind;      // enter, stay, exit, collision
    std::string other;     // the other collider's object
    std::string otherTag;
    float receiverZ;  // where the receiver stood
};

struct Log {
    std::vector<Ev> events;
    int Count(const std::string& receiver, const std::string& kind, const std::string& other = "") const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Ev& e) {
            return e.receiver == receiver && e.kind == kind && (other.empty() || e.other == other);
        }));
    }
    int Count(const std::string& kind) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const Ev& e) { return e.kind == kind; }));
    }
    // Kinds heard by one receiver, in order, with repeated stays folded into one.
    std::vector<std::string> Story(const std::string& receiver) const {
        std::vector<std::string> out;
        for (const Ev& e : events)
            if (e.receiver == receiver && (out.empty() || out.back() != e.kind || e.kind != "stay"))
                out.push_back(e.kind);
        return out;
    }
};

class Recorder : public Component {
public:
    Log* log = nullptr;
    void OnTriggerEnter(Collider& o) override { Add("enter", o); }
    void OnTriggerStay(Collider& o) override { Add("stay", o); }
    void OnTriggerExit(Collider& o) override { Add("exit", o); }
    void OnCollisionEnter(Collider& o) override { Add("collision", o); }

private:
    void Add(const char* kind, Collider& o) {
        log->events.push_back(
            {gameObject()->name, kind, o.gameObject()->name, o.gameObject()->tag, transform()->position().z});
    }
};

// Moves its object by a fixed velocity every physics step, as a driven car does.
class Mover : public Component {
public:
    Vector3 velocity{0.f};
    void FixedUpdate() override { transform()->SetPosition(transform()->position() + velocity * Time::fixedDeltaTime); }
};

inline GameObject* MakeBox(const std::string& name, Vector3 position, Vector3 size, bool trigger, Log* log = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    if (log) go->AddComponent<Recorder>()->log = log;
    return go;
}

inline Rigidbody* MakeBall(const std::string& name, Vector3 position, float radius, Log* log = nullptr) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->AddComponent<SphereCollider>()->radius = radius;
    if (log) go->AddComponent<Recorder>()->log = log;
    return go->AddComponent<Rigidbody>();
}

}  // namespace physics_test
