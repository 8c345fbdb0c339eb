// Trees, rocks and the decoration ring (lamps, flags, billboards, windmills, lanterns, statues).
#include <cmath>

#include "content/models/ModelKit.h"

namespace ModelKit {
namespace {

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Recolours a round mesh in alternating wedges around the y axis (parasols, awnings).
void Wedges(Mesh& m, int count, const Color& a, const Color& b) {
    // Walks the index list one triangle at a time; the i + 2 test also covers an empty list.
    // Colours are written to vertices through the indices, so a vertex shared by triangles in two
    // wedges keeps the colour written last. Crisp wedge edges therefore need a mesh whose facets
    // own their vertices.
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        // Sum of the three corners, not divided by 3, because atan2 below depends only on the
        // direction.
        Vector3 c(0.f);
        for (int k = 0; k < 3; ++k) c += m.vertices[m.indices[i + k]].position;
        // Maps the angle around y from -pi..pi to 0..1. A triangle facing +z gives 0.5, and one
        // facing +x gives 0.75.
        const float turn = std::atan2(c.x, c.z) / (2.f * 3.14159265f) + 0.5f;
        // With count 8, +x gives 0.75 * 8 = 6, an even wedge, so colour a. The modulo folds turn =
        // 1 back to wedge 0. An even count is needed, or the first and last wedges, which touch,
        // would both get a.
        const int wedge = static_cast<int>(turn * count) % count;
        for (int k = 0; k < 3; ++k) m.vertices[m.indices[i + k]].color = (wedge % 2) ? b : a;
    }
}

// Shared by the plain and the snowy pine. The name must match the catalogue entry that calls this,
// while the part is called "Tree" in both.
Model PineTree(const char* name, const Color& leaf, bool snow) {
    ModelMaker m(name, ModelKind::Nature);
    Kit k("Tree");
    PineTiers(k, 1.f, leaf, snow);
    m.Part("Tree", k.Done(), "Lit");
    return m.Take();
}

Model RoundTree() {
    ModelMaker m("RoundTree", ModelKind::Nature);
    Kit k("Tree");
    k.Frustum({0, 0.8f, 0}, 0.22f, 0.15f, 1.6f, 6, Pal::Brown);
    // The leaves get a Kit of their own so that Jitter is called on them alone and the trunk keeps
    // its regular shape. The trunk ends at y = 1.6 and the big ball starts at 1.3, so the crown
    // stays joined to it.
    Kit leaves("Leaves");
    leaves.Ball({0, 2.6f, 0}, 1.3f, 1, Pal::Green);
    leaves.Ball({0.75f, 2.2f, 0.3f}, 0.85f, 1, Shade(Pal::Lime, 0.9f));
    leaves.Ball({-0.6f, 3.2f, -0.3f}, 0.8f, 1, Shade(Pal::Green, 1.12f));
    leaves.Jitter(0.12f, 5);
    k.Piece(leaves.mesh(), {});
    m.Part("Tree", k.Done(), "Lit");
    return m.Take();
}

Model PalmTree() {
    ModelMaker m("PalmTree", ModelKind::Nature);
    Kit k("Palm");
    Vector3 prev(0.f);
    for (int i = 1; i <= 6; ++i) {
        // The trunk bends along a parabola: height grows evenly while x grows with i squared. The
        // last point, i = 6, is (2.16, 4.5).
        const Vector3 p(0.06f * i * i, 0.75f * i, 0.f);
        const Vector3 d = p - prev;
        // A negative roll about z tips +y towards +x, the way the trunk bends. The first section
        // leans about 4.6 degrees and the last about 41.
        const float roll = -glm::degrees(std::atan2(d.x, d.y));
        // Each section is centred between its two points and made 0.05 longer than the gap, which
        // closes the joints where the lean changes. A section's foot is wider than the top of the
        // one below (0.21 on 0.185 for i = 2), giving the ringed look.
        k.Frustum((p + prev) * 0.5f, 0.24f - 0.015f * i, 0.2f - 0.015f * i, glm::length(d) + 0.05f, 6,
                  (i % 2) ? Pal::Wood : Pal::Tan, {0, 0, roll});
        prev = p;
    }
    const Vector3 top = prev;
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(360.f / 8.f * i + 10.f);
        const Vector3 dir(std::sin(a), 0.f, std::cos(a));
        // A frond is two slabs: it rises 0.35 over the first 1.4, then drops 1.0 over the next
        // 1.4, so the tip ends 0.65 below the crown.
        const Vector3 mid = top + dir * 1.4f + Vector3(0, 0.35f, 0);
        const Vector3 tip = mid + dir * 1.4f + Vector3(0, -1.0f, 0);
        const Color leaf = (i % 2) ? Pal::Green : Pal::DarkGreen;
        k.Slab(top, mid, 0.9f, 0.08f, leaf);
        k.Slab(mid, tip, 0.7f, 0.08f, Shade(leaf, 1.15f));
    }
    for (int i = 0; i < 3; ++i) {
        const float a = glm::radians(120.f * i);
        k.Ball(top + Vector3(0.25f * std::sin(a), -0.25f, 0.25f * std::cos(a)), 0.14f, 0, Pal::Brown);
    }
    // The lowest trunk section is tilted and slightly overlong, so its rim dips below y = 0.
    // Ground() has to come after all pieces are in.
    m.Part("Palm", k.Ground().Done(), "Lit");
    return m.Take();
}

