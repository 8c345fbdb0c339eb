#include "content/audio/SoundManagerBuilder.h"

#include "content/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "game/audio/SoundManager.h"
#include "game/core/LiveScript.h"

SoundManager* BuildSoundManager() {
    GameObject* go = GameObject::Create("SoundManager");
    go->SetActive(false);
    // The first sound manager lives for the whole game, so the music goes on across scene loads;
    // a later scene's copy wakes inert and removes itself.
    go->AddComponent<LiveScript>();
    auto* sm = go->AddComponent<SoundManager>();
    const SoundBank& bank = SoundBank::Get();
    for (const auto& name : bank.Names()) sm->clips[name] = bank.Clip(name);
    SoundBank::Preload();
    sm->gameLoopArray.assign(SoundBank::kThemeCount, nullptr);
    sm->musicLoader = [](int theme) { return SoundBank::Get().MusicLoop(theme); };
    const SoundBank::MusicTiming timing = SoundBank::MusicTimingFor(0);
    sm->musicBeatsPerLoop = timing.bars * SoundBank::kBeatsPerBar;
    go->SetActive(true);
    return sm;
}
