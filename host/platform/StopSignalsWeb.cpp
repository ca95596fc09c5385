/*
 * In the browser build no signal is caught or reported.
 */
#include "host/platform/StopSignals.h"

namespace host {

StopSignals::StopSignals() {}
StopSignals::~StopSignals() {}
bool StopSignals::Received() {
    return false;
}

} // namespace host
