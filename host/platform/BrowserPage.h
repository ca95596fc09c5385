#pragma once
// The browser build's calls into its page (web/page.js): storage, vibration, downloads, the
// console and the run's end. Only the browser build has this file.

#include <string>
#include <string_view>

namespace host {

class BrowserPage {
public:
    // Before anything else: keeps the page runtime's pieces the libraries need.
    static void Start();
    // Copies the data folder to the browser's lasting storage (IndexedDB) now.
    static void SyncFiles();
    static void Vibrate(int ms);
    static void OfferDownload(const std::string& path);
    // One console.log of exactly this text.
    static void ConsoleLine(std::string_view line);
    // The first frame is on the canvas: the loading screen goes.
    static void FirstFrame();
    // The run is over with this exit code: the page waits for storage, then says "end".
    static void Ended(int exitCode);
    // The run could not start: the page shows what the program said on stderr.
    static void Refused(int exitCode);
};

} // namespace host