Model Bush() {
    ModelMaker m("Bush", ModelKind::Nature);
    Kit k("Bush");
    k.Ball({0, 0.6f, 0}, 0.6f, 1, Pal::Green);
    k.Ball({0.55f, 0.45f, 0.1f}, 0.45f, 1, Shade(Pal::Lime, 0.85f));
    k.Ball({-0.5f, 0.4f, -0.1f}, 0.4f, 1, Pal::DarkGreen);
    // Jitter moves the vertices and with them the lowest point, so Ground() must follow it, not
    // precede it.
    k.Jitter(0.07f, 9).Ground();
    m.Part("Bush", k.Done(), "Lit");
    return m.Take();
}

Model Cactus() {
    ModelMaker m("Cactus", ModelKind::Nature);
    Kit k("Cactus");
    const Color g = Color::Bytes(60, 160, 90);
    k.Cylinder({0, 1.2f, 0}, 0.28f, 2.4f, 8, g);
    k.Ball({0, 2.4f, 0}, 0.28f, 1, g);
    // Each arm is a cylinder laid on its side by a 90 degree roll, then an upright one with a ball
    // as its round end. The level piece runs from x = 0.145, inside the trunk's 0.28 radius, to
    // 0.695, past the upright's axis at 0.65, so neither joint opens.
    k.Cylinder({0.42f, 1.1f, 0}, 0.15f, 0.55f, 8, g, {0, 0, 90});
    k.Cylinder({0.65f, 1.45f, 0}, 0.15f, 0.8f, 8, g);
    k.Ball({0.65f, 1.85f, 0}, 0.15f, 1, g);
    k.Cylinder({-0.38f, 1.5f, 0}, 0.13f, 0.45f, 8, g, {0, 0, 90});
    k.Cylinder({-0.55f, 1.8f, 0}, 0.13f, 0.6f, 8, g);
    k.Ball({-0.55f, 2.1f, 0}, 0.13f, 1, g);
    k.Ball({0, 2.62f, 0}, 0.08f, 0, Pal::Pink);
    m.Part("Cactus", k.Done(), "Lit");
    return m.Take();
}

Model Rock() {
    ModelMaker m("Rock", ModelKind::Nature);
    Kit k("Rock");
    // The balls are centred near y = 0, so about half the rock lies below ground until Ground()
    // runs at the end of the chain.
    k.Ball({0, 0, 0}, 1.0f, 1, Pal::Stone, {1.4f, 0.75f, 1.1f});
    k.Ball({0.9f, -0.1f, 0.4f}, 0.6f, 1, Shade(Pal::Stone, 0.9f));
    k.Jitter(0.15f, 21).Ground();
    m.Part("Rock", k.Done(), "Lit");
    return m.Take();
}

Model LampPost() {
    ModelMaker m("LampPost", ModelKind::Decoration);
    Kit k("Post");
    k.Box({0, 0.15f, 0}, {0.4f, 0.3f, 0.4f}, Pal::DarkGrey);
    k.Cylinder({0, 2.4f, 0}, 0.08f, 4.4f, 6, Pal::Grey);
    k.Bar({0, 4.5f, 0}, {0.9f, 4.7f, 0}, 0.08f, Pal::Grey);
    k.Box({1.0f, 4.68f, 0}, {0.55f, 0.16f, 0.32f}, Pal::DarkGrey);
    m.Part("Post", k.Done(), "Lit");
    // A part has a single material, so the unlit lamp must be separate from the lit post. Its top
    // at 4.61 sits 0.01 inside the housing, whose underside is at 4.60, leaving the glowing face
    // below. With no offset from "Post", its coordinates are those of the post.
    Kit lamp("Lamp");
    lamp.Box({1.0f, 4.58f, 0}, {0.42f, 0.06f, 0.24f}, Pal::HeadLight);
    m.Part("Lamp", lamp.Done(), "Glow", {}, "Post");
    return m.Take();
}

