#pragma once
// The running application: whether the game is playing, where its files live, pause and quit.

#include <string>

namespace host {

class Application {
public:
    // False in a test's "edit mode": services then skip their start-up registration.
    static bool IsPlaying();
    static void SetIsPlaying(bool playing);

    // The folder every file the game writes lives in (save, preferences, analytics, photos).
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static void Quit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    static bool IsPaused();
    static void SetPaused(bool paused); // the platform layer sets it on focus loss and minimise

    static const char* Version();
};

} // namespace host
