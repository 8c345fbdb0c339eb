#pragma once
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

class Shadow;

// Press feedback on a button: while the pointer holds it, it shrinks, grows or sinks a little and
// its drop shadow goes; let go (or slide off) and it springs back. It stops only its own tweens,
// so another effect on the same button (a wobble) keeps going.
class ButtonEffect : public Component, public PointerHandler {
public:
    enum class EffectType { zoomOut = 0, zoomIn = 1, moveDown = 2, moveUp = 3, none = 4 };

    static constexpr float kPressTime = 0.08f;  // seconds of each move, in real time
    static constexpr float kZoomIn = 1.2f;
    static constexpr float kZoomOut = 0.9f;

    EffectType effectType = EffectType::zoomOut;
    Vector3 actualScale{1.f};
    Vector3 actualPos{0.f};
    float moveValue = 5.f;
    int isButtonClicked = 0;
    bool isShadowEffectPresent = false;
    Ref<Shadow> _shadow;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnPointerEnter(const PointerEventData& e) override;
    void OnPointerExit(const PointerEventData& e) override;
    void OnBeginDrag(const PointerEventData& e) override;

private:
    void Press();
    void Release();
    void SetShadow(bool on);

    bool started_ = false;
    bool inside_ = false;  // the pointer is over the button
};
