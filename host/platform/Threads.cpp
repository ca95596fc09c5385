/*
 * Answers yes without a check: here threads can be started.
 */
#include "host/platform/Threads.h"

namespace host {

bool Threads::Available() {
    return true;
}

} // namespace host
