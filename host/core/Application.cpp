/*
 * Keeps the application's flags and data folder in one ApplicationState, which State() fetches
 * from the current Runtime. Quit only raises a flag, which stays up until ClearQuitRequest lowers
 * it.
 */
#include "host/core/Application.h"

#include "host/core/Runtime.h"

#include <utility>

namespace host {

namespace {
struct ApplicationState {
    bool playing = true;
    bool quit = false;
    bool paused = false;
    std::string dataPath = ".";
};
ApplicationState& State() {
    return Runtime::Current().Part<ApplicationState>();
}
} // namespace

bool Application::IsPlaying() {
    return State().playing;
}
void Application::SetIsPlaying(bool playing) {
    State().playing = playing;
}
// Returns a reference into the shared state, so a later SetPersistentDataPath changes the text a
// caller sees through it.
const std::string& Application::PersistentDataPath() {
    return State().dataPath;
}
void Application::SetPersistentDataPath(std::string path) {
    State().dataPath = std::move(path);
}
void Application::Quit() {
    State().quit = true;
}
bool Application::QuitRequested() {
    return State().quit;
}
void Application::ClearQuitRequest() {
    State().quit = false;
}
bool Application::IsPaused() {
    return State().paused;
}
void Application::SetPaused(bool paused) {
    State().paused = paused;
}
const char* Application::Version() {
    return "0.1.0";
}

} // namespace host
