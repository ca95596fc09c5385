/*
 * Takes the running program's path from /proc and works out from it which folder holds the data
 * files.
 */
#include "app/AssetPaths.h"

#include <system_error>

namespace app {

std::filesystem::path ProgramPath() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

std::filesystem::path FindAssetsDir(const std::filesystem::path& programPath) {
    if (!programPath.empty()) {
        std::filesystem::path installed =
            programPath.parent_path() / ".." / SR_INSTALL_DATA_DIR / "shutter-run" / "assets";
        std::error_code ec;
        // The error_code overload gives false for a path it cannot read instead of throwing, so
        // the search falls through.
        if (std::filesystem::is_regular_file(installed / "arena.json", ec))
            return installed.lexically_normal();
    }
    return SR_SOURCE_ASSETS_DIR;
}

} // namespace app
