#pragma once
// Test helpers: save records and the save file of a data folder, written and decoded outside the
// game's code path.

#include "framework/GameData.h"
#include "host/core/Trace.h"
#include "host/serialization/NrbfReader.h"
#include "host/testing/Files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace save_files {

inline std::string SavePath(const std::string& dataDir) {
    return dataDir + "/GD/QV.dat";
}

inline QVEngine::Scripts::Managers::GameData Record(int level, int coins, int highScore, float income,
                                                    std::vector<std::string> names) {
    QVEngine::Scripts::Managers::GameData d;
    d.Level = level;
    d.Coins = coins;
    d.HighScore = highScore;
    d.Income = income;
    d.UnlockedPlayers = std::move(names);
    return d;
}

// The stream reader's view of the bytes; nothing (and the reason) when they are not a save record.
inline std::optional<QVEngine::Scripts::Managers::GameData> DecodeBytes(const std::vector<uint8_t>& bytes,
                                                                        std::string* error) {
    host::NrbfGraph g;
    if (!host::NrbfReader::Read(bytes, g, error)) return std::nullopt;
    QVEngine::Scripts::Managers::GameData d;
    if (!QVEngine::Scripts::Managers::GameData::FromGraph(g, d, error)) return std::nullopt;
    return d;
}

// Decodes a file; fails the test when it is not a save record.
inline QVEngine::Scripts::Managers::GameData Decode(const std::string& path) {
    std::string error;
    std::optional<QVEngine::Scripts::Managers::GameData> d =
        DecodeBytes(host::testing::ReadBytes(path), &error);
    EXPECT_TRUE(d) << path << ": " << error;
    return d.value_or(QVEngine::Scripts::Managers::GameData{});
}

// Counts the `save` events of the trace while it lives, the saves written apart from the attempts
// that failed, and keeps the last one.
class SaveEvents {
public:
    SaveEvents() {
        _id = host::Trace::AddListener([this](std::string_view line) {
            if (line.find("\"event\":\"save\"") == std::string_view::npos) return;
            ++(line.find("\"ok\":true") != std::string_view::npos ? count : failed);
            last = std::string(line);
        });
    }
    ~SaveEvents() { host::Trace::RemoveListener(_id); }
    SaveEvents(const SaveEvents&) = delete;
    SaveEvents& operator=(const SaveEvents&) = delete;
    int count = 0;  // written
    int failed = 0; // tried and not written
    std::string last;

private:
    int _id;
};

} // namespace save_files
