#include "content/prefabs/ModelObject.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {
// Each part's parent as the catalogue means it: the latest earlier part of that name, else the
// model's root (-1).
std::vector<int> ParentsOf(const Model& m) {
    std::vector<int> parents;
    std::map<std::string, int> latest;
    for (std::size_t i = 0; i < m.parts.size(); ++i) {
        const auto it = latest.find(m.parts[i].parent);
        parents.push_back(m.parts[i].parent.empty() || it == latest.end() ? -1 : it->second);
        latest[m.parts[i].name] = static_cast<int>(i);
    }
    return parents;
}

bool NearlySame(const Matrix4x4& a, const Matrix4x4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
    return true;
}

// Compares the children of `t` (standing for part `of` of `m`, or its root for -1) with the
// parts whose parent it is, in catalogue order, then a vehicle's wheel model under each mount.
void ExpectChildren(const Model& m, const std::vector<int>& parents, Transform* t, int of, const Matrix4x4& rootWorld) {
    std::vector<int> expected;
    for (std::size_t j = 0; j < parents.size(); ++j)
        if (parents[j] == of) expected.push_back(static_cast<int>(j));
    const Model* wheel = m.kind == ModelKind::Vehicle && !m.wheelModel.empty() ? FindModel(m.wheelModel) : nullptr;
    const bool mount = wheel && of >= 0 &&
                       (m.parts[of].name == "FLWheel" || m.parts[of].name == "FRWheel" ||
                        m.parts[of].name == "RLWheel" || m.parts[of].name == "RRWheel");
    ASSERT_EQ(t->childCount(), static_cast<int>(expected.size()) + (mount ? 1 : 0))
        << m.name << " under " << (of < 0 ? std::string("the root") : m.parts[of].name);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        Transform* child = t->GetChild(static_cast<int>(k));
        const ModelPart& part = m.parts[expected[k]];
        EXPECT_EQ(child->gameObject()->name, part.name) << m.name << " child " << k;
        EXPECT_TRUE(NearlySame(child->localToWorldMatrix(), rootWorld * PartMatrix(m, expected[k])))
            << m.name << " part " << part.name << " is not where the catalogue puts it";
        ExpectChildren(m, parents, child, expected[k], rootWorld);
    }
    if (mount) {
        Transform* w = t->GetChild(static_cast<int>(expected.size()));
        EXPECT_EQ(w->gameObject()->name, m.parts[of].name + "Model");
        ExpectChildren(*wheel, ParentsOf(*wheel), w, -1, w->localToWorldMatrix());
    }
}

// Every model of the catalogue spawns as its parts, each under its parent, in catalogue order,
// posed as the catalogue says, with a wheel model under each of a vehicle's mounts.
TEST(SpawnModel, BuildsEveryModelsPartsInOrderUnderTheirParents) {
    TestWorld w;
    for (const std::string& name : ModelNames()) {
        const Model& m = GetModel(name);
        GameObject* root = SpawnModel(m);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(root->name, m.name);
        ExpectChildren(m, ParentsOf(m), root->transform(), -1, root->transform()->localToWorldMatrix());
        // A spawn under a parent builds the same tree there.
        GameObject* holder = GameObject::Create("Holder");
        holder->transform()->SetLocalPosition(Vector3(3.f, 1.f, -2.f));
        GameObject* placed = SpawnModel(m, holder->transform());
        ASSERT_EQ(placed->transform()->parent(), holder->transform());
        ExpectChildren(m, ParentsOf(m), placed->transform(), -1, placed->transform()->localToWorldMatrix());
        Object::Destroy(root);
        Object::Destroy(holder);
        w.Step();
    }
}

TEST(SpawnModel, UnknownNameIsNullAndLogged) {
    TestWorld w;
    EXPECT_EQ(SpawnModel("NoSuchModel"), nullptr);
    EXPECT_TRUE(Debug::Contains("Model 'NoSuchModel' does not exist"));
}
}  // namespace
