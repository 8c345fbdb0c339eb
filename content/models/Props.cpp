// Things on the road: obstacles, collectibles and the finish.
#include "content/models/ModelKit.h"

namespace ModelKit {
namespace {

// Has internal linkage through the unnamed namespace, so a helper of the same name in another
// source file does not clash. Alpha is kept and nothing is clamped.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Model TrafficCone() {
    ModelMaker m("TrafficCone", ModelKind::Obstacle);
    Kit k("Cone");
    k.Box({0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, Shade(Pal::Orange, 0.8f));
    // Centre 0.39 and height 0.66 put the foot at 0.06, exactly on top of the base plate.
    k.Frustum({0, 0.39f, 0}, 0.2f, 0.035f, 0.66f, 8, Pal::Orange);
    // The white band follows the cone's taper, a hair proud of it.
    k.Frustum({0, 0.37f, 0}, 0.146f, 0.111f, 0.14f, 8, Pal::White);
    // Between y 0.54 and 0.62 the cone narrows from 0.08 to 0.06; the band's 0.094 and 0.071 stay
    // outside it. Changing the cone's radii or height means working out both bands again.
    k.Frustum({0, 0.58f, 0}, 0.094f, 0.071f, 0.08f, 8, Pal::White);
    m.Part("Cone", k.Done(), "Lit");
    return m.Take();
}

Model OilBarrel() {
    ModelMaker m("OilBarrel", ModelKind::Obstacle);
    Kit k("Barrel");
    // The layers are told apart by radius: body 0.33, yellow label 0.337, its dark borders 0.339,
    // hoops 0.342. Keep these distinct, since equal radii would put two surfaces in the same
    // place.
    k.Cylinder({0, 0.45f, 0}, 0.33f, 0.88f, 10, Pal::Blue);
    for (float y : {0.015f, 0.885f, 0.22f, 0.68f}) k.Cylinder({0, y, 0}, 0.342f, 0.03f, 10, Shade(Pal::Blue, 0.7f));
    k.Cylinder({0, 0.45f, 0}, 0.337f, 0.22f, 10, Pal::Yellow);
    for (float y : {0.35f, 0.55f}) k.Cylinder({0, y, 0}, 0.339f, 0.025f, 10, Pal::Charcoal);
    for (float a : {0.f, 180.f}) {
        const Vector3 front = MeshBuilder::EulerRotation({0, a, 0}) * Vector3(0, 0, 0.338f);
        // Rolls the square 45 degrees into a diamond and then yaws it by a. Since z is applied
        // before y, the same call works for the front and the back; front uses the same yaw for
        // the offset.
        k.Box(front + Vector3(0, 0.45f, 0), {0.11f, 0.11f, 0.01f}, Pal::Charcoal, {0, a, 45});
    }
    k.Cylinder({0, 0.9f, 0}, 0.3f, 0.01f, 10, Pal::DarkGrey);
    k.Cylinder({0.15f, 0.91f, 0.05f}, 0.04f, 0.03f, 6, Pal::LightGrey);
    m.Part("Barrel", k.Done(), "Lit");
    return m.Take();
}

Model Barricade() {
    ModelMaker m("Barricade", ModelKind::Obstacle);
    Kit frame("Frame");
    for (float s : {-1.f, 1.f}) {
        // Two bars lean from z = -0.32 and +0.32 to meet at y = 1.05, forming an A at either end.
        frame.Bar({s * 1.0f, 0.02f, -0.32f}, {s * 1.0f, 1.05f, 0}, 0.07f, Pal::LightGrey);
        frame.Bar({s * 1.0f, 0.02f, 0.32f}, {s * 1.0f, 1.05f, 0}, 0.07f, Pal::LightGrey);
        frame.Box({s * 1.0f, 0.03f, 0}, {0.12f, 0.06f, 0.7f}, Pal::DarkGrey);
        frame.Cylinder({s * 1.0f, 1.12f, 0}, 0.05f, 0.06f, 6, Pal::Charcoal);
    }
    m.Part("Frame", frame.Done(), "Lit");
    Kit board("Board");
    // White vertex colour leaves the stripe texture untinted. Both boards pass the same 0.8 so
    // their bands match in size although the boards differ.
    board.BoxUv({0, 0.85f, 0}, {2.4f, 0.4f, 0.08f}, Color::White(), 0.8f);
    board.BoxUv({0, 0.42f, 0}, {2.2f, 0.26f, 0.06f}, Color::White(), 0.8f);
    m.Part("Board", board.Done(), "Stripes", {}, "Frame");
    Kit lamps("Lamps");
    // The lamps start at y = 1.15, where the dark stubs of the frame end.
    for (float s : {-1.f, 1.f}) lamps.Cylinder({s * 1.0f, 1.2f, 0}, 0.08f, 0.1f, 8, Pal::Orange);
    m.Part("Lamps", lamps.Done(), "Glow", {}, "Frame");
    return m.Take();
}

}  // namespace

// A 20-foot box lying along x: ribbed long sides, corner castings, doors at +x.
std::shared_ptr<Mesh> ContainerMesh(const Color& c) {
    // Frame and ribs are derived from the body colour, so a new container colour needs only one
    // value.
    const Color frame = Shade(c, 0.72f), rib = Shade(c, 0.86f);
    Kit k("Container");
    k.Box({0, 1.295f, 0}, {6.0f, 2.5f, 2.38f}, c);
    // The posts and rails set the outer size: 6.06 long, 2.59 high and 2.44 wide. Everything added
    // below stays within it, so containers can be stacked or set side by side without parts poking
    // into each other.
    for (float x : {-2.97f, 2.97f})
        for (float z : {-1.16f, 1.16f}) k.Box({x, 1.295f, z}, {0.12f, 2.59f, 0.12f}, frame);
    for (float y : {0.06f, 2.53f}) {
        for (float z : {-1.16f, 1.16f}) k.Box({0, y, z}, {6.06f, 0.12f, 0.12f}, frame);
        for (float x : {-2.97f, 2.97f}) k.Box({x, y, 0}, {0.12f, 0.12f, 2.44f}, frame);
    }
    for (int i = 0; i < 14; ++i) {
        const float x = -2.6f + 0.4f * i;
        // Ribs reach z = 1.22, flush with the frame and 0.03 beyond the body. They run from 0.125
        // to 2.465, between the bottom rail's top at 0.12 and the top rail's underside at 2.47.
        for (float z : {-1.2f, 1.2f}) k.Box({x, 1.295f, z}, {0.14f, 2.34f, 0.04f}, rib);
    }
    // The lock bars end at x = 3.03, level with the corner posts, and the dark seam between the
    // doors lies a little behind them.
    for (float z : {-0.9f, -0.35f, 0.35f, 0.9f}) k.Box({3.01f, 1.3f, z}, {0.04f, 2.3f, 0.05f}, Pal::LightGrey);
    k.Box({3.005f, 1.3f, 0}, {0.02f, 2.32f, 0.03f}, Pal::Charcoal);
    k.Box({0, 2.55f, 0}, {5.8f, 0.02f, 2.2f}, rib);
    return k.Done();
}

namespace {

Model Container(const char* name, const Color& c) {
    ModelMaker m(name, ModelKind::Obstacle);
    m.Part("Container", ContainerMesh(c), "Lit");
    return m.Take();
}

// Two panels hinged at the road edges (x = -3.6 and +3.6); each can swing or sink on its own.
Model Gate() {
    ModelMaker m("Gate", ModelKind::Obstacle);
    Kit frame("Frame");
    for (float s : {-1.f, 1.f}) {
        // Posts cover x 3.7 to 4.2 on either side, leaving 0.1 between a post and the hinge at
        // 3.6. The coloured blocks are 0.02 wider so they show on all four sides.
        frame.Box({s * 3.95f, 1.6f, 0}, {0.5f, 3.2f, 0.5f}, Pal::DarkGrey);
        for (int i = 0; i < 4; ++i)
            frame.Box({s * 3.95f, 0.4f + 0.8f * i, 0}, {0.52f, 0.4f, 0.52f}, (i % 2) ? Pal::Charcoal : Pal::Yellow);
    }
    frame.Box({0, 3.3f, 0}, {8.4f, 0.4f, 0.5f}, Pal::Yellow);
    for (int i = 0; i < 7; ++i) frame.Box({-3.0f + 1.0f * i, 3.3f, 0}, {0.4f, 0.42f, 0.52f}, Pal::Charcoal);
    m.Part("Frame", frame.Done(), "Lit");
    for (float s : {-1.f, 1.f}) {
        Kit panel(s < 0 ? "LeftPanel" : "RightPanel");
        // For the left panel s = -1, so cx is +1.8 and the rails span 0 to 3.6 from the hinge.
        // With the hinge at -3.6 they end at x = 0, where the right panel's rails end too.
        const float cx = -s * 1.8f;  // panels reach from their hinge to the middle
        panel.Box({cx, 1.3f, 0}, {3.56f, 2.4f, 0.14f}, Pal::Red);
        panel.Box({cx, 2.45f, 0}, {3.6f, 0.12f, 0.2f}, Pal::White);
        panel.Box({cx, 0.15f, 0}, {3.6f, 0.12f, 0.2f}, Pal::White);
        for (int i = 0; i < 3; ++i) panel.Box({cx + (i - 1) * 1.1f, 1.3f, 0}, {0.1f, 2.2f, 0.18f}, Pal::White);
        panel.Cylinder({-s * 3.3f, 1.3f, 0}, 0.22f, 0.2f, 8, Pal::Gold, {90, 0, 0});  // key badge
        // The part's origin is the hinge, so turning the part swings the panel about the road
        // edge. It has no parent, so moving "Frame" does not move it.
        m.Part(s < 0 ? "LeftPanel" : "RightPanel", panel.Done(), "Lit", {s * 3.6f, 0, 0});
    }
    return m.Take();
}

Model PowerCube() {
    ModelMaker m("PowerCube", ModelKind::Collectible);
    Kit frame("Frame");
    const float h = 0.45f, y = 0.55f;
    for (float a : {-h, h}) {
        for (float b : {-h, h}) {
            // Four pairs of a and b with three bars each make the 12 edges. A length of 0.98 is 2
            // * h plus one bar thickness, so the corners close flush. The lowest bar ends at 0.06,
            // so the cube hovers.
            frame.Box({a, y, b}, {0.08f, 0.98f, 0.08f}, Pal::Navy);
            frame.Box({0, y + a, b}, {0.98f, 0.08f, 0.08f}, Pal::Navy);
            frame.Box({a, y + b, 0}, {0.08f, 0.08f, 0.98f}, Pal::Navy);
        }
    }
    m.Part("Frame", frame.Done(), "Lit");
    // Unlit faces would all look the same; bake a little light into each face so the cube reads solid.
    Kit core("Core");
    auto shaded = [](const Color& c) {
        MeshBuilder::BoxOptions o;
        // One factor per face, in the face order of BoxOptions. Only the face with 1 passes the
        // 0.95 test and is mixed 35% towards white; the others are merely darkened.
        const float k[6] = {0.8f, 0.7f, 1.f, 0.55f, 0.9f, 0.75f};
        for (int f = 0; f < 6; ++f)
            o.faceColors[f] = Color::Lerp(Shade(c, k[f]), Color::White(), k[f] > 0.95f ? 0.35f : 0.f);
        return o;
    };
    // The tilt is baked into the mesh and the height is left to the part's position, so spinning
    // the part turns the core about its own centre.
    core.Piece(*MeshBuilder::Box({0.62f, 0.62f, 0.62f}, shaded(Color::Bytes(40, 230, 255))), {}, {35, 45, 0});
    m.Part("Core", core.Done(), "Glow", {0, y, 0}, "Frame");
    return m.Take();
}

Model Key() {
    ModelMaker m("Key", ModelKind::Collectible);
    Kit k("Key");
    // The 90 degree turn about x stands the ring upright with its hole facing z. The shank reaches
    // y = 0.71, through the ring's lower edge, so the two join.
    k.Torus({0, 0.85f, 0}, 0.22f, 0.065f, 10, 5, Pal::Gold, {90, 0, 0});
    k.Box({0, 0.4f, 0}, {0.1f, 0.62f, 0.08f}, Pal::Gold);
    k.Box({0.1f, 0.14f, 0}, {0.14f, 0.08f, 0.08f}, Pal::Gold);
    k.Box({0.09f, 0.3f, 0}, {0.1f, 0.08f, 0.08f}, Pal::Gold);
    k.Ball({0, 0.85f, 0}, 0.08f, 0, Pal::Red);
    m.Part("Key", k.Done(), "Lit");
    return m.Take();
}

Model FinishArch() {
    ModelMaker m("FinishArch", ModelKind::Marker);
    Kit frame("Frame");
    for (float s : {-1.f, 1.f}) {
        frame.Box({s * 4.3f, 2.55f, 0}, {0.7f, 5.1f, 0.7f}, Pal::White);
        frame.Box({s * 4.3f, 0.15f, 0}, {1.0f, 0.3f, 1.0f}, Pal::DarkGrey);
        for (float y : {1.2f, 2.4f, 3.6f}) frame.Box({s * 4.3f, y, 0}, {0.72f, 0.3f, 0.72f}, Pal::Red);
    }
    frame.Box({0, 5.3f, 0}, {9.4f, 0.4f, 0.5f}, Pal::Red);
    m.Part("Frame", frame.Done(), "Lit");
    Kit banner("Banner");
    // Exactly 7.9 wide, the gap between the pillars' inner faces at x = -3.95 and 3.95, and its
    // top at 5.1 meets the crossbeam. The clear height below it is 4.0.
    banner.BoxUv({0, 4.55f, 0}, {7.9f, 1.1f, 0.25f}, Color::White(), 0.5f);
    m.Part("Banner", banner.Done(), "Checker", {}, "Frame");
    Kit lamps("Lamps");
    for (float x : {-3.6f, -1.2f, 1.2f, 3.6f}) lamps.Box({x, 5.55f, 0.0f}, {0.3f, 0.12f, 0.3f}, Pal::Yellow);
    m.Part("Lamps", lamps.Done(), "Glow", {}, "Frame");
    return m.Take();
}

}  // namespace

// Container takes a name and a colour, so its entries wrap it in lambdas that need no arguments.
// Each name appears twice there and both must agree.
void AddProps(std::vector<Entry>& out) {
    out.push_back({"TrafficCone", ModelKind::Obstacle, TrafficCone});
    out.push_back({"OilBarrel", ModelKind::Obstacle, OilBarrel});
    out.push_back({"Barricade", ModelKind::Obstacle, Barricade});
    out.push_back({"Container", ModelKind::Obstacle, [] { return Container("Container", Pal::Rust); }});
    out.push_back({"ContainerBlue", ModelKind::Obstacle, [] { return Container("ContainerBlue", Pal::Blue); }});
    out.push_back({"ContainerGreen", ModelKind::Obstacle, [] { return Container("ContainerGreen", Pal::Green); }});
    out.push_back({"ContainerYellow", ModelKind::Obstacle, [] { return Container("ContainerYellow", Pal::Yellow); }});
    out.push_back({"ContainerTeal", ModelKind::Obstacle, [] { return Container("ContainerTeal", Pal::Teal); }});
    out.push_back({"ContainerWhite", ModelKind::Obstacle, [] { return Container("ContainerWhite", Pal::White); }});
    out.push_back({"Gate", ModelKind::Obstacle, Gate});
    out.push_back({"PowerCube", ModelKind::Collectible, PowerCube});
    out.push_back({"Key", ModelKind::Collectible, Key});
    out.push_back({"FinishArch", ModelKind::Marker, FinishArch});
}

}  // namespace ModelKit
