#pragma once
// Files for tests: a folder of their own that goes when the test ends, and whole-file reads and
// writes that need no stream code at each call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host::testing {

// A new empty folder under the system's temporary folder, removed with all it holds on
// destruction. Throws when the folder cannot be made.
class TempDir {
public:
    explicit TempDir(std::string_view purpose = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return _path; }

private:
    std::string _path;
};

// The whole file; empty when it cannot be read.
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
// Replaces the file, making the folders above it. Throws when it cannot be written.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace host::testing
