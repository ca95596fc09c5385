#include "host/platform/StopSignals.h"

#include <csignal>

namespace host {

namespace {
volatile std::sig_atomic_t g_stopSignal = 0;
void OnStopSignal(int sig) {
    g_stopSignal = 1;
    std::signal(sig, SIG_DFL); // a second Ctrl-C ends a run whose quit is stuck
}
constexpr int StopSignalNumbers[] = {SIGINT, SIGTERM, SIGHUP};
} // namespace

StopSignals::StopSignals() {
    g_stopSignal = 0;
    for (int sig : StopSignalNumbers)
        std::signal(sig, OnStopSignal);
}

StopSignals::~StopSignals() {
    for (int sig : StopSignalNumbers)
        std::signal(sig, SIG_DFL);
}

bool StopSignals::Received() {
    return g_stopSignal != 0;
}

} // namespace host
