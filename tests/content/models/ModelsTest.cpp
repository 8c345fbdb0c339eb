/*
 * Checks the model catalogue against the conventions that code using the models can rely on. Most
 * tests loop over ModelNames, optionally by kind, fetch each model with GetModel and inspect its
 * part tree, mesh bounds and materials, so a newly added model is covered without editing them. In
 * model space -x is left, +z is the front and y = 0 is the ground. Parts without a mesh act as
 * mounts or pivots, and their positions are read through PartPosition.
 */
#include "content/models/Models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <thread>

#include "tests/content/models/MeshChecks.h"

namespace {

using meshcheck::WindingMatchesNormals;

const char* const kWheelMounts[] = {"FLWheel", "FRWheel", "RLWheel", "RRWheel"};

// Column 3 of the part's matrix is its translation. A missing part records a failure without
// stopping the test and yields the origin, so the caller's later position checks may fail as well.
Vector3 PartPosition(const Model& m, std::string_view name) {
    for (std::size_t i = 0; i < m.parts.size(); ++i)
        if (m.parts[i].name == name) return Vector3(PartMatrix(m, i)[3]);
    ADD_FAILURE() << m.name << " has no part " << name;
    return Vector3(0.f);
}

TEST(ModelCatalogue, NamesAreUniqueAndCoverTheContentBrief) {
    const auto names = ModelNames();
    // The set drops duplicates, so equal sizes mean that no name occurs twice.
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const char* required :
         {"SportsCar",   "MuscleCar",    "Pickup",    "Buggy",        "Bike",           "Van",       "TrafficCone",
          "OilBarrel",   "Barricade",    "Container", "Gate",         "PowerCube",      "Key",       "FinishArch",
          "Rider",       "Taxi",         "PineTree",  "RoundTree",    "PalmTree",       "LampPost",  "Flag",
          "Billboard",   "Windmill",     "Lantern",   "Statue",       "OfficeTower",    "Warehouse", "Crane",
          "House",       "NeonTower",    "Cabin",     "StadiumStand", "FactoryChimney", "Boat",      "CanyonRock",
          "CastleTower", "AirportTower", "LaunchPad"}) {
        EXPECT_TRUE(unique.count(required)) << required;
    }
    EXPECT_GE(ModelNames(ModelKind::Vehicle).size(), 6u);
    EXPECT_GE(ModelNames(ModelKind::Building).size(), 18u);
    EXPECT_GE(ModelNames(ModelKind::Decoration).size(), 8u);
}

TEST(ModelCatalogue, EveryModelIsWellFormed) {
    const auto materials = ModelMaterialNames();
    for (const std::string& name : ModelNames()) {
        SCOPED_TRACE(name);
        const Model& m = GetModel(name);
        EXPECT_EQ(m.name, name);
        // An ASSERT leaves the whole test, not just this pass of the loop, so models after the
        // failing one go unchecked in that run.
        ASSERT_FALSE(m.parts.empty());
        std::set<std::string> partNames;
        int meshes = 0;
        for (std::size_t i = 0; i < m.parts.size(); ++i) {
            const ModelPart& p = m.parts[i];
            // Parts are looked up and parented by name, so a repeated name would make those
            // references ambiguous.
            EXPECT_TRUE(partNames.insert(p.name).second) << "duplicate part " << p.name;
            EXPECT_NO_THROW(PartMatrix(m, i)) << p.name;
            if (!p.mesh) continue;  // a mount or pivot
            ++meshes;
            EXPECT_FALSE(p.mesh->vertices.empty()) << p.name;
            EXPECT_FALSE(p.mesh->indices.empty()) << p.name;
            EXPECT_TRUE(WindingMatchesNormals(*p.mesh));
            // Parts share the library's materials, so the renderer can batch them.
            ASSERT_TRUE(p.material) << p.name;
            // Compares pointers, not contents: a separate material with identical settings still
            // fails, since it would not be the shared object.
            const bool shared = std::any_of(materials.begin(), materials.end(),
                                            [&](const std::string& mat) { return ModelMaterial(mat) == p.material; });
            EXPECT_TRUE(shared) << p.name;
            // Bounds must have been computed for the renderer's culling.
            EXPECT_LT(p.mesh->GetBounds().min.y, p.mesh->GetBounds().max.y) << p.name;
        }
        EXPECT_GT(meshes, 0);
    }
}

