#include "app/Run.h"

#include "app/AssetPaths.h"
#include "app/RunRecorder.h"
#include "app/RunReplay.h"
#include "app/SandboxScene.h"
#include "autopilot/Autopilot.h"
#include "base/GameStateName.h"
#include "flow/GameManager.h"
#include "framework/DataManager.h"
#include "framework/GeneratedSounds.h"
#include "framework/SaveLoadManager.h"
#include "host/audio/AudioDevice.h"
#include "host/audio/Haptics.h"
#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/platform/Clock.h"
#include "host/platform/Files.h"
#include "host/platform/Preferences.h"
#include "host/platform/Window.h"
#include "host/render/RenderSystem.h"
#include "host/render/Screen.h"
#include "host/render/ScreenCapture.h"
#include "scene/GameScene.h"
#include "scene/LaneLayout.h"
#include "scene/LevelLayout.h"
#include "scene/SceneSwitch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

namespace app {

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int sig) {
    g_stopSignal = 1;
    std::signal(sig, SIG_DFL); // a second Ctrl-C ends a run whose quit is stuck
}

// Ends a run the way a player quitting would: the quit moment runs, so quit saves happen.
void QuitScene(host::Scene& scene) {
    scene.SendApplicationQuit();
}

// Counts the levels won and lost from the screens shown between frames. Done once the start screen
// comes back after the last one, so the won level's progress has been saved.
class LevelCount {
public:
    explicit LevelCount(std::optional<long> limit) : _limit(limit) {}
    bool Done() {
        using QVEngine::Scripts::Managers::GameManager;
        namespace Names = QVEngine::Scripts::Variables;
        if (!_limit) return false;
        const GameManager* gm = GameManager::Existing();
        const std::string* now = gm && gm->CurrentState ? &gm->CurrentState->GetName() : nullptr;
        if (!now || *now == _last) return false;
        _last = *now;
        if (_last == Names::GameStateName::Win || _last == Names::GameStateName::GameOver) ++_outcomes;
        return _last == Names::GameStateName::Loadout && _outcomes >= *_limit;
    }

private:
    std::optional<long> _limit;
    long _outcomes = 0;
    std::string _last;
};

// A replay's data folder: --data-dir when it is new or empty (so the replay writes over nothing of
// the player's), else a private one that goes when the run ends.
class ReplayDataFolder {
public:
    ~ReplayDataFolder() {
        if (_temporary.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(_temporary, ec);
    }
    bool Choose(const std::string& given, std::string& folder, std::string& error) {
        std::error_code ec;
        if (!given.empty()) {
            if (std::filesystem::exists(given, ec) &&
                (!std::filesystem::is_directory(given, ec) || !std::filesystem::is_empty(given, ec))) {
                error = "--data-dir " + given +
                        " is not an empty folder: a replay starts from the recording's save and "
                        "preferences and would write over what is there; give a new or empty folder";
                return false;
            }
            folder = given;
            return true;
        }
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/shutter-run-replay-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a data folder for the replay (" + pattern + "): " + std::strerror(errno);
            return false;
        }
        folder = _temporary = pattern;
        return true;
    }

private:
    std::string _temporary;
};

// The layout file's bytes, for a recording's identity of the arena.
bool ReadLayoutIdentity(const std::filesystem::path& path, uint64_t& size, uint64_t& fingerprint,
                        std::string& error) {
    std::string bytes;
    if (host::Files::ReadAll(path.string(), size_t(64) << 20, bytes, &error) != host::Files::ReadStatus::Ok) {
        if (error.empty()) error = path.string() + ": no such file";
        return false;
    }
    size = bytes.size();
    fingerprint = host::ReplayFormat::Fingerprint(bytes);
    return true;
}

std::string Hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

struct LayoutFile {
    std::string name; // as a recording keeps it
    std::filesystem::path path;
    bool own; // the game's own, found wherever the game is installed
};

