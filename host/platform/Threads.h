#pragma once
// Whether the program may start threads of its own. A page served without special headers (the
// browser build's) has one thread only, and a thread asked for there never starts.

namespace host {

class Threads {
public:
    static bool Available();
};

} // namespace host