TEST(ModelCatalogue, ModelsStandOnTheGround) {
    for (const std::string& name : ModelNames()) {
        const Model& m = GetModel(name);
        // A wheel is centred on its axle, so half of it lies below y = 0 by design.
        if (m.kind == ModelKind::Wheel) continue;
        const Bounds b = ModelBounds(m);
        EXPECT_GE(b.min.y, -0.01f) << name;
        EXPECT_LE(b.min.y, 0.2f) << name;
        EXPECT_GT(b.max.y, 0.2f) << name;
        // Footprints are centred on the origin; decorations keep their pivot at the pole or trunk.
        if (m.kind == ModelKind::Decoration || m.kind == ModelKind::Nature || m.kind == ModelKind::Character) continue;
        const Vector3 c = b.Center(), s = b.Size();
        // The centre may be off by a quarter of the size plus 0.05; a model 4 units long may
        // therefore sit up to 1.05 from the origin along z.
        EXPECT_LE(std::abs(c.x), 0.25f * s.x + 0.05f) << name;
        EXPECT_LE(std::abs(c.z), 0.25f * s.z + 0.05f) << name;
    }
}

TEST(ModelCatalogue, CachedUnknownAndThreadSafe) {
    const Model* first = &GetModel("SportsCar");
    // Equal addresses show that the second call returned the stored model instead of building
    // another.
    EXPECT_EQ(first, &GetModel("SportsCar"));
    EXPECT_EQ(FindModel("NoSuchModel"), nullptr);
    // The two lookups treat an unknown name differently: FindModel returns null, while GetModel
    // throws and must name the model in its message.
    try {
        GetModel("NoSuchModel");
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchModel"), std::string::npos);
    }
    const auto names = ModelNames();
    // Each thread appends only to its own vector, so the recording needs no lock; the vectors are
    // read only after the joins.
    std::vector<const Model*> seen[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                // A stride of 7 and a start shifted by 13 per thread make the threads ask for
                // models in different orders, so that first requests and repeat requests can
                // overlap.
                const std::string& n = names[(i * 7 + static_cast<std::size_t>(t) * 13) % names.size()];
                seen[t].push_back(&GetModel(n));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Thread 0 has no shift, so its i-th request can be recomputed here and the pointer it got
        // compared with today's lookup.
        const std::string& n = names[(i * 7) % names.size()];
        EXPECT_EQ(seen[0][i], &GetModel(n));
    }
}

TEST(ModelVehicles, FourNamedWheelMountsAtTheCorners) {
    for (const std::string& name : ModelNames(ModelKind::Vehicle)) {
        SCOPED_TRACE(name);
        const Model& m = GetModel(name);
        const Vector3 fl = PartPosition(m, "FLWheel"), fr = PartPosition(m, "FRWheel");
        const Vector3 rl = PartPosition(m, "RLWheel"), rr = PartPosition(m, "RRWheel");
        EXPECT_LT(fl.x, 0.f);
        EXPECT_GT(fl.z, 0.f);
        EXPECT_GT(fr.x, 0.f);
        EXPECT_GT(fr.z, 0.f);
        EXPECT_LT(rl.x, 0.f);
        EXPECT_LT(rl.z, 0.f);
        EXPECT_GT(rr.x, 0.f);
        EXPECT_LT(rr.z, 0.f);
        const Vector3 all[] = {fl, fr, rl, rr};
        // Checks all six pairs, so two mounts left in the same spot are caught even on the Bike,
        // whose left and right wheels nearly meet.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) EXPECT_GT(glm::length(all[a] - all[b]), 0.05f);
        // The wheel model sits on the mounts and touches the ground.
        const Model* wheel = FindModel(m.wheelModel);
        ASSERT_NE(wheel, nullptr) << m.wheelModel;
        EXPECT_EQ(wheel->kind, ModelKind::Wheel);
        const Bounds wb = ModelBounds(*wheel);
        // The wheel's lowest point is relative to its mount: a mount at height 0.35 needs a wheel
        // reaching down to -0.35 for the sum to be 0.
        for (const Vector3& p : all) EXPECT_NEAR(p.y + wb.min.y, 0.f, 0.02f);
        for (const char* mount : kWheelMounts) {
            ASSERT_NE(m.FindPart(mount), nullptr);
            EXPECT_EQ(m.FindPart(mount)->mesh, nullptr) << "mounts stay empty; the wheel model goes there";
        }
        ASSERT_NE(m.FindPart("Body"), nullptr);
        const Bounds b = ModelBounds(m);
        if (name != "Bike") {
            EXPECT_NEAR(b.Size().x, 1.85f, 0.25f);
            EXPECT_NEAR(b.Size().z, 4.2f, 0.6f);
        } else {
            EXPECT_LT(std::abs(fl.x), 0.15f);  // the pairs meet on the centre line
            EXPECT_LT(b.Size().x, 1.0f);
        }
    }
}

