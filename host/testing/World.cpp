/*
 * Drives one scene frame by frame for a test. The constructor settles randomness, layers, play
 * mode, data path and logging in the fresh runtime before it makes the scene. The stepping calls
 * then run whole frames of one fixed length, and the tap and key helpers build on them.
 */
#include "host/testing/World.h"

#include "host/core/Application.h"
#include "host/core/Random.h"
#include "host/core/Time.h"
#include "host/platform/Preferences.h"

namespace host::testing {

World::World() : World(Options{}) {}

World::World(Options options) : _options(options) {
    Random::InitState(options.seed);
    Random::SetDeterministic(true);
    if (UserLayers) UserLayers();
    Application::SetIsPlaying(!options.editMode);
    Application::SetPersistentDataPath(_dataDir.Path());
    if (options.quietLog) Log::SetConsoleLevel(LogLevel::Error);
    Log::SetConsoleEnabled(!options.quietLog);
    _scene = std::make_unique<Scene>();
}

World::~World() {
    // The scene goes while its runtime is still current; the runtime then goes last.
    _scene.reset();
}

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        _scene->RunFrame(_options.frameTime);
}

void World::RunFor(float seconds) {
    double target = Time::RealtimeAsDouble() + seconds;
    // The small margin lets a clock that is a rounding error short of the target count as there,
    // without an extra frame.
    while (Time::RealtimeAsDouble() + 1e-6 < target)
        _scene->RunFrame(_options.frameTime);
}

bool World::RunUntil(const std::function<bool()>& predicate, float timeoutSeconds) {
    double deadline = Time::RealtimeAsDouble() + timeoutSeconds;
    while (!predicate()) {
        if (Time::RealtimeAsDouble() + 1e-6 >= deadline) return false;
        _scene->RunFrame(_options.frameTime);
    }
    return true;
}

void World::Tap(Vector2 position) {
    Press(position);
    Step();
    Release();
    Step();
}

void World::PressKey(Key key) {
    KeyDown(key);
    Step();
    KeyUp(key);
    Step();
}

void World::Pause(bool paused) {
    Application::SetPaused(paused);
    _scene->SendApplicationPause(paused);
}

void World::Quit() {
    Application::Quit();
    // The quit handlers run before the save, so preferences they set are written too.
    _scene->SendApplicationQuit();
    Preferences::Save();
}

} // namespace host::testing
