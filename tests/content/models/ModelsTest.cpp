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

Vector3 PartPosition(const Model& m, std::string_view name) {
    for (std::size_t i = 0; i < m.parts.size(); ++i)
        if (m.parts[i].name == name) return Vector3(PartMatrix(m, i)[3]);
    ADD_FAILURE() << m.name << " has no part " << name;
    return Vector3(0.f);
}

TEST(ModelCatalogue, NamesAreUniqueAndCoverTheContentBrief) {
    const auto names = ModelNames();
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    for (const char* required :
         {"SportsCar",   "MuscleCar",    "Pickup",    "Buggy",        "Bike",           "Van",       "TrafficCone",
          "OilBarrel",   "Barricade",    "Container", "Gate",         "PowerCube",      "Key",       "FinishArch",
          "Rider",       "CrashBike",    "PineTree",  "RoundTree",    "PalmTree",       "LampPost",  "Flag",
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
        ASSERT_FALSE(m.parts.empty());
        std::set<std::string> partNames;
        int meshes = 0;
        for (std::size_t i = 0; i < m.parts.size(); ++i) {
            const ModelPart& p = m.parts[i];
            EXPECT_TRUE(partNames.insert(p.name).second) << "duplicate part " << p.name;
            EXPECT_NO_THROW(PartMatrix(m, i)) << p.name;
            if (!p.mesh) continue;  // a mount or pivot
            ++meshes;
            EXPECT_FALSE(p.mesh->vertices.empty()) << p.name;
            EXPECT_FALSE(p.mesh->indices.empty()) << p.name;
            EXPECT_TRUE(WindingMatchesNormals(*p.mesh));
            // Parts share the library's materials, so the renderer can batch them.
            ASSERT_TRUE(p.material) << p.name;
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
        if (m.kind == ModelKind::Wheel) continue;
        const Bounds b = ModelBounds(m);
        EXPECT_GE(b.min.y, -0.01f) << name;
        EXPECT_LE(b.min.y, 0.2f) << name;
        EXPECT_GT(b.max.y, 0.2f) << name;
        // Footprints are centred on the origin; decorations keep their pivot at the pole or trunk.
        if (m.kind == ModelKind::Decoration || m.kind == ModelKind::Nature || m.kind == ModelKind::Character) continue;
        const Vector3 c = b.Center(), s = b.Size();
        EXPECT_LE(std::abs(c.x), 0.25f * s.x + 0.05f) << name;
        EXPECT_LE(std::abs(c.z), 0.25f * s.z + 0.05f) << name;
    }
}

TEST(ModelCatalogue, CachedUnknownAndThreadSafe) {
    const Model* first = &GetModel("SportsCar");
    EXPECT_EQ(first, &GetModel("SportsCar"));
    EXPECT_EQ(FindModel("NoSuchModel"), nullptr);
    try {
        GetModel("NoSuchModel");
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("NoSuchModel"), std::string::npos);
    }
    const auto names = ModelNames();
    std::vector<const Model*> seen[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string& n = names[(i * 7 + static_cast<std::size_t>(t) * 13) % names.size()];
                seen[t].push_back(&GetModel(n));
            }
        });
    }
    for (auto& th : threads) th.join();
    for (std::size_t i = 0; i < names.size(); ++i) {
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
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) EXPECT_GT(glm::length(all[a] - all[b]), 0.05f);
        // The wheel model sits on the mounts and touches the ground.
        const Model* wheel = FindModel(m.wheelModel);
        ASSERT_NE(wheel, nullptr) << m.wheelModel;
        EXPECT_EQ(wheel->kind, ModelKind::Wheel);
        const Bounds wb = ModelBounds(*wheel);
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
        EXPECT_LT(b.Size().x, b.Size().y) << name;
        EXPECT_NEAR(b.Size().y, b.Size().z, 0.05f) << name;
    }
}

TEST(ModelCharacters, RiderAndCrashBikeHaveTheirRagdollParts) {
    const char* const limbs[] = {"Hips",        "Torso",         "Head",         "LeftUpperArm",
                                 "LeftForearm", "RightUpperArm", "RightForearm", "LeftThigh",
                                 "LeftShin",    "RightThigh",    "RightShin"};
    for (const char* name : {"Rider", "CrashBike"}) {
        const Model& m = GetModel(name);
        for (const char* limb : limbs) {
            ASSERT_NE(m.FindPart(limb), nullptr) << name << " " << limb;
            EXPECT_NE(m.FindPart(limb)->mesh, nullptr) << limb;
        }
    }
    const Model& rider = GetModel("Rider");
    EXPECT_GT(PartPosition(rider, "Head").y, PartPosition(rider, "Torso").y);
    EXPECT_LT(PartPosition(rider, "LeftUpperArm").x, 0.f);
    EXPECT_GT(PartPosition(rider, "RightThigh").x, 0.f);
    EXPECT_NEAR(ModelBounds(rider).Size().y, 1.8f, 0.15f);

    const Model& crash = GetModel("CrashBike");
    for (const char* part : {"Body", "FrontFork", "FrontWheel", "RearFork", "RearWheel", "Rider"})
        EXPECT_NE(crash.FindPart(part), nullptr) << part;
    EXPECT_EQ(crash.FindPart("FrontWheel")->parent, "FrontFork");
    EXPECT_EQ(crash.FindPart("RearWheel")->parent, "RearFork");
    EXPECT_EQ(crash.FindPart("Hips")->parent, "Rider");
    // Seated: the hips sit over the seat, between the wheels.
    const Vector3 hips = PartPosition(crash, "Hips");
    EXPECT_GT(hips.y, 0.9f);
    EXPECT_GT(hips.z, PartPosition(crash, "RearWheel").z);
    EXPECT_LT(hips.z, PartPosition(crash, "FrontWheel").z);
}

TEST(ModelProps, GatePanelsHingeAtTheRoadEdges) {
    const Model& gate = GetModel("Gate");
    const ModelPart* left = gate.FindPart("LeftPanel");
    const ModelPart* right = gate.FindPart("RightPanel");
    ASSERT_TRUE(left && right);
    EXPECT_FLOAT_EQ(left->position.x, -3.6f);
    EXPECT_FLOAT_EQ(right->position.x, 3.6f);
    // Each panel reaches from its hinge toward the middle of the road.
    EXPECT_GT(left->mesh->GetBounds().max.x, 3.0f);
    EXPECT_LT(right->mesh->GetBounds().min.x, -3.0f);
}

TEST(ModelMaterials, SharedAndDistinct) {
    EXPECT_EQ(ModelMaterial("Lit"), ModelMaterial("Lit"));
    EXPECT_EQ(ModelMaterial("Nope"), nullptr);
    EXPECT_EQ(ModelMaterial("Glow")->shading, Shading::Unlit);
    EXPECT_TRUE(ModelMaterial("Facade")->mainTexture);
    EXPECT_TRUE(ModelMaterial("Stripes")->mainTexture);
    // Every vehicle, prop and building together uses only a handful of materials.
    std::set<const Material*> used;
    for (const std::string& name : ModelNames())
        for (const ModelPart& p : GetModel(name).parts)
            if (p.material) used.insert(p.material.get());
    EXPECT_LE(used.size(), ModelMaterialNames().size());
}

}  // namespace