TEST(ModelVehicles, WheelsAreCentredOnAnAxleAlongX) {
    for (const std::string& name : ModelNames(ModelKind::Wheel)) {
        const Bounds b = ModelBounds(GetModel(name));
        EXPECT_LT(glm::length(b.Center()), 0.01f) << name;
        // Being thinner along x than it is tall means the axle runs along x; the next check, equal
        // height and depth, makes it round.
        EXPECT_LT(b.Size().x, b.Size().y) << name;
        EXPECT_NEAR(b.Size().y, b.Size().z, 0.05f) << name;
    }
}

// Every vehicle carries its driver, the ragdoll of its crash: seated between the axles, over
// the road, and out of sight under the roof of a closed car. The standing rider is the same figure.
TEST(ModelCharacters, EveryVehicleSeatsItsDriver) {
    // The same list is applied to the standing Rider and to the driver in every vehicle, so both
    // must use identical part names.
    const char* const limbs[] = {"Hips",        "Torso",         "Head",         "LeftUpperArm",
                                 "LeftForearm", "RightUpperArm", "RightForearm", "LeftThigh",
                                 "LeftShin",    "RightThigh",    "RightShin"};
    const Model& rider = GetModel("Rider");
    for (const char* limb : limbs) {
        ASSERT_NE(rider.FindPart(limb), nullptr) << limb;
        EXPECT_NE(rider.FindPart(limb)->mesh, nullptr) << limb;
    }
    EXPECT_GT(PartPosition(rider, "Head").y, PartPosition(rider, "Torso").y);
    EXPECT_LT(PartPosition(rider, "LeftUpperArm").x, 0.f);
    EXPECT_GT(PartPosition(rider, "RightThigh").x, 0.f);
    EXPECT_NEAR(ModelBounds(rider).Size().y, 1.8f, 0.15f);

    for (const std::string& name : ModelNames(ModelKind::Vehicle)) {
        SCOPED_TRACE(name);
        const Model& m = GetModel(name);
        ASSERT_NE(m.FindPart("Driver"), nullptr);
        EXPECT_EQ(m.FindPart("Driver")->mesh, nullptr);
        EXPECT_EQ(m.FindPart("Hips")->parent, "Driver");
        // The figure's extent, limb by limb, in the vehicle's space.
        Bounds figure{Vector3(INFINITY), Vector3(-INFINITY)}, body = m.FindPart("Body")->mesh->GetBounds();
        for (const char* limb : limbs) {
            ASSERT_NE(m.FindPart(limb), nullptr) << limb;
            // FindPart returns a pointer into the parts vector, so subtracting its start gives the
            // index that PartMatrix needs.
            const std::size_t i = static_cast<std::size_t>(m.FindPart(limb) - m.parts.data());
            const Bounds b = m.parts[i].mesh->GetBounds();
            // The three bits of c choose min or max per axis: c = 5 takes max x, min y, max z. All
            // eight corners are transformed because a rotated limb's extremes need not come from
            // its original min and max corners.
            for (int c = 0; c < 8; ++c) {
                const Vector3 p((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
                const Vector3 at(PartMatrix(m, i) * Vector4(p, 1.f));
                figure.min = glm::min(figure.min, at);
                figure.max = glm::max(figure.max, at);
            }
        }
        EXPECT_GT(figure.min.y, 0.f) << "above the road";
        const float hipsZ = PartPosition(m, "Hips").z;
        EXPECT_GT(hipsZ, PartPosition(m, "RLWheel").z);
        EXPECT_LT(hipsZ, PartPosition(m, "FLWheel").z);
        if (name == "Bike") continue;  // the rider sits astride
        // The figure is measured in the vehicle's space but the body in its own mesh space, so the
        // comparison holds as long as Body sits unmoved at the origin.
        EXPECT_GT(figure.min.x, body.min.x) << "inside the body";
        EXPECT_LT(figure.max.x, body.max.x) << "inside the body";
        if (name != "Buggy") {
            EXPECT_LT(figure.max.y, body.max.y) << "hidden under the roof";
        }
    }
}

// The pieces a crash tears off hang on the body at their hinge, on its outside.
TEST(ModelVehicles, DoorsAndBonnetLieOnTheBody) {
    for (const std::string& name : ModelNames(ModelKind::Vehicle)) {
        SCOPED_TRACE(name);
        const Model& m = GetModel(name);
        const Bounds body = m.FindPart("Body")->mesh->GetBounds();
        for (const char* panel : {"Bonnet", "LeftDoor", "RightDoor", "Tailgate"}) {
            const ModelPart* p = m.FindPart(panel);
            // Panels are optional: a vehicle without one is skipped, but a panel that exists must
            // hang on Body and have a mesh.
            if (!p) continue;
            EXPECT_EQ(p->parent, "Body") << panel;
            ASSERT_NE(p->mesh, nullptr) << panel;
        }
        for (const char* door : {"LeftDoor", "RightDoor"}) {
            const ModelPart* p = m.FindPart(door);
            if (!p) continue;
            const Bounds b = p->mesh->GetBounds();
            const float side = door[0] == 'L' ? -1.f : 1.f;
            // Drawn from its hinge at the front edge backwards, outside the body's side.
            EXPECT_LT(b.max.z, 0.01f) << door;
            // Takes the door's inner face, max x on the left and min x on the right, and mirrors
            // it to the positive side. With a body half-width of 0.9, a left door hinged at -0.9
            // whose mesh ends at x = 0 gives 0.9, above the limit of 0.87.
            EXPECT_GE(side * (p->position.x + (side < 0 ? b.max.x : b.min.x)), body.max.x - 0.03f) << door;
        }
        if (const ModelPart* bonnet = m.FindPart("Bonnet")) {
            EXPECT_GT(bonnet->mesh->GetBounds().max.z, 0.3f) << "reaches forward from its hinge";
            EXPECT_GT(bonnet->position.z, 0.f) << "over the front";
        }
    }
    EXPECT_NE(GetModel("Bike").FindPart("FrontFork"), nullptr);
    EXPECT_EQ(GetModel("Bike").FindPart("RearFork")->parent, "Body");
}

TEST(ModelProps, GatePanelsHingeAtTheRoadEdges) {
    const Model& gate = GetModel("Gate");
    const ModelPart* left = gate.FindPart("LeftPanel");
    const ModelPart* right = gate.FindPart("RightPanel");
    // Both pointers are read below, so a missing panel has to end the test here.
    ASSERT_TRUE(left && right);
    // Mesh bounds are relative to the hinge: a left panel reaching past 3.0 ends beyond -3.6 + 3.0
    // = -0.6, and the right one mirrors it, so the closed gate leaves a gap of less than 1.2.
    EXPECT_FLOAT_EQ(left->position.x, -3.6f);
    EXPECT_FLOAT_EQ(right->position.x, 3.6f);
    // Each panel reaches from its hinge toward the middle of the road.
    EXPECT_GT(left->mesh->GetBounds().max.x, 3.0f);
    EXPECT_LT(right->mesh->GetBounds().min.x, -3.0f);
}

TEST(ModelMaterials, SharedAndDistinct) {
    EXPECT_EQ(ModelMaterial("Lit"), ModelMaterial("Lit"));
    // An unknown material name yields null instead of throwing, unlike GetModel.
    EXPECT_EQ(ModelMaterial("Nope"), nullptr);
    EXPECT_EQ(ModelMaterial("Glow")->shading, Shading::Unlit);
    EXPECT_TRUE(ModelMaterial("Facade")->mainTexture);
    EXPECT_TRUE(ModelMaterial("Stripes")->mainTexture);
    // Every vehicle, prop and building together uses only a handful of materials.
    std::set<const Material*> used;
    // The set collects addresses, so parts sharing a material count once, while a private copy
    // would add to the total. Mounts without a material are skipped.
    for (const std::string& name : ModelNames())
        for (const ModelPart& p : GetModel(name).parts)
            if (p.material) used.insert(p.material.get());
    EXPECT_LE(used.size(), ModelMaterialNames().size());
}

}  // namespace
