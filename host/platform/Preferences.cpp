#include "host/platform/Preferences.h"

#include "host/core/Runtime.h"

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
    // The file is there but could not be read, or not moved aside: it may hold the player's
    // settings, so nothing is written over it until a load reads it.
    bool held = false;
    bool heldTold = false; // a refused save was logged once; the game saves often
    int failing = 0;       // the errno of the failure last warned of, while saves keep failing
};

Store& TheStore() {
    return Runtime::Current().Part<Store>();
}

std::string FilePath(const std::string& folder) {
    return folder + "/" + Preferences::FileName;
}

constexpr int ListedBadLines = 10; // a file of garbage lines must not flood the log

void LoadLocked(Store& s) {
    s.values.clear();
    s.dirty = false;
    s.held = false;
    s.heldTold = false;
    s.loaded = true;
    s.loadedFrom = Application::PersistentDataPath();
    if (s.loadedFrom.empty()) return; // no folder: the values live for this run only
    std::string path = FilePath(s.loadedFrom);
    std::string text, error;
    Files::ReadStatus status = Files::ReadAll(path, Preferences::MaxFileBytes, text, &error);
    if (status == Files::ReadStatus::Missing) return;
    if (status == Files::ReadStatus::Unreadable) {
        s.held = true;
        Log::Warning("The preferences file cannot be read and is left as it is (" + error +
                     "); the defaults apply and no setting is saved over it this run");
        return;
    }
    int badLines = 0;
    bool whole = status == Files::ReadStatus::Ok &&
                 PreferencesFormat::Read(text, s.values, &error, [&](size_t lineNo, std::string_view why) {
                     if (++badLines <= ListedBadLines)
                         Log::Warning("The preferences file " + path + ", line " + std::to_string(lineNo) +
                                      ": " + std::string(why) + "; that line is left out");
                 });
    if (whole && badLines == 0) return;
    if (badLines > ListedBadLines)
        Log::Warning("The preferences file " + path + ": " + std::to_string(badLines - ListedBadLines) +
                     " more bad lines are left out");
    // The file as found is kept whole, beside the values that could be read from it.
    std::string moveError;
    if (!Files::MoveAside(path, &moveError)) {
        s.held = true;
        Log::Warning("The preferences file " + path + " cannot be read whole and stays where it is (" +
                     moveError + "); " + (whole ? "the other settings apply" : "the defaults apply") +
                     " and no setting is saved over it this run");
        return;
    }
    if (!whole) {
        Log::Warning("The preferences file " + path + " cannot be read (" + error + "); the defaults apply" +
                     " and the file is kept as " + path + ".bad");
        return;
    }
    Log::Warning("The preferences file " + path + " is kept as " + path + ".bad; the other settings apply");
    // Written back at once, so that a crash before the next save does not cost them too.
    if (s.values.empty()) return;
    std::string writeError;
    if (!Files::WriteAtomically(path, PreferencesFormat::Write(s.values), &writeError)) {
        s.dirty = true;
        Log::Warning("The preferences cannot be saved: " + writeError);
    }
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
    if (s.held) {
        if (!s.heldTold)
            Log::Warning("The preferences are not saved: " + FilePath(s.loadedFrom) +
                         " could not be read at start and is left as it is");
        s.heldTold = true;
        return false;
    }
    if (s.loadedFrom.empty()) {
        Log::Warning("The preferences cannot be saved: there is no data folder");
        return false;
    }
    std::string error;
    int errorNumber = 0;
    if (!Files::WriteAtomically(FilePath(s.loadedFrom), PreferencesFormat::Write(s.values), &error,
                                &errorNumber)) {
        // A full disk is told once while it lasts, not at every save point.
        if (errorNumber == 0 || errorNumber != s.failing)
            Log::Warning("The preferences cannot be saved: " + error);
        s.failing = errorNumber;
        return false;
    }
    if (s.failing != 0) Log::Info("The preferences are saved again");
    s.failing = 0;
    s.dirty = false;
    return true;
}

void Preferences::Reload() {
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    LoadLocked(s);
}

} // namespace host
