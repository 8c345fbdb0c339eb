#pragma once
// The screens of the shipped endless run one at a time, as a player can meet them, each filled
// with the longest values it shows: the in-run display (plain, with the count, at the stage end),
// the help marks, the early-release alert, every run window and the pop-ups. Header-only; the
// tests that use it link the scenes.
#include <functional>
#include <string>
#include <vector>

#include "TextPlacement.h"
#include "game/core/GameManager_Endless.h"
#include "game/themes/Complement_PopupText.h"
#include "game/themes/ThemeManager.h"
#include "game/ui/FinishScreenUpdateScore.h"
#include "game/ui/GameOverUi.h"
#include "game/vehicle/TapHelper.h"
#include "tests/support/ShippedRun.h"

namespace windowstates {

struct State {
    std::string name;
    // Shows the screen and returns the roots of what is on it.
    std::function<std::vector<GameObject*>()> show;
};

class RunScreens {
public:
    // A returning player's run under way at a late stage (long numbers), the car driving.
    void Start(ShippedRun& w) {
        w_ = &w;
        ShippedRun::ReturningPlayer(98);
        w.StartEndless();
        w.StepSeconds(1.f);
        d_ = ShippedRun::Display();
        car_ = ShippedRun::Car();
        manager_ = dynamic_cast<GameManager_Endless*>(GameManager::instance.get());
        ASSERT_TRUE(d_ && car_ && manager_);
        for (TapHelper* h : FindObjectsOfType<TapHelper>(true)) help_ = h->gameObject();
        ASSERT_NE(help_, nullptr);
        helper_ = help_->GetComponent<TapHelper>();
        ASSERT_NE(helper_, nullptr);
    }

    GamePlayScreenButtons* Display() const { return d_.get(); }
    Text* PraiseText() const { return d_->Complement_PopupText.get(); }

    // Everything off, the display as a run shows it, with the longest numbers.
    void Reset() {
        for (GameObject* w : Windows()) w->SetActive(false);
        for (const Ref<Transform>* m : Marks()) (*m)->gameObject()->SetActive(false);
        car_->gamePlayAlert->gameObject()->SetActive(false);
        d_->GameWindow->SetActive(true);
        car_->state = CarState::none;  // stands still, so the screens are looked at as long as need be
        d_->Complement_PopupText->gameObject()->SetActive(false);
        d_->getReadyText->gameObject()->SetActive(false);
        manager_->LevelComplete_Text->SetActive(false);
        manager_->newBestText_Prefab->SetActive(false);
        for (auto& p : manager_->popUpList)
            if (p) p->gameObject()->SetActive(false);
        d_->ScoreText->text = "99999";
        manager_->GamePlay_BestScoreText->text = "Best:99999";
        manager_->scoreMultiplier_Text->text = "99 X 10";
        d_->fillingBar->fillAmount = 6.f / 7.f;
        manager_->ScoreOnGameOver->text = "99999";
        manager_->GameOver_BestScoreText->text = "Best : 99999";
        d_->FromStage_Text->text = "99";
        d_->ToStage_Text->text = "100";
        w_->Step();
    }

    // A window over the hidden in-run display, as its handler shows it.
    std::vector<GameObject*> ShowWindow(GameObject* window) {
        Reset();
        d_->GameWindow->SetActive(false);
        window->SetActive(true);
        w_->Step();
        return {window};
    }

