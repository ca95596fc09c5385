#pragma once
// The playing screen's bar: it carries no values and does nothing of its own.

#include "host/core/Component.h"

class ProgressBar : public host::Component {};
