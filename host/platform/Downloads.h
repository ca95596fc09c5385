#pragma once
// Files the player takes away (the photos). On the desktop they stay in the data folder where the
// player finds them; in a browser, whose folder nobody can open, each is offered as a download.

#include <string>

namespace host {

class Downloads {
public:
    static void Offer(const std::string& path);
};

} // namespace host
