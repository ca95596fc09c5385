#include "host/platform/Preferences.h"

#include "host/core/Application.h"
#include "host/core/Log.h"
#include "host/platform/Files.h"
#include "host/platform/PreferencesFormat.h"

#include <mutex>

namespace host {

namespace {
struct Store {
    std::mutex mutex;
    PreferencesFormat::Values values;
    std::string loadedFrom; // the data folder the values were read from
    bool loaded = false;
    bool dirty = false;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string FilePath(const std::string& folder) {
    return folder + "/" + Preferences::FileName;
}

void LoadLocked(Store& s) {
    s.values.clear();
    s.dirty = false;
    s.loaded = true;
    s.loadedFrom = Application::PersistentDataPath();
    if (s.loadedFrom.empty()) return; // no folder: the values live for this run only
    std::string path = FilePath(s.loadedFrom);
    std::string text, error;
    Files::ReadStatus status = Files::ReadAll(path, Preferences::MaxFileBytes, text, &error);
    if (status == Files::ReadStatus::Missing) return;
    if (status == Files::ReadStatus::Ok && PreferencesFormat::Read(text, s.values, &error)) return;
    s.values.clear();
    std::string moveError;
    bool kept = Files::MoveAside(path, &moveError);
    Log::Warning("The preferences file " + path + " cannot be read (" + error + "); the defaults apply" +
                 (kept ? " and the file is kept as " + path + ".bad" : "; " + moveError));
}

// Every access goes through here: a changed data folder means another player's files.
Store& Ready(std::unique_lock<std::mutex>& lock) {
    Store& s = TheStore();
    lock = std::unique_lock<std::mutex>(s.mutex);
    if (!s.loaded || s.loadedFrom != Application::PersistentDataPath()) LoadLocked(s);
    return s;
}

template <class T> const T* Find(const Store& s, std::string_view key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}

template <class T> void Put(std::string_view key, T value) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    s.dirty = true;
}
} // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    std::unique_lock<std::mutex> lock;
    const int* v = Find<int>(Ready(lock), key);
    return v ? *v : defaultValue;
}

void Preferences::SetInt(std::string_view key, int value) {
    Put(key, value);
}

float Preferences::GetFloat(std::string_view key, float defaultValue) {
    std::unique_lock<std::mutex> lock;
    const float* v = Find<float>(Ready(lock), key);
    return v ? *v : defaultValue;
}

void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    std::unique_lock<std::mutex> lock;
    const std::string* v = Find<std::string>(Ready(lock), key);
    return v ? *v : std::string(defaultValue);
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    return s.values.find(key) != s.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Preferences::DeleteAll() {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    s.values.clear();
    s.dirty = true;
}

bool Preferences::Save() {
    std::unique_lock<std::mutex> lock;
    Store& s = Ready(lock);
    if (!s.dirty) return true; // the file already holds exactly these values
    if (s.loadedFrom.empty()) {
        Log::Warning("The preferences cannot be saved: there is no data folder");
        return false;
    }
    std::string error;
    if (!Files::WriteAtomically(FilePath(s.loadedFrom), PreferencesFormat::Write(s.values), &error)) {
        Log::Warning("The preferences cannot be saved: " + error);
        return false;
    }
    s.dirty = false;
    return true;
}

void Preferences::Reload() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadLocked(s);
}

} // namespace host