    std::vector<State> All() {
        std::vector<State> s;
        GameObject* display = d_->gameObject();
        s.push_back({"in-run display", [this, display] {
                         Reset();
                         return std::vector<GameObject*>{display};
                     }});
        s.push_back({"the count before the car sets off", [this, display] {
                         Reset();
                         d_->getReadyText->text = "3";
                         d_->getReadyText->gameObject()->SetActive(true);
                         return std::vector<GameObject*>{display};
                     }});
        s.push_back({"the stage end", [this, display] {
                         Reset();
                         manager_->LevelComplete_Text->SetActive(true);
                         manager_->newBestText_Prefab->SetActive(true);
                         w_->StepSeconds(0.5f);
                         return std::vector<GameObject*>{display};
                     }});
        const char* hints[] = {TapHelper::kHoldText, TapHelper::kKeepText, TapHelper::kReleaseText};
        for (std::size_t m = 0; m < 4; ++m)
            for (const char* hint : hints)
                s.push_back({"help mark " + std::to_string(m) + " " + hint, [this, display, m, hint] {
                                 Reset();
                                 Transform* mark = Marks()[m]->get();
                                 mark->gameObject()->SetActive(true);
                                 if (Text* t = mark->GetComponentInChildren<Text>(true)) t->text = hint;
                                 w_->Step();
                                 return std::vector<GameObject*>{display, help_};
                             }});
        s.push_back({"early-release alert", [this, display] {
                         Reset();
                         car_->gamePlayAlert->gameObject()->SetActive(true);
                         w_->Step();
                         return std::vector<GameObject*>{car_->gamePlayAlert->gameObject()};
                     }});
        s.push_back({"pause", [this] { return ShowWindow(d_->PauseWindow.get()); }});
        s.push_back({"upgrade screen", [this] {
                         auto roots = ShowWindow(d_->GameUpgradeScreen.get());
                         d_->StageComplete_Text_Second->gameObject()->SetActive(true);
                         return roots;
                     }});
        s.push_back({"game over", [this] { return ShowWindow(d_->GameOverWindow.get()); }});
        s.push_back({"crash", [this] { return ShowWindow(d_->GameCrashWindow.get()); }});
        s.push_back({"win caption", [this] { return ShowWindow(d_->GameWinText.get()); }});
        s.push_back({"win", [this] { return ShowWindow(d_->GameWinWindow.get()); }});
        s.push_back({"watch video", [this] { return ShowWindow(d_->WatchVideoAlertMain.get()); }});
        s.push_back({"reward failed", [this] { return ShowWindow(d_->alert.get()); }});
        s.push_back({"mission failed", [this] {
                         GameObject* window = d_->GameMissionFailedWindow.get();
                         auto roots = ShowWindow(window);
                         // As its counts read at the end of a long level.
                         auto* counts = window->GetComponent<FinishScreenUpdateScore>();
                         counts->hitted_Objects->text = "     Objects Hit count 123/456";
                         counts->missed_objects->text = "to complete Challenge hit \n333 Objects More";
                         for (RawImage* icon : {counts->object_Icon_One.get(), counts->object_Icon_two.get()})
                             icon->texture = std::make_shared<Texture2D>(4, 4, "icon");
                         return roots;
                     }});
        return s;
    }

    // A rewarded drift at `theme` (a fault at 0): the praise enters as its drift's score pop-up
    // flies. Returns what is on the screen.
    std::vector<GameObject*> Praise(int theme) {
        Reset();
        ThemeManager* themes = ThemeManager::themeManager.get();
        if (theme == 0)
            themes->c_PopupText->ShowRewardPopUp(0, false, PopupMessageType::PerfectDrift);
        else
            themes->c_PopupText->ShowRewardPopUp(theme, true, PopupMessageType::PerfectDrift);
        manager_->AddScore(10, "Perfect Drift");
        std::vector<GameObject*> roots{d_->gameObject()};
        for (auto& p : manager_->popUpList)
            if (p) roots.push_back(p->gameObject());
        return roots;
    }

private:
    std::vector<GameObject*> Windows() const {
        return {d_->PauseWindow.get(),
                d_->GameOverWindow.get(),
                d_->GameCrashWindow.get(),
                d_->GameWinWindow.get(),
                d_->GameUpgradeScreen.get(),
                d_->WatchVideoAlertMain.get(),
                d_->GameMissionFailedWindow.get(),
                d_->GameWinText.get(),
                d_->alert.get()};
    }
    std::vector<const Ref<Transform>*> Marks() const {
        return {&helper_->holdHelp_LeftCorner, &helper_->holdHelp_RightCorner, &helper_->releaseHelp_LeftCorner,
                &helper_->releaseHelp_RightCorner};
    }

    ShippedRun* w_ = nullptr;
    Ref<GamePlayScreenButtons> d_;
    Ref<CarController> car_;
    Ref<GameManager_Endless> manager_;
    GameObject* help_ = nullptr;
    TapHelper* helper_ = nullptr;
};

}  // namespace windowstates
