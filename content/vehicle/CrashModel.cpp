// The crash model of a vehicle: the vehicle's own model taken apart into rigid pieces on joints
// (layer "Vehicle") and its driver as a ragdoll (layer "Ragdoll"), so the wreck always looks like
// the car it replaces.
#include <algorithm>
#include <array>
#include <cmath>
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

// Motion in the wreck's own frame (x right, y up, z forward), metres and radians per second.
// Kept small: a wall stands a few metres ahead of the wreck, and the pieces should come to rest
// on the road before it.
const Vector3 kWreckVelocity{0.f, 1.5f, 1.5f};  // what is left of the car's speed after the hit
const Vector3 kWheelKick{1.5f, 1.f, 0.f};       // outward; x takes the wheel's side
constexpr float kWheelSpin = 3.f;               // a car's wheels roll on a little
// The driver goes up through the cabin and off to the left, clear of the wreck before the two
// can touch again.
const Vector3 kDriverVelocity{-1.8f, 6.f, 1.f};
// Light limbs on many joints keep trembling on the ground unless they are damped.
constexpr float kLimbDrag = 0.5f, kLimbAngularDrag = 2.f;

// A panel is flung open by a spin about its hinge.
struct Panel {
    const char* name;
    Vector3 axis;
    float min, max;  // degrees it may swing, as the hinge measures its turn
    Vector3 spin;    // opening
};
const Panel kPanels[] = {
    {"Bonnet", {1, 0, 0}, -80.f, 0.f, {-7.f, 0.f, 0.f}},
    {"LeftDoor", {0, 1, 0}, 0.f, 75.f, {0.f, 5.f, 0.f}},
    {"RightDoor", {0, 1, 0}, -75.f, 0.f, {0.f, -5.f, 0.f}},
    {"Tailgate", {1, 0, 0}, 0.f, 80.f, {5.f, 0.f, 0.f}},
};

// Sets the pieces moving once the copy is placed.
class CrashThrow : public Component {
public:
    struct Throw {
        Ref<Rigidbody> body;
        Vector3 velocity;
        Vector3 spin{0.f};
    };
    std::vector<Throw> throws;
    void Awake() override {
        for (const Throw& t : throws) {
            if (!t.body) continue;
            t.body->AddForce(transform()->TransformDirection(t.velocity), ForceMode::VelocityChange);
            t.body->AddTorque(transform()->TransformDirection(t.spin), ForceMode::VelocityChange);
        }
    }
};

// `b`, given in the space of `from`, as a box in the space of `to` (the box around its corners).
Bounds BoundsIn(const Bounds& b, Transform* from, Transform* to) {
    const Matrix4x4 m = to->worldToLocalMatrix() * from->localToWorldMatrix();
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        const Vector3 c((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
        const Vector3 p(m * Vector4(c, 1.f));
        out.min = i ? glm::min(out.min, p) : p;
        out.max = i ? glm::max(out.max, p) : p;
    }
    return out;
}

// Bounds of every mesh at or below `part`, in its own space.
Bounds MeshBounds(Transform* part) {
    Bounds out;
    bool any = false;
    for (MeshFilter* mf : part->gameObject()->GetComponentsInChildren<MeshFilter>(true)) {
        if (!mf->mesh) continue;
        const Bounds b = BoundsIn(mf->mesh->GetBounds(), mf->transform(), part);
        out.min = any ? glm::min(out.min, b.min) : b.min;
        out.max = any ? glm::max(out.max, b.max) : b.max;
        any = true;
    }
    return out;
}

bool Overlap(const Bounds& a, const Bounds& b) {
    for (int i = 0; i < 3; ++i)
        if (a.max[i] <= b.min[i] || b.max[i] <= a.min[i]) return false;
    return true;
}

// Pieces that start inside each other are pushed apart by the solver the moment their joint lets
// go. Shrinking `box` on the one side that frees it from `other` at the least cost, keeping it
// solid, prevents that.
void ClipAway(Bounds& box, const Bounds& other) {
    if (!Overlap(box, other)) return;
    constexpr float kGap = 0.01f, kThinnest = 0.06f;
    int axis = -1;
    bool fromTop = false;
    float best = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const float lower = other.max[i] - box.min[i];  // raise the box's low side
        const float upper = box.max[i] - other.min[i];  // lower its high side
        const float size = box.max[i] - box.min[i];
        if (lower < best && size - lower - kGap >= kThinnest) best = lower, axis = i, fromTop = false;
        if (upper < best && size - upper - kGap >= kThinnest) best = upper, axis = i, fromTop = true;
    }
    if (axis < 0) return;
    if (fromTop)
        box.max[axis] = other.min[axis] - kGap;
    else
        box.min[axis] = other.max[axis] + kGap;
}

