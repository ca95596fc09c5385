#include "host/platform/SystemFonts.h"

#include "host/core/Log.h"

namespace host {

// A page has no fonts of its own to look through: the one the desktop finds is packed into the
// page's files at this path.
std::string SystemFonts::Find(std::string_view family) {
    if (family != "DejaVu Sans")
        Log::Warning("The font " + std::string(family) + " is not installed; using DejaVu Sans");
    return "/fonts/DejaVuSans.ttf";
}

} // namespace host
