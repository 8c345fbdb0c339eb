#include <algorithm>
#include <string>
#include <vector>

#include "content/models/Models.h"
#include "content/prefabs/ModelObject.h"
#include "content/vehicle/VehicleContent.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/BreakVehicle.h"

namespace {

constexpr float kCrashSpeed = 9.f;  // forward speed the wreck starts with

// Keeps the car's motion: every piece starts moving along the model's forward and a little up.
class CrashMomentum : public Component {
public:
    float speed = kCrashSpeed;
    void Awake() override {
        const Vector3 v = transform()->forward() * speed + Vec3::up * 2.5f;
        for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>(true)) rb->AddForce(v, ForceMode::VelocityChange);
    }
};

// A solid box around the part's own mesh, in its local space.
void AddMeshBox(GameObject* go) {
    auto* mf = go->GetComponent<MeshFilter>();
    auto* box = go->AddComponent<BoxCollider>();
    if (!mf || !mf->mesh) return;
    const Bounds& b = mf->mesh->GetBounds();
    box->center = b.Center();
    Vector3 size = b.Size();
    for (int i = 0; i < 3; ++i) size[i] = std::max(size[i], 0.06f);
    box->size = size;
}

Rigidbody* MakePiece(Transform* part, Transform* newParent, int layer, float mass) {
    part->SetParent(newParent, true);
    part->gameObject()->layer = layer;
    AddMeshBox(part->gameObject());
    auto* rb = part->gameObject()->AddComponent<Rigidbody>();
    rb->mass = mass;
    rb->angularDrag = 0.5f;
    return rb;
}

ConfigurableJoint* Tie(Rigidbody* piece, Rigidbody* to, ConfigurableJointMotion angular, float limit) {
    auto* j = piece->gameObject()->AddComponent<ConfigurableJoint>();
    j->connectedBody = to;
    j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = angular;
    j->lowAngularXLimit = -limit;
    j->highAngularXLimit = limit;
    j->angularYLimit = std::min(limit, 90.f);
    j->angularZLimit = std::min(limit, 90.f);
    return j;
}

void BuildBike(GameObject& root, Transform* model, BreakVehicle& breaker) {
    const int vehicle = Layers::Vehicle;
    Transform* bodyT = model->FindDeep("Body");
    Transform* frontFork = model->FindDeep("FrontFork");
    Transform* frontWheel = model->FindDeep("FrontWheel");
    Transform* rearFork = model->FindDeep("RearFork");
    Transform* rearWheel = model->FindDeep("RearWheel");
    if (!bodyT || !frontFork || !frontWheel || !rearFork || !rearWheel) {
        Debug::LogError("CrashBike model is missing a bike part");
        return;
    }
    // Side by side under the root: a dynamic body never rides on another one's transform.
    Rigidbody* body = MakePiece(bodyT, root.transform(), vehicle, 8.f);
    body->constraints = RigidbodyConstraints::FreezeRotation;
    Rigidbody* fork = MakePiece(frontFork, root.transform(), vehicle, 1.5f);
    Rigidbody* fWheel = MakePiece(frontWheel, root.transform(), vehicle, 1.f);
    Rigidbody* arm = MakePiece(rearFork, root.transform(), vehicle, 1.5f);
    Rigidbody* rWheel = MakePiece(rearWheel, root.transform(), vehicle, 1.f);

    Tie(fork, body, ConfigurableJointMotion::Limited, 30.f);
    ConfigurableJoint* fw = Tie(fWheel, fork, ConfigurableJointMotion::Locked, 0.f);
    fw->angularXMotion = ConfigurableJointMotion::Free;  // it still spins about its axle
    ConfigurableJoint* rw = Tie(rWheel, arm, ConfigurableJointMotion::Locked, 0.f);
    rw->angularXMotion = ConfigurableJointMotion::Free;
    auto* hinge = arm->gameObject()->AddComponent<HingeJoint>();
    hinge->connectedBody = body;
    hinge->axis = {1.f, 0.f, 0.f};
    hinge->useLimits = true;
    hinge->limits = {-20.f, 20.f};

    breaker.body = body;
    breaker.frontFork = frontFork;
    breaker.frontWheel = frontWheel;
    breaker.rearFork = rearFork;
    breaker.rearWheel = rearWheel;
}

void BuildRider(Transform* model, BreakVehicle& breaker) {
    Transform* rider = model->FindDeep("Rider");
    if (!rider) {
        Debug::LogError("CrashBike model has no rider");
        return;
    }
    rider->SetParent(model->parent(), true);
    rider->gameObject()->layer = Layers::Ragdoll;
    struct Limb {
        const char* name;
        const char* joinedTo;  // null: the root of the ragdoll
        float mass;
        float swing;  // degrees each way
    };
    const std::vector<Limb> limbs = {
        {"Hips", nullptr, 4.f, 0.f},
        {"Torso", "Hips", 4.f, 35.f},
        {"Head", "Torso", 1.2f, 30.f},
        {"LeftUpperArm", "Torso", 0.8f, 80.f},
        {"RightUpperArm", "Torso", 0.8f, 80.f},
        {"LeftForearm", "LeftUpperArm", 0.6f, 70.f},
        {"RightForearm", "RightUpperArm", 0.6f, 70.f},
        {"LeftThigh", "Hips", 1.5f, 70.f},
        {"RightThigh", "Hips", 1.5f, 70.f},
        {"LeftShin", "LeftThigh", 1.f, 70.f},
        {"RightShin", "RightThigh", 1.f, 70.f},
    };
    std::vector<std::pair<std::string, Rigidbody*>> made;
    auto find = [&made](const char* name) -> Rigidbody* {
        for (auto& [n, rb] : made)
            if (n == name) return rb;
        return nullptr;
    };
    // Find every part first: flattening moves them out of each other's subtrees.
    std::vector<Transform*> parts;
    for (const Limb& l : limbs) parts.push_back(rider->FindDeep(l.name));
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        if (!parts[i]) continue;
        Rigidbody* rb = MakePiece(parts[i], rider, Layers::Ragdoll, limbs[i].mass);
        made.emplace_back(limbs[i].name, rb);
        if (!limbs[i].joinedTo) continue;
        if (Rigidbody* to = find(limbs[i].joinedTo)) Tie(rb, to, ConfigurableJointMotion::Limited, limbs[i].swing);
    }
    breaker.ragdoll = rider;
    if (Rigidbody* hips = find("Hips")) breaker.hips = hips->transform();
}

}  // namespace

Prefab CrashBikePrefab() {
    return Prefab("CrashBike", [](GameObject& root) {
        root.layer = Layers::Vehicle;
        GameObject* model = SpawnModel("CrashBike", root.transform());
        if (!model) return;
        // Fields first: the breaker reads them when it wakes, after the whole copy is built.
        auto* breaker = root.AddComponent<BreakVehicle>();
        BuildRider(model->transform(), *breaker);
        BuildBike(root, model->transform(), *breaker);
        root.AddComponent<CrashMomentum>();
    });
}
