#pragma once
// The interface's part in the frame: keeps the canvases, lays them out, gathers the draw list
// and the pointer targets, and routes pointer events. Game code uses Canvas and EventSystem.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/RenderFrame.h"

class Canvas;
class Graphic;
class RectTransform;

class UiSystem : public EngineSystem {
public:
    static UiSystem& Get();

    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

    // Lays out every drawn canvas and refreshes the pointer targets; fills `out` when given, and
    // with `meshes` also takes the models inside interface elements (see UiCommand::Kind::Meshes).
    void Build(std::vector<UiCommand>* out, std::vector<DrawItem>* meshes = nullptr);
    // This frame's pointer routing (once per frame, right after input, before any component hook).
    void ProcessEvents();
    bool IsPointerOver(int pointerId);
    bool IsPrimaryPointerOver();
    GameObject* RaycastNow(Vector2 screenPoint);

    void BeginFrame(float unscaledDeltaTime) override;
    void OnWorldReset() override;

    std::size_t canvasCount() const { return canvases_.size(); }

private:
    UiSystem();

    struct Target {
        Graphic* graphic;
        RectTransform* rect;
    };
    struct Pointer {
        int id = 0;
        bool active = false;
        bool seen = false;  // routed at least once
        bool pressed = false;
        bool dragging = false;
        bool over = false;
        Vector2 position{0.f};
        Vector2 lastPosition{0.f};
        Vector2 pressPosition{0.f};
        Ref<GameObject> press;
        Ref<GameObject> enter;
    };
    struct PointerInput {
        int id;
        Vector2 position;
        bool down, up, held, cancel;
        GameObject* hit;      // widget under it
        GameObject* handler;  // the object that takes its events
    };

    void Visit(RectTransform& rt, float alpha, bool interactable, bool blocks, bool receives,
               std::vector<UiCommand>* out);
    void Emit(RectTransform& rt, Graphic& g, const Matrix4x4& m, float alpha, std::vector<UiCommand>& out);
    void EmitMeshes(GameObject& model, std::vector<UiCommand>& out);
    void CollectMeshes(GameObject& go);
    GameObject* Raycast(Vector2 p) const;
    Pointer* FindPointer(int id, bool create);
    void Route(Pointer& st, const PointerInput& in);
    void Cancel(Pointer& st);
    void AnnounceShown();

    std::vector<Canvas*> canvases_;
    std::vector<Canvas*> roots_;
    std::vector<Target> targets_;
    std::vector<DrawItem>* meshes_ = nullptr;  // during Build
    float rootScale_ = 1.f;                    // the scale factor of the canvas being visited
    std::array<Pointer, 1 + Input::kMaxTouches> pointers_{};
    std::array<PointerInput, 1 + Input::kMaxTouches> inputs_{};
    // Elements shown in this frame's routing walk that were not shown in the last frame's.
    std::vector<Ref<GameObject>> shown_;
    std::vector<Ref<GameObject>> announcing_;
    bool trackShown_ = false;
    int64_t processedFrame_ = -1;
    bool registered_ = false;
};
