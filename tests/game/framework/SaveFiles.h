#pragma once
// Test helpers: the save file of a data folder, written and decoded outside the game's code path.

#include "framework/GameData.h"
#include "host/core/Trace.h"
#include "host/serialization/NrbfReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace save_files {

inline std::string SavePath(const std::string& dataDir) {
    return dataDir + "/GD/QV.dat";
}

inline void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Decodes a file with the stream reader; fails the test when it is not a save record.
inline QVEngine::Scripts::Managers::GameData Decode(const std::string& path) {
    QVEngine::Scripts::Managers::GameData d;
    host::NrbfGraph g;
    std::string error;
    std::vector<uint8_t> bytes = Bytes(path);
    EXPECT_TRUE(host::NrbfReader::Read(bytes, g, &error)) << path << ": " << error;
    EXPECT_TRUE(QVEngine::Scripts::Managers::GameData::FromGraph(g, d, &error)) << path << ": " << error;
    return d;
}

// Counts the `save` events of the trace while it lives, and keeps the last one.
class SaveEvents {
public:
    SaveEvents() {
        _id = host::Trace::AddListener([this](std::string_view line) {
            if (line.find("\"event\":\"save\"") == std::string_view::npos) return;
            ++count;
            last = std::string(line);
        });
    }
    ~SaveEvents() { host::Trace::RemoveListener(_id); }
    SaveEvents(const SaveEvents&) = delete;
    SaveEvents& operator=(const SaveEvents&) = delete;
    int count = 0;
    std::string last;

private:
    int _id;
};

} // namespace save_files