// A replay plays in the layouts it was recorded in, and no others: each one the run reads must be
// in the recording with the same bytes. Says why on stderr when not.
bool MatchesRecordedLayouts(const std::string& file, const host::ReplayHeader& h,
                            const std::vector<LayoutFile>& layouts) {
    for (const host::ReplayHeader::Layout& recorded : h.layouts)
        if (std::none_of(layouts.begin(), layouts.end(),
                         [&](const LayoutFile& l) { return l.name == recorded.name; })) {
            std::fprintf(stderr,
                         "shutter-run: %s: recorded with a layout '%s', which this program does not read\n",
                         file.c_str(), recorded.name.c_str());
            return false;
        }
    for (const LayoutFile& l : layouts) {
        auto recorded = std::find_if(h.layouts.begin(), h.layouts.end(),
                                     [&](const host::ReplayHeader::Layout& r) { return r.name == l.name; });
        if (recorded == h.layouts.end()) {
            std::fprintf(stderr, "shutter-run: %s: does not say which %s layout it was recorded with\n",
                         file.c_str(), l.name.c_str());
            return false;
        }
        uint64_t size = 0, fingerprint = 0;
        std::string error;
        if (!ReadLayoutIdentity(l.path, size, fingerprint, error)) {
            std::fprintf(stderr, "shutter-run: %s: the %s it was recorded in cannot be read: %s\n",
                         file.c_str(), l.name.c_str(), error.c_str());
            return false;
        }
        if (size != recorded->size || fingerprint != recorded->fingerprint) {
            std::fprintf(stderr,
                         "shutter-run: %s: recorded in another %s than %s (%llu bytes, fingerprint %s; "
                         "recorded: %llu bytes, %s): it would play a different game\n",
                         file.c_str(), l.name.c_str(), l.path.string().c_str(),
                         static_cast<unsigned long long>(size), Hex(fingerprint).c_str(),
                         static_cast<unsigned long long>(recorded->size), Hex(recorded->fingerprint).c_str());
            return false;
        }
    }
    return true;
}
} // namespace

void StartAudio(bool windowed) {
    if (!windowed) {
        host::AudioDevice::UseNull();
        host::Haptics::UseNone();
        return;
    }
    std::string error;
    if (!host::AudioDevice::OpenMixer(&error)) host::Log::Warning("No sound: " + error);
    if (!host::Haptics::UseControllerRumble(&error)) host::Log::Warning("No controller rumble: " + error);
}

void StopAudio() {
    host::AudioDevice::UseNull();
    host::Haptics::UseNone();
}

std::string ResolveDataDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored, as other programs do.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/shutter-run";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/shutter-run";
    return {};
}

