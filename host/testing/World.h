#pragma once
// A headless scene for tests: fixed frame time, seeded random, a temporary data folder, log
// capture and input injection. Each World runs in a Runtime of its own (host/core/Runtime.h): it
// starts from every default, the host's own layers included (a test names the others it uses,
// Layers::Define), and the runtime before it is current again once it is gone. Its scene is the
// current one while it lives; use one World at a time.

#include "host/core/Input.h"
#include "host/core/Log.h"
#include "host/core/Math.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/core/VirtualFinger.h"
#include "host/testing/Files.h"

#include <cstdint>
#include <functional>
#include <string>

namespace host::testing {

class World {
public:
    struct Options {
        uint64_t seed = 12345;
        float frameTime = 1.0f / 60.0f;
        bool editMode = false; // Application::IsPlaying() false, as in an editor
        bool quietLog = true;  // keep the console to errors
    };
    // Names the layers of the program under test; each world applies it to its fresh runtime. A
    // plain pointer, so a test program can set it from a static initialiser.
    static inline void (*UserLayers)() = nullptr;

    World();
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Scene& GetScene() { return *_scene; }
    GameObject& Create(std::string name = GameObject::DefaultName, Transform* parent = nullptr) {
        return _scene->CreateGameObject(std::move(name), parent);
    }
    LogCapture& Logs() { return _log; }
    const std::string& DataDir() const { return _dataDir.Path(); }
    float FrameTime() const { return _options.frameTime; }

    void Step(int frames = 1);
    // Runs whole frames until at least `seconds` of real (frame) time have passed.
    void RunFor(float seconds);
    // Steps until the predicate holds (checked before each frame); false on timeout.
    bool RunUntil(const std::function<bool()>& predicate, float timeoutSeconds);

    // Pointer (first finger / left button) in pixels from the bottom left, through the one
    // virtual finger every scripted touch uses.
    void Press(Vector2 position) { _finger.Down(position); }
    void Drag(Vector2 position) { _finger.MoveTo(position); }
    void Release() { _finger.Up(); }
    // Press, one frame, release, one frame.
    void Tap(Vector2 position);
    void KeyDown(Key key) { Input::SetKey(key, true); }
    void KeyUp(Key key) { Input::SetKey(key, false); }
    void PressKey(Key key); // down for one frame, then up
    void SetAxis(std::string_view name, float value) { Input::SetAxisOverride(name, value); }

    // Leaves the scene with the pause / quit moments as the platform would send them.
    void Pause(bool paused);
    void Quit();

private:
    Runtime _runtime; // first made, last gone: everything below lives in it
    Options _options;
    TempDir _dataDir;
    LogCapture _log;
    std::unique_ptr<Scene> _scene;
    VirtualFinger _finger;
};

} // namespace host::testing
