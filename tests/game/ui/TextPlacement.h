#pragma once
// Where the texts of the shipped interface land on the screen, and the rules they keep: a text
// stays inside its own rectangle, inside the plate or card it is written on and inside the
// screen, and covers no other text, icon or button of the same screen. The blocks come from the
// engine's layout (headless) or from the drawn glyphs (GL tests) through the same checks.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

namespace placement {

inline RectF Bounds(const Matrix4x4& m, const RectF& local) {
    const Vector2 corners[4] = {{local.x, local.y},
                                {local.x + local.width, local.y},
                                {local.x, local.y + local.height},
                                {local.x + local.width, local.y + local.height}};
    Vector2 lo(1e9f), hi(-1e9f);
    for (const Vector2& p : corners) {
        const Vector2 w(m[0][0] * p.x + m[1][0] * p.y + m[3][0], m[0][1] * p.x + m[1][1] * p.y + m[3][1]);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// An element's rectangle on the screen, following its own and its parents' scale.
inline RectF ScreenRectOf(GameObject* go) {
    RectTransform* rt = RectTransform::Of(go);
    return Bounds(go->transform()->localToWorldMatrix(), rt->rect());
}

// The block of a text's lines on the screen, as the engine lays them out.
inline RectF LaidOutBlock(Text* t) {
    RectTransform* rt = RectTransform::Of(t->gameObject());
    const RectF r = rt->rect();
    const RectF b = t->BlockIn({r.width, r.height});
    return Bounds(t->transform()->localToWorldMatrix(), {r.x + b.x, r.y + b.y, b.width, b.height});
}

inline bool Inside(const RectF& in, const RectF& out, float tolerance) {
    return in.x >= out.x - tolerance && in.y >= out.y - tolerance && in.x + in.width <= out.x + out.width + tolerance &&
           in.y + in.height <= out.y + out.height + tolerance;
}

inline bool Overlap(const RectF& a, const RectF& b, float tolerance) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > tolerance && h > tolerance;
}

inline std::string Describe(const RectF& r) {
    std::ostringstream o;
    o << "[" << r.x << ", " << r.y << " " << r.width << " x " << r.height << "]";
    return o.str();
}

inline bool IsAncestor(const GameObject* maybe, const GameObject* of) {
    for (const Transform* t = of->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == maybe) return true;
    return false;
}

// The opaque plate (button) or card a text is written on: its nearest ancestor with an opaque
// image. Null for texts written straight over the game.
inline GameObject* PanelOf(GameObject* text) {
    for (Transform* t = text->transform()->parent(); t; t = t->parent()) {
        RectTransform* rt = RectTransform::Of(t->gameObject());
        Graphic* g = rt ? rt->linkedGraphic() : nullptr;
        if (g && g->isActiveAndEnabled() && dynamic_cast<Image*>(g) && g->color.a >= 0.9f) return t->gameObject();
    }
    return nullptr;
}

inline bool Drawn(Graphic* g) { return g && g->isActiveAndEnabled() && g->gameObject()->activeInHierarchy(); }

// Things a text must not be written over: icons (textured images) and buttons.
inline bool IsObstacle(Graphic* g) {
    if (auto* raw = dynamic_cast<RawImage*>(g)) return raw->texture && raw->color.a > 0.05f;
    if (auto* img = dynamic_cast<Image*>(g)) return img->sprite || img->GetComponent<Button>();
    return false;
}

using BlockFn = std::function<RectF(Text*)>;

// Every rule broken by the visible texts under `roots` (what shows at once) on a screen of
// `screen` pixels.
inline std::vector<std::string> Problems(const std::vector<GameObject*>& roots, Vector2 screen,
                                         const BlockFn& blockOf = LaidOutBlock) {
    Canvas::ForceUpdateCanvases();
    std::vector<std::string> found;
    std::vector<Text*> all;
    std::vector<Graphic*> graphics;
    for (GameObject* root : roots) {
        if (!root || !root->activeInHierarchy()) continue;
        for (Text* t : root->GetComponentsInChildren<Text>(false)) all.push_back(t);
        for (Graphic* g : root->GetComponentsInChildren<Graphic>(false)) graphics.push_back(g);
    }
    const float k = screen.y / 1920.f < screen.x / 1080.f ? screen.y / 1920.f : screen.x / 1080.f;
    const float tol = 1.5f + 4.f * k;  // a pixel of rounding and the outline drawn around glyphs
    const RectF screenRect{0.f, 0.f, screen.x, screen.y};
    struct Placed {
        Text* text;
        RectF block;
    };
    std::vector<Placed> texts;
    for (Text* t : all) {
        if (!Drawn(t) || t->text.empty() || t->color.a <= 0.05f) continue;
        const RectF block = blockOf(t);
        const std::string name = "\"" + t->text + "\" (" + t->gameObject()->name + ") " + Describe(block);
        if (!Inside(block, ScreenRectOf(t->gameObject()), tol))
            found.push_back(name + " leaves its rectangle " + Describe(ScreenRectOf(t->gameObject())));
        if (GameObject* panel = PanelOf(t->gameObject()); panel && !Inside(block, ScreenRectOf(panel), tol))
            found.push_back(name + " leaves its panel " + panel->name + " " + Describe(ScreenRectOf(panel)));
        if (!Inside(block, screenRect, tol)) found.push_back(name + " leaves the screen");
        texts.push_back({t, block});
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (Overlap(texts[i].block, texts[j].block, tol))
                found.push_back("\"" + texts[i].text->text + "\" and \"" + texts[j].text->text + "\" overlap");
        for (Graphic* g : graphics) {
            if (!Drawn(g) || !IsObstacle(g) || IsAncestor(g->gameObject(), texts[i].text->gameObject())) continue;
            if (Overlap(texts[i].block, ScreenRectOf(g->gameObject()), tol))
                found.push_back("\"" + texts[i].text->text + "\" is under or over " + g->gameObject()->name);
        }
    }
    return found;
}

inline std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += "\n  " + l;
    return all;
}

}  // namespace placement
