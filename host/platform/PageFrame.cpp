#include "host/platform/PageFrame.h"

namespace host {

void PageFrame::Yield() {}

} // namespace host
