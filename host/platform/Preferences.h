#pragma once
// The player's settings: int, float and string values under string keys. Values live in memory;
// they are read from one file in the persistent data folder on first use (and again when that
// folder changes) and written back whole, atomically, by Save(). A key holds one value of one
// type; asking for another type gives the default. A damaged file is kept aside (Files::MoveAside);
// its good lines still apply and are written back at once.

#include <string>
#include <string_view>

namespace host {

class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every value to the file; false (with a warning logged) when it cannot be written,
    // and the old file is then left as it was. A file that the last read found there but could
    // not read (no permission, an I/O error) is never written over: Save is then false too.
    static bool Save();
    // Forgets what is in memory, unsaved changes included, and reads the file again.
    static void Reload();

    static constexpr const char* FileName = "preferences.txt";
    static constexpr std::size_t MaxFileBytes = 4u << 20;
};

} // namespace host
