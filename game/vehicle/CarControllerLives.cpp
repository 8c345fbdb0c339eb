// Lives: three per run scene, one lost per hit with a second of protection after it.
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RawImage.h"
#include "game/core/GameManager.h"
#include "game/ui/GamePlayScreenButtons.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/TapHelper.h"

namespace {
void ShowImage(RawImage* image, bool on) {
    if (image) image->gameObject()->SetActive(on);
}
}  // namespace

// The first two hits only update the display, and the third ends the run. collidedFlag shuts out
// further hits for one second, so a barrel at 0 s and a cone at 0.6 s cost one life together.
void CarController::LifeHandler() {
    if (levelCompleted_Flag || collidedFlag) return;
    collidedFlag = true;
    ++totalHitCount;
    StartCoroutine(ClearCollidedFlag());
    ShowLives(3 - totalHitCount);
    if (totalHitCount == 2) StartCoroutine(LowHealthAlert());
    if (totalHitCount < 3) return;

    TapHelper::holdFlag = HoldState::RunEnding;
    die_Checker = true;
    only_Once_Flag = false;
    // tmp is shared with temp_Die_Effect: whichever comes first throws the car, and the other then
    // leaves it alone.
    if (tmp) {
        tmp = false;
        if (auto* rb = GetComponent<Rigidbody>()) {
            rb->isKinematic = false;
            rb->useGravity = true;
            rb->mass = 5.f;
            rb->AddForce(currDirection * -2000.f);
            rb->AddForce(Vec3::up * 1000.f);
        }
        no_LifeDead = true;
    }
    ContinueHandler();
}

// Called only after a hit, so Life3 always goes. With 2 left Life2 shows, with 1 left Life1
// replaces it, and with 0 left only Life0 remains.
void CarController::ShowLives(int livesLeft) {
    GamePlayScreenButtons* d = GamePlayScreenButtons::instance.get();
    if (!d) return;
    ShowImage(d->Life3, false);
    if (livesLeft <= 1) ShowImage(d->Life2, false);
    if (livesLeft <= 0) ShowImage(d->Life1, false);
    if (livesLeft == 2) ShowImage(d->Life2, true);
    if (livesLeft == 1) ShowImage(d->Life1, true);
    if (livesLeft <= 0) ShowImage(d->Life0, true);
}

Routine CarController::ClearCollidedFlag() {
    co_await WaitForSeconds{1.f};
    collidedFlag = false;
}

Routine CarController::LowHealthAlert() {
    GameManager* gm = GameManager::instance.get();
    Ref<RawImage> image = gm ? gm->lowHealthAlert.get() : nullptr;
    if (!image) co_return;
    image->gameObject()->SetActive(true);
    // Even steps show the image and odd ones hide it, a full blink every 0.3 s. The image is
    // tested again after each wait because it may be gone, and any hit count other than 2 ends the
    // alert.
    for (int step = 0;; ++step) {
        if (!image) co_return;
        if (totalHitCount != 2) {
            image->gameObject()->SetActive(false);
            image->SetEnabled(false);
            co_return;
        }
        image->SetEnabled(step % 2 == 0);
        co_await WaitForSeconds{0.15f};
    }
}

// The car is thrown once, whatever wrecked it.
void CarController::temp_Die_Effect() {
    if (!tmp) return;
    tmp = false;
    auto* rb = GetComponent<Rigidbody>();
    if (!rb) return;
    rb->isKinematic = false;
    rb->useGravity = true;
    // A drifting car is thrown equally hard upwards and against currDirection. Otherwise the push
    // is mostly upwards, and the backward part follows mainly the car's own forward axis.
    if (isDrifting) {
        rb->mass = 5.f;
        rb->AddForce(currDirection * -2000.f);
        rb->AddForce(Vec3::up * 2000.f);
    } else {
        rb->mass = 8.f;
        rb->AddForce(Vec3::up * 2000.f);
        rb->AddForce(transform()->forward() * -1000.f);
        rb->AddForce(currDirection * -200.f);
    }
}
