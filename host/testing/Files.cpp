/*
 * Wraps temporary folders and whole-file access for tests. TempDir owns its folder from
 * constructor to destructor, so paths under it must not be used after it is gone.
 */
#include "host/testing/Files.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace host::testing {

TempDir::TempDir(std::string_view purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("shutter-run-" + std::string(purpose) + "-XXXXXX"))
            .string();
    // mkdtemp replaces the X's in place, so after success pattern holds the real folder name.
    if (!mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "Can't make a temporary folder " + pattern);
    _path = pattern;
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so it is caught here too.
    if (!out) throw std::runtime_error("Can't write " + path);
}

} // namespace host::testing
