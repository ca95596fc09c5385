/*
 * Keeps process-wide flags and the data path behind static accessors. Quit only raises a flag,
 * which stays set until ClearQuitRequest, so whoever polls QuitRequested must act on it.
 */
#include "host/core/Application.h"

#include <utility>

namespace host {

namespace {
bool g_playing = true;
bool g_quit = false;
bool g_paused = false;
// Built on first use, so it is ready even during another file's static initialisation.
std::string& DataPath() {
    static std::string path = ".";
    return path;
}
} // namespace

bool Application::IsPlaying() {
    return g_playing;
}
void Application::SetIsPlaying(bool playing) {
    g_playing = playing;
}
const std::string& Application::PersistentDataPath() {
    return DataPath();
}
void Application::SetPersistentDataPath(std::string path) {
    DataPath() = std::move(path);
}
void Application::Quit() {
    g_quit = true;
}
bool Application::QuitRequested() {
    return g_quit;
}
void Application::ClearQuitRequest() {
    g_quit = false;
}
bool Application::IsPaused() {
    return g_paused;
}
void Application::SetPaused(bool paused) {
    g_paused = paused;
}
const char* Application::Version() {
    return "0.1.0";
}

} // namespace host
