#include "app/Session.h"

#include "app/SandboxScene.h"
#include "framework/DataManager.h"
#include "framework/GeneratedSounds.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/platform/Clock.h"
#include "host/platform/Preferences.h"
#include "host/render/RenderSystem.h"
#include "host/render/Screen.h"
#include "scene/SceneSwitch.h"

#include <cstdio>

namespace app {

void SayError(const std::string& line) {
    std::fprintf(stderr, "shutter-run: %s\n", line.c_str());
}

Session::Session(std::unique_ptr<Plan> plan) : _plan(std::move(plan)) {}

Session::~Session() {
    End();
}

bool Session::Start() {
    const Options& o = _plan->options;
    _started = true;
    if (!TakeResources() || !OpenWindow()) {
        _exitCode = 1;
        return false;
    }
    host::Log::Info(std::string("Shutter Run ") + host::Application::Version() + " started " +
                    (o.headless ? "headless" : "in a window") + (o.sandbox ? " (sandbox)" : "") +
                    (o.seed ? ", seed " + std::to_string(*o.seed) : std::string()));
    _scope.audio.Start(!o.headless);
    if (_plan->replay) {
        // The screen the recording's first frame saw, whatever the window here got.
        host::Screen::SetSize(_plan->replay->Header().screenWidth, _plan->replay->Header().screenHeight);
        host::Screen::SetDpi(_plan->replay->Header().screenDpi);
    }
    // Read by the save service's first load, before the first start screen.
    QVEngine::Scripts::Managers::DataManager::SetStartLevel(o.startLevel);
    if (!StartRecording()) {
        _exitCode = 1;
        return false;
    }
    BuildScene();
    return true;
}

// Everything up to the window, in the order the run depends on: the folder before the files in it,
// the recording's view of the folder before the game changes it, the trace before the first event.
bool Session::TakeResources() {
    Options& o = _plan->options;
    // Where a device will play them, the game's sounds are synthesised beside everything up to the
    // scene; a headless run makes none (their lengths are known without).
    if (!o.sandbox && !o.headless) GeneratedSounds::Prepare();
    std::string error;
    if (!_scope.folder.Take(*_plan, error)) {
        SayError(error);
        return false;
    }
    if (!o.recordPath.empty()) {
        // The save and preferences the run starts from, read before anything in the game reads them.
        if (!RunRecorder::ReadDataFiles(_scope.folder.Path(), _plan->header.files, error) ||
            !_scope.recorder.Open(o.recordPath, error)) {
            SayError(error);
            return false;
        }
        // A recorded run is a seeded one, so that its replay draws the same numbers.
        if (!o.seed) {
            host::Pcg32 seeder = host::Random::NewClockSeeded();
            o.seed = static_cast<uint64_t>(seeder.Next()) << 32 | seeder.Next();
        }
    }
    if (!_scope.trace.Open(o.tracePath, error)) {
        SayError(error);
        return false;
    }
    if (o.seed) {
        host::Random::InitState(*o.seed);
        host::Random::SetDeterministic(true);
    }
    host::Application::SetIsPlaying(true);
    if (_plan->replay) {
        host::Clock::FollowRunTime(_plan->replay->Header().clockTicks);
    } else if (!o.recordPath.empty()) {
        _plan->header.clockTicks = host::Clock::UtcTicks();
        host::Clock::FollowRunTime(_plan->header.clockTicks);
    }
    _scope.signals = std::make_unique<host::StopSignals>();
    return true;
}

bool Session::OpenWindow() {
    const Options& o = _plan->options;
    if (o.headless) return true;
    _scope.window = std::make_unique<host::Window>();
    host::WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    wo.feedsInput = !_plan->replay;
    // The built-in player plays on whoever has the focus.
    wo.pausesOnFocusLoss = !o.autoplay;
    std::string error;
    if (_scope.window->Open(wo, error)) return true;
    SayError(error + " (use --headless to run without a window)");
    return false;
}

// The header goes first, once the screen the game plays on is known.
bool Session::StartRecording() {
    const Options& o = _plan->options;
    if (o.recordPath.empty()) return true;
    host::ReplayHeader& header = _plan->header;
    header.programVersion = host::Application::Version();
    header.seed = *o.seed;
    header.headless = o.headless;
    header.autoplay = o.autoplay;
    header.fullscreen = o.fullscreen;
    header.fixedDt = o.fixedDt.value_or(0);
    header.windowWidth = o.width;
    header.windowHeight = o.height;
    header.screenWidth = host::Screen::Width();
    header.screenHeight = host::Screen::Height();
    header.screenDpi = host::Screen::Dpi();
    header.startLevel = o.startLevel.value_or(0);
    std::string error;
    if (_scope.recorder.Start(header, error)) return true;
    SayError(error);
    return false;
}

void Session::BuildScene() {
    const Options& o = _plan->options;
    _scene = std::make_unique<host::Scene>();
    _scenes = std::make_unique<SceneSwitch>(&_plan->arena.layout, &_plan->lane.layout);
    if (o.sandbox)
        SandboxScene::Build(*_scene);
    else
        _scenes->Load(*_scene, o.laneScene ? SceneSwitch::Which::Lane : SceneSwitch::Which::Arena);
    // The screen is drawn every frame, even before anything in the scene asks for a camera.
    _scene->GetSystem<host::RenderSystem>();
    // Where a window feeds its events: the virtual finger moves before the frame latches input,
    // and the recording hears it.
    if (o.autoplay)
        _observers.push_back(AutopilotPlays(o.seed ? *o.seed : host::Random::NewClockSeeded().Next()));
    else if (!_plan->replay)
        _observers.push_back(KeysSteer());
    if (!o.recordPath.empty()) _observers.push_back(RecorderTakes(_scope.recorder));
    _observers.push_back(FrameCount(o, _scope.window != nullptr));
    if (o.levels) _observers.push_back(LevelCount(*o.levels));
    if (_plan->replay)
        _source = ReplayFrames(*_plan->replay);
    else if (o.fixedDt || !_scope.window)
        _source = FixedStep(o.fixedDt ? static_cast<float>(*o.fixedDt) : 1.0f / 60.0f);
    else
        _source = WallClock();
}

FrameOutcome Session::Frame() {
    if (!_scene || _ended) return FrameOutcome::Stop;
    if (host::Application::QuitRequested() || host::StopSignals::Received()) return FrameOutcome::Stop;
    host::Window* window = _scope.window.get();
    if (window) {
        window->PollEvents(_scene.get());
        if (host::Application::QuitRequested()) return FrameOutcome::Stop;
        // Minimised, the game stands still as on a phone sent to the background.
        if (window->IsMinimized()) {
            window->Idle();
            _source->Resume();
            return FrameOutcome::Continue;
        }
    }
    const std::optional<float> duration = _source->Next(*_scene);
    if (!duration) return FrameOutcome::Stop;
    for (const std::unique_ptr<FrameObserver>& o : _observers)
        o->BeforeFrame(*duration);
    _scene->RunFrame(*duration);
    if (window) window->Present();
    // A scene change asked for during the frame, between frames as the scene must be.
    if (_scenes) _scenes->ApplyPending(*_scene);
    bool over = false;
    for (const std::unique_ptr<FrameObserver>& o : _observers)
        over = o->AfterFrame() || over;
    return over || OutputsFailed() ? FrameOutcome::Stop : FrameOutcome::Continue;
}

// A trace or recording asked for and not written is a failed run, cut at its first failed write
// rather than played to the end for nothing.
bool Session::OutputsFailed() {
    if (!host::Trace::WriteFailed() && !_scope.recorder.Failed()) return false;
    _stoppedByOutput = true;
    return true;
}

int Session::End() {
    if (_ended) return _exitCode;
    _ended = true;
    if (_scene) Finish();
    return _exitCode;
}

void Session::Finish() {
    const Options& o = _plan->options;
    if (!o.capturePath.empty()) {
        // Drawn again as it stands: the same picture as the last frame, without running another.
        host::RenderSystem& renderer = _scene->GetSystem<host::RenderSystem>();
        host::LogCapture errors;
        renderer.RequestCapture(o.capturePath, 1);
        renderer.Render();
        if (errors.Count(host::LogLevel::Error) > 0) {
            SayError("the capture " + o.capturePath + " could not be written");
            _exitCode = 1;
        }
    }
    // The quit moment, as a player quitting: quit saves happen.
    _scene->SendApplicationQuit();
    std::string error;
    if (!o.recordPath.empty() && !_scope.recorder.Finish(error)) {
        SayError(error + (_stoppedByOutput ? " (the run stopped there)" : ""));
        _exitCode = 1;
    }
    _observers.clear(); // the virtual finger lifts, unheard by the closed recording
    _scene.reset();
    _scope.audio.Stop();
    // Settings changed during the run are kept even when nothing saved them explicitly.
    host::Preferences::Save();
    _scope.window.reset();
    if (!_scope.trace.Close(error)) {
        SayError(error + (_stoppedByOutput ? " (the run stopped there)" : ""));
        _exitCode = 1;
    }
}

} // namespace app
