#include "game/audio/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

Ref<SoundManager> SoundManager::instance;
bool SoundManager::isSoundOn = true;
bool SoundManager::isMusicOn = true;

void SoundManager::Awake() {
    if (!instance) instance = this;
}

void SoundManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

AudioClipPtr SoundManager::Find(std::string_view sound) const {
    auto it = clips.find(std::string(sound));
    return it == clips.end() ? nullptr : it->second;
}

void SoundManager::PlaySfx(std::string_view sound) {
    SoundManager* s = instance.get();
    if (!s || !isSoundOn || !s->sfxSource) return;
    if (auto clip = s->Find(sound)) s->sfxSource->PlayOneShot(clip);
}

void SoundManager::PlayDrift(std::string_view sound) {
    SoundManager* s = instance.get();
    if (!s || !isSoundOn || !s->driftSource) return;
    auto clip = s->Find(sound);
    if (!clip) return;
    s->driftSource->clip = clip;
    s->driftSource->loop = true;
    s->driftSource->Play();
}

void SoundManager::stopDrift() {
    if (SoundManager* s = instance.get(); s && s->driftSource) s->driftSource->Stop();
}
