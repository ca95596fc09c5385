#include "app/Run.h"

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/core/Random.h"
#include "host/core/Scene.h"
#include "host/core/Time.h"
#include "host/core/Trace.h"
#include "host/platform/Preferences.h"
#include "scene/GameScene.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

namespace app {

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int) { g_stopSignal = 1; }

// Ends a run the way a player quitting would: the quit moment runs, so quit saves happen.
void QuitScene(host::Scene& scene) { scene.SendApplicationQuit(); }
} // namespace

std::string ResolveDataDir(const std::string& fromCommandLine) {
    if (!fromCommandLine.empty()) return fromCommandLine;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/shutter-run";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/shutter-run";
    return {};
}

int Run(const Options& o) {
    if (o.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("shutter-run %s\n", host::Application::Version());
        return 0;
    }
    if (!o.headless) {
        std::fprintf(stderr, "shutter-run: no renderer is built yet; use --headless for now\n");
        return 1;
    }

    std::string dataDir = ResolveDataDir(o.dataDir);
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
    host::Application::SetPersistentDataPath(dataDir);

    if (!o.tracePath.empty()) {
        std::string error;
        if (!host::Trace::Open(o.tracePath, &error)) {
            std::fprintf(stderr, "shutter-run: %s\n", error.c_str());
            return 1;
        }
    }
    int logToTrace = host::Log::AddSink([](host::LogLevel level, std::string_view text) {
        if (host::Trace::Enabled()) host::Trace::Event("log").Str("level", host::LogLevelName(level)).Str("text", text);
    });

    if (o.seed) {
        host::Random::InitState(*o.seed);
        host::Random::SetDeterministic(true);
    }
    host::Time::Reset();
    host::Application::SetIsPlaying(true);
    const float dt = static_cast<float>(o.fixedDt.value_or(1.0 / 60.0));

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    host::Log::Info(std::string("Shutter Run ") + host::Application::Version() + " started headless" +
                    (o.seed ? ", seed " + std::to_string(*o.seed) : std::string()));
    {
        auto scene = std::make_unique<host::Scene>();
        GameScene::Build(*scene);
        long frame = 0;
        double elapsed = 0;
        while (!host::Application::QuitRequested() && !g_stopSignal) {
            if (o.frames && frame >= *o.frames) break;
            if (o.seconds && elapsed + 1e-9 >= *o.seconds) break;
            scene->RunFrame(dt);
            ++frame;
            elapsed += dt;
        }
        QuitScene(*scene);
    }
    // Settings changed during the run are kept even when nothing saved them explicitly.
    host::Preferences::Save();

    host::Log::RemoveSink(logToTrace);
    host::Trace::Close();
    return 0;
}

} // namespace app
