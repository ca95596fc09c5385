// The program in a browser. The page (web/page.js) passes the address's parameters as arguments;
// the run goes as on the desktop, and the window hands each frame back to the browser when it is
// presented (host/platform/Window.cpp), so the game never blocks the page.
#include "app/CommandLine.h"
#include "app/Run.h"
#include "host/audio/Haptics.h"
#include "host/core/Trace.h"
#include "host/platform/BrowserPage.h"
#include "host/platform/Files.h"

#include <cstdio>
#include <string>
#include <vector>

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
    app::ParseResult parsed = app::ParseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "shutter-run: %s\n", parsed.error.c_str());
        host::BrowserPage::Refused(2);
        return 2;
    }
    if (traceToConsole)
        host::Trace::AddListener([](std::string_view line) { host::BrowserPage::ConsoleLine(line); });
    // Every save reaches the browser's lasting storage at once.
    host::Files::SetChangedHook(&host::BrowserPage::SyncFiles);
    host::Haptics::UseVibration(&host::BrowserPage::Vibrate);
    const int code = app::Run(parsed.options);
    // After the quit save: the page waits for storage, then says the run ended.
    if (code == 0)
        host::BrowserPage::Ended(code);
    else
        host::BrowserPage::Refused(code);
    return code;
}