void AddBox(GameObject* go, const Bounds& b) {
    auto* box = go->AddComponent<BoxCollider>();
    box->center = b.Center();
    Vector3 size = b.Size();
    for (int i = 0; i < 3; ++i) size[i] = std::max(size[i], 0.06f);
    box->size = size;
}

// A body turns about its object's origin. A part's origin is its hinge, steering head or axle
// (the body's is on the ground), so it goes into a holder of its name at `centre` (in its space).
Transform* Holder(Transform* part, const Vector3& centre, Transform* root) {
    GameObject* holder = GameObject::Create(part->gameObject()->name);
    holder->transform()->SetParent(root, false);
    holder->transform()->SetPositionAndRotation(part->TransformPoint(centre), part->rotation());
    part->gameObject()->name += "Mesh";
    part->SetParent(holder->transform(), true);
    return holder->transform();
}

Rigidbody* MakePiece(Transform* part, Transform* newParent, int layer, float mass) {
    part->SetParent(newParent, true);
    part->gameObject()->layer = layer;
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

// A wheel spins on its axle and holds nothing else.
ConfigurableJoint* Axle(Rigidbody* wheel, Rigidbody* to) {
    ConfigurableJoint* j = Tie(wheel, to, ConfigurableJointMotion::Locked, 0.f);
    j->angularXMotion = ConfigurableJointMotion::Free;
    return j;
}

HingeJoint* Hinge(Rigidbody* piece, Rigidbody* to, const Vector3& axis, float min, float max) {
    auto* h = piece->gameObject()->AddComponent<HingeJoint>();
    h->connectedBody = to;
    h->axis = axis;
    h->useLimits = true;
    h->limits = {min, max};
    return h;
}

struct Wreck {
    GameObject* root = nullptr;
    Transform* model = nullptr;
    BreakVehicle* breaker = nullptr;
    CrashThrow* thrower = nullptr;
};

// The driver's limbs become a ragdoll under the driver's own object, which leaves the wreck.
void BuildDriver(Wreck& w) {
    Transform* driver = w.model->FindDeep("Driver");
    if (!driver) {
        Debug::LogError("Crash model '" + w.model->gameObject()->name + "' has no driver");
        return;
    }
    driver->SetParent(w.root->transform(), true);
    driver->gameObject()->layer = Layers::Ragdoll;
    struct Limb {
        const char* name;
        int joinedTo;  // index of the limb it hangs on; -1: the root of the ragdoll
        float mass;
        float swing;  // degrees each way
    };
    static constexpr std::array<Limb, 11> kLimbs = {{
        {"Hips", -1, 4.f, 0.f},
        {"Torso", 0, 4.f, 35.f},
        {"Head", 1, 1.2f, 30.f},
        {"LeftUpperArm", 1, 0.8f, 80.f},
        {"RightUpperArm", 1, 0.8f, 80.f},
        {"LeftForearm", 3, 0.6f, 70.f},
        {"RightForearm", 4, 0.6f, 70.f},
        {"LeftThigh", 0, 1.5f, 70.f},
        {"RightThigh", 0, 1.5f, 70.f},
        {"LeftShin", 7, 1.f, 70.f},
        {"RightShin", 8, 1.f, 70.f},
    }};
    // Flatten every limb first, so each one's box holds only its own mesh.
    std::array<Transform*, kLimbs.size()> parts{};
    for (std::size_t i = 0; i < kLimbs.size(); ++i) parts[i] = driver->FindDeep(kLimbs[i].name);
    for (Transform* part : parts)
        if (part) part->SetParent(driver, true);
    std::array<Rigidbody*, kLimbs.size()> made{};
    for (std::size_t i = 0; i < kLimbs.size(); ++i) {
        if (!parts[i]) continue;
        made[i] = MakePiece(parts[i], driver, Layers::Ragdoll, kLimbs[i].mass);
        made[i]->angularDrag = kLimbAngularDrag;
        made[i]->drag = kLimbDrag;
        AddBox(parts[i]->gameObject(), MeshBounds(parts[i]));
        w.thrower->throws.push_back({made[i], kDriverVelocity});
        const int to = kLimbs[i].joinedTo;
        if (to >= 0 && made[static_cast<std::size_t>(to)])
            Tie(made[i], made[static_cast<std::size_t>(to)], ConfigurableJointMotion::Limited, kLimbs[i].swing);
    }
    w.breaker->ragdoll = driver;
    if (made[0]) w.breaker->hips = made[0]->transform();
}

struct Wheel {
    Transform* mount;
    bool front;
};

// The wheel mounts with their wheels. A pair that meets on the centre line (the bike's) carries
// one wheel: both halves go onto the left mount.
std::vector<Wheel> FindWheels(Transform* model) {
    std::vector<Wheel> out;
    for (bool front : {true, false}) {
        Transform* left = model->FindDeep(front ? "FLWheel" : "RLWheel");
        Transform* right = model->FindDeep(front ? "FRWheel" : "RRWheel");
        if (left && right && std::abs(left->position().x - right->position().x) < 0.3f) {
            std::vector<Transform*> halves = right->Children();
            for (Transform* h : halves) h->SetParent(left, true);
            Object::Destroy(right->gameObject());
            right = nullptr;
        }
        for (Transform* t : {left, right})
            if (t) out.push_back({t, front});
    }
    return out;
}

// The body's collision boxes: above the wheels the whole length (up to the bonnet's hinge, so
// the opening bonnet has room); below them only between and beyond the wheels.
std::vector<Bounds> BodyBoxes(const Bounds& whole, const std::vector<Bounds>& wheels, float bonnetHinge) {
    float top = whole.min.y, frontMin = INFINITY, frontMax = -INFINITY, rearMin = INFINITY, rearMax = -INFINITY;
    for (const Bounds& b : wheels) {
        top = std::max(top, b.max.y);
        if (b.Center().z > whole.Center().z) {
            frontMin = std::min(frontMin, b.min.z);
            frontMax = std::max(frontMax, b.max.z);
        } else {
            rearMin = std::min(rearMin, b.min.z);
            rearMax = std::max(rearMax, b.max.z);
        }
    }
    std::vector<Bounds> boxes;
    auto add = [&](float y0, float y1, float z0, float z1) {
        if (y1 - y0 > 0.05f && z1 - z0 > 0.05f) boxes.push_back({{whole.min.x, y0, z0}, {whole.max.x, y1, z1}});
    };
    constexpr float kGap = 0.01f;
    add(top + kGap, whole.max.y, whole.min.z, bonnetHinge);
    if (frontMin < INFINITY && rearMax > -INFINITY) {
        add(whole.min.y, top, rearMax + kGap, frontMin - kGap);
        add(whole.min.y, top, frontMax + kGap, whole.max.z);
        add(whole.min.y, top, whole.min.z, rearMin - kGap);
    } else {
        add(whole.min.y, top, whole.min.z, whole.max.z);
    }
    return boxes;
}

void BuildVehicle(Wreck& w) {
    Transform* model = w.model;
    Transform* bodyT = model->FindDeep("Body");
    if (!bodyT) {
        Debug::LogError("Crash model '" + model->gameObject()->name + "' has no body");
        return;
    }
    Transform* root = w.root->transform();
    Transform* frontFork = model->FindDeep("FrontFork");
    Transform* rearFork = model->FindDeep("RearFork");
    const std::vector<Wheel> wheels = FindWheels(model);
    std::vector<std::pair<Transform*, const Panel*>> panels;
    for (const Panel& p : kPanels)
        if (Transform* t = model->FindDeep(p.name)) panels.emplace_back(t, &p);

    // Side by side under the root: a dynamic body never rides on another one's transform.
    bodyT->SetParent(root, true);
    for (Transform* t : {frontFork, rearFork})
        if (t) t->SetParent(root, true);
    for (const Wheel& wheel : wheels) wheel.mount->SetParent(root, true);
    for (auto& [t, p] : panels) t->SetParent(root, true);

    // Every box is laid out while the pieces still sit where they were made: wheels whole, then
    // forks, panels and the body each leaving room for what came before.
    struct Laid {
        Transform* t;
        Bounds box;
    };
    std::vector<Laid> laid;
    auto lay = [&](Transform* t) {
        Bounds box = MeshBounds(t);
        for (const Laid& other : laid) ClipAway(box, BoundsIn(other.box, other.t, t));
        laid.push_back({t, box});
        return box;
    };
    std::vector<Bounds> wheelBoxes;
    for (const Wheel& wheel : wheels) wheelBoxes.push_back(BoundsIn(lay(wheel.mount), wheel.mount, bodyT));
    for (Transform* fork : {frontFork, rearFork})
        if (fork) lay(fork);
    float bonnetHinge = MeshBounds(bodyT).max.z;
    for (auto& [t, p] : panels) {
        lay(t);
        if (p == &kPanels[0]) bonnetHinge = bodyT->InverseTransformPoint(t->position()).z;
    }
    std::vector<Bounds> bodyBoxes = BodyBoxes(MeshBounds(bodyT), wheelBoxes, bonnetHinge);
    for (Bounds& b : bodyBoxes)
        for (const Laid& other : laid) ClipAway(b, BoundsIn(other.box, other.t, bodyT));

    Bounds solid = bodyBoxes.empty() ? MeshBounds(bodyT) : bodyBoxes.front();
    for (const Bounds& b : bodyBoxes) solid = {glm::min(solid.min, b.min), glm::max(solid.max, b.max)};
    Transform* bodyHolder = Holder(bodyT, solid.Center(), root);
    Rigidbody* body = MakePiece(bodyHolder, root, Layers::Vehicle, frontFork ? 8.f : 10.f);
    body->constraints = RigidbodyConstraints::FreezeRotation;  // until the breaker lets go
    for (const Bounds& b : bodyBoxes) {
        GameObject* part = GameObject::Create("BodyBox");
        part->layer = Layers::Vehicle;
        part->transform()->SetParent(bodyT, false);
        AddBox(part, b);
    }
    w.thrower->throws.push_back({body, kWreckVelocity});
    w.breaker->body = body;

    // Each joint sits where its part's own origin was: the hinge, the steering head, the axle.
    struct Piece {
        Transform* holder;
        Rigidbody* rb;
        Vector3 pivot;  // in the holder's space
    };
    auto piece = [&](Transform* t, float mass, const Vector3& kick, const Vector3& spin) {
        const auto it = std::find_if(laid.begin(), laid.end(), [t](const Laid& l) { return l.t == t; });
        const Vector3 pivotAt = t->position();
        Transform* holder = Holder(t, it->box.Center(), root);
        Rigidbody* rb = MakePiece(holder, root, Layers::Vehicle, mass);
        AddBox(holder->gameObject(), {it->box.min - it->box.Center(), it->box.max - it->box.Center()});
        // Spun about the pivot: the middle moves on a circle round it.
        const Vector3 arm = root->InverseTransformDirection(holder->position() - pivotAt);
        w.thrower->throws.push_back({rb, kWreckVelocity + kick + glm::cross(spin, arm), spin});
        return Piece{holder, rb, holder->InverseTransformPoint(pivotAt)};
    };
    const Piece none{nullptr, nullptr, Vector3(0.f)};
    const Piece fork = frontFork ? piece(frontFork, 1.5f, Vector3(0.f), Vector3(0.f)) : none;
    const Piece arm = rearFork ? piece(rearFork, 1.5f, Vector3(0.f), Vector3(0.f)) : none;
    for (const Wheel& wheel : wheels) {
        const Piece& carrier = wheel.front ? fork : arm;
        // A car's wheels fly off sideways; a bike's fall where they are.
        const float side =
            carrier.rb ? 0.f : (bodyT->InverseTransformPoint(wheel.mount->position()).x < 0.f ? -1.f : 1.f);
        const Piece p = piece(wheel.mount, carrier.rb ? 1.f : 1.2f, {side * kWheelKick.x, kWheelKick.y, kWheelKick.z},
                              {carrier.rb ? 0.f : kWheelSpin, 0.f, 0.f});
        Axle(p.rb, carrier.rb ? carrier.rb : body)->anchor = p.pivot;
        if (carrier.rb)
            (wheel.front ? w.breaker->frontWheel : w.breaker->rearWheel) = p.holder;
        else
            w.breaker->wheels.push_back(p.holder);
    }
    if (fork.rb) {
        Tie(fork.rb, body, ConfigurableJointMotion::Limited, 30.f)->anchor = fork.pivot;
        w.breaker->frontFork = fork.holder;
    }
    if (arm.rb) {
        Hinge(arm.rb, body, {1.f, 0.f, 0.f}, -20.f, 20.f)->anchor = arm.pivot;
        w.breaker->rearFork = arm.holder;
    }
    for (auto& [t, p] : panels) {
        const Piece panel = piece(t, 1.f, Vector3(0.f), p->spin);
        Hinge(panel.rb, body, p->axis, p->min, p->max)->anchor = panel.pivot;
        w.breaker->panels.push_back(panel.holder);
    }
}

}  // namespace

Prefab CrashModelPrefab(const std::string& vehicleModel) {
    return Prefab("Crash" + vehicleModel, [vehicleModel](GameObject& root) {
        root.layer = Layers::Vehicle;
        const Model* source = FindModel(vehicleModel);
        if (!source || source->kind != ModelKind::Vehicle) {
            Debug::LogError("No vehicle model '" + vehicleModel + "' to wreck");
            return;
        }
        Wreck w;
        w.root = &root;
        w.model = SpawnModel(*source, root.transform())->transform();
        // Fields first: the breaker and the throw read them when they wake, after the whole copy is built.
        w.breaker = root.AddComponent<BreakVehicle>();
        w.thrower = root.AddComponent<CrashThrow>();
        BuildDriver(w);
        BuildVehicle(w);
    });
}
