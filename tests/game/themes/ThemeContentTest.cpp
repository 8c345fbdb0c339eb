/*
 * Checks the theme table as data and then its effect on a small scene. The first tests measure the
 * colours of the parsed table, and spoil copies of its JSON to see that the parser names the file
 * and the field at fault. The scene tests attach the theme content to a manager, change the theme
 * and read the result from the render settings, the shared materials and the particle objects.
 * Those are static or shared, so the scene fixture resets the world and the render settings when
 * it goes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "content/models/Models.h"
#include "content/themes/ThemeContent.h"
#include "content/themes/ThemeTable.h"
#include "content/track/TrackPrefabs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/themes/ArrayHolder.h"
#include "tests/game/themes/ThemeRun.h"

namespace {

using nlohmann::json;

const ThemeTable::Table& Table() {
    const auto& table = ThemeTable::Themes();
    EXPECT_TRUE(table.has_value());
    return *table;
}

// Straight-line distance in RGB with alpha left out: 0 for equal colours, about 1.73 from black to
// white.
float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}
// The weights add up to 1, so a grey keeps its own value (0.5 stays 0.5), and green counts most.
float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
// The spread between the strongest and weakest channel, relative to the strongest: (0.2, 0.4, 0.5)
// gives 0.3 / 0.5 = 0.6. Black returns 0 instead of dividing by zero.
float Saturation(const Color& c) {
    const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi > 0.f ? (hi - lo) / hi : 0.f;
}

TEST(ThemeTableContent, TenOrMoreThemesFromCalmDayToVividNight) {
    const ThemeTable::Table& t = Table();
    ASSERT_GE(t.themes.size(), 10u);
    const auto& day = t.themes.front();
    const auto& night = t.themes.back();
    EXPECT_GT(Luma(day.fog), 0.6f) << "theme 0 is daylight";
    EXPECT_LT(Luma(night.fog), 0.15f) << "the highest theme is night";
    EXPECT_GT(night.facade.litFraction, 0.5f) << "night shows lit windows";
    EXPECT_TRUE(night.flashFlicker);
    EXPECT_FALSE(day.flashFlicker);
    // Neighbours are compared, since those follow each other in play; themes further apart may
    // look alike. The two distances are added, so a fog that moves by 0.3 and a light that moves
    // by 0.1 pass together at 0.4.
    for (std::size_t i = 1; i < t.themes.size(); ++i) {
        const auto& a = t.themes[i - 1];
        const auto& b = t.themes[i];
        // Told apart at a glance: the sky (fog) or the light on the world must move clearly.
        EXPECT_GT(Distance(a.fog, b.fog) + Distance(a.equator, b.equator), 0.35f) << a.name << " and " << b.name;
        EXPECT_NE(a.effect, b.effect) << a.name << " and " << b.name << " share their effect";
    }
}

TEST(ThemeTableContent, WaterIsCalm) {
    const ThemeTable::Table& t = Table();
    EXPECT_LT(Saturation(t.rippleDeep), 0.2f);
    EXPECT_LT(Saturation(t.rippleLight), 0.2f);
    for (const auto& theme : t.themes) {
        EXPECT_LT(Luma(theme.water), 0.5f) << theme.name;
        EXPECT_LT(Saturation(theme.water), 0.7f) << theme.name;
    }
}

// One way to break the table: `what` labels the case in messages, `spoil` makes the change in
// place, and `field` is the path the parser must report, with themes counted from 0.
struct BadTable {
    const char* what;
    std::function<void(json&)> spoil;
    const char* field;
};

TEST(ThemeTableContent, BadTablesNameTheFileAndTheField) {
    // The cases start from the embedded table, so they follow its layout. "too few" works only
    // while removing a single theme leaves fewer than the parser accepts; a longer table needs
    // more removed there.
    const json good = json::parse(TrackTables::EmbeddedText("themes.json"));
    const BadTable cases[] = {
        {"missing fog", [](json& j) { j["themes"][0].erase("fog"); }, "themes[0].fog"},
        {"bad colour", [](json& j) { j["themes"][2]["sky"] = "#12345"; }, "themes[2].sky"},
        {"not a colour", [](json& j) { j["themes"][2]["water"] = 7; }, "themes[2].water"},
        {"unknown effect", [](json& j) { j["themes"][3]["effect"]["kind"] = "lava"; }, "themes[3].effect.kind"},
        {"unknown model", [](json& j) { j["themes"][1]["tail"]["Rocket"] = j["themes"][1]["tail"]["default"]; },
         "themes[1].tail.Rocket"},
        {"no default tail", [](json& j) { j["themes"][4]["tail"].erase("default"); }, "themes[4].tail.default"},
        {"misspelt field", [](json& j) { j["themes"][5]["flash"]["flikcer"] = true; }, "themes[5].flash.flikcer"},
        {"out of range", [](json& j) { j["themes"][6]["facade"]["litFraction"] = 1.5; },
         "themes[6].facade.litFraction"},
        {"too few", [](json& j) { j["themes"].erase(j["themes"].begin()); }, "themes"},
        {"no ripple", [](json& j) { j.erase("waterRipple"); }, "waterRipple"},
    };
    // The unspoiled table goes through the same dump and parse first, so a failure below comes
    // from the change and not from the round trip.
    EXPECT_NO_THROW(ThemeTable::Parse(good.dump()));
    for (const BadTable& c : cases) {
        // A fresh copy for each case keeps one fault from hiding the next.
        json bad = good;
        c.spoil(bad);
        try {
            ThemeTable::Parse(bad.dump());
            // Reached only when Parse() did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const ThemeTable::TableError& e) {
            EXPECT_EQ(e.file(), "themes.json") << c.what;
            EXPECT_EQ(e.field(), c.field) << c.what << ": " << e.what();
        }
    }
    try {
        // The second argument is the name the error reports; the calls above leave it out and get
        // "themes.json".
        ThemeTable::Parse("{ not json", "custom.json");
        ADD_FAILURE() << "broken JSON accepted";
    } catch (const ThemeTable::TableError& e) {
        EXPECT_EQ(e.file(), "custom.json");
    }
}

// The run scene's theme pieces as the endless scene attaches them.
struct ThemedScene : GameTestWorld {
    // The world owns these objects; the pointers are good until the destructor resets it.
    ThemeManager* themes = nullptr;
    EnvironmentHandler* env = nullptr;
    Camera* camera = nullptr;

    ThemedScene() {
        RenderSettings::Reset();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        GameObject::Create("Sun")->AddComponent<Light>();
        GameObject* go = GameObject::Create("GameManager");
        // Inactive while the manager and its content are attached, so that neither starts before
        // the other is there. Activating the object starts both, and the step runs their first
        // frame.
        go->SetActive(false);
        themes = go->AddComponent<ThemeManager>();
        env = AttachThemeContent(go);
        go->SetActive(true);
        Step(1);
    }
    ~ThemedScene() {
        World::Get().Reset();
        // Render settings are static and would carry the last theme's colours into the next test.
        RenderSettings::Reset();
    }
};

TEST(ThemeScene, ApplyingAThemeRepaintsAmbientFogFacadeAndWater) {
    ThemedScene scene;
    ASSERT_NE(scene.env, nullptr);
    ASSERT_EQ(scene.themes->environmentHandler_ref.get(), scene.env);
    ASSERT_NE(scene.themes->GetComponent<Complement_PopupText>(), nullptr);
    const ThemeTable::Table& t = Table();
    // These handles are taken once, and the later checks see the repaint through them. That works
    // because the theme code changes the shared material itself and not a copy of it.
    const auto facade = ModelMaterial("Facade");
    const auto water = ModelMaterial("Water");

    EXPECT_EQ(RenderSettings::ambientSkyColor, t.themes[0].sky) << "theme 0 is applied before the first frame";
    EXPECT_EQ(RenderSettings::ambientEquatorColor, t.themes[0].equator);
    EXPECT_EQ(RenderSettings::ambientGroundColor, t.themes[0].ground);
    const auto dayFacade = facade->mainTexture;
    EXPECT_EQ(dayFacade, scene.env->blockTextureArray[0]);

    // Themes count from 0, so with ten of them the night theme is number 9.
    const int night = static_cast<int>(t.themes.size()) - 1;
    ThemeManager::currentTheme = night;
    // The second argument in both calls is the theme shown until then: 0 here, the night theme in
    // the call further down.
    scene.env->changeTheme(night, 0);
    EXPECT_EQ(RenderSettings::ambientSkyColor, t.themes[night].sky);
    EXPECT_EQ(RenderSettings::ambientEquatorColor, t.themes[night].equator);
    EXPECT_EQ(RenderSettings::ambientGroundColor, t.themes[night].ground);
    EXPECT_EQ(RenderSettings::fogColor, t.themes[night].fog);
    EXPECT_EQ(scene.camera->backgroundColor, t.themes[night].fog) << "the sky behind the fog matches it";
    EXPECT_NE(facade->mainTexture, dayFacade);
    EXPECT_EQ(facade->mainTexture, scene.env->blockTextureArray[static_cast<std::size_t>(night)]);
    EXPECT_EQ(water->color, t.themes[night].water);
    EXPECT_TRUE(scene.env->EnvironmentParticalEffects[static_cast<std::size_t>(night)]->gameObject()->activeSelf());
    // The effect of theme 0 is expected to stay on beside the new one, so switching off all but
    // the current effect would break this.
    EXPECT_TRUE(scene.env->EnvironmentParticalEffects[0]->gameObject()->activeSelf());

    // Past the last theme the look stays on the last one.
    scene.env->changeTheme(night + 5, night);
    // With ten themes the call asks for number 14, which has no entry, and the last theme's
    // colours must still stand.
    EXPECT_EQ(RenderSettings::ambientEquatorColor, t.themes[night].equator);
}

TEST(ThemeScene, EveryVehicleModelCarriesOneTailGroupPerTheme) {
    ThemedScene scene;
    const std::size_t themeCount = Table().themes.size();
    // Vehicle numbers start at 1 and include VehicleCount() itself.
    for (int vehicle = 1; vehicle <= VehicleCount(); ++vehicle) {
        GameObject* model = Object::Instantiate(WithThemeTails(VehiclePrefab(vehicle)), Vector3(0.f), Quat::identity);
        Transform* reference = model->transform()->FindDeep("Tail_Particals_Refrence");
        ASSERT_NE(reference, nullptr) << "vehicle " << vehicle;
        Transform* holderObject = reference->Find("ParticalsRefrence");
        ASSERT_NE(holderObject, nullptr);
        auto* holder = holderObject->gameObject()->GetComponent<ArrayHolder>();
        ASSERT_NE(holder, nullptr);
        // Groups are looked up by theme number, so a model with fewer groups than themes would be
        // indexed past its end in the later themes.
        ASSERT_EQ(holder->particleArray.size(), themeCount) << "vehicle " << vehicle;
        EXPECT_NE(reference->Find("WheelieParticle"), nullptr);
        for (std::size_t i = 0; i < themeCount; ++i) {
            const auto& group = holder->particleArray[i].particles;
            ASSERT_FALSE(group.empty());
            for (const auto& p : group) {
                // A fresh copy has group 0 on and the others off. From the second vehicle on the
                // current theme is already 5, so this state has to come from the prefab and not
                // from the theme logic.
                EXPECT_EQ(p->gameObject()->activeSelf(), i == 0) << "vehicle " << vehicle << " theme " << i;
                EXPECT_NE(p->gameObject()->GetComponent<ParticleSystem>(), nullptr);
                EXPECT_LT(p->localPosition().z, 0.f) << "tail particles leave from the back";
            }
        }

        // The car hands the groups to the theme logic and switches them to the current theme.
        scene.themes->playerParticalEffects = holder->particleArray;
        // Theme 5 exists in any table that passes the check for ten or more.
        ThemeManager::currentTheme = 5;
        scene.themes->changePartical();
        for (const auto& p : holder->particleArray[5].particles) EXPECT_TRUE(p->gameObject()->activeSelf());
        // Group 0 stays lit beside the current group, as theme 0's effect does in the
        // surroundings.
        for (const auto& p : holder->particleArray[0].particles) EXPECT_TRUE(p->gameObject()->activeSelf());
        // The scene is shared by all vehicles, so the model is removed and a frame run before the
        // next one. The manager still holds the old groups until the next pass assigns new ones,
        // which is done before changePartical() is called.
        Object::Destroy(model);
        scene.Step(1);
    }
}

}  // namespace
