// Vehicles with their wheels, their drivers and the pieces a crash tears off, and the standing
// rider. Cars face +z, about 1.8 wide and 4 long.
#include <cmath>

#include "content/models/ModelKit.h"

namespace ModelKit {
namespace {

std::shared_ptr<Mesh> WheelMesh(float radius, float width, const Color& rim, const Color& hub) {
    Kit k("Wheel");
    k.Piece(*MeshBuilder::Tube(radius * 0.62f, radius, width, 12, Pal::Tyre), {0, 0, 0}, {0, 0, 90});
    k.CylinderX({0, 0, 0}, radius * 0.63f, width * 0.8f, 12, rim);
    k.CylinderX({0, 0, 0}, radius * 0.24f, width * 0.95f, 6, hub);
    return k.Done();
}

Model Wheel(const char* name, float radius, float width, const Color& rim, const Color& hub) {
    ModelMaker m(name, ModelKind::Wheel);
    m.Part("Wheel", WheelMesh(radius, width, rim, hub), "Lit");
    return m.Take();
}

// Head and tail lights glow so the car reads at night.
std::shared_ptr<Mesh> Lights(float x, float headY, float headZ, float tailY, float tailZ, const Vector3& headSize,
                             const Vector3& tailSize) {
    Kit k("Lights");
    for (float s : {-1.f, 1.f}) {
        k.Box({s * x, headY, headZ}, headSize, Pal::HeadLight);
        k.Box({s * x, tailY, tailZ}, tailSize, Pal::TailLight);
    }
    return k.Done();
}

// The pieces a crash tears off (bonnet, doors, tailgate) are parts of their own under the body,
// placed at their hinge so the crash model can turn them about it. They are drawn in the body's
// coordinates; the kit moves them into the part's.
constexpr float kPanel = 0.04f;  // thickness of a bonnet, door or tailgate

class PanelKit {
public:
    PanelKit(const std::string& name, const Vector3& hinge) : kit_(name), name_(name), hinge_(hinge) {}
    PanelKit& Box(const Vector3& centre, const Vector3& size, const Color& c) {
        kit_.Box(centre - hinge_, size, c);
        return *this;
    }
    PanelKit& Slab(const Vector3& from, const Vector3& to, float width, float thickness, const Color& c) {
        kit_.Slab(from - hinge_, to - hinge_, width, thickness, c);
        return *this;
    }
    void AddTo(ModelMaker& m) { m.Part(name_, kit_.Done(), "Lit", hinge_, "Body"); }

private:
    Kit kit_;
    std::string name_;
    Vector3 hinge_;
};

// A flat panel lying on the body between two points of its surface on the centre line: the
// bonnet from its hinge at the windscreen to the nose. It is drawn in its own frame, tilted to lie
// along that line (z from the hinge to the nose, y out of the panel), so it stays a thin board.
class Bonnet {
public:
    Bonnet(const Vector3& hinge, const Vector3& nose, float width, const Color& c)
        : kit_("Bonnet"), hinge_(hinge), length_(glm::length(nose - hinge)) {
        pitch_ = -glm::degrees(std::asin((nose.y - hinge.y) / length_));
        kit_.Box({0.f, kPanel * 0.5f + 0.004f, length_ * 0.5f}, {width, kPanel, length_}, c);
    }
    Bonnet& Stripe(float x, float width, const Color& c) {
        kit_.Box({x, kPanel + 0.01f, length_ * 0.5f}, {width, 0.012f, length_}, c);
        return *this;
    }
    // A box standing on the panel at `along` of its length from the hinge.
    Bonnet& OnTop(float along, const Vector3& size, const Color& c) {
        kit_.Box({0.f, kPanel + 0.004f + size.y * 0.5f, along * length_}, size, c);
        return *this;
    }
    void AddTo(ModelMaker& m) { m.Part("Bonnet", kit_.Done(), "Lit", hinge_, "Body", {pitch_, 0.f, 0.f}); }

private:
    Kit kit_;
    Vector3 hinge_;
    float length_, pitch_ = 0.f;
};

// Doors on both sides, hinged at their front edge. `side` is the x of the body's outermost trim
// there; `trim` adds pieces on a door's outer face (at x = s * face, s = -1 left, +1 right).
struct DoorShape {
    float side, front, rear, bottom, top;
};
void Doors(ModelMaker& m, const DoorShape& d, const Color& c,
           const std::function<void(PanelKit&, float s, float face)>& trim = {}) {
    for (float s : {-1.f, 1.f}) {
        const float x = d.side + kPanel * 0.5f + 0.003f, face = d.side + kPanel + 0.003f;
        const float midY = (d.bottom + d.top) * 0.5f, h = d.top - d.bottom, len = d.front - d.rear;
        PanelKit k(s < 0 ? "LeftDoor" : "RightDoor", {s * x, midY, d.front});
        k.Box({s * x, midY, (d.front + d.rear) * 0.5f}, {kPanel, h, len}, c);
        // Dark seams at both edges make the door read as a door; the handle sits near the back.
        for (float z : {d.front - 0.01f, d.rear + 0.01f})
            k.Box({s * (face + 0.002f), midY, z}, {0.004f, h, 0.02f}, Pal::Charcoal);
        k.Box({s * (face + 0.008f), d.top - 0.09f, d.rear + 0.2f}, {0.016f, 0.04f, 0.16f}, Pal::Chrome);
        if (trim) trim(k, s, face);
        k.AddTo(m);
    }
}

// The driver, seated, hips at `hips`; `scale` fits the figure into the cabin. In a closed car it
// is hidden until the crash throws it out.
void Driver(ModelMaker& m, const Vector3& hips, RiderPose pose, float scale) {
    m.Mount("Driver", hips, "Body").scale = Vector3(scale);
    AddRider(m, "Driver", Vector3(0.f), pose, Pal::Blue);
}

Model SportsCar() {
    const Color body = Pal::Red, accent = Pal::White;
    ModelMaker m("SportsCar", ModelKind::Vehicle);
    Kit k("Body");
    k.Side({{-2.0f, 0.28f},
            {1.95f, 0.28f},
            {2.05f, 0.45f},
            {1.75f, 0.62f},
            {0.55f, 0.78f},
            {-1.65f, 0.82f},
            {-2.02f, 0.72f}},
           1.8f, body);
    k.Side({{0.6f, 0.74f}, {-1.35f, 0.76f}, {-0.95f, 1.12f}, {0.05f, 1.14f}}, 1.5f, Pal::Glass);
    k.Box({0, 1.15f, -0.45f}, {1.44f, 0.06f, 1.0f}, body);
    k.Box({0, 1.185f, -0.45f}, {0.3f, 0.012f, 1.0f}, accent);
    k.Slab({0, 0.47f, 2.02f}, {0, 0.64f, 1.72f}, 0.3f, 0.012f, accent);
    k.Box({0, 0.31f, 0}, {1.84f, 0.1f, 1.5f}, Pal::Charcoal);  // skirts
    k.Box({0, 0.34f, 2.0f}, {1.7f, 0.14f, 0.12f}, Pal::Charcoal);
    k.Box({0, 0.34f, -2.0f}, {1.7f, 0.14f, 0.12f}, Pal::Charcoal);
    k.Box({0, 0.4f, 2.03f}, {0.8f, 0.08f, 0.06f}, Pal::DarkGrey);
    for (float s : {-1.f, 1.f}) k.Box({s * 0.55f, 0.92f, -1.82f}, {0.08f, 0.22f, 0.12f}, Pal::Charcoal);
    k.Box({0, 1.04f, -1.86f}, {1.76f, 0.05f, 0.36f}, Pal::Charcoal);
    for (float s : {-1.f, 1.f}) k.Box({s * 0.78f, 0.95f, 0.45f}, {0.1f, 0.07f, 0.14f}, body);  // mirrors
    m.Part("Body", k.Done(), "Lit");
    m.Part("Lights", Lights(0.6f, 0.47f, 1.99f, 0.62f, -2.02f, {0.36f, 0.08f, 0.08f}, {0.4f, 0.08f, 0.06f}), "Glow", {},
           "Body");
    Bonnet({0, 0.771f, 0.62f}, {0, 0.624f, 1.72f}, 1.3f, body).Stripe(0.f, 0.3f, accent).AddTo(m);
    Doors(m, {0.92f, 0.5f, -0.8f, 0.37f, 0.72f}, body);
    Driver(m, {-0.38f, 0.38f, -0.5f}, RiderPose::Car, 0.78f);
    m.WheelMounts(0.8f, 0.36f, 1.3f, -1.25f);
    m.model().wheelModel = "SportsCarWheel";
    return m.Take();
}

Model MuscleCar() {
    const Color body = Pal::Blue, accent = Pal::White;
    ModelMaker m("MuscleCar", ModelKind::Vehicle);
    Kit k("Body");
    k.Side({{-2.1f, 0.3f},
            {2.05f, 0.3f},
            {2.12f, 0.55f},
            {2.05f, 0.82f},
            {0.75f, 0.86f},
            {-1.95f, 0.86f},
            {-2.12f, 0.75f}},
           1.86f, body);
    k.Side({{0.72f, 0.84f}, {-1.15f, 0.84f}, {-0.95f, 1.24f}, {0.1f, 1.25f}}, 1.56f, Pal::Glass);
    k.Box({0, 1.26f, -0.42f}, {1.5f, 0.06f, 1.04f}, body);
    for (float s : {-1.f, 1.f}) {
        k.Box({s * 0.2f, 1.295f, -0.42f}, {0.18f, 0.012f, 1.04f}, accent);
        k.Box({s * 0.2f, 0.866f, -1.55f}, {0.18f, 0.012f, 0.8f}, accent);
        k.Cylinder({s * 0.5f, 0.33f, -2.15f}, 0.05f, 0.2f, 6, Pal::Chrome, {90, 0, 0});
    }
    k.Box({0, 0.36f, 2.1f}, {1.84f, 0.12f, 0.1f}, Pal::Chrome);
    k.Box({0, 0.36f, -2.13f}, {1.84f, 0.12f, 0.1f}, Pal::Chrome);
    k.Box({0, 0.62f, 2.1f}, {1.2f, 0.16f, 0.06f}, Pal::Charcoal);  // grille
    m.Part("Body", k.Done(), "Lit");
    m.Part("Lights", Lights(0.68f, 0.62f, 2.1f, 0.68f, -2.13f, {0.24f, 0.14f, 0.06f}, {0.5f, 0.1f, 0.05f}), "Glow", {},
           "Body");
    Bonnet bonnet({0, 0.859f, 0.78f}, {0, 0.8215f, 2.0f}, 1.64f, body);
    for (float s : {-1.f, 1.f}) bonnet.Stripe(s * 0.2f, 0.18f, accent);
    bonnet.OnTop(0.43f, {0.5f, 0.12f, 0.7f}, Pal::Charcoal).AddTo(m);  // scoop
    Doors(m, {0.93f, 0.68f, -0.7f, 0.36f, 0.8f}, body);
    Driver(m, {-0.4f, 0.4f, -0.45f}, RiderPose::Car, 0.82f);
    m.WheelMounts(0.8f, 0.38f, 1.35f, -1.35f);
    m.model().wheelModel = "MuscleCarWheel";
    return m.Take();
}

Model Pickup() {
    const Color body = Pal::Orange, accent = Pal::White;
    ModelMaker m("Pickup", ModelKind::Vehicle);
    Kit k("Body");
    k.Side({{-0.45f, 0.4f}, {2.05f, 0.4f}, {2.12f, 0.66f}, {2.0f, 1.0f}, {-0.45f, 1.05f}}, 1.84f, body);
    k.Side({{0.95f, 1.0f}, {-0.45f, 1.0f}, {-0.45f, 1.62f}, {0.45f, 1.64f}}, 1.7f, Pal::Glass);
    k.Box({0, 1.66f, 0.0f}, {1.74f, 0.06f, 0.96f}, body);
    k.Box({0, 0.55f, -1.3f}, {1.84f, 0.3f, 1.7f}, body);  // bed floor
    for (float s : {-1.f, 1.f}) {
        k.Box({s * 0.88f, 0.875f, -1.3f}, {0.08f, 0.35f, 1.7f}, body);
        k.Box({s * 0.925f, 0.8f, 0.8f}, {0.012f, 0.1f, 2.4f}, accent);
        k.Bar({s * 0.8f, 1.05f, -0.55f}, {s * 0.75f, 1.75f, -0.55f}, 0.07f, Pal::Chrome);
        k.Box({s * 0.35f, 1.72f, 0.2f}, {0.2f, 0.08f, 0.1f}, Pal::Charcoal);  // roof lamp housings
    }
    k.Bar({-0.75f, 1.75f, -0.55f}, {0.75f, 1.75f, -0.55f}, 0.07f, Pal::Chrome);
    k.Box({0, 0.875f, -2.11f}, {1.84f, 0.35f, 0.08f}, body);
    k.Box({0, 0.7f, -1.3f}, {1.68f, 0.01f, 1.6f}, Pal::DarkGrey);  // bed liner
    k.Box({0, 0.42f, 2.12f}, {1.86f, 0.16f, 0.12f}, Pal::Chrome);
    k.Box({0, 0.45f, -2.17f}, {1.86f, 0.14f, 0.08f}, Pal::Chrome);
    k.Box({0, 0.8f, 2.1f}, {1.1f, 0.2f, 0.05f}, Pal::Charcoal);
    m.Part("Body", k.Done(), "Lit");
    Kit lights("Lights");
    lights.Piece(*Lights(0.7f, 0.82f, 2.09f, 0.85f, -2.16f, {0.26f, 0.14f, 0.05f}, {0.14f, 0.25f, 0.04f}), {});
    for (float s : {-1.f, 1.f}) lights.Box({s * 0.35f, 1.77f, 0.24f}, {0.16f, 0.06f, 0.04f}, Pal::Yellow);
    m.Part("Lights", lights.Done(), "Glow", {}, "Body");
    Bonnet({0, 1.0208f, 0.98f}, {0, 1.0008f, 1.96f}, 1.64f, body).AddTo(m);
    // The side stripe runs on over the doors.
    const DoorShape door{0.931f, 0.85f, -0.38f, 0.5f, 0.98f};
    Doors(m, door, body, [&](PanelKit& d, float s, float face) {
        d.Box({s * (face + 0.003f), 0.8f, (door.front + door.rear) * 0.5f}, {0.006f, 0.1f, door.front - door.rear},
              accent);
    });
    Driver(m, {-0.42f, 0.62f, 0.2f}, RiderPose::Car, 0.9f);
    m.WheelMounts(0.8f, 0.42f, 1.4f, -1.35f);
    m.model().wheelModel = "PickupWheel";
    return m.Take();
}

Model Buggy() {
    const Color body = Pal::Lime, frame = Pal::Charcoal;
    ModelMaker m("Buggy", ModelKind::Vehicle);
    Kit k("Body");
    k.Side({{-1.45f, 0.42f}, {1.3f, 0.42f}, {1.85f, 0.7f}, {1.2f, 0.86f}, {-1.45f, 0.9f}}, 1.2f, body);
    k.Box({0, 0.97f, -0.3f}, {0.6f, 0.15f, 0.55f}, frame);
    k.Box({0, 1.25f, -0.6f}, {0.6f, 0.6f, 0.12f}, frame);
    for (float s : {-1.f, 1.f}) {
        k.Bar({s * 0.55f, 0.86f, -0.8f}, {s * 0.5f, 1.78f, -0.62f}, 0.08f, Pal::Red);
        k.Bar({s * 0.55f, 0.86f, 0.6f}, {s * 0.45f, 1.72f, 0.0f}, 0.08f, Pal::Red);
        k.Bar({s * 0.5f, 1.78f, -0.62f}, {s * 0.45f, 1.72f, 0.0f}, 0.08f, Pal::Red);
        k.Bar({s * 0.5f, 0.6f, 1.25f}, {s * 0.74f, 0.45f, 1.25f}, 0.06f, frame);  // suspension arms
        k.Bar({s * 0.5f, 0.6f, -1.2f}, {s * 0.74f, 0.45f, -1.2f}, 0.06f, frame);
        k.Bar({s * 0.25f, 1.1f, -1.3f}, {s * 0.3f, 1.45f, -1.55f}, 0.07f, Pal::Chrome);  // exhausts
    }
    k.Bar({-0.5f, 1.78f, -0.62f}, {0.5f, 1.78f, -0.62f}, 0.08f, Pal::Red);
    k.Bar({-0.45f, 1.72f, 0.0f}, {0.45f, 1.72f, 0.0f}, 0.08f, Pal::Red);
    k.Box({0, 1.02f, -1.2f}, {0.7f, 0.45f, 0.5f}, Pal::Grey);  // engine
    k.Bar({-0.6f, 0.55f, 1.92f}, {0.6f, 0.55f, 1.92f}, 0.09f, frame);
    k.Box({0, 0.9f, 1.0f}, {0.5f, 0.04f, 0.3f}, Pal::Yellow);  // hood number plate
    m.Part("Body", k.Done(), "Lit");
    Kit lights("Lights");
    for (float s : {-1.f, 1.f}) {
        lights.Cylinder({s * 0.32f, 0.9f, 1.42f}, 0.09f, 0.06f, 8, Pal::HeadLight, {90, 0, 0});
        lights.Box({s * 0.45f, 0.75f, -1.47f}, {0.12f, 0.08f, 0.04f}, Pal::TailLight);
    }
    m.Part("Lights", lights.Done(), "Glow", {}, "Body");
    // The nose panel below the lamps; an open buggy has no doors, and its driver shows.
    Bonnet({0, 0.851f, 1.24f}, {0, 0.712f, 1.8f}, 1.0f, body).AddTo(m);
    Driver(m, {0, 0.98f, -0.28f}, RiderPose::Car, 0.8f);
    m.WheelMounts(0.78f, 0.45f, 1.25f, -1.2f);
    m.model().wheelModel = "BuggyWheel";
    return m.Take();
}

// The bike's frame, tank and seat; the forks are parts of their own.
void BikeFrame(Kit& k, const Color& body) {
    k.Bar({0, 0.55f, 0.1f}, {0, 1.0f, 0.45f}, 0.07f, Pal::Charcoal);
    k.Bar({0, 0.9f, -0.15f}, {0, 1.0f, 0.45f}, 0.06f, Pal::Charcoal);
    k.Box({0, 0.55f, 0.0f}, {0.32f, 0.35f, 0.5f}, Pal::Grey);
    k.Side({{0.5f, 0.92f}, {-0.12f, 0.86f}, {-0.16f, 1.08f}, {0.35f, 1.16f}}, 0.42f, body);
    k.Box({0, 0.96f, -0.42f}, {0.3f, 0.1f, 0.55f}, Pal::Charcoal);
    k.Side({{-0.3f, 0.88f}, {-0.95f, 0.97f}, {-0.95f, 1.02f}, {-0.3f, 0.98f}}, 0.28f, body);
    k.Bar({0.16f, 0.42f, 0.05f}, {0.18f, 0.6f, -0.85f}, 0.08f, Pal::Chrome);
    for (float s : {-1.f, 1.f}) k.Box({s * 0.2f, 0.42f, -0.05f}, {0.14f, 0.03f, 0.08f}, Pal::DarkGrey);  // pegs
}

// Drawn from the steering head (the part's origin) down to the front axle.
std::shared_ptr<Mesh> BikeFork(const Vector3& axle) {
    Kit k("FrontFork");
    for (float s : {-1.f, 1.f}) k.Bar(Vector3(s * 0.08f, 0, 0), axle + Vector3(s * 0.08f, 0, 0), 0.05f, Pal::Chrome);
    k.CylinderX({0, 0.1f, -0.02f}, 0.025f, 0.72f, 6, Pal::Charcoal);
    for (float s : {-1.f, 1.f}) k.CylinderX({s * 0.33f, 0.1f, -0.02f}, 0.04f, 0.1f, 6, Pal::Tyre);
    return k.Done();
}

// Drawn from the swing arm's pivot (the part's origin) back to the rear axle.
std::shared_ptr<Mesh> BikeRearArm(const Vector3& axle) {
    Kit k("RearFork");
    for (float s : {-1.f, 1.f}) k.Bar(Vector3(s * 0.09f, 0, 0), axle + Vector3(s * 0.09f, 0, 0), 0.05f, Pal::DarkGrey);
    return k.Done();
}

// The forks are parts of their own, so the crash model can break them off the frame.
Model Bike() {
    const Color body = Pal::Red;
    ModelMaker m("Bike", ModelKind::Vehicle);
    const Vector3 head{0, 1.05f, 0.48f}, frontAxle{0, 0.32f, 0.72f};
    const Vector3 pivot{0, 0.45f, -0.1f}, rearAxle{0, 0.32f, -0.72f};
    Kit k("Body");
    BikeFrame(k, body);
    k.Side({{0.72f, 0.98f}, {0.5f, 0.82f}, {0.45f, 1.1f}, {0.6f, 1.18f}}, 0.36f, body);  // fairing
    m.Part("Body", k.Done(), "Lit");
    Kit lights("Lights");
    lights.Box({0, 1.0f, 0.7f}, {0.16f, 0.12f, 0.04f}, Pal::HeadLight);
    lights.Box({0, 0.99f, -0.96f}, {0.14f, 0.05f, 0.03f}, Pal::TailLight);
    m.Part("Lights", lights.Done(), "Glow", {}, "Body");
    m.Part("FrontFork", BikeFork(frontAxle - head), "Lit", head, "Body");
    m.Part("RearFork", BikeRearArm(rearAxle - pivot), "Lit", pivot, "Body");
    Driver(m, {0, 1.07f, -0.4f}, RiderPose::Bike, 1.f);
    // Both wheels of a pair sit together on the centre line; each is half a tyre wide.
    m.WheelMounts(0.05f, 0.32f, 0.72f, -0.72f);
    m.model().wheelModel = "BikeWheel";
    return m.Take();
}

Model Van() {
    const Color body = Pal::White, accent = Pal::Sky;
    ModelMaker m("Van", ModelKind::Vehicle);
    Kit k("Body");
    k.Side({{-2.3f, 0.38f}, {2.2f, 0.38f}, {2.32f, 0.62f}, {2.2f, 1.0f}, {1.35f, 1.95f}, {-2.3f, 2.0f}}, 1.9f, body);
    // Windscreen laid just proud of the sloped front.
    const Vector3 out = glm::normalize(Vector3(0.f, 0.78f, 0.86f)) * 0.015f;
    k.Slab(Vector3(0, 1.06f, 2.15f) + out, Vector3(0, 1.86f, 1.43f) + out, 1.7f, 0.02f, Pal::Glass);
    for (float s : {-1.f, 1.f}) {
        k.Box({s * 0.955f, 1.5f, -0.9f}, {0.02f, 0.42f, 2.3f}, Pal::Glass);
        k.Box({s * 0.955f, 0.9f, -0.05f}, {0.02f, 0.18f, 4.3f}, accent);
        k.Box({s * 0.6f, 2.06f, -0.5f}, {0.06f, 0.08f, 2.6f}, Pal::DarkGrey);  // roof rack
    }
    for (float z : {-1.6f, -0.5f, 0.6f}) k.Box({0, 2.1f, z}, {1.3f, 0.04f, 0.06f}, Pal::DarkGrey);
    k.Box({0, 0.44f, 2.28f}, {1.9f, 0.16f, 0.12f}, Pal::Charcoal);
    k.Box({0, 0.45f, -2.33f}, {1.9f, 0.16f, 0.08f}, Pal::Charcoal);
    k.Box({0, 0.75f, 2.27f}, {1.0f, 0.18f, 0.05f}, Pal::DarkGrey);
    m.Part("Body", k.Done(), "Lit");
    m.Part("Lights", Lights(0.72f, 0.78f, 2.25f, 0.75f, -2.32f, {0.28f, 0.14f, 0.05f}, {0.12f, 0.3f, 0.04f}), "Glow",
           {}, "Body");
    // Cab doors behind the front wheels carry their window and the stripe; the rear doors open
    // as one tailgate.
    const DoorShape door{0.965f, 1.04f, 0.12f, 0.48f, 1.76f};
    Doors(m, door, body, [&](PanelKit& d, float s, float face) {
        const float mid = (door.front + door.rear) * 0.5f, len = door.front - door.rear;
        d.Box({s * (face + 0.003f), 0.9f, mid}, {0.006f, 0.18f, len}, accent);
        d.Box({s * (face + 0.003f), 1.5f, 0.6f}, {0.006f, 0.45f, 0.7f}, Pal::Glass);
    });
    PanelKit tail("Tailgate", {0, 1.95f, -2.3f - kPanel * 0.5f - 0.003f});
    tail.Box({0, 1.275f, -2.3f - kPanel * 0.5f - 0.003f}, {1.2f, 1.35f, kPanel}, body);
    tail.Box({0, 1.5f, -2.3f - kPanel - 0.006f}, {1.1f, 0.4f, 0.006f}, Pal::Glass);
    tail.Box({0, 1.28f, -2.3f - kPanel - 0.006f}, {0.02f, 1.3f, 0.006f}, Pal::Charcoal);  // the doors' seam
    tail.AddTo(m);
    Driver(m, {-0.45f, 0.82f, 0.55f}, RiderPose::Car, 0.95f);
    m.WheelMounts(0.8f, 0.38f, 1.45f, -1.4f);
    m.model().wheelModel = "VanWheel";
    return m.Take();
}

Model Taxi() {
    const Color body = Pal::Yellow;
    ModelMaker m("Taxi", ModelKind::Vehicle);
    Kit k("Body");
    k.Side({{-2.05f, 0.3f},
            {2.0f, 0.3f},
            {2.08f, 0.52f},
            {1.95f, 0.78f},
            {0.85f, 0.84f},
            {-1.85f, 0.86f},
            {-2.07f, 0.72f}},
           1.8f, body);
    k.Side({{0.85f, 0.82f}, {-1.3f, 0.84f}, {-0.95f, 1.3f}, {0.3f, 1.3f}}, 1.56f, Pal::Glass);
    k.Box({0, 1.32f, -0.32f}, {1.5f, 0.06f, 1.22f}, body);
    k.Box({0, 1.43f, -0.3f}, {0.6f, 0.16f, 0.25f}, Pal::White);  // roof sign
    // The checker band: the squares over the doors go with them.
    auto checker = [](int i) { return (i % 2) ? Pal::White : Pal::Charcoal; };
    for (float s : {-1.f, 1.f})
        for (int i : {0, 5}) k.Box({s * 0.905f, 0.62f, -1.25f + 0.5f * i}, {0.012f, 0.1f, 0.25f}, checker(i));
    k.Box({0, 0.34f, 2.03f}, {1.8f, 0.14f, 0.1f}, Pal::Charcoal);
    k.Box({0, 0.34f, -2.08f}, {1.8f, 0.14f, 0.1f}, Pal::Charcoal);
    m.Part("Body", k.Done(), "Lit");
    m.Part("Lights", Lights(0.65f, 0.6f, 2.03f, 0.68f, -2.07f, {0.3f, 0.1f, 0.06f}, {0.36f, 0.1f, 0.05f}), "Glow", {},
           "Body");
    Bonnet({0, 0.838f, 0.88f}, {0, 0.7816f, 1.92f}, 1.6f, body).AddTo(m);
    Doors(m, {0.9f, 0.9f, -0.9f, 0.36f, 0.8f}, body, [&](PanelKit& d, float s, float face) {
        for (int i = 1; i <= 4; ++i)
            d.Box({s * (face + 0.003f), 0.62f, -1.25f + 0.5f * i}, {0.006f, 0.1f, 0.25f}, checker(i));
    });
    Driver(m, {-0.38f, 0.4f, -0.35f}, RiderPose::Car, 0.85f);
    m.WheelMounts(0.8f, 0.36f, 1.3f, -1.3f);
    m.model().wheelModel = "SportsCarWheel";
    return m.Take();
}

Model RiderFigure() {
    ModelMaker m("Rider", ModelKind::Character);
    AddRider(m, "", {0, 0.95f, 0}, RiderPose::Standing, Pal::Blue);
    return m.Take();
}

}  // namespace

void AddRider(ModelMaker& m, const std::string& parent, const Vector3& hipsAt, RiderPose pose, const Color& suit) {
    const Color dark = Pal::Charcoal, helmet = Pal::White;
    auto box = [](const Vector3& c, const Vector3& s, const Color& col) {
        Kit k("Limb");
        k.Box(c, s, col);
        return k.Done();
    };
    // Pitch of each joint, degrees: on a bike the rider leans onto the bars with the feet on the
    // pegs; in a car the legs reach forward to the pedals and the hands to the wheel.
    struct Angles {
        float torso, head, upperArm, forearm, thigh, shin;
    };
    const Angles a = pose == RiderPose::Bike  ? Angles{28.f, -20.f, -62.f, -28.f, -72.f, 80.f}
                     : pose == RiderPose::Car ? Angles{8.f, -5.f, -55.f, -30.f, -82.f, 30.f}
                                              : Angles{0.f, 0.f, 0.f, 0.f, 0.f, 0.f};
    const bool standing = pose == RiderPose::Standing;
    m.Part("Hips", box({0, 0, 0}, {0.34f, 0.18f, 0.22f}, dark), "Lit", hipsAt, parent);
    Kit torso("Torso");
    torso.Box({0, 0.27f, 0}, {0.4f, 0.5f, 0.24f}, suit);
    torso.Box({0, 0.3f, 0.121f}, {0.12f, 0.44f, 0.01f}, Pal::White);
    m.Part("Torso", torso.Done(), "Lit", {0, 0.09f, 0}, "Hips", {a.torso, 0, 0});
    Kit head("Head");
    head.Box({0, 0.04f, 0}, {0.1f, 0.08f, 0.1f}, Pal::Skin);
    head.Ball({0, 0.19f, 0}, 0.15f, 1, helmet);
    head.Box({0, 0.19f, 0.11f}, {0.22f, 0.08f, 0.1f}, Pal::Charcoal);
    head.Box({0, 0.33f, -0.02f}, {0.04f, 0.03f, 0.24f}, Pal::Red);
    m.Part("Head", head.Done(), "Lit", {0, 0.55f, 0}, "Torso", {a.head, 0, 0});
    for (float s : {-1.f, 1.f}) {
        const std::string side = s < 0 ? "Left" : "Right";
        m.Part(side + "UpperArm", box({0, -0.14f, 0}, {0.11f, 0.3f, 0.11f}, suit), "Lit", {s * 0.26f, 0.46f, 0},
               "Torso", {a.upperArm, 0, standing ? s * 6.f : 0.f});
        Kit fore(side + "Forearm");
        fore.Box({0, -0.13f, 0}, {0.1f, 0.27f, 0.1f}, suit);
        fore.Box({0, -0.3f, 0}, {0.11f, 0.09f, 0.11f}, dark);
        m.Part(side + "Forearm", fore.Done(), "Lit", {0, -0.29f, 0}, side + "UpperArm", {a.forearm, 0, 0});
        m.Part(side + "Thigh", box({0, -0.21f, 0}, {0.15f, 0.44f, 0.16f}, dark), "Lit", {s * 0.1f, -0.06f, 0}, "Hips",
               {a.thigh, 0, 0});
        Kit shin(side + "Shin");
        shin.Box({0, -0.2f, 0}, {0.13f, 0.42f, 0.14f}, dark);
        shin.Box({0, -0.41f, 0.05f}, {0.14f, 0.1f, 0.26f}, Pal::Charcoal);
        m.Part(side + "Shin", shin.Done(), "Lit", {0, -0.43f, 0}, side + "Thigh", {a.shin, 0, 0});
    }
}

void AddVehicles(std::vector<Entry>& out) {
    out.push_back({"SportsCar", ModelKind::Vehicle, SportsCar});
    out.push_back({"MuscleCar", ModelKind::Vehicle, MuscleCar});
    out.push_back({"Pickup", ModelKind::Vehicle, Pickup});
    out.push_back({"Buggy", ModelKind::Vehicle, Buggy});
    out.push_back({"Bike", ModelKind::Vehicle, Bike});
    out.push_back({"Van", ModelKind::Vehicle, Van});
    out.push_back({"Taxi", ModelKind::Vehicle, Taxi});
    out.push_back({"SportsCarWheel", ModelKind::Wheel,
                   [] { return Wheel("SportsCarWheel", 0.36f, 0.26f, Pal::Chrome, Pal::Red); }});
    out.push_back({"MuscleCarWheel", ModelKind::Wheel,
                   [] { return Wheel("MuscleCarWheel", 0.38f, 0.3f, Pal::Chrome, Pal::Charcoal); }});
    out.push_back({"PickupWheel", ModelKind::Wheel,
                   [] { return Wheel("PickupWheel", 0.42f, 0.32f, Pal::LightGrey, Pal::Orange); }});
    out.push_back(
        {"BuggyWheel", ModelKind::Wheel, [] { return Wheel("BuggyWheel", 0.45f, 0.34f, Pal::Yellow, Pal::Charcoal); }});
    out.push_back(
        {"BikeWheel", ModelKind::Wheel, [] { return Wheel("BikeWheel", 0.32f, 0.1f, Pal::Chrome, Pal::DarkGrey); }});
    out.push_back(
        {"VanWheel", ModelKind::Wheel, [] { return Wheel("VanWheel", 0.38f, 0.28f, Pal::LightGrey, Pal::Sky); }});
    out.push_back({"Rider", ModelKind::Character, RiderFigure});
}

}  // namespace ModelKit
