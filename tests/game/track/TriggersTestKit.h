#pragma once
// Volumes that pass through the track's triggers as the car's do (a kinematic body carrying a
// trigger box, with the car's tags), a main camera with its rest rotation, and a sound manager on
// a headless device that keeps every clip it played.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/audio/SoundManager.h"
#include "game/camera/CameraValues.h"
#include "game/core/GameManager.h"
#include "game/core/GameStatistics.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "tests/game/track/TrackTestSupport.h"
#include "tests/support/GameTestWorld.h"

namespace tk {

// Moves a box through the world as a car's volume does.
class Mover {
public:
    Mover(std::string tag, Vector3 at, Vector3 size = {1.2f, 1.2f, 1.2f}) {
        go_ = GameObject::Create(tag);
        go_->tag = std::move(tag);
        go_->transform()->SetPosition(at);
        auto* rb = go_->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* box = go_->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        box->center = {0.f, size.y * 0.5f, 0.f};
    }
    void Place(Vector3 at) { go_->transform()->SetPosition(at); }
    GameObject* object() const { return go_.get(); }

private:
    Ref<GameObject> go_;
};

inline GameObject* MakeMainCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0.f, 7.f, -12.f});
    cam->transform()->SetLocalEulerAngles({24.f, 0.f, 0.f});
    cam->AddComponent<Camera>();
    cam->AddComponent<CameraValues>();
    return cam;
}

inline AudioClipPtr Silence(std::string name) {
    return std::make_shared<AudioClip>(std::move(name), 1000, 1, std::vector<int16_t>(100, 0));
}

// A sound manager with the named effects; what it plays is in device.History().
struct Sounds {
    HeadlessAudioDevice device;
    explicit Sounds(std::initializer_list<std::string_view> effects) {
        AudioSource::SetDevice(&device);
        GameObject* go = GameObject::Create("SoundManager");
        go->SetActive(false);
        auto* sm = go->AddComponent<SoundManager>();
        for (std::string_view e : effects) sm->clips[std::string(e)] = Silence(std::string(e));
        go->SetActive(true);
    }
    ~Sounds() { AudioSource::SetDevice(nullptr); }
    int Played(std::string_view clip) const {
        int n = 0;
        for (const PlayRecord& r : device.History()) n += r.clip == clip ? 1 : 0;
        return n;
    }
};

// A run manager that keeps every award it is given.
class AwardLog : public StubRun {
public:
    struct Award {
        int points;
        std::string what;
    };
    std::vector<Award> awards;
    void AddScore(int points, std::string what) override { awards.push_back({points, std::move(what)}); }
};

inline AwardLog* MakeRunManager(SceneType type) {
    GameObject* go = GameObject::Create("GameManager");
    go->SetActive(false);
    auto* gm = go->AddComponent<AwardLog>();
    gm->sceneType = type;
    go->SetActive(true);
    return gm;
}

}  // namespace tk