Model Flag() {
    ModelMaker m("Flag", ModelKind::Decoration);
    Kit k("Pole");
    k.Box({0, 0.1f, 0}, {0.4f, 0.2f, 0.4f}, Pal::Grey);
    k.Cylinder({0, 2.5f, 0}, 0.05f, 4.8f, 6, Pal::White);
    k.Ball({0, 4.95f, 0}, 0.1f, 0, Pal::Gold);
    m.Part("Pole", k.Done(), "Lit");
    // The cloth hangs from its own pivot at the pole so it can wave.
    Kit cloth("Cloth");
    // Measured from the pivot, the cloth covers x 0 to 1.5 and y -0.9 to 0, so its top inner
    // corner is the pivot itself. Centring the box on the origin would make the cloth turn about
    // its middle instead of the pole.
    cloth.Box({0.75f, -0.45f, 0}, {1.5f, 0.9f, 0.04f}, Pal::Red);
    // The stripe is 0.006 thicker than the cloth, so it stands 0.003 proud on both faces and does
    // not flicker against the red.
    cloth.Box({0.75f, -0.45f, 0}, {1.5f, 0.24f, 0.046f}, Pal::White);
    m.Part("Cloth", cloth.Done(), "Lit", {0.05f, 4.85f, 0}, "Pole");
    return m.Take();
}

Model Billboard() {
    ModelMaker m("Billboard", ModelKind::Decoration);
    Kit k("Board");
    for (float s : {-1.f, 1.f}) k.Box({s * 1.5f, 1.5f, 0}, {0.25f, 3.0f, 0.25f}, Pal::Grey);
    k.Box({0, 4.0f, 0}, {5.0f, 2.4f, 0.25f}, Pal::White);
    // The front is layered in z: the board ends at 0.125, this panel at 0.14, and the disc and
    // bars start at 0.14 and end at 0.16. Keep that order when moving one of them, or faces will
    // coincide.
    k.Box({0, 4.0f, 0.13f}, {4.6f, 2.0f, 0.02f}, Pal::Purple);
    k.Cylinder({-1.4f, 4.0f, 0.15f}, 0.7f, 0.02f, 10, Pal::Yellow, {90, 0, 0});
    k.Box({0.7f, 4.45f, 0.15f}, {2.2f, 0.32f, 0.02f}, Pal::White);
    k.Box({0.5f, 3.85f, 0.15f}, {1.8f, 0.24f, 0.02f}, Pal::Pink);
    k.Box({0.3f, 3.4f, 0.15f}, {1.4f, 0.18f, 0.02f}, Pal::White);
    k.Box({0, 4.0f, -0.13f}, {4.6f, 2.0f, 0.02f}, Pal::Sky);
    m.Part("Board", k.Done(), "Lit");
    Kit lights("Lights");
    for (float x : {-1.6f, 0.f, 1.6f}) lights.Box({x, 5.25f, 0.3f}, {0.3f, 0.08f, 0.2f}, Pal::HeadLight);
    m.Part("Lights", lights.Done(), "Glow", {}, "Board");
    return m.Take();
}

