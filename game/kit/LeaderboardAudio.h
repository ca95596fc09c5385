#pragma once
// The leaderboard's one audio source: the roll while the rows scroll, the end sound over it.

#include "host/audio/AudioClip.h"
#include "host/audio/AudioSource.h"
#include "host/core/Component.h"

#include <memory>

namespace Quokka::Meta {

class LeaderboardAudio : public host::Component {
public:
    host::Ref<host::AudioSource> _source; // set in the scene

    void Play(const std::shared_ptr<host::AudioClip>& clip) {
        host::AudioSource* s = _source.Get();
        if (!s || !clip) return;
        s->SetClip(clip);
        s->Play();
    }
    void PlayOneShot(const std::shared_ptr<host::AudioClip>& clip) {
        if (host::AudioSource* s = _source.Get(); s && clip) s->PlayOneShot(clip);
    }
    void Stop() {
        if (host::AudioSource* s = _source.Get()) s->Stop();
    }
};

} // namespace Quokka::Meta
