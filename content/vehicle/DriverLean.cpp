#include "content/vehicle/DriverLean.h"

#include <memory>

#include "engine/animation/Animation.h"
#include "engine/core/GameObject.h"
#include "game/vehicle/AnimationPlaying.h"

AnimationPlaying* AttachFigureLean(GameObject& figure, float degrees) {
    auto* anim = figure.AddComponent<Animation>();
    anim->playAutomatically = false;
    // A roll about +z turns the top toward -x: the right lean rolls the other way.
    for (auto [name, roll] : {std::pair{"LEFT", degrees}, std::pair{"RIGHT", -degrees}}) {
        auto clip = std::make_shared<AnimationClip>(name, 1.f, WrapMode::ClampForever);
        clip->AddKey("", AnimProperty::LocalRotation, 0.f, {0.f, 0.f, 0.f});
        clip->AddKey("", AnimProperty::LocalRotation, 1.f, {0.f, 0.f, roll});
        clip->SetInterpolation("", AnimProperty::LocalRotation, Interpolation::Smooth);
        anim->AddClip(clip);
    }
    return figure.AddComponent<AnimationPlaying>();
}

// A bike's frame cannot roll on its own (its wheels stay upright on their mounts), so on a bike
// only the rider leans.
AnimationPlaying* AttachLean(GameObject& vehicleModel, std::string_view modelName) {
    Transform* root = vehicleModel.transform();
    if (modelName == "Bike") {
        Transform* rider = root->FindDeep("Driver");
        return rider ? AttachFigureLean(*rider->gameObject(), kRiderLean) : nullptr;
    }
    Transform* body = root->FindDeep("Body");
    return body ? AttachFigureLean(*body->gameObject(), kBodyRoll) : nullptr;
}
