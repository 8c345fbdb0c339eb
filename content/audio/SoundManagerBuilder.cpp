#include "content/audio/SoundManagerBuilder.h"

#include "content/audio/SoundBank.h"
#include "engine/core/Engine.h"
#include "game/audio/SoundManager.h"

SoundManager* BuildSoundManager() {
    GameObject* go = GameObject::Create("SoundManager");
    go->SetActive(false);
    auto* sm = go->AddComponent<SoundManager>();
    const SoundBank& bank = SoundBank::Get();
    for (const auto& name : bank.Names()) sm->clips[name] = bank.Clip(name);
    SoundBank::Preload();
    sm->gameLoopArray.assign(SoundBank::kThemeCount, nullptr);
    sm->musicLoader = [](int theme) { return SoundBank::Get().MusicLoop(theme); };
    const SoundBank::MusicTiming timing = SoundBank::MusicTimingFor(0);
    sm->musicBeatsPerLoop = timing.bars * SoundBank::kBeatsPerBar;
    go->SetActive(true);
    // The live manager outlives scene loads, so the music goes on; a later copy stays inert
    // and leaves with its scene.
    if (SoundManager::instance == sm) Object::DontDestroyOnLoad(go);
    return sm;
}