Model Windmill() {
    ModelMaker m("Windmill", ModelKind::Decoration);
    Kit k("Tower");
    k.Frustum({0, 3.0f, 0}, 1.3f, 0.8f, 6.0f, 8, Pal::White);
    k.Frustum({0, 0.2f, 0}, 1.45f, 1.4f, 0.4f, 8, Pal::Stone);
    k.Box({0, 0.8f, 1.12f}, {0.6f, 1.2f, 0.2f}, Pal::Brown);
    k.Box({0, 3.5f, 0.95f}, {0.4f, 0.5f, 0.1f}, Pal::Glass);
    k.Cone({0, 6.5f, 0}, 1.05f, 1.2f, 8, Pal::Red);
    m.Part("Tower", k.Done(), "Lit");
    // The rotor turns about z on its hub.
    Kit rotor("Rotor");
    // The rotor is modelled around the origin, and the part's position carries it to the hub. A
    // turn about z therefore spins it on its axle; moving the mesh itself would make it orbit.
    rotor.Cylinder({0, 0, 0}, 0.22f, 0.35f, 8, Pal::DarkGrey, {90, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float a = 90.f * i + 45.f;
        // The same angle a sets both the offset and the box's roll, so a spar points along its own
        // radius. Spars run from 0.1, inside the hub's 0.22 radius, out to 3.1.
        const Vector3 along = MeshBuilder::EulerRotation({0, 0, a}) * Vector3(0, 1, 0);
        rotor.Box(along * 1.6f + Vector3(0, 0, 0.1f), {0.12f, 3.0f, 0.08f}, Pal::Wood, {0, 0, a});
        // Rotating the sideways offset too puts the cloth on the same side of every spar as seen
        // in the direction of turn.
        const Vector3 side = MeshBuilder::EulerRotation({0, 0, a}) * Vector3(0.3f, 0, 0);
        rotor.Box(along * 1.85f + side + Vector3(0, 0, 0.1f), {0.5f, 2.3f, 0.03f}, Pal::Cream, {0, 0, a});
    }
    // The spars' backs sweep at z = 1.11. At the lowest reach of a tip, y = 2.7, the tower's
    // radius is about 1.08, so a hub set further back would let the sails cut into it.
    m.Part("Rotor", rotor.Done(), "Lit", {0, 5.8f, 1.05f}, "Tower");
    return m.Take();
}

Model Lantern() {
    ModelMaker m("Lantern", ModelKind::Decoration);
    Kit k("Post");
    k.Box({0, 1.1f, 0}, {0.14f, 2.2f, 0.14f}, Pal::Wood);
    k.Box({0, 0.05f, 0}, {0.4f, 0.1f, 0.4f}, Pal::DarkGrey);
    k.Box({0.35f, 2.15f, 0}, {0.8f, 0.1f, 0.1f}, Pal::Wood);
    k.Bar({0.65f, 2.1f, 0}, {0.65f, 1.98f, 0}, 0.02f, Pal::Charcoal);
    k.Cylinder({0.65f, 1.96f, 0}, 0.14f, 0.06f, 8, Pal::Charcoal);
    k.Cylinder({0.65f, 1.44f, 0}, 0.14f, 0.06f, 8, Pal::Charcoal);
    m.Part("Post", k.Done(), "Lit");
    Kit light("Light");
    // Stretched by 1.1 in y, the ball spans y 1.425 to 1.975, so both ends are hidden in the dark
    // caps at 1.44 and 1.96.
    light.Ball({0.65f, 1.7f, 0}, 0.25f, 1, Pal::Orange, {1.f, 1.1f, 1.f});
    m.Part("Light", light.Done(), "Glow", {}, "Post");
    return m.Take();
}

Model Statue() {
    ModelMaker m("Statue", ModelKind::Decoration);
    Kit k("Plinth");
    k.Box({0, 0.6f, 0}, {1.6f, 1.2f, 1.6f}, Pal::Stone);
    k.Box({0, 1.25f, 0}, {1.8f, 0.1f, 1.8f}, Shade(Pal::Stone, 1.1f));
    k.Box({0, 0.08f, 0}, {1.9f, 0.16f, 1.9f}, Shade(Pal::Stone, 0.85f));
    m.Part("Plinth", k.Done(), "Lit");
    Kit f("Figure");
    const Color g = Pal::Gold;
    // The legs start at 1.295, just inside the plinth's top slab, which ends at 1.3. Raising the
    // plinth means raising the whole figure, since its part has no offset of its own.
    for (float s : {-1.f, 1.f}) f.Box({s * 0.14f, 1.72f, 0}, {0.16f, 0.85f, 0.18f}, g);
    f.Box({0, 2.45f, 0}, {0.5f, 0.7f, 0.3f}, g);
    f.Ball({0, 2.98f, 0}, 0.18f, 1, g);
    f.Bar({-0.28f, 2.7f, 0}, {-0.2f, 3.4f, 0.05f}, 0.12f, g);
    f.Bar({0.28f, 2.7f, 0}, {0.2f, 3.4f, 0.05f}, 0.12f, g);
    f.Frustum({0, 3.55f, 0.05f}, 0.1f, 0.25f, 0.35f, 8, g);
    f.Box({0, 3.35f, 0.05f}, {0.2f, 0.08f, 0.2f}, g);
    m.Part("Figure", f.Done(), "Lit", {}, "Plinth");
    return m.Take();
}

Model Umbrella() {
    ModelMaker m("Umbrella", ModelKind::Decoration);
    Kit k("Umbrella");
    k.Cylinder({0, 1.1f, 0}, 0.04f, 2.2f, 6, Pal::White);
    Kit canopy("Canopy");
    canopy.Frustum({0, 2.3f, 0}, 1.4f, 0.f, 0.5f, 8, Pal::White);
    // The canopy has its own Kit so that only its triangles are recoloured and the pole stays
    // white. This must happen before Piece hands the mesh to the main Kit.
    Wedges(canopy.mesh(), 8, Pal::Red, Pal::White);
    k.Piece(canopy.mesh(), {});
    m.Part("Umbrella", k.Done(), "Lit");
    return m.Take();
}

Model Floodlight() {
    ModelMaker m("Floodlight", ModelKind::Decoration);
    Kit k("Mast");
    k.Box({0, 0.2f, 0}, {1.0f, 0.4f, 1.0f}, Pal::DarkGrey);
    // Spans y 0.2 to 11.8, so its ends are buried in the foot and in the lamp housing, which
    // starts at 11.55.
    k.Frustum({0, 6.0f, 0}, 0.28f, 0.15f, 11.6f, 6, Pal::Grey);
    k.Box({0, 12.2f, 0}, {2.6f, 1.3f, 0.3f}, Pal::DarkGrey);
    m.Part("Mast", k.Done(), "Lit");
    Kit lamps("Lamps");
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            lamps.Box({-0.8f + 0.8f * i, 11.9f + 0.6f * j, 0.16f}, {0.6f, 0.42f, 0.04f}, Pal::HeadLight);
    m.Part("Lamps", lamps.Done(), "Glow", {}, "Mast");
    return m.Take();
}

}  // namespace

