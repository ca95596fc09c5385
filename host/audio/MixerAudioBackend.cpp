#include "host/audio/MixerAudioBackend.h"

#include "host/core/Runtime.h"

#include "host/audio/AudioClip.h"
#include "host/audio/OutputLimiter.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#ifdef SR_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace host {

namespace {

constexpr int InitialChannels = 32;
constexpr int MaxChannels = 256;

// Voice id: the channel in the low 16 bits, a play number above that is never reused (not even by
// a mixer opened again later), so a stale id never touches a newer sound on the same channel.
uint64_t MakeVoice(int channel, uint64_t generation) {
    return (generation << 16) | static_cast<uint64_t>(channel);
}
int ChannelOf(uint64_t voice) {
    return static_cast<int>(voice & 0xffff);
}

// Counted for the run, not for one mixer: one opened again later goes on from here.
struct PlayCount {
    uint64_t last = 0;
};

// Every voice goes in at the limiter's headroom; the limiter gives the level back after the sum.
int ToMixVolume(float v) {
    return static_cast<int>(
        std::lround(std::clamp(v, 0.0f, 1.0f) * OutputLimiter::Headroom * MIX_MAX_VOLUME));
}

// On SDL's audio thread, after the channels are mixed.
void LimitOutput(void* limiter, Uint8* stream, int len) {
    static_cast<OutputLimiter*>(limiter)->Process(reinterpret_cast<int16_t*>(stream),
                                                  static_cast<size_t>(len) / (2 * sizeof(int16_t)), 2);
}

class MixerAudioBackend final : public AudioBackend {
public:
    MixerAudioBackend(int frequency) : _frequency(frequency), _limiter(frequency) {
        _generation.assign(Mix_AllocateChannels(InitialChannels), 0);
        Mix_SetPostMix(&LimitOutput, &_limiter);
    }
    ~MixerAudioBackend() override {
        // Taken under the mixer's lock: no callback runs after it.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [id, c] : _chunks)
            Mix_FreeChunk(c.chunk);
        _chunks.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "SDL2_mixer"; }

    uint64_t Play(const AudioClip& clip, float volume, bool loop) override {
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return 0;
        int channel = FreeChannel();
        if (channel < 0) return 0;
        // The volume is set before the channel starts, so no sample goes out at the old one.
        Mix_Volume(channel, ToMixVolume(volume));
        if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) return 0;
        _generation[channel] = ++Runtime::Current().Part<PlayCount>().last;
        return MakeVoice(channel, _generation[channel]);
    }

    void Stop(uint64_t voice) override {
        if (Owns(voice)) Mix_HaltChannel(ChannelOf(voice));
    }
    void SetPaused(uint64_t voice, bool paused) override {
        if (!Owns(voice)) return;
        if (paused)
            Mix_Pause(ChannelOf(voice));
        else
            Mix_Resume(ChannelOf(voice));
    }
    void SetVolume(uint64_t voice, float volume) override {
        if (Owns(voice)) Mix_Volume(ChannelOf(voice), ToMixVolume(volume));
    }
    void ForgetClip(uint64_t clipId) override {
        auto it = _chunks.find(clipId);
        if (it == _chunks.end()) return;
        Mix_FreeChunk(it->second.chunk); // halts the channels still playing it
        _chunks.erase(it);
    }
    int ActiveVoices() const override { return Mix_Playing(-1); }

private:
    struct Converted {
        std::vector<Sint16> data; // stereo frames at the device rate
        Mix_Chunk* chunk = nullptr;
    };

    bool Owns(uint64_t voice) const {
        int ch = ChannelOf(voice);
        return ch < static_cast<int>(_generation.size()) && MakeVoice(ch, _generation[ch]) == voice &&
               (voice >> 16) != 0;
    }

    int FreeChannel() {
        for (;;) {
            for (int ch = 0; ch < static_cast<int>(_generation.size()); ++ch)
                if (!Mix_Playing(ch)) return ch;
            if (static_cast<int>(_generation.size()) >= MaxChannels) return -1;
            int grown = Mix_AllocateChannels(static_cast<int>(_generation.size()) * 2);
            _generation.resize(static_cast<size_t>(grown), 0);
        }
    }

    // The device runs 16-bit stereo at one rate; clips are converted once, with linear resampling.
    Mix_Chunk* ChunkFor(const AudioClip& clip) {
        auto it = _chunks.find(clip.Id());
        if (it != _chunks.end()) return it->second.chunk;
        if (clip.Frames() == 0) return nullptr;
        Converted c;
        const std::vector<float>& in = clip.Samples();
        const int inCh = clip.Channels();
        const size_t inFrames = clip.Frames();
        const double step = static_cast<double>(clip.Frequency()) / _frequency;
        const size_t outFrames = std::max<size_t>(1, static_cast<size_t>(std::floor(inFrames / step)));
        c.data.resize(outFrames * 2);
        auto sampleAt = [&](size_t frame, int channel) {
            return in[frame * inCh + static_cast<size_t>(std::min(channel, inCh - 1))];
        };
        for (size_t f = 0; f < outFrames; ++f) {
            double src = f * step;
            size_t i0 = std::min(static_cast<size_t>(src), inFrames - 1);
            size_t i1 = std::min(i0 + 1, inFrames - 1);
            float t = static_cast<float>(src - static_cast<double>(i0));
            for (int ch = 0; ch < 2; ++ch) {
                float v = sampleAt(i0, ch) * (1 - t) + sampleAt(i1, ch) * t;
                c.data[f * 2 + ch] = static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            }
        }
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.data.data()),
                                    static_cast<Uint32>(c.data.size() * sizeof(Sint16)));
        if (!c.chunk) return nullptr;
        Mix_Chunk* chunk = c.chunk;
        _chunks.emplace(clip.Id(), std::move(c));
        return chunk;
    }

    int _frequency;
    OutputLimiter _limiter;
    std::vector<uint64_t> _generation; // per channel: the play number of its current sound
    std::unordered_map<uint64_t, Converted> _chunks;
};

// On a machine without a sound card ALSA prints a screenful of its own lines on stderr while SDL
// opens the device; SDL's error already says what failed, in the one warning the game gives. SDL
// loads the same libasound, so the handler set here reaches its calls too.
class QuietAlsa {
public:
#ifdef SR_HAVE_ALSA
    QuietAlsa() {
        snd_lib_error_set_handler(&Drop);
    }
    // ALSA's own printing again.
    ~QuietAlsa() {
        snd_lib_error_set_handler(nullptr);
    }

private:
    static void Drop(const char*, int, const char*, int, const char*, ...) {}
#endif
};

} // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend(int frequency, int bufferFrames, std::string* error) {
    [[maybe_unused]] QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts for the hardware, so the chunks can be built for
    // exactly this format.
    if (Mix_OpenAudioDevice(frequency, AUDIO_S16SYS, 2, bufferFrames, nullptr, 0) != 0) {
        *error = std::string("cannot open the audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerAudioBackend>(frequency);
}

} // namespace host
