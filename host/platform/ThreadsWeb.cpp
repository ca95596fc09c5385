/*
 * Answers no, so browser callers do without their own threads.
 */
#include "host/platform/Threads.h"

namespace host {

bool Threads::Available() {
    return false;
}

} // namespace host