void PineTiers(Kit& k, float scale, const Color& leaf, bool snow) {
    k.Cylinder({0, 0.6f * scale, 0}, 0.18f * scale, 1.2f * scale, 6, Pal::Brown);
    struct Tier {
        float r, h, y, yaw;
    };
    // y is the middle of a tier, so the tiers span 1.05 to 2.85, 2.05 to 3.55 and 2.95 to 4.15 and
    // overlap. The yaw turns the second tier by about half of a 7-sided cone's 51 degree facet, so
    // edges do not line up with the tier below.
    const Tier tiers[] = {{1.3f, 1.8f, 1.95f, 0.f}, {1.0f, 1.5f, 2.8f, 25.f}, {0.7f, 1.2f, 3.55f, 50.f}};
    int i = 0;
    for (const Tier& t : tiers) {
        // Higher tiers are lighter: factors 1, 1.08 and 1.16.
        const float k8 = 1.f + 0.08f * static_cast<float>(i++);
        const Color c{leaf.r * k8, leaf.g * k8, leaf.b * k8, leaf.a};
        k.Frustum({0, t.y * scale, 0}, t.r * scale, 0.f, t.h * scale, 7, c, {0, t.yaw, 0});
        if (snow) {
            // A white cap over the top of each tier, a hair larger so it shows.
            const float capH = t.h * 0.45f * 1.02f;
            // At the cap's lower rim the tier's radius is 0.459 r, so 0.47 r lies just outside it,
            // and the lift of 0.01 clears the tip. The yaw and the 7 sides must match the tier, or
            // its corners would poke through the snow.
            k.Frustum({0, (t.y + t.h * 0.5f - capH * 0.5f + 0.01f) * scale, 0}, t.r * 0.47f * scale, 0.f, capH * scale,
                      7, Pal::Snow, {0, t.yaw, 0});
        }
    }
}

// Adds builders without running them. The name and kind given here are repeated inside each
// builder, so change both together.
void AddNature(std::vector<Entry>& out) {
    out.push_back({"PineTree", ModelKind::Nature, [] { return PineTree("PineTree", Pal::DarkGreen, false); }});
    out.push_back(
        {"SnowPine", ModelKind::Nature, [] { return PineTree("SnowPine", Shade(Pal::DarkGreen, 0.85f), true); }});
    out.push_back({"RoundTree", ModelKind::Nature, RoundTree});
    out.push_back({"PalmTree", ModelKind::Nature, PalmTree});
    out.push_back({"Bush", ModelKind::Nature, Bush});
    out.push_back({"Cactus", ModelKind::Nature, Cactus});
    out.push_back({"Rock", ModelKind::Nature, Rock});
    out.push_back({"LampPost", ModelKind::Decoration, LampPost});
    out.push_back({"Flag", ModelKind::Decoration, Flag});
    out.push_back({"Billboard", ModelKind::Decoration, Billboard});
    out.push_back({"Windmill", ModelKind::Decoration, Windmill});
    out.push_back({"Lantern", ModelKind::Decoration, Lantern});
    out.push_back({"Statue", ModelKind::Decoration, Statue});
    out.push_back({"Umbrella", ModelKind::Decoration, Umbrella});
    out.push_back({"Floodlight", ModelKind::Decoration, Floodlight});
}

}  // namespace ModelKit
