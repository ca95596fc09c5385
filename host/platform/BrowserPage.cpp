/*
 * Passes calls from C++ to the page's JavaScript, mostly to the object Module.shutterRun. Each of
 * those calls first checks that the object exists, so on a page without it they do nothing.
 */
#include "host/platform/BrowserPage.h"

#include <emscripten.h>

// The page's JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

#include <string>

extern "C" void sr_page_runtime(); // web/library.js

namespace host {

void BrowserPage::Start() {
    sr_page_runtime();
}

void BrowserPage::SyncFiles() {
    EM_ASM(Module.shutterRun && Module.shutterRun.syncFiles(););
}

void BrowserPage::Vibrate(int ms) {
    EM_ASM({ Module.shutterRun&& Module.shutterRun.vibrate($0); }, ms);
}

void BrowserPage::OfferDownload(const std::string& path) {
    EM_ASM({ Module.shutterRun&& Module.shutterRun.offerDownload(UTF8ToString($0)); }, path.c_str());
}

void BrowserPage::ConsoleLine(std::string_view line) {
    // A string_view need not end in a zero byte, and UTF8ToString reads up to one, hence the copy.
    std::string text(line);
    EM_ASM({ console.log(UTF8ToString($0)); }, text.c_str());
}

void BrowserPage::FirstFrame() {
    EM_ASM(Module.shutterRun && Module.shutterRun.firstFrame(););
}

void BrowserPage::Ended(int exitCode) {
    EM_ASM({ Module.shutterRun&& Module.shutterRun.ended($0); }, exitCode);
}

void BrowserPage::Refused(int exitCode) {
    EM_ASM({ Module.shutterRun&& Module.shutterRun.refused($0); }, exitCode);
}

} // namespace host
