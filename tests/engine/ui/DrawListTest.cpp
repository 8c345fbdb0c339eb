/*
 * Builds small canvases in a test world and checks the UI draw commands made from them: their
 * order, tint, alpha, rectangles, text and effect fields, and the models shown inside elements. A
 * test creates components, steps the world, calls Canvas::BuildDrawList and compares commands by
 * index, so the order in which elements are created matters. Many later changes are followed by a
 * rebuild with no step between, which pins that the build reads the current component state.
 * Changes that come from the pointer need a step first, because the pointer is handled while the
 * world steps.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderGather.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestWorld.h"

using namespace uitest;

namespace {

class DrawList : public ::testing::Test {
protected:
    // The screen size is static and some tests below halve it, so it is put back before each test;
    // the expected pixel values depend on it.
    void SetUp() override { Screen::SetSize(1080, 1920); }
    // Starts from an empty vector, so the result is one build's output; tests about reuse pass
    // their own vector instead.
    std::vector<UiCommand> Build() {
        std::vector<UiCommand> out;
        Canvas::BuildDrawList(out);
        return out;
    }
    // googletest constructs a new fixture for each test, so this world is new each time and exists
    // before SetUp runs.
    TestWorld w;
};

TEST_F(DrawList, OrdersCanvasesBySortingOrderThenParentsBeforeChildren) {
    Canvas* top = MakeCanvas(5, 0.f, "Top");
    // Created second but sorted first, so creation order alone cannot produce the expected result.
    Canvas* bottom = MakeCanvas(-1, 0.f, "Bottom");
    Image* topImage = MakeImage(top, "t", {0, 0}, {10, 10}, Color::Red());
    Image* parent = MakeImage(bottom, "p", {0, 0}, {50, 50}, Color::Green());
    Image* child = MakeImage(parent, "c", {0, 0}, {20, 20}, Color::Blue());
    // Created after the child, yet a sibling of its parent: the walk goes depth first, so a later
    // sibling is drawn over the whole subtree of an earlier one.
    Image* sibling = MakeImage(bottom, "s", {0, 0}, {30, 30}, Color::Yellow());
    (void)topImage;
    (void)child;
    (void)sibling;
    w.Step();

    auto cmds = Build();
    // An ASSERT rather than an EXPECT, since the lines below index the vector and must not run if
    // it is shorter.
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].color, Color::Green());
    EXPECT_EQ(cmds[1].color, Color::Blue());
    EXPECT_EQ(cmds[2].color, Color::Yellow());
    EXPECT_EQ(cmds[3].color, Color::Red());

    // Sorting order changes take effect at the next build; equal orders keep creation order.
    top->sortingOrder = -1;
    // Both canvases now have order -1. The red one was created first, so it moves from last to
    // first.
    cmds = Build();
    ASSERT_EQ(cmds.size(), 4u);
    EXPECT_EQ(cmds[0].color, Color::Red());
    EXPECT_EQ(cmds[1].color, Color::Green());
    // 0 is again above the other canvas's -1, so red returns to the end.
    top->sortingOrder = 0;
    cmds = Build();
    EXPECT_EQ(cmds[0].color, Color::Green());
    EXPECT_EQ(cmds[3].color, Color::Red());
    (void)parent;
}

TEST_F(DrawList, CanvasGroupsMultiplyAlphaAndHiddenThingsAreSkipped) {
    Canvas* canvas = MakeCanvas();
    RectTransform* outer = MakeRect(canvas, "outer", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The two nested groups give 0.5 * 0.5 = 0.25, which scales the image's own alpha of 0.8 to
    // 0.2.
    outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    RectTransform* inner = MakeRect(outer, "inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    Image* img = MakeImage(inner, "img", {0, 0}, {10, 10}, Color(1, 1, 1, 0.8f));
    Image* off = MakeImage(inner, "disabled", {0, 0}, {10, 10});
    Image* gone = MakeImage(inner, "inactive", {0, 0}, {10, 10});
    Image* invisible = MakeImage(inner, "alpha0", {0, 0}, {10, 10}, Color(1, 1, 1, 0));
    Image* emptyFill = MakeImage(inner, "fill0", {0, 0}, {10, 10});
    emptyFill->type = Image::Type::Filled;
    emptyFill->fillAmount = 0.f;
    // This image is active and enabled itself; it must be left out because its parent is inactive.
    MakeImage(gone, "under-inactive", {0, 0}, {10, 10});
    off->SetEnabled(false);
    gone->gameObject()->SetActive(false);
    (void)invisible;
    w.Step();

    auto cmds = Build();
    // One command out of six images: the others drop out through a disabled component, an inactive
    // object, an inactive parent, zero alpha and a zero fill amount.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_NEAR(cmds[0].color.a, 0.8f * 0.25f, 1e-6f);

    // The inner group still applies its own 0.5 but no longer takes the outer one, so the alpha
    // becomes 0.8 * 0.5 = 0.4.
    innerGroup->ignoreParentGroups = true;
    cmds = Build();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_NEAR(cmds[0].color.a, 0.8f * 0.5f, 1e-6f);

    img->gameObject()->SetActive(false);
    EXPECT_TRUE(Build().empty());
    // The image is switched back on so that the next empty list can be due to the disabled canvas
    // alone.
    img->gameObject()->SetActive(true);
    canvas->SetEnabled(false);
    EXPECT_TRUE(Build().empty());
}

TEST_F(DrawList, CarriesTextImageAndEffectFields) {
    Screen::SetSize(540, 960);  // scale 0.5
    Canvas* canvas = MakeCanvas();
    RectTransform* label = MakeRect(canvas, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 100});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "SCORE 12";
    text->fontSize = 60;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleRight;
    text->color = Color::White();
    auto* outline = label->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(0, 0, 0, 1);
    outline->effectDistance = {4, -4};

    auto tex = std::make_shared<Texture2D>(4, 2, "bar");
    RectTransform* bar = MakeRect(canvas, "bar", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {400, 400});
    auto* img = bar->gameObject()->AddComponent<Image>();
    img->sprite = tex;
    img->type = Image::Type::Filled;
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.25f;
    img->preserveAspect = true;
    auto* shadow = bar->gameObject()->AddComponent<Shadow>();
    shadow->effectDistance = {2, -6};
    w.Step();

    std::vector<UiCommand> cmds;
    Canvas::BuildDrawList(cmds);
    ASSERT_EQ(cmds.size(), 2u);
    const UiCommand& t = cmds[0];
    EXPECT_EQ(t.kind, UiCommand::Kind::Text);
    // Must hold before the next line dereferences the pointer.
    ASSERT_NE(t.text, nullptr);
    EXPECT_EQ(*t.text, "SCORE 12");  // fits its rect: drawn as written
    // Font sizes and effect distances are scaled like rectangles: 60 * 0.5 = 30 here, and the
    // outline's (4, -4) becomes (2, -2).
    EXPECT_FLOAT_EQ(t.fontSize, 30.f);
    EXPECT_TRUE(t.bold);
    EXPECT_EQ(t.alignment, TextAnchor::MiddleRight);
    EXPECT_TRUE(t.outline);
    // Outline and shadow are separate flags: this element has just an Outline and the bar below
    // just a Shadow, so neither may set the other's flag.
    EXPECT_FALSE(t.shadow);
    EXPECT_EQ(t.outlineDistance, Vector2(2, -2));
    // The screen centre is x = 270 and the 400 unit label is 200 pixels wide, so its left edge is
    // 270 - 100 = 170.
    EXPECT_NEAR(t.rect.x, 170.f, 1e-3f);
    EXPECT_NEAR(t.rect.width, 200.f, 1e-3f);

    const UiCommand& q = cmds[1];
    EXPECT_EQ(q.kind, UiCommand::Kind::Quad);
    // Compares addresses: the command points at the sprite's own texture object, not at a copy.
    EXPECT_EQ(q.texture, tex.get());
    EXPECT_EQ(q.fill, FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_TRUE(q.shadow);
    EXPECT_FALSE(q.outline);
    EXPECT_EQ(q.shadowDistance, Vector2(1, -3));
    // 200 x 200 pixels shrunk to the 2:1 sprite, centred on the pivot.
    EXPECT_NEAR(q.rect.width, 200.f, 1e-3f);
    EXPECT_NEAR(q.rect.height, 100.f, 1e-3f);
    // 480 is half of the 960 pixel height, 150 is the 300 unit offset at half scale, and 50 is
    // half of the fitted height. The result, 280, is the rectangle's lower edge with y pointing
    // up.
    EXPECT_NEAR(q.rect.y, 480 - 150 - 50, 1e-3f);

    // A disabled effect is not flagged (a pressed button drops its shadow this way).
    shadow->SetEnabled(false);
    // Building into the same vector replaces its contents, so the count stays at 2. The references
    // t and q point into that vector and are not used after this call.
    Canvas::BuildDrawList(cmds);
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_FALSE(cmds[1].shadow);
}

TEST_F(DrawList, ButtonTintsItsTargetByStateAndToggleHidesItsGraphicWhenOff) {
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, "button", {0, 0}, {200, 100});
    button->colors.disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    Image* box = MakeImage(canvas, "toggle", {0, 400}, {100, 100});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* check = MakeImage(box, "check", {0, 0}, {50, 50}, Color::Green());
    // The toggle starts off, so linking the graphic is enough to hide it; the box stays visible.
    toggle->graphic = check;
    w.Step();

    auto cmds = Build();
    ASSERT_EQ(cmds.size(), 2u);  // the check is hidden while off
    EXPECT_EQ(cmds[0].color, Color::White());

    button->interactable = false;
    // The silent setter skips the event but must still show the check, which adds the third
    // command.
    toggle->SetIsOnWithoutNotify(true);
    cmds = Build();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].color, Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(cmds[2].color, Color::Green());

    // Held down on the button: pressed tint while the pointer stays over it.
    button->interactable = true;
    // The pixel centre of the screen, where the button sits. The press takes effect on the tint
    // during the step that follows.
    w.PressPixels({540, 960});
    w.Step();
    cmds = Build();
    EXPECT_EQ(cmds[0].color, button->colors.pressedColor);
    w.Release();
    w.Step();
    cmds = Build();
    EXPECT_EQ(cmds[0].color, button->colors.highlightedColor);  // the mouse still hovers it
}

TEST_F(DrawList, CameraCanvasWithItsPlaneBeforeTheNearClipIsHidden) {
    Camera* cam = GameObject::Create("UiCamera")->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10.f;
    MakeImage(canvas, "panel", {0, 0}, {400, 400});
    w.Step();
    EXPECT_EQ(Build().size(), 1u);
    // The pointer is left here for the rest of the test, so the later change in the hover answer
    // comes from the plane distance and not from a move.
    Input::FeedPointerMove({540, 960});
    w.Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());

    // A pause sets the plane distance to 0: the canvas and its pointer targets go away.
    canvas->planeDistance = 0.f;
    w.Step();
    EXPECT_TRUE(Build().empty());
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
    canvas->planeDistance = 10.f;
    // No step since the distance was restored: the draw list follows the value at once, while the
    // hover answer above was read after a step.
    EXPECT_EQ(Build().size(), 1u);
}

TEST_F(DrawList, SteadyRebuildsReuseTheOutputVector) {
    Canvas* canvas = MakeCanvas();
    for (int i = 0; i < 50; ++i) MakeImage(canvas, "i", {float(i), 0}, {10, 10});
    w.Step();
    std::vector<UiCommand> out;
    // The first build may allocate; the pointer and capacity taken after it are the baseline for
    // the repeats.
    Canvas::BuildDrawList(out);
    ASSERT_EQ(out.size(), 50u);
    const UiCommand* data = out.data();
    const std::size_t cap = out.capacity();
    // If a build appended instead of replacing, the vector would hold 300 commands after these
    // calls. An unchanged data pointer and capacity show that it also did not reallocate.
    for (int i = 0; i < 5; ++i) Canvas::BuildDrawList(out);
    EXPECT_EQ(out.size(), 50u);
    EXPECT_EQ(out.data(), data);
    EXPECT_EQ(out.capacity(), cap);
}

}  // namespace

// A model inside an element (a vehicle on a card) is drawn by the interface, between the element's
// graphic and its later siblings, in screen pixels with its depth scaled like its width; the world
// gathering leaves it out, and takes it back once it is out of the interface.
TEST_F(DrawList, ModelsInsideElementsAreDrawnInTheirPlaceAndNotByTheWorld) {
    Canvas* canvas = MakeCanvas();
    Image* card = MakeImage(canvas, "card", {100, 0}, {400, 400}, Color::Green());
    GameObject* model = GameObject::Create("model");
    // With false the model keeps its local values and takes its place from the card, instead of
    // holding its world position.
    model->transform()->SetParent(card->transform(), false);
    model->transform()->SetLocalScale(Vector3(50.f));
    GameObject* part = GameObject::Create("part");
    // The mesh sits one level below the model, so the build has to search the element's
    // descendants and not just its direct children.
    part->transform()->SetParent(model->transform(), false);
    part->AddComponent<MeshFilter>()->mesh = MeshBuilder::Box(Vector3(1.f));
    part->AddComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>("m");
    Image* label = MakeImage(card, "label", {0, -150}, {300, 60}, Color::Blue());
    (void)label;
    w.Step();

    RenderFrame frame;
    // This overload fills the interface part of a frame, both the commands and the meshes they
    // refer to. Gather then adds the world's part to the same frame, so a model taken by both
    // would show up in both lists.
    Canvas::BuildDrawList(frame);
    RenderGather::Gather(frame, Screen::width, Screen::height);
    ASSERT_EQ(frame.ui.size(), 3u);
    EXPECT_EQ(frame.ui[0].color, Color::Green());
    ASSERT_EQ(frame.ui[1].kind, UiCommand::Kind::Meshes);
    EXPECT_EQ(frame.ui[2].color, Color::Blue());
    // The command carries a count, and the meshes themselves are in the frame's interfaceMeshes.
    ASSERT_EQ(frame.ui[1].meshCount, 1u);
    ASSERT_EQ(frame.interfaceMeshes.size(), 1u);
    const Matrix4x4& m = frame.interfaceMeshes[0].model;
    // At 1080 wide a canvas unit is a pixel: the card's centre is 100 right of the screen's.
    EXPECT_NEAR(m[3][0], 540.f + 100.f, 0.01f);
    // Row 3 of the matrix holds the translation. The card has no vertical offset, so y is the
    // middle of the 1920 pixel screen.
    EXPECT_NEAR(m[3][1], 960.f, 0.01f);
    // A unit box scaled by 50 at one pixel per unit: width and depth must both come out as 50.
    EXPECT_NEAR(m[0][0], 50.f, 1e-3f);
    EXPECT_NEAR(m[2][2], 50.f, 1e-3f);
    EXPECT_TRUE(frame.opaque.empty()) << "the world's cameras do not draw it";

    Screen::SetSize(540, 960);  // half the pixels: the depth halves with the width
    Canvas::BuildDrawList(frame);
    // Still one mesh after a second build into the same frame, so the old entry was replaced. The
    // matrix is read from the frame again because m referred to the earlier contents.
    ASSERT_EQ(frame.interfaceMeshes.size(), 1u);
    EXPECT_NEAR(frame.interfaceMeshes[0].model[0][0], 25.f, 1e-3f);
    EXPECT_NEAR(frame.interfaceMeshes[0].model[2][2], 25.f, 1e-3f);

    // With true the model keeps its world pose when detached, and as a root object it no longer
    // belongs to any canvas.
    model->transform()->SetParent(nullptr, true);
    Canvas::BuildDrawList(frame);
    RenderGather::Gather(frame, Screen::width, Screen::height);
    EXPECT_TRUE(frame.interfaceMeshes.empty());
    // The card and its label remain; the mesh command between them is gone.
    EXPECT_EQ(frame.ui.size(), 2u);
    EXPECT_EQ(frame.opaque.size(), 1u) << "back in the world";
}