int Run(const Options& given) {
    if (given.help || given.version) {
        const Options& o = given;
        if (o.help)
            std::fputs(Usage().c_str(), stdout);
        else
            std::printf("shutter-run %s\n", host::Application::Version());
        // A full disk or a closed pipe must not pass for a shown text.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fprintf(stderr, "shutter-run: cannot write to the standard output: %s\n",
                         std::strerror(errno));
            return 1;
        }
        return 0;
    }
    // A replay is checked whole before anything starts; what the recorded run was started with
    // comes from its file.
    Options o = given;
    std::unique_ptr<RunReplay> replay;
    if (!o.replayPath.empty()) {
        replay = std::make_unique<RunReplay>();
        std::string error;
        if (!replay->Load(o.replayPath, error)) {
            std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
            return 1;
        }
        const host::ReplayHeader& h = replay->Header();
        if (h.scene != SceneSwitch::NameOf(SceneSwitch::Which::Arena) &&
            h.scene != SceneSwitch::NameOf(SceneSwitch::Which::Lane)) {
            std::fprintf(stderr,
                         "shutter-run: %s: recorded in the scene '%s', which this program does not have\n",
                         o.replayPath.c_str(), h.scene.c_str());
            return 1;
        }
        if (!o.headless && h.headless && !o.capturePath.empty()) {
            std::fprintf(stderr, "shutter-run: --capture needs a window; %s was recorded headless\n",
                         o.replayPath.c_str());
            return 1;
        }
        // Said on stderr, not logged: the replay's trace is the recording's.
        if (h.programVersion != host::Application::Version())
            std::fprintf(stderr,
                         "shutter-run: warning: %s was recorded by shutter-run %s; this is %s and may play "
                         "it differently\n",
                         o.replayPath.c_str(), h.programVersion.c_str(), host::Application::Version());
        if (!replay->Complete())
            std::fprintf(
                stderr,
                "shutter-run: warning: %s stops after frame %ld without its end (the recorded run was "
                "killed or crashed): replaying the frames it has\n",
                o.replayPath.c_str(), replay->FrameCount());
        o.seed = h.seed;
        o.headless = o.headless || h.headless;
        o.laneScene = h.scene == SceneSwitch::NameOf(SceneSwitch::Which::Lane);
        for (const host::ReplayHeader::Layout& l : h.layouts)
            if (l.name == "arena") o.arenaPath = l.path;
        o.width = h.screenWidth;
        o.height = h.screenHeight;
        o.fullscreen = false;
        o.startLevel = h.startLevel > 0 ? std::optional<int>(h.startLevel) : std::nullopt;
        o.autoplay = false;
    }
    // Broken level data ends the start before anything is written or opened.
    LevelLayoutResult arena;
    LaneLayoutResult lane;
    host::ReplayHeader header; // what a recording starts with
    if (!o.sandbox) {
        // Every layout file the run reads, under the name a recording keeps it by.
        const std::filesystem::path arenaPath =
            o.arenaPath.empty() ? FindAssetsDir() / "arena.json" : std::filesystem::path(o.arenaPath);
        const std::filesystem::path lanePath = FindAssetsDir() / "lane.json";
        const std::vector<LayoutFile> layouts = {{"arena", arenaPath, o.arenaPath.empty()},
                                                 {"lane", lanePath, true}};
        if (replay && !MatchesRecordedLayouts(o.replayPath, replay->Header(), layouts)) return 1;
        arena = LoadLevelLayout(arenaPath);
        if (!arena.ok()) {
            std::fprintf(stderr, "shutter-run: %s\n", arena.error.c_str());
            return 1;
        }
        // Either scene can be switched to from the other, so both are read before anything starts.
        lane = LoadLaneLayout(lanePath);
        if (!lane.ok()) {
            std::fprintf(stderr, "shutter-run: %s\n", lane.error.c_str());
            return 1;
        }
        if (!o.recordPath.empty()) {
            header.scene =
                SceneSwitch::NameOf(o.laneScene ? SceneSwitch::Which::Lane : SceneSwitch::Which::Arena);
            for (const LayoutFile& l : layouts) {
                host::ReplayHeader::Layout r;
                r.name = l.name;
                std::error_code ec;
                if (!l.own) r.path = std::filesystem::absolute(l.path, ec).string();
                std::string error;
                if (!ReadLayoutIdentity(l.path, r.size, r.fingerprint, error)) {
                    std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
                    return 1;
                }
                header.layouts.push_back(std::move(r));
            }
        }
    }
    // Most of a start is synthesising the game's sounds: it runs beside everything up to the scene.
    if (!o.sandbox) GeneratedSounds::Prepare();
    ReplayDataFolder replayFolder;
    std::string dataDir;
    if (replay) {
        std::string error;
        if (!replayFolder.Choose(o.dataDir, dataDir, error)) {
            std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
            return 1;
        }
    } else {
        dataDir = ResolveDataDir(o.dataDir);
    }
    if (dataDir.empty()) {
        std::fprintf(stderr, "shutter-run: no folder for the game's files: set HOME or use --data-dir\n");
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec || !std::filesystem::is_directory(dataDir)) {
        std::fprintf(stderr, "shutter-run: cannot use the data folder %s: %s\n", dataDir.c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return 1;
    }
    // A folder the game cannot write would lose the player's progress at the first save: refuse it now.
    std::string probe = dataDir + "/" + host::Files::ProbePrefix + "XXXXXX";
    int probeFd = ::mkstemp(probe.data());
    if (probeFd < 0) {
        std::fprintf(stderr, "shutter-run: cannot use the data folder %s: %s\n", dataDir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    ::close(probeFd);
    ::unlink(probe.c_str());
    // Probes and half-written temporaries of runs that were killed.
    host::Files::RemoveLeftovers(dataDir);
    host::Files::RemoveLeftovers(dataDir +
                                 QVEngine::Scripts::Managers::Helpers::SaveLoadManager::DefaultFolderName);
    host::Application::SetPersistentDataPath(dataDir);
    if (replay) {
        std::string error;
        if (!replay->SeedDataFolder(dataDir, error)) {
            std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
            return 1;
        }
    }
    // The save and preferences the run starts from, read before anything in the game reads them.
    RunRecorder recorder;
    if (!o.recordPath.empty()) {
        std::string error;
        if (!RunRecorder::ReadDataFiles(dataDir, header.files, error) ||
            !recorder.Open(o.recordPath, error)) {
            std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
            return 1;
        }
        // A recorded run is a seeded one, so that its replay draws the same numbers.
        if (!o.seed) {
            host::Pcg32 seeder = host::Random::NewClockSeeded();
            o.seed = static_cast<uint64_t>(seeder.Next()) << 32 | seeder.Next();
        }
    }

    if (!o.tracePath.empty()) {
        std::string error;
        if (!host::Trace::Open(o.tracePath, &error)) {
            std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
            return 1;
        }
    }
    int logToTrace = host::Log::AddSink([](host::LogLevel level, std::string_view text) {
        if (host::Trace::Enabled())
            host::Trace::Event("log").Str("level", host::LogLevelName(level)).Str("text", text);
    });

    if (o.seed) {
        host::Random::InitState(*o.seed);
        host::Random::SetDeterministic(true);
    }
    host::Time::Reset();
    host::Application::SetIsPlaying(true);
    if (replay) {
        host::Clock::FollowRunTime(replay->Header().clockTicks);
    } else if (!o.recordPath.empty()) {
        header.clockTicks = host::Clock::UtcTicks();
        host::Clock::FollowRunTime(header.clockTicks);
    }

    // A closed terminal (SIGHUP) ends the run as a quit would, saving, like Ctrl-C and SIGTERM.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGHUP, OnStopSignal);

    std::unique_ptr<host::Window> window;
    if (!o.headless) {
        window = std::make_unique<host::Window>();
        host::WindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        wo.fullscreen = o.fullscreen;
        wo.feedsInput = !replay;
        std::string error;
        if (!window->Open(wo, error)) {
            std::fprintf(stderr, "shutter-run: %s (use --headless to run without a window)\n", error.c_str());
            host::Log::RemoveSink(logToTrace);
            host::Trace::Close();
            return 1;
        }
    }

    host::Log::Info(std::string("Shutter Run ") + host::Application::Version() + " started " +
                    (o.headless ? "headless" : "in a window") + (o.sandbox ? " (sandbox)" : "") +
                    (o.seed ? ", seed " + std::to_string(*o.seed) : std::string()));
    StartAudio(!o.headless);
    if (replay) {
        // The screen the recording's first frame saw, whatever the window here got.
        host::Screen::SetSize(replay->Header().screenWidth, replay->Header().screenHeight);
        host::Screen::SetDpi(replay->Header().screenDpi);
    }
    int exitCode = 0;
    // Read by the save service's first load, before the first start screen.
    QVEngine::Scripts::Managers::DataManager::SetStartLevel(o.startLevel);
    {
        if (!o.recordPath.empty()) {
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
            if (!recorder.Start(header, error)) {
                std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
                exitCode = 1;
            }
        }
        auto scene = std::make_unique<host::Scene>();
        SceneSwitch::Reset();
        SceneSwitch::SetLayouts(&arena.layout, &lane.layout);
        if (o.sandbox)
            SandboxScene::Build(*scene);
        else
            SceneSwitch::Load(*scene, o.laneScene ? SceneSwitch::Which::Lane : SceneSwitch::Which::Arena);
        // The screen is drawn every frame, even before anything in the scene asks for a camera.
        host::RenderSystem& renderer = scene->GetSystem<host::RenderSystem>();
        // The virtual player's own choices come from the run's seed, apart from the game's draws.
        std::unique_ptr<Autopilot> pilot;
        if (o.autoplay)
            pilot = std::make_unique<Autopilot>(o.seed ? *o.seed : host::Random::NewClockSeeded().Next());
        LevelCount levels(o.levels);

        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        long frame = 0;
        double elapsed = 0; // seconds of real frame time, for --seconds in a window without --fixed-dt
        // With a fixed frame time --seconds is a count of frames, known up front: a sum of float frame
        // times drifts and runs a frame too many. At least one frame, as --frames asks for.
        std::optional<long> frameLimit = o.frames;
        if (o.seconds && (o.fixedDt || !window))
            frameLimit = std::max(1L, std::lround(*o.seconds / (o.fixedDt ? *o.fixedDt : 1.0 / 60.0)));
        while (!host::Application::QuitRequested() && !g_stopSignal) {
            if (frameLimit && frame >= *frameLimit) break;
            if (o.seconds && !frameLimit && elapsed + 1e-9 >= *o.seconds) break;
            if (window) {
                window->PollEvents(scene.get());
                if (host::Application::QuitRequested()) break;
                // Minimised, the game stands still as on a phone sent to the background.
                if (window->IsMinimized()) {
                    window->Idle();
                    last = Clock::now();
                    continue;
                }
            }
            float dt = 1.0f / 60.0f;
            if (replay) {
                if (!replay->Feed(scene.get(), dt)) break;
            } else if (o.fixedDt) {
                dt = static_cast<float>(*o.fixedDt);
            } else if (window) {
                // Real time between frames as measured; the frame bounds a stall (host/core/Frame.h).
                auto now = Clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                if (frame == 0) dt = 1.0f / 60.0f;
            }
            // Where a window feeds its events: the virtual finger moves before the frame latches input.
            if (pilot) pilot->Act(dt);
            recorder.Frame(dt);
            scene->RunFrame(dt);
            if (window) window->Present();
            // A scene change asked for during the frame, between frames as the scene must be.
            SceneSwitch::ApplyPending(*scene);
            ++frame;
            elapsed += host::Time::UnscaledDeltaTime(); // what the frame counted
            if (levels.Done()) break;
        }
        if (!o.capturePath.empty()) {
            // Drawn again as it stands: the same picture as the last frame, without running another.
            host::LogCapture errors;
            renderer.RequestCapture(o.capturePath, 1);
            renderer.Render();
            if (errors.Count(host::LogLevel::Error) > 0) {
                std::fprintf(stderr, "shutter-run: the capture %s could not be written\n",
                             o.capturePath.c_str());
                exitCode = 1;
            }
        }
        QuitScene(*scene);
        SceneSwitch::SetLayouts(nullptr, nullptr);
        if (!o.recordPath.empty()) {
            std::string error;
            if (!recorder.Finish(error)) {
                std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
                exitCode = 1;
            }
        }
    }
    StopAudio();
    // Settings changed during the run are kept even when nothing saved them explicitly.
    host::Preferences::Save();
    window.reset();

    host::Log::RemoveSink(logToTrace);
    std::string traceError;
    if (!host::Trace::Close(&traceError)) {
        std::fprintf(stderr, "shutter-run: %s\n", traceError.c_str());
        exitCode = 1;
    }
    return exitCode;
}

} // namespace app
