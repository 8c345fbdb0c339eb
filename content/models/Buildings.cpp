// The building kit that sets the scene beside the corners: towers, sheds, port, villages,
// stadium, factory, harbour, beach, canyon, islands, airport, castle and space port.
#include <cmath>

#include "content/models/ModelKit.h"
#include "content/textures/ProceduralTextures.h"

namespace ModelKit {
namespace {

namespace MB = MeshBuilder;

// Scales the colour and leaves alpha alone. A k above 1 brightens, and the result is not clamped,
// so a light colour can leave the usual 0 to 1 range.
Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Facade texture repeats every 12 m: four floors of 3 m and four window bays.
constexpr float kFacadeUv = 1.f / 12.f;

// Textured walls (sides only) plus a plain roof slab; the facade's foot is at `base`.
void FacadeBlock(Kit& walls, Kit& roof, const Vector3& base, const Vector3& size, const Color& tint,
                 const Color& roofColor) {
    // The texture scale is per metre, so a 21 m wall shows seven whole floors, while a height that
    // is no multiple of 3, such as the 14 m of BlockTower, ends partway through a floor.
    walls.BoxUv(base + Vector3(0, size.y * 0.5f, 0), size, tint, kFacadeUv, MB::FacesSides);
    // The walls have no top face, so this slab closes the block. It is 0.3 thick, rests on the
    // wall top and hangs over by 0.15 on each side; whatever stands on the roof starts at base.y +
    // size.y + 0.3.
    roof.Box(base + Vector3(0, size.y + 0.15f, 0), {size.x + 0.3f, 0.3f, size.z + 0.3f}, roofColor);
}

// The slab ends at 21.3, which is where both roof boxes and the mast begin. Change the wall height
// and these must move with it.
Model OfficeTower() {
    ModelMaker m("OfficeTower", ModelKind::Building);
    Kit walls("Walls"), roof("Roof");
    FacadeBlock(walls, roof, {0, 0, 0}, {8, 21, 8}, Pal::Cream, Pal::Grey);
    // The plinth goes into the roof kit because it needs the plain material, not the facade. It
    // stands 0.2 proud of the walls.
    roof.Box({0, 0.5f, 0}, {8.4f, 1.0f, 8.4f}, Pal::DarkGrey);  // plinth
    roof.Box({-1.5f, 21.8f, 1.0f}, {2.0f, 1.0f, 1.6f}, Pal::LightGrey);
    roof.Box({2.0f, 21.6f, -2.0f}, {1.2f, 0.6f, 1.2f}, Pal::LightGrey);
    roof.Bar({2.5f, 21.3f, 2.5f}, {2.5f, 25.0f, 2.5f}, 0.12f, Pal::Grey);
    m.Part("Walls", walls.Done(), "Facade");
    // Walls and roof are separate parts because each part takes one material. Roof refers to Walls
    // by name, so a rename has to be made in both lines.
    m.Part("Roof", roof.Done(), "Lit", {}, "Walls");
    return m.Take();
}

// A narrower block stands on a wider one. The lower slab ends at 18 + 0.3 = 18.3, which is the
// base of the upper block; that one ends at 18.3 + 9 + 0.3 = 27.6, where the 4 m spire centred at
// 29.6 begins.
Model GlassTower() {
    ModelMaker m("GlassTower", ModelKind::Building);
    Kit walls("Walls"), roof("Roof");
    const Color tint = Color::Bytes(170, 215, 250);
    FacadeBlock(walls, roof, {0, 0, 0}, {10, 18, 10}, tint, Pal::LightGrey);
    FacadeBlock(walls, roof, {0, 18.3f, 0}, {7, 9, 7}, tint, Pal::LightGrey);
    roof.Frustum({0, 29.6f, 0}, 0.5f, 0.05f, 4.0f, 6, Pal::Chrome);
    m.Part("Walls", walls.Done(), "Facade");
    m.Part("Roof", roof.Done(), "Lit", {}, "Walls");
    return m.Take();
}

// A water tank on four legs stands off centre on the roof. The heights chain: legs from 14.3 to
// 15.8, tank to 17.6, cone to 18.2, so a change to one shifts all those above it.
Model BlockTower() {
    ModelMaker m("BlockTower", ModelKind::Building);
    Kit walls("Walls"), roof("Roof");
    FacadeBlock(walls, roof, {0, 0, 0}, {7, 14, 7}, Color::Bytes(235, 150, 120), Pal::Brown);
    for (float x : {-0.8f, 0.8f})
        for (float z : {-0.8f, 0.8f})
            roof.Bar({x + 1.5f, 14.3f, z - 1.5f}, {x + 1.5f, 15.8f, z - 1.5f}, 0.12f, Pal::Wood);
    roof.Cylinder({1.5f, 16.7f, -1.5f}, 1.2f, 1.8f, 8, Pal::Wood);
    roof.Cone({1.5f, 17.9f, -1.5f}, 1.3f, 0.6f, 8, Pal::DarkGrey);
    m.Part("Walls", walls.Done(), "Facade");
    m.Part("Roof", roof.Done(), "Lit", {}, "Walls");
    return m.Take();
}

// The glowing pieces have their own kit because they use another material. The corner tubes are
// centred 0.05 outside the 6 m block, so they wrap its edges and show from both sides.
Model NeonTower() {
    ModelMaker m("NeonTower", ModelKind::Building);
    Kit walls("Walls"), roof("Roof"), neon("Neon");
    FacadeBlock(walls, roof, {0, 0, 0}, {6, 24, 6}, Color::Bytes(120, 100, 170), Pal::Charcoal);
    for (float x : {-3.05f, 3.05f})
        for (float z : {-3.05f, 3.05f}) neon.Box({x, 12, z}, {0.16f, 24, 0.16f}, Pal::Pink);
    // Each ring is four strips whose inner faces lie at 3.03, just clear of the wall at 3.0, so
    // the two surfaces never share a plane and flicker.
    for (float y : {6.f, 12.f, 18.f, 24.f}) {
        neon.Box({0, y, 3.06f}, {6.0f, 0.14f, 0.06f}, Color::Bytes(60, 240, 255));
        neon.Box({0, y, -3.06f}, {6.0f, 0.14f, 0.06f}, Color::Bytes(60, 240, 255));
        neon.Box({3.06f, y, 0}, {0.06f, 0.14f, 6.0f}, Color::Bytes(60, 240, 255));
        neon.Box({-3.06f, y, 0}, {0.06f, 0.14f, 6.0f}, Color::Bytes(60, 240, 255));
    }
    neon.Box({0, 25.6f, 0}, {4.5f, 1.6f, 0.25f}, Pal::Pink);
    // The yellow strip reaches from z 0.12 to 0.16 while the sign's face is at 0.125, so it is
    // sunk a little into the sign and shows on the +z side.
    neon.Box({0, 25.6f, 0.14f}, {3.6f, 0.5f, 0.04f}, Pal::Yellow);
    m.Part("Walls", walls.Done(), "Facade");
    m.Part("Roof", roof.Done(), "Lit", {}, "Walls");
    m.Part("Neon", neon.Done(), "Glow", {}, "Walls");
    return m.Take();
}

// The door side faces +z. The shed is 12 by 6 by 18 m, and the gabled roof is larger by 0.4 at
// each eave and 0.3 at each end, so it overhangs all round.
Model Warehouse() {
    ModelMaker m("Warehouse", ModelKind::Building);
    Kit k("Shed");
    const Color wall = Color::Bytes(120, 160, 200);
    k.Box({0, 3, 0}, {12, 6, 18}, wall);
    k.Front({{-6.4f, 6.0f}, {6.4f, 6.0f}, {0.f, 7.8f}}, 18.6f, Pal::LightGrey);
    for (int i = 0; i < 12; ++i) {
        // Twelve ribs run from z -8.25 to 8.25, which leaves 0.75 to each end of the wall. They
        // start 0.01 inside the wall at x 6 so that no gap shows.
        const float z = -8.25f + 1.5f * i;
        for (float s : {-1.f, 1.f}) k.Box({s * 6.03f, 3, z}, {0.08f, 6, 0.12f}, Shade(wall, 0.85f));
    }
    k.Box({0, 2.2f, 9.02f}, {5.0f, 4.4f, 0.04f}, Pal::DarkGrey);
    // The slats lie on the door's face at 9.04. Thin details are stacked outward in this way all
    // through the kit: each layer's centre sits a little further out than the one it covers.
    for (int i = 0; i < 8; ++i) k.Box({0, 0.3f + 0.55f * i, 9.05f}, {5.0f, 0.05f, 0.02f}, Pal::Grey);
    k.Box({0, 5.0f, 9.02f}, {12.0f, 0.5f, 0.04f}, Pal::Orange);
    for (float s : {-1.f, 1.f}) k.Box({s * 6.05f, 5.0f, 0}, {0.04f, 0.6f, 15.0f}, Pal::Glass);
    k.Box({4.0f, 1.2f, 9.02f}, {1.0f, 2.2f, 0.04f}, Pal::Yellow);
    m.Part("Shed", k.Done(), "Lit");
    return m.Take();
}

// Four legs carry a frame, and the boom lies on top of it. The frame's beams are 0.7 longer than
// the leg spacing, one leg's thickness, so they end flush with the outer faces of the legs.
Model Crane() {
    ModelMaker m("Crane", ModelKind::Building);
    Kit k("Crane");
    const Color y = Pal::Yellow, r = Pal::Red;
    for (float x : {-4.f, 4.f}) {
        for (float z : {-3.f, 3.f}) {
            k.Box({x, 7.0f, z}, {0.7f, 14.0f, 0.7f}, y);
            k.Box({x, 0.3f, z}, {1.0f, 0.6f, 1.4f}, Pal::DarkGrey);
        }
        k.Bar({x, 1.0f, -3.f}, {x, 12.f, 3.f}, 0.3f, y);
        k.Box({x, 13.6f, 0}, {0.7f, 0.8f, 6.7f}, y);
    }
    for (float z : {-3.f, 3.f}) k.Box({0, 13.6f, z}, {8.7f, 0.8f, 0.7f}, y);
    // Centred at z 4 and 26 long, the boom runs from -9 to 17, so the long arm is on the +z side.
    // Its underside is at 14.1 and its top at 15.5, where the machine house and the mast stand.
    k.Box({0, 14.8f, 4.0f}, {2.2f, 1.4f, 26.0f}, r);  // the boom, out over the water at +z
    k.Box({0, 16.5f, -3.0f}, {2.0f, 2.0f, 3.0f}, Pal::White);
    k.Bar({0, 15.5f, -2.0f}, {0, 20.0f, -1.0f}, 0.3f, r);
    k.Bar({0, 20.0f, -1.0f}, {0, 15.5f, 14.0f}, 0.15f, Pal::DarkGrey);
    // The trolley, its cable and the spreader share z 8; move all three together. The trolley's
    // top at 14.1 touches the underside of the boom.
    k.Box({0, 13.6f, 8.0f}, {2.0f, 1.0f, 2.0f}, Pal::DarkGrey);  // trolley
    k.Bar({0, 13.1f, 8.0f}, {0, 8.0f, 8.0f}, 0.08f, Pal::Charcoal);
    k.Box({0, 7.7f, 8.0f}, {2.6f, 0.5f, 1.2f}, Pal::Orange);  // spreader
    k.Box({0.9f, 13.0f, -1.0f}, {1.6f, 1.2f, 1.6f}, Pal::White);
    // The pane lies on the front face of the driver's cab, at z -1.0 + 0.8 = -0.2.
    k.Box({0.9f, 13.1f, -0.19f}, {1.4f, 0.6f, 0.02f}, Pal::Glass);
    m.Part("Crane", k.Done(), "Lit");
    return m.Take();
}

// Stacks two, two and one containers. The second level is pushed 0.3 along x so that the pile
// looks uneven, and the single top one is moved by half a row spacing to sit over the middle.
Model ContainerStack() {
    ModelMaker m("ContainerStack", ModelKind::Building);
    Kit k("Stack");
    const Color colors[] = {Pal::Rust, Pal::Blue, Pal::Green, Pal::Yellow, Pal::Teal, Pal::White};
    int i = 0;
    for (int level = 0; level < 3; ++level) {
        for (int row = 0; row < 2 - (level == 2 ? 1 : 0); ++row) {
            // As 7 leaves 1 when divided by 6, the index steps through the palette one by one from
            // 3. The five boxes get 3, 4, 5, 0 and 1, so no colour repeats.
            const auto box = ContainerMesh(colors[(i * 7 + 3) % 6]);
            k.Piece(*box, {level == 1 ? 0.3f : 0.f, 2.6f * level, -1.25f + 2.5f * row + (level == 2 ? 1.25f : 0.f)});
            ++i;
        }
    }
    m.Part("Stack", k.Done(), "Lit");
    return m.Take();
}

// Shared by the plain and the snowy house. The front faces +z. The roof starts at 3.1, a little
// below the wall top at 3.2, so the walls run up into it without a gap.
Model House(const char* name, const Color& wall, const Color& roofColor, bool snowy) {
    ModelMaker m(name, ModelKind::Building);
    Kit k("House");
    k.Box({0, 1.6f, 0}, {6, 3.2f, 7}, wall);
    k.Box({0, 0.15f, 0}, {6.2f, 0.3f, 7.2f}, Pal::Stone);
    k.Front({{-3.5f, 3.1f}, {3.5f, 3.1f}, {0.f, 5.3f}}, 7.8f, roofColor);
    // A band of snow along the eaves, slightly wider and deeper than the roof so that it covers
    // the roof's surface instead of sharing it.
    if (snowy) k.Front({{-3.55f, 3.05f}, {3.55f, 3.05f}, {3.3f, 3.25f}, {-3.3f, 3.25f}}, 7.9f, Pal::Snow);
    k.Box({1.5f, 5.0f, -1.5f}, {0.6f, 1.6f, 0.6f}, Pal::Stone);
    k.Box({1.2f, 1.15f, 3.51f}, {1.0f, 2.0f, 0.04f}, Pal::Brown);
    // The glass is 0.2 smaller than its white backing in both directions and sits 0.02 further
    // out, which leaves a white frame 0.1 wide. Another x in the list adds another window.
    for (float x : {-1.5f}) {
        k.Box({x, 1.9f, 3.51f}, {1.3f, 1.0f, 0.04f}, Pal::White);
        k.Box({x, 1.9f, 3.53f}, {1.1f, 0.8f, 0.04f}, Pal::Glass);
    }
    for (float s : {-1.f, 1.f}) {
        for (float z : {-1.8f, 1.4f}) {
            k.Box({s * 3.01f, 1.9f, z}, {0.04f, 1.0f, 1.3f}, Pal::White);
            k.Box({s * 3.03f, 1.9f, z}, {0.04f, 0.8f, 1.1f}, Pal::Glass);
        }
    }
    m.Part("House", k.Done(), "Lit");
    return m.Take();
}

// Two stacked boxes, the upper one set back, each closed by a thin slab that overhangs by 0.1. The
// slabs overlap the boxes by 0.05, so no seam shows between them.
Model AdobeHouse() {
    ModelMaker m("AdobeHouse", ModelKind::Building);
    Kit k("House");
    const Color wall = Color::Bytes(230, 180, 120);
    k.Box({0, 1.7f, 0}, {7, 3.4f, 6}, wall);
    k.Box({0, 3.5f, 0}, {7.2f, 0.3f, 6.2f}, Shade(wall, 1.05f));
    k.Box({1.2f, 4.2f, -0.8f}, {4, 1.6f, 3.6f}, Shade(wall, 0.94f));
    k.Box({1.2f, 5.05f, -0.8f}, {4.2f, 0.2f, 3.8f}, wall);
    // Beam ends poking out of the front wall. The turn by 90 degrees lays each cylinder along z,
    // and its 0.5 length centred at 3.2 begins 0.05 inside the wall at z 3.
    for (int i = 0; i < 6; ++i) k.Cylinder({-2.9f + 1.15f * i, 3.0f, 3.2f}, 0.09f, 0.5f, 6, Pal::Brown, {90, 0, 0});
    k.Box({-1.5f, 1.1f, 3.01f}, {1.1f, 2.2f, 0.04f}, Pal::Brown);
    k.Box({1.5f, 1.8f, 3.01f}, {1.0f, 0.9f, 0.04f}, Pal::Teal);
    k.Box({1.5f, 1.8f, 3.03f}, {0.8f, 0.7f, 0.04f}, Pal::Glass);
    k.Box({3.51f, 1.8f, 0}, {0.04f, 0.9f, 1.0f}, Pal::Teal);
    m.Part("House", k.Done(), "Lit");
    return m.Take();
}

Model Cabin() {
    ModelMaker m("Cabin", ModelKind::Building);
    Kit k("Cabin");
    k.Box({0, 1.4f, 0}, {6, 2.8f, 5}, Pal::Wood);
    // Eight dark lines on each wall suggest logs. They lie 0.35 apart, from 0.2 to 2.65, so the
    // last one stays under the wall top at 2.8.
    for (int i = 0; i < 8; ++i) {
        const float y = 0.2f + 0.35f * i;
        k.Box({0, y, 2.52f}, {6.0f, 0.06f, 0.04f}, Pal::Brown);
        k.Box({0, y, -2.52f}, {6.0f, 0.06f, 0.04f}, Pal::Brown);
        k.Box({3.02f, y, 0}, {0.04f, 0.06f, 5.0f}, Pal::Brown);
        k.Box({-3.02f, y, 0}, {0.04f, 0.06f, 5.0f}, Pal::Brown);
    }
    // Side takes its outline as z and y and extends it along x, while Front takes x and y and
    // extends it along z. The ridge therefore runs along x here. It stands at z 0.2, 3.4 from
    // either eave, which brings the front eave further out over the porch.
    k.Side({{-3.2f, 2.7f}, {3.6f, 2.7f}, {0.2f, 4.6f}}, 6.6f, Pal::DarkGreen);
    k.Box({-2.2f, 3.6f, 1.2f}, {0.8f, 2.6f, 0.8f}, Pal::Stone);
    k.Box({0, 0.15f, 3.3f}, {6.0f, 0.3f, 1.6f}, Pal::Brown);
    for (float x : {-2.8f, 2.8f}) k.Bar({x, 0.3f, 3.9f}, {x, 2.7f, 3.9f}, 0.15f, Pal::Brown);
    k.Box({0.8f, 1.1f, 2.54f}, {1.0f, 2.0f, 0.04f}, Pal::Brown);
    k.Box({-1.4f, 1.7f, 2.55f}, {1.0f, 0.8f, 0.04f}, Pal::Yellow);  // warm window
    m.Part("Cabin", k.Done(), "Lit");
    return m.Take();
}

Model StadiumStand() {
    ModelMaker m("StadiumStand", ModelKind::Building);
    Kit k("Stand");
    // Rows climb away from the road (toward -z).
    for (int i = 0; i < 8; ++i) {
        // Each row is a box from the ground up that reaches from z = -4 to front, so the rows nest
        // and show as steps. Row 0 is 8 deep and 0.5 high; row 7 ends at z -2.3 and is 4 high.
        const float front = 4.f - 0.9f * i, height = 0.5f * (i + 1);
        k.Box({0, height * 0.5f, (front - 4.f) * 0.5f}, {24, height, front + 4.f}, (i % 2) ? Pal::White : Pal::Red);
    }
    k.Box({0, 3.6f, -4.2f}, {24.4f, 7.2f, 0.4f}, Pal::Grey);
    k.Box({0, 7.35f, -1.0f}, {24.6f, 0.3f, 6.8f}, Pal::White);
    // The posts stand at z 2.0, where the highest row is the third (its front is at 2.2), so they
    // start at its top, 1.5. They end at 7.2, the underside of the roof.
    for (float x : {-11.8f, -4.f, 4.f, 11.8f}) k.Bar({x, 1.5f, 2.0f}, {x, 7.2f, 2.0f}, 0.25f, Pal::Grey);
    for (float s : {-1.f, 1.f}) k.Box({s * 12.1f, 2.2f, 0}, {0.2f, 4.4f, 8.0f}, Pal::LightGrey);
    k.Box({0, 7.8f, 2.1f}, {8.0f, 0.6f, 0.2f}, Pal::Blue);
    m.Part("Stand", k.Done(), "Lit");
    return m.Take();
}

// A sawtooth roof: four ramps, each 2.5 deep, fill the 10 m of the hall exactly, with centres from
// z -3.75 to 3.75. The glass stands on the +z face of each ramp.
Model FactoryHall() {
    ModelMaker m("FactoryHall", ModelKind::Building);
    Kit k("Hall");
    k.Box({0, 3, 0}, {14, 6, 10}, Pal::LightGrey);
    for (int i = 0; i < 4; ++i) {
        const float z = -5.f + 1.25f + 2.5f * i;
        k.Ramp({0, 6.8f, z}, {14, 1.6f, 2.5f}, Pal::Grey);
        k.Box({0, 6.8f, z + 1.26f}, {13.6f, 1.3f, 0.03f}, Pal::Glass);
    }
    k.Box({0, 4.6f, 5.02f}, {14, 0.6f, 0.04f}, Pal::Blue);
    k.Box({-3.0f, 2.0f, 5.02f}, {4.0f, 4.0f, 0.04f}, Pal::DarkGrey);
    k.Box({3.5f, 2.6f, 5.02f}, {5.0f, 1.0f, 0.04f}, Pal::Glass);
    k.Cylinder({7.4f, 3.5f, 0}, 0.35f, 7.0f, 8, Pal::Orange);
    // Laid along z, this pipe runs from z 0 to 4 at the height where the upright one ends, so the
    // two meet in an elbow beside the wall.
    k.Cylinder({7.4f, 7.0f, 2.0f}, 0.35f, 4.0f, 8, Pal::Orange, {90, 0, 0});
    m.Part("Hall", k.Done(), "Lit");
    return m.Take();
}

Model FactoryChimney() {
    ModelMaker m("FactoryChimney", ModelKind::Building);
    Kit k("Chimney");
    k.Box({0, 1, 0}, {4, 2, 4}, Color::Bytes(170, 80, 60));
    const int bands = 6;
    for (int i = 0; i < bands; ++i) {
        const float y0 = 2.f + 3.f * i;
        // The top radius of one band is the bottom radius of the next, so the taper from 1.5 to
        // 1.0 has no steps. 0.5f * i comes first, which keeps the division in floats; i / bands
        // alone would give 0 for every band.
        const float r0 = 1.5f - 0.5f * i / bands, r1 = 1.5f - 0.5f * (i + 1) / bands;
        k.Frustum({0, y0 + 1.5f, 0}, r0, r1, 3.f, 10, (i % 2) ? Pal::White : Pal::Red);
    }
    // The bands end at 2 + 6 * 3 = 20, and the rim rests there. A change to the number of bands
    // has to move it.
    k.Cylinder({0, 20.15f, 0}, 1.1f, 0.3f, 10, Pal::Charcoal);
    m.Part("Chimney", k.Done(), "Lit");
    return m.Take();
}

// The bow points to +z. The hull is one side outline extended to a width of 2.8, so the boat
// narrows toward the keel at bow and stern but not across.
Model Boat() {
    ModelMaker m("Boat", ModelKind::Building);
    Kit k("Boat");
    k.Side({{-3.0f, 0.0f}, {2.6f, 0.0f}, {4.0f, 1.4f}, {-3.2f, 1.4f}}, 2.8f, Pal::White);
    // The red bottom follows the hull's own slopes: the bow rises 1.4 over 1.4, so at height 0.45
    // it has moved from 2.6 to 3.05. The extra 0.04 of width lifts the paint 0.02 off each side.
    k.Side({{-3.0f, 0.0f}, {2.6f, 0.0f}, {3.05f, 0.45f}, {-3.06f, 0.45f}}, 2.84f, Pal::Red);
    k.Box({0, 1.42f, 0.2f}, {2.6f, 0.04f, 6.4f}, Pal::Wood);
    k.Box({0, 2.1f, -0.9f}, {2.0f, 1.3f, 2.4f}, Pal::White);
    k.Box({0, 2.35f, -0.9f}, {2.03f, 0.4f, 2.2f}, Pal::Glass);
    k.Box({0, 2.8f, -0.9f}, {2.2f, 0.12f, 2.6f}, Pal::Navy);
    k.Cylinder({0, 4.2f, -0.5f}, 0.06f, 2.8f, 6, Pal::LightGrey);
    k.Box({0.35f, 5.3f, -0.5f}, {0.7f, 0.45f, 0.03f}, Pal::Orange);
    // The lifebelt is turned upright to hang on the front of the cabin, which is at z -0.9 + 1.2 =
    // 0.3.
    k.Torus({0, 2.0f, 0.32f}, 0.3f, 0.07f, 10, 4, Pal::Orange, {90, 0, 0});
    m.Part("Boat", k.Done(), "Lit");
    return m.Take();
}

Model Lighthouse() {
    ModelMaker m("Lighthouse", ModelKind::Building);
    Kit k("Tower");
    // The rocks are jittered in a kit of their own and then copied in, so the tower's bands keep
    // their clean shape.
    Kit rocks("Rocks");
    rocks.Ball({0, 0.6f, 0}, 3.0f, 1, Pal::Stone, {1.f, 0.35f, 1.f});
    rocks.Jitter(0.25f, 4).Ground();
    k.Piece(rocks.mesh(), {});
    for (int i = 0; i < 5; ++i) {
        const float r0 = 1.8f - 0.12f * i, r1 = 1.8f - 0.12f * (i + 1);
        // Five bands of 2.4 m climb from 1.2 to 13.2. The gallery, the lamp and the cap follow
        // without gaps at 13.2, 13.4 and 14.6, though the lamp is a separate part because it
        // glows.
        k.Frustum({0, 1.2f + 2.4f * i + 1.2f, 0}, r0, r1, 2.4f, 10, (i % 2) ? Pal::White : Pal::Red);
    }
    k.Cylinder({0, 13.3f, 0}, 1.7f, 0.2f, 10, Pal::DarkGrey);
    k.Cone({0, 15.1f, 0}, 1.2f, 1.0f, 10, Pal::Red);
    m.Part("Tower", k.Done(), "Lit");
    Kit lamp("Lamp");
    lamp.Cylinder({0, 14.0f, 0}, 1.0f, 1.2f, 10, Pal::Yellow);
    m.Part("Lamp", lamp.Done(), "Glow", {}, "Tower");
    return m.Take();
}

Model BeachHut() {
    ModelMaker m("BeachHut", ModelKind::Building);
    Kit k("Hut");
    for (float x : {-1.6f, 1.6f})
        for (float z : {-1.3f, 1.3f}) k.Bar({x, 0, z}, {x, 0.8f, z}, 0.16f, Pal::Wood);
    k.Box({0, 0.9f, 0.3f}, {3.6f, 0.2f, 3.4f}, Pal::Wood);
    // Eight planks of 0.45 fill the floor's width of 3.6, from -1.8 to 1.8. They reach z 1.2 while
    // the floor goes on to 2.0, which leaves a small porch.
    for (int i = 0; i < 8; ++i)
        k.Box({-1.575f + 0.45f * i, 2.1f, -0.1f}, {0.45f, 2.2f, 2.6f}, (i % 2) ? Pal::White : Pal::Sky);
    // The last argument moves the roof to z -0.1, the centre of the walls, so it overhangs front
    // and back equally.
    k.Front({{-2.0f, 3.1f}, {2.0f, 3.1f}, {0.f, 4.2f}}, 3.2f, Pal::Yellow, -0.1f);
    k.Box({0, 1.8f, 1.21f}, {0.9f, 1.6f, 0.04f}, Pal::Navy);
    m.Part("Hut", k.Done(), "Lit");
    return m.Take();
}

// Three layers, each narrower than the one below, leave ledges between them. Their ends meet at
// heights 3.0 and 5.8, and each is turned a further 20 degrees so the seven-sided outlines do not
// line up.
Model CanyonRock() {
    ModelMaker m("CanyonRock", ModelKind::Building);
    Kit k("Rock");
    k.Frustum({0, 1.5f, 0}, 5.0f, 4.6f, 3.0f, 7, Pal::Rust);
    k.Frustum({0.3f, 4.4f, -0.2f}, 4.4f, 3.9f, 2.8f, 7, Color::Bytes(225, 130, 70), {0, 20, 0});
    k.Frustum({0.2f, 7.0f, 0.1f}, 3.7f, 3.3f, 2.4f, 7, Shade(Pal::Rust, 0.85f), {0, 40, 0});
    k.Jitter(0.35f, 31).Ground();
    m.Part("Rock", k.Done(), "Lit");
    return m.Take();
}

Model CanyonPillar() {
    ModelMaker m("CanyonPillar", ModelKind::Building);
    Kit k("Pillar");
    k.Frustum({0, 3.0f, 0}, 1.6f, 1.0f, 6.0f, 6, Color::Bytes(225, 130, 70));
    // The neck widens from 1.1 to 1.7, where the cap takes over with the same radius and turn, so
    // the two read as one overhanging block.
    k.Frustum({0, 6.5f, 0}, 1.1f, 1.7f, 1.0f, 6, Shade(Pal::Rust, 0.8f), {0, 30, 0});
    k.Frustum({0, 7.3f, 0}, 1.7f, 1.4f, 0.6f, 6, Pal::Rust, {0, 30, 0});
    k.Jitter(0.2f, 37).Ground();
    m.Part("Pillar", k.Done(), "Lit");
    return m.Take();
}

Model FloatingIsland() {
    ModelMaker m("FloatingIsland", ModelKind::Building);
    Kit k("Island");
    Kit rock("Rock");
    // A bottom radius of 0 makes this a cone standing on its point, from -2.25 to 2.25. It is
    // jittered before it joins the island, so the grass and the trees stay regular.
    rock.Frustum({0, 0, 0}, 0.f, 4.0f, 4.5f, 8, Pal::Stone);
    rock.Jitter(0.3f, 41);
    k.Piece(rock.mesh(), {});
    k.Cylinder({0, 2.35f, 0}, 4.1f, 0.4f, 8, Pal::Green);
    Kit tree("Tree");
    PineTiers(tree, 0.9f, Pal::DarkGreen, false);
    k.Piece(tree.mesh(), {-1.2f, 2.5f, 0.8f});
    // The same tree mesh is used twice; the turn and the smaller scale hide the repeat. Both trees
    // start at 2.5, just below the top of the grass at 2.55, so their feet do not float.
    k.Piece(tree.mesh(), {1.6f, 2.5f, -1.0f}, {0, 40, 0}, Vector3(0.7f));
    k.Ball({1.4f, 2.7f, 1.6f}, 0.5f, 1, Pal::Lime);
    // Called after the last piece is in, so that it acts on the whole island and keeps rock, grass
    // and trees together.
    k.Ground();
    m.Part("Island", k.Done(), "Lit");
    return m.Take();
}

// All the heights above the drum are given relative to h, so the ruined and the whole tower share
// them. The ruin is lower, loses some battlements and is roughened; the whole one gets a roof and
// a flag instead.
Model CastleTower(const char* name, bool ruined) {
    ModelMaker m(name, ModelKind::Building);
    Kit k("Tower");
    const float h = ruined ? 7.5f : 10.f;
    k.Cylinder({0, h * 0.5f, 0}, 2.5f, h, 10, Pal::Stone);
    k.Cylinder({0, h + 0.15f, 0}, 2.7f, 0.3f, 10, Shade(Pal::Stone, 0.9f));
    for (int i = 0; i < 10; ++i) {
        // The gaps come from a hash of the index with fixed numbers, not from a running random
        // sequence, so the choice for one block does not depend on the others. A value under 0.4
        // leaves the block out.
        if (ruined && ProceduralTextures::Hash01(static_cast<uint32_t>(i), 1u, 77u) < 0.4f) continue;
        const float a = 36.f * i;
        // Walks round the rim in steps of 36 degrees. The block below is turned by the same angle,
        // so its wide side follows the rim and its 0.5 side points outward.
        const Vector3 p = MB::EulerRotation({0, a, 0}) * Vector3(0, 0, 2.4f);
        k.Box(p + Vector3(0, h + 0.7f, 0), {1.0f, 0.9f, 0.5f}, Pal::Stone, {0, a, 0});
    }
    // The slits reach from z 2.35 to 2.55, through the drum's surface at 2.5. The upper one ends
    // at 6.5, which also fits the ruin's height of 7.5.
    for (float y : {3.0f, 6.0f}) k.Box({0, y, 2.45f}, {0.3f, 1.0f, 0.2f}, Pal::Charcoal);
    k.Box({0, 1.2f, 2.45f}, {1.2f, 2.4f, 0.2f}, Pal::Brown);
    if (ruined) {
        k.Jitter(0.12f, 53).Ground();
    } else {
        k.Cone({0, h + 2.2f, 0}, 2.8f, 3.0f, 10, Pal::Navy);
        k.Cylinder({0, h + 4.2f, 0}, 0.05f, 1.6f, 4, Pal::DarkGrey);
        k.Box({0.35f, h + 4.7f, 0}, {0.7f, 0.45f, 0.03f}, Pal::Red);
    }
    m.Part("Tower", k.Done(), "Lit");
    return m.Take();
}

Model CastleWall(const char* name, bool ruined) {
    ModelMaker m(name, ModelKind::Building);
    Kit k("Wall");
    k.Box({0, 2.5f, 0}, {10, 5, 1.5f}, Pal::Stone);
    for (int i = 0; i < 7; ++i) {
        if (ruined && ProceduralTextures::Hash01(static_cast<uint32_t>(i), 2u, 79u) < 0.45f) continue;
        // Seven blocks 1.5 apart and 0.9 wide leave gaps of 0.6. The outer ones end at 4.95, just
        // within the wall's end at 5.
        k.Box({-4.5f + 1.5f * i, 5.45f, 0}, {0.9f, 0.9f, 1.5f}, Pal::Stone);
    }
    k.Box({0, 1.5f, 0.76f}, {2.4f, 3.0f, 0.04f}, Pal::Charcoal);
    if (ruined) k.Jitter(0.15f, 59).Ground();
    m.Part("Wall", k.Done(), "Lit");
    return m.Take();
}

// The sections share their end heights: shaft from 1.0 to 14.5, collar to 15.5, cab to 17.7, roof
// to 18.2. The cab widens from 2.2 to 3.0, so its windows lean outward.
Model AirportTower() {
    ModelMaker m("AirportTower", ModelKind::Building);
    Kit k("Tower");
    k.Box({0, 0.5f, 0}, {5, 1, 5}, Pal::LightGrey);
    k.Cylinder({0, 7.75f, 0}, 1.4f, 13.5f, 10, Pal::White);
    k.Cylinder({0, 8.0f, 0}, 1.42f, 0.6f, 10, Pal::Blue);
    k.Frustum({0, 15.0f, 0}, 1.5f, 2.3f, 1.0f, 10, Pal::LightGrey);
    k.Frustum({0, 16.6f, 0}, 2.2f, 3.0f, 2.2f, 10, Color::Bytes(60, 160, 200));
    k.Frustum({0, 17.95f, 0}, 3.1f, 2.5f, 0.5f, 10, Pal::White);
    k.Bar({0, 18.2f, 0}, {0, 21.0f, 0}, 0.12f, Pal::Grey);
    m.Part("Tower", k.Done(), "Lit");
    Kit beacon("Beacon");
    // The beacon's centre is 0.1 above the mast's end and its radius is 0.2, so the two overlap.
    // It is a part of its own because it glows.
    beacon.Ball({0, 21.1f, 0}, 0.2f, 0, Pal::TailLight);
    m.Part("Beacon", beacon.Done(), "Glow", {}, "Tower");
    return m.Take();
}

Model Hangar() {
    ModelMaker m("Hangar", ModelKind::Building);
    Kit k("Hangar");
    // Nine points along a half circle, from +x over the top to -x. The closing edge of the outline
    // is the flat floor at y = 0.
    auto arch = [](float r) {
        std::vector<Vector2> p;
        for (int i = 0; i <= 8; ++i) {
            const float t = 3.14159265f * i / 8.f;
            p.emplace_back(r * std::cos(t), r * std::sin(t));
        }
        return p;
    };
    k.Piece(*MB::Prism(arch(8.f), 20.f, Pal::LightGrey), {});
    k.Piece(*MB::Prism(arch(8.1f), 0.4f, Pal::Orange), {0, 0, 10.0f});
    // The door's upper corner at (5, 6) is 7.81 from the centre, while the flat sides of the
    // eight-part arch come as near as 8 * cos(11.25 degrees) = 7.85. A wider or higher door would
    // stick out through the roof.
    k.Box({0, 3.0f, 10.22f}, {10.0f, 6.0f, 0.04f}, Pal::DarkGrey);
    for (int i = 0; i < 5; ++i) k.Box({-4.0f + 2.0f * i, 3.0f, 10.25f}, {0.06f, 6.0f, 0.02f}, Pal::Grey);
    m.Part("Hangar", k.Done(), "Lit");
    return m.Take();
}

// `at` is the middle of the rocket's foot. Nozzle, body and nose meet at 0.8 and 9.8 above it, and
// the tip is at 12.3.
void RocketMesh(Kit& k, const Vector3& at) {
    k.Frustum(at + Vector3(0, 0.4f, 0), 0.7f, 0.45f, 0.8f, 8, Pal::DarkGrey);
    k.Cylinder(at + Vector3(0, 5.3f, 0), 0.9f, 9.0f, 10, Pal::White);
    for (float y : {3.0f, 7.5f}) k.Cylinder(at + Vector3(0, y, 0), 0.92f, 0.3f, 10, Pal::Charcoal);
    k.Cone(at + Vector3(0, 11.05f, 0), 0.9f, 2.5f, 10, Pal::Red);
    // The fin's inner edge is at 0.85, inside the body's radius of 0.9, so the fins join it
    // without a gap. The turn by 45 degrees below keeps them clear of the window on the +z side.
    const std::vector<Vector2> fin{{0.85f, 0.8f}, {2.0f, 0.0f}, {0.85f, 3.0f}};
    for (int i = 0; i < 4; ++i) k.Piece(*MB::Prism(fin, 0.12f, Pal::Red), at, {0, 90.f * i + 45.f, 0});
    k.Box(at + Vector3(0, 9.0f, 0.91f), {0.5f, 0.5f, 0.02f}, Pal::Glass);
}

Model Rocket() {
    ModelMaker m("Rocket", ModelKind::Building);
    Kit k("Rocket");
    RocketMesh(k, Vector3(0.f));
    m.Part("Rocket", k.Done(), "Lit");
    return m.Take();
}

Model LaunchPad() {
    ModelMaker m("LaunchPad", ModelKind::Building);
    Kit k("Pad");
    k.Cylinder({0, 0.4f, 0}, 7.0f, 0.8f, 8, Pal::LightGrey);
    // The dark channel is slightly longer than the pad is wide and rises 0.05 above its top at
    // 0.8, so its faces do not coincide with the pad's.
    k.Box({0, 0.45f, 0}, {2.4f, 0.8f, 14.2f}, Pal::Charcoal);
    for (float s : {-1.f, 1.f}) k.Box({s * 1.4f, 0.82f, 0}, {0.3f, 0.04f, 13.0f}, Pal::Yellow);
    const float gx = 4.2f;
    for (float dx : {-0.8f, 0.8f})
        for (float dz : {-0.8f, 0.8f}) k.Bar({gx + dx, 0.8f, dz}, {gx + dx, 16.f, dz}, 0.22f, Pal::Red);
    // Platforms every 2 m from 2.8 to 14.8, which stays below the ends of the posts at 16.
    for (int i = 1; i < 8; ++i) {
        const float y = 0.8f + 2.f * i;
        k.Box({gx, y, 0}, {1.8f, 0.15f, 1.8f}, Pal::Red);
    }
    // The arms reach from x 0.9 to 3.5: from the radius of the rocket's body to just inside the
    // gantry's near posts.
    for (float y : {6.f, 11.f}) k.Box({gx - 2.0f, y, 0}, {2.6f, 0.3f, 0.5f}, Pal::Grey);
    m.Part("Pad", k.Done(), "Lit");
    Kit rocket("Rocket");
    RocketMesh(rocket, Vector3(0.f));
    // The rocket's mesh is built at the origin, and the part's offset of 0.8 sets it on top of the
    // pad. Passing the height to RocketMesh as well would raise it twice.
    m.Part("Rocket", rocket.Done(), "Lit", {0, 0.8f, 0}, "Pad");
    return m.Take();
}

Model RadarDish() {
    ModelMaker m("RadarDish", ModelKind::Building);
    Kit k("Dish");
    k.Box({0, 0.4f, 0}, {2.0f, 0.8f, 2.0f}, Pal::Grey);
    k.Cylinder({0, 2.0f, 0}, 0.3f, 2.4f, 8, Pal::LightGrey);
    // The wide end is on top, so the dish opens upward before the tilt of 40 degrees leans it
    // toward the receiver on its arm.
    k.Frustum({0, 3.6f, 0.4f}, 0.3f, 2.6f, 0.8f, 12, Pal::White, {40, 0, 0});
    k.Bar({0, 3.9f, 0.7f}, {0, 4.6f, 1.9f}, 0.08f, Pal::Grey);
    k.Ball({0, 4.6f, 1.9f}, 0.15f, 0, Pal::Red);
    m.Part("Dish", k.Done(), "Lit");
    return m.Take();
}

Model FuelTank() {
    ModelMaker m("FuelTank", ModelKind::Building);
    Kit k("Tank");
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.f * i);
        const Vector3 foot(3.2f * std::sin(a), 0, 3.2f * std::cos(a));
        // foot has y = 0, so scaling it only pulls the leg's top inward, from 3.2 to 2.56. At
        // height 4.5 the tank's radius is about 2.96, so the ends of the legs are hidden inside
        // it.
        k.Bar(foot, foot * 0.8f + Vector3(0, 4.5f, 0), 0.25f, Pal::Grey);
    }
    k.Ball({0, 5.0f, 0}, 3.0f, 2, Pal::White);
    k.Cylinder({0, 5.0f, 0}, 3.02f, 0.4f, 16, Pal::Blue);
    m.Part("Tank", k.Ground().Done(), "Lit");
    return m.Take();
}

}  // namespace

