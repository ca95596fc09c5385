#pragma once
// Short vibrations of named kinds. Requests are dropped while the global switch is off. Every
// request played goes to the trace ("haptic", kind). On desktop a request rumbles every connected
// game controller once UseControllerRumble() has been called; headless runs rumble nothing.

#include <string>

namespace host {

enum class HapticType { LightImpact, MediumImpact };

const char* HapticTypeName(HapticType type); // "LightImpact", "MediumImpact"

class Haptics {
public:
    static void Play(HapticType type);
    // Switching off also stops any rumble under way.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();
    static void Stop();
    // Requests played (not dropped) since start-up.
    static int PlayedCount();

    // Opens SDL's game-controller subsystem and rumbles controllers from now on.
    static bool UseControllerRumble(std::string* error);
    // Vibrates the device itself from now on (a phone's browser): `vibrate` is given each
    // request's length in milliseconds, 0 to stop.
    static void UseVibration(void (*vibrate)(int ms));
    // Back to no device (closes the controllers this service opened).
    static void UseNone();
    // Controllers rumbled by the last request.
    static int LastRumbledControllers();
};

} // namespace host
