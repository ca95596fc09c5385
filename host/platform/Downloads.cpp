/*
 * Does nothing with the path, so callers need no platform check.
 */
#include "host/platform/Downloads.h"

namespace host {

void Downloads::Offer(const std::string&) {}

} // namespace host