// Appends to the caller's list without clearing it or looking for duplicates. The entries hold the
// functions themselves, so no mesh is built here. Makers that take arguments are wrapped in
// lambdas, and those repeat the entry's name; keep the two the same when renaming.
void AddBuildings(std::vector<Entry>& out) {
    out.push_back({"OfficeTower", ModelKind::Building, OfficeTower});
    out.push_back({"GlassTower", ModelKind::Building, GlassTower});
    out.push_back({"BlockTower", ModelKind::Building, BlockTower});
    out.push_back({"NeonTower", ModelKind::Building, NeonTower});
    out.push_back({"Warehouse", ModelKind::Building, Warehouse});
    out.push_back({"Crane", ModelKind::Building, Crane});
    out.push_back({"ContainerStack", ModelKind::Building, ContainerStack});
    out.push_back({"House", ModelKind::Building, [] { return House("House", Pal::Cream, Pal::Red, false); }});
    out.push_back({"SnowHouse", ModelKind::Building, [] { return House("SnowHouse", Pal::Wood, Pal::DeepRed, true); }});
    out.push_back({"AdobeHouse", ModelKind::Building, AdobeHouse});
    out.push_back({"Cabin", ModelKind::Building, Cabin});
    out.push_back({"StadiumStand", ModelKind::Building, StadiumStand});
    out.push_back({"FactoryHall", ModelKind::Building, FactoryHall});
    out.push_back({"FactoryChimney", ModelKind::Building, FactoryChimney});
    out.push_back({"Boat", ModelKind::Building, Boat});
    out.push_back({"Lighthouse", ModelKind::Building, Lighthouse});
    out.push_back({"BeachHut", ModelKind::Building, BeachHut});
    out.push_back({"CanyonRock", ModelKind::Building, CanyonRock});
    out.push_back({"CanyonPillar", ModelKind::Building, CanyonPillar});
    out.push_back({"FloatingIsland", ModelKind::Building, FloatingIsland});
    out.push_back({"CastleTower", ModelKind::Building, [] { return CastleTower("CastleTower", false); }});
    out.push_back({"RuinedTower", ModelKind::Building, [] { return CastleTower("RuinedTower", true); }});
    out.push_back({"CastleWall", ModelKind::Building, [] { return CastleWall("CastleWall", false); }});
    out.push_back({"RuinedWall", ModelKind::Building, [] { return CastleWall("RuinedWall", true); }});
    out.push_back({"AirportTower", ModelKind::Building, AirportTower});
    out.push_back({"Hangar", ModelKind::Building, Hangar});
    out.push_back({"LaunchPad", ModelKind::Building, LaunchPad});
    out.push_back({"Rocket", ModelKind::Building, Rocket});
    out.push_back({"RadarDish", ModelKind::Building, RadarDish});
    out.push_back({"FuelTank", ModelKind::Building, FuelTank});
}

}  // namespace ModelKit
