#pragma once
// Where a font family's file is: looked up through fontconfig on the desktop; in the browser, the
// one font packed into the page's files.

#include <string>
#include <string_view>

namespace host {

class SystemFonts {
public:
    // The file of the family, or the closest the system has (with a warning); empty when none.
    static std::string Find(std::string_view family);
};

} // namespace host
