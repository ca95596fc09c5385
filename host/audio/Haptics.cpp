/*
 * Plays a haptic request on up to two outputs, a vibrate callback and SDL game controllers, and
 * counts what was played. The methods share one HapticsPart, fetched from the current Runtime by
 * State(). Play drops the request while disabled; otherwise it counts and traces it, calls the
 * callback, then refreshes the controller list and rumbles each entry. Controllers are opened only
 * after UseControllerRumble has succeeded, and UseNone undoes that.
 */
#include "host/audio/Haptics.h"

#include "host/core/Runtime.h"

#include "host/core/Trace.h"

#include <SDL.h>

#include <vector>

namespace host {

namespace {

// low and high are SDL motor strengths from 0 to 0xFFFF, so 0x7000 is about 44 percent.
struct Rumble {
    Uint16 low;
    Uint16 high;
    Uint32 ms;
};

// A light tap is short and mostly the fast motor; a medium one is longer and heavier.
Rumble RumbleFor(HapticType type) {
    switch (type) {
    case HapticType::LightImpact:
        return {0x2800, 0x7000, 35};
    case HapticType::MediumImpact:
        return {0x7000, 0xA000, 70};
    }
    return {0, 0, 0};
}

struct Controller {
    SDL_JoystickID id;
    SDL_GameController* handle;
};

struct HapticsState {
    bool enabled = true;
    bool rumble = false;
    void (*vibrate)(int ms) = nullptr;
    int played = 0;
    int lastRumbled = 0;
    std::vector<Controller> controllers;
};

// Controllers still open when the runtime ends are let go with it.
struct HapticsPart : HapticsState {
    ~HapticsPart() {
        // Handles are closed first, while the subsystem they belong to is still running.
        for (const Controller& c : controllers)
            SDL_GameControllerClose(c.handle);
        if (rumble) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
};
HapticsState& State() {
    return Runtime::Current().Part<HapticsPart>();
}

// Opens controllers that have appeared since the last request and lets go of those unplugged.
void RefreshControllers(HapticsState& s) {
    // The predicate closes a handle just before its entry is erased, so no closed handle stays in
    // the list.
    std::erase_if(s.controllers, [](const Controller& c) {
        if (SDL_GameControllerGetAttached(c.handle)) return false;
        SDL_GameControllerClose(c.handle);
        return true;
    });
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // Device indices shift as controllers come and go; the instance id stays with one
        // connection, so it tells a new controller from one already open.
        SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool known = false;
        for (const Controller& c : s.controllers)
            known = known || c.id == id;
        if (known) continue;
        if (SDL_GameController* gc = SDL_GameControllerOpen(i)) s.controllers.push_back({id, gc});
    }
}

} // namespace

const char* HapticTypeName(HapticType type) {
    switch (type) {
    case HapticType::LightImpact:
        return "LightImpact";
    case HapticType::MediumImpact:
        return "MediumImpact";
    }
    return "Unknown";
}

void Haptics::Play(HapticType type) {
    HapticsState& s = State();
    if (!s.enabled) return;
    ++s.played;
    if (Trace::Enabled()) Trace::Event("haptic").Str("kind", HapticTypeName(type));
    // Reset before the rumble check, so a request that reaches no controller reports 0. A dropped
    // request returns earlier and leaves the previous count.
    s.lastRumbled = 0;
    Rumble r = RumbleFor(type);
    if (s.vibrate) s.vibrate(static_cast<int>(r.ms));
    if (!s.rumble) return;
    RefreshControllers(s);
    for (const Controller& c : s.controllers)
        if (SDL_GameControllerRumble(c.handle, r.low, r.high, r.ms) == 0) ++s.lastRumbled;
}

void Haptics::SetEnabled(bool enabled) {
    HapticsState& s = State();
    if (!enabled) Stop();
    s.enabled = enabled;
}

bool Haptics::IsEnabled() {
    return State().enabled;
}

void Haptics::Stop() {
    if (State().vibrate) State().vibrate(0);
    for (const Controller& c : State().controllers)
        SDL_GameControllerRumble(c.handle, 0, 0, 0);
}

int Haptics::PlayedCount() {
    return State().played;
}

int Haptics::LastRumbledControllers() {
    return State().lastRumbled;
}

bool Haptics::UseControllerRumble(std::string* error) {
    HapticsState& s = State();
    // SDL counts subsystem starts; this guard keeps one start for the one quit made later.
    if (s.rumble) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        if (error) *error = std::string("cannot start SDL game controllers: ") + SDL_GetError();
        return false;
    }
    s.rumble = true;
    return true;
}

void Haptics::UseVibration(void (*vibrate)(int ms)) {
    State().vibrate = vibrate;
}

void Haptics::UseNone() {
    HapticsState& s = State();
    // Clearing the callback here means the Stop() below silences controllers only.
    if (s.vibrate) {
        s.vibrate(0);
        s.vibrate = nullptr;
    }
    if (!s.rumble) return;
    Stop();
    for (const Controller& c : s.controllers)
        SDL_GameControllerClose(c.handle);
    s.controllers.clear();
    s.rumble = false;
    s.lastRumbled = 0;
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace host
