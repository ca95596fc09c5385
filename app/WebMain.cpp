// The program in a browser. The page (web/page.js) passes the address's parameters as arguments;
// the run is planned and started as on the desktop, then the browser calls the session's one
// frame per display refresh, so the game never blocks the page.
#include "app/CommandLine.h"
#include "app/Plan.h"
#include "app/Session.h"
#include "host/audio/Haptics.h"
#include "host/core/Runtime.h"
#include "host/core/Trace.h"
#include "host/platform/BrowserPage.h"
#include "host/platform/Files.h"

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The run's state (host/core/Runtime.h) and its session, for as long as the page plays.
std::unique_ptr<host::Runtime> g_runtime;
std::unique_ptr<app::Session> g_session;
bool g_firstFrame = true;

void Frame() {
    if (!g_session) return;
    const app::FrameOutcome outcome = g_session->Frame();
    if (g_firstFrame) {
        g_firstFrame = false;
        host::BrowserPage::FirstFrame();
    }
    if (outcome == app::FrameOutcome::Continue) return;
    // The quit save happens in End; the page then waits for storage before it says the run ended.
    const int code = g_session->End();
    g_session.reset();
    emscripten_cancel_main_loop();
    host::BrowserPage::Ended(code);
    g_runtime.reset();
}

int Refuse(int code) {
    host::BrowserPage::Refused(code);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    host::BrowserPage::Start();
    std::vector<std::string> args;
    bool traceToConsole = false;
    for (int i = 1; i < argc; ++i) {
        // The page's "trace": each line to the console instead of a file.
        if (std::string(argv[i]) == "--trace-console")
            traceToConsole = true;
        else
            args.emplace_back(argv[i]);
    }
    g_runtime = std::make_unique<host::Runtime>();
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        app::SayError(parsed.error);
        return Refuse(2);
    }
    app::Prepared prepared = app::Prepare(parsed.options);
    for (const std::string& warning : prepared.warnings)
        app::SayError(warning);
    if (!prepared.ok()) {
        app::SayError(prepared.error);
        return Refuse(prepared.exitCode);
    }
    if (traceToConsole)
        host::Trace::AddListener([](std::string_view line) { host::BrowserPage::ConsoleLine(line); });
    // Every save reaches the browser's lasting storage at once.
    host::Files::SetChangedHook(&host::BrowserPage::SyncFiles);

    g_session = std::make_unique<app::Session>(std::move(prepared.plan));
    if (!g_session->Start()) {
        const int code = g_session->End();
        g_session.reset();
        return Refuse(code);
    }
    // After the session chose its haptics (none, or controllers): a phone vibrates as well.
    host::Haptics::UseVibration(&host::BrowserPage::Vibrate);
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
